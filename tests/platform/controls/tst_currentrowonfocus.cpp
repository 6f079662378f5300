/*
 * Refills a tree or a grid, brings the focus to it or leaves it there, and checks which row is
 * current afterwards and that a key acts on it. InstallCurrentRowOnFocus runs once, ahead of the
 * tests, and the views they build rely on it. One test expects a current row in a view that has
 * lost its own, the other the same cell after a refill with redraw off. Tree rows and model
 * indexes count from 0 but SpreadGrid's own calls from 1, so some checks add 1.
 */
#include "CurrentRowOnFocus.h"
#include "SpreadGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// A list filled again (its rows removed and added, as a refresh does) and then given the focus
// has a current row, so the user's Space acts on it at once; the row is not selected by it.
class tst_CurrentRowOnFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { controls::InstallCurrentRowOnFocus(); }

    void refilledViewTakesTheFocusWithACurrentRow_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("hiddenRows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("how");
        QTest::newRow("a tree refilled") << "tree" << 0 << 3 << 0 << "";
        QTest::newRow("a tree refilled while focused") << "tree" << 0 << 3 << 0 << "focused";
        QTest::newRow("a tree's current row cleared") << "tree" << 0 << 3 << 0 << "cleared";
        QTest::newRow("a grid refilled while focused") << "grid" << 0 << 3 << 0 << "focused";
        QTest::newRow("a grid's current row cleared") << "grid" << 0 << 3 << 0 << "cleared";
        QTest::newRow("a tree refilled, its first row hidden") << "tree" << 1 << 3 << 1 << "";
        // An invalid index has row -1, which is how a view with no rows is expected to end.
        QTest::newRow("a tree emptied") << "tree" << 0 << 0 << -1 << "";
        QTest::newRow("a grid refilled") << "grid" << 0 << 3 << 0 << "";
        // Grid rows 1 and 2 are hidden, which leaves the third, index 2, as the first one shown.
        QTest::newRow("a grid refilled, its first rows hidden") << "grid" << 2 << 3 << 2 << "";
    }

    void refilledViewTakesTheFocusWithACurrentRow()
    {
        QFETCH(QString, view);
        QFETCH(int, hiddenRows);
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(QString, how);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        layout->addWidget(before);
        QTreeWidget* tree = nullptr;
        SpreadGrid* grid = nullptr;
        QAbstractItemView* shown = nullptr;
        // Captures by reference, because tree and grid are still null here and one of them is set
        // further down. A tree that stays null is what sends the grid to the second branch.
        const auto fill = [&](int count) {
            if (tree) {
                // takeTopLevelItem hands the item over to the caller, so it has to be deleted
                // here.
                while (tree->topLevelItemCount() > 0)
                    delete tree->takeTopLevelItem(0);
                for (int row = 0; row < count; ++row) {
                    // The constructor puts the item into the tree, which must come before
                    // setHidden: that call has no effect on an item outside a tree.
                    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("Row %1").arg(row)});
                    item->setCheckState(0, Qt::Unchecked);
                    item->setHidden(row < hiddenRows);
                }
            } else {
                grid->SetMaxRows(0);
                grid->SetMaxRows(count);
                for (int row = 1; row <= count; ++row) {
                    grid->SetText(row, 1, QStringLiteral("Row %1").arg(row));
                    grid->SetCellType(row, 1, SpreadGrid::CellType::CheckBox);
                    grid->SetRowHidden(row, row <= hiddenRows);
                }
            }
        };
        if (view == QStringLiteral("tree")) {
            tree = new QTreeWidget(&window);
            shown = tree;
        } else {
            grid = new SpreadGrid(&window);
            grid->SetMaxCols(1);
            shown = grid;
        }
        layout->addWidget(shown);
        fill(3);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The first visit makes a row current; the refresh takes it away.
        shown->setFocus(Qt::TabFocusReason);
        QVERIFY(shown->currentIndex().isValid());
        // The view has the focus already, so no Tab follows the refill to bring a current row.
        // Waiting events are handled first, and then the row is looked for.
        if (how == QStringLiteral("focused")) {
            fill(rows);
            QCoreApplication::processEvents();
        } else {
            before->setFocus(Qt::TabFocusReason);
            fill(rows);
            if (how == QStringLiteral("cleared"))
                shown->setCurrentIndex(QModelIndex());
            // Confirms that the view has lost its current row; otherwise the Tab that follows
            // would prove nothing.
            QVERIFY(!shown->currentIndex().isValid());
            QTest::keyClick(before, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), shown);
        QCOMPARE(shown->currentIndex().row(), current);
        QVERIFY(shown->selectionModel()->selectedIndexes().isEmpty());
        // An empty view has no row for Space to act on.
        if (current < 0)
            return;
        QTest::keyClick(shown, Qt::Key_Space);
        const QModelIndex checked = shown->model()->index(current, 0);
        if (tree)
            QCOMPARE(checked.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        else
            QCOMPARE(grid->Value(current + 1, 1), 1);
    }

    // The board's refresh: a grid filled again in place, its redraw off, while it has the focus
    // or while a window it opened has it. The user stays on the cell they were on (or the
    // nearest shown row when fewer come back), and the Menu key raises the cell's menu at once.
    void refreshedInPlaceKeepsTheCurrentCell_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("row");
        QTest::newRow("as many rows, focused") << 4 << true << 2;
        QTest::newRow("as many rows, the focus elsewhere") << 4 << false << 2;
        // The current row was index 2; with two rows back, the nearest is the last, index 1.
        QTest::newRow("fewer rows, focused") << 2 << true << 1;
    }

    void refreshedInPlaceKeepsTheCurrentCell()
    {
        QFETCH(int, rows);
        QFETCH(bool, focused);
        QFETCH(int, row);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* grid = new SpreadGrid(&window);
        layout->addWidget(other);
        layout->addWidget(grid);
        const auto fill = [&](int count) {
            grid->SetReDraw(false);
            grid->SetMaxRows(0);
            grid->SetMaxCols(3);
            grid->SetColHidden(1, true);
            grid->SetMaxRows(count);
            for (int r = 1; r <= count; ++r)
                for (int c = 1; c <= 3; ++c)
                    grid->SetText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
            grid->SetReDraw(true);
        };
        fill(4);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus(Qt::TabFocusReason);
        // Counted from 0, so this is row 3 and column 3 in the grid's own numbering, clear of the
        // hidden first column.
        grid->setCurrentCell(2, 2);
        // The focus leaves before the refill and Tab brings it back afterwards; the current cell
        // must survive both.
        if (!focused)
            other->setFocus(Qt::TabFocusReason);
        fill(rows);
        QCoreApplication::processEvents();
        if (!focused)
            QTest::keyClick(other, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRow(), row);
        QCOMPARE(grid->currentColumn(), 2);
        QSignalSpy menu(grid, &SpreadGrid::CellMenu);
        // What the Menu key sends.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              grid->viewport()->mapToGlobal(QPoint(1, 1)));
        // The point is in the viewport's top left corner, away from the current cell, yet the menu
        // must be raised for the current one. The signal gives the column first, then the row
        // counted from 1, so index 2 arrives as 3.
        QApplication::sendEvent(grid->viewport(), &key);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.at(0).at(0).toInt(), 3);
        QCOMPARE(menu.at(0).at(1).toInt(), row + 1);
    }
};

QTEST_MAIN(tst_CurrentRowOnFocus)
#include "tst_currentrowonfocus.moc"
