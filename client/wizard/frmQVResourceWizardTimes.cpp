// The start and end of the event on both pages, the one-click durations, All Day and the
// alternate days of the advanced page.

#include "ErrorFrame.h"
#include "QVCheckBox.h"
#include "RegionalDateTime.h"
#include "WizardRules.h"
#include "frmQVResourceWizard.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace
{

QDateTime Moment(const QDateEdit* date, const QTimeEdit* time)
{
    return text::LocalDateTime(date->date(), time->time());
}

const QColor kAvailable(0, 255, 0);
const QColor kNotAvailable(255, 0, 0);

} // namespace

// Stores the start in the event record, then lets wizard::EndAfterStartChange decide whether the
// end has to follow; while the form loads, that rule is not asked. blnSkipAvailableTimes counts
// only when the end stays put: a moved end goes through EndChange, which refreshes the advanced
// page anyway.
void frmQVResourceWizard::StartChange(bool blnAdvancedPage, bool blnSkipAvailableTimes)
{
    blnChangesMade = true;
    Trace(QStringLiteral("frmQVResourceWizard:StartChange - Start"));
    QDateEdit* sd = blnAdvancedPage ? startDate : startDateWizard;
    QTimeEdit* st = blnAdvancedPage ? startTime : startTimeWizard;
    QDateEdit* ed = blnAdvancedPage ? endDate : endDateWizard;
    QTimeEdit* et = blnAdvancedPage ? endTime : endTimeWizard;
    const QVCheckBox* allDay = blnAdvancedPage ? chkAllDay : chkAllDayWizard;
    const QDateTime start = Moment(sd, st);
    EventRecord().StartDateTime = text::RegionalDateTimeText(start);
    const wizard::EndAfterStart move =
        blnLoadingForm
            ? wizard::EndAfterStart{}
            : wizard::EndAfterStartChange(start, ed->date(), et->time(), allDay->Value() == 1);
    if (move.moveEnd) {
        ed->setDate(move.endDate);
        if (move.moveTime)
            et->setTime(move.endTime);
        // EndChange records the moved end and, on the advanced page, refreshes the alternate days,
        // so the other branch refreshes only when the end did not move.
        EndChange(blnAdvancedPage, false);
    } else if (blnAdvancedPage && !blnSkipAvailableTimes) {
        ConfigureAvailableTimes(false);
    }
    Trace(QStringLiteral("frmQVResourceWizard:StartChange - End"));
}

// Only the advanced page shows alternate days, so blnSkipAvailableTimes has no effect for the
// other page.
void frmQVResourceWizard::EndChange(bool blnAdvancedPage, bool blnSkipAvailableTimes)
{
    blnChangesMade = true;
    Trace(QStringLiteral("frmQVResourceWizard:EndChange"));
    const QDateTime end =
        blnAdvancedPage ? Moment(endDate, endTime) : Moment(endDateWizard, endTimeWizard);
    EventRecord().EndDateTime = text::RegionalDateTimeText(end);
    if (blnAdvancedPage && !blnSkipAvailableTimes)
        ConfigureAvailableTimes(false);
}

void frmQVResourceWizard::HourChange(int intHours)
{
    Trace(QStringLiteral("frmQVResourceWizard:HourChange"));
    chkAllDayWizard->SetValue(0);
    // Adding to the full moment carries the date over midnight: a start at 23:30 plus 2 hours puts
    // the end on the next day, while the QTime below wraps to 01:30 by itself.
    const QDateTime end = Moment(startDateWizard, startTimeWizard).addSecs(intHours * 3600);
    endDateWizard->setDate(end.date());
    endTimeWizard->setTime(startTimeWizard->time().addSecs(intHours * 3600));
    EndChange(false, false);
}

void frmQVResourceWizard::cmdOneHour_Click()
{
    HourChange(1);
}

void frmQVResourceWizard::cmdTwoHours_Click()
{
    HourChange(2);
}

void frmQVResourceWizard::cmdThreeHours_Click()
{
    HourChange(3);
}

void frmQVResourceWizard::cmdFourHours_Click()
{
    HourChange(4);
}

// Ticking keeps the end date and moves the time to 23:59, so an event over several days runs to
// the end of its last day. Unticking falls back to one hour after the start through HourChange.
void frmQVResourceWizard::chkAllDayWizard_Click()
{
    if (blnLoadingForm)
        return;
    const bool blnTicked = chkAllDayWizard->Value() == 1;
    endTimeWizard->setEnabled(!blnTicked);
    // During a tab switch only the enabled state of the end time follows the tick; the times and
    // the event record stay as they are.
    if (blnSwitchingTabs)
        return;
    if (blnTicked) {
        endTimeWizard->setTime(QTime(23, 59));
        EndChange(false, false);
    } else {
        HourChange(1);
    }
    EventRecord().AllDay = blnTicked ? 1 : 0;
}

