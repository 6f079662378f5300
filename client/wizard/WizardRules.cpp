/*
 * Date and minute arithmetic that keeps no state between calls and touches no control. Times of
 * day are reduced to minutes from midnight for comparison, and moved dates are rebuilt from a date
 * and a clock time. Text input is parsed by the regional helpers, whose ok flags decide the
 * fallback values.
 */
#include "WizardRules.h"

#include "RegionalDateTime.h"
#include "RegionalFormats.h"

#include <QLocale>
#include <QStringList>

namespace wizard
{

namespace
{

int MinuteOfDay(const QDateTime& value)
{
    return value.time().hour() * 60 + value.time().minute();
}

QString MonthDay(QDate date)
{
    return QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day());
}

QString ShortDate(QDate date)
{
    const QLocale locale;
    return locale.toString(date, text::ShortDateFormat(locale));
}

} // namespace

QDateTime DefaultStart(const QDateTime& now)
{
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    return text::LocalDateTime(hour.date(), hour.time()).addSecs(3600);
}

Span ConflictMinutes(const QDateTime& start, const QDateTime& end, QDate day)
{
    Span span;
    span.start = start.date() < day ? 0 : MinuteOfDay(start);
    span.end = MinuteOfDay(end);
    // An event ending at 00:00 of the next day has end minute 0, so the later date turns it into
    // 1470.
    if (end.date() > day || span.end < span.start)
        span.end = 1470;
    return span;
}

Span NewEventMinutes(const QString& strStart, const QString& strEnd)
{
    bool startOk = false;
    bool endOk = false;
    const QDateTime start = text::ParseRegionalDateTime(strStart, &startOk);
    const QDateTime end = text::ParseRegionalDateTime(strEnd, &endOk);
    Span span;
    span.start = startOk ? MinuteOfDay(start) : 0;
    span.end = endOk ? MinuteOfDay(end) : 1470;
    if (!startOk || !endOk || start.date() != end.date() || span.end < span.start)
        span.end = 1470;
    return span;
}

int TopTimeFor(int t)
{
    // Leaves half an hour above the item: 480 gives 450 and 31 gives 1, while 30 and less stay as
    // they are.
    return t > 30 ? t - 30 : t;
}

QList<AlternateDay> AlternateDays(const QDateTime& start, const QDateTime& end)
{
    QList<AlternateDay> days;
    for (const int shift : {-2, -1, 1, 2}) {
        AlternateDay day;
        // Rebuilding from date and clock time keeps the hour across a daylight-saving change,
        // which adding seconds would not.
        day.start = text::LocalDateTime(start.date().addDays(shift), start.time());
        day.end = text::LocalDateTime(end.date().addDays(shift), end.time());
        day.label = MonthDay(day.start.date());
        if (day.end.date() > day.start.date())
            day.label += QStringLiteral(" to ") + MonthDay(day.end.date());
        day.tag = ShortDate(day.start.date()) + QLatin1Char('|') + ShortDate(day.end.date());
        days.append(day);
    }
    return days;
}

EndAfterStart EndAfterStartChange(const QDateTime& start, QDate endDate, QTime endTime,
                                  bool blnAllDay)
{
    EndAfterStart result;
    if (endDate.daysTo(start.date()) <= 0)
        return result;
    result.moveEnd = true;
    // The hour can cross midnight: a start at 23:30 puts the end date on the next day, and
    // QTime::addSecs wraps the end time to 00:30.
    result.endDate = start.addSecs(3600).date();
    if (!blnAllDay && start.time().hour() - endTime.hour() > 0) {
        result.moveTime = true;
        result.endTime = start.time().addSecs(3600);
    }
    return result;
}

QString QuotedKeyList(const QList<qint32>& keys)
{
    QStringList texts;
    for (const qint32 key : keys)
        texts << QString::number(key);
    return QLatin1Char('\'') + texts.join(QLatin1Char(';')) + QLatin1Char('\'');
}

} // namespace wizard
