#pragma once

#include "Encryption.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QNetworkReply;

// The real quorvane-server binary on free loopback ports with a SQLite file of its own, and a
// plain HTTP client that sends it enciphered statements (keeping the session cookie).
class ServerProcess
{
public:
    static constexpr const char* kPassPhrase = "TestPhrase7";
    static constexpr const char* kDemoPassword = "Demo-Pass1";

    ServerProcess();
    ~ServerProcess();

    // Adds lines to the configuration file the server reads.
    void AppendConfig(const QByteArray& lines);
    // Runs the server on this database (a SQLite file or a postgresql:// URL, as --database
    // takes it) in place of a file of its own.
    void UseDatabase(const QString& database) { m_database = database; }
    // The server starts with this soft open-file limit (it must raise it itself).
    void LimitOpenFiles(quint64 soft);
    // Runs the server through a wrapper (a program and its arguments, such as memcheck).
    void RunUnder(const QStringList& wrapper) { m_wrapper = wrapper; }
    // Trusted for HTTPS, when the server serves it.
    void SetTlsConfiguration(const QSslConfiguration& tls) { m_tls = tls; }
    // Starts the server (with --demo when asked) and waits until it listens.
    bool Start(bool demo = false, const QStringList& extra = {});
    // Starts the server as Start() does and sends SIGTERM as soon as its output holds `text`
    // (before it listens), then waits for the exit.
    void TerminateWhenPrinted(const QString& text, bool demo = false);
    // Waits at most timeoutMs for the server, running, to print `text`; true when it did.
    bool WaitUntilPrinted(const QString& text, int timeoutMs);
    // Waits at most timeoutMs for the server to end by itself; true when it did (ExitCode()).
    bool WaitForExit(int timeoutMs);
    void Kill();      // SIGKILL, no clean-up; waits for the end
    void Terminate(); // SIGTERM, waits for the exit (a kill after a long last guard)
    // SIGSTOP and SIGCONT: the server stalls (its sockets still take connections and bytes)
    // and goes on.
    void Pause();
    void Resume();
    int ExitCode() const { return m_exitCode; }
    QString Output() const { return m_output; }
    QString DatabasePath() const { return m_dir.filePath(QStringLiteral("quorvane.db")); }
    quint16 Port() const { return m_port; }
    quint16 ChatPort() const { return m_chatPort; }
    QString Scheme() const { return m_scheme; } // http or https, as the server said
    // The server's resident memory in MiB (VmRSS); -1 when it cannot be read.
    double ResidentMiB() const;
    const Encryption& Cipher() const { return m_cipher; }

    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray setCookie;
        QByteArray contentType;
        QString deciphered; // the body deciphered; empty when it is not enciphered text
        bool ok() const { return status == 200 && !deciphered.isEmpty(); }
        // The first row's value of a column: "<no row>" or "<missing>" when there is none.
        QString Field(const QString& column) const;
    };
    // Posts a raw body to a path.
    Reply Post(const QByteArray& body, const QString& path = QStringLiteral("/XMLGW2.asp"));
    // Gets a path, as a web browser does.
    Reply Get(const QString& path);
    // Posts a statement as the client does: enciphered, percent-encoded, as strSQL.
    Reply Send(const QString& statement);
    // Drops the session cookie (the session stays open), so the next sign-in opens another.
    void ForgetSession();

private:
    // Waits until the process has ended, however long a loaded machine takes (killed only after a
    // long last guard); a start never finds the earlier process still there.
    void WaitForEnd();
    void Launch(bool demo, const QStringList& extra);
    // Waits for the answer (15 s at the most) and reads it.
    static Reply Finish(QNetworkReply* reply);

    QTemporaryDir m_dir;
    QString m_database;
    QProcess m_process;
    QStringList m_wrapper;
    QString m_output;
    quint16 m_port = 0;
    quint16 m_chatPort = 0;
    QString m_scheme;
    QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
    int m_exitCode = -1;
    Encryption m_cipher{QString::fromLatin1(kPassPhrase)};
    std::unique_ptr<QNetworkAccessManager> m_network;
};
