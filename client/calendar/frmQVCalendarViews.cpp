#include "QVTooltip.h"
#include "RegionalDateTime.h"
#include "ctDays.h"
#include "ctMonth.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"

#include <QFrame>
#include <QPushButton>

namespace
{

QString MidnightText(QDate date)
{
    return text::RegionalDateTimeText(QDateTime(date, QTime(0, 0)));
}

} // namespace

void frmQVCalendar::optDayView_Click()
{
    optDayView->setChecked(true);
    fmeListView->hide();
    fmeMonthView->hide();
    fmeDayView->show();
    if (lngCurrentView == 2 || blnCompanyCalendar || blnReloadDayView) {
        RefreshDayView();
        blnReloadDayView = false;
    }
    lngCurrentView = 0;
    SetViewInstructions();
}

void frmQVCalendar::optMonthView_Click()
{
    optMonthView->setChecked(true);
    StorePendingChange();
    LoadMonthView(MidnightText(ctYear->Selected()));
    lngCurrentView = 1;
    SetViewInstructions();
    fmeDayView->hide();
    fmeListView->hide();
    fmeMonthView->show();
}

void frmQVCalendar::optListView_Click()
{
    optListView->setChecked(true);
    StorePendingChange();
    BuildListEvents();
    lngCurrentView = 2;
    SetViewInstructions();
    fmeMonthView->hide();
    fmeDayView->hide();
    fmeListView->show();
}

void frmQVCalendar::cmdLastYear_Click()
{
    ctYear->PreviousYear();
    ctYear->SetShownYear(ctYear->Selected().year());
}

void frmQVCalendar::cmdLastMonth_Click()
{
    ctYear->PreviousMonth();
    ctYear->SetShownMonth(ctYear->Selected().month());
}

void frmQVCalendar::cmdToday_Click()
{
    ctYear->Today();
    ctYear->SetShownMonth(ctYear->Selected().month());
    ctYear->SetShownYear(ctYear->Selected().year());
}

void frmQVCalendar::cmdNextMonth_Click()
{
    ctYear->NextMonth();
    ctYear->SetShownMonth(ctYear->Selected().month());
}

void frmQVCalendar::cmdNextYear_Click()
{
    ctYear->NextYear();
    ctYear->SetShownYear(ctYear->Selected().year());
}

void frmQVCalendar::ctmMonthView_DblClick(int day)
{
    if (day == 0)
        return;
    const QDate shown = ctmMonthView->Date();
    ctYear->SetSelectedYear(shown.year());
    ctYear->SetSelectedMonth(shown.month());
    ctYear->SetSelectedDay(day);
    optDayView_Click();
}

void frmQVCalendar::ctmMonthView_DateChange(int unused, int intDay, int intMonth, int intYear)
{
    Q_UNUSED(unused);
    RunWithErrorFrame(QStringLiteral("frmQVCalendar:ctmMonthViewDateChange"), [&] {
        if ((intMonth != intCurrentMonth || intYear != intCurrentYear) && !blnLoadingMonthView) {
            LoadMonthView(MidnightText(QDate(intYear, intMonth, intDay)));
            ctYear->SetSelectedDate(ctmMonthView->DateSerial());
        } else {
            const QDate first(ctYear->Selected().year(), ctYear->Selected().month(), 1);
            const int last = first.daysInMonth();
            ctYear->SetSelectedDay(std::min(ctmMonthView->Day(), last));
        }
        intCurrentYear = qint16(intYear);
        intCurrentMonth = qint16(intMonth);
        intCurrentDay = qint16(intDay);
    });
}

void frmQVCalendar::ctmMonthView_Hover(int day)
{
    if (!objTooltip)
        return;
    if (ctmMonthView->CellText(day).isEmpty()) {
        objTooltip->Destroy();
        return;
    }
    objTooltip->SetTitle(QStringLiteral("Day Activities"));
    objTooltip->SetTipText(ctmMonthView->TipText(day));
    objTooltip->Create(ctmMonthView);
}
