#include "PaymentGateway.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace payment
{

namespace
{

// A reply must hold the reason text (element 3) and the transaction ID (element 6).
constexpr qsizetype ReadableReplyElements = 7;

Outcome NotSentBecause(const QString& why)
{
    return {Outcome::NotSent,
            {},
            QStringLiteral("The transaction was not sent to the payment gateway. %1").arg(why)};
}

Outcome UnknownBecause(const QString& why, QStringList reply = {})
{
    return {Outcome::Unknown, std::move(reply),
            QStringLiteral("Outcome unknown: the request reached the payment gateway, but %1 "
                           "The transaction may have been processed; check the gateway's "
                           "records before submitting it again.")
                .arg(why)};
}

// The request body, readable once. The network layer sends a request again when a connection
// closes before the answer; it must rewind its body to do so, and this body refuses, so a
// request that may have been processed is never sent twice.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray body, QObject* parent) : QIODevice(parent), m_body(std::move(body))
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_body.size(); }
    bool reset() override { return pos() == 0; }
    bool seek(qint64 position) override { return position == pos(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_body.size() - m_read);
        memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

} // namespace

PaymentGateway::PaymentGateway(QString settingsPath, QObject* parent)
    : QObject(parent), m_settingsPath(std::move(settingsPath))
{
}

PaymentGateway::~PaymentGateway()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool PaymentGateway::Submit(const TransactionFields& fields)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_requestLeft = false;

    QString error;
    const std::optional<GatewaySettings> settings = LoadGatewaySettings(m_settingsPath, error);
    if (!settings) {
        finishLater(NotSentBecause(error));
        return true;
    }
    const QUrl url(settings->url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        finishLater(NotSentBecause(
            QStringLiteral("The payment gateway URL of the settings file %1 is not an https:// "
                           "address.")
                .arg(m_settingsPath)));
        return true;
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings->caFile.isEmpty()) {
        const QList<QSslCertificate> authorities =
            QSslCertificate::fromPath(settings->caFile, QSsl::Pem);
        if (authorities.isEmpty()) {
            finishLater(NotSentBecause(QStringLiteral("The CA certificate file %1 cannot be read.")
                                           .arg(settings->caFile)));
            return true;
        }
        tls.addCaCertificates(authorities);
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(m_timeout.count()));
    // HTTP/1.1 only: there the refusal of OneShotBody to rewind is what stops a second send.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // A manager of its own for each exchange: no connection is reused, so the handshake of
    // this request is the one that tells whether it can have left, and no cookie of the
    // program's other exchanges goes to the gateway.
    delete m_network;
    m_network = new QNetworkAccessManager(this);
    auto* body = new OneShotBody(
        EncodeForm(BuildRequestPairs(fields, settings->login, settings->transactionKey)),
        m_network);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    m_reply = m_network->post(request, body);
    body->setParent(m_reply);
    connect(m_reply, &QNetworkReply::encrypted, this, [this] { m_requestLeft = true; });
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            m_requestLeft = true;
    });
    connect(m_reply, &QNetworkReply::finished, this, &PaymentGateway::onFinished);
    return true;
}

void PaymentGateway::finishLater(Outcome outcome)
{
    QMetaObject::invokeMethod(
        this,
        [this, outcome = std::move(outcome)] {
            m_busy = false;
            emit finished(outcome);
        },
        Qt::QueuedConnection);
}

void PaymentGateway::onFinished()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    // Network and proxy failures number below 200; above come answers with an error status,
    // which count as answers all the same.
    const QNetworkReply::NetworkError failure = reply->error();
    if ((failure != QNetworkReply::NoError && failure < QNetworkReply::ContentAccessDenied) ||
        !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        if (!m_requestLeft)
            finishLater(NotSentBecause(reply->errorString()));
        else if (failure == QNetworkReply::OperationCanceledError ||
                 failure == QNetworkReply::TimeoutError)
            finishLater(UnknownBecause(QStringLiteral("no answer came back in time.")));
        else
            finishLater(UnknownBecause(QStringLiteral("the connection ended without an answer.")));
        return;
    }

    QStringList elements = SplitReply(QString::fromUtf8(reply->readAll()));
    if (elements.size() < ReadableReplyElements) {
        finishLater(
            UnknownBecause(QStringLiteral("its answer could not be read."), std::move(elements)));
        return;
    }
    finishLater({Outcome::Answered, std::move(elements), {}});
}

} // namespace payment
