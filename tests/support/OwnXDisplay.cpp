#include "OwnXDisplay.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QtTest>

OwnXDisplay::OwnXDisplay() = default;

OwnXDisplay::~OwnXDisplay()
{
    for (QProcess* process : {&m_tray, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        process->waitForFinished(10000);
    }
}

QString OwnXDisplay::Missing(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return QString();
}

bool OwnXDisplay::Start(const QString& size, const QStringList& trayerArguments)
{
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), size + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    QString answer;
    const bool up = QTest::qWaitFor(
        [&] {
            answer += QString::fromLatin1(m_server.readAllStandardOutput());
            return answer.contains(QLatin1Char('\n')) || m_server.state() == QProcess::NotRunning;
        },
        20000);
    if (!up || !answer.contains(QLatin1Char('\n')))
        return false;
    m_display = QLatin1Char(':') + answer.trimmed();
    if (trayerArguments.isEmpty())
        return true;
    m_tray.setProcessEnvironment(Environment());
    m_tray.start(QStringLiteral("trayer"), trayerArguments);
    return m_tray.waitForStarted(20000);
}

QProcessEnvironment OwnXDisplay::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

int OwnXDisplay::RunChild(const QStringList& arguments, QString* output) const
{
    QProcess child;
    child.setProcessEnvironment(Environment());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ended = child.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(child.readAll());
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}
