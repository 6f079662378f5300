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

    // The chat identity: the user name immediately followed by the UserSys in decimal.
    QString identity() const;
};

// The fields of a CONNECTIONREQUEST line and the address it came from.
struct ChatConnectionRequest {
    QString identity;
    QString fullName;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString organizationName;
    QHostAddress peerAddress; // IPv4 peers are given as IPv4, never as IPv4-mapped IPv6
};

// True when two chat identities name the same user (compared without regard to case).
bool sameChatIdentity(const QString& a, const QString& b);
