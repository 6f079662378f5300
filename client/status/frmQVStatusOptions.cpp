// The status options of the status window, its header, the enabling rules that follow the chosen
// option, the time edits and the returning times.

#include "OptionButtonClick.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "StatusOptionTag.h"
#include "StatusTimes.h"
#include "Twips.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Turns the available statuses into radio buttons and lets the chosen one drive the return time,
// counter, comment and future-status controls. A click runs optStatus_Click, which fills in
// defaults and then calls EnableStatusControls to lock or free the controls. Known return times,
// whether defaults or not, are written by SetReturnTime. The flags blnReturnTimeChanged,
// blnCounterChanged and blnCommentChanged protect what the user entered from a later choice, so
// code that fills in a default must clear or restore them. LoadStatuses needs optStatus to hold
// its first button already, as the others are placed relative to it.
void frmQVStatus::LoadStatuses()
{
    cboAutoReturnStatus->clear();
    const QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    for (int i = 0; i < statuses.Count(); ++i) {
        // The collection counts from 1 and the buttons from 0, hence i + 1.
        const QVStatus& status = *statuses.Item(i + 1);
        // Button 0 exists already and only gets its text and tag. Index 12, the thirteenth status,
        // starts a second column level with button 0; each other new button goes 250 twips below
        // the one before.
        if (i >= 1) {
            auto* option = new QRadioButton(fmeStatusOptions);
            const QRect previous = optStatus[i - 1]->geometry();
            const QRect first = optStatus[0]->geometry();
            if (i == 12)
                option->setGeometry(first.translated(TwipsToPixels(1800), 0));
            else
                option->setGeometry(previous.translated(0, TwipsToPixels(250)));
            setTabOrder(optStatus[i - 1], option);
            option->show();
            optStatus.append(option);
        }
        optStatus[i]->setText(status.StatusText);
        optStatus[i]->setProperty("Tag", StatusOptionTag::Text(status));
        cboAutoReturnStatus->addItem(status.StatusText, status.StatusSys);
    }
    // Must follow the loop, because the widths depend on the captions and on whether a thirteenth
    // status opened the second column.
    FitOptionWidths(statuses.Count() > 12);
    // Qt selects the first item added to an empty combo box; -1 leaves no status chosen.
    cboAutoReturnStatus->setCurrentIndex(-1);
    for (QRadioButton* option : optStatus)
        controls::ConnectOptionClick(option, this, &frmQVStatus::optStatus_Click);
}

void frmQVStatus::FitOptionWidths(bool blnTwoColumns)
{
    // An option is as wide as its caption needs, up to the next column or, in the last column,
    // up to the labels of the return-time controls; a caption cut there shows whole as its tip.
    const int secondColumn = optStatus[0]->x() + TwipsToPixels(1800);
    const int rightEdge = lblOneClick->x() - TwipsToPixels(60);
    for (int i = 0; i < optStatus.size(); ++i) {
        QRadioButton* option = optStatus[i];
        // In the first of two columns the limit is 1800 - 45 = 1755 twips, barely above the 1750
        // minimum, so nearly any longer caption is cut there and gets a tip.
        const int limit =
            (blnTwoColumns && i < 12 ? secondColumn - TwipsToPixels(45) : rightEdge) - option->x();
        const int wanted = std::max(TwipsToPixels(1750), option->sizeHint().width());
        option->resize(std::min(wanted, limit), option->height());
        option->setToolTip(wanted > limit ? option->text() : QString());
    }
}

