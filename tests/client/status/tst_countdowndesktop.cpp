// The countdown on a real X display (Xvfb of its own, trayer as the tray at the bottom right):
// where no compositing manager composes the windows its background would show black, so it is
// drawn white with its digits; with a compositing manager the white is keyed out as before. On
// either it keeps clear of the tray's icons, which this desktop leaves inside the work area.
// The scenario runs in a child process; the test is skipped where Xvfb or trayer is missing.

#include "OwnXDisplay.h"
#include "TrayIcon.h"
#include "frmQVCountdown.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QtTest>
// Xlib's macros after Qt's headers.
#include <X11/Xlib.h>

namespace
{

const char* const kChild = "--countdown-on-x";

// Takes the compositing manager's selection of the display's screen, as one does.
void ClaimCompositing()
{
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const int screen = DefaultScreen(display);
    const Window owner =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    XSetSelectionOwner(display, XInternAtom(display, selection.constData(), False), owner,
                       CurrentTime);
    XSync(display, False);
}

// The child: 0 when the countdown looks and sits as it should, else what failed.
int CountdownOnX(int argc, char** argv)
{
    const bool composing = argc > 2 && qstrcmp(argv[2], "composing") == 0;
    QApplication app(argc, argv);
    if (composing)
        ClaimCompositing();
    if (!QTest::qWaitFor([] { return desktop::TrayIcon::Available(); }, 20000))
        return 10;
    desktop::TrayIcon tray;
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGreen);
    tray.Show(QIcon(picture), QStringLiteral("Quorvane"));
    // Once the tray has taken the icon into its row at the bottom of the screen.
    if (!QTest::qWaitFor([&tray] { return tray.Geometry().top() > 300; }, 20000))
        return 11;

    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime returning = QDateTime::currentDateTime().addSecs(3601);
    frmQVCountdown& countdown = frmQVCountdown::Form();
    countdown.LoadForm(QStringLiteral("4"), returning.toString(format),
                       returning.addSecs(-7200).toString(format));
    if (!QTest::qWaitForWindowExposed(&countdown, 20000))
        return 12;
    QTest::qWait(500);
    // Clear of the tray's icons, above them.
    if (countdown.frameGeometry().intersects(tray.Geometry()) ||
        countdown.frameGeometry().bottom() >= tray.Geometry().top())
        return 13;
    if (composing)
        return countdown.testAttribute(Qt::WA_TranslucentBackground) ? 0 : 14;
    // What the screen shows: the white box with the dark digits, not a black box.
    const QImage shown =
        countdown.screen()
            ->grabWindow(0, countdown.x(), countdown.y(), countdown.width(), countdown.height())
            .toImage();
    int white = 0;
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const int lightness = shown.pixelColor(x, y).lightness();
            white += lightness > 245 ? 1 : 0;
            dark += lightness < 60 ? 1 : 0;
        }
    const int all = shown.width() * shown.height();
    if (all == 0 || white < all / 2 || dark < 20)
        return 16;
    return countdown.testAttribute(Qt::WA_TranslucentBackground) ? 15 : 0;
}

} // namespace

class tst_CountdownDesktop : public QObject
{
    Q_OBJECT

private slots:
    void countdownOnADesktop_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::newRow("no compositing manager") << QString();
        QTest::newRow("a compositing manager") << QStringLiteral("composing");
    }

    void countdownOnADesktop()
    {
        QFETCH(QString, desktop);
        const QString missing =
            OwnXDisplay::Missing({QStringLiteral("Xvfb"), QStringLiteral("trayer")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
        OwnXDisplay display;
        QVERIFY(display.Start(QStringLiteral("800x600"),
                              {QStringLiteral("--edge"), QStringLiteral("bottom"),
                               QStringLiteral("--align"), QStringLiteral("right"),
                               QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                               QStringLiteral("--width"), QStringLiteral("300"),
                               QStringLiteral("--height"), QStringLiteral("30")}));
        QString output;
        const int answer = display.RunChild({QString::fromLatin1(kChild), desktop}, &output);
        QVERIFY2(answer == 0,
                 qPrintable(QStringLiteral("child answered %1: %2").arg(answer).arg(output)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChild) == 0)
        return CountdownOnX(argc, argv);
    QApplication app(argc, argv);
    tst_CountdownDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_countdowndesktop.moc"
