// The tray icon under a modal window in an XEmbed tray, where Qt draws the icon in a window of
// the program's own: with the modal window minimised, a click on the icon still reaches the
// click handler and the right button still opens the menu, also once a modal notice shown over
// the minimised window (the program's "minimised to your system tray") has gone again, and with
// the modal window opened from another one. The scenario runs in a child process on an X server
// of its own (Xvfb) with trayer as the tray and xdotool as the user's hand; the test is skipped
// where one of the three is missing.

#include "OwnXDisplay.h"
#include "TrayIcon.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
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

// The child: answers 0 when both the click and the menu came through, else what failed. With
// "notice" a modal notice comes and goes while the modal window is minimised; with "console"
// the modal window is opened from a modal window of its own, as the account editor is from the
// accounts console.
int UnderAModalWindow(int argc, char** argv)
{
    const QByteArray scenario = argc > 2 ? QByteArray(argv[2]) : QByteArray();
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

    QDialog console;
    console.setWindowTitle(QStringLiteral("Accounts console"));
    QDialog modal;
    modal.setWindowTitle(QStringLiteral("Account editor"));
    modal.resize(300, 200);
    int result = 12;
    const auto underTheModalWindow = [&] {
        if (!QTest::qWaitForWindowExposed(&modal, 20000)) {
            modal.reject();
            return;
        }
        modal.showMinimized();
        QTest::qWait(300);
        if (scenario.contains("notice")) {
            auto* notice = new QDialog;
            notice->setAttribute(Qt::WA_DeleteOnClose);
            notice->setWindowTitle(QStringLiteral("Minimize Action"));
            notice->setWindowModality(Qt::ApplicationModal);
            notice->show();
            const bool shown = QTest::qWaitForWindowExposed(notice, 20000);
            notice->close();
            if (!shown) {
                result = 15;
                modal.reject();
                return;
            }
            QTest::qWait(300);
        }
        const QPoint icon = tray.Geometry().center();
        result = 13;
        if (Click(icon, 1) && QTest::qWaitFor([&clicks] { return clicks > 0; }, 10000)) {
            result = 14;
            if (Click(icon, 3) && QTest::qWaitFor([&menu] { return menu.isVisible(); }, 10000))
                result = 0;
        }
        menu.hide();
        modal.reject();
    };
    const auto openTheModalWindow = [&] {
        QTimer::singleShot(0, &modal, underTheModalWindow);
        modal.exec();
    };
    if (scenario.contains("console")) {
        console.resize(400, 300);
        QTimer::singleShot(0, &console, [&] {
            openTheModalWindow();
            console.reject();
        });
        console.exec();
    } else {
        openTheModalWindow();
    }
    return result;
}

} // namespace

class tst_TrayModal : public QObject
{
    Q_OBJECT

private slots:
    void theIconAnswersUnderAMinimisedModalWindow_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("the modal window alone") << QString();
        QTest::newRow("after a modal notice over it") << QStringLiteral("notice");
        QTest::newRow("opened from a modal console, a notice over it")
            << QStringLiteral("console notice");
    }

    void theIconAnswersUnderAMinimisedModalWindow()
    {
        QFETCH(QString, scenario);
        const QString missing = OwnXDisplay::Missing(
            {QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
        OwnXDisplay display;
        QVERIFY(display.Start(QStringLiteral("800x600"),
                              {QStringLiteral("--edge"), QStringLiteral("top"),
                               QStringLiteral("--align"), QStringLiteral("right"),
                               QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                               QStringLiteral("--width"), QStringLiteral("100"),
                               QStringLiteral("--height"), QStringLiteral("30")}));
        QString output;
        const int answer = display.RunChild({QString::fromLatin1(kChild), scenario}, &output);
        QVERIFY2(answer == 0,
                 qPrintable(QStringLiteral("child answered %1: %2").arg(answer).arg(output)));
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
