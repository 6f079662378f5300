#pragma once

#include "ChatCallbacks.h"
#include "ChatSettings.h"

#include <QObject>
#include <QThread>

class ChatServer;

// The chat service: a TCP listener on a thread of its own. Call its members from any thread
// but the service's own; the callbacks run on the service's thread.
class ChatService : public QObject
{
    Q_OBJECT

public:
    ChatService(const ChatSettings& settings, const ChatCallbacks& callbacks,
                QObject* parent = nullptr);
    ~ChatService() override;

    // Starts the thread and listens; false (see errorString) when the port cannot be bound.
    bool start();
    // Closes every connection, records every user offline and ends the thread.
    void stop();

    bool isRunning() const { return m_server != nullptr; }
    // The port listened on (the bound one when the settings asked for port 0).
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

    // Drops every connection of the user (disabled), of one session (closed), of every user of
    // the organisation (disabled).
    void disconnectUser(qint32 userSys);
    void disconnectSession(qint32 sessionSys);
    void disconnectOrganization(qint32 organizationSys);

private:
    ChatSettings m_settings;
    ChatCallbacks m_callbacks;
    QThread m_thread;
    ChatServer* m_server = nullptr;
    quint16 m_port = 0;
    QString m_error;
};
