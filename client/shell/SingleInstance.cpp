#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{

const QByteArray kHandOver = QByteArrayLiteral("activate\n");

// The display the program runs on, as a file-name part ("0" for ":0").
QString displayName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QString());
    return display.isEmpty() ? QStringLiteral("none") : display;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_base = QDir(dir).filePath(QStringLiteral("quorvane-") + displayName());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim()
{
    m_lock = std::make_unique<QLockFile>(m_base + QStringLiteral(".lock"));
    // A lock left by a process that no longer runs is taken over.
    if (!m_lock->tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(m_base + QStringLiteral(".socket"));
        if (socket.waitForConnected(2000)) {
            socket.write(kHandOver);
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    const QString name = m_base + QStringLiteral(".socket");
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Told once the socket's signal has returned: the answer (the board brought up)
            // may run events that end the socket.
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kHandOver.trimmed()))
                    QMetaObject::invokeMethod(this, &SingleInstance::HandedOver,
                                              Qt::QueuedConnection);
            });
        }
    });
    m_server->listen(name);
    return true;
}
