#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// Paid hours per calendar day from one employee's status history, split into regular, lunch,
// overtime and doubletime by the time-card rules. Pure: the callers fetch the history, convert
// its time stamps to client time and write the results where they show them.
//
// Every date-time here is a wall-clock value in the client's zone (as statustimes holds them:
// UTC spec, so that adding days never meets a daylight-saving gap).
namespace payrollhours
{

// One row of the history answer, in the order the server delivers them (ascending timeStamp).
struct HistoryRow {
    QDateTime timeStamp; // client wall-clock time
    qint16 paid = 0;
    qint16 modified = 0;
    qint16 currentValue = 1;
    QString status;
};

// The rule options as the windows read them: a box is on only at 1, a number box reads its
// leading number.
struct Rules {
    bool round = false;
    double roundMinutes = 15;
    bool otDaily = false;
    double otDailyHours = 8;
    bool otWeekly = false;
    double otWeeklyHours = 40;
    bool otSaturday = false;
    bool otSunday = false;
    bool dtDaily = false;
    double dtDailyHours = 12;
    bool dtWeekly = false;
    double dtWeeklyHours = 60;
    bool dtSaturday = false;
    bool dtSunday = false;
};

struct Input {
    QDate firstDay;
    QDate lastDay;          // no day at all when before firstDay
    QDateTime now;          // the client's present moment
    bool showLunch = false; // lunch is measured (the organisation's ShowLunchTimes is 1)
    Rules rules;
    qint32 previousPaid = 0; // Paid of the status in force at the range start (0 without one)
    QVector<HistoryRow> rows;
};

struct Day {
    QDate date;
    double hours = 0; // all paid hours of the day, after rounding
    double lunch = 0;
    double regular = 0;
    double overtime = 0;
    double doubletime = 0;
    bool marked = false;      // a modified history entry fell on the day
    bool lunchMarked = false; // a modified entry opened or closed a lunch counted on the day
};

struct Employee {
    QVector<Day> days;
    double totalHours = 0; // unrounded sum of the day hours
    double totalRegular = 0;
    double totalLunch = 0;
    double totalOvertime = 0;
    double totalDoubletime = 0;
    bool hasOvertime = false;   // an overtime row is needed (overtime or doubletime somewhere)
    bool hasDoubletime = false; // a doubletime row is needed
};

// The day-by-day walk. Paid time runs from a change into a paid status to the next change into
// an unpaid one, cut at each day boundary; an interval still open at the day end counts up to
// the end (or the present moment) plus one minute. A lunch opens at a "LUNCH" status, closes at
// the next counting row and, like paid time, splits at midnight. Weekly rules take their hours
// only out of what the daily rules left as regular, so no part goes negative and the parts
// always add up to the day's hours.
Employee Compute(const Input& input);

// Minute boundaries passed from a to b (both cut to the whole minute).
qint64 MinutesBetween(const QDateTime& a, const QDateTime& b);

// Hours rounded to the nearest multiple of minuteAmount minutes (0: whole minutes), an exact
// half to the even neighbour.
double RoundTime(double value, double minuteAmount);

// Hours with two decimals and "." as the point ("#0.00", halves to the even digit): "8.50".
QString FormatPaidTime(double amountPaid);

// A cell's value: the text with every "*" removed, read as its leading number with "." as the
// point; text without a leading number reads 0.
double CellHours(const QString& cellText);

// The leading number of a text ("7.5 h" -> 7.5, "" -> 0, "abc" -> 0): the windows' number boxes.
double LeadingNumber(const QString& text);

// A plain decimal number for a statement: "8", "7.5", "-2.25" (never an exponent or a comma).
QString PlainNumber(double value);

} // namespace payrollhours
