// The request to the web gateway page: encipher, post, wait, retry, read the rowset, and the
// client's view of the connection (loss, first-failure box, reconnect wait, return).

#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctionsCipher.h"
#include "QVFunctionsUrl.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "Waits.h"
#include "XMLHTTPRequest.h"
#include "modQVErrorManagement.h"

#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamReader>
#include <functional>
#include <utility>
#include <vector>

namespace
{

const QString kProcedure = QStringLiteral("QVDataAccess:LoadADOFromWeb");
// The status of an answer to a request whose session the server no longer knows.
constexpr int kSessionGone = 401;
// Names the call every try belongs to, so that a server that ran an earlier try (its answer
// lost to a time-out) answers the same again instead of running the statement twice.
const QString kRequestIdHeader = QStringLiteral("QV-Request-Id");

// Whole seconds on the clock: waits count from one second mark to the next.
qint64 ClockSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Lets events run until the request's state satisfies done or the clock reaches the whole
// second endSecond, as a wait for the window whose handler made the request.
void WaitForState(http::XMLHTTPRequest& xmlDoc, qint64 endSecond, const std::function<bool()>& done,
                  QWidget* requester)
{
    while (!done()) {
        const qint64 left = endSecond * 1000 - QDateTime::currentMSecsSinceEpoch();
        if (left <= 0)
            return;
        QEventLoop loop;
        QObject::connect(&xmlDoc, &http::XMLHTTPRequest::readyStateChanged, &loop,
                         [&] { loop.quit(); });
        QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const forms::Wait wait(requester);
        loop.exec();
    }
}

// Lets events run until waiting answers false; looks again every few milliseconds, since
// what it watches changes in handlers of other objects, and whenever recheck is called. A wait
// for the window whose handler made the request.
void WaitWhile(const std::function<bool()>& waiting, std::function<void()>& recheck,
               QWidget* requester)
{
    if (!waiting())
        return;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    const auto lookAgain = [&] {
        if (!waiting())
            loop.quit();
    };
    QObject::connect(&look, &QTimer::timeout, &loop, lookAgain);
    const std::function<void()> outer = std::exchange(recheck, lookAgain);
    look.start();
    {
        const forms::Wait wait(requester);
        loop.exec();
    }
    recheck = outer;
}

// An error of one step of the request, as the failure handling sees it.
struct StepError {
    qint32 number = 0;
    QString description;
};

} // namespace

