#include "TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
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
    // places, and a fixed window whose layout needs more; wrapped text grows downwards and a
    // combo box sized to a minimum length keeps its width.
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
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(frame->geometry().contains(over->geometry()));
        QCOMPARE(note->y(), 60);
        QVERIFY(note->height() > 17);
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

    // After a fill, a column cut short grows to its widest cell while the list has room,
    // from the left, at the desktop's font and one point larger; a list without room keeps its
    // widths and the rest of a cut text is its tip; a column the user dragged stays as dragged.
    void cutColumnsGrowIntoTheListsRoom_data()
    {
        QTest::addColumn<int>("larger");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("one point larger") << 1;
    }
    void cutColumnsGrowIntoTheListsRoom()
    {
        QFETCH(int, larger);
        QTableWidget grid(0, 3);
        QFont font = grid.font();
        font.setPointSizeF(font.pointSizeF() + larger);
        grid.setFont(font);
        grid.setHorizontalHeaderLabels({"Date", "Note", "By"});
        grid.horizontalHeader()->setStretchLastSection(false);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int column = 0; column < 3; ++column)
            grid.setColumnWidth(column, 40);
        const QStringList row = {"8/22/2026 3:00:00 PM", "x", "PhoneNumber of the reception"};
        grid.setRowCount(1);
        for (int column = 0; column < 3; ++column)
            grid.setItem(0, column, new QTableWidgetItem(row[column]));
        const auto whole = [&grid](int column) {
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.font = grid.font();
            return grid.itemDelegate()->sizeHint(option, grid.model()->index(0, column)).width() +
                   1;
        };
        QTRY_COMPARE(grid.columnWidth(0), whole(0));
        QTRY_COMPARE(grid.columnWidth(2), whole(2));
        QVERIFY(grid.columnWidth(1) >= grid.horizontalHeader()->sectionSizeHint(1));
        QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());

        // No room: the second list's columns stay as the program made them.
        QTableWidget narrow(1, 2);
        narrow.setFont(font);
        narrow.setHorizontalHeaderLabels({"A", "B"});
        narrow.horizontalHeader()->setStretchLastSection(false);
        narrow.resize(200, 120);
        narrow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&narrow));
        const int full = narrow.viewport()->width();
        narrow.setColumnWidth(0, full - 30);
        narrow.setColumnWidth(1, 30);
        narrow.setItem(0, 0, new QTableWidgetItem(QString(80, QLatin1Char('w'))));
        narrow.setItem(0, 1, new QTableWidgetItem(QString(80, QLatin1Char('w'))));
        QCoreApplication::processEvents();
        QCOMPARE(narrow.columnWidth(0), full - 30);
        QCOMPARE(narrow.columnWidth(1), 30);

        // A user's drag holds against the next fill.
        QHeaderView* header = grid.horizontalHeader();
        QWidget* viewport = header->viewport();
        const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, 5));
        grid.setColumnWidth(2, 50);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge - 30, 5));
        grid.setItem(0, 2, new QTableWidgetItem(row[2] + QStringLiteral(" desk")));
        QCoreApplication::processEvents();
        QCOMPARE(grid.columnWidth(2), 50);
    }
};

QTEST_MAIN(tst_TextFitRules)
#include "tst_textfitrules.moc"
