#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the tests: it records every request and answers
// each one as the test's responder says (an answer, silence, or an answer broken off).
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // in the order they came
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    struct Answer {
        enum Kind { Respond, Silent, BreakOff };
        Kind kind = Respond;
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Milliseconds before the answer goes out.
        int delayMs = 0;

        static Answer Ok(const QByteArray& body) { return {Respond, 200, body, {}}; }
        static Answer Silence() { return {Silent, 0, {}, {}}; }
        // Sends the headers and this part of a longer body, then drops the connection.
        static Answer Broken(const QByteArray& partialBody)
        {
            return {BreakOff, 200, partialBody, {}};
        }
    };
    using Responder = std::function<Answer(const Request&)>;

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free loopback port.
    bool Start();
    quint16 Port() const;
    // "http://127.0.0.1:<port>"
    QString Address() const;
    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<Request>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer* m_server;
    Responder m_responder;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

// A port on 127.0.0.1 on which nothing listens, held for the whole run so that no other
// server is given it.
quint16 ClosedLoopbackPort();
