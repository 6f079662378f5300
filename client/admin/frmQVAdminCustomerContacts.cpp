/*
 * Maintains the contacts that represent the selected customer, each with a contact type and a
 * comment. Picking a row in the list loads its record into two combos and a text box, and the Add,
 * Save and Remove buttons send those back as statements built by CustomerStatements. Database keys
 * travel as item data in the list and the combos, so the shown names are never used to identify a
 * record. Once a write has been tried, the list is read again so that it shows what the server
 * holds. Index 0 of the type combo is an entry for creating a type, which is why real types start
 * at 1.
 */
#include "AdminAnswers.h"
#include "CustomerStatements.h"
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "frmQVAdmin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <numeric>

namespace
{

// A row read where one must be: no row is a failure of the procedure.
void RequireRow(const RecordsetPtr& rs)
{
    // 3021 is the number ADO uses for reading without a current record.
    if (rs->Eof())
        throw QVError(3021, QStringLiteral("Either BOF or EOF is True, or the current record "
                                           "has been deleted."));
}

// Read at each call, so the statements follow whichever organization is active at that moment.
qint32 Organization()
{
    return QVMain::ActiveOrganization().OrganizationSys;
}

// Selects the first item with the given key: with keys 0, 12 and 40, asking for 40 selects index
// 2. A key that is not in the combo leaves the selection as it was.
void SelectItemData(QComboBox* combo, qint32 itemData)
{
    for (int item = 0; item < combo->count(); ++item) {
        if (combo->itemData(item).toInt() == itemData) {
            combo->setCurrentIndex(item);
            return;
        }
    }
}

// For an answer that arrived but did not accept the write; errors thrown on the way are left to
// the error frame.
void ShowNotStored()
{
    dialogs::MsgBox(QStringLiteral("Sorry, the server did not store the customer contact."),
                    dialogs::vbOKOnly | dialogs::vbCritical);
}

} // namespace

// Fills the list with the selected customer's representatives. Clearing it deletes the old items,
// so pointers taken from the list before this call must not be used after it.
void frmQVAdmin::BuildCustomerContactList()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:BuildCustomerContactList"));
    frame.Step([&] {
        lstCustomerContacts->clear();
        const RecordsetPtr rs =
            admin::LoadAnswer(CustomerStatements::Representatives(SelectedCustomer()));
        const QVDataAccess& data = QVMain::DataAccess();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name = data.DBOStr(rs->Fields(QStringLiteral("RepresentativeName")));
            // A representative without a name gets no row, so the list can be shorter than the
            // recordset.
            if (name.isEmpty())
                continue;
            // Constructing the item with the list as parent appends it and makes the list its
            // owner.
            auto* item = new QListWidgetItem(name, lstCustomerContacts);
            item->setData(Qt::UserRole,
                          data.DBOLong(rs->Fields(QStringLiteral("AccountRepresentativeSys"))));
        }
    });
}

// Offers the organization's contacts, ordered here by last name and then first name, ignoring
// case.
void frmQVAdmin::BuildContactCombo()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:BuildContactCombo"));
    frame.Step([&] {
        cboCustomerContactName->clear();
        const RecordsetPtr rs = admin::LoadAnswer(CustomerStatements::ContactList(Organization()));
        const QVDataAccess& data = QVMain::DataAccess();
        // The column positions are looked up once, because the comparison below reads these fields
        // many times.
        const int last = rs->ColumnIndex(QStringLiteral("LastName"));
        const int first = rs->ColumnIndex(QStringLiteral("FirstName"));
        const int key = rs->ColumnIndex(QStringLiteral("ContactSys"));
        QVector<int> rows(rs->RecordCount());
        // Row numbers are sorted instead of the recordset itself. With row 0 Smith, Bob, row 1
        // adams, Zoe and row 2 Smith, Al, the order becomes 1, 2, 0.
        std::iota(rows.begin(), rows.end(), 0);
        const auto text = [&](int row, int column) {
            return data.DBOStr(rs->FieldAt(row, column));
        };
        // The sort is stable, so contacts with identical names keep the order in which the server
        // sent them.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int byLast = text(a, last).compare(text(b, last), Qt::CaseInsensitive);
            return byLast != 0 ? byLast < 0
                               : text(a, first).compare(text(b, first), Qt::CaseInsensitive) < 0;
        });
        for (int row : std::as_const(rows)) {
            const QString lastName = text(row, last);
            if (lastName.isEmpty())
                continue;
            cboCustomerContactName->addItem(lastName + QStringLiteral(", ") + text(row, first),
                                            data.DBOLong(rs->FieldAt(row, key)));
        }
        // QComboBox selects the first item added to an empty combo. Resetting to -1 makes the user
        // choose, and Add and Save test for that value.
        cboCustomerContactName->setCurrentIndex(-1);
    });
}

