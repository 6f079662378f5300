#include "PayrollHistory.h"

#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "StatusTimes.h"

namespace payrollhistory
{

namespace
{

RecordsetPtr load(const QString& statement, qint32 estimatedSeconds)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = estimatedSeconds;
    RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    if (!rs)
        throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
    return rs;
}

qint16 requiredNumber(const rowset::Recordset& rs, const QString& column)
{
    const rowset::Field* field = rs.Fields(column);
    if (!field || field->IsNull())
        throw QVError(94, QStringLiteral("Invalid use of Null (") + column + QLatin1Char(')'));
    return qint16(QVMain::DataAccess().DBOLong(field));
}

} // namespace

QString MomentLiteral(const QDateTime& wall)
{
    return QVMain::DataAccess().DBInDate(statustimes::DateMinuteText(wall), false, false, false,
                                         false);
}

QString DateLiteral(const QDate& date)
{
    return QVMain::DataAccess().DBInDate(
        statustimes::DateMinuteText(statustimes::At(date, QTime(0, 0))), false, false, false, true);
}

QDateTime ClientTime(const QString& serverText)
{
    return statustimes::FromLocal(QVMain::Functions().DateOffset(serverText));
}

qint32 PreviousPaid(qint32 contactSys, const QDateTime& rangeStart)
{
    const RecordsetPtr rs =
        load(QStringLiteral("EXEC qv_GetPreviousStatus ") + QString::number(contactSys) +
                 QStringLiteral(", ") + MomentLiteral(rangeStart) + QStringLiteral(", 1"),
             0);
    if (rs->Eof())
        return 0;
    return QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("Paid")));
}

QVector<payrollhours::HistoryRow> History(qint32 contactSys, const QDateTime& rangeStart,
                                          const QDateTime& rangeEnd, qint32 organizationSys,
                                          qint32 estimatedSeconds)
{
    const RecordsetPtr rs = load(
        QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance ") + QString::number(contactSys) +
            QLatin1Char(',') + MomentLiteral(rangeStart) + QStringLiteral(", ") +
            MomentLiteral(rangeEnd) + QStringLiteral(", ") + QString::number(organizationSys),
        estimatedSeconds);
    return ReadHistory(*rs);
}

QVector<payrollhours::HistoryRow> ReadHistory(rowset::Recordset& rs)
{
    const QVDataAccess& da = QVMain::DataAccess();
    const QString timeStamp = QStringLiteral("TimeStamp");
    const QString paid = QStringLiteral("Paid");
    const QString modified = QStringLiteral("Modified");
    const QString currentValue = QStringLiteral("CurrentValue");
    const QString status = QStringLiteral("Status");
    QVector<payrollhours::HistoryRow> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext()) {
        payrollhours::HistoryRow row;
        const rowset::Field* stamp = rs.Fields(timeStamp);
        row.timeStamp = ClientTime(stamp ? stamp->Text() : QString());
        row.paid = requiredNumber(rs, paid);
        row.modified = requiredNumber(rs, modified);
        row.currentValue = requiredNumber(rs, currentValue);
        row.status = da.DBOStr(rs.Fields(status));
        rows.append(row);
    }
    return rows;
}

} // namespace payrollhistory
