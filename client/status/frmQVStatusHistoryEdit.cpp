/*
 * Lets the user add one history entry or correct an existing one in a modal dialog. Two static
 * entry points fill the form, load the lists and run it; the mode and key they store decide later
 * whether the save adds or updates. The customer and location rows stay hidden until their loaders
 * run, and a hidden row is saved as 0. When an entry is edited, the customer and location are
 * taken out of the stored comment, and the save puts them back from the lists. The dialog closes
 * with success only after the server has accepted the statement.
 */
#include "frmQVStatusHistoryEdit.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVAccounts.h"
#include "QVCancelRole.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVLocation.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVTimePicker.h"
#include "QVTypeAheadCombo.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "StatusTimes.h"
#include "TextFit.h"
#include "Twips.h"
#include "TypedText.h"
#include "Waits.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace
{

// Takes the position and size in twips and converts each value to pixels on its own.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

// Either setting is enough: the customer has to be selectable whether it goes into the comment or
// is kept beside the status.
bool CustomerShown()
{
    const QVSettings& settings = QVMain::Settings();
    return settings.ShowCustomerLocationInStatusComment || settings.ShowCustomerLocationWithStatus;
}

// The same rule for the location, where one of the two settings brings the row up.
bool LocationShown()
{
    const QVSettings& settings = QVMain::Settings();
    return settings.ShowLocationInStatusComment || settings.ShowLocationWithStatus;
}

} // namespace

frmQVStatusHistoryEdit::frmQVStatusHistoryEdit()
{
    setObjectName(QStringLiteral("frmQVStatusHistoryEdit"));
    setWindowTitle(QStringLiteral("Status History Modifications"));
    setFixedSize(TwipsToPixels(4395), TwipsToPixels(4230) - TwipsToPixels(400));

    lblInstructions =
        new QLabel(QStringLiteral("Please update the status history for the Employee"), this);
    lblInstructions->setTextFormat(Qt::PlainText);
    lblInstructions->setAlignment(Qt::AlignCenter);
    lblInstructions->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    Place(lblInstructions, 60, 60, 4275, 555);
    Place(new QLabel(QStringLiteral("Status:"), this), 240, 660, 810, 195);
    cboStatusOptions = new QComboBox(this);
    typeahead::MakeTypeAheadCombo(
        cboStatusOptions, true, [this](qint16& KeyAscii) { cboStatusOptions_KeyPress(KeyAscii); });
    Place(cboStatusOptions, 1320, 600, 2745, 315);
    auto* actionLabel = new QLabel(QStringLiteral("Action Date/Time:"), this);
    actionLabel->setWordWrap(true);
    Place(actionLabel, 240, 1013, 990, 405);
    // As wide as its widest word and as high as its lines wrapped at blanks in the desktop's
    // font.
    actionLabel->resize(std::max(actionLabel->width(), forms::WrappedAtBlanksWidth(actionLabel)),
                        actionLabel->height());
    actionLabel->resize(
        actionLabel->width(),
        std::max(actionLabel->height(), actionLabel->heightForWidth(actionLabel->width())));
    datActionDate = new QVDatePicker(this);
    Place(datActionDate, 1320, 1050, 1515, 330);
    datActionTime = new QVTimePicker(this);
    Place(datActionTime, 2985, 1072, 1080, 315);
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    Place(commentLabel, 240, 1515, 765, 195);
    // Below the action label where that one needs more lines than designed.
    commentLabel->move(commentLabel->x(),
                       std::max(commentLabel->y(), actionLabel->geometry().bottom() + 4));
    txtComment = new QVMultiLineTextBox(this);
    // This limits only the typed text. The location and customer added on saving can still exceed
    // the limit, so cmdAddUpdate_Click measures the finished comment again.
    txtComment->SetMaxLength(MaxCommentLength);
    Place(txtComment, 1320, 1515, 2745, 1110);
    lblCustomer = new QLabel(QStringLiteral("Customer:"), this);
    Place(lblCustomer, 240, 2820, 810, 195);
    cboCustomer = new QComboBox(this);
    typeahead::MakeTypeAheadCombo(cboCustomer, true,
                                  [this](qint16& KeyAscii) { cboCustomer_KeyPress(KeyAscii); });
    Place(cboCustomer, 1320, 2760, 2745, 315);
    lblLocation = new QLabel(QStringLiteral("Location:"), this);
    Place(lblLocation, 240, 3270, 810, 195);
    cboLocation = new QComboBox(this);
    typeahead::MakeTypeAheadCombo(cboLocation, true,
                                  [this](qint16& KeyAscii) { cboLocation_KeyPress(KeyAscii); });
    Place(cboLocation, 1320, 3210, 2745, 315);
    // Only the two loaders show these rows, and the entry points call them only when the settings
    // ask for it. The save looks at the hidden state too, so a row that was not shown contributes
    // no key.
    for (QWidget* hidden : {static_cast<QWidget*>(lblCustomer), static_cast<QWidget*>(cboCustomer),
                            static_cast<QWidget*>(lblLocation), static_cast<QWidget*>(cboLocation)})
        hidden->hide();
    cmdAddUpdate = new QPushButton(QStringLiteral("&Update"), this);
    // Enter triggers this button from other fields without moving the focus, which is why the
    // click handler takes the focus itself.
    cmdAddUpdate->setDefault(true);
    Place(cmdAddUpdate, 1042, 3675, 1050, 405);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Place(cmdCancel, 2302, 3690, 1050, 405);
    new QVCancelRole(this, cmdCancel);

    connect(cmdAddUpdate, &QPushButton::clicked, this, &frmQVStatusHistoryEdit::cmdAddUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVStatusHistoryEdit::cmdCancel_Click);
}