// Outside a multiple send a status row must be selected, since the row is dereferenced at once.
void frmQVStatus::LoadHeaderInfo()
{
    const QVSettings& settings = QVMain::Settings();
    if (blnMultipleSend) {
        lblName->setText(QStringLiteral("Multiple Contacts"));
        lblCurrentStatus->clear();
        lblComment->clear();
        lblReturningDate->clear();
    } else {
        QVStatusRow& row = *SelectedStatusRow();
        // The second trim removes blanks that stood between the opening tag and the text: " <font
        // color=blue> Lunch</font>" becomes "Lunch".
        lblComment->setText(row.Comment.trimmed()
                                .remove(QStringLiteral("<font color=blue>"))
                                .trimmed()
                                .remove(QStringLiteral("</font>")));
        lblCurrentStatus->setText(row.Status().StatusText);
        lblName->setText(row.Contact().FullName());
        lblReturningDate->setText(row.ReturningText());
    }
    // One start date or automatic return is not offered for several contacts at once, so a
    // multiple send locks these controls just as the setting does.
    if (settings.FutureStatusDisabled || blnMultipleSend) {
        chkFutureStatus->SetValue(0);
        chkFutureStatus->setEnabled(false);
        cmdOpenCalendar->setEnabled(false);
        chkAutoReturnStatus->SetValue(0);
        chkAutoReturnStatus->setEnabled(false);
        cboAutoReturnStatus->setEnabled(false);
    } else {
        chkFutureStatus->setEnabled(true);
        cmdOpenCalendar->setEnabled(true);
        chkAutoReturnStatus->setEnabled(true);
        cboAutoReturnStatus->setEnabled(chkAutoReturnStatus->Value() == 1);
    }
    // The calendar's lock-down hides the way to it here as on the board's tool bar.
    cmdOpenCalendar->setVisible(!settings.HideCalendar);
}

void frmQVStatus::optStatus_Click()
{
    const QVSettings& settings = QVMain::Settings();
    // Work on copies: filling in a default below goes through SetReturnTime, which raises
    // blnReturnTimeChanged as if the user had typed the time.
    bool R = blnReturnTimeChanged;
    bool C = blnCounterChanged;
    bool M = blnCommentChanged;
    if (CheckedOption() >= 0) {
        const StatusOptionTag tag = CheckedTag();
        const bool in = IsInStatus(tag);
        const bool futureAllowed = !settings.FutureStatusDisabled && !blnMultipleSend;
        if (tag.Customizable == 0 || in) {
            if (tag.Customizable == 0) {
                chkFutureStatus->SetValue(0);
                chkFutureStatus->setEnabled(false);
                chkAutoReturnStatus->SetValue(0);
                chkAutoReturnStatus->setEnabled(false);
                cboAutoReturnStatus->setEnabled(false);
            } else if (futureAllowed) {
                chkFutureStatus->setEnabled(true);
                chkAutoReturnStatus->setEnabled(true);
            }
            // An "in" status has no running counter. Clearing C as well lets the counter rule
            // further down apply the status's own setting.
            if (in && chkCounter->Value() == 1) {
                chkCounter->SetValue(0);
                C = false;
            }
        } else if (futureAllowed) {
            chkFutureStatus->setEnabled(true);
            chkAutoReturnStatus->setEnabled(true);
        }

        // A time the user entered survives a change of option, except when the status is not
        // customizable. With the future box ticked the times stay as they are; for a status that
        // is not customizable that box was cleared above. A Duration of 1800 gives a return 1800
        // seconds from now, and a default without a duration means return unknown.
        if ((tag.Customizable == 0 || !R) && !in && chkFutureStatus->Value() != 1) {
            if (tag.DefaultReturnTime == 1 && tag.Duration > 0)
                SetReturnTime(QStringLiteral("s"), tag.Duration, false, false);
            else if (tag.DefaultReturnTime == 1)
                chkUnknownDateTime->SetValue(1);
            else
                ApplyDefaultReturnTime();
            R = false;
        }

        // The user's counter choice is kept only where the status allows one; otherwise the status
        // decides.
        if (tag.CounterCustomizable == 0 || !C) {
            chkCounter->SetValue(tag.Counter == 1 ? 1 : 0);
            C = false;
        }
    }
    // False, because the return time has just been settled above and must not be worked out again.
    EnableStatusControls(false);
    if (chkFutureStatus->Value() != 1 && !M) {
        txtComment->clear();
        if (settings.ShowCustomerLocationInStatusComment || settings.ShowCustomerLocationWithStatus)
            cboAccounts->setCurrentIndex(0);
    }
    // Written back last, so that changes made by the code in between do not count as the user's.
    blnReturnTimeChanged = R;
    blnCounterChanged = C;
    blnCommentChanged = M;
}

