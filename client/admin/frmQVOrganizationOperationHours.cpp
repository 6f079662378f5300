/*
 * Shows an organisation's opening hours in a list and lets the user add, change or delete a row
 * from the list's menu. A shared collection in modQVMain feeds the list, a selected row fills the
 * editors, and the menu choice leaves an operation code and a row key for the save, which combines
 * them with the editors into one stored procedure call. The window is either viewing or editing,
 * and the caption of cmdClose is the record of which. After an answered save the collection is
 * emptied so that the rows are loaded afresh.
 */
#include "frmQVOrganizationOperationHours.h"

#include "DesignPlaces.h"
#include "Dialogs.h"
#include "Pictures.h"
#include "QVCancelRole.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVOrganizationOperationHours.h"
#include "QVTimePicker.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "Twips.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace
{

// The values follow the order in which ctHours_RowMenu adds the entries, counted from 1; a change
// to one needs the same change to the other.
enum MenuEntry : qint16 { AddEntry = 1, EditEntry = 2, DeleteEntry = 3 };
const QTime kDayStart(8, 0);
const QTime kDayEnd(17, 0);

QLabel* label(const QString& caption, QWidget* parent, QRect geometry)
{
    return admin::PlacedLabel(caption, parent, geometry, true);
}

QTimeEdit* timePicker(const QString& name, QWidget* parent, QRect geometry)
{
    auto* picker = new QVTimePicker(parent);
    picker->setObjectName(name);
    picker->setGeometry(geometry);
    return picker;
}

// A time of day as the list shows it, and back.
QString timeText(const QTime& time)
{
    return text::RegionalDateTimeText(text::LocalDateTime(text::DayZero(), time));
}

// Reads back what timeText wrote and drops the date part. ctHours_RowSelect depends on this round
// trip, so both functions must keep to the same regional format.
QTime timeOf(const QString& text)
{
    return text::ParseRegionalDateTime(text).time();
}

// A width in the list's units: its inner width, with or without a scroll bar, is 265 units.
int listUnits(const ctList* list, int units)
{
    // Multiplies before dividing, since units / 265 alone would be 0 in whole numbers. With an
    // inner width of 319, 125 units give 39875 / 265 = 150 pixels and 70 units give 84.
    return (list->width() - 2 * list->frameWidth()) * units / 265;
}

} // namespace

