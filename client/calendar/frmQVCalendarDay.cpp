#include "CalendarItemTag.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "ctDays.h"
#include "ctMonth.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"

#include <QPushButton>

namespace
{

// Whole days from the date of a to the date of b.
qint64 DayBoundaries(const QDateTime& a, const QDateTime& b)
{
    return a.date().daysTo(b.date());
}

int MinuteOfDay(const QDateTime& value)
{
    return value.time().hour() * 60 + value.time().minute();
}

// A field's value unchanged; NULL joins as the empty text.
QString Raw(const RecordsetPtr& rs, const char* column)
{
    const rowset::Field* field = rs->Fields(QString::fromLatin1(column));
    return field ? field->Value().toString() : QString();
}

} // namespace

void frmQVCalendar::ctYear_DateChange(int unused, int intDay, int intMonth, int intYear)
{
    Q_UNUSED(unused);
    if (blnSelectingFirstCalendar)
        return;
    const qint16 intPreviousMonth = intCurrentMonth;
    const qint16 intPreviousYear = intCurrentYear;
    StorePendingChange();
    ctDays->ClearItems();
    const quint32 load = ++m_dayLoads;

    const QDate day(intYear, intMonth, intDay);
    if (!day.isValid())
        return;
    const QString dayText = text::RegionalDateTimeText(QDateTime(day, QTime(0, 0)));
    const QString dayStart = dayText + QStringLiteral(" 00:00");
    bool blnOvertaken = false;

    RunWithErrorFrame(QStringLiteral("frmCalendarDay:ctYearDateChange"), [&] {
        QVDataAccess& data = QVMain::DataAccess();
        QVFunctions& functions = QVMain::Functions();
        const QVSettings& settings = QVMain::Settings();
        cmdDayTitle->setText(QLocale().toString(day, QStringLiteral("dddd, MMMM dd, yyyy")));
        ctDays->SetWorkStart(
            functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(dayStart, false)));
        ctDays->SetWorkEnd(
            functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(dayStart, true)));
        ctDays->SetDisplaySetting(1);

        g_strSQL = ItemsStatement(day, day);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsItems =
            data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        // Another load ran while this one waited: its items are the ones to show.
        if (load != m_dayLoads) {
            blnOvertaken = true;
            return;
        }
        for (; rsItems && !rsItems->Eof(); rsItems->MoveNext()) {
            const QDateTime s =
                functions.DateOffset(data.DBOStr(rsItems->Fields(QStringLiteral("StartDate"))));
            const QDateTime e =
                functions.DateOffset(data.DBOStr(rsItems->Fields(QStringLiteral("DateReturning"))));
            int start = MinuteOfDay(s);
            int end = MinuteOfDay(e);
            if (s.date() < day)
                start = 0;
            if (day < e.date() || end < start)
                end = ::ctDays::LastMinute;
            const bool multiDay = DayBoundaries(s, e) > 0;
            const QString prefix = blnCompanyCalendar
                                       ? Raw(rsItems, "LastName") + QStringLiteral(", ") +
                                             Raw(rsItems, "FirstName") + QStringLiteral(" - ")
                                       : QString();
            CalendarItemTag tag;
            tag.ContactSys = data.DBOLong(rsItems->Fields(QStringLiteral("ContactSys")));
            tag.CompanyCalendar = data.DBOLong(rsItems->Fields(QStringLiteral("CompanyCalendar")));
            tag.Prefix = prefix;
            tag.MultiDay = multiDay;
            tag.EventSys = data.DBOLong(rsItems->Fields(QStringLiteral("EventSys")));
            int item = 0;
            if (CurrentCalendarType == 1) {
                QString text = Raw(rsItems, "EventDescription");
                const QString resources = Raw(rsItems, "ResourceNameString");
                const QString contacts = Raw(rsItems, "ContactNameString");
                if (!resources.isEmpty()) {
                    if (!text.isEmpty())
                        text += QStringLiteral("\r\n");
                    text += QStringLiteral("Resources: ") + resources;
                }
                if (!contacts.isEmpty()) {
                    if (!text.isEmpty())
                        text += QStringLiteral("\r\n");
                    text += QStringLiteral("Contacts: ") + contacts;
                }
                item = ctDays->AddItem(start, end, prefix + text, Raw(rsItems, "EventSys"));
                ctDays->SetItemText2(item, Raw(rsItems, "EventName"));
                tag.form = CalendarItemTag::Form::Event;
                tag.StatusSys = data.DBOLong(rsItems->Fields(QStringLiteral("FutureStatus")));
                ctDays->SetItemTag(item, tag.Text());
                ctDays->SetItemMarker(item, ::ctDays::EventMarker);
            } else {
                const QString comment = Raw(rsItems, "Comment");
                const QString status = Raw(rsItems, "Status");
                QString text;
                if (comment.isEmpty())
                    text = end - start <= 30 ? prefix + status : prefix;
                else
                    text = prefix + comment;
                item = ctDays->AddItem(start, end, text, Raw(rsItems, "FutureStatusSys"));
                const QString entryId =
                    data.DBOStr(rsItems->Fields(QStringLiteral("OutlookEntryID")));
                const qint32 processed = data.DBOLong(rsItems->Fields(QStringLiteral("Processed")));
                if (!entryId.isEmpty())
                    ctDays->SetItemMarker(item, settings.blnGroupWiseSync
                                                    ? ::ctDays::GroupWiseMarker
                                                    : ::ctDays::OutlookMarker);
                else if (*tag.EventSys > 0)
                    ctDays->SetItemMarker(item, ::ctDays::EventMarker);
                ctDays->SetItemText2(
                    item, processed == 2 ? status + QStringLiteral(" - UNACCEPTED EVENT") : status);
                tag.StatusSys = data.DBOLong(rsItems->Fields(QStringLiteral("StatusSys")));
                tag.Processed = processed;
                tag.WithMsgId = CurrentCalendarType == 0;
                tag.MsgId = entryId;
                ctDays->SetItemTag(item, tag.Text());
            }
            ctDays->SetItemLock(item, multiDay);
            ctDays->SetItemLock2(item, multiDay);
        }
    });
    if (blnOvertaken)
        return;

    const QDate shown = ctmMonthView->Date();
    if (shown.month() != intMonth || shown.year() != intYear)
        LoadMonthView(text::RegionalDateTimeText(QDateTime(day, QTime(0, 0))));
    ctmMonthView->SetDate(ctYear->SelectedDate());
    if (intMonth != intPreviousMonth || intYear != intPreviousYear)
        UpdateMonthSelector();
    if (lngCurrentView == 0) {
        ctDays->SetReset(true);
        ctDays->Refresh();
    }
}

void frmQVCalendar::RefreshDayView()
{
    ctYear_DateChange(0, ctYear->SelectedDay(), ctYear->SelectedMonth(), ctYear->SelectedYear());
}