void frmQVStatusHistoryEdit::AddStatusHistory(const QString& strContactName, qint32 lngContactSys,
                                              const QDate& datRequestedDate)
{
    frmQVStatusHistoryEdit& editor = Form();
    editor.m_contactSys = lngContactSys;
    // Has to be 0 before LoadLocationCombo runs, because that method recognises a new entry by it
    // and then proposes the user's own location.
    editor.m_statusHistorySys = 0;
    editor.txtComment->clear();
    editor.datActionDate->setDate(datRequestedDate);
    editor.datActionTime->setTime(QTime(0, 0));
    editor.m_editMode = 0;
    editor.lblInstructions->setText(QStringLiteral("Please add a new status entry for\r\n") +
                                    strContactName);
    editor.cmdAddUpdate->setText(QStringLiteral("&Add"));
    // Key 0 leaves the status box without a selection, so the user has to choose one before the
    // entry can be saved.
    editor.LoadStatusCombo(0);
    if (CustomerShown())
        editor.LoadCustomerCombo(0);
    if (LocationShown())
        editor.LoadLocationCombo(0);
    editor.exec();
}

void frmQVStatusHistoryEdit::EditStatusHistory(const QString& strContactName, qint32 lngContactSys,
                                               qint32 lngStatusHistorySys,
                                               const QDateTime& datTimeStamp, qint32 lngStatusSys,
                                               const QString& strComment, qint32 lngCustomerSys,
                                               qint32 lngLocationSys)
{
    const QVFunctions& functions = QVMain::Functions();
    frmQVStatusHistoryEdit& editor = Form();
    editor.m_contactSys = lngContactSys;
    // Set before the lists are loaded: a key other than 0 makes LoadLocationCombo select the
    // entry's location and not the user's own.
    editor.m_statusHistorySys = lngStatusHistorySys;
    editor.txtComment->setPlainText(strComment);
    editor.datActionDate->setDate(datTimeStamp.date());
    editor.datActionTime->setTime(datTimeStamp.time());
    editor.m_editMode = 1;
    editor.lblInstructions->setText(QStringLiteral("Please update the status history for\r\n") +
                                    strContactName);
    editor.cmdAddUpdate->setText(QStringLiteral("&Update"));
    editor.LoadStatusCombo(lngStatusSys);
    // The stored comment may already contain the customer, and the save adds the selected one
    // again. Without the removal here, each edit would repeat the name in the text. When the row
    // is not shown, the comment stays as stored.
    if (CustomerShown()) {
        editor.LoadCustomerCombo(lngCustomerSys);
        editor.txtComment->setPlainText(
            functions.RemoveAccountName(editor.txtComment->toPlainText()));
    }
    // Works on the text that the customer step left in the box, so both removals add up.
    if (LocationShown()) {
        editor.LoadLocationCombo(lngLocationSys);
        editor.txtComment->setPlainText(functions.RemoveLocation(editor.txtComment->toPlainText()));
    }
    editor.exec();
}