// Builds the controls and their connections, then loads the starting values. The rows come later,
// in ctHours_FirstDraw, because the column widths are worked out from the list's own width.
frmQVOrganizationOperationHours::frmQVOrganizationOperationHours()
{
    setObjectName(QStringLiteral("frmQVOrganizationOperationHours"));
    setWindowTitle(QStringLiteral("Organization Operation Hours"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(5175), TwipsToPixels(4560));
    setModal(true);
    SetFormTag(this, QStringLiteral("MODAL"));
    admin::UseDesignType(this);

    auto* title = new QLabel(QStringLiteral("Set the Standard Start and End Time for Each "
                                            "Business Day."),
                             this);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(admin::TwipsRect(120, 90, 4935, 420));

    ctHours = new ctList(this);
    ctHours->setObjectName(QStringLiteral("ctHours"));
    ctHours->setGeometry(admin::TwipsRect(180, 570, 4815, 1875));
    ctHours->SetBackColor(Qt::white);
    ctHours->SetAlternateBackColor(QColor(255, 255, 198));
    ctHours->SetSelectionBackColor(QColor(175, 215, 244));

    auto* hint =
        new QLabel(QStringLiteral("Right Click the List Above to Add, Edit, or Delete."), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(admin::TwipsRect(180, 2490, 4815, 255));

    lblDay = label(QStringLiteral("Day:"), this, admin::TwipsRect(180, 2880, 1050, 315));
    cboDay = new QComboBox(this);
    cboDay->setObjectName(QStringLiteral("cboDay"));
    cboDay->setEditable(true);
    // Typed text never becomes a new entry: a save needs the day key stored with an item.
    cboDay->setInsertPolicy(QComboBox::NoInsert);
    cboDay->setGeometry(admin::TwipsRect(1320, 2880, 2055, 315));
    lblStartTime =
        label(QStringLiteral("Start Time:"), this, admin::TwipsRect(180, 3285, 1050, 315));
    startTime =
        timePicker(QStringLiteral("startTime"), this, admin::TwipsRect(1320, 3285, 1695, 315));
    lblEndTime = label(QStringLiteral("End Time:"), this, admin::TwipsRect(180, 3690, 1050, 315));
    endTime = timePicker(QStringLiteral("endTime"), this, admin::TwipsRect(1320, 3690, 1695, 315));

    cmdSave = admin::PlacedButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), this,
                                  admin::TwipsRect(3795, 3285, 1200, 375));
    cmdClose = admin::PlacedButton(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this,
                                   admin::TwipsRect(3795, 3690, 1200, 375));
    new QVCancelRole(this, cmdClose);

    // The member has the same name as its class, so the type needs the leading colons here and in
    // the connect below.
    ctDropMenu = new ::ctDropMenu(this);
    // The picture order matches the numbers 1 to 3 that ctHours_RowMenu gives to Add, Edit and
    // Delete.
    ctDropMenu->SetPictureSet({desktop::Picture(QStringLiteral("list-add")),
                               desktop::Picture(QStringLiteral("document-properties")),
                               desktop::Picture(QStringLiteral("edit-delete"))});
    lblOrganizationOperationHourSys = new QLabel(QStringLiteral("0"), this);
    lblOrganizationOperationHourSys->setObjectName(
        QStringLiteral("lblOrganizationOperationHourSys"));
    lblOrganizationOperationHourSys->setVisible(false);

    connect(ctHours, &ctList::FirstDraw, this, [this] { ctHours_FirstDraw(); });
    connect(ctHours, &ctList::RowChange, this, [this](int row) { ctHours_RowSelect(row); });
    connect(ctHours, &ctList::RowMenu, this, [this](int row) { ctHours_RowMenu(row); });
    connect(ctDropMenu, &::ctDropMenu::ItemClick, this,
            [this](qint16 entry) { ctDropMenu_ItemClick(entry); });
    QVKeyPressFilter::Install(cboDay, [this](qint16& KeyAscii) { cboDay_KeyPress(KeyAscii); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Must stay last: it fills the day box and, through EnableHoursEditing, touches the list, the
    // editors and both buttons.
    Form_Load();
}

void frmQVOrganizationOperationHours::Form_Load()
{
    QVMain::Functions().FillDayCombo(cboDay);
    // With no days loaded the index is -1, which SaveOperationHours refuses.
    cboDay->setCurrentIndex(cboDay->count() > 0 ? 0 : -1);
    startTime->setTime(kDayStart);
    endTime->setTime(kDayEnd);
    EnableHoursEditing(false);
}

void frmQVOrganizationOperationHours::ctHours_FirstDraw()
{
    // Day, start and end share the list's width as 125 : 70 : 70.
    ctHours->ClearColumns();
    ctHours->AddColumn(QStringLiteral("Day"), listUnits(ctHours, 125));
    ctHours->AddColumn(QStringLiteral("Start Time"), listUnits(ctHours, 70));
    ctHours->AddColumn(QStringLiteral("End Time"), listUnits(ctHours, 70));
    // Set before the rows are built, because each row is added as one text with its cells joined
    // by this character.
    ctHours->SetColumnSeparator(QStringLiteral("|"));
    ctHours->resize(ctHours->width(), TwipsToPixels(1875));
    BuildOrganizationOperationHours();
}

// Refills the list from the shared collection, asking for a load only when that is empty. A caller
// that wants fresh rows must therefore clear the collection first, as SaveOperationHours does.
void frmQVOrganizationOperationHours::BuildOrganizationOperationHours()
{
    RunWithErrorFrame(
        QStringLiteral("frmQVOrganizationOperationHours:BuildOrganizationOperationHours"), [&] {
            ctHours->ClearRows();
            auto& hours = modQVMain::colOrganizationOperationHours();
            if (hours.Count() == 0)
                modQVMain::LoadOrganizationOperationHours();
            for (const auto& entry : hours) {
                const int row =
                    ctHours->AddRow(QVMain::Functions().GetDayNameFromSys(entry->DaySys, false) +
                                    QLatin1Char('|') + timeText(entry->startTime.time()) +
                                    QLatin1Char('|') + timeText(entry->endTime.time()));
                // The row carries two keys that are not displayed: its number is the key of the
                // hours record, used by Edit and Delete, and its hidden text is the day key, used
                // to find the day in cboDay.
                ctHours->SetRowNumber(row, entry->OrganizationOperationHourSys);
                ctHours->SetRowHiddenText(row, QString::number(entry->DaySys));
            }
            // From the eighth row on, the day column gives up 10 units, so the columns take 115 +
            // 70 + 70 = 255 of 265 and leave room for a scroll bar.
            if (ctHours->ColumnCount() > 0)
                ctHours->setColumnWidth(0, listUnits(ctHours, ctHours->RowCount() > 7 ? 115 : 125));
            ctHours->SetSelectedRow(0);
            ctHours->viewport()->update();
        });
}

// Copies a row into the editors. A row of -1, meaning no selection, leaves them as they are, so
// clearing the selection for Add does no harm.
void frmQVOrganizationOperationHours::ctHours_RowSelect(int row)
{
    if (row < 0 || row >= ctHours->RowCount())
        return;
    QVMain::Functions().cboFindAndSelectItemData(cboDay, ctHours->RowHiddenText(row).toInt());
    // CellText counts columns from 1, so 2 is the start and 3 the end, while setColumnWidth counts
    // from 0.
    startTime->setTime(timeOf(ctHours->CellText(row, 2)));
    endTime->setTime(timeOf(ctHours->CellText(row, 3)));
}

void frmQVOrganizationOperationHours::ctHours_RowMenu(int row)
{
    ctHours->SetSelectedRow(row);
    // Called directly so that the editors match the clicked row even if the selection did not
    // change; Delete sends their values without opening an edit.
    ctHours_RowSelect(row);
    // Rebuilt for each click, so entries disabled by an earlier click below the rows do not stay
    // disabled.
    ctDropMenu->Clear();
    const QStringList items = {QStringLiteral("Add"), QStringLiteral("Edit"),
                               QStringLiteral("Delete")};
    for (int i = 0; i < items.size(); ++i)
        ctDropMenu->SetPicture(ctDropMenu->AddEntry(items[i]), i + 1);
    ctDropMenu->SetShowPictures(true);
    // Without a row under the click there is nothing to edit or delete, and just Add stays
    // available.
    if (row < 0) {
        ctDropMenu->SetEnabled(EditEntry, false);
        ctDropMenu->SetEnabled(DeleteEntry, false);
    }
    ctDropMenu->PopUp(ctHours->RowMenuPosition());
}

void frmQVOrganizationOperationHours::cboDay_KeyPress(qint16& KeyAscii)
{
    // Enter belongs to the window's default button.
    if (KeyAscii == keyascii::Enter)
        return;
    // The result replaces the pressed key, since KeyAscii is a reference to the filter's value.
    KeyAscii = QVMain::Functions().AutoFind(cboDay, KeyAscii, true);
}

void frmQVOrganizationOperationHours::ctDropMenu_ItemClick(qint16 entry)
{
    const int row = ctHours->SelectedRow();
    switch (entry) {
    case AddEntry:
        ctHours->SetSelectedRow(-1);
        cboDay->setCurrentIndex(cboDay->count() > 0 ? 0 : -1);
        startTime->setTime(kDayStart);
        endTime->setTime(kDayEnd);
        lblOrganizationOperationHourSys->setText(QStringLiteral("0"));
        // The digit is text because SaveOperationHours puts it straight into the statement as the
        // first argument.
        ctHours->Tag = QStringLiteral("1");
        EnableHoursEditing(true);
        break;
    case EditEntry:
        if (row < 0)
            return;
        lblOrganizationOperationHourSys->setText(QString::number(ctHours->RowNumber(row)));
        ctHours->Tag = QStringLiteral("2");
        EnableHoursEditing(true);
        break;
    case DeleteEntry:
        if (row < 0)
            return;
        lblOrganizationOperationHourSys->setText(QString::number(ctHours->RowNumber(row)));
        ctHours->Tag = QStringLiteral("3");
        // Delete skips the editing state and saves at once, with the list disabled for the
        // duration of the call.
        ctHours->setEnabled(false);
        SaveOperationHours();
        // A failed check in SaveOperationHours opens the editors and turns the caption to Cancel;
        // the list must then stay disabled. Otherwise it is usable again.
        ctHours->setEnabled(cmdClose->text() == QLatin1String("&Close"));
        break;
    default:
        break;
    }
}

// Switches between viewing and editing. The caption set here is more than a label: cmdClose_Click,
// Form_QueryUnload and the delete branch compare it with "&Close", ampersand included, so a
// changed text must be changed there too.
void frmQVOrganizationOperationHours::EnableHoursEditing(bool blnEnable)
{
    // A focus on the side that goes goes to the first control of the side that comes: the
    // day box for an edit, the list after one (else the toolkit hands it on to Cancel or Close,
    // and the next Enter ends the edit or the window).
    const QWidget* focus = QApplication::focusWidget();
    const auto holds = [focus](const QWidget* control) {
        // The focus may sit on a child, such as the line edit inside the editable day box, so
        // ancestors count as well.
        return focus && (focus == control || control->isAncestorOf(focus));
    };
    // Worked out before anything is disabled or hidden, because that already moves the focus.
    const bool focusGoes =
        blnEnable ? holds(ctHours)
                  : holds(cboDay) || holds(startTime) || holds(endTime) || holds(cmdSave);
    ctHours->setEnabled(!blnEnable);
    for (QWidget* editor : {static_cast<QWidget*>(lblDay), static_cast<QWidget*>(cboDay),
                            static_cast<QWidget*>(lblStartTime), static_cast<QWidget*>(startTime),
                            static_cast<QWidget*>(lblEndTime), static_cast<QWidget*>(endTime)})
        editor->setEnabled(blnEnable);
    cmdSave->setVisible(blnEnable);
    // Comes after the enabling above, as a disabled widget does not accept the focus.
    if (focusGoes) {
        QWidget* first = blnEnable ? static_cast<QWidget*>(cboDay) : ctHours;
        first->setFocus(Qt::OtherFocusReason);
    }
    cmdClose->setText(blnEnable ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    QVMain::Functions().EnableDisableFormCloseButton(this, !blnEnable);
}

// Leaves the editing state before saving. If a check fails, SaveOperationHours opens it again; the
// Tag and the row key are untouched, so the next Save repeats the same operation.
void frmQVOrganizationOperationHours::cmdSave_Click()
{
    EnableHoursEditing(false);
    SaveOperationHours();
}

void frmQVOrganizationOperationHours::cmdClose_Click()
{
    if (cmdClose->text() == QLatin1String("&Close")) {
        close();
        return;
    }
    // Cancel puts the selected row's values back into the editors. After Add no row is selected,
    // and they keep what was entered.
    ctHours_RowSelect(ctHours->SelectedRow());
    EnableHoursEditing(false);
}

// Carries out all three operations, told apart by the list's Tag. The checks on day and times
// apply to a delete too, using the values its row put in the editors.
void frmQVOrganizationOperationHours::SaveOperationHours()
{
    if (cboDay->currentIndex() < 0) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a Day."), dialogs::vbCritical,
                        QStringLiteral("No Day Selected"));
        EnableHoursEditing(true);
        cboDay->setFocus();
        return;
    }
    // Compares in whole minutes, as the statement sends hours and minutes. 08:00 to 17:00 gives
    // 32400 / 60 = 540 and passes; a gap of 30 seconds gives 0 and is refused, as is an end before
    // the start.
    if (startTime->time().secsTo(endTime->time()) / 60 <= 0) {
        dialogs::MsgBox(QStringLiteral("Sorry, the End Time must be after the Start Time."),
                        dialogs::vbCritical, QStringLiteral("Invalid Time Selected"));
        EnableHoursEditing(true);
        startTime->setFocus();
        return;
    }
    RunWithErrorFrame(QStringLiteral("frmQVOrganizationOperationHours:SaveOperationHours"), [&] {
        const QVDataAccess& data = QVMain::DataAccess();
        const QString separator = QStringLiteral(", ");
        // The argument order is operation, row key, organisation, day, start, end. Adding day key
        // 2 for organisation 7 starts the list with 1, 0, 7, 2.
        g_strSQL = QStringLiteral("EXEC qv_InsertUpdateOrganizationOperationHours ") +
                   ctHours->Tag + separator +
                   QString::number(lblOrganizationOperationHourSys->text().toInt()) + separator +
                   QString::number(QVMain::ActiveOrganization().OrganizationSys) + separator +
                   QString::number(cboDay->currentData().toInt()) + separator +
                   data.DBInDate(startTime->time().toString(QStringLiteral("HH:mm")), false, false,
                                 true, true) +
                   separator +
                   data.DBInDate(endTime->time().toString(QStringLiteral("HH:mm")), false, false,
                                 true, true);
        qint32 estimate = 0;
        QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, estimate);
        // A save the server may never have had leaves the hours listed as they were; the
        // gateway has told the user.
        if (modQVErrorManagement::AnswerMissing())
            return;
        // Emptying the collection makes the rebuild load again, which also brings in the key of a
        // newly added row.
        QVMain::Functions().ClearCollection(modQVMain::colOrganizationOperationHours());
        BuildOrganizationOperationHours();
    });
}

void frmQVOrganizationOperationHours::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    if (cmdClose->text() == QLatin1String("&Close"))
        return;
    // The close box is off while editing; the program's own unload ends the edit as Cancel.
    if (UnloadMode == forms::vbFormControlMenu) {
        Cancel = 1;
        return;
    }
    // The caption is not Close at this point, so this call ends the edit and does not reach
    // close() from within an unload.
    cmdClose_Click();
}