void frmQVStatus::EnableStatusControls(bool blnApplyDefaultReturnTime)
{
    // Leaves before blnSettingControls is raised, so the flag cannot stay set on this path.
    if (CheckedOption() < 0 || chkFutureStatus->Value() == 1)
        return;
    const QVSettings& settings = QVMain::Settings();
    const StatusOptionTag tag = CheckedTag();
    const bool in = IsInStatus(tag);
    blnSettingControls = true;

    const QList<QWidget*> oneClick = {cmdOneHour, cmdTwoHour, cmdFourHour, cmdTomorrow};
    const auto noFuture = [this] {
        chkFutureStatus->SetValue(0);
        chkFutureStatus->setEnabled(false);
        chkAutoReturnStatus->SetValue(0);
        chkAutoReturnStatus->setEnabled(false);
        cboAutoReturnStatus->setEnabled(false);
    };
    if (tag.Customizable == 0 || in) {
        for (QWidget* control :
             {static_cast<QWidget*>(returnDate), static_cast<QWidget*>(returnTime),
              static_cast<QWidget*>(chkUnknownDateTime)})
            control->setEnabled(false);
        for (QWidget* button : oneClick)
            button->setEnabled(false);
        if (settings.FutureStatusDisabled || blnMultipleSend || tag.Customizable == 0) {
            noFuture();
        } else {
            chkFutureStatus->setEnabled(true);
            chkAutoReturnStatus->setEnabled(true);
        }
    } else {
        // Date and time can be edited only while the return is known, but the unknown box itself
        // stays enabled so that the user can untick it.
        const bool known = chkUnknownDateTime->Value() != 1;
        returnDate->setEnabled(known);
        returnTime->setEnabled(known);
        chkUnknownDateTime->setEnabled(true);
        for (QWidget* button : oneClick)
            button->setEnabled(true);
        if (!settings.FutureStatusDisabled && !blnMultipleSend) {
            chkFutureStatus->setEnabled(true);
            chkAutoReturnStatus->setEnabled(true);
        } else {
            noFuture();
        }
    }

    if (blnApplyDefaultReturnTime) {
        // A status that is not customizable imposes its time even over one the user entered; the
        // others fill it in only while blnReturnTimeChanged is false.
        if ((tag.DefaultReturnTime == 1 && !blnReturnTimeChanged) || tag.Customizable == 0) {
            if (tag.Duration > 0)
                SetReturnTime(QStringLiteral("s"), tag.Duration, false, false);
            else
                chkUnknownDateTime->SetValue(1);
            // SetReturnTime has raised the flag; lowering it marks the time as a default that the
            // next option may replace.
            blnReturnTimeChanged = false;
        } else if (!blnReturnTimeChanged) {
            ApplyDefaultReturnTime();
            blnReturnTimeChanged = false;
        }
    }

    // The counter can be changed only with a known return time. A counter that is ticked but
    // locked in turn rules out an unknown return, so that box is cleared and disabled.
    if (tag.CounterCustomizable == 1 && !in && chkUnknownDateTime->Value() != 1) {
        chkCounter->setEnabled(true);
    } else {
        chkCounter->setEnabled(false);
        if (chkCounter->Value() == 1) {
            chkUnknownDateTime->setEnabled(false);
            chkUnknownDateTime->SetValue(0);
        }
    }
    blnSettingControls = false;
}

void frmQVStatus::cboAccounts_KeyPress(qint16& KeyAscii)
{
    // KeyAscii is a reference, so the caller goes on with the key AutoFind returns.
    KeyAscii = QVMain::Functions().AutoFind(cboAccounts, KeyAscii, true);
}

void frmQVStatus::cboAutoReturnStatus_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboAutoReturnStatus, KeyAscii, true);
}

void frmQVStatus::cboLocation_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboLocation, KeyAscii, true);
}

void frmQVStatus::returnDate_Change()
{
    blnReturnTimeChanged = true;
}

void frmQVStatus::returnTime_Change()
{
    TimeEdit_Change(returnTime);
}

