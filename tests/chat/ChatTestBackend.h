#pragma once

#include "ChatCallbacks.h"
#include "ChatSettings.h"

#include <QMutex>

// Sessions and a presence log standing in for the server's storage. Thread-safe: the chat
// service calls it from its own thread.
class ChatTestBackend
{
public:
    struct Session {
        ChatUser user;
        QHostAddress address;
    };
    struct PresenceEvent {
        qint32 userSys;
        bool online;
        bool operator==(const PresenceEvent&) const = default;
    };

    void addSession(const ChatUser& user, const QHostAddress& address);
    ChatCallbacks callbacks();
    QList<PresenceEvent> presence() const;

private:
    mutable QMutex m_mutex;
    QList<Session> m_sessions;
    QList<PresenceEvent> m_presence;
};

// A fake payload cipher: Base64 of the reversed line.
chatwire::Cipher reversingCipher();
