#pragma once

#include "PayrollHours.h"
#include "Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The server requests behind the paid-time computation, for one employee. Each throws a
// QVError for its caller's error frame when the request fails for good or the answer holds a
// NULL where a number must be.
namespace payrollhistory
{

// The date literal of a client wall-clock moment, moved into the server's zone (to the minute).
QString MomentLiteral(const QDateTime& wall);
// The date literal of a day at 00:00, without a zone shift (a date carries no time of day).
QString DateLiteral(const QDate& date);

// The client wall-clock value of a server time stamp text.
QDateTime ClientTime(const QString& serverText);

// The rows of a history answer, time stamps in client time; throws on a NULL Paid, Modified or
// CurrentValue.
QVector<payrollhours::HistoryRow> ReadHistory(rowset::Recordset& rs);

// "EXEC qv_GetPreviousStatus <contact>, <start>, 1": Paid of the status in force at the range
// start, 0 without a row.
qint32 PreviousPaid(qint32 contactSys, const QDateTime& rangeStart);

// "EXECUTE qv_GetReportTimeAndAttendance <contact>,<start>, <end>, <organisation>": the
// history rows in the server's order, time stamps in client time.
QVector<payrollhours::HistoryRow> History(qint32 contactSys, const QDateTime& rangeStart,
                                          const QDateTime& rangeEnd, qint32 organizationSys,
                                          qint32 estimatedSeconds);

} // namespace payrollhistory
