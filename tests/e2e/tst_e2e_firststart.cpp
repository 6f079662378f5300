/*
 * Runs the program's own Main() against a real server, starting from empty settings. Main() blocks
 * until the application exits, so a repeating timer set up beforehand acts as the user from inside
 * its event loops. It fills in the options window, waits for the sign-in window and then ends the
 * program with code 0. The time between those two moments is what the test judges.
 */
#include "Dialogs.h"
#include "QVApplication.h"
#include "QVFunctionsCipher.h"
#include "Registry.h"
#include "ServerProcess.h"
#include "frmQVLogin.h"
#include "frmQVSettings.h"
#include "modQVMain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The program's first start, as a new user meets it: no server named, the box that offers the
// options window, the address typed and OK; the sign-in window follows at once.
class tst_E2EFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void signInFollowsTheOptionsWindowAtOnce()
    {
        ServerProcess server;
        QVERIFY2(server.Start(true), qPrintable(server.Output()));
        QTemporaryDir hives;
        QStandardPaths::setTestModeEnabled(true);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Both hives point into a fresh temporary folder, so no settings stored on this computer
        // can name a server.
        registry::setHiveRoot(registry::Hive::CurrentUser, hives.filePath(QStringLiteral("user")));
        registry::setHiveRoot(registry::Hive::LocalMachine,
                              hives.filePath(QStringLiteral("machine")));
        QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
        QStringList titles;
        dialogs::SetAnswerer([&](const dialogs::BoxRequest& box) {
            titles << box.title;
            return int(dialogs::vbOK);
        });

        // Invalid until OK is clicked, so it also serves as the flag that keeps later ticks from
        // filling in the window again.
        QElapsedTimer sinceOK;
        qint64 tookMs = -1;
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, [&] {
            auto* options = qobject_cast<frmQVSettings*>(QApplication::activeModalWidget());
            if (options && !sinceOK.isValid()) {
                options->txtWebAddress->setText(
                    QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));
                // Started before the click, because click() runs the handler at once and its time
                // has to count.
                sinceOK.start();
                options->cmdOK->click();
                return;
            }
            if (frmQVLogin* login = frmQVLogin::IfLoaded(); login && login->isVisible()) {
                // Stays -1 if the sign-in window shows up without the options window, which fails
                // the check below.
                tookMs = sinceOK.isValid() ? sinceOK.elapsed() : -1;
                QApplication::exit(0);
            }
        });
        user.start();
        // Ends a stuck run after 30 seconds; code 1 then fails the comparison with 0.
        QTimer::singleShot(30000, [] { QApplication::exit(1); });
        QCOMPARE(modQVMain::Main(), 0);
        user.stop();

        QCOMPARE(titles.value(0), QStringLiteral("Quorvane Server Not Available"));
        QVERIFY2(tookMs >= 0, "the sign-in window did not come");
        QVERIFY2(tookMs < 2000, qPrintable(QString::number(tookMs)));
    }
};

int main(int argc, char* argv[])
{
    QVApplication app(argc, argv);
    // No window may be open between the options window closing and the sign-in window showing, and
    // that must not quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
    tst_E2EFirstStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_firststart.moc"
