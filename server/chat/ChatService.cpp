/*
 * Runs a ChatServer on a private thread and passes calls across to it. start() creates the server,
 * moves it to that thread and waits for listen() to return; stop() waits for shutdown(), ends the
 * thread and deletes the server. The disconnect calls post their work and do not wait for it. A
 * null m_server means stopped, and start(), stop() and the disconnect calls test it first.
 */
#include "ChatService.h"

#include "ChatServer.h"

ChatService::ChatService(const ChatSettings& settings, const ChatCallbacks& callbacks,
                         QObject* parent)
    : QObject(parent), m_settings(settings), m_callbacks(callbacks)
{
    m_thread.setObjectName(QStringLiteral("chat"));
    // Connected directly so that the callback runs on the ending thread itself, not on the thread
    // this object lives in.
    if (m_callbacks.threadEnding)
        connect(&m_thread, &QThread::finished, this, m_callbacks.threadEnding,
                Qt::DirectConnection);
}

ChatService::~ChatService()
{
    stop();
}

bool ChatService::start()
{
    if (m_server)
        return true;
    m_server = new ChatServer(m_settings, m_callbacks);
    m_server->moveToThread(&m_thread);
    m_thread.start();
    bool listening = false;
    QMetaObject::invokeMethod(m_server, &ChatServer::listen, Qt::BlockingQueuedConnection,
                              &listening);
    // Copied before the stop() below deletes the server, so the error text outlives a failed
    // start.
    m_port = m_server->port();
    m_error = m_server->errorString();
    if (!listening)
        stop();
    return listening;
}

void ChatService::stop()
{
    if (!m_server)
        return;
    // shutdown() moves the server to the calling thread, which may then delete it after the
    // service's thread has ended.
    QThread* here = QThread::currentThread();
    QMetaObject::invokeMethod(
        m_server, [server = m_server, here] { server->shutdown(here); },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_server;
    m_server = nullptr;
}

void ChatService::disconnectUser(qint32 userSys)
{
    if (m_server)
        QMetaObject::invokeMethod(
            m_server, [server = m_server, userSys] { server->disconnectUser(userSys); });
}

void ChatService::disconnectSession(qint32 sessionSys)
{
    if (m_server)
        QMetaObject::invokeMethod(
            m_server, [server = m_server, sessionSys] { server->disconnectSession(sessionSys); });
}

void ChatService::disconnectOrganization(qint32 organizationSys)
{
    if (m_server)
        QMetaObject::invokeMethod(m_server, [server = m_server, organizationSys] {
            server->disconnectOrganization(organizationSys);
        });
}
