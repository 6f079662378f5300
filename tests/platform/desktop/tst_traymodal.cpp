// The tray icon under a modal window in an XEmbed tray, where Qt draws the icon in a window of
// the program's own: with the modal window minimised, a click on the icon still reaches the
// click handler and the right button still opens the menu. The scenario runs in a child process
// on an X server of its own (Xvfb) with trayer as the tray and xdotool as the user's hand; the
// test is skipped where one of the three is missing.

#include "TrayIcon.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace
{

const char* const kChild = "--under-a-modal-window";

bool Click(const QPoint& at, int button)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"),
                              QString::number(button)}) == 0;
}

// The child: answers 0 when both the click and the menu came through, else what failed.
int UnderAModalWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!QTest::qWaitFor([] { return desktop::TrayIcon::Available(); }, 20000))
        return 10;
    desktop::TrayIcon tray;
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    tray.SetMenu(&menu);
    int clicks = 0;
    tray.SetClickHandler([&clicks](desktop::TrayIcon::Click click) {
        if (click == desktop::TrayIcon::Click::Left)
            ++clicks;
    });
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGreen);
    tray.Show(QIcon(picture), QStringLiteral("Quorvane"));
    if (!QTest::qWaitFor([&tray] { return !tray.Geometry().isEmpty(); }, 20000))
        return 11;

    QDialog modal;
    modal.setWindowTitle(QStringLiteral("Account editor"));
    modal.resize(300, 200);
    int result = 12;
    QTimer::singleShot(0, &modal, [&] {
        if (!QTest::qWaitForWindowExposed(&modal, 20000)) {
            modal.reject();
            return;
        }
        modal.showMinimized();
        QTest::qWait(300);
        const QPoint icon = tray.Geometry().center();
        result = 13;
        if (Click(icon, 1) && QTest::qWaitFor([&clicks] { return clicks > 0; }, 10000)) {
            result = 14;
            if (Click(icon, 3) && QTest::qWaitFor([&menu] { return menu.isVisible(); }, 10000))
                result = 0;
        }
        menu.hide();
        modal.reject();
    });
    modal.exec();
    return result;
}

} // namespace

class tst_TrayModal : public QObject
{
    Q_OBJECT

private slots:
    void theIconAnswersUnderAMinimisedModalWindow()
    {
        for (const char* tool : {"Xvfb", "trayer", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("800x600x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QString display;
        QVERIFY(QTest::qWaitFor(
            [&] {
                display += QString::fromLatin1(server.readAllStandardOutput());
                return display.contains(QLatin1Char('\n'));
            },
            20000));
        const auto stopServer = qScopeGuard([&server] {
            server.terminate();
            server.waitForFinished(10000);
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.trimmed());
        // No D-Bus session: Qt then puts the icon into the XEmbed tray.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        QProcess trayer;
        trayer.setProcessEnvironment(environment);
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"),
                      QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("100"),
                      QStringLiteral("--height"), QStringLiteral("30")});
        QVERIFY(trayer.waitForStarted(20000));
        const auto stopTrayer = qScopeGuard([&trayer] {
            trayer.terminate();
            trayer.waitForFinished(10000);
        });

        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild)});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QStringLiteral("child answered %1: %2")
                                .arg(child.exitCode())
                                .arg(QString::fromLocal8Bit(child.readAll()))));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChild) == 0)
        return UnderAModalWindow(argc, argv);
    QApplication app(argc, argv);
    tst_TrayModal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traymodal.moc"
