#include "PayrollHours.h"

#include <algorithm>
#include <cmath>

namespace payrollhours
{

namespace
{

// Comparisons of moments go to the second.
QDateTime toSecond(const QDateTime& t)
{
    return t.addMSecs(-t.time().msec());
}

QDateTime at(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Daily rules first (doubletime before overtime), then the weekly rules on what they left as
// regular: of the regular hours, those that lie above a weekly threshold move to its kind.
void applyRules(const Rules& rules, double weekHours, Day& day)
{
    double remaining = day.hours;
    double overtime = 0;
    double doubletime = 0;
    if (rules.dtDaily && remaining > rules.dtDailyHours) {
        doubletime = remaining - rules.dtDailyHours;
        remaining = rules.dtDailyHours;
    }
    if (rules.otDaily && remaining > rules.otDailyHours) {
        overtime = remaining - rules.otDailyHours;
        remaining = rules.otDailyHours;
    }
    const double weekBefore = weekHours - day.hours;
    const auto aboveWeekly = [&](double threshold) {
        return std::clamp(weekBefore + remaining - threshold, 0.0, std::max(remaining, 0.0));
    };
    if (rules.dtWeekly && weekHours > rules.dtWeeklyHours) {
        const double amount = aboveWeekly(rules.dtWeeklyHours);
        doubletime += amount;
        remaining -= amount;
    }
    if (rules.otWeekly && weekHours > rules.otWeeklyHours &&
        (!rules.dtWeekly || weekHours <= rules.dtWeeklyHours)) {
        const double amount = aboveWeekly(rules.otWeeklyHours);
        overtime += amount;
        remaining -= amount;
    }
    double regular = remaining;

    const int weekday = day.date.dayOfWeek();
    const bool saturday = weekday == Qt::Saturday;
    const bool sunday = weekday == Qt::Sunday;
    if ((saturday && rules.otSaturday) || (sunday && rules.otSunday)) {
        regular = 0;
        overtime = day.hours;
        doubletime = 0;
    }
    if ((saturday && rules.dtSaturday) || (sunday && rules.dtSunday)) {
        regular = 0;
        overtime = 0;
        doubletime = day.hours;
    }
    day.regular = regular;
    day.overtime = overtime;
    day.doubletime = doubletime;
}

} // namespace

qint64 MinutesBetween(const QDateTime& a, const QDateTime& b)
{
    const auto minute = [](qint64 seconds) {
        return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
    };
    return minute(b.toSecsSinceEpoch()) - minute(a.toSecsSinceEpoch());
}

Employee Compute(const Input& input)
{
    Employee out;
    const Rules& rules = input.rules;
    const QDateTime now = toSecond(input.now);
    qint32 paidState = input.previousPaid;
    bool lunchOpen = false;
    QDateTime lunchStart;
    qsizetype next = 0;
    int dayCounter = 1;
    double weekHours = 0;

    for (QDate date = input.firstDay; date.isValid() && date <= input.lastDay;
         date = date.addDays(1)) {
        const QDateTime dayStart = at(date, QTime(0, 0));
        QDateTime dayEnd = at(date, QTime(23, 59, 59));
        if (dayEnd >= now)
            dayEnd = now;
        QDateTime intervalStart = dayStart;
        qint64 paidMinutes = 0;
        qint64 lunchMinutes = 0;
        Day day;
        day.date = date;
        if (lunchOpen && lunchStart < dayStart)
            lunchStart = dayStart;

        for (; next < input.rows.size(); ++next) {
            const HistoryRow& row = input.rows.at(next);
            const QDateTime stamp = toSecond(row.timeStamp);
            if (stamp > dayEnd)
                break;
            if (row.modified == 1)
                day.marked = true;
            if (row.currentValue == 0)
                continue;
            const bool inDay = stamp >= dayStart;
            if (inDay && row.paid == 1 && row.paid != paidState)
                intervalStart = stamp;
            if (inDay && paidState == 1 && row.paid == 0)
                paidMinutes += MinutesBetween(intervalStart, stamp);
            if (input.showLunch) {
                if (lunchOpen) {
                    if (row.modified == 1)
                        day.lunchMarked = true;
                    lunchMinutes += std::max<qint64>(0, MinutesBetween(lunchStart, stamp));
                    lunchOpen = false;
                }
                if (row.status.toUpper() == QLatin1String("LUNCH")) {
                    if (row.modified == 1)
                        day.lunchMarked = true;
                    lunchOpen = true;
                    lunchStart = std::max(stamp, dayStart);
                }
            }
            paidState = row.paid;
        }

        if (paidState == 1 && intervalStart < dayEnd)
            paidMinutes += MinutesBetween(intervalStart, dayEnd) + 1;
        if (input.showLunch && lunchOpen && lunchStart < dayEnd)
            lunchMinutes += MinutesBetween(lunchStart, dayEnd) + 1;

        const double unrounded = double(paidMinutes) / 60.0;
        day.hours = unrounded;
        day.lunch = double(lunchMinutes) / 60.0;
        if (rules.round) {
            day.hours = RoundTime(day.hours, rules.roundMinutes);
            day.lunch = RoundTime(day.lunch, rules.roundMinutes);
        }

        if (dayCounter > 7) {
            dayCounter = 1;
            weekHours = 0;
        }
        weekHours += day.hours;
        applyRules(rules, weekHours, day);

        if (day.doubletime != 0)
            out.hasDoubletime = true;
        if (day.overtime != 0 || day.doubletime != 0)
            out.hasOvertime = true;
        out.totalHours += unrounded;
        out.totalRegular += day.regular;
        out.totalLunch += day.lunch;
        out.totalOvertime += day.overtime;
        out.totalDoubletime += day.doubletime;
        out.days.append(day);
        ++dayCounter;
    }
    return out;
}

double RoundTime(double value, double minuteAmount)
{
    const double factor = minuteAmount == 0 ? 60.0 : 60.0 / minuteAmount;
    const double result = std::nearbyint(value * factor) / factor;
    return std::isfinite(result) ? result : value;
}

QString FormatPaidTime(double amountPaid)
{
    if (!std::isfinite(amountPaid))
        return QString();
    const double rounded = std::nearbyint(amountPaid * 100.0) / 100.0 + 0.0;
    return QString::number(rounded, 'f', 2);
}

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    return text.mid(start, i - start).toDouble();
}

double CellHours(const QString& cellText)
{
    QString text = cellText;
    text.remove(QLatin1Char('*'));
    return LeadingNumber(text);
}

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value + 0.0, 'f', 10);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace payrollhours