RecordsetPtr QVDataAccess::LoadADOFromWeb(QString& g_strSQL, qint32& lngEstimatedQueryTime,
                                          bool blnFromExecuteSQLFromWeb, bool blnDebug)
{
    // Code that went on after an outlived wait (its window unloaded meanwhile, or its user's
    // session ended) sends nothing more.
    if (g_strSQL.isEmpty() || forms::Wait::Outlived())
        return nullptr;
    LastStatementLost = false;

    const auto trace = [blnDebug](const QString& strLine) {
        if (blnDebug)
            QVGatewayEvents::Current().DebugLine(kProcedure + QStringLiteral(" - ") + strLine);
    };

    // Per call, not per try.
    const QString strStatement = g_strSQL;
    const QString strRequestId = QUuid::createUuid().toString(QUuid::Id128);
    int intRetries = 0;
    bool blnTimedOut = false;
    int intHandlerRepeats = 0;
    http::XMLHTTPRequest xmlDoc;
    QString strBody;
    QString strAnswer;
    RecordsetPtr rsResult;
    bool blnSessionGone = false;

    QVSettings& settings = QVMain::Settings();
    const QVFunctionsCipher cipher;
    const QVFunctionsUrl url;

    // The steps of one try, in order; a step that fails raises, and the failure handling
    // decides where to go on: the first step (a retry), the same step, or out.
    const std::vector<std::function<void()>> steps = {
        [&] { xmlDoc.open(QStringLiteral("POST"), settings.WebAddress() + "/XMLGW2.asp"); },
        [&] {
            xmlDoc.setRequestHeader(QStringLiteral("lastCached"),
                                    text::RegionalDateTimeText(QDateTime::currentDateTime()));
            xmlDoc.setRequestHeader(QStringLiteral("Content-Type"),
                                    QStringLiteral("application/x-www-form-urlencoded"));
            xmlDoc.setRequestHeader(kRequestIdHeader, strRequestId);
        },
        [&] {
            trace(QStringLiteral("Encrypt SQL String"));
            g_strSQL = cipher.EncryptCompress(g_strSQL);
            trace(QStringLiteral("SQL String Encrypted"));
            trace(QStringLiteral("Encode URL"));
            strBody = QStringLiteral("strSQL=") + url.URLEncode(g_strSQL);
            trace(QStringLiteral("URL Encoded"));
        },
        [&] {
            trace(QStringLiteral("Sending XML Data"));
            xmlDoc.send(strBody.toLatin1());
            trace(QStringLiteral("XML Data Sent"));
            if (lngEstimatedQueryTime == 0)
                lngEstimatedQueryTime = 10;
            if (!WaitForXML(xmlDoc, lngEstimatedQueryTime, blnDebug)) {
                blnTimedOut = true;
                trace(QStringLiteral("Sending XML Timed Out"));
                throw StepError{};
            }
        },
        [&] {
            const int status = xmlDoc.status();
            // The session is gone: the answer is the refusal a request without a session
            // gets, read as any before the sign-in; a signed-in user's request ends here.
            if (status == kSessionGone) {
                blnSessionGone = QVMain::ActiveUser().ValidUser();
                return;
            }
            if (const qint32 number = http::MapHttpStatus(status))
                throw QVError(number, QStringLiteral("The server answered %1 %2.")
                                          .arg(status)
                                          .arg(xmlDoc.statusText()));
        },
        [&] { strAnswer = cipher.DecryptInflate(xmlDoc.responseText(), false); },
        [&] {
            if (blnFromExecuteSQLFromWeb || blnSessionGone)
                return;
            trace(QStringLiteral("Set the recordset"));
            QString strReason;
            rsResult = rowset::Recordset::Open(strAnswer, &strReason);
            if (!rsResult)
                throw QVError(http::ErrUnspecified,
                              QStringLiteral("The answer is not a rowset: ") + strReason);
        },
        [&] {
            blnErrored = false;
            ConnectionEnabled = true;
            OnceConnected = true;
        },
        [&] { QVGatewayEvents::Current().ConnectionBack(); },
    };

    std::size_t step = 0;
    while (step < steps.size()) {
        StepError error;
        try {
            steps[step]();
            ++step;
            continue;
        } catch (const StepError& e) {
            error = e;
        } catch (const QVError& e) {
            error = {e.Number(), e.Description()};
        } catch (const std::exception& e) {
            error = {QVError::Internal, QString::fromUtf8(e.what())};
        }

        const bool blnConnectionFailure =
            blnTimedOut || error.number == http::ErrResourceNotFound ||
            error.number == http::ErrUnspecified || error.number == http::ErrInvalidUrl;
        if (blnConnectionFailure) {
            trace(QStringLiteral("Error running SQL string.  Error#: ") +
                  QString::number(error.number) + QStringLiteral(" Description: ") +
                  error.description);
            if (error.number != http::ErrInvalidUrl && intRetries < 3) {
                ++intRetries;
                g_strSQL = strStatement;
                rsResult.reset();
                strAnswer.clear();
                step = 0;
                continue;
            }
            rsResult.reset();
            return LoseConnection(strStatement);
        }
        if (error.number == http::ErrDownloadFailure)
            return nullptr;

        const QString strText =
            error.description + QChar('\r') + strBody + QChar('\r') + MaskPasswords(strAnswer);
        if (modQVErrorManagement::ManageError(kProcedure, strText, error.number) == 1 &&
            intHandlerRepeats < 3) {
            ++intHandlerRepeats;
            continue;
        }
        return rsResult;
    }
    if (blnSessionGone)
        EndSession();
    return rsResult;
}

void QVDataAccess::ExecuteSQLFromWeb(QString& g_strSQL, qint32& lngEstimatedQueryTime)
{
    try {
        LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, true, false);
    } catch (...) {
        // The statement's fate is not reported to the caller.
    }
}

bool QVDataAccess::WaitForXML(http::XMLHTTPRequest& xmlDoc, qint32 lngEstimatedQueryTime,
                              bool blnDebug)
{
    const auto trace = [blnDebug](const QString& strLine) {
        if (blnDebug)
            QVGatewayEvents::Current().DebugLine(QStringLiteral("QVDataAccess:WaitForXML - ") +
                                                 strLine);
    };

    qint64 deadline = ClockSeconds() + lngEstimatedQueryTime;
    const auto remaining = [&deadline] { return deadline - ClockSeconds(); };
    // The window acted in, whose unload meanwhile ends the handler waiting for the answer.
    const QPointer<QWidget> requester = forms::Opener();

    WaitForState(
        xmlDoc, deadline + 1,
        [&] { return xmlDoc.readyState() >= http::XMLHTTPRequest::Receiving; }, requester);
    if (remaining() <= 0) {
        trace(QStringLiteral("XML TIMEOUT INITIATING CONNECTION"));
        xmlDoc.abort();
        return false;
    }

    trace(QStringLiteral("Connection was established, finish loading XML document"));
    deadline = ClockSeconds() + lngEstimatedQueryTime;
    WaitForState(
        xmlDoc, deadline, [&] { return xmlDoc.readyState() == http::XMLHTTPRequest::Complete; },
        requester);
    if (remaining() <= 0) {
        trace(QStringLiteral("XML TIMEOUT LOADING DOCUMENT"));
        xmlDoc.abort();
        return false;
    }
    return true;
}

