/*
 * Builds the server's configuration from the command line, an INI file and the defaults already
 * held in the caller's ServerConfig. The command line is parsed first because it may name the INI
 * file; after that, settings are read and checked group by group: gateway, sessions, database,
 * procedures, anomaly limits, mail and demo. The first bad value ends the load with a message and
 * an exit code, so later groups are then left unread. Numeric defaults are not repeated here: the
 * readers leave a field alone when its key is absent.
 */
#include "ServerConfig.h"

#include "DatabaseUrl.h"
#include "MailMessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

namespace qvserver
{
namespace
{

const char* const kDefaultConfigFile = "/etc/quorvane/quorvane-server.ini";

// Takes text rather than a QSettings value so that command line and INI values pass the same
// check. Empty text, "-1" and "65536" are refused with a message that names the setting by what; 0
// is accepted. On failure *port keeps its old value.
bool ReadPort(const QString& text, quint16* port, QString* message, const QString& what)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535) {
        *message =
            QStringLiteral("%1 must be a port number (0 to 65535), not \"%2\"").arg(what, text);
        return false;
    }
    *port = quint16(value);
    return true;
}

// A missing key is a success that leaves *value alone, so whatever the caller put there serves as
// the default. A key that is present must hold a whole number above zero: "0", "-5" and "abc" all
// fail, with the key named in the message and *value unchanged.
bool ReadPositive(const QSettings& ini, const QString& key, int* value, QString* message)
{
    if (!ini.contains(key))
        return true;
    bool ok = false;
    const int read = ini.value(key).toInt(&ok);
    if (!ok || read <= 0) {
        *message = QStringLiteral("%1 must be a positive whole number").arg(key);
        return false;
    }
    *value = read;
    return true;
}

} // namespace

