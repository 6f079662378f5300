// Applying a current status from the status window: OK and its checks, the change for each
// contact, Cancel, Help and Calendar.

#include "Dialogs.h"
#include "ProgramHelp.h"
#include "QVBoardRequests.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVRecordEvents.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVWaitCursor.h"
#include "StatusOptionTag.h"
#include "StatusTimes.h"
#include "TypedText.h"
#include "Waits.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Shows a modal message with only an OK button; the caller still has to stop the action itself, as
// nothing is returned.
void Refuse(const QString& strPrompt, const QString& strTitle)
{
    dialogs::MsgBox(strPrompt, dialogs::vbCritical + dialogs::vbOKOnly, strTitle);
}

// A time edit whose text reads as no time, as the refusal names it; "" when it holds a time or
// is not in use.
QString UnreadableTime(const ctDEdit* edit, const QString& strName)
{
    // A disabled edit passes whatever its text, because its time is not in use; only an enabled
    // one that does not parse is reported.
    if (!edit->isEnabled() || edit->Time().isValid())
        return {};
    return QStringLiteral("Sorry, \"") + edit->Text() + QStringLiteral("\" is not a ") + strName +
           QStringLiteral(".\r\rPlease enter it as hh:mm, for example 09:30 or 2:30 PM.");
}

// Words the refusal by which combos the settings offer, so that it never suggests a choice they
// leave out. The case with both settings on has to be tested first, since either single test would
// also match it.
QString CommentRequiredText()
{
    const QVSettings& settings = QVMain::Settings();
    if (settings.ShowLocationWithStatus && settings.ShowCustomerLocationWithStatus)
        return QStringLiteral("Sorry, you must enter a Comment or select a Customer or Location "
                              "before continuing.");
    if (settings.ShowLocationWithStatus)
        return QStringLiteral("Sorry, you must enter a Comment or select a Location before "
                              "continuing.");
    if (settings.ShowCustomerLocationWithStatus)
        return QStringLiteral("Sorry, you must enter a Comment or select a Customer before "
                              "continuing.");
    return QStringLiteral("Sorry, you must enter a Comment before continuing.");
}

} // namespace

// Runs the checks one after another and stops at the first that fails, leaving the window open
// with its input intact. Only when all pass is the status stored, through UpdateFutureStatus or
// ChangeStatus, and only after a successful store are the opening's variables cleared and the
// window closed.
void frmQVStatus::cmdOK_Click()
{
    QVWaitCursor hourglass;
    // Taking the focus and running the pending events lets a time edit that was still being typed
    // in finish its lost-focus handling before its value is read below. The focus must move before
    // the button is disabled, as a disabled widget cannot take it.
    cmdOK->setFocus();
    forms::DoEvents();
    cmdOK->setEnabled(false);
    // Every refusal leaves through here; otherwise OK would stay disabled and the user could not
    // try again.
    const auto fail = [this] {
        cmdOK->setEnabled(true);
        QVWaitCursor::RestoreDefault();
    };

    const int index = CheckedOption();
    const qint32 lngStatusSys = CheckedTag().StatusSys;
    if (index < 0 || lngStatusSys <= 0) {
        Refuse(QStringLiteral("Sorry, you must select a Status before continuing."),
               QStringLiteral("No Status Selected"));
        return fail();
    }
    if (!TypedTextCanBeSent(txtComment->toPlainText())) {
        txtComment->setFocus();
        return fail();
    }
    // Measures the text with the location and customer names added, since the limit of the box
    // covers only what is typed. A result of 1000 characters passes, 1001 is refused.
    if (const qsizetype length = DecoratedComment().trimmed().size();
        length > MaxStoredCommentLength) {
        Refuse(QStringLiteral("Sorry, the comment with its location and customer is %1 characters "
                              "long; a status keeps at most %2.\r\rPlease shorten the comment.")
                   .arg(length)
                   .arg(MaxStoredCommentLength),
               QStringLiteral("Comment Too Long"));
        txtComment->setFocus();
        return fail();
    }
    // A chosen customer or location stands in for the comment. Index 0 counts as no choice, just
    // like -1, hence the test for less than 1.
    if (QVMain::Functions().RequireComment(lngStatusSys) &&
        txtComment->toPlainText().trimmed().isEmpty() && cboAccounts->currentIndex() < 1 &&
        cboLocation->currentIndex() < 1) {
        Refuse(CommentRequiredText(), QStringLiteral("Comment Required"));
        txtComment->setFocus();
        txtComment->selectAll();
        return fail();
    }
    // The starting time matters only for a future status. If both times are unreadable, the
    // returning time is reported first.
    QString badTime = UnreadableTime(returnTime, QStringLiteral("returning time"));
    if (badTime.isEmpty() && chkFutureStatus->Value() == 1)
        badTime = UnreadableTime(startTime, QStringLiteral("starting time"));
    if (!badTime.isEmpty()) {
        Refuse(badTime, QStringLiteral("Invalid Date and Time"));
        return fail();
    }
    if (chkFutureStatus->Value() == 1) {
        if (chkAutoReturnStatus->Value() == 1 && cboAutoReturnStatus->currentText().isEmpty()) {
            Refuse(QStringLiteral("Sorry, you must select a returning status."),
                   QStringLiteral("Invalid Returning Status"));
            return fail();
        }
        // Equal times are refused too: a start and return both at 09:30 give 0 minutes.
        if (statustimes::MinutesBetween(StartMoment(), ReturnMoment()) <= 0) {
            Refuse(QStringLiteral("Sorry, the Returning Time must be after the Starting Time."),
                   QStringLiteral("Invalid Date and Time"));
            return fail();
        }
        if (!UpdateFutureStatus(index))
            return fail();
    } else if (!ChangeStatus(index)) {
        return fail();
    }

    ResetOpening();
    QVBoardRequests::Current().ReloadGrid(false);
    QVRecordEvents::Current().StatusSent();
    QVWaitCursor::RestoreDefault();
    close();
}

