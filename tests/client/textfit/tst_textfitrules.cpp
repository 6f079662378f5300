#include "CutCells.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// How controls placed by hand grow to their texts once the fit is installed.
class tst_TextFitRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forms::InstallTextFit(); }

    // A caption grows away from the edge its text is aligned to; its parent frame, then the
    // fixed-size window, widen where they are too small to hold it.
    void controlsGrowFromTheirAlignedEdge()
    {
        QWidget window;
        window.setFixedSize(200, 120);
        auto* frame = new QFrame(&window);
        frame->setGeometry(10, 10, 150, 100);
        auto* caption = new QLabel(QStringLiteral("Expired Color:"), frame);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setGeometry(100, 10, 20, 17);
        auto* check =
            new QCheckBox(QStringLiteral("Manage Resource and all of its bookings"), frame);
        check->setGeometry(60, 40, 40, 17);
        auto* button = new QPushButton(QStringLiteral("Customizable"), frame);
        button->setGeometry(40, 70, 20, 25);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(caption->geometry().right(), 119);
        QVERIFY(caption->width() >= caption->sizeHint().width());
        QCOMPARE(check->x(), 60);
        QVERIFY(check->width() >= check->sizeHint().width());
        QVERIFY(frame->width() >= check->geometry().right() + 1);
        QVERIFY(window.width() >= frame->geometry().right() + 1);
        QVERIFY(qAbs(button->geometry().center().x() - QRect(40, 70, 20, 25).center().x()) <= 1);
        QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()));

        // A text changed later, and a window's own re-placing, are fitted again.
        caption->setText(QStringLiteral("Expired Color of the status:"));
        QTRY_VERIFY(caption->width() >= caption->sizeHint().width());
        check->setGeometry(60, 40, 40, 17);
        QVERIFY(check->width() >= check->sizeHint().width());

        // A caption of two lines needs the width of its longer line only.
        QWidget twoLines;
        twoLines.setFixedSize(200, 60);
        auto* hours = new QPushButton(QStringLiteral("&Manage Hours\nof Operation"), &twoLines);
        const int line = hours->fontMetrics().horizontalAdvance(QStringLiteral("Manage Hours"));
        const QRect place(10, 10, line + 24, 40);
        hours->setGeometry(place);
        twoLines.show();
        QVERIFY(QTest::qWaitForWindowExposed(&twoLines));
        QCOMPARE(hours->geometry(), place);
    }

    // What holds a control grows with it: a frame it is drawn over, a parent that a layout
    // places, and a fixed window whose layout needs more; wrapped text grows downwards and
    // breaks its lines at blanks alone, widening the label to its widest word; a combo box
    // sized to a minimum length keeps its width.
    void holdersGrowWithTheirControls()
    {
        QWidget window;
        window.setFixedSize(200, 150);
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(10, 10, 100, 40);
        auto* over = new QPushButton(QStringLiteral("Tomorrow afternoon"), &window);
        over->setGeometry(60, 20, 40, 25);
        auto* note = new QLabel(QStringLiteral("Select a time row and begin typing."), &window);
        note->setWordWrap(true);
        note->setGeometry(10, 60, 60, 17);
        auto* chooser = new QComboBox(&window);
        chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        chooser->addItem(QStringLiteral("Demo Administrator Personal Calendar"));
        chooser->setGeometry(10, 110, 60, 22);
        auto* action = new QLabel(QStringLiteral("Action Date/Time:"), &window);
        action->setWordWrap(true);
        const int word = action->fontMetrics().horizontalAdvance(QStringLiteral("Date/Time:"));
        action->setGeometry(110, 60, word, 2 * action->fontMetrics().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(frame->geometry().contains(over->geometry()));
        QCOMPARE(note->y(), 60);
        QVERIFY(note->height() > 17);
        QCOMPARE(action->pos(), QPoint(110, 60));
        QCOMPARE(action->heightForWidth(action->width()), 2 * action->heightForWidth(1000));
        QVERIFY(action->height() >= action->heightForWidth(action->width()));
        QCOMPARE(chooser->width(), 60);

        QWidget dialog;
        dialog.setFixedSize(80, 60);
        auto* layout = new QVBoxLayout(&dialog);
        auto* panel = new QWidget(&dialog);
        layout->addWidget(panel);
        auto* caption = new QLabel(QStringLiteral("Default Return Time Duration"), panel);
        caption->setGeometry(0, 0, 30, 17);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(panel->width() >= caption->sizeHint().width());
        QVERIFY(dialog.width() > 80);
        QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());
    }

    // A column the program makes narrower than its title is widened to it; a user's drag, a
    // hidden column and an untitled one are left as they are.
    void columnsHoldTheirTitles()
    {
        QTableWidget grid(2, 3);
        grid.setHorizontalHeaderLabels(
            {QStringLiteral("Customizable"), QStringLiteral("Duration"), QString()});
        grid.horizontalHeader()->setStretchLastSection(false);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* header = grid.horizontalHeader();
        grid.setColumnWidth(0, 10);
        QTRY_COMPARE(grid.columnWidth(0), header->sectionSizeHint(0));
        // A title changed later widens its column again.
        grid.setHorizontalHeaderItem(0,
                                     new QTableWidgetItem(QStringLiteral("Customizable by all")));
        QTRY_COMPARE(grid.columnWidth(0), header->sectionSizeHint(0));
        grid.setColumnWidth(2, 6);
        grid.setColumnWidth(1, 0);
        QCoreApplication::processEvents();
        QCOMPARE(grid.columnWidth(2), 6);
        QCOMPARE(grid.columnWidth(1), 0);

        QWidget* viewport = header->viewport();
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, 5));
        grid.setColumnWidth(0, 20);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge - 30, 5));
        QCoreApplication::processEvents();
        QCOMPARE(grid.columnWidth(0), 20);
    }

    // After a fill, a column cut short grows to its widest cell: into the list's empty room,
    // into what the other columns have beyond their texts and titles, by widening the list and
    // its window within the screen (what stands to its right moving over), and without bound
    // in a list that scrolls sideways anyway; a hidden header's titles are not measured, and a
    // stretched last section gives what it has spare. What is still cut is its tip. At the
    // desktop's font and one point larger.
    void cutColumnsFindRoom_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("larger");
        for (const char* room :
             {"spare room", "slack in other columns", "window widens", "beyond the screen",
              "scrolls sideways", "hidden header", "stretched last section"})
            for (int larger : {0, 1})
                QTest::addRow("%s, %s", room, larger ? "one point larger" : "desktop font")
                    << QString::fromLatin1(room) << larger;
    }
    void cutColumnsFindRoom()
    {
        QFETCH(QString, room);
        QFETCH(int, larger);
        // A fixed window of the list and a button at its right.
        QWidget window;
        QFont font = window.font();
        font.setPointSizeF(font.pointSizeF() + larger);
        window.setFont(font);
        auto* grid = new QTableWidget(0, 3, &window);
        auto* ok = new QPushButton(QStringLiteral("OK"), &window);
        grid->verticalHeader()->hide();
        QHeaderView* header = grid->horizontalHeader();
        header->setStretchLastSection(room == QLatin1String("stretched last section"));
        header->setMinimumSectionSize(0);
        const QFontMetrics metrics(font);
        const QString date = QStringLiteral("8/22/2026 3:00:00 PM");
        const QString phone = QStringLiteral("PhoneNumber of the reception");
        const int dateWidth = metrics.horizontalAdvance(date);
        // The list's width and its columns' as the program makes them, and the row it fills.
        int width = 3 * dateWidth;
        QList<int> columns = {40, 40, 40};
        QStringList cells = {date, QStringLiteral("x"), phone};
        QStringList titles = {"Date", "Note", "By"};
        if (room == QLatin1String("slack in other columns")) {
            columns = {40, 0, 40};
        } else if (room == QLatin1String("window widens")) {
            width = dateWidth;
            cells = {date, date, QStringLiteral("x")};
            columns = {width / 3, width / 3, 0};
        } else if (room == QLatin1String("beyond the screen")) {
            const QString wide(200, QLatin1Char('w'));
            cells = {wide, wide, wide};
        } else if (room == QLatin1String("scrolls sideways")) {
            const QString dates = QStringList(3, date).join(u' ');
            cells = {dates, dates, phone};
            columns = {width, width, 40};
        } else if (room == QLatin1String("hidden header")) {
            grid->horizontalHeader()->hide();
            titles = {"Date", "The longest title of all the columns", "By"};
        } else if (room == QLatin1String("stretched last section")) {
            cells = {date, QStringLiteral("x"), QStringLiteral("x")};
        }
        grid->setHorizontalHeaderLabels(titles);
        grid->setGeometry(10, 10, width, 200);
        ok->setGeometry(width + 20, 10, 80, 25);
        window.setFixedSize(width + 110, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int viewport = grid->viewport()->width();
        // 0: what the other columns leave of the list.
        for (int column = 0; column < 3; ++column)
            grid->setColumnWidth(column, columns[column] > 0
                                             ? columns[column]
                                             : viewport - columns[0] - columns[1] - columns[2]);
        const QRect was = window.geometry();
        grid->setRowCount(1);
        for (int column = 0; column < 3; ++column)
            grid->setItem(0, column, new QTableWidgetItem(cells[column]));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QModelIndex first = grid->model()->index(0, 0);

        const QRect screen = window.screen()->availableGeometry();
        QVERIFY(screen.contains(window.frameGeometry()));
        QCOMPARE(UnreadableCells(*grid), QStringList());
        // What stands to the list's right keeps its place beside it.
        QCOMPARE(ok->x(), grid->geometry().right() + 11);
        if (room == QLatin1String("beyond the screen")) {
            QCOMPARE(window.frameGeometry().width(), screen.width());
            QVERIFY(!CellShowsWhole(*grid, first));
            QCOMPARE(CellTip(*grid, first), cells[0]);
            return;
        }
        for (int column = 0; column < 3; ++column)
            QVERIFY2(CellShowsWhole(*grid, grid->model()->index(0, column)),
                     qPrintable(cells[column]));
        if (room == QLatin1String("window widens")) {
            QVERIFY(window.width() > was.width());
            QCOMPARE(window.minimumWidth(), window.maximumWidth());
            QVERIFY(header->length() <= grid->viewport()->width());
            return;
        }
        QCOMPARE(window.geometry(), was);
        if (room == QLatin1String("scrolls sideways")) {
            QVERIFY(header->length() > grid->viewport()->width());
            return;
        }
        QVERIFY2(header->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 %2 %3 in %4")
                                .arg(grid->columnWidth(0))
                                .arg(grid->columnWidth(1))
                                .arg(grid->columnWidth(2))
                                .arg(grid->viewport()->width())));
        if (room == QLatin1String("hidden header"))
            QCOMPARE(grid->columnWidth(1), 40);
        else
            for (int column = 0; column < 3; ++column)
                QVERIFY(grid->columnWidth(column) >= header->sectionSizeHint(column));
    }

    // A list laid out wider than its view, with nothing cut, keeps the program's widths and
    // scrolls sideways: its columns' slack is not taken to squeeze it into the view.
    void wideListWithSlackKeepsItsWidths()
    {
        QTableWidget grid(3, 10);
        grid.horizontalHeader()->setStretchLastSection(false);
        grid.resize(300, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int column = 0; column < 10; ++column)
            grid.setColumnWidth(column, 100);
        grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("x")));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (int column = 0; column < 10; ++column)
            QCOMPARE(grid.columnWidth(column), 100);
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    }

    // A tree's stretched last section, wide as its default, gives what it has beyond its title
    // and boxes to a cut column before it, and the list does not scroll sideways.
    void stretchedTreeSectionGivesItsSpare()
    {
        QTreeWidget tree;
        tree.setHeaderLabels({QStringLiteral("Select"), QStringLiteral("Watch")});
        tree.setRootIsDecorated(false);
        tree.resize(tree.fontMetrics().horizontalAdvance(QStringLiteral("Watch Unavailable")) +
                        tree.fontMetrics().horizontalAdvance(QStringLiteral("Watch")) + 50,
                    150);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        for (const char* option : {"Watch In", "Watch Unavailable", "Ignore Idle"})
            (new QTreeWidgetItem(&tree, {QString::fromLatin1(option)}))
                ->setCheckState(1, Qt::Unchecked);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QHeaderView* header = tree.header();
        QVERIFY(CellShowsWhole(tree, tree.model()->index(1, 0)));
        QVERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));
        QVERIFY(header->length() <= tree.viewport()->width());
    }

    // A column the user dragged stays as dragged after the next fill, narrower than its text
    // or wider, and neither gives nor takes room.
    void draggedColumnsStayAsDragged()
    {
        QTableWidget grid(1, 3);
        grid.setHorizontalHeaderLabels({"Date", "Note", "By"});
        grid.horizontalHeader()->setStretchLastSection(false);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int column = 0; column < 3; ++column)
            grid.setColumnWidth(column, 60);
        QHeaderView* header = grid.horizontalHeader();
        DragColumnDivider(*header, 0, 40);
        DragColumnDivider(*header, 2, -30);
        QCOMPARE(grid.columnWidth(0), 100);
        QCOMPARE(grid.columnWidth(2), 30);
        for (int column = 0; column < 3; ++column)
            grid.setItem(0, column,
                         new QTableWidgetItem(QStringLiteral("PhoneNumber of the reception")));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(grid.columnWidth(0), 100);
        QCOMPARE(grid.columnWidth(2), 30);
        QVERIFY(CellShowsWhole(grid, grid.model()->index(0, 1)));
        QCOMPARE(CellTip(grid, grid.model()->index(0, 2)),
                 QStringLiteral("PhoneNumber of the reception"));
    }
};

QTEST_MAIN(tst_TextFitRules)
#include "tst_textfitrules.moc"