// Returns true when the configuration is complete. On false the caller shows *message and ends
// with *exitCode: 2 for a bad option or setting, 0 when the message is the help or version text.
// The code is set to 2 up front and is not reset on success, so it means something only after
// false. A failed load may leave *config partly filled.
bool LoadServerConfig(const QStringList& arguments, ServerConfig* config, QString* message,
                      int* exitCode)
{
    *exitCode = 2;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorvane server: the gateway page, the stored procedures and the chat."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Configuration file (INI; default %1 "
                                                         "when it exists).")
                                              .arg(QLatin1StringView(kDefaultConfigFile)),
                                          QStringLiteral("file"));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port of the gateway page (default 8080)."),
                                        QStringLiteral("port"));
    const QCommandLineOption chatPortOption(
        QStringLiteral("chat-port"), QStringLiteral("Port of the chat service (default 5222)."),
        QStringLiteral("port"));
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("SQLite file, or postgresql://user@host:port/database (default "
                       "~/.local/share/quorvane/quorvane.db)."),
        QStringLiteral("url"));
    const QCommandLineOption passphraseOption(
        QStringLiteral("passphrase-file"),
        QStringLiteral("File holding the payload cipher pass phrase (default cipher-passphrase "
                       "beside the program)."),
        QStringLiteral("file"));
    const QCommandLineOption timezoneOption(QStringLiteral("timezone"),
                                            QStringLiteral("The server's time zone, e.g. "
                                                           "Europe/Berlin (default the system's)."),
                                            QStringLiteral("zone"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("intranet (default) or hosted."),
                                        QStringLiteral("mode"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Create a demo organisation on an empty "
                                                       "database."));
    const QCommandLineOption tlsCertOption(
        QStringLiteral("tls-cert"),
        QStringLiteral("Serve HTTPS with this certificate chain (PEM; needs --tls-key)."),
        QStringLiteral("file"));
    const QCommandLineOption tlsKeyOption(QStringLiteral("tls-key"),
                                          QStringLiteral("The private key of --tls-cert (PEM)."),
                                          QStringLiteral("file"));
    parser.addOptions({configOption, listenOption, portOption, chatPortOption, databaseOption,
                       passphraseOption, timezoneOption, modeOption, demoOption, tlsCertOption,
                       tlsKeyOption});
    // parse() only reports errors, whereas process() would print and exit by itself. That leaves
    // the decision to the caller, and it is why help and version are handled by hand below.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return false;
    }
    // Help and version are answered before the INI file is touched, so they work even when that
    // file is broken.
    if (parser.isSet(QStringLiteral("help"))) {
        *message = parser.helpText();
        *exitCode = 0;
        return false;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        *message =
            QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
        *exitCode = 0;
        return false;
    }

    config->configFile = parser.value(configOption);
    // The default file is optional and is taken only if it exists. Once a file is chosen, by
    // option or by default, it must be readable, so a mistyped --config path stops the start
    // instead of silently running on defaults.
    if (config->configFile.isEmpty() && QFileInfo::exists(QLatin1StringView(kDefaultConfigFile)))
        config->configFile = QLatin1StringView(kDefaultConfigFile);
    if (!config->configFile.isEmpty() && !QFileInfo(config->configFile).isReadable()) {
        *message = QStringLiteral("cannot read the configuration file %1").arg(config->configFile);
        return false;
    }
    // Without a file, QSettings reads nothing: every value keeps its default.
    QSettings ini(config->configFile.isEmpty() ? QStringLiteral("/dev/null") : config->configFile,
                  QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        *message = QStringLiteral("the configuration file %1 cannot be read as INI")
                       .arg(config->configFile);
        return false;
    }
    // Looks a setting up in order of precedence: command line, INI file, fallback. With --port
    // 9000 and port=8000 under [server] the result is "9000"; without the option it is "8000";
    // with neither it is the preset port. Settings read straight from ini further down have no
    // command line option.
    const auto value = [&](const QCommandLineOption& option, const QString& key,
                           const QString& fallback) {
        if (parser.isSet(option))
            return parser.value(option);
        return ini.value(key, fallback).toString();
    };

    GatewaySettings& gateway = config->gateway;
    gateway.address = value(listenOption, QStringLiteral("server/listen"), gateway.address);
    if (QHostAddress(gateway.address).isNull()) {
        *message =
            QStringLiteral("--listen must be an IP address, not \"%1\"").arg(gateway.address);
        return false;
    }
    if (!ReadPort(value(portOption, QStringLiteral("server/port"), QString::number(gateway.port)),
                  &gateway.port, message, QStringLiteral("--port")) ||
        !ReadPort(
            value(chatPortOption, QStringLiteral("chat/port"), QString::number(config->chatPort)),
            &config->chatPort, message, QStringLiteral("--chat-port")))
        return false;
    // ReadPositive writes through an int pointer, so the size limit goes through a local int,
    // which holds the preset in case the key is absent. It is copied back once the whole chain has
    // passed. The chain stops at its first failure, which keeps that failure's message from being
    // overwritten.
    int maxRequestBytes = int(gateway.maxRequestBytes);
    if (!ReadPositive(ini, QStringLiteral("server/workers"), &gateway.workers, message) ||
        !ReadPositive(ini, QStringLiteral("server/max_request_bytes"), &maxRequestBytes, message) ||
        !ReadPositive(ini, QStringLiteral("server/read_timeout"), &gateway.readTimeoutSeconds,
                      message) ||
        !ReadPositive(ini, QStringLiteral("server/write_timeout"), &gateway.writeTimeoutSeconds,
                      message) ||
        !ReadPositive(ini, QStringLiteral("server/max_connections"), &gateway.maxConnections,
                      message) ||
        !ReadPositive(ini, QStringLiteral("server/keep_alive_requests"), &gateway.keepAliveRequests,
                      message) ||
        !ReadPositive(ini, QStringLiteral("server/connections_per_address"),
                      &gateway.connectionsPerAddress, message) ||
        !ReadPositive(ini, QStringLiteral("sessions/idle_minutes"), &config->sessionIdleMinutes,
                      message) ||
        !ReadPositive(ini, QStringLiteral("sessions/touch_seconds"), &config->sessionTouchSeconds,
                      message) ||
        !ReadPositive(ini, QStringLiteral("sessions/lifetime_hours"), &config->sessionLifetimeHours,
                      message) ||
        !ReadPositive(ini, QStringLiteral("sessions/per_user"), &config->sessionsPerUser,
                      message) ||
        !ReadPositive(ini, QStringLiteral("future_statuses/interval_seconds"),
                      &config->futureStatusSeconds, message))
        return false;
    gateway.maxRequestBytes = maxRequestBytes;
    gateway.tlsCertificateFile = value(tlsCertOption, QStringLiteral("server/tls_cert"), QString());
    gateway.tlsKeyFile = value(tlsKeyOption, QStringLiteral("server/tls_key"), QString());
    // True when exactly one of the two files is named. Neither or both is accepted; the files
    // themselves are not opened here.
    if (gateway.tlsCertificateFile.isEmpty() != gateway.tlsKeyFile.isEmpty()) {
        *message = QStringLiteral("--tls-cert and --tls-key go together");
        return false;
    }

    config->database = value(databaseOption, QStringLiteral("database/url"),
                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/quorvane/quorvane.db"));
    // Parsed only to reject a malformed value early, with Parse supplying the message. The parsed
    // form is dropped, and config->database keeps the text.
    DatabaseUrl url;
    if (!DatabaseUrl::Parse(config->database, &url, message))
        return false;
    // Only the path is settled here; the file is not read. The default lies beside the program,
    // whatever the working directory.
    config->passphraseFile = value(
        passphraseOption, QStringLiteral("cipher/passphrase_file"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("cipher-passphrase")));

    ProcedureSettings& procedures = config->procedures;
    const QString zone = value(timezoneOption, QStringLiteral("server/timezone"), QString());
    // With no zone named, procedures.timeZone keeps the value it came with. A named zone must be
    // an ID that Qt knows, such as "Europe/Berlin".
    if (!zone.isEmpty()) {
        procedures.timeZone = QTimeZone(zone.toUtf8());
        if (!procedures.timeZone.isValid()) {
            *message = QStringLiteral("unknown time zone \"%1\"").arg(zone);
            return false;
        }
    }
    const QString mode =
        value(modeOption, QStringLiteral("server/mode"), QStringLiteral("intranet"));
    // The comparison is exact, so "Hosted" is refused. Past this check anything that is not
    // "intranet" must be "hosted", which is why a single bool can hold the mode.
    if (mode != u"intranet" && mode != u"hosted") {
        *message = QStringLiteral("--mode must be intranet or hosted, not \"%1\"").arg(mode);
        return false;
    }
    procedures.intranet = mode == u"intranet";
    // Zero stands for no key given. It cannot be written in the file, since ReadPositive refuses
    // an explicit 0.
    int vendor = 0;
    if (!ReadPositive(ini, QStringLiteral("server/vendor_organization"), &vendor, message))
        return false;
    procedures.vendorOrganizationSys = vendor;
    procedures.vendorSupportAddress =
        ini.value(QStringLiteral("vendor/support_address")).toString().trimmed();
    // The address is optional, so only a non-empty one is checked. Trimming comes first, so a
    // value of blanks counts as empty.
    if (!procedures.vendorSupportAddress.isEmpty() &&
        !IsPlainAddress(procedures.vendorSupportAddress)) {
        *message = QStringLiteral("vendor/support_address must be a plain e-mail address");
        return false;
    }
    // One text, its lines parted by "\n"; unquoted commas make QSettings split it, so they are
    // joined back.
    procedures.vendorSignature = ini.value(QStringLiteral("vendor/signature"))
                                     .toStringList()
                                     .join(QStringLiteral(", "))
                                     .split(QLatin1Char('\n'))
                                     .join(QStringLiteral("\r\n"));
    procedures.ftpSite = ini.value(QStringLiteral("update/ftp_site")).toString();
    procedures.ftpDirectory = ini.value(QStringLiteral("update/ftp_directory")).toString();
    procedures.ftpUpdateFileName = ini.value(QStringLiteral("update/ftp_file")).toString();
    procedures.ftpUserName = ini.value(QStringLiteral("update/ftp_user")).toString();
    procedures.updateSha256 = ini.value(QStringLiteral("update/sha256")).toString();

    // LogAnomaly needs no session: reports per minute from one address (or signed-in user) and
    // without a session in all, with bursts; the most rows the table keeps.
    int burstPerAddress = procedures.anomalyBurstPerAddress;
    // The settings hold rates per second, but the file gives whole numbers per minute. A preset of
    // 0.5 per second becomes 30 here and, with no key in the file, returns to 0.5 below. Rounding
    // means that a preset which is not a whole number per minute is changed slightly even when no
    // key is set.
    int perMinutePerAddress = qRound(procedures.anomaliesPerSecondPerAddress * 60);
    int burstTotal = procedures.anomalyBurstTotal;
    int perMinuteTotal = qRound(procedures.anomaliesPerSecondTotal * 60);
    if (!ReadPositive(ini, QStringLiteral("anomalies/burst_per_address"), &burstPerAddress,
                      message) ||
        !ReadPositive(ini, QStringLiteral("anomalies/per_minute_per_address"), &perMinutePerAddress,
                      message) ||
        !ReadPositive(ini, QStringLiteral("anomalies/burst_total"), &burstTotal, message) ||
        !ReadPositive(ini, QStringLiteral("anomalies/per_minute_total"), &perMinuteTotal,
                      message) ||
        !ReadPositive(ini, QStringLiteral("anomalies/max_rows"), &procedures.anomalyRowCap,
                      message))
        return false;
    procedures.anomalyBurstPerAddress = burstPerAddress;
    // Dividing by 60.0 keeps the fraction: 90 per minute gives 1.5 per second, where integer
    // division would give 1.
    procedures.anomaliesPerSecondPerAddress = perMinutePerAddress / 60.0;
    procedures.anomalyBurstTotal = burstTotal;
    procedures.anomaliesPerSecondTotal = perMinuteTotal / 60.0;

    // The mail relay: none unless a host is named.
    MailSettings& mail = procedures.mail;
    mail.host = ini.value(QStringLiteral("mail/host")).toString().trimmed();
    // The port default is passed as text so that it goes through the same check as a configured
    // one. These values are checked even when no relay host is named, so a bad mail port stops the
    // start either way.
    if (!ReadPort(ini.value(QStringLiteral("mail/port"), QString::number(mail.port)).toString(),
                  &mail.port, message, QStringLiteral("mail/port")) ||
        !ReadPositive(ini, QStringLiteral("mail/timeout"), &mail.timeoutSeconds, message) ||
        !ReadPositive(ini, QStringLiteral("mail/outbox_seconds"), &config->outboxSeconds,
                      message) ||
        !ReadPositive(ini, QStringLiteral("mail/keep_days"), &config->outboxKeepDays, message))
        return false;
    mail.smtps = ini.value(QStringLiteral("mail/smtps"), false).toBool();
    mail.user = ini.value(QStringLiteral("mail/user")).toString();
    mail.fromAddress = ini.value(QStringLiteral("mail/from")).toString().trimmed();
    const QString passwordFile = ini.value(QStringLiteral("mail/password_file")).toString();
    // The password is taken from a file of its own, and the INI holds only the path. A named file
    // that cannot be opened is an error even without a relay host.
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *message = QStringLiteral("cannot read the mail password file %1").arg(passwordFile);
            return false;
        }
        // Trimming removes the line break that editors leave at the end of a file. It also means
        // that a password cannot begin or end with white space.
        mail.password = QString::fromUtf8(file.readAll()).trimmed();
    }
    // Checked only when a relay is configured, so a server that sends no mail may leave mail/from
    // out.
    if (mail.Configured() && !IsPlainAddress(mail.fromAddress)) {
        *message = QStringLiteral("mail/from must be the plain sender address of the relay");
        return false;
    }

    // Only the command line can ask for the demo organisation; the INI file supplies its password,
    // which does not switch the demo on.
    config->demo = parser.isSet(demoOption);
    config->demoPassword = ini.value(QStringLiteral("demo/password")).toString();
    return true;
}

} // namespace qvserver