void frmQVStatusHistoryEdit::LoadStatusCombo(qint32 lngStatusSys)
{
    cboStatusOptions->clear();
    const QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    for (int i = 1; i <= statuses.Count(); ++i) {
        const QVStatus& status = *statuses.Item(i);
        cboStatusOptions->addItem(status.StatusText, status.StatusSys);
        if (status.StatusSys == lngStatusSys)
            cboStatusOptions->setCurrentIndex(cboStatusOptions->count() - 1);
    }
    // A combo box selects its first item by itself when it is filled from empty. Without this
    // reset, a new entry, or one whose status is no longer in the list, would appear to have the
    // first status chosen.
    if (lngStatusSys == 0 || cboStatusOptions->findData(lngStatusSys) < 0)
        cboStatusOptions->setCurrentIndex(-1);
}

void frmQVStatusHistoryEdit::LoadCustomerCombo(qint32 lngCustomerSys)
{
    cboCustomer->clear();
    lblCustomer->show();
    cboCustomer->show();
    // "<None>" has to stay at index 0, because the save takes only an index of 1 or more as a real
    // customer.
    cboCustomer->addItem(QStringLiteral("<None>"), 0);
    const QVCollection<QVAccounts>& accounts = modQVMain::colAvailableAccounts();
    for (int i = 1; i <= accounts.Count(); ++i)
        cboCustomer->addItem(accounts.Item(i)->AccountName, accounts.Item(i)->AccountSys);
    // Key 0 selects "<None>". A key that is not in the list makes findData return -1, which leaves
    // the box without a selection.
    cboCustomer->setCurrentIndex(lngCustomerSys == 0 ? 0 : cboCustomer->findData(lngCustomerSys));
}

void frmQVStatusHistoryEdit::LoadLocationCombo(qint32 lngLocationSys)
{
    cboLocation->clear();
    lblLocation->show();
    cboLocation->show();
    cboLocation->addItem(QStringLiteral("<None>"), 0);
    const QVCollection<QVLocation>& locations = modQVMain::colAvailableLocations();
    // A new entry has no key yet, and that alone tells the two modes apart here.
    const bool adding = m_statusHistorySys == 0;
    const qint32 own = QVMain::ActiveUser().OrganizationLocationSys();
    int selected = -1;
    for (int i = 1; i <= locations.Count(); ++i) {
        const QVLocation& location = *locations.Item(i);
        cboLocation->addItem(location.LocationName, location.OrganizationLocationSys);
        // An edited entry selects its own location, a new one the user's. If the user's location
        // is the third in the list, the selection becomes 3, since "<None>" takes index 0.
        if (location.OrganizationLocationSys == lngLocationSys ||
            (adding && location.OrganizationLocationSys == own))
            selected = cboLocation->count() - 1;
    }
    // "<None>" is chosen for an edited entry without a location and for a new one when the user's
    // location is not listed. An edited entry whose location is missing from the list keeps -1, an
    // empty box.
    if ((lngLocationSys == 0 && !adding) || (adding && selected < 0))
        selected = 0;
    cboLocation->setCurrentIndex(selected);
}

