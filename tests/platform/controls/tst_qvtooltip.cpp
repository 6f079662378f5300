#include "QVTooltip.h"

#include <QTableWidget>
#include <QtTest>

// The tool tip of a control: what reaches an existing window and what waits for the next
// Create, the life of its window, and showing it after a rest on the tool.
class tst_QVTooltip : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        QVTooltip tip;
        QCOMPARE(tip.DelayTime(), 500);
        QCOMPARE(tip.VisibleTime(), 5000);
        QCOMPARE(tip.Style(), 0);
        QCOMPARE(tip.Icon(), 0);
        QVERIFY(tip.Window() == nullptr);
    }

    void createTakesTheProperties_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("foreColor");
        QTest::addColumn<int>("backColor");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("shownIcon");
        QTest::addColumn<QColor>("shownText");
        QTest::addColumn<QColor>("shownBack");
        QTest::newRow("balloon title with the information icon")
            << 1 << "Quorvane Status" << 0 << 0 << "Quorvane Status" << 1 << QColor() << QColor();
        QTest::newRow("a title without an icon is still set")
            << 0 << "Day Activities" << 0 << 0 << "Day Activities" << 0 << QColor() << QColor();
        QTest::newRow("an icon alone sets an empty title")
            << 3 << "" << 0 << 0 << "" << 3 << QColor() << QColor();
        QTest::newRow("colours other than 0 are sent, red in the low byte")
            << 0 << "" << 0x0000FF << 0xFF8000 << "" << 0 << QColor(255, 0, 0)
            << QColor(0, 128, 255);
    }

    void createTakesTheProperties()
    {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, foreColor);
        QFETCH(int, backColor);
        QWidget tool;
        QVTooltip tip;
        tip.SetStyle(1);
        tip.SetIcon(icon);
        tip.SetTitle(title);
        tip.SetForeColor(foreColor);
        tip.SetBackColor(backColor);
        tip.SetTipText(QStringLiteral("In\nBack at 3"));
        tip.SetDelayTime(20);
        tip.SetVisibleTime(700);
        QVERIFY(tip.Window() == nullptr);
        tip.Create(&tool);
        QVTipWindow* window = tip.Window();
        QVERIFY(window);
        QCOMPARE(window->Tool(), &tool);
        QVERIFY(window->Balloon());
        QTEST(window->TitleText(), "shownTitle");
        QTEST(int(window->TitleIcon()), "shownIcon");
        QTEST(window->TextColor(), "shownText");
        QTEST(window->BackColor(), "shownBack");
        QCOMPARE(window->Text(), QStringLiteral("In\nBack at 3"));
        QCOMPARE(window->DelayTime(), 20);
        QCOMPARE(window->VisibleTime(), 700);
    }

    // After Create: text and colours go at once (0 is black), title and icon only when the
    // icon is not 0 and the title not empty; style, centring and times wait for the next
    // Create, which replaces the window and keeps every property.
    void assignmentsToAnExistingWindow()
    {
        QWidget tool;
        QVTooltip tip;
        tip.SetTitle(QStringLiteral("First"));
        tip.Create(&tool);
        QPointer<QVTipWindow> first = tip.Window();
        QCOMPARE(first->TitleText(), QStringLiteral("First"));
        QCOMPARE(first->TextColor(), QColor());

        tip.SetTitle(QStringLiteral("Second"));
        QCOMPARE(first->TitleText(), QStringLiteral("First"));
        QCOMPARE(tip.Title(), QStringLiteral("Second"));
        tip.SetIcon(2);
        QCOMPARE(first->TitleText(), QStringLiteral("Second"));
        QCOMPARE(first->TitleIcon(), 2);
        tip.SetTitle(QString());
        QCOMPARE(first->TitleText(), QStringLiteral("Second"));

        tip.SetForeColor(0);
        QCOMPARE(first->TextColor(), QColor(Qt::black));
        tip.SetBackColor(0x00FF00);
        QCOMPARE(first->BackColor(), QColor(0, 255, 0));
        tip.SetTipText(QStringLiteral("<b>not bold</b>"));
        QCOMPARE(first->Text(), QStringLiteral("<b>not bold</b>"));

        tip.SetStyle(1);
        tip.SetCentered(true);
        tip.SetDelayTime(10);
        QVERIFY(!first->Balloon());
        QVERIFY(!first->Centered());
        QCOMPARE(first->DelayTime(), 500);

        tip.Create(&tool);
        QVERIFY(first.isNull());
        QVTipWindow* second = tip.Window();
        QVERIFY(second->Balloon());
        QVERIFY(second->Centered());
        QCOMPARE(second->DelayTime(), 10);
        QCOMPARE(second->TitleIcon(), 2);
        QCOMPARE(second->TitleText(), QString()); // the title last assigned
        QCOMPARE(second->Text(), QStringLiteral("<b>not bold</b>"));
        QCOMPARE(second->BackColor(), QColor(0, 255, 0));
        QCOMPARE(second->TextColor(), QColor()); // 0 at Create keeps the system colour
    }

    void destroyAndRecreate()
    {
        QWidget tool;
        QVTooltip tip;
        tip.Destroy();
        QVERIFY(tip.Window() == nullptr);
        tip.SetTitle(QStringLiteral("Quorvane Status"));
        tip.Create(&tool);
        QPointer<QVTipWindow> window = tip.Window();
        tip.Destroy();
        QVERIFY(window.isNull());
        QVERIFY(tip.Window() == nullptr);
        tip.Destroy();
        tip.SetTipText(QStringLiteral("stored only"));
        QCOMPARE(tip.TipText(), QStringLiteral("stored only"));
        // Create answers false whether it made a window or not.
        QVERIFY(!tip.Create(&tool));
        QCOMPARE(tip.Window()->Text(), QStringLiteral("stored only"));
        QCOMPARE(tip.Window()->TitleText(), QStringLiteral("Quorvane Status"));
        QVERIFY(!tip.Create(nullptr));
        QVERIFY(tip.Window() == nullptr);

        // The window goes with its tool, and with the instance.
        auto* shortLived = new QWidget;
        tip.Create(shortLived);
        window = tip.Window();
        delete shortLived;
        QTRY_VERIFY(window.isNull());
        QVERIFY(tip.Window() == nullptr);
        {
            QVTooltip scoped;
            scoped.Create(&tool);
            window = scoped.Window();
        }
        QVERIFY(window.isNull());
    }

    // On a grid the tip watches the cells' viewport: it shows after the rest, hides after the
    // visible time, shows again after the next rest, and hides when the mouse leaves.
    void showsAfterARest()
    {
        QTableWidget grid(4, 4);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVTooltip tip;
        tip.SetStyle(1);
        tip.SetIcon(1);
        tip.SetTitle(QStringLiteral("Quorvane Status"));
        tip.SetTipText(QStringLiteral("Ann Example\nIn"));
        tip.SetDelayTime(30);
        tip.SetVisibleTime(300);
        tip.Create(&grid);
        QVTipWindow* window = tip.Window();
        QVERIFY(!window->isVisible());

        QTest::mouseMove(grid.viewport(), QPoint(40, 30));
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 2000);
        QTest::mouseMove(grid.viewport(), QPoint(60, 50));
        QTRY_VERIFY(window->isVisible());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(grid.viewport(), &leave);
        QVERIFY(!window->isVisible());
        QTest::qWait(100);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(tst_QVTooltip)
#include "tst_qvtooltip.moc"
