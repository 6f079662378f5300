#include "DesktopIdle.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

namespace
{

// The desktop's idle services, as a desktop session offers them on its bus.
class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint GetSessionIdleTime() { return 4321; }
};

class MutterIdleMonitor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public slots:
    qulonglong GetIdletime() { return 98765; }
};

} // namespace

// The desktop's idle time where the X screen-saver extension cannot tell it (offscreen here,
// as on Wayland): asked of the desktop's services on a session bus of the test's own.
class tst_DesktopIdle : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    ScreenSaverService m_screenSaver;
    MutterIdleMonitor m_mutter;

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address")});
        if (!m_bus.waitForStarted(5000))
            QSKIP("no dbus-daemon to run a session bus");
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    // Each service in turn, then none: idle detection is then off.
    void idleTimeFromTheDesktopsServices()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &m_mutter,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
        QCOMPARE(sys::ReadDesktopActivity().idleMilliseconds, std::optional<qint64>(98765));
        QVERIFY(sys::DesktopIdleAvailable());

        bus.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_screenSaver,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QCOMPARE(sys::ReadDesktopActivity().idleMilliseconds, std::optional<qint64>(4321));

        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QCOMPARE(sys::ReadDesktopActivity().idleMilliseconds, std::nullopt);
        QVERIFY(!sys::DesktopIdleAvailable());
    }
};

QTEST_MAIN(tst_DesktopIdle)
#include "tst_desktopidle.moc"
