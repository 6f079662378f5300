#pragma once

#include <QProcess>
#include <QString>

// A second client in a process of its own (qv_e2e_peer): its own client objects, settings and
// session, driven one command at a time over its standard input, each answered with one line.
// Commands: signin <gateway port> <user>; status <name>; refresh; row <name>;
// chat-connect <chat port>; chat-options <chat port> (set up in the options window);
// chat-reconnect; identity; chat <identity> <text>;
// wait-chat <text>; calendar <ContactSys> <yyyy-MM-dd> (that day of the contact's calendar);
// quit.
class PeerClient
{
public:
    ~PeerClient();
    bool Start();
    // The answer line; "timeout" when none came within timeoutMs.
    QString Ask(const QString& command, int timeoutMs = 25000);

private:
    QProcess m_process;
};
