#include "LocalSlapd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace
{

const QString kSlapd = QStringLiteral("/usr/sbin/slapd");
const QString kSlapadd = QStringLiteral("/usr/sbin/slapadd");
const QString kPassword = QStringLiteral("test-only");

bool Run(const QString& program, const QStringList& arguments, const QByteArray& input,
         QString& error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        error = program + QStringLiteral(" did not start");
        return false;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace

bool LocalSlapd::Available()
{
    return QFile::exists(kSlapd) && QFile::exists(kSlapadd);
}

LocalSlapd::~LocalSlapd()
{
    if (m_slapd.state() != QProcess::NotRunning) {
        m_slapd.terminate();
        if (!m_slapd.waitForFinished(5000))
            m_slapd.kill();
        m_slapd.waitForFinished(5000);
    }
}

bool LocalSlapd::start(const Options& options)
{
    m_suffix = options.suffix;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = QStringLiteral("no free port");
            return false;
        }
        m_port = probe.serverPort();
    }
    const QString database = m_dir.filePath(QStringLiteral("db"));
    QDir().mkpath(database);
    QString config = QStringLiteral("include /etc/ldap/schema/core.schema\n"
                                    "include /etc/ldap/schema/cosine.schema\n");
    for (const QString& schema : options.schemas)
        config += QStringLiteral("include %1\n").arg(schema);
    config += QStringLiteral("pidfile %1\nmodulepath /usr/lib/ldap\nmoduleload back_mdb\n")
                  .arg(m_dir.filePath(QStringLiteral("slapd.pid")));
    config += QStringLiteral("sizelimit size.soft=%1 size.hard=%1 size.prtotal=unlimited\n")
                  .arg(options.sizeLimit);
    if (options.tls) {
        QString error;
        if (!Run(QStringLiteral("openssl"),
                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                  m_dir.filePath(QStringLiteral("server.key")), "-out", certificatePath()},
                 {}, error)) {
            m_error = error;
            return false;
        }
        config += QStringLiteral("TLSCertificateFile %1\nTLSCertificateKeyFile %2\n")
                      .arg(certificatePath(), m_dir.filePath(QStringLiteral("server.key")));
    }
    config +=
        QStringLiteral("database mdb\nmaxsize 10485760\nsuffix \"%1\"\nrootdn \"cn=admin,%1\"\n"
                       "rootpw %2\ndirectory %3\naccess to * by * read\n")
            .arg(m_suffix, kPassword, database);
    const QString configPath = m_dir.filePath(QStringLiteral("slapd.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(configPath);
        return false;
    }
    file.close();

    QFile ldif(options.ldif);
    if (!ldif.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(options.ldif);
        return false;
    }
    if (!Run(kSlapadd, {"-f", configPath, "-q"}, ldif.readAll(), m_error))
        return false;

    m_slapd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_slapd.start(kSlapd, {"-d", "0", "-f", configPath, "-h",
                           QStringLiteral("ldap://127.0.0.1:%1/").arg(m_port)});
    if (!m_slapd.waitForStarted()) {
        m_error = QStringLiteral("slapd did not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        if (m_slapd.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("slapd did not come up on port %1").arg(m_port);
    return false;
}

bool LocalSlapd::add(const QString& ldif)
{
    return Run(QStringLiteral("ldapadd"),
               {"-x", "-H", QStringLiteral("ldap://%1").arg(server()), "-D",
                QStringLiteral("cn=admin,%1").arg(m_suffix), "-w", kPassword},
               ldif.toUtf8(), m_error);
}
