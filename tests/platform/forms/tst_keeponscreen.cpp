// A window the program places or sizes lies on its screen's work area (an incoming chat at the
// bottom right ran below the screen's edge); a window inside it, and a menu, stay where they
// are. On an X server of its own, which places nothing itself (the offscreen platform keeps
// every window on its screen); the scenario runs in a child process, and the test is skipped
// where Xvfb is missing.

#include "KeepOnScreen.h"
#include "OwnXDisplay.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace
{

const char* const kChild = "--placed-on-x";

struct Case {
    const char* name;
    QRect placed; // from the work area's bottom right corner, or (at 0 or more) its top left
    Qt::WindowType type;
    bool grows;           // the program makes it taller once shown
    const char* expected; // "inside", or "as placed"
};

const Case kCases[] = {
    {"past the bottom right corner", {-100, -60, 300, 200}, Qt::Window, false, "inside"},
    {"a dialog past the bottom edge", {-400, -20, 300, 200}, Qt::Dialog, false, "inside"},
    {"grown past the bottom after showing", {-400, -250, 300, 200}, Qt::Window, true, "inside"},
    {"larger than the screen", {-100, -100, 1200, 900}, Qt::Window, false, "as placed"},
    {"inside", {40, 30, 300, 200}, Qt::Window, false, "as placed"},
    {"a menu", {-100, -60, 300, 200}, Qt::Popup, false, "as placed"},
};

// The child: 0 when the window lies as it should, else what failed.
int PlacedOnX(int argc, char** argv)
{
    QApplication app(argc, argv);
    forms::InstallKeepOnScreen();
    const Case& c = kCases[QByteArray(argv[2]).toInt()];
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString expected = QString::fromLatin1(c.expected);
    const QPoint origin = c.placed.x() >= 0 ? area.topLeft() : area.bottomRight() + QPoint(1, 1);
    QWidget window(nullptr, c.type);
    window.resize(c.placed.size());
    window.move(origin + c.placed.topLeft());
    const QPoint wanted = window.pos();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        return 10;
    if (c.grows)
        window.resize(c.placed.width(), c.placed.height() + 200);
    if (expected == QStringLiteral("inside"))
        return QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 5000) ? 0
                                                                                            : 11;
    QTest::qWait(1200); // past the time a placing is looked at
    return window.pos() == wanted ? 0 : 13;
}

} // namespace

class tst_KeepOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void placedWindowStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }

    void placedWindowStaysOnTheScreen()
    {
        QFETCH(int, index);
        const QString missing = OwnXDisplay::Missing({QStringLiteral("Xvfb")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
        OwnXDisplay display;
        QVERIFY(display.Start(QStringLiteral("800x600")));
        QString output;
        const int answer =
            display.RunChild({QString::fromLatin1(kChild), QString::number(index)}, &output);
        QVERIFY2(answer == 0,
                 qPrintable(QStringLiteral("child answered %1: %2").arg(answer).arg(output)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], kChild) == 0)
        return PlacedOnX(argc, argv);
    QApplication app(argc, argv);
    tst_KeepOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keeponscreen.moc"
