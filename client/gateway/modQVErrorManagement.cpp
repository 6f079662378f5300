#include "modQVErrorManagement.h"

#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "Windows1252.h"

#include <QFile>
#include <QGuiApplication>
#include <QHostInfo>
#include <QRegularExpression>
#include <QStringList>

namespace modQVErrorManagement
{
namespace
{

const QString LogFileName = QStringLiteral("merrow.log");
// Consecutive E_FAIL calls of one procedure that are answered with a retry before the next
// one is reported.
constexpr int EFailRetryBound = 3;

struct EFailCount {
    QString procedure;
    int count = 0;
};

EFailCount& eFailCount()
{
    static EFailCount state;
    return state;
}

ReportSender& reportSender()
{
    static ReportSender sender;
    return sender;
}

// True while a report is on its way: an error raised by that request is logged and shown but
// not reported again.
bool& reporting()
{
    static bool flag = false;
    return flag;
}

// The user action last told of a failure: its lost connection, or the anomaly that left its
// answer missing.
quint64& actionTold()
{
    static quint64 action = 0;
    return action;
}

quint64& failuresTold()
{
    static quint64 count = 0;
    return count;
}

void restoreCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QString quoted(const QString& value)
{
    QString body = value;
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

// The procedures whose statements carry a password value.
bool carriesPassword(const QString& statement)
{
    static const QRegularExpression names(
        QStringLiteral("\\b(LoginCheck|qv_CheckUserExists|qv_InsertUpdateUser|"
                       "qv_InsertUpdateTarquelCustomer)\\b|password"),
        QRegularExpression::CaseInsensitiveOption);
    return names.match(statement).hasMatch();
}

// The command word and the procedure or table name of a statement: "EXEC LoginCheck",
// "UPDATE Users", "INSERT INTO Users".
QString commandAndName(const QString& statement)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*(\\w+)\\s+((?:INTO|FROM)\\s+)?([\\w.\\[\\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(statement);
    if (!match.hasMatch())
        return statement.trimmed().section(QLatin1Char(' '), 0, 0);
    QString result = match.captured(1) + QLatin1Char(' ');
    if (match.capturedLength(2) > 0)
        result += match.captured(2).trimmed() + QLatin1Char(' ');
    return result + match.captured(3);
}

void sendReport(QString& strSQL)
{
    if (reportSender()) {
        reportSender()(strSQL);
        return;
    }
    qint32 lngEstimatedQueryTime = 0;
    QVMain::DataAccess().ExecuteSQLFromWeb(strSQL, lngEstimatedQueryTime);
}

QString programVersion()
{
    return QVMain::AppName() + QLatin1Char(' ') + QString::number(QVMain::AppVersionMajor()) +
           QLatin1Char('.') + QString::number(QVMain::AppVersionMinor()) + QLatin1Char('.') +
           QString::number(QVMain::AppVersionRevision());
}

// Answers whether this E_FAIL call is answered with a retry; counts it.
bool retryEFail(const QString& strProcedure, qint32 lngErrorNumber)
{
    EFailCount& state = eFailCount();
    if (lngErrorNumber != QVError::EFail) {
        state = EFailCount();
        return false;
    }
    if (state.procedure != strProcedure)
        state = EFailCount{strProcedure, 0};
    if (++state.count < EFailRetryBound)
        return true;
    state.count = 0;
    return false;
}

} // namespace

void NoticeConnectionLost(const QString& strProcedure)
{
    const QVSettings& settings = QVMain::Settings();
    const quint64 action = QVGatewayEvents::Current().UserAction();
    if (action == 0 || action == actionTold() || settings.SuppressAllErrors ||
        settings.SuppressConnectionErrors || QVMain::DataAccess().blnSessionEnded)
        return;
    actionTold() = action;
    ++failuresTold();
    dialogs::MsgBox(QStringLiteral("Quorvane has lost its connection with the server and cannot "
                                   "complete the requested function."),
                    dialogs::vbCritical, QStringLiteral("Anomaly Report ::") + strProcedure);
}

void ConnectionLostTold()
{
    actionTold() = QVGatewayEvents::Current().UserAction();
    ++failuresTold();
}

quint64 FailuresTold()
{
    return failuresTold();
}

bool FailureToldInThisAction()
{
    const quint64 action = QVGatewayEvents::Current().UserAction();
    return action != 0 && action == actionTold();
}

bool AnswerMissing()
{
    const QVDataAccess& gateway = QVMain::DataAccess();
    return gateway.LastStatementLost || gateway.blnSessionEnded || FailureToldInThisAction();
}

int TellRefusal(const QString& strPrompt, int intButtons, const QString& strTitle)
{
    if (AnswerMissing())
        return 0;
    return dialogs::MsgBox(strPrompt, intButtons, strTitle);
}

void SetReportSender(ReportSender sender)
{
    reportSender() = std::move(sender);
}

QString StatementCopy(const QString& strStatement)
{
    QString copy = carriesPassword(strStatement) ? commandAndName(strStatement) : strStatement;
    return copy.replace(QLatin1Char('\''), QLatin1Char('*'));
}

QString LogAnomalyStatement(const QString& strMessage, qint32 lngErrorNumber,
                            const QString& strProcedure, const QString& strVersion,
                            qint32 lngContactSys, const QString& strStatementCopy,
                            const QString& strHostName)
{
    const QStringList arguments{
        quoted(strMessage), QString::number(lngErrorNumber), quoted(strProcedure),
        quoted(strVersion), QString::number(lngContactSys),  quoted(strStatementCopy),
        quoted(strHostName)};
    return QStringLiteral("EXECUTE LogAnomaly ") + arguments.join(QLatin1Char(','));
}

qint32 ManageError(const QString& strProcedure, const QString& strErrorText, qint32 lngErrorNumber)
{
    try {
        restoreCursor();
        if (retryEFail(strProcedure, lngErrorNumber))
            return 1;

        const QString strMessage = (strErrorText + QStringLiteral(": ")).left(250);
        const QString strCopy = StatementCopy(g_strSQL);

        QFile log(LogFileName);
        if (!log.open(QIODevice::Append))
            return 0;
        const QStringList fields{strMessage, QString::number(lngErrorNumber), strProcedure,
                                 QString::number(QVMain::ActiveUser().UserSys()), strCopy};
        const QByteArray line =
            text::ToWindows1252(fields.join(QStringLiteral("|~~|")) + QStringLiteral("\r\n"));
        if (log.write(line) != line.size())
            return 0;
        log.close();

        QVSettings& settings = QVMain::Settings();
        if (!settings.SuppressAllErrors) {
            const bool online = settings.NetworkConnected(false);
            if (lngErrorNumber == QVError::ObjectNotSet || !online) {
                NoticeConnectionLost(strProcedure);
            } else {
                // The answer this leaves missing is no lost connection: its frame's report of it
                // shows no second box.
                actionTold() = QVGatewayEvents::Current().UserAction();
                ++failuresTold();
                dialogs::MsgBox(strMessage, dialogs::vbCritical,
                                QStringLiteral("Anomaly Report ::") + strProcedure);
            }
        }
        restoreCursor();

        // An answer missing because the server ended the session is no anomaly.
        const bool sessionEnded =
            lngErrorNumber == QVError::ObjectNotSet && QVMain::DataAccess().blnSessionEnded;
        if (settings.NetworkConnected(false) && !reporting() && !sessionEnded) {
            g_strSQL = LogAnomalyStatement(
                strMessage, lngErrorNumber, strProcedure, programVersion(),
                QVGatewayEvents::Current().ActiveContactSys(), strCopy, QHostInfo::localHostName());
            reporting() = true;
            try {
                sendReport(g_strSQL);
            } catch (...) {
                reporting() = false;
                throw;
            }
            reporting() = false;
            if (QFile::exists(LogFileName))
                QFile::remove(LogFileName);
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

} // namespace modQVErrorManagement
