#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QSslServer;
class QSslSocket;

// The payment gateway double of the tests: an HTTPS server on 127.0.0.1 with a certificate
// made for it at start (by openssl), which decodes each form-encoded request, checks its pairs
// against those the test expects, and answers as the test says.
class LocalPaymentGateway : public QObject
{
    Q_OBJECT
public:
    enum class Answer {
        Approved,
        Declined,
        Error,
        ShortReply,  // an approval cut to SetShortReplyElements() elements (ten unless set)
        NoDelimiter, // an error page without a single "|"
        Silence,     // reads the request and never answers
        HangUp,      // reads the request and closes the connection without an answer
    };
    using Pairs = QList<QPair<QByteArray, QString>>;

    struct Request {
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
        Pairs pairs; // the body decoded as a form
    };

    explicit LocalPaymentGateway(QObject* parent = nullptr);
    ~LocalPaymentGateway() override;

    // Makes the certificate and listens on a free loopback port; false with Error() otherwise.
    bool Start();
    QString Error() const { return m_error; }
    // "https://127.0.0.1:<port>/gateway/transact.dll"
    QString Url() const;
    // The server's self-signed certificate (PEM), for a settings file's ca_file.
    QString CertificateFile() const;

    void SetAnswer(Answer answer) { m_answer = answer; }
    void SetShortReplyElements(int count) { m_shortReplyElements = count; }
    // The HTTP status of the answers (200 unless set).
    void SetStatus(int status) { m_status = status; }
    // The pairs the next requests must carry, in order; Mismatches() lists every difference.
    void Expect(const Pairs& pairs) { m_expected = pairs; }
    const QStringList& Mismatches() const { return m_mismatches; }
    const QList<Request>& Requests() const { return m_requests; }
    void Clear();

    // The transaction ID of the last approval, decline or error it answered.
    QString LastTransactionId() const { return m_lastTransactionId; }

    // Writes a gateway settings file for this double (mode 0600), with the certificate as the
    // trusted CA when trustCertificate is set. False when the file cannot be written.
    bool WriteSettings(const QString& path, const QString& login, const QString& transactionKey,
                       bool trustCertificate) const;

    // "a=b&c=d" decoded as application/x-www-form-urlencoded ("+" is a blank).
    static Pairs DecodeForm(const QByteArray& body);

private:
    void onConnection();
    void onReadyRead(QSslSocket* socket);
    void check(const Pairs& pairs);
    QByteArray replyTo(const Request& request);

    QTemporaryDir m_dir;
    QSslServer* m_server;
    QMap<QSslSocket*, QByteArray> m_buffers;
    Answer m_answer = Answer::Approved;
    Pairs m_expected;
    QStringList m_mismatches;
    QList<Request> m_requests;
    QString m_error;
    QString m_lastTransactionId;
    int m_nextTransactionId = 2000000001;
    int m_shortReplyElements = 10;
    int m_status = 200;
};
