#include "ClientEvents.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SignInAnswers.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

// Closing the main window: the tray icon goes, the user is signed out (the session closed on
// the server), every window is unloaded, and the program ends unless a reconnect wait runs. A
// quit that never closed it (the desktop session's end) shuts down the same way.
class tst_CloseSequence : public QObject
{
    Q_OBJECT

private:
    RecordingGateway server;

    // Runs this program as a child that, signed in, closes its main window inside the event
    // loop (mode "--child"; "--child-reconnecting" with a reconnect wait running) or quits the
    // program without closing it ("--child-quit"); answers the child's exit code: 0 when the
    // program ended signed out with its windows unloaded, 3 when it still ran a second later.
    int runInChild(const QString& mode)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {mode, server.Address()});
        // The parent's event loop runs meanwhile, so that the gateway double answers.
        QSignalSpy finished(&child, &QProcess::finished);
        if (!finished.wait(20000))
            return -1;
        return child.exitCode();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.Start());
        SignInAnswers answers;
        answers.Install(server);
    }

    void closeSignsOutAndEndsTheProgram()
    {
        QCOMPARE(runInChild(QStringLiteral("--child")), 0);
        QCOMPARE(server.Statements(),
                 QStringList{QStringLiteral("EXEC SetSession @SessionSys = 900, @Action = 0")});
    }

    void aQuitWithoutTheCloseSignsOutToo()
    {
        server.ClearRequests();
        QCOMPARE(runInChild(QStringLiteral("--child-quit")), 0);
        QCOMPARE(server.Statements(),
                 QStringList{QStringLiteral("EXEC SetSession @SessionSys = 900, @Action = 0")});
    }

    void duringAReconnectTheWaitEndsTheProgramInstead()
    {
        server.ClearRequests();
        QCOMPARE(runInChild(QStringLiteral("--child-reconnecting")), 3);
        // The server is unreachable meanwhile: the sign-out sends nothing.
        QVERIFY(server.Statements().isEmpty());
    }
};

namespace
{

// The child: signed in with a board, the close (or the quit) requested from the event loop.
int runChild(int argc, char* argv[], const QByteArray& mode)
{
    const bool reconnecting = mode == "--child-reconnecting";
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    ConnectClientEvents();
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::Settings().SetWebAddress(QString::fromLatin1(argv[2]));
    QVMain::Settings().AutoStatusIn = false;
    QVMain::DataAccess().ConnectionEnabled = true;
    QVMain::DataAccess().OnceConnected = true;
    QVMain::ActiveUser().SetSignedIn(42, 7, 900);
    frmQVMain& main = frmQVMain::Form();
    main.ChangeSystemTray(SystemTray::Normal, QStringLiteral("x"));
    frmQVView::Form().show();
    if (reconnecting) {
        QVMain::DataAccess().ConnectionEnabled = false;
        main.tmrReconnectNetwork->setInterval(60000);
        main.tmrReconnectNetwork->start();
    }
    if (mode == "--child-quit") {
        // The event loop ends with the main window never closed, as at the desktop session's
        // end, where the quit closes only the shown windows and the main one hides in the tray.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    } else {
        QTimer::singleShot(0, &main, &QWidget::close);
    }
    QTimer::singleShot(1000, [] {
        // Still running: every window but the main one must be gone, and the user signed out.
        const bool unloaded =
            !frmQVMain::IfLoaded() && !frmQVView::IfLoaded() && !QVMain::ActiveUser().ValidUser();
        QCoreApplication::exit(unloaded ? 3 : 4);
    });
    const int code = app.exec();
    if (code == 0 && (frmQVView::IfLoaded() || QVMain::ActiveUser().ValidUser()))
        return 5;
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]).startsWith("--child"))
        return runChild(argc, argv, argv[1]);
    QApplication app(argc, argv);
    tst_CloseSequence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closesequence.moc"
