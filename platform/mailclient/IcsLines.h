#pragma once

#include <QByteArray>
#include <QList>

// The content lines of a calendar file, cut and unfolded the way libical's parser reads them, so
// that what the reader counts is what the library is given.
namespace mailclient::ics
{

// A content line: a physical line with the folded lines that continue it.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;  // past its line break
    QByteArray content; // unfolded, without its line break and trailing white space
};

// The content line starting at from. A line beginning with a blank or a tab continues the one
// before unless that one is empty; the joint drops the line break and the blank.
Line NextLine(const QByteArray& bytes, qsizetype from);

// Whether a content line begins or ends a component: its name (up to the first ';' or ':' that
// is neither quoted nor escaped, without trailing white space) is BEGIN or END in any case.
enum class Marker { None, Begin, End };
Marker MarkerOf(const QByteArray& content);
// The marker a name as written gives.
Marker MarkerOfName(QByteArrayView name);

// The name of a content line as above, as written (a view into content); empty when it has none.
QByteArrayView NameAsWritten(const QByteArray& content);

// The name of a content line as above, upper-cased.
QByteArray NameOf(const QByteArray& content);

// Whether a name as written is name (upper case) in any case.
bool IsName(QByteArrayView written, QByteArrayView name);

// The text after the name and its separator ("VEVENT" of "BEGIN:VEVENT").
QByteArray ValueOf(const QByteArray& content);

// Where the value of a content line begins: past the first ':' after the name that is not
// inside a quoted parameter value; -1 when there is none.
qsizetype ValueStart(const QByteArray& content);

// A content line of a property that holds a list of values (EXDATE, RDATE, CATEGORIES, RESOURCES,
// FREEBUSY; the caller passes only those) of more than most values, as lines of at most most
// values each, its name and parameters repeated; nothing for a line of fewer.
QList<QByteArray> SplitValues(const QByteArray& content, int most);

// The rule of an RRULE or EXRULE line with a COUNT past what libical's count holds (an int, which
// wraps or turns negative past it) written as the most it holds, which no series reaches before
// the library's last year; a COUNT within it stays as it is.
void BoundCount(QByteArray& content);

// The periods of an RDATE line that last no time (20260305T130000Z/PT0S), which libical drops,
// written with their start as their end.
void ZeroPeriodsEnded(QByteArray& content);

} // namespace mailclient::ics
