#include "SpreadGrid.h"
#include "Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

// The grid layer: its row and column numbering, cell kinds, twips, sorting and printing.
class tst_SpreadGrid : public QObject
{
    Q_OBJECT

    // The editor of a combo box cell while it is open.
    static QComboBox* listEditor(const SpreadGrid& grid)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* combo = grid.findChild<QComboBox*>();
        return combo && combo->isVisible() ? combo : nullptr;
    }

private slots:
    void numberingMapsHeadersToRowAndColumnZero()
    {
        SpreadGrid grid;
        grid.SetMaxCols(3);
        grid.SetMaxRows(2);
        grid.SetText(0, 2, QStringLiteral("Name"));
        grid.SetText(2, 3, QStringLiteral("last"));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
        QCOMPARE(grid.item(1, 2)->text(), QStringLiteral("last"));
        QCOMPARE(grid.Text(0, 2), QStringLiteral("Name"));
        // Outside the grid nothing is written and nothing is read.
        grid.SetText(3, 1, QStringLiteral("x"));
        QCOMPARE(grid.MaxRows(), 2);
        QCOMPARE(grid.Text(3, 1), QString());

        grid.SetRowHidden(0, true);
        grid.SetColHidden(0, true);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QVERIFY(grid.verticalHeader()->isHidden());
        QVERIFY(grid.RowHidden(0));
        grid.SetColHidden(-1, true);
        QVERIFY(grid.ColHidden(1) && grid.ColHidden(3));

        // -1 writes every data row of a column.
        grid.SetBackColor(-1, 1, Qt::green);
        QCOMPARE(grid.BackColor(1, 1), QColor(Qt::green));
        QCOMPARE(grid.BackColor(2, 1), QColor(Qt::green));
        QVERIFY(grid.BackColor(1, 2) != QColor(Qt::green));
    }

    void columnTypesOutliveTheRows()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetCellType(-1, 2, SpreadGrid::CellType::Edit, 5);
        grid.SetMaxRows(0);
        grid.SetMaxRows(1);
        grid.SetText(1, 2, QStringLiteral("abcdefgh"));
        QCOMPARE(grid.Text(1, 2), QStringLiteral("abcde"));
        QCOMPARE(grid.GetCellType(1, 2), SpreadGrid::CellType::Edit);
        QVERIFY(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
        grid.SetLocked(1, 2, true);
        QVERIFY(!(grid.item(0, 1)->flags() & Qt::ItemIsEditable));
        // Text cells take any length and are never edited.
        grid.SetText(1, 1, QString(300, u'x'));
        QCOMPARE(grid.Text(1, 1).size(), 300);
        QVERIFY(!(grid.item(0, 0)->flags() & Qt::ItemIsEditable));
    }

    void checkBoxCellsToggleOnAClickUnlessLocked()
    {
        SpreadGrid grid;
        grid.resize(400, 200);
        grid.SetMaxCols(2);
        grid.SetMaxRows(2);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::CheckBox);
        grid.SetValue(-1, 1, 0);
        grid.SetValue(1, 1, 1);
        QCOMPARE(grid.Value(1, 1), 1);
        QCOMPARE(grid.Value(2, 1), 0);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint centre = grid.visualItemRect(grid.item(1, 0)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(grid.Value(2, 1), 1);
        grid.SetLocked(2, 1, true);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(grid.Value(2, 1), 1);
        // Other cells read their text as a number.
        grid.SetText(1, 2, QStringLiteral(" 7 "));
        QCOMPARE(grid.Value(1, 2), 7);
    }

    // Space on a check box cell is a click on its box: the press, the tick, the click. A mouse
    // click raises the same press and click. A locked cell keeps its tick (its window ticks it)
    // and still tells of the click, by the key as by the mouse.
    void spaceTicksACheckBoxCellAsAClick()
    {
        SpreadGrid grid;
        grid.resize(400, 200);
        grid.SetMaxCols(2);
        grid.SetMaxRows(2);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::CheckBox);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QStringList heard;
        connect(&grid, &QTableWidget::cellPressed, &grid, [&](int row, int col) {
            heard << QStringLiteral("pressed %1").arg(grid.Value(row + 1, col + 1));
        });
        connect(&grid, &QTableWidget::cellClicked, &grid, [&](int row, int col) {
            heard << QStringLiteral("clicked %1").arg(grid.Value(row + 1, col + 1));
        });
        grid.setCurrentCell(1, 0);
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        QCOMPARE(grid.Value(2, 1), 1);
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        QCOMPARE(grid.Value(2, 1), 0);
        QCOMPARE(heard, (QStringList{"pressed 0", "clicked 1", "pressed 1", "clicked 0"}));
        heard.clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualItemRect(grid.item(1, 0)).center());
        QCOMPARE(heard, (QStringList{"pressed 0", "clicked 1"}));
        heard.clear();
        grid.SetLocked(2, 1, true);
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        QCOMPARE(grid.Value(2, 1), 1);
        QCOMPARE(heard, (QStringList{"pressed 1", "clicked 1"}));
        heard.clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualItemRect(grid.item(1, 0)).center());
        QCOMPARE(grid.Value(2, 1), 1);
        QCOMPARE(heard, (QStringList{"pressed 1", "clicked 1"}));
        // Space elsewhere ticks nothing.
        grid.setCurrentCell(0, 1);
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        QCOMPARE(grid.Value(1, 1), 0);
    }

    // The active cell of a focused grid shows the focus while no cell is selected (a grid given
    // the focus, or filled again), also over a cell's own colour and on a check box cell; the
    // grid without the focus shows none.
    void activeCellShowsTheFocusWithoutASelection_data()
    {
        QTest::addColumn<SpreadGrid::CellType>("type");
        QTest::newRow("coloured text") << SpreadGrid::CellType::Text;
        QTest::newRow("check box") << SpreadGrid::CellType::CheckBox;
    }
    void activeCellShowsTheFocusWithoutASelection()
    {
        QFETCH(SpreadGrid::CellType, type);
        QWidget window;
        auto* grid = new SpreadGrid(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetMaxCols(2);
        grid->SetMaxRows(3);
        grid->SetCellType(-1, 1, type);
        grid->SetText(2, 1, QStringLiteral("Adler, Xavier"));
        if (type == SpreadGrid::CellType::Text)
            grid->SetBackColor(-1, 1, Qt::green);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The mouse moved the focus last: the style draws no focus of its own.
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(1, 0),
                                                QItemSelectionModel::NoUpdate);
        QVERIFY(grid->selectedItems().isEmpty());
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        const auto cellImage = [&] {
            QCoreApplication::processEvents();
            return grid->viewport()->grab().toImage().copy(cell);
        };
        other->setFocus();
        const QImage unfocused = cellImage();
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        QVERIFY(cellImage() != unfocused);
        other->setFocus();
        QCOMPARE(cellImage(), unfocused);
    }

    // Tab and Shift+Tab leave the grid for the window's next and previous control wherever the
    // active cell is; the arrows move the active cell.
    void tabLeavesTheGridAndTheArrowsMoveInIt()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* grid = new SpreadGrid(&window);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget : std::initializer_list<QWidget*>{before, grid, after})
            layout->addWidget(widget);
        grid->SetMaxCols(3);
        grid->SetMaxRows(2);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // The menu key on the grid tells the active cell and the place below it; a right click
    // of the mouse, which the windows take from the press, and a grid without an active cell
    // tell nothing.
    void menuKeyTellsTheActiveCell()
    {
        SpreadGrid grid;
        grid.resize(400, 200);
        grid.SetMaxCols(3);
        grid.SetMaxRows(3);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy menus(&grid, &SpreadGrid::CellMenu);
        const auto press = [&](QContextMenuEvent::Reason reason) {
            QContextMenuEvent event(reason, QPoint(1, 1),
                                    grid.viewport()->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(grid.viewport(), &event);
        };
        grid.setCurrentIndex(QModelIndex());
        press(QContextMenuEvent::Keyboard);
        QCOMPARE(menus.count(), 0);
        grid.setCurrentCell(2, 1);
        press(QContextMenuEvent::Keyboard);
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus[0][0].toInt(), 2);
        QCOMPARE(menus[0][1].toInt(), 3);
        QCOMPARE(
            menus[0][2].toPoint(),
            grid.viewport()->mapToGlobal(grid.visualRect(grid.model()->index(2, 1)).bottomLeft()));
        press(QContextMenuEvent::Mouse);
        QCOMPARE(menus.count(), 1);
    }

    // A combo box cell changes only through its list, opened by Alt+Down, Alt+Up or F4 (or the
    // mouse): no other key, nor a move of the active cell onto it by the keys, opens it or
    // changes its choice, also where the active cell's move starts an edit.
    void comboBoxCellsChangeOnlyThroughTheirList_data()
    {
        QTest::addColumn<bool>("editOnMove");
        QTest::newRow("edit by double click or F2") << false;
        QTest::newRow("edit on every move of the active cell") << true;
    }
    void comboBoxCellsChangeOnlyThroughTheirList()
    {
        QFETCH(bool, editOnMove);
        SpreadGrid grid;
        grid.resize(400, 200);
        if (editOnMove)
            grid.setEditTriggers(QAbstractItemView::CurrentChanged |
                                 QAbstractItemView::SelectedClicked);
        grid.SetMaxCols(3);
        grid.SetMaxRows(2);
        grid.SetCellType(-1, 2, SpreadGrid::CellType::ComboBox);
        grid.SetComboList(-1, 2, QStringLiteral("In\tOut\tLunch\t"));
        grid.SetText(1, 2, QStringLiteral("Out"));
        grid.SetText(2, 2, QStringLiteral("Out"));
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setCurrentCell(0, 0);
        grid.setFocus();
        QTest::keyClick(grid.viewport(), Qt::Key_Right);
        QCOMPARE(grid.currentColumn(), 1);
        const QList<QPair<int, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Home, {}},  {Qt::Key_I, {}},   {Qt::Key_L, {}},
            {Qt::Key_Space, {}}, {Qt::Key_F2, {}},  {Qt::Key_Down, {}},
            {Qt::Key_Up, {}},    {Qt::Key_End, {}}, {Qt::Key_Left, {}}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
            QVERIFY2(!listEditor(grid), qPrintable(QString::number(key, 16)));
            QCOMPARE(grid.Text(1, 2), QStringLiteral("Out"));
            QCOMPARE(grid.Text(2, 2), QStringLiteral("Out"));
            grid.setCurrentCell(0, 1);
        }

        // The list's keys: Alt+Down opens it, the arrows choose, Enter takes the choice.
        QTest::keyClick(grid.viewport(), Qt::Key_Down, Qt::AltModifier);
        auto* combo = grid.findChild<QComboBox*>();
        QVERIFY(combo && combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_COMPARE(grid.Text(1, 2), QStringLiteral("In"));
        QTRY_VERIFY(!listEditor(grid));
        // Esc closes the list and the edit with the choice unchanged; no key reaches it then.
        QTest::keyClick(grid.viewport(), Qt::Key_F4);
        combo = grid.findChild<QComboBox*>();
        QVERIFY(combo && combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!listEditor(grid));
        QCOMPARE(grid.focusWidget(), &grid);
        QTest::keyClick(grid.viewport(), Qt::Key_End);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("In"));
    }

    // The text of a combo box cell chooses an item of its list, and its value is the position.
    void comboBoxCellsChooseFromTheirList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("an item") << "In\tOut\tLunch\t"
                                 << "Out"
                                 << "Out" << 1;
        QTest::newRow("the first item") << "In\tOut\t"
                                        << "In"
                                        << "In" << 0;
        QTest::newRow("any case") << "In\tOut\tLunch\t"
                                  << "lunch"
                                  << "Lunch" << 2;
        QTest::newRow("not an item") << "In\tOut\t"
                                     << "Away"
                                     << "" << -1;
        QTest::newRow("no items") << ""
                                  << "Out"
                                  << "" << -1;
        QTest::newRow("nothing written") << "In\tOut\t"
                                         << ""
                                         << "" << -1;
    }

    void comboBoxCellsChooseFromTheirList()
    {
        QFETCH(QString, list);
        QFETCH(QString, written);
        QFETCH(QString, text);
        QFETCH(int, value);
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::ComboBox);
        grid.SetMaxRows(1);
        grid.SetComboList(1, 1, list);
        grid.SetText(1, 1, written);
        QCOMPARE(grid.Text(1, 1), text);
        QCOMPARE(grid.Value(1, 1), value);
        QCOMPARE(grid.GetCellType(1, 1), SpreadGrid::CellType::ComboBox);
        QVERIFY(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    }

    void comboBoxValueChoosesByPosition()
    {
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetMaxRows(2);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::ComboBox);
        grid.SetComboList(-1, 1, QStringLiteral("In\tOut\tLunch\t"));
        QCOMPARE(grid.ComboList(2, 1), (QStringList{"In", "Out", "Lunch"}));
        grid.SetValue(1, 1, 2);
        QCOMPARE(grid.Text(1, 1), QStringLiteral("Lunch"));
        grid.SetValue(1, 1, 3);
        QCOMPARE(grid.Value(1, 1), -1);
        // A new list keeps the chosen item only when it is still there.
        grid.SetText(2, 1, QStringLiteral("Out"));
        grid.SetComboList(2, 1, QStringLiteral("Out\tIn\t"));
        QCOMPARE(grid.Value(2, 1), 0);
        grid.SetComboList(2, 1, QStringLiteral("In\t"));
        QCOMPARE(grid.Text(2, 1), QString());
    }

    // Of two items that read alike, the cell keeps the one chosen, by the program or through
    // the list, also when its list is given again; a text chooses the first.
    void comboBoxCellsKeepWhichOfTwinItemsWasChosen()
    {
        SpreadGrid grid;
        grid.resize(400, 200);
        grid.SetMaxCols(1);
        grid.SetMaxRows(1);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::ComboBox);
        const QString list = QStringLiteral("[Ignore]\tPhone\tPhone\t");
        grid.SetComboList(1, 1, list);
        grid.SetValue(1, 1, 2);
        QCOMPARE(grid.Text(1, 1), QStringLiteral("Phone"));
        QCOMPARE(grid.Value(1, 1), 2);
        grid.SetComboList(1, 1, list);
        QCOMPARE(grid.Value(1, 1), 2);
        grid.SetText(1, 1, QStringLiteral("phone"));
        QCOMPARE(grid.Value(1, 1), 1);

        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setCurrentCell(0, 0);
        grid.setFocus();
        QTest::keyClick(grid.viewport(), Qt::Key_F4);
        QComboBox* combo = listEditor(grid);
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), 1);
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!listEditor(grid));
        QCOMPARE(grid.Value(1, 1), 2);
        // The list opens on the item chosen, not on the first of its text.
        QTest::keyClick(grid.viewport(), Qt::Key_F4);
        combo = listEditor(grid);
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), 2);
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!listEditor(grid));
        QCOMPARE(grid.Value(1, 1), 2);
    }

    void widthsAndHeightsAreTwips()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(2);
        grid.SetColWidth(1, 1500);
        QCOMPARE(grid.columnWidth(0), 100);
        QCOMPARE(grid.ColWidth(1), 1500);
        grid.SetRowHeight(2, 450);
        QCOMPARE(grid.rowHeight(1), 30);
        QCOMPARE(grid.RowHeight(2), 450);

        grid.SetText(1, 2, QStringLiteral("short"));
        const int narrow = grid.MaxTextColWidth(2);
        grid.SetText(2, 2, QStringLiteral("a much longer text than the first"));
        QVERIFY(grid.MaxTextColWidth(2) > narrow);
        QCOMPARE(grid.MaxTextColWidth(2) % 15, 0);

        // Only a wrapping column makes a row taller than one line.
        grid.SetColWidth(2, 600);
        const int oneLine = grid.MaxTextRowHeight(2);
        grid.SetWordWrap(2, true);
        QVERIFY(grid.MaxTextRowHeight(2) > oneLine * 2);
        QCOMPARE(grid.MaxTextRowHeight(1), oneLine);
    }

    // A cell not there yet enters the grid written, as one change; its column's kind holds.
    void newCellIsOneChange()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(2);
        grid.SetCellType(-1, 2, SpreadGrid::CellType::Edit, 3);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
        grid.SetText(1, 2, QStringLiteral("abcdef"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("abc"));
        grid.SetHAlign(-1, 1, Qt::AlignHCenter);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(grid.HAlign(2, 1), Qt::AlignHCenter);
        grid.SetLocked(2, 2, true);
        QCOMPARE(changes.count(), 4);
        QVERIFY(grid.Locked(2, 2));
        QVERIFY(!(grid.item(1, 1)->flags() & Qt::ItemIsEditable));
        grid.SetRowItemData(1, 77);
        QCOMPARE(grid.RowItemData(1), 77);
    }

    // With redraw off, a grid emptied and filled again keeps its cells: a cell reads as new
    // until it is written, and what no write reached is new when redraw goes on. The views
    // hear of no cell one by one.
    void emptiedAndFilledWithRedrawOffKeepsItsCells()
    {
        SpreadGrid grid;
        grid.SetMaxCols(3);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::CheckBox);
        grid.SetMaxRows(3);
        const int oneLine = grid.RowHeight(1);
        for (int r = 1; r <= 3; ++r) {
            grid.SetValue(r, 1, 1);
            grid.SetCell(r, 2,
                         {.text = QStringLiteral("Row %1").arg(r),
                          .backColor = QColor(Qt::yellow),
                          .locked = true});
            grid.SetText(r, 3, QStringLiteral("x"));
            grid.SetRowItemData(r, 10 + r);
            grid.SetRowHeight(r, 600);
        }
        QTableWidgetItem* const kept = grid.item(0, 1);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(grid.model(), &QAbstractItemModel::rowsRemoved);

        grid.SetReDraw(false);
        grid.SetMaxRows(0);
        QCOMPARE(grid.MaxRows(), 0);
        QCOMPARE(grid.Text(1, 2), QString());
        grid.SetMaxRows(2);
        QCOMPARE(grid.Text(1, 2), QString());
        QCOMPARE(grid.Value(1, 1), 0);
        QCOMPARE(grid.RowItemData(1), 0);
        QCOMPARE(grid.RowHeight(1), oneLine);
        QCOMPARE(grid.BackColor(1, 2), grid.palette().color(QPalette::Base));
        grid.SetCell(
            1, 2,
            {.text = QStringLiteral("Row 1"), .backColor = QColor(Qt::yellow), .locked = true});
        grid.SetText(2, 2, QStringLiteral("Changed"));
        grid.SetRowHeight(2, 600);
        grid.SetReDraw(true);

        QCOMPARE(changes.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.item(0, 1), kept);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("Row 1"));
        QCOMPARE(grid.BackColor(1, 2), QColor(Qt::yellow));
        QVERIFY(grid.Locked(1, 2));
        // Not written again: the check box is clear, as in its column's new cells.
        QCOMPARE(grid.Value(1, 1), 0);
        QCOMPARE(grid.GetCellType(1, 1), SpreadGrid::CellType::CheckBox);
        QVERIFY(!grid.item(0, 2));
        QCOMPARE(grid.RowItemData(1), 0);
        QCOMPARE(grid.RowHeight(1), oneLine);
        QCOMPARE(grid.RowHeight(2), 600);
        QCOMPARE(grid.Text(2, 2), QStringLiteral("Changed"));
        QVERIFY(!grid.Locked(2, 2));
        QCOMPARE(grid.BackColor(2, 2), grid.palette().color(QPalette::Base));

        // With redraw on, rows go at once.
        grid.SetMaxRows(0);
        QCOMPARE(grid.rowCount(), 0);
    }

    // An edit cell of a multi-line column: Enter starts a new line, the length limit holds for
    // typed text, and leaving the cell stores the lines; a column left single-line edits in one
    // line, which Enter ends.
    void multiLineEditCell()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(1);
        grid.SetCellType(-1, 1, SpreadGrid::CellType::Edit, 12);
        grid.SetCellType(-1, 2, SpreadGrid::CellType::Edit, 12);
        grid.SetEditMultiLine(2, true);
        grid.SetText(1, 1, QStringLiteral("In"));
        grid.SetText(1, 2, QStringLiteral("Out"));
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentCell(0, 1);
        grid.edit(grid.model()->index(0, 1));
        auto* box = grid.findChild<QPlainTextEdit*>();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->toPlainText(), QStringLiteral("Out"));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Back"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("at three pm"));
        QCOMPARE(box->toPlainText(), QStringLiteral("Back\nat thre"));
        // A key typed inside a full cell is the one refused, not the cell's last character.
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(2);
        box->setTextCursor(cursor);
        QTest::keyClicks(box, QStringLiteral("X"));
        QCOMPARE(box->toPlainText(), QStringLiteral("Back\nat thre"));
        QCOMPARE(box->textCursor().position(), 2);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("Back\nat thre"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        grid.SetEditMultiLine(2, false);
        grid.setCurrentCell(0, 1);
        grid.edit(grid.model()->index(0, 1));
        QVERIFY(!grid.findChild<QPlainTextEdit*>());
        auto* line = grid.findChild<QLineEdit*>();
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->maxLength(), 12);
    }

    void cellWrittenAtOnce()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(1);
        grid.SetCellType(-1, 2, SpreadGrid::CellType::Edit, 4);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
        grid.SetCell(1, 2,
                     {.text = QStringLiteral("Meeting"),
                      .hAlign = Qt::AlignHCenter,
                      .backColor = QColor(Qt::yellow),
                      .foreColor = QColor(Qt::red),
                      .locked = true});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("Meet"));
        QCOMPARE(grid.HAlign(1, 2), Qt::AlignHCenter);
        QCOMPARE(grid.BackColor(1, 2), QColor(Qt::yellow));
        QCOMPARE(grid.ForeColor(1, 2), QColor(Qt::red));
        QVERIFY(grid.Locked(1, 2));
        QVERIFY(!(grid.item(0, 1)->flags() & Qt::ItemIsEditable));
        // On a cell that is there, what is left out stays.
        grid.SetCell(1, 2, {.text = QStringLiteral("In")});
        QCOMPARE(grid.Text(1, 2), QStringLiteral("In"));
        QCOMPARE(grid.BackColor(1, 2), QColor(Qt::yellow));
        QVERIFY(grid.Locked(1, 2));
        // Outside the grid nothing is written.
        grid.SetCell(2, 1, {.text = QStringLiteral("x")});
        grid.SetCell(-1, 1, {.text = QStringLiteral("x")});
        QCOMPARE(grid.Text(1, 1), QString());
    }

    // Widths are measured once per text, and again in a new font.
    void textWidthsFollowTheFont()
    {
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetMaxRows(2);
        const QString text = QStringLiteral("Back after the meeting");
        grid.SetText(1, 1, text);
        grid.SetText(2, 1, text);
        const int measured = PixelsToTwips(grid.fontMetrics().horizontalAdvance(text) + 6);
        QCOMPARE(grid.MaxTextColWidth(1), measured);
        grid.SetColWidth(1, measured / 2);
        grid.SetWordWrap(1, true);
        const int wrapped = grid.MaxTextRowHeight(1);

        grid.SetFontSize(grid.font().pointSizeF() * 2);
        QCOMPARE(grid.MaxTextColWidth(1),
                 PixelsToTwips(grid.fontMetrics().horizontalAdvance(text) + 6));
        QVERIFY(grid.MaxTextColWidth(1) > measured);
        QVERIFY(grid.MaxTextRowHeight(1) > wrapped);
    }

    // A change to a cell already in the grid tells the views which role changed, once; a
    // header's change tells the header.
    void changedCellTellsItsRole_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QList<int>>("roles");
        QTest::newRow("text") << 0 << QList<int>{Qt::DisplayRole, Qt::EditRole};
        QTest::newRow("alignment") << 1 << QList<int>{Qt::TextAlignmentRole};
        QTest::newRow("back colour") << 2 << QList<int>{Qt::BackgroundRole};
        QTest::newRow("kind of the whole column") << 3 << QList<int>{Qt::UserRole + 1};
        QTest::newRow("length limit") << 4 << QList<int>{Qt::UserRole + 2};
    }
    void changedCellTellsItsRole()
    {
        QFETCH(int, way);
        QFETCH(QList<int>, roles);
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(2);
        grid.SetText(0, 2, QStringLiteral("Title"));
        grid.SetText(2, 2, QStringLiteral("Abcdefgh"));
        if (way == 4)
            grid.SetCellType(2, 2, SpreadGrid::CellType::Edit, 20);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy headers(grid.model(), &QAbstractItemModel::headerDataChanged);
        for (int again = 0; again < 2; ++again) {
            switch (way) {
            case 0:
                grid.SetText(2, 2, QStringLiteral("Changed"));
                break;
            case 1:
                grid.SetHAlign(2, 2, Qt::AlignRight);
                break;
            case 2:
                grid.SetBackColor(2, 2, Qt::yellow);
                break;
            case 3:
                grid.SetCellType(-1, 2, SpreadGrid::CellType::StaticText);
                break;
            case 4:
                grid.SetCellType(2, 2, SpreadGrid::CellType::Edit, 4);
                break;
            }
        }
        // A shorter limit also cuts the text: a second change.
        QCOMPARE(changes.count(), way == 4 ? 2 : 1);
        QCOMPARE(changes.first().at(0).value<QModelIndex>(), grid.model()->index(1, 1));
        QCOMPARE(changes.first().at(2).value<QList<int>>(), roles);
        QCOMPARE(headers.count(), 0);
        if (way == 3)
            QCOMPARE(grid.GetCellType(2, 2), SpreadGrid::CellType::StaticText);
        if (way == 4)
            QCOMPARE(grid.Text(2, 2), QStringLiteral("Abcd"));

        grid.SetText(0, 2, QStringLiteral("Another title"));
        QCOMPARE(headers.count(), 1);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Another title"));
    }

    // A row is as tall as the tallest text of its wrapping, shown columns: wrapped in the
    // column's width, or on the lines it holds.
    void rowHeightFollowsItsWrappedTexts_data()
    {
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taller");
        const QString longText = QStringLiteral("Back after the meeting with the customer");
        QTest::newRow("cut, wrapping") << true << false << longText << true;
        QTest::newRow("cut, not wrapping") << false << false << longText << false;
        QTest::newRow("cut, wrapping, hidden") << true << true << longText << false;
        QTest::newRow("fits, on two lines") << true << false << QStringLiteral("In\nOut") << true;
        QTest::newRow("fits, one line") << true << false << QStringLiteral("In") << false;
    }
    void rowHeightFollowsItsWrappedTexts()
    {
        QFETCH(bool, wraps);
        QFETCH(bool, hidden);
        QFETCH(QString, text);
        QFETCH(bool, taller);
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(1);
        grid.SetText(1, 1, QStringLiteral("x"));
        grid.SetText(1, 2, text);
        const int oneLine = grid.MaxTextRowHeight(1);
        grid.SetWordWrap(1, true);
        grid.SetWordWrap(2, wraps);
        grid.SetColHidden(2, hidden);
        // Wide enough for the short texts, too narrow for the long one.
        grid.SetColWidth(
            2, PixelsToTwips(
                   grid.fontMetrics().horizontalAdvance(QStringLiteral("Back after the")) + 6));
        QCOMPARE(grid.MaxTextRowHeight(1) > oneLine, taller);
        // With the redraw switch off, as the widths will be when it goes on.
        grid.SetReDraw(false);
        grid.SetColWidth(2, 30000);
        QCOMPARE(grid.MaxTextRowHeight(1) > oneLine, taller && text.contains(u'\n'));
        grid.SetReDraw(true);
    }

    // However a cell's text changes, it reads and measures as its new text.
    void changedTextReadsAndMeasuresAnew_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("expected");
        QTest::newRow("written") << 0 << QStringLiteral("A much longer text than before");
        QTest::newRow("edited through the model") << 1 << QStringLiteral("Edited in the view");
        QTest::newRow("a number as the value") << 2 << QStringLiteral("123456789");
        QTest::newRow("cut to an edit cell's length") << 3 << QStringLiteral("Short");
        QTest::newRow("left unwritten in a refill") << 4 << QString();
    }
    void changedTextReadsAndMeasuresAnew()
    {
        QFETCH(int, way);
        QFETCH(QString, expected);
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetMaxRows(2);
        grid.SetText(1, 1, QStringLiteral("Short text"));
        grid.SetText(2, 1, QStringLiteral("x"));
        QCOMPARE(
            grid.MaxTextColWidth(1),
            PixelsToTwips(grid.fontMetrics().horizontalAdvance(QStringLiteral("Short text")) + 6));
        const QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        switch (way) {
        case 0:
            grid.SetText(1, 1, expected);
            break;
        case 1:
            grid.model()->setData(grid.model()->index(0, 0), expected);
            break;
        case 2:
            grid.item(0, 0)->setData(Qt::DisplayRole, 123456789);
            break;
        case 3:
            grid.SetCellType(1, 1, SpreadGrid::CellType::Edit, 5);
            break;
        case 4:
            grid.SetReDraw(false);
            grid.SetMaxRows(0);
            grid.SetMaxRows(2);
            grid.SetText(2, 1, QStringLiteral("x"));
            grid.SetReDraw(true);
            break;
        }
        QCOMPARE(grid.Text(1, 1), expected);
        // With the redraw switch on, the views hear of the change.
        if (way != 4)
            QVERIFY(!changed.isEmpty());
        const QString widest = expected.size() > 1 ? expected : QStringLiteral("x");
        QCOMPARE(grid.MaxTextColWidth(1),
                 PixelsToTwips(grid.fontMetrics().horizontalAdvance(widest) + 6));
    }

    void rowItemDataMovesWithTheSortedRow()
    {
        SpreadGrid grid;
        grid.SetMaxCols(2);
        grid.SetMaxRows(3);
        const QStringList names = {QStringLiteral("Zeta"), QStringLiteral("Adams"),
                                   QStringLiteral("Moss")};
        for (int r = 1; r <= 3; ++r) {
            grid.SetText(r, 2, names[r - 1]);
            grid.SetRowItemData(r, 100 + r);
        }
        grid.SortRows(2, Qt::AscendingOrder);
        QCOMPARE(grid.Text(1, 2), QStringLiteral("Adams"));
        QCOMPARE(grid.RowItemData(1), 102);
        QCOMPARE(grid.Text(3, 2), QStringLiteral("Zeta"));
        QCOMPARE(grid.RowItemData(3), 101);
    }

    void activeCellAndCellUnderAPoint()
    {
        SpreadGrid grid;
        grid.resize(300, 150);
        grid.SetMaxCols(10);
        grid.SetMaxRows(50);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetActiveCell(30, 3);
        QCOMPARE(grid.ActiveRow(), 30);
        QCOMPARE(grid.ActiveCol(), 3);
        int row = 0;
        int col = 0;
        QVERIFY(grid.GetCellFromScreenCoord(QPoint(2, 2), &row, &col));
        QCOMPARE(row, 30);
        QCOMPARE(col, 3);
        grid.SetActiveCell(1, 1);
        grid.SetText(2, 2, QStringLiteral("x"));
        const QPoint inside = grid.visualItemRect(grid.item(1, 1)).center();
        QVERIFY(grid.GetCellFromScreenCoord(inside, &row, &col));
        QCOMPARE(row, 2);
        QCOMPARE(col, 2);
        QVERIFY(!grid.GetCellFromScreenCoord(QPoint(-5, -5), &row, &col));
    }

    void foreColourOfAllCellsReplacesSingleColours()
    {
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetMaxRows(2);
        grid.SetForeColor(1, 1, Qt::red);
        QCOMPARE(grid.ForeColor(1, 1), QColor(Qt::red));
        grid.SetForeColor(-1, -1, Qt::blue);
        QCOMPARE(grid.ForeColor(1, 1), QColor(Qt::blue));
        QCOMPARE(grid.ForeColor(2, 1), QColor(Qt::blue));
        grid.SetFontSize(14);
        QCOMPARE(grid.font().pointSizeF(), 14.0);
        grid.SetFontSize(0);
        QCOMPARE(grid.font().pointSizeF(), 14.0);
    }

    void printsPagesOfRowsUnderTheHeader()
    {
        QTemporaryDir dir;
        SpreadGrid grid;
        grid.SetMaxCols(3);
        grid.SetMaxRows(200);
        for (int r = 1; r <= 200; ++r) {
            grid.SetText(r, 1, QStringLiteral("Row %1").arg(r));
            grid.SetBackColor(r, 2, Qt::yellow);
        }
        grid.SetColHidden(3, true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("grid.pdf"));
        printer.setOutputFileName(file);
        const QPageLayout before = printer.pageLayout();
        QVERIFY(grid.Print(printer, QStringLiteral("/cBoard/n/n/cPrinted today/n"), 750));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray content = pdf.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QVERIFY(content.count("/Type /Page\n") + content.count("/Type /Page ") +
                    content.count("/Type /Page>") >=
                2);
        // The margins were the job's: the printer has its own again.
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
    }
    // Cell fonts, the header click, page breaks that go with their rows, and the laid-out flag.
    void timeCardFeatures()
    {
        SpreadGrid grid;
        QVERIFY(!grid.LaidOut());
        grid.SetMaxCols(3);
        QVERIFY(grid.LaidOut());
        grid.SetMaxRows(4);

        QFont bold = grid.font();
        bold.setBold(true);
        grid.SetCellFont(2, -1, bold);
        QVERIFY(grid.CellFont(2, 1).bold() && grid.CellFont(2, 3).bold());
        QVERIFY(!grid.CellFont(1, 1).bold());

        QSignalSpy clicks(&grid, &SpreadGrid::ColumnHeaderClicked);
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1);

        grid.SetRowPageBreak(3, true);
        grid.SetRowPageBreak(9, true); // outside the grid: nothing
        QVERIFY(grid.RowPageBreak(3));
        QVERIFY(!grid.RowPageBreak(2) && !grid.RowPageBreak(9));
        grid.SetMaxRows(2);
        grid.SetMaxRows(4);
        QVERIFY(!grid.RowPageBreak(3));

        // Two breaks print three pages of a grid that fits one.
        grid.SetRowPageBreak(2, true);
        grid.SetRowPageBreak(4, true);
        for (int r = 1; r <= 4; ++r)
            grid.SetText(r, 1, QStringLiteral("row %1").arg(r));
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("breaks.pdf"));
        printer.setOutputFileName(file);
        QVERIFY(grid.Print(printer, QString(), 720));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray content = pdf.readAll();
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page ") +
                     content.count("/Type /Page>"),
                 3);
    }
};

QTEST_MAIN(tst_SpreadGrid)
#include "tst_spreadgrid.moc"
