/*
 * Runs the peer as a child process, sends it one line per command over a pipe and reads one line
 * back, and ends it with quit or else by force.
 */
#include "PeerClient.h"

#include <QDeadlineTimer>

PeerClient::~PeerClient()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    // kill() does not wait for the end, so this second wait collects the process before QProcess
    // is destroyed.
    m_process.waitForFinished(2000);
}

bool PeerClient::Start()
{
    // Its warnings go into the test's log.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(
        qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/tests/e2e/qv_e2e_peer"), {});
    return m_process.waitForStarted(5000);
}

QString PeerClient::Ask(const QString& command, int timeoutMs)
{
    m_process.write(command.toUtf8() + '\n');
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return QStringLiteral("timeout");
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}
