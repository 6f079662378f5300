#pragma once

#include "GatewayRequest.h"
#include "GatewaySettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace payment
{

// How one exchange ended.
struct Outcome {
    enum Kind {
        Answered, // the gateway's reply arrived and holds its reason text and transaction ID
        NotSent,  // stopped before the request left: nothing can have been charged
        Unknown,  // failed after the request left: the gateway may have processed it
    };
    Kind kind = NotSent;
    // The reply split at every "|" (also for an unreadable reply that did arrive).
    QStringList reply;
    // Why it was not sent or why its outcome is unknown; never holds a request value.
    QString error;

    // The reply's element, or empty text where the reply has no such element.
    QString element(qsizetype index) const { return reply.value(index); }
};

// One HTTPS POST of a transaction to the payment gateway, never retried. Submit starts it and
// `finished` reports it, always after Submit has returned; meanwhile IsBusy() holds and
// Submit refuses to start another.
class PaymentGateway : public QObject
{
    Q_OBJECT
public:
    explicit PaymentGateway(QString settingsPath = DefaultSettingsPath(),
                            QObject* parent = nullptr);
    ~PaymentGateway() override;

    static constexpr std::chrono::milliseconds DefaultTimeout{std::chrono::seconds(60)};
    // Time the exchange may go without progress before it is abandoned.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    const QString& SettingsPath() const { return m_settingsPath; }
    bool IsBusy() const { return m_busy; }
    // False, with nothing sent and nothing reported, while an exchange is under way.
    bool Submit(const TransactionFields& fields);

signals:
    void finished(const payment::Outcome& outcome);

private:
    void finishLater(Outcome outcome);
    void onFinished();

    QString m_settingsPath;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    QPointer<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_busy = false;
    bool m_requestLeft = false;
};

} // namespace payment