// Rebuilds the types and selects the one whose description equals the argument, case included.
// Without a match nothing is selected.
void frmQVAdmin::BuildContactTypeCombo(const QString& strSelectedType)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:BuildContactTypeCombo"));
    // Kept outside the step so that the selection can be made after the signal blocker is gone and
    // listeners hear of it.
    int selected = -1;
    frame.Step([&] {
        // Filling selects nothing by itself; only the chosen type is selected, afterwards.
        const QSignalBlocker blocker(cboCustomerContactType);
        cboCustomerContactType->clear();
        // Must stay the first item: the click handler recognizes it by index 0, and Add and Save
        // refuse that index as a type.
        cboCustomerContactType->addItem(QStringLiteral("<Add New>"), 0);
        const RecordsetPtr rs =
            admin::LoadAnswer(CustomerStatements::RepresentativeTypes(Organization()));
        const QVDataAccess& data = QVMain::DataAccess();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString description =
                data.DBOStr(rs->Fields(QStringLiteral("AccountRepresentativeDescription")));
            if (description.isEmpty())
                continue;
            cboCustomerContactType->addItem(
                description,
                data.DBOLong(rs->Fields(QStringLiteral("AccountRepresentativeTypeSys"))));
            // The item just added is the last one, so its index is the count less one: after the
            // new-type entry and two types the count is 3 and the index 2.
            if (description == strSelectedType)
                selected = cboCustomerContactType->count() - 1;
        }
        cboCustomerContactType->setCurrentIndex(-1);
        cboCustomerContactType->setEditText(QString());
    });
    if (selected >= 0)
        cboCustomerContactType->setCurrentIndex(selected);
}

// Shows the record behind the current row and opens it for saving or removal. With no current row
// it does nothing.
void frmQVAdmin::lstCustomerContacts_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:lstCustomerContacts"));
    const QListWidgetItem* item = lstCustomerContacts->currentItem();
    if (!item)
        return;
    frame.Step([&] {
        // The list holds only name and key, so the contact, type and comment are fetched when a
        // row is picked.
        const RecordsetPtr rs = admin::LoadAnswer(CustomerStatements::Representative(
            SelectedCustomer(), item->data(Qt::UserRole).toInt()));
        RequireRow(rs);
        const QVDataAccess& data = QVMain::DataAccess();
        SelectItemData(cboCustomerContactName,
                       data.DBOLong(rs->Fields(QStringLiteral("ContactSys"))));
        SelectItemData(cboCustomerContactType,
                       data.DBOLong(rs->Fields(QStringLiteral("AccountRepresentativeTypeSys"))));
        txtCustomerContactComment->setText(data.DBOStr(rs->Fields(QStringLiteral("Comment"))));
        // Reached only when the whole record has been read, so a failed load does not enable the
        // buttons.
        cmdCustomerContactSave->setEnabled(true);
        cmdCustomerContactRemove->setEnabled(true);
    });
    lstCustomerContacts->setFocus();
}

void frmQVAdmin::cboCustomerContactName_KeyPress(qint16& KeyAscii)
{
    // The key comes in and goes out through the same reference, so the caller carries on with
    // whatever AutoFind returns.
    KeyAscii = QVMain::Functions().AutoFind(cboCustomerContactName, KeyAscii, true);
}

void frmQVAdmin::cboCustomerContactType_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboCustomerContactType, KeyAscii, true);
}

// Acts only on the new-type entry; choosing an existing type needs no work here.
void frmQVAdmin::cboCustomerContactType_Click()
{
    if (cboCustomerContactType->currentIndex() != 0)
        return;
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cboCustomerContactType"));
    const QString strNewType =
        dialogs::InputBox(QStringLiteral("Please type in a new contact type"),
                          QStringLiteral("Quorvane Customer Type"));
    // An empty answer creates nothing and leaves the combo as it is.
    if (strNewType.isEmpty())
        return;
    frame.Step([&] {
        // Asks the server whether the type exists before adding it, rather than searching the
        // combo, which holds only what was there when it was filled.
        const RecordsetPtr rs = admin::LoadAnswer(
            CustomerStatements::RepresentativeTypeExists(Organization(), strNewType));
        if (!rs->Eof()) {
            dialogs::MsgBox(QStringLiteral("That contact type already exists.  Please select it "
                                           "from the list"),
                            dialogs::vbOKOnly, QStringLiteral("Quorvane Contact Type Exists"));
            // This leaves the step, not the handler. The combo is still rebuilt below, and the
            // existing type is selected if its description equals the typed text.
            return;
        }
        const RecordsetPtr answer = admin::LoadAnswer(CustomerStatements::AddRepresentativeType(
            Organization(), strNewType, QVMain::ActiveUser().UserSys()));
        if (!CustomerStatements::WriteAccepted(answer))
            dialogs::MsgBox(QStringLiteral("Sorry, the server did not store the contact type."),
                            dialogs::vbOKOnly | dialogs::vbCritical);
    });
    // Also runs after a refused write. The type is then missing from the new list and the combo
    // ends up with no selection.
    if (!frame.Ended())
        BuildContactTypeCombo(strNewType);
}

