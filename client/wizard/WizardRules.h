#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The wizard's rules of time that need no window: the default start, the minutes of the
// conflicting-events view, the scroll position, the alternate days and the end that follows a
// moved start.
namespace wizard
{

// The next whole hour after now (14:35 and 14:00 give 15:00; 23:20 gives 00:00 of the next day).
QDateTime DefaultStart(const QDateTime& now);

// Minutes from midnight of a shown day; an end of 1470 runs past the day.
struct Span {
    int start = 0;
    int end = 0;
    bool operator==(const Span&) const = default;
};

// A conflicting event on the shown day: 0 when it starts on an earlier day; 1470 when it ends
// on a later day or its end minute lies before its start minute.
Span ConflictMinutes(const QDateTime& start, const QDateTime& end, QDate day);

// The block of the event being edited, from its start and end texts: start 0 when the start is
// no date-time; end 1470 when the two fall on different days, the end minute lies before the
// start minute, or either text is no date-time.
Span NewEventMinutes(const QString& strStart, const QString& strEnd);

// The first visible minute for an item starting at minute t.
int TopTimeFor(int t);

// One offer of the alternate-day buttons: the event moved by whole days.
struct AlternateDay {
    QDateTime start;
    QDateTime end;
    QString label; // "M/D", or "M/D to M/D" when the end falls on a later day
    QString tag;   // the two dates in the short date form, joined by "|"
};

// The offers for buttons 0 to 3: the start and end moved by -2, -1, +1 and +2 days.
QList<AlternateDay> AlternateDays(const QDateTime& start, const QDateTime& end);

// Where a changed start leaves the end of its page.
struct EndAfterStart {
    bool moveEnd = false;  // the end date goes to start + 1 hour
    QDate endDate;         // the new end date, when moveEnd
    bool moveTime = false; // the end time goes to the start time + 1 hour as well
    QTime endTime;         // the new end time, when moveTime
};

// The end must move when the start day lies after the end day (the times play no part); its
// time moves too when All Day is off and the start time lies in a later clock hour.
EndAfterStart EndAfterStartChange(const QDateTime& start, QDate endDate, QTime endTime,
                                  bool blnAllDay);

// Keys in decimal joined by ";" inside one pair of single quotes ('' for none).
QString QuotedKeyList(const QList<qint32>& keys);

} // namespace wizard
