#include "LocalSlapd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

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
    m_config = m_dir.filePath(QStringLiteral("slapd.conf"));
    QFile file(m_config);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(m_config);
        return false;
    }
    file.close();

    QFile ldif(options.ldif);
    if (!ldif.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(options.ldif);
        return false;
    }
    if (!Run(kSlapadd, {"-f", m_config, "-q"}, ldif.readAll(), m_error))
        return false;

    // A port probed free may be taken by another program before slapd binds it: slapd then
    // stops at once, and the next try takes another port.
    for (int attempt = 0; attempt < 8; ++attempt) {
        switch (listen()) {
        case Listening::Up:
            return true;
        case Listening::PortTaken:
            continue;
        case Listening::Failed:
            return false;
        }
    }
    m_error = QStringLiteral("slapd found no free port in 8 tries");
    return false;
}

LocalSlapd::Listening LocalSlapd::listen()
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = QStringLiteral("no free port");
            return Listening::Failed;
        }
        m_port = probe.serverPort();
    }
    // "-d none" keeps slapd in the foreground and prints only what it always logs: its errors.
    m_slapd.setProcessChannelMode(QProcess::MergedChannels);
    m_slapd.start(kSlapd, {"-d", "none", "-f", m_config, "-h",
                           QStringLiteral("ldap://127.0.0.1:%1/").arg(m_port)});
    if (!m_slapd.waitForStarted()) {
        m_error = QStringLiteral("slapd did not start: %1").arg(m_slapd.errorString());
        return Listening::Failed;
    }
    // Up when slapd still runs and an LDAP server answers on its port: slapd stops when it
    // cannot bind, so the answer is its own. No deadline but a generous last guard, so that
    // a loaded machine only makes the wait longer.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        if (m_slapd.waitForFinished(100))
            break;
        QProcess search;
        search.start(QStringLiteral("ldapsearch"),
                     {"-x", "-LLL", "-o", "nettimeout=5", "-H",
                      QStringLiteral("ldap://127.0.0.1:%1").arg(m_port), "-b", m_suffix, "-s",
                      "base", "1.1"});
        // 0: the suffix entry, 32: no such entry, both answers of this database.
        if (search.waitForFinished(30000) && search.exitStatus() == QProcess::NormalExit &&
            (search.exitCode() == 0 || search.exitCode() == 32) &&
            m_slapd.state() == QProcess::Running)
            return Listening::Up;
    }
    const QString output = QString::fromLocal8Bit(m_slapd.readAll()).trimmed();
    if (m_slapd.state() != QProcess::NotRunning) {
        m_slapd.kill();
        m_slapd.waitForFinished(5000);
        m_error = QStringLiteral("slapd did not answer on port %1 within 120 s; its output: %2")
                      .arg(m_port)
                      .arg(output);
        return Listening::Failed;
    }
    if (output.contains(QLatin1String("errno=98")))
        return Listening::PortTaken;
    m_error = QStringLiteral("slapd on port %1 stopped with exit code %2; its output: %3")
                  .arg(m_port)
                  .arg(m_slapd.exitCode())
                  .arg(output);
    return Listening::Failed;
}

bool LocalSlapd::add(const QString& ldif)
{
    return Run(QStringLiteral("ldapadd"),
               {"-x", "-H", QStringLiteral("ldap://%1").arg(server()), "-D",
                QStringLiteral("cn=admin,%1").arg(m_suffix), "-w", kPassword},
               ldif.toUtf8(), m_error);
}
