#pragma once

#include "HttpErrors.h"
#include "NumberedError.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace http
{

// The one network access manager of the program (created on first use, owned by the
// application object). Its cookie jar carries the server session across all requests.
QNetworkAccessManager& NetworkAccess();

// An asynchronous HTTP request that its caller follows by ready state (polled, or through
// readyStateChanged while events run). One object may be
// opened again for another try; opening drops the previous exchange.
class XMLHTTPRequest : public QObject
{
    Q_OBJECT
public:
    enum ReadyState {
        Uninitialized = 0,
        Opened = 1,    // open() called
        Sent = 2,      // send() called, nothing of the answer yet
        Receiving = 3, // the answer has started to arrive
        Complete = 4,  // the exchange is over, answered or failed
    };

    explicit XMLHTTPRequest(QObject* parent = nullptr);
    ~XMLHTTPRequest() override;

    // Starts a request. Raises errors::Error(ErrInvalidUrl) when the address is not an http or
    // https URL with a host.
    void open(const QString& method, const QString& url);
    void setRequestHeader(const QString& name, const QString& value);
    // Sends the body; the answer arrives while the caller lets events run.
    void send(const QByteArray& body);
    // Drops the exchange; the ready state goes back to Uninitialized.
    void abort();

    int readyState() const { return m_readyState; }
    // The answer's text so far. Raises errors::Error when the exchange failed.
    QString responseText() const;
    // The HTTP status of the answer. Raises errors::Error when the exchange failed.
    int status() const;
    // The reason phrase of that status ("Not Found"). Raises errors::Error as status() does.
    QString statusText() const;
    // The failure number of a failed exchange, 0 otherwise.
    qint32 errorNumber() const { return m_errorNumber; }

signals:
    // The answer has started to arrive, or the exchange is over.
    void readyStateChanged();

private:
    void advanceTo(int state);
    void dropReply();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void throwIfFailed() const;

    QString m_method;
    QUrl m_url;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    int m_readyState = Uninitialized;
    qint32 m_errorNumber = 0;
    QString m_errorDescription;
};

} // namespace http