RecordsetPtr QVDataAccess::LoseConnection(const QString& strStatement)
{
    QVWaitCursor::RestoreDefault();
    ConnectionEnabled = false;
    QVGatewayEvents::Current().ConnectionLost();
    if (ExitingProgram)
        return nullptr;

    const QVSettings& settings = QVMain::Settings();
    QVGatewayEvents& events = QVGatewayEvents::Current();
    if (!settings.SuppressConnectionErrors && !OnceConnected && !settings.SuppressAllErrors &&
        !blnErrored) {
        blnErrored = true;
        modQVErrorManagement::ConnectionLostTold();
        events.FirstFailure();
    } else if (events.UserAction() != 0) {
        // The user is told at once, and the server is probed meanwhile; waiting here would
        // hold the action back for nothing, since its statement is not sent again.
        if (!events.OutageShown() && OnceConnected)
            events.OutageNoticed();
        if (!events.Reconnecting())
            events.ReconnectStarted();
        modQVErrorManagement::NoticeConnectionLost(kProcedure);
    } else {
        WaitForReconnect(strStatement);
    }
    // Set after the wait: the probes made during it are requests of their own.
    LastStatementLost = true;
    return nullptr;
}

void QVDataAccess::WaitForReconnect(const QString& strStatement)
{
    const bool blnProbe = strStatement.contains(QLatin1String("CheckNetwork"));
    if (!blnProbe)
        intProbeFailures = 0;
    if (blnProbe && intProbeFailures <= 3) {
        ++intProbeFailures;
        if (m_recheckReconnectWait)
            m_recheckReconnectWait();
        return;
    }

    QVGatewayEvents& events = QVGatewayEvents::Current();
    if (!events.OutageShown() && OnceConnected)
        events.OutageNoticed();
    events.ReconnectStarted();
    WaitWhile(
        [&] {
            return QVGatewayEvents::Current().Reconnecting() && intProbeFailures < 4 &&
                   !ExitingProgram && !ConnectionEnabled;
        },
        m_recheckReconnectWait, forms::Opener());

    if (ExitingProgram) {
        QVGatewayEvents::Current().ExitDuringReconnect();
        return;
    }
    intProbeFailures = 0;
}

void QVDataAccess::EndSession()
{
    if (blnSessionEnded)
        return;
    blnSessionEnded = true;
    QVWaitCursor::RestoreDefault();
    QVGatewayEvents::Current().SessionEnded();
}

QString QVDataAccess::MaskPasswords(const QString& strAnswer)
{
    static const QString kMask = QStringLiteral("********");
    const auto isPasswordName = [](QStringView name) {
        return name.contains(QLatin1String("password"), Qt::CaseInsensitive);
    };

    // Row attributes named after a column whose shown name (rs:name) holds "Password".
    QSet<QString> attributeNames;
    QXmlStreamReader reader(strAnswer);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("AttributeType"))
            continue;
        QString shownName;
        QString attributeName;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (attribute.name() != QLatin1String("name"))
                continue;
            if (attribute.qualifiedName() == QLatin1String("name"))
                attributeName = attribute.value().toString();
            else
                shownName = attribute.value().toString();
        }
        if (isPasswordName(shownName.isEmpty() ? attributeName : shownName))
            attributeNames.insert(attributeName);
    }

    // Every attribute whose own name holds "Password", and those found above.
    static const QRegularExpression attributeValue(
        QStringLiteral(R"(([A-Za-z_][\w:.\-]*)(\s*=\s*)(['"])(.*?)\3)"),
        QRegularExpression::DotMatchesEverythingOption);
    QString masked;
    qsizetype last = 0;
    auto it = attributeValue.globalMatch(strAnswer);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        if (!isPasswordName(name) && !attributeNames.contains(name))
            continue;
        masked += QStringView(strAnswer).mid(last, match.capturedStart(4) - last);
        masked += kMask;
        last = match.capturedEnd(4);
    }
    masked += QStringView(strAnswer).mid(last);
    return masked;
}
