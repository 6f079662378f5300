#pragma once

#include <QString>

class QDateTime;
namespace tcp
{
class SocketControl;
}

// What the gateway tells the program about the connection, and the little it asks of it. The
// layers above install one at start-up; until then every announcement is dropped and every
// question has the answer of a program without windows.
class QVGatewayEvents
{
public:
    virtual ~QVGatewayEvents() = default;

    // A trace line of a request sent with the debug flag.
    virtual void DebugLine(const QString& strLine) { Q_UNUSED(strLine); }
    // The first request of the run failed before the server ever answered (the box that
    // offers the options window or the exit).
    virtual void FirstFailure() {}
    // A request finally failed: the polling stops and chat goes offline.
    virtual void ConnectionLost() {}
    // The outage is to be shown (the tray's outage form).
    virtual void OutageNoticed() {}
    // The gateway waits for the server to come back: probing starts.
    virtual void ReconnectStarted() {}
    // The program was closed while the gateway waited for the server.
    virtual void ExitDuringReconnect() {}
    // A request got its answer: probing stops, and after an outage shown the polling resumes.
    virtual void ConnectionBack() {}
    // A date was turned into a statement literal.
    virtual void DateRead(const QDateTime& value) { Q_UNUSED(value); }
    // The server no longer knows the signed-in user's session (the user was disabled, signed
    // out elsewhere, or the session expired): the user is to sign in again.
    virtual void SessionEnded() {}

    // The outage is shown to the user.
    virtual bool OutageShown() const { return false; }
    // The server is being probed after a failure.
    virtual bool Reconnecting() const { return false; }
    // The contact key an anomaly report names.
    virtual qint32 ActiveContactSys() const { return 0; }
    // The user's action being handled (mouse or key input), as a number of its own; 0 while
    // the program runs on its own (timers, the network, start-up).
    virtual quint64 UserAction() const { return 0; }
    // The chat connection, nullptr while there is none.
    virtual tcp::SocketControl* ChatSocket() const { return nullptr; }

    // The one installed; nullptr puts back the silent default.
    static void Install(QVGatewayEvents* events);
    static QVGatewayEvents& Current();
};
