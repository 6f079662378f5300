/*
 * Fetches the calendar items of a date range with one SQL statement and shows them as day texts in
 * the month view or as marks on the year selector. Both paths run through ItemsStatement, which
 * picks the stored procedure from the calendar type and the calendar chooser, and then through
 * ReadItems, which turns the answer's rows into items in client time. The month view asks for one
 * month, the selector for three. Without an answer the month is filled from an empty list and the
 * selector stays cleared.
 */
#include "CalendarMonthTexts.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "RegionalDateTime.h"
#include "Twips.h"
#include "ctCombo.h"
#include "ctMonth.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"

namespace
{

// The items of an answer, their times in client time.
QList<CalendarMonthItem> ReadItems(const RecordsetPtr& rsItems)
{
    // rsItems must not be null; both callers test it first.
    const QVDataAccess& gateway = QVMain::DataAccess();
    const QVFunctions& functions = QVMain::Functions();
    const QDate noReturn(1901, 1, 1);
    QList<CalendarMonthItem> items;
    items.reserve(rsItems->RecordCount());
    for (rsItems->MoveFirst(); !rsItems->Eof(); rsItems->MoveNext()) {
        const auto text = [&](const char* column) {
            return gateway.DBOStr(rsItems->Fields(QLatin1String(column)));
        };
        CalendarMonthItem item;
        item.start = functions.DateOffset(text("StartDate"));
        // The marker date 1 January 1901 is looked for in the text as the server sent it, because
        // DateOffset below may move the time, and with it the day.
        const QString strReturning = text("DateReturning");
        // Only a text naming the year 1901 can be the marker: the others are not parsed twice.
        item.noReturn = strReturning.contains(QLatin1String("1901")) &&
                        text::ParseRegionalDateTime(strReturning).date() == noReturn;
        item.returning = functions.DateOffset(strReturning);
        item.eventName = text("EventName");
        item.resources = text("ResourceNameString");
        item.contacts = text("ContactNameString");
        item.status = text("Status");
        item.comment = text("Comment");
        item.firstName = text("FirstName");
        item.lastName = text("LastName");
        items.append(std::move(item));
    }
    return items;
}

QString DateText(QDate date)
{
    return text::RegionalDateTimeText(text::LocalDateTime(date, QTime(0, 0)));
}

} // namespace

QString frmQVCalendar::ItemsStatement(QDate first, QDate last) const
{
    QVDataAccess& gateway = QVMain::DataAccess();
    // Both ends belong to the range: for 1 to 31 March it runs from 00:00 on the 1st to 23:59 on
    // the 31st, so an item starting at 22:00 on the last day is still found.
    const QString range = gateway.DBInDate(DateText(first) + QStringLiteral(" 00:00")) +
                          QStringLiteral(", ") +
                          gateway.DBInDate(DateText(last) + QStringLiteral(" 23:59"));
    if (CurrentCalendarType == 1) {
        QString strResources = QStringLiteral("NULL, 1");
        if (colSelectedResources && !colSelectedResources->isEmpty()) {
            QStringList keys;
            // The selected keys travel as one text, so resources 3, 7 and 12 go out as 3;7;12. A
            // list that was not created yet and an empty one both send NULL, 1 instead.
            for (const QVEventResource& resource : *colSelectedResources)
                keys << QString::number(resource.ResourceSys);
            strResources = gateway.DBIn(keys.join(QLatin1Char(';')));
        }
        return QStringLiteral("EXEC qv_GetEvents ") +
               QString::number(QVMain::ActiveOrganization().OrganizationSys) +
               QStringLiteral(", 0, ") + range + QStringLiteral(", NULL, ") + strResources;
    }
    // No chosen entry and an entry whose item data is -1 come to the same: the statuses of the
    // selected contact are read instead of a company calendar.
    const qint32 lngCalendar = cboCalendarName->ListIndex() >= 0
                                   ? cboCalendarName->ItemData(cboCalendarName->ListIndex())
                                   : -1;
    if (lngCalendar == -1)
        return QStringLiteral("EXEC qv_GetFutureStatuses ") +
               QString::number(SelectedContact.ContactSys) + QStringLiteral(", ") + range;
    return QStringLiteral("EXEC qv_GetCalendarDisplay ") + QString::number(lngCalendar) +
           QStringLiteral(", ") + range;
}

void frmQVCalendar::LoadMonthView(const QString& strSelectedDateTime)
{
    RunWithErrorFrame(QStringLiteral("frmQVCalendarDay:errLoadMonthView"), [&] {
        const CalendarLineWidths widths = MonthLineWidths(PixelsToTwips(ctmMonthView->width()));
        ctmMonthView->SetMultiLine(true);
        const bool blnResources = CurrentCalendarType == 1;
        ctmMonthView->SetDeepColor(blnResources ? strColorResourceDark : strColorStatusDark);
        ctmMonthView->SetPaleColor(blnResources ? strColorResourceLight : strColorStatusLight);
        const QDate selected = text::ParseRegionalDateTime(strSelectedDateTime).date();
        // Day, month and year are set one after the other, so the control passes through mixed
        // dates on the way. The flag is up for exactly that span and marks the changes as a load.
        blnLoadingMonthView = true;
        ctmMonthView->SetDay(selected.day());
        ctmMonthView->SetMonth(selected.month());
        ctmMonthView->SetYear(selected.year());
        blnLoadingMonthView = false;
        const QDate first(selected.year(), selected.month(), 1);
        // Going to the next month and back one day gives the month's real length: for February
        // 2024 it is 1 March less a day, the 29th.
        const QDate last = first.addMonths(1).addDays(-1);
        QString g_strSQL = ItemsStatement(first, last);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsItems =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        const CalendarMonthKind kind = blnResources ? CalendarMonthKind::Resource
                                       : blnCompanyCalendar && CurrentCalendarType == 0
                                           ? CalendarMonthKind::Company
                                           : CalendarMonthKind::Personal;
        FillMonthTexts(*ctmMonthView, first,
                       rsItems ? ReadItems(rsItems) : QList<CalendarMonthItem>{}, kind, widths);
    });
}

void frmQVCalendar::UpdateMonthSelector()
{
    RunWithErrorFrame(QStringLiteral("frmQVCalendarDay:UpdateMonthSelector"), [&] {
        // The old marks go before the query, so a missing answer leaves no marks of an earlier
        // selection behind.
        ctYear->ClearMarks();
        const QDate selected = ctYear->Selected();
        ctYear->SetShownMonth(selected.month());
        ctYear->SetShownYear(selected.year());
        const QDate first(selected.year(), selected.month(), 1);
        // Three whole months from the first of the selected one: with 15 November 2024 selected,
        // the range is 1 November 2024 to 31 January 2025.
        QString g_strSQL = ItemsStatement(first, first.addMonths(3).addDays(-1));
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsItems =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (rsItems)
            MarkSelectorDays(*ctYear, first, ReadItems(rsItems));
    });
}
