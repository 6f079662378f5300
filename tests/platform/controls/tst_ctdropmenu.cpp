/*
 * Drives a ctDropMenu through its public calls and checks what it answers and what its QAction
 * objects show. Entries go in through a shared helper that calls AddEntry in order, and the
 * numbers it returns are the keys for every later call: Action, Level, SetPicture, SetEnabled. One
 * data-driven test compares numbering and nesting; the others trigger actions under a signal spy
 * or compare icons as pixels. Each test builds its own menu, so no state passes between them.
 */
#include "ctDropMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

// The members stand in the order of AddEntry's arguments, so a braced row in the tables below
// reads like one call.
struct Added {
    QString text;
    bool separator;
    int level;
};
// Lets a test table carry the list in a QVariant, which addColumn and QFETCH rely on; it has to
// stand at global scope, after the struct is complete.
Q_DECLARE_METATYPE(QList<Added>)

// The numbered pop-up menu: numbering across levels and separators, pictures, disabled
// entries, clearing, and the item-click event.
class tst_ctDropMenu : public QObject
{
    Q_OBJECT

    // Adds the entries, answering the numbers the menu gave them.
    static QList<int> add(ctDropMenu& menu, const QList<Added>& entries)
    {
        QList<int> numbers;
        for (const Added& e : entries)
            numbers << menu.AddEntry(e.text, e.separator, e.level);
        return numbers;
    }

private slots:
    void numbersAndLevels_data()
    {
        QTest::addColumn<QList<Added>>("entries");
        // Levels the menu is expected to report, which may differ from those asked for: "Stray"
        // asks for 2 but has no host before it, so 1 is expected.
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QStringList>("subMenuOf"); // per entry: text of its level-1 host
        QTest::newRow("statuses under the first entry")
            << QList<Added>{{"Change Status", false, 1}, {"In", false, 2}, {"Out", false, 2},
                            {"Multiple", false, 1},      {"", true, 1},    {"Cancel", false, 1}}
            << QList<int>{1, 2, 2, 1, 1, 1}
            << QStringList{"", "Change Status", "Change Status", "", "", ""};
        QTest::newRow("an empty sub-menu leaves the host a plain entry")
            << QList<Added>{{"Change Status", false, 1}, {"Cancel", false, 1}} << QList<int>{1, 1}
            << QStringList{"", ""};
        QTest::newRow("level 2 first or after a separator stands at level 1")
            << QList<Added>{{"Stray", false, 2}, {"", true, 1}, {"After", false, 2}}
            << QList<int>{1, 1, 1} << QStringList{"", "", ""};
        QTest::newRow("a second host gets its own sub-menu")
            << QList<Added>{{"A", false, 1}, {"a1", false, 2}, {"B", false, 1}, {"b1", false, 2}}
            << QList<int>{1, 2, 1, 2} << QStringList{"", "A", "", "B"};
    }

    void numbersAndLevels()
    {
        QFETCH(QList<Added>, entries);
        QFETCH(QList<int>, levels);
        QFETCH(QStringList, subMenuOf);
        ctDropMenu menu;
        QList<int> expectedNumbers;
        // Separators use up numbers too: in the first table row the separator is 5 and "Cancel" is
        // 6.
        for (int i = 1; i <= entries.size(); ++i)
            expectedNumbers << i;
        QCOMPARE(add(menu, entries), expectedNumbers);
        QCOMPARE(menu.Count(), entries.size());
        for (int n = 1; n <= menu.Count(); ++n) {
            QCOMPARE(menu.Level(n), levels[n - 1]);
            QCOMPARE(menu.IsSeparator(n), entries[n - 1].separator);
            QCOMPARE(menu.Text(n), entries[n - 1].text);
            // Where the entry's action sits: in the top menu or in its host's sub-menu.
            QString host;
            // Looks one level down only; for an entry sitting directly in the top menu no host is
            // found and the text stays empty, as the table has it.
            for (QAction* top : menu.Menu()->actions())
                if (top->menu() && top->menu()->actions().contains(menu.Action(n)))
                    host = top->text();
            QCOMPARE(host, subMenuOf[n - 1]);
        }
        // Numbers just outside 1 to Count() answer an empty text and level 0.
        QCOMPARE(menu.Text(0), QString());
        QCOMPARE(menu.Level(menu.Count() + 1), 0);
    }