void frmQVResourceWizard::chkAllDay_Click()
{
    if (blnLoadingForm)
        return;
    const bool blnTicked = chkAllDay->Value() == 1;
    endTime->setEnabled(!blnTicked);
    if (blnSwitchingTabs)
        return;
    {
        // The end pickers' own handlers would refresh the page once per picker; it is
        // refreshed once below.
        const QSignalBlocker blockDate(endDate);
        const QSignalBlocker blockTime(endTime);
        if (blnTicked) {
            endTime->setTime(QTime(23, 59));
        } else {
            // The date has to come from the full moment, because QTime drops the carry: a start at
            // 23:30 ends at 00:30 on the next day.
            endDate->setDate(Moment(startDate, startTime).addSecs(3600).date());
            endTime->setTime(startTime->time().addSecs(3600));
        }
    }
    // AllDay goes into the record before EndChange, because that call already starts the refresh
    // of the page.
    EventRecord().AllDay = blnTicked ? 1 : 0;
    EndChange(true, false);
    SetResourceAvailability(true);
}

// Fills the four alternate-day buttons from the current pickers and asks CheckResourceAvailability
// about each day. blnSkipResourceAvailCheck leaves out only SetResourceAvailability at the end;
// the alternate days are still checked and the conflicts rebuilt.
void frmQVResourceWizard::ConfigureAvailableTimes(bool blnSkipResourceAvailCheck)
{
    Trace(QStringLiteral("frmQVResourceWizard:ConfigureAvailableTimes - Start"));
    cmdNext->setEnabled(false);
    ErrorFrame frame(QStringLiteral("frmQVResourceWizard:ConfigureAvailableTimes"));
    const QList<wizard::AlternateDay> days =
        wizard::AlternateDays(Moment(startDate, startTime), Moment(endDate, endTime));
    const bool blnResources = colEventResources.Count() > 0;
    for (int i = 0; i < 4 && !frame.Ended(); ++i) {
        const wizard::AlternateDay& day = days[i];
        lblAlternateDateText[i]->setText(day.label);
        // The tag carries the day's start and end joined by "|"; ctAlternateDate_Click takes them
        // apart again.
        ctAlternateDate[i]->setProperty("Tag", day.tag);
        // An event without resources runs no query, and these defaults then make the day
        // available.
        bool blnKnown = true;
        bool blnAvailable = true;
        if (blnResources) {
            frame.Step([&] {
                const RecordsetPtr rsAvailability = CheckResourceAvailability(
                    text::RegionalDateTimeText(day.start), text::RegionalDateTimeText(day.end));
                blnKnown = rsAvailability != nullptr;
                // An empty recordset means that nothing stands in the way of the day; a null one
                // means there is no answer.
                blnAvailable = blnKnown && rsAvailability->Eof();
            });
        }
        // Without an answer the flag, text and colour of the previous refresh stay, and the button
        // is enabled by that older flag.
        if (blnKnown) {
            blnAlternateAvailable[i] = blnAvailable;
            ctAlternateDate[i]->setText(blnAvailable ? QStringLiteral("Available")
                                                     : QStringLiteral("Not Available"));
            QPalette palette = ctAlternateDate[i]->palette();
            palette.setColor(QPalette::ButtonText, blnAvailable ? kAvailable : kNotAvailable);
            ctAlternateDate[i]->setPalette(palette);
        }
        ctAlternateDate[i]->setEnabled(blnAlternateAvailable[i]);
    }
    // Next comes back on every way out, a refresh that the error handler ended included.
    if (!frame.Ended()) {
        if (!blnSkipResourceAvailCheck)
            SetResourceAvailability(true);
        BuildConflictingEvents();
    }
    cmdNext->setEnabled(true);
    Trace(QStringLiteral("frmQVResourceWizard:ConfigureAvailableTimes - Finish"));
}

// All four buttons are off while the event is moved, so a second click cannot start another move.
// The last loop restores them from blnAlternateAvailable, which the refresh in between may have
// changed.
void frmQVResourceWizard::ctAlternateDate_Click(int Index)
{
    if (Index < 0 || Index > 3)
        return;
    for (QPushButton* button : ctAlternateDate)
        button->setEnabled(false);
    if (blnAlternateAvailable[Index]) {
        const QStringList dates =
            ctAlternateDate[Index]->property("Tag").toString().split(QLatin1Char('|'));
        // Only the dates are taken from the tag; the times in the pickers stay. value() gives an
        // empty text for a missing part instead of reading past the list.
        const QDate start = text::ParseRegionalDateTime(dates.value(0)).date();
        const QDate end = text::ParseRegionalDateTime(dates.value(1)).date();
        if (start.isValid() && end.isValid()) {
            {
                // The click stores and refreshes below, once.
                const QSignalBlocker blockStart(startDate);
                const QSignalBlocker blockEnd(endDate);
                startDate->setDate(start);
                endDate->setDate(end);
            }
            // Both pickers already hold their new dates here, so StartChange weighs the new start
            // against the new end, not against the old one.
            StartChange(true, true);
            EndChange(true, true);
            ConfigureAvailableTimes(false);
            SetTopTime();
        }
    }
    for (int i = 0; i < 4; ++i)
        ctAlternateDate[i]->setEnabled(blnAlternateAvailable[i]);
}