// Sends the status to each contact in colContactsSelected separately, so some may succeed while
// others are refused. Returns true only if none was refused; otherwise the list is cut down to the
// refused ones for the next OK.
bool frmQVStatus::ChangeStatus(int index)
{
    const qint32 location = ChosenLocationSys();
    const qint32 account = ChosenAccountSys();
    const QString comment = DecoratedComment();
    // Options count from 0 and the collection from 1, so option 0 is item 1.
    const std::shared_ptr<QVStatus> status = modQVMain::colAvailableStatuses().Item(index + 1);
    QVMain::SelectedStatus() = *status;

    // For a single contact the list is filled from the board row. It survives a refused attempt,
    // so the key is looked up first to keep a second OK from adding the same contact again.
    if (!blnMultipleSend) {
        if (!colContactsSelected)
            colContactsSelected = std::make_unique<QVCollection<QVContact>>();
        auto contact = std::make_shared<QVContact>(SelectedStatusRow()->Contact());
        if (!colContactsSelected->Find(contact->Key()))
            colContactsSelected->Add(contact, contact->Key());
    }
    QStringList refused;
    QList<int> served;
    const int count = colContactsSelected ? colContactsSelected->Count() : 0;
    for (int i = 1; i <= count; ++i) {
        QVContact& contact = *colContactsSelected->Item(i);
        QString returning;
        bool counter = false;
        // For the In status, or when the return is marked unknown, the returning text stays empty
        // and the counter off, even if the controls show otherwise.
        if (status->StatusSys != QVMain::Settings().InStatusSys &&
            chkUnknownDateTime->Value() != 1) {
            // A default duration, in seconds, is counted from now at sending, not from when the
            // option was chosen. With 1800 at 10:00 the return becomes 10:30. A time the user
            // changed is kept only if the status allows customizing.
            if (status->DefaultReturnTime == 1 && status->DefaultReturnTimeDuration >= 1 &&
                !(status->DefaultReturnTimeCustomizable != 0 && blnReturnTimeChanged))
                SetReturnTime(QStringLiteral("s"), status->DefaultReturnTimeDuration, true, false);
            returning = statustimes::DateMinuteText(ReturnMoment());
            counter = chkCounter->Value() == 1;
        }
        if (contact.UpdateContactStatus(contact.ContactSys, status->StatusSys, returning, comment,
                                        location, account, true, counter))
            served.append(i);
        else
            refused.append(contact.FullName());
    }
    if (refused.isEmpty())
        return true;
    // The served ones show their new status at once, whatever the user does next with the
    // refused ones.
    if (!served.isEmpty())
        QVBoardRequests::Current().ReloadGrid(false);
    // The dialog stays open for the refused ones only: OK again must not write the others'
    // status a second time.
    QStringList stored;
    // Removing from the highest position down keeps the remaining positions valid: with 1 and 3
    // served, removing 1 first would move the third contact to position 2. Prepending puts the
    // names back in list order.
    for (auto i = served.crbegin(); i != served.crend(); ++i) {
        stored.prepend(colContactsSelected->Item(*i)->FullName());
        colContactsSelected->Remove(*i);
    }
    const QString names = refused.join(QStringLiteral(", "));
    modQVErrorManagement::TellRefusal(
        QStringLiteral("The Quorvane Server did not accept the status change for ") + names +
            QLatin1Char('.') +
            (stored.isEmpty()
                 ? QString()
                 : QStringLiteral("\rIt was stored for ") + stored.join(QStringLiteral(", ")) +
                       QStringLiteral("; OK now sends it for ") + names + QStringLiteral(" only.")),
        dialogs::vbCritical + dialogs::vbOKOnly, QStringLiteral("Status Not Changed"));
    return false;
}

