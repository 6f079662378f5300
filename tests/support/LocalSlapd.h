#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A slapd of its own on a free 127.0.0.1 port, over a fresh database loaded from LDIF, with
// anonymous read access. Stopped when destroyed.
class LocalSlapd
{
public:
    struct Options {
        QString suffix;
        // Schema files beyond core and cosine.
        QStringList schemas;
        QString ldif;
        // Offers StartTLS with a certificate made for 127.0.0.1 (certificatePath()).
        bool tls = false;
        // The most entries one search answers without paging.
        int sizeLimit = 500;
    };

    // True when slapd and slapadd are installed.
    static bool Available();

    LocalSlapd() = default;
    ~LocalSlapd();
    // Starts the server; false with error() when it does not come up.
    bool start(const Options& options);
    // "127.0.0.1:port".
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString certificatePath() const { return m_dir.filePath(QStringLiteral("server.crt")); }
    QString error() const { return m_error; }
    // Adds the entries of an LDIF text while the server runs (through ldapadd, as its
    // administrator).
    bool add(const QString& ldif);

private:
    enum class Listening { Up, PortTaken, Failed };
    // Starts slapd on a newly probed port and waits until it answers or stops.
    Listening listen();

    QTemporaryDir m_dir;
    QString m_config;
    QProcess m_slapd;
    quint16 m_port = 0;
    QString m_suffix;
    QString m_error;
};