void frmQVStatus::startTime_Change()
{
    TimeEdit_Change(startTime);
}

void frmQVStatus::TimeEdit_Change(ctDEdit* edit)
{
    if (edit == returnTime)
        blnReturnTimeChanged = true;
    // An emptied edit falls back to midnight rather than staying blank.
    if (edit->Text().trimmed().isEmpty())
        edit->SetText(QStringLiteral("00:00"));
}

void frmQVStatus::returnTime_Spin(qint16 nButton)
{
    QVMain::Functions().ctDEditSpin(returnTime, nButton);
}

void frmQVStatus::startTime_Spin(qint16 nButton)
{
    QVMain::Functions().ctDEditSpin(startTime, nButton);
}

void frmQVStatus::returnTime_KeyDown(int KeyCode)
{
    TimeEdit_KeyDown(KeyCode);
}

void frmQVStatus::startTime_KeyDown(int KeyCode)
{
    TimeEdit_KeyDown(KeyCode);
}

void frmQVStatus::TimeEdit_KeyDown(int KeyCode)
{
    // The edit raises Spin for Up and Down itself; the key goes on unchanged.
    if (KeyCode == Qt::Key_Up || KeyCode == Qt::Key_Down)
        blnTimeSpun = true;
}

void frmQVStatus::returnTime_LostFocus()
{
    TimeEdit_LostFocus(returnTime);
}

void frmQVStatus::startTime_LostFocus()
{
    TimeEdit_LostFocus(startTime);
}

void frmQVStatus::TimeEdit_LostFocus(ctDEdit* edit)
{
    // Only an edit left after Up or Down takes the focus back; both time edits share this flag,
    // which is cleared first so that the next loss of focus goes through.
    if (!blnTimeSpun)
        return;
    blnTimeSpun = false;
    const QVFunctions& functions = QVMain::Functions();
    const int start = functions.ParseString(edit->Tag, QStringLiteral("|"), 1).toString().toInt();
    const int end = functions.ParseString(edit->Tag, QStringLiteral("|"), 2).toString().toInt();
    // Runs from the event loop, once the current focus change is over. Start and end are copied
    // because the method has returned by then, and passing edit as context cancels the call if the
    // edit is destroyed.
    QTimer::singleShot(0, edit, [edit, start, end] {
        edit->setFocus();
        edit->SetSelection(start, end);
    });
}

void frmQVStatus::SetReturnTime(const QString& kind, qint32 count, bool blnSeconds, bool blnRound)
{
    chkUnknownDateTime->SetValue(0);
    // Date and time come from one moment, so passing midnight moves the date too: 23:30 plus one
    // hour gives 00:30 on the next day.
    QDateTime t = statustimes::AddInterval(statustimes::Now(), kind, count);
    if (blnRound)
        t = statustimes::NextHalfHourMark(t);
    returnTime->SetSecondsShown(blnSeconds);
    returnTime->SetText(
        t.time().toString(blnSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")));
    returnDate->setDate(t.date());
    // Raised for every caller; those setting a mere default lower it again afterwards.
    blnReturnTimeChanged = true;
}

void frmQVStatus::SetReturnTimeToNextHalfHour()
{
    const QDateTime now = statustimes::Now();
    // The count already reaches the mark, so no rounding is asked for: with the mark 20 minutes
    // away, 20 minutes are added.
    SetReturnTime(QStringLiteral("n"),
                  qint32(statustimes::MinutesBetween(now, statustimes::NextHalfHourMark(now))),
                  false, false);
}

void frmQVStatus::ApplyDefaultReturnTime()
{
    if (QVMain::Settings().RoundReturnTime())
        SetReturnTimeToNextHalfHour();
    else
        SetReturnTime(QStringLiteral("h"), 1, false, false);
}

// Does not look at chkUnknownDateTime, so the result means something only while that box is clear.
QDateTime frmQVStatus::ReturnMoment() const
{
    return statustimes::At(returnDate->date(), returnTime->Time());
}

QDateTime frmQVStatus::StartMoment() const
{
    return statustimes::At(startDate->date(), startTime->Time());
}