// Gives 0 when no location is chosen or when both location settings are off, so a leftover
// selection in the combo is not sent.
qint32 frmQVStatus::ChosenLocationSys() const
{
    const QVSettings& settings = QVMain::Settings();
    if ((settings.ShowLocationInStatusComment || settings.ShowLocationWithStatus) &&
        cboLocation->currentIndex() >= 1)
        return cboLocation->currentData().toInt();
    return 0;
}

qint32 frmQVStatus::ChosenAccountSys() const
{
    const QVSettings& settings = QVMain::Settings();
    if ((settings.ShowCustomerLocationInStatusComment || settings.ShowCustomerLocationWithStatus) &&
        cboAccounts->currentIndex() >= 1)
        return cboAccounts->currentData().toInt();
    return 0;
}

// Used by both the length check in cmdOK_Click and the sending in ChangeStatus, so the text
// measured is built the same way as the text stored.
QString frmQVStatus::DecoratedComment() const
{
    return QVMain::Functions().DecorateComment(txtComment->toPlainText(), cboLocation, cboAccounts);
}

// With rounding on, a click at 10:10 gives 11:10, moved up to 11:30.
void frmQVStatus::cmdOneHour_Click()
{
    SetReturnTime(QStringLiteral("h"), 1, false, QVMain::Settings().RoundReturnTime());
}

void frmQVStatus::cmdTwoHour_Click()
{
    SetReturnTime(QStringLiteral("h"), 2, false, QVMain::Settings().RoundReturnTime());
}

void frmQVStatus::cmdFourHour_Click()
{
    SetReturnTime(QStringLiteral("h"), 4, false, QVMain::Settings().RoundReturnTime());
}

// SetReturnTime supplies tomorrow's date and also sets a time, so 8:00 AM has to be written after
// it. Rounding is off because the time is replaced anyway.
void frmQVStatus::cmdTomorrow_Click()
{
    SetReturnTime(QStringLiteral("d"), 1, false, false);
    returnTime->SetText(QStringLiteral("8:00 AM"));
}

// These variables are static and outlive the window; left as they are, the next opening would
// start with this one's contacts and future status.
void frmQVStatus::ResetOpening()
{
    FutureStatusSys = 0;
    blnMultipleSend = false;
    colContactsSelected.reset();
}

void frmQVStatus::cmdCancel_Click()
{
    ResetOpening();
    close();
}

void frmQVStatus::cmdHelp_Click()
{
    ShowProgramHelp(QStringLiteral("6"));
}

// The contact is copied before the window closes, so the calendar request does not depend on
// anything that closing clears.
void frmQVStatus::cmdOpenCalendar_Click()
{
    FutureStatusSys = 0;
    const QVContact contact = SelectedStatusRow()->Contact();
    close();
    QVBoardRequests::Current().OpenCalendarRequest(contact, 0);
}
