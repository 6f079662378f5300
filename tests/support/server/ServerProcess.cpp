#include "ServerProcess.h"

#include "Recordset.h"
#include "UrlEncoding.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>

namespace
{
// Last guards only: a loaded machine makes a start or a stop slower, not a failure.
constexpr int kStartGuardMs = 120000;
constexpr int kStopGuardMs = 120000;
} // namespace

ServerProcess::ServerProcess() : m_network(std::make_unique<QNetworkAccessManager>())
{
    QFile phrase(m_dir.filePath(QStringLiteral("passphrase")));
    phrase.open(QIODevice::WriteOnly);
    phrase.write(QByteArray(kPassPhrase) + '\n');
    QFile ini(m_dir.filePath(QStringLiteral("server.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QByteArray("[demo]\npassword=") + kDemoPassword + "\n");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        Kill();
}

void ServerProcess::WaitForEnd()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (!m_process.waitForFinished(kStopGuardMs)) {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
    m_output += QString::fromLocal8Bit(m_process.readAll());
}

void ServerProcess::Launch(bool demo, const QStringList& extra)
{
    // The process of an earlier start has ended before the next begins.
    WaitForEnd();
    m_output.clear();
    m_port = 0;
    m_chatPort = 0;
    QStringList arguments = {QStringLiteral("--database"),
                             m_database.isEmpty() ? DatabasePath() : m_database,
                             QStringLiteral("--port"),
                             QStringLiteral("0"),
                             QStringLiteral("--chat-port"),
                             QStringLiteral("0"),
                             QStringLiteral("--passphrase-file"),
                             m_dir.filePath(QStringLiteral("passphrase")),
                             QStringLiteral("--config"),
                             m_dir.filePath(QStringLiteral("server.ini"))};
    if (demo)
        arguments << QStringLiteral("--demo");
    arguments << extra;
    const QString program =
        qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/server/quorvane-server");
    if (m_wrapper.isEmpty())
        m_process.start(program, arguments);
    else
        m_process.start(m_wrapper.first(), m_wrapper.mid(1) + QStringList{program} + arguments);
}

bool ServerProcess::Start(bool demo, const QStringList& extra)
{
    Launch(demo, extra);
    if (!m_process.waitForStarted(5000))
        return false;
    static const QRegularExpression listening(
        QStringLiteral("listening on (https?)://[^:]+:(\\d+)/[^,]*, chat on port (\\d+)\n"));
    // The wait ends when the server listens or stops; the deadline is only a last guard, so a
    // loaded machine makes the start slower, not a failure.
    const QDeadlineTimer deadline(kStartGuardMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_scheme = match.captured(1);
            m_port = quint16(match.captured(2).toUInt());
            m_chatPort = quint16(match.captured(3).toUInt());
            return true;
        }
    }
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return false;
}

void ServerProcess::TerminateWhenPrinted(const QString& text, bool demo)
{
    Launch(demo, {});
    m_exitCode = -1;
    if (!m_process.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(kStartGuardMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running &&
           !m_output.contains(text)) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
    }
    Terminate();
}

bool ServerProcess::WaitUntilPrinted(const QString& text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains(text) && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
    }
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output.contains(text);
}

bool ServerProcess::WaitForExit(int timeoutMs)
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return false;
    m_output += QString::fromLocal8Bit(m_process.readAll());
    m_exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    return true;
}

void ServerProcess::LimitOpenFiles(quint64 soft)
{
    m_process.setChildProcessModifier([soft] {
        rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = rlim_t(soft);
        setrlimit(RLIMIT_NOFILE, &limit);
    });
}

void ServerProcess::AppendConfig(const QByteArray& lines)
{
    QFile ini(m_dir.filePath(QStringLiteral("server.ini")));
    ini.open(QIODevice::Append);
    ini.write(lines);
}

double ServerProcess::ResidentMiB() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void ServerProcess::Kill()
{
    m_process.kill();
    WaitForEnd();
    m_network = std::make_unique<QNetworkAccessManager>();
}

void ServerProcess::Terminate()
{
    // Open keep-alive connections would hold the server's workers until their time-out.
    m_network = std::make_unique<QNetworkAccessManager>();
    Resume();
    m_process.terminate();
    WaitForEnd();
    m_exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ServerProcess::Pause()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void ServerProcess::Resume()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

void ServerProcess::ForgetSession()
{
    m_network = std::make_unique<QNetworkAccessManager>();
}

ServerProcess::Reply ServerProcess::Post(const QByteArray& body, const QString& path)
{
    QNetworkRequest request(
        QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_port).arg(path)));
    request.setSslConfiguration(m_tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("lastCached", "4/24/2024 7:01:02 PM");
    Reply result = Finish(m_network->post(request, body));
    result.deciphered = m_cipher.DecryptSQLData(QString::fromLatin1(result.body));
    return result;
}

ServerProcess::Reply ServerProcess::Finish(QNetworkReply* reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.setCookie = reply->rawHeader("Set-Cookie");
    result.contentType = reply->rawHeader("Content-Type");
    reply->deleteLater();
    return result;
}

QString ServerProcess::Reply::Field(const QString& column) const
{
    const std::shared_ptr<rowset::Recordset> rows = rowset::Recordset::Open(deciphered);
    if (!rows || rows->Eof())
        return QStringLiteral("<no row>");
    const rowset::Field* field = rows->Fields(column);
    return field ? field->Text() : QStringLiteral("<missing>");
}

ServerProcess::Reply ServerProcess::Get(const QString& path)
{
    QNetworkRequest request(
        QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_port).arg(path)));
    request.setSslConfiguration(m_tls);
    return Finish(m_network->get(request));
}

ServerProcess::Reply ServerProcess::Send(const QString& statement)
{
    return Post("strSQL=" + url::Encode(m_cipher.EncryptSQLData(statement)));
}
