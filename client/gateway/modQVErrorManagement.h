#pragma once

#include "QVError.h"

#include <QString>
#include <functional>

// The central error handler.
namespace modQVErrorManagement
{

// Logs the error to merrow.log in the current folder, shows the "Anomaly Report ::" box unless
// errors are suppressed, reports it to the server with LogAnomaly when online, and answers
// 1 (retry the failing statement) or 0 (leave the procedure).
qint32 ManageError(const QString& strProcedure, const QString& strErrorText, qint32 lngErrorNumber);
inline qint32 ManageError(const QString& strProcedure, const QVError& error)
{
    return ManageError(strProcedure, error.Description(), error.Number());
}

// Shows "Quorvane has lost its connection with the server and cannot complete the requested
// function." under the procedure's title: once per user action, never for what the program
// does on its own, nor with connection errors suppressed or after the server ended the session
// (the sign-in says so).
void NoticeConnectionLost(const QString& strProcedure);
// The user has been told of the failure of the current action in another way.
void ConnectionLostTold();
// Whether the user has been told in the current action that its request failed (the lost
// connection, the first failure, an anomaly that left the answer missing).
bool FailureToldInThisAction();
// Whether what the user asked for may not have reached the server: the last request got no
// answer, the server ended the session, or a failure was told in this action. A refusal or a
// success is then not the server's word.
bool AnswerMissing();
// Shows a box that says the server refused what the user asked (did not store, delete or
// find it) and answers the button pressed. It is shown only when the server answered
// (!AnswerMissing()): a request that got no answer is told once, as the lost connection (or
// waits for the reconnection quietly), and a session the server ended is told by the sign-in.
// Otherwise nothing is shown and 0 is answered.
int TellRefusal(const QString& strPrompt, int intButtons, const QString& strTitle = QString());
// How many times the user has been told of a failure in this run (an anomaly box, the lost
// connection's box or the first failure's): a caller whose request failed compares it with
// the count before the request and adds its own words only when nothing was said.
quint64 FailuresTold();

// The "EXECUTE LogAnomaly ..." statement for one report.
QString LogAnomalyStatement(const QString& strMessage, qint32 lngErrorNumber,
                            const QString& strProcedure, const QString& strVersion,
                            qint32 lngContactSys, const QString& strStatementCopy,
                            const QString& strHostName);

// The statement copy of the log and the report: apostrophes as asterisks, and a statement that
// carries a password cut to its command word and procedure or table name.
QString StatementCopy(const QString& strStatement);

// Sends the report statement; ExecuteSQLFromWeb unless replaced (tests record it instead).
using ReportSender = std::function<void(QString& strSQL)>;
void SetReportSender(ReportSender sender);

} // namespace modQVErrorManagement

// Runs body under an error frame: a QVError (or any other std::exception, as error 51) goes to
// ManageError under the procedure name; on its answer 1 the body runs again. Answers true when
// the body completed.
template <class F> bool RunWithErrorFrame(const QString& strProcedure, F&& body)
{
    for (;;) {
        try {
            body();
            return true;
        } catch (const QVError& error) {
            if (modQVErrorManagement::ManageError(strProcedure, error) != 1)
                return false;
        } catch (const std::exception& error) {
            if (modQVErrorManagement::ManageError(strProcedure, QString::fromUtf8(error.what()),
                                                  QVError::Internal) != 1)
                return false;
        }
    }
}
