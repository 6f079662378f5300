/*
 * Hands the chat service callbacks that look a connection's ticket up among the added sessions and
 * log presence changes and thread ends. These run on the service's thread while the test reads the
 * logs from its own, so one mutex guards the three lists and the getters return copies. The
 * callbacks capture a bare pointer to the backend, which must therefore outlive the service.
 */
#include "ChatTestBackend.h"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>

QString ChatTestBackend::ticketOf(const ChatUser& user)
{
    return QStringLiteral("ticket-%1-%2").arg(user.userSys).arg(user.sessionSys);
}

void ChatTestBackend::addSession(const ChatUser& user)
{
    QMutexLocker lock(&m_mutex);
    m_sessions.append(user);
}

ChatCallbacks ChatTestBackend::callbacks()
{
    ChatCallbacks callbacks;
    callbacks.validateConnection =
        [this](const ChatConnectionRequest& request) -> std::optional<ChatUser> {
        QMutexLocker lock(&m_mutex);
        for (const ChatUser& user : std::as_const(m_sessions)) {
            if (ticketOf(user) == request.ticket)
                return user;
        }
        return std::nullopt;
    };
    callbacks.recordPresence = [this](const ChatUser& user, bool online) {
        QMutexLocker lock(&m_mutex);
        m_presence.append({user.userSys, online});
    };
    callbacks.threadEnding = [this] {
        QMutexLocker lock(&m_mutex);
        // The presence count taken here lets a test show that no presence callback ran after this
        // one.
        m_threadEnds.append({QThread::currentThread(), m_presence.size()});
    };
    return callbacks;
}

QList<ChatTestBackend::ThreadEnd> ChatTestBackend::threadEnds() const
{
    QMutexLocker lock(&m_mutex);
    return m_threadEnds;
}

QList<ChatTestBackend::PresenceEvent> ChatTestBackend::presence() const
{
    QMutexLocker lock(&m_mutex);
    return m_presence;
}

chatwire::Cipher reversingCipher()
{
    chatwire::Cipher cipher;
    cipher.encipher = [](const QString& line) {
        QString reversed = line;
        std::reverse(reversed.begin(), reversed.end());
        return QString::fromLatin1(reversed.toUtf8().toBase64());
    };
    cipher.decipher = [](const QString& cipherText) {
        const auto decoded = QByteArray::fromBase64Encoding(
            cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Text that isn't valid Base64 yields a null string, not a partly decoded line.
        if (!decoded)
            return QString();
        QString line = QString::fromUtf8(*decoded);
        std::reverse(line.begin(), line.end());
        return line;
    };
    return cipher;
}
