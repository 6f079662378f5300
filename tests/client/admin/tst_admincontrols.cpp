// The index tabs, the report list and the check-list of the administration window.

#include "QVCheckList.h"
#include "QVIndexTab.h"
#include "QVReportList.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>

// Checks three widgets of the administration window one at a time, with no window or gateway
// around them. Each test builds its widget, changes it both by program calls and by simulated
// clicks or keys, and compares the resulting state with the signals recorded on the way. The
// difference between the two routes is the main point: some signals and refusals belong to the
// user's actions alone. The tests share no state and can run in any order.
class tst_AdminControls : public QObject
{
    Q_OBJECT

private slots:
    void indexTabsSwitchByClickAndByCode()
    {
        QVIndexTab tabs;
        // The bars split the caption into three tabs, while Caption() must give the text back with
        // its blanks untouched.
        tabs.SetCaption(" One | Two |Three");
        tabs.resize(400, 200);
        tabs.show();
        QCOMPARE(tabs.TabCount(), 3);
        QCOMPARE(tabs.Caption(), QString(" One | Two |Three"));
        QCOMPARE(tabs.CurrTab(), 0);
        QList<QPair<int, int>> switches;
        connect(&tabs, &QVIndexTab::Switch, this, [&](int from, int to) {
            switches.append({from, to});
        });
        // Captured by reference, so setting it later turns refusal on or off for the handler
        // already connected.
        bool refuse = false;
        connect(&tabs, &QVIndexTab::BeforeSwitch, this,
                [&](int, int, bool& cancel) { cancel = refuse; });

        auto* bar = tabs.findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        tabs.SetCurrTab(2);
        // The click and the program call both raise Switch, as pairs of old and new tab.
        QCOMPARE(switches, (QList<QPair<int, int>>{{0, 1}, {1, 2}}));
        QVERIFY(tabs.Page(2)->isVisible());

        refuse = true;
        // The tab bar is checked as well as the control, since the two could disagree after a
        // refused click. No third switch may be recorded.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(tabs.CurrTab(), 2);
        QCOMPARE(bar->currentIndex(), 2);
        QCOMPARE(switches.size(), 2);
        refuse = false;

        // A disabled tab refuses the click, not the program; the current one stays current.
        tabs.SetTabEnabled(0, false);
        // A plain QTabBar moves to another tab when its current one is disabled; this control has
        // to stay on tab 2.
        tabs.SetTabEnabled(2, false);
        QCOMPARE(tabs.CurrTab(), 2);
        QCOMPARE(bar->currentIndex(), 2);
        QVERIFY(tabs.Page(2)->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(tabs.CurrTab(), 2);
        tabs.SetCurrTab(0);
        QCOMPARE(tabs.CurrTab(), 0);
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(!tabs.TabEnabled(0));
        QCOMPARE(switches.last(), (QPair<int, int>{2, 0}));
    }

    void reportListRows()
    {
        QVReportList list;
        list.AddColumn("keyname", "Name", 1200);
        // Width 0 hides the column but it keeps its index: in row 1, sub-item 1 is "y" and
        // sub-item 2 is "13".
        list.AddColumn("keysecret", "Secret", 0);
        list.AddColumn("keyext", "Ext", 540);
        QCOMPARE(list.ColumnWidthTwips(0), 1200);
        QCOMPARE(list.ColumnWidthTwips(1), 0);
        QVERIFY(list.header()->isSectionHidden(list.ColumnIndex("keysecret")));
        QSignalSpy clicked(&list, &QVReportList::ItemClick);
        QCOMPARE(list.SelectedRow(), -1);
        // The first row added becomes the selected one; the second leaves the selection at 0.
        QCOMPARE(list.AddRow("Becker", {"x", "12"}, 45), 0);
        QCOMPARE(list.AddRow("Cole", {"y", "13"}, 46), 1);
        QCOMPARE(list.SelectedRow(), 0);
        QCOMPARE(list.SubItem(1, 2), QString("13"));
        QCOMPARE(list.Tag(1).toInt(), 46);
        list.SetGhosted(1, true);
        QVERIFY(list.Ghosted(1) && !list.Ghosted(0));
        QVERIFY(list.topLevelItem(1)->foreground(0).color() !=
                list.topLevelItem(0)->foreground(0).color());
        // Selecting by code moves the selection without raising ItemClick.
        list.SetSelectedRow(1);
        QCOMPARE(list.SelectedRow(), 1);
        QCOMPARE(clicked.size(), 0);
        // The first key press goes from row 1 to row 0 and raises ItemClick. The second finds the
        // selection at the top already and raises nothing, hence one signal.
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toInt(), 0);
        list.ClearRows();
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(list.SelectedRow(), -1);
    }

    void checkListRaisesEveryTickChange()
    {
        QVCheckList list;
        list.AddItem("Sales", 21);
        list.AddItem("Support", 22);
        list.resize(200, 100);
        list.show();
        QList<QPair<int, bool>> checks;
        connect(&list, &QVCheckList::ItemCheck, this, [&](int index) {
            // Records the current row, not the index passed in, to prove that the ticked item is
            // already current when the handler runs.
            checks.append({list.ListIndex(), list.Selected(index)});
        });
        QCOMPARE(list.ItemData(1), 22);
        list.SetSelected(1, true);
        QCOMPARE(checks, (QList<QPair<int, bool>>{{1, true}}));
        // Setting a tick that is already set raises no event.
        list.SetSelected(1, true);
        QCOMPARE(checks.size(), 1);

        // A click on the first item's box: that item is current when the event comes.
        QStyleOptionViewItem option;
        // The style works out where the box lies, so the click hits it under whatever style the
        // test runs with. Without HasCheckIndicator the option would describe an item that has no
        // box.
        option.initFrom(&list);
        option.rect = list.visualItemRect(list.item(0));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(checks.size(), 2);
        // Row 1 was current before the click, so the 0 shows that the current row moved first.
        QCOMPARE(checks.last(), (QPair<int, bool>{0, true}));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(tst_AdminControls)
#include "tst_admincontrols.moc"