void frmQVStatusHistoryEdit::cboStatusOptions_KeyPress(qint16& KeyAscii)
{
    // The result is written back through the reference, so the caller goes on with the key that
    // AutoFind returns. The other two lists work the same way.
    KeyAscii = QVMain::Functions().AutoFind(cboStatusOptions, KeyAscii, true);
}

void frmQVStatusHistoryEdit::cboCustomer_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboCustomer, KeyAscii, true);
}

void frmQVStatusHistoryEdit::cboLocation_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboLocation, KeyAscii, true);
}

QString frmQVStatusHistoryEdit::DecoratedComment() const
{
    // Reads the box and both lists afresh on each call and does not change the box, so the length
    // check and the save get the same text.
    return QVMain::Functions().DecorateComment(txtComment->toPlainText(), cboLocation, cboCustomer);
}

void frmQVStatusHistoryEdit::cmdAddUpdate_Click()
{
    // A field that still has the focus may hold an unfinished entry. Moving the focus and letting
    // the events run gives it the chance to take that entry over before the values are read.
    cmdAddUpdate->setFocus();
    forms::DoEvents();
    if (cboStatusOptions->currentIndex() == -1) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a status to continue."),
                        dialogs::vbInformation);
        return;
    }
    if (!TypedTextCanBeSent(txtComment->toPlainText()))
        return;
    // Measures the text exactly as it will be sent, decorated and trimmed. A typed comment of 240
    // characters with 20 more for location and customer makes 260 and is turned down, while
    // exactly 255 passes.
    if (const qsizetype length = DecoratedComment().trimmed().size(); length > MaxCommentLength) {
        dialogs::MsgBox(QStringLiteral("Sorry, the comment with its location and customer is %1 "
                                       "characters long; a status history entry keeps at most "
                                       "%2.\r\rPlease shorten the comment.")
                            .arg(length)
                            .arg(MaxCommentLength),
                        dialogs::vbExclamation, QStringLiteral("Comment Too Long"));
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryEdit:cmdAddUpdate_Click"));
    bool accepted = false;
    frame.Step([&] {
        const QVDataAccess& da = QVMain::DataAccess();
        const QDateTime action = statustimes::At(datActionDate->date(), datActionTime->time());
        // The box keeps the comment as typed: a refused save decorates it once again.
        const QString comment = DecoratedComment().trimmed();
        // Gives 0 for a hidden row, for "<None>" at index 0 and for an empty selection at -1, and
        // otherwise the key stored with the item.
        const auto key = [](const QComboBox* combo) {
            return !combo->isHidden() && combo->currentIndex() >= 1 ? combo->currentData().toInt()
                                                                    : 0;
        };
        // The values go by position, so their order must match the procedure's parameters. The
        // first is the action: 1 adds and 2 updates, and the review window sends 3 to delete. For
        // a new entry the second value is 0.
        const QStringList values = {
            QString::number(m_editMode == 0 ? 1 : 2),
            QString::number(m_statusHistorySys),
            QString::number(m_contactSys),
            QString::number(cboStatusOptions->currentData().toInt()),
            da.DBInDate(statustimes::DateMinuteText(action), false, false, false, false),
            da.DBIn(comment, false, false),
            QString::number(QVMain::ActiveUser().UserSys()),
            QString::number(key(cboCustomer)),
            QString::number(key(cboLocation)),
        };
        g_strSQL =
            QStringLiteral("EXEC qv_UpdateStatusHistory ") + values.join(QStringLiteral(", "));
        accepted = SendChangeStatement(g_strSQL);
    });
    // An error in the step leaves accepted false as well, so it is sorted out before the refusal
    // message. In both cases the dialog stays open with the user's input.
    if (frame.Ended())
        return;
    if (!accepted) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The Quorvane Server did not accept this status history "
                           "entry."),
            dialogs::vbCritical, QStringLiteral("Status History Not Saved"));
        return;
    }
    accept();
}

void frmQVStatusHistoryEdit::cmdCancel_Click()
{
    reject();
}