    // Choosing reports the entry's number (also of a sub-entry); disabled entries are never
    // reported; a cleared menu numbers from 1 again.
    void itemClickPassesTheNumber()
    {
        ctDropMenu menu;
        QSignalSpy clicks(&menu, &ctDropMenu::ItemClick);
        add(menu, {{"Change Status", false, 1},
                   {"In", false, 2},
                   {"Out", false, 2},
                   {"", true, 1},
                   {"My Calendar", false, 1},
                   {"Cancel", false, 1}});
        menu.Tag = QString::number(6);
        menu.SetEnabled(5, false);
        QVERIFY(!menu.Enabled(5));
        QVERIFY(menu.Enabled(6));

        // PopUp has to return while the menu is still open, as the visibility check and the
        // triggers run right after it.
        menu.PopUp(QPoint(10, 10));
        QVERIFY(menu.Menu()->isVisible());
        // Triggering a disabled QAction emits nothing, so of 3, 5 and 6 only the sub-entry 3 and
        // the entry 6 reach the spy.
        menu.Action(3)->trigger();
        menu.Action(5)->trigger();
        menu.Action(6)->trigger();
        QList<int> got;
        for (const QList<QVariant>& call : clicks)
            got << call.at(0).toInt();
        QCOMPARE(got, (QList<int>{3, 6}));
        QCOMPARE(menu.Tag, QStringLiteral("6"));

        // Clearing also closes the menu that is still popped up, and the old numbers no longer
        // lead to an action.
        menu.Clear();
        QVERIFY(!menu.Menu()->isVisible());
        QCOMPARE(menu.Count(), 0);
        QVERIFY(menu.Action(1) == nullptr);
        QCOMPARE(menu.AddEntry(QStringLiteral("Assign ID")), 1);
        // The spy still holds the two earlier clicks; without emptying it the count below would be
        // 3.
        clicks.clear();
        menu.Action(1)->trigger();
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1);
    }

    void picturesShowOnlyWhileSwitchedOn()
    {
        ctDropMenu menu;
        add(menu, {{"Assign ID", false, 1}, {"Clear ID", false, 1}, {"", true, 1}});
        // A picture number is kept even while pictures are switched off; only the icon waits for
        // the switch.
        menu.SetPicture(1, 16);
        menu.SetPicture(2, 99);
        QCOMPARE(menu.Picture(1), 16);
        QVERIFY(menu.Action(1)->icon().isNull());
        menu.SetShowPictures(true);
        QVERIFY(!menu.Action(1)->icon().isNull());
        QVERIFY(menu.Action(2)->icon().isNull()); // outside the set
        // With pictures on, a new number changes the icon at once, without switching again.
        menu.SetPicture(2, 18);
        QVERIFY(!menu.Action(2)->icon().isNull());
        menu.SetShowPictures(false);
        QVERIFY(menu.Action(1)->icon().isNull());

        // Every number of the set is a distinct picture; 0 and beyond the set are none.
        QList<QImage> images;
        for (int picture = 1; picture <= ctDropMenu::PictureCount; ++picture) {
            const QImage image = ctDropMenu::PictureIcon(picture).pixmap(16, 16).toImage();
            QVERIFY(!image.isNull());
            // Compares pixels with every earlier picture, so two numbers drawing the same image
            // fail, naming the later one.
            QVERIFY2(!images.contains(image), qPrintable(QString::number(picture)));
            images << image;
        }
        QVERIFY(ctDropMenu::PictureIcon(0).isNull());
        QVERIFY(ctDropMenu::PictureIcon(ctDropMenu::PictureCount + 1).isNull());
    }

    // A window's own set replaces the plates, for the entries shown and those added after;
    // numbers past it show none.
    void windowsOwnPictureSet()
    {
        const auto plate = [](QColor colour) {
            QPixmap pixmap(16, 16);
            pixmap.fill(colour);
            return QIcon(pixmap);
        };
        // The plates are one solid colour, so a single pixel near the middle tells which one is
        // shown.
        const auto shown = [](const QAction* action) {
            return action->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
        };
        ctDropMenu menu;
        menu.SetShowPictures(true);
        add(menu, {{"Add", false, 1}, {"Edit", false, 1}});
        menu.SetPicture(1, 1);
        menu.SetPicture(2, 3);
        // The set arrives after the numbers were given, so existing icons must be redrawn: entry 1
        // turns red, while entry 2 asks for picture 3 of a set of two and loses its icon.
        menu.SetPictureSet({plate(Qt::red), plate(Qt::green)});
        QCOMPARE(shown(menu.Action(1)), QColor(Qt::red));
        QVERIFY(menu.Action(2)->icon().isNull());
        menu.SetPicture(menu.AddEntry(QStringLiteral("Delete")), 2);
        QCOMPARE(shown(menu.Action(3)), QColor(Qt::green));
        menu.Clear();
        // The switch for pictures outlives Clear as well, since the icon shows without another
        // SetShowPictures call.
        menu.SetPicture(menu.AddEntry(QStringLiteral("Add")), 1);
        QCOMPARE(shown(menu.Action(1)), QColor(Qt::red)); // the set outlives Clear
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_MAIN(tst_ctDropMenu)
#include "tst_ctdropmenu.moc"
