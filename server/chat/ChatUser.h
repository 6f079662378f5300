#pragma once

#include <QHostAddress>
#include <QString>

// A signed-in user as the chat service knows it once a connection is accepted.
struct ChatUser {
    qint32 userSys = 0;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString userName;
    QString fullName;
    qint32 sessionSys = 0; // the session whose ticket admitted the connection

    // The chat identity: the user name immediately followed by the UserSys in decimal.
    QString identity() const;
};

// The fields of a CONNECTIONREQUEST line and the address it came from.
struct ChatConnectionRequest {
    QString ticket; // the message text: the one-time ticket that proves a session
    QString identity;
    QString fullName;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString organizationName;
    QHostAddress peerAddress; // IPv4 peers are given as IPv4, never as IPv4-mapped IPv6
};

// The form in which chat identities are compared: without regard to case.
QString chatIdentityKey(const QString& identity);
// True when two chat identities are the same text without regard to case. Two users may share
// one (name "tom1" with UserSys 234, "tom12" with 34): users are told apart by their keys.
bool sameChatIdentity(const QString& a, const QString& b);
