#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

namespace tcp
{

// The states a socket control reports.
enum State : qint16 {
    sckClosed = 0,
    sckConnecting = 6, // resolving the host or connecting
    sckConnected = 7,
    sckClosing = 8,
    sckError = 9,
};

// A TCP client socket control over QTcpSocket: set RemoteHost and RemotePort, Connect(), and
// the outcome arrives as ConnectEvent or ErrorEvent. Text travels as Windows-1252 bytes, one
// byte per character; DataArrival announces text waiting, GetData() takes all of it.
// CloseEvent means the peer closed the connection; closing it here with Close() raises no event.
// Every event is delivered after the call that caused it has returned.
class SocketControl : public QObject
{
    Q_OBJECT

public:
    explicit SocketControl(QObject* parent = nullptr);
    ~SocketControl() override;

    QString RemoteHost;
    qint32 RemotePort = 0;

    // Starts a connection to RemoteHost:RemotePort, abandoning any connection or attempt first.
    void Connect();
    // Closes the connection (text already sent is still delivered) and returns to sckClosed.
    void Close();
    qint16 State() const;
    QString LocalHostName() const;

    // Sends the text in one write, handed to the system at once. False when the socket is not
    // connected or the write failed.
    bool SendData(const QString& data);
    // All text received and not yet taken; "" when none.
    QString GetData();

signals:
    void ConnectEvent();
    void DataArrival(qint64 bytesTotal);
    void CloseEvent();
    // Number is the classic socket error code (10061 refused, 11001 host not found, ...).
    void ErrorEvent(qint32 Number, const QString& Description);

private:
    void Fail(qint32 number, const QString& description);
    void Release();

    QPointer<QTcpSocket> m_socket;
    bool m_error = false;
};

} // namespace tcp