// Stores the chosen contact as a new representative of the customer.
void frmQVAdmin::cmdCustomerContactAdd_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdCustomerContactAdd"));
    const qint32 account = SelectedCustomer();
    // The contact is refused at -1, but the type at 0 as well, since index 0 is the new-type entry
    // and not a type.
    if (account == 0 || cboCustomerContactName->currentIndex() < 0 ||
        cboCustomerContactType->currentIndex() <= 0) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a customer, contact, and contact "
                                       "type before clicking add."),
                        dialogs::vbOKOnly | dialogs::vbInformation);
    } else {
        frame.Step([&] {
            // The key 0 marks a new record, where Save passes an existing key. The list count
            // serves as the position after the last row: with three rows at 0 to 2, the new one
            // gets 3.
            const RecordsetPtr rs = admin::LoadAnswer(CustomerStatements::SaveRepresentative(
                0, lstCustomerContacts->count(), account,
                cboCustomerContactName->currentData().toInt(),
                cboCustomerContactType->currentData().toInt(), txtCustomerContactComment->text()));
            if (!CustomerStatements::WriteAccepted(rs))
                ShowNotStored();
        });
        frame.Step([&] { CustomerEnableControls(true, true); });
        // The list is read again after a refusal too, as that only shows a message and does not
        // end the step early.
        frame.Step([&] { BuildCustomerContactList(); });
    }
    // Done after a warning as well. Picking a row in the list is what enables these two buttons
    // again.
    cmdCustomerContactSave->setEnabled(false);
    cmdCustomerContactRemove->setEnabled(false);
}

void frmQVAdmin::cmdCustomerContactSave_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdCustomerContactSave"));
    const qint32 account = SelectedCustomer();
    // The item belongs to the list, so its key and row are read before the rebuild below deletes
    // it.
    const QListWidgetItem* representative = lstCustomerContacts->currentItem();
    if (account == 0 || !representative || cboCustomerContactName->currentIndex() < 0 ||
        cboCustomerContactType->currentIndex() <= 0) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a customer, contact, and contact "
                                       "type before clicking add."),
                        dialogs::vbOKOnly | dialogs::vbInformation);
    } else {
        frame.Step([&] {
            // The representative's own key makes this a change to that record, and its current row
            // is sent as the position.
            const RecordsetPtr rs = admin::LoadAnswer(CustomerStatements::SaveRepresentative(
                representative->data(Qt::UserRole).toInt(), lstCustomerContacts->currentRow(),
                account, cboCustomerContactName->currentData().toInt(),
                cboCustomerContactType->currentData().toInt(), txtCustomerContactComment->text()));
            if (CustomerStatements::WriteAccepted(rs))
                dialogs::MsgBox(QStringLiteral("The Customer contact was successfully saved."),
                                dialogs::vbOKOnly | dialogs::vbInformation,
                                QStringLiteral("Quorvane Customer Contact"));
            else
                ShowNotStored();
        });
        frame.Step([&] { CustomerEnableControls(true, true); });
        frame.Step([&] { BuildCustomerContactList(); });
    }
    cmdCustomerContactSave->setEnabled(false);
    cmdCustomerContactRemove->setEnabled(false);
}

// Needs only a current row, because the representative's key alone identifies the record; the
// combos and the comment are not consulted.
void frmQVAdmin::cmdCustomerContactRemove_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdCustomerContactRemove"));
    const QListWidgetItem* representative = lstCustomerContacts->currentItem();
    if (!representative) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a customer and contact before "
                                       "clicking remove."),
                        dialogs::vbOKOnly | dialogs::vbInformation);
    } else {
        frame.Step([&] {
            const RecordsetPtr rs = admin::LoadAnswer(CustomerStatements::RemoveRepresentative(
                representative->data(Qt::UserRole).toInt()));
            if (!CustomerStatements::WriteAccepted(rs))
                dialogs::MsgBox(QStringLiteral("Sorry, the server did not remove the customer "
                                               "contact."),
                                dialogs::vbOKOnly | dialogs::vbCritical);
        });
        frame.Step([&] { CustomerEnableControls(true, true); });
        frame.Step([&] { BuildCustomerContactList(); });
    }
    cmdCustomerContactSave->setEnabled(false);
    cmdCustomerContactRemove->setEnabled(false);
}
