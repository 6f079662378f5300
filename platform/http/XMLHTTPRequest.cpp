#include "XMLHTTPRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace http
{

QNetworkAccessManager& NetworkAccess()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

XMLHTTPRequest::XMLHTTPRequest(QObject* parent) : QObject(parent) {}

XMLHTTPRequest::~XMLHTTPRequest()
{
    dropReply();
}

void XMLHTTPRequest::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    // Never called from the reply's own signals, so it can go at once.
    delete reply;
}

void XMLHTTPRequest::open(const QString& method, const QString& url)
{
    dropReply();
    m_headers.clear();
    m_body.clear();
    m_errorNumber = 0;
    m_errorDescription.clear();
    m_readyState = Uninitialized;

    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        parsed.host().isEmpty())
        throw errors::Error(
            ErrInvalidUrl, QStringLiteral("Invalid syntax: \"%1\" is not a web address.").arg(url));
    m_method = method.toUpper();
    m_url = parsed;
    m_readyState = Opened;
}

void XMLHTTPRequest::setRequestHeader(const QString& name, const QString& value)
{
    m_headers.append({name.toLatin1(), value.toLatin1()});
}

void XMLHTTPRequest::send(const QByteArray& body)
{
    if (m_readyState != Opened)
        throw errors::Error(ErrUnspecified, QStringLiteral("The request has not been opened."));
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    for (const auto& [name, value] : m_headers)
        request.setRawHeader(name, value);
    m_reply = NetworkAccess().sendCustomRequest(request, m_method.toLatin1(), body);
    m_readyState = Sent;
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &XMLHTTPRequest::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &XMLHTTPRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &XMLHTTPRequest::onFinished);
}

void XMLHTTPRequest::abort()
{
    dropReply();
    m_readyState = Uninitialized;
}

void XMLHTTPRequest::onMetaData()
{
    if (m_readyState < Receiving)
        advanceTo(Receiving);
}

void XMLHTTPRequest::onReadyRead()
{
    m_body += m_reply->readAll();
    if (m_readyState < Receiving)
        advanceTo(Receiving);
}

void XMLHTTPRequest::onFinished()
{
    const bool answerStarted = m_readyState >= Receiving;
    m_body += m_reply->readAll();
    m_errorNumber = MapNetworkError(m_reply->error(), answerStarted);
    if (m_errorNumber != 0)
        m_errorDescription = m_reply->errorString();
    advanceTo(Complete);
}

void XMLHTTPRequest::advanceTo(int state)
{
    m_readyState = state;
    emit readyStateChanged();
}

void XMLHTTPRequest::throwIfFailed() const
{
    if (m_errorNumber != 0)
        throw errors::Error(m_errorNumber, m_errorDescription);
}

QString XMLHTTPRequest::responseText() const
{
    throwIfFailed();
    return QString::fromUtf8(m_body);
}

int XMLHTTPRequest::status() const
{
    throwIfFailed();
    if (!m_reply)
        return 0;
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString XMLHTTPRequest::statusText() const
{
    throwIfFailed();
    if (!m_reply)
        return QString();
    return m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

} // namespace http
