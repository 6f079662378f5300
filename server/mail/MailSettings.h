#pragma once

#include <QString>

namespace qvserver
{

// The SMTP relay the server hands its mail to ([mail] in the configuration). Without a host
// no mail is sent.
struct MailSettings {
    QString host;
    quint16 port = 25;
    bool smtps = false;  // TLS from the first byte (smtps://); else smtp:// with STARTTLS
    QString user;        // empty: no authentication
    QString password;    // read from the configured password file
    QString fromAddress; // the envelope sender and the From address of every mail
    int timeoutSeconds = 15;

    bool Configured() const { return !host.isEmpty(); }
};

} // namespace qvserver
