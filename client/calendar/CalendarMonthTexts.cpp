#include "CalendarMonthTexts.h"

#include "QVFunctions.h"
#include "QVMain.h"
#include "ctMonth.h"
#include "ctYear.h"

#include <QLocale>

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

QString Cut(const QString& text, int length)
{
    return QVMain::Functions().FixedCharacters(text, qint16(length), QStringLiteral(" "), false);
}

QString TipComment(const QString& comment)
{
    return comment.left(75).replace(kCrLf, QStringLiteral("  "));
}

QString ListLine(const QString& label, const QString& list)
{
    return QStringLiteral("  ") + label + Cut(list, 60) +
           (list.length() > 60 ? QStringLiteral("...") : QString());
}

// The start of a company item on the day: its time on its own first day, else "Prior Date".
QString StartText(const CalendarMonthItem& item, QDate day)
{
    if (day != item.start.date())
        return QStringLiteral("Prior Date");
    QString time = QLocale().toString(item.start.time(), QStringLiteral("hh:mm AP"));
    if (time.startsWith(QLatin1Char('0')))
        time.remove(0, 1);
    return time;
}

QString Append(const QString& text, const QStringList& lines)
{
    const QString added = lines.join(kCrLf);
    return text.isEmpty() ? added : text + kCrLf + added;
}

void AddToDay(ctMonth& month, int day, QDate date, const CalendarMonthItem& item,
              CalendarMonthKind kind, CalendarLineWidths widths)
{
    const QString cell = month.CellText(day);
    const int n = cell.isEmpty() ? widths.first : widths.further;
    QStringList cellLines;
    QStringList tipLines;
    switch (kind) {
    case CalendarMonthKind::Resource:
        cellLines << QStringLiteral("-") + Cut(item.eventName, n);
        tipLines << QStringLiteral("-") + Cut(item.eventName, 75);
        if (!item.resources.isEmpty())
            tipLines << ListLine(QStringLiteral("Resources: "), item.resources);
        if (!item.contacts.isEmpty())
            tipLines << ListLine(QStringLiteral("Contacts: "), item.contacts);
        break;
    case CalendarMonthKind::Personal:
        if (item.comment.isEmpty()) {
            cellLines << QStringLiteral("-") + Cut(item.status, n);
            tipLines << QStringLiteral("No Comment");
        } else {
            cellLines << QStringLiteral("-") + Cut(item.comment, n);
            tipLines << TipComment(item.comment);
        }
        break;
    case CalendarMonthKind::Company:
        cellLines << QStringLiteral("-") + StartText(item, date)
                  << QStringLiteral(" ") + item.lastName + QStringLiteral(" ") +
                         item.firstName.left(1) + QStringLiteral(".");
        tipLines << item.firstName + QStringLiteral(" ") + item.lastName
                 << (item.comment.isEmpty() ? QStringLiteral("-No Comment")
                                            : QStringLiteral("-") + TipComment(item.comment));
        break;
    }
    month.SetCellText(day, Append(cell, cellLines));
    month.SetTipText(day, Append(month.TipText(day), tipLines));
}

} // namespace

CalendarLineWidths MonthLineWidths(int widthTwips)
{
    static constexpr struct {
        int below;
        CalendarLineWidths widths;
    } kTable[] = {{9000, {6, 9}},   {10000, {7, 10}},  {10500, {8, 11}},
                  {11000, {9, 12}}, {11500, {10, 13}}, {12000, {11, 14}}};
    for (const auto& row : kTable) {
        if (widthTwips < row.below)
            return row.widths;
    }
    return {12, 15};
}

void FillMonthTexts(ctMonth& month, QDate firstOfMonth, const QList<CalendarMonthItem>& items,
                    CalendarMonthKind kind, CalendarLineWidths widths)
{
    const QDate lastOfMonth = firstOfMonth.addMonths(1).addDays(-1);
    const int lastDay = lastOfMonth.day();
    month.ClearDayTexts();
    for (const CalendarMonthItem& item : items) {
        const QDate start = item.start.date();
        const int firstDay =
            start.month() == firstOfMonth.month() && start.year() == firstOfMonth.year()
                ? start.day()
                : 1;
        const QDate clippedStart = start < firstOfMonth ? firstOfMonth : start;
        const QDate returning = item.returning.date();
        const QDate clippedEnd = returning > lastOfMonth ? lastOfMonth : returning;
        const qint64 span = item.noReturn ? 0 : qMax<qint64>(0, clippedStart.daysTo(clippedEnd));
        for (qint64 day = firstDay; day <= firstDay + span; ++day) {
            if (day > lastDay)
                break;
            AddToDay(month, int(day), firstOfMonth.addDays(day - 1), item, kind, widths);
        }
    }
}

void MarkSelectorDays(ctYear& selector, QDate firstShown, const QList<CalendarMonthItem>& items)
{
    selector.ClearMarks();
    for (const CalendarMonthItem& item : items) {
        const QDate start = item.start.date();
        int counter = start.day();
        if (firstShown.month() > start.month() || firstShown.year() != start.year())
            counter = 1;
        QDate day = start;
        if (start < firstShown)
            day = firstShown;
        const qint64 span = item.noReturn ? 0 : qMax<qint64>(0, day.daysTo(item.returning.date()));
        for (qint64 n = 0; n <= span && counter <= 92; ++n, ++counter) {
            selector.SetDayStyle(day.month(), day.day(), 2);
            day = day.addDays(1);
        }
    }
}
