#pragma once

#include "ChatCallbacks.h"
#include "ChatSettings.h"

#include <QMutex>

class QThread;

// Sessions, each proved by its ticket, and a presence log standing in for the server's storage;
// the ends of the service's thread.
// A ticket here may be used again (single use is the server's ticket store's). Thread-safe: the
// chat service calls it from its own thread.
class ChatTestBackend
{
public:
    struct PresenceEvent {
        qint32 userSys;
        bool online;
        bool operator==(const PresenceEvent&) const = default;
    };

    // The ticket of a user's session (ChatUser::sessionSys).
    static QString ticketOf(const ChatUser& user);

    void addSession(const ChatUser& user);
    ChatCallbacks callbacks();
    QList<PresenceEvent> presence() const;

    // Each end of the service's thread: the thread, and how many presence events were in by then.
    struct ThreadEnd {
        QThread* thread;
        qsizetype presenceEvents;
    };
    QList<ThreadEnd> threadEnds() const;

private:
    mutable QMutex m_mutex;
    QList<ChatUser> m_sessions;
    QList<PresenceEvent> m_presence;
    QList<ThreadEnd> m_threadEnds;
};

// A fake payload cipher: Base64 of the reversed line.
chatwire::Cipher reversingCipher();
