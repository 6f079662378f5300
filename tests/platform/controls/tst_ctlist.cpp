#include "PdfPages.h"
#include "RegionalDateTime.h"
#include "ctList.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The resolution at which the printed pages are looked at.
constexpr int kDpi = 50;

QRect OnImage(const QRectF& points)
{
    const qreal scale = kDpi / 72.0;
    return QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect();
}

} // namespace

// The multi-column list: columns and their kinds, rows cut from display texts with their
// numbers and hidden texts, selection, day numbers, and the order of its two events.
class tst_ctList : public QObject
{
    Q_OBJECT

    // The six columns of a guest log, time columns 4 and 5.
    static void sixColumns(ctList& list)
    {
        const QList<QPair<QString, int>> columns = {
            {"Guest Name", 120},   {"Company Name", 120},  {"Visiting", 120},
            {"Sign In Time", 100}, {"Sign Out Time", 100}, {"Current Status", 120}};
        for (const auto& [title, width] : columns) {
            const int column = list.AddColumn(title, width);
            list.SetColumnKind(column, column == 4 || column == 5 ? ctList::DateTimeColumn
                                                                  : ctList::TextColumn);
            list.SetColumnAlignment(column, ctList::AlignLeft);
        }
        for (int column = 1; column <= list.ColumnCount(); ++column)
            list.SetColumnResizable(column, true);
    }

private slots:
    void columnsAreNumberedFromOneAndRebuiltByClear()
    {
        ctList list;
        sixColumns(list);
        QCOMPARE(list.ColumnCount(), 6);
        QCOMPARE(list.ColumnTitle(1), QStringLiteral("Guest Name"));
        QCOMPARE(list.ColumnTitle(6), QStringLiteral("Current Status"));
        QCOMPARE(list.columnWidth(3), 100);
        QCOMPARE(list.ColumnKindOf(4), int(ctList::DateTimeColumn));
        QCOMPARE(list.ColumnKindOf(1), int(ctList::TextColumn));
        QVERIFY(list.ColumnResizable(6));
        list.AddRow(QStringLiteral("a|b|c|||d|"));

        list.ClearColumns();
        QCOMPARE(list.ColumnCount(), 0);
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(list.AddColumn(QStringLiteral("Only"), 50), 1);
        QCOMPARE(list.ColumnKindOf(1), int(ctList::TextColumn));
        // A column's divider can be dragged unless the host fixes it.
        QVERIFY(list.ColumnResizable(1));
        list.SetColumnResizable(1, false);
        QVERIFY(!list.ColumnResizable(1));
    }

    void rowsAreCutAtTheSeparator_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("each cell followed by |")
            << "|"
            << "Ann|Acme|Bob|||In|" << QStringList{"Ann", "Acme", "Bob", "", "", "In"};
        QTest::newRow("missing cells stay empty")
            << "|"
            << "Ann|" << QStringList{"Ann", "", "", "", "", ""};
        QTest::newRow("cells beyond the columns are dropped") << "|"
                                                              << "1|2|3||||7|8|"
                                                              << QStringList{
                                                                     "1", "2", "3", "", "", "",
                                                                 };
        QTest::newRow("another separator")
            << ";"
            << "Ann;A|B;Bob;" << QStringList{"Ann", "A|B", "Bob", "", "", ""};
        QTest::newRow("quotes and markup kept as text")
            << "|"
            << "<b>O'Neil</b>|\"Q\"|" << QStringList{"<b>O'Neil</b>", "\"Q\"", "", "", "", ""};
    }

    void rowsAreCutAtTheSeparator()
    {
        QFETCH(QString, separator);
        QFETCH(QString, display);
        QFETCH(QStringList, cells);
        ctList list;
        list.SetColumnSeparator(separator);
        for (int i = 0; i < 6; ++i)
            list.AddColumn(QString::number(i + 1), 80);
        QCOMPARE(list.AddRow(display), 0);
        QStringList got;
        for (int column = 1; column <= 6; ++column)
            got << list.CellText(0, column);
        QCOMPARE(got, cells);
    }

    void dateTimeCellsShowTheirDayNumber_data()
    {
        QTest::addColumn<QString>("dayNumber");
        QTest::addColumn<QDateTime>("expected");
        const auto at = [](int y, int m, int d, int h, int min) {
            return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
        };
        QTest::newRow("day zero") << "0" << at(1899, 12, 30, 0, 0);
        QTest::newRow("noon") << "45000.5" << at(2023, 3, 15, 12, 0);
        QTest::newRow("a quarter past six") << "45000.2604166666667" << at(2023, 3, 15, 6, 15);
        QTest::newRow("before day zero keeps the time") << "-1.25" << at(1899, 12, 29, 6, 0);
        QTest::newRow("no number") << "soon" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void dateTimeCellsShowTheirDayNumber()
    {
        QFETCH(QString, dayNumber);
        QFETCH(QDateTime, expected);
        QCOMPARE(ctList::DayNumberToDateTime(dayNumber), expected);
        if (expected.isValid())
            QCOMPARE(ctList::DayNumberToDateTime(ctList::DateTimeToDayNumber(expected)), expected);

        ctList list;
        sixColumns(list);
        list.AddRow(QStringLiteral("Ann|Acme|Bob|%1|%1|In|").arg(dayNumber));
        QCOMPARE(list.CellText(0, 4), dayNumber);
        QCOMPARE(list.CellDisplay(0, 4), text::RegionalDateTimeText(expected));
        QCOMPARE(list.CellDisplay(0, 1), QStringLiteral("Ann"));
        QCOMPARE(list.CellDisplay(0, 6), QStringLiteral("In"));
        if (!expected.isValid())
            QCOMPARE(list.CellDisplay(0, 5), QString());
    }

    void rowsCarryANumberAndAHiddenText()
    {
        ctList list;
        sixColumns(list);
        for (int i = 0; i < 3; ++i) {
            const int row = list.AddRow(QStringLiteral("Guest %1|").arg(i));
            list.SetRowNumber(row, 100 + i);
            list.SetRowHiddenText(row, QStringLiteral("%1|7|id|Guest|0|1/2/2026|").arg(i));
        }
        QCOMPARE(list.RowCount(), 3);
        QCOMPARE(list.RowNumber(2), 102);
        QCOMPARE(list.RowHiddenText(1), QStringLiteral("1|7|id|Guest|0|1/2/2026|"));
        // Rows outside the list answer nothing and take nothing.
        QCOMPARE(list.RowNumber(3), 0);
        QCOMPARE(list.RowHiddenText(-1), QString());
        list.SetRowNumber(7, 5);
        QCOMPARE(list.CellText(5, 1), QString());

        QCOMPARE(list.SelectedRow(), -1);
        list.SetSelectedRow(1);
        QCOMPARE(list.SelectedRow(), 1);
        list.SetSelectedRow(-1);
        QCOMPARE(list.SelectedRow(), -1);
        list.SetSelectedRow(2);
        list.ClearRows();
        QCOMPARE(list.SelectedRow(), -1);
        QCOMPARE(list.ColumnCount(), 6);
    }

    // FirstDraw comes once, when the list is first shown, and before any RowMenu; the row menu
    // names the row under the pointer, -1 below the last row, the selected row for the key.
    void eventsInOrder()
    {
        QWidget window;
        auto* list = new ctList(&window);
        list->resize(400, 300);
        list->hide();
        sixColumns(*list);
        for (int i = 0; i < 2; ++i)
            list->AddRow(QStringLiteral("Guest %1|").arg(i));
        QStringList events;
        connect(list, &ctList::FirstDraw, this, [&] { events << "FirstDraw"; });
        connect(list, &ctList::RowMenu, this,
                [&](int row) { events << QStringLiteral("RowMenu %1").arg(row); });

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(events, QStringList());
        list->show();
        list->hide();
        list->show();

        const auto menuAt = [&](const QPoint& at, QContextMenuEvent::Reason reason) {
            QContextMenuEvent event(reason, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &event);
        };
        // The menu goes to the pointer, or for the menu key under the selected row.
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        menuAt(second.center(), QContextMenuEvent::Mouse);
        QCOMPARE(list->RowMenuPosition(), list->viewport()->mapToGlobal(second.center()));
        menuAt(QPoint(5, second.bottom() + 40), QContextMenuEvent::Mouse);
        list->SetSelectedRow(0);
        menuAt(QPoint(5, second.bottom() + 40), QContextMenuEvent::Keyboard);
        QCOMPARE(events, (QStringList{"FirstDraw", "RowMenu 1", "RowMenu -1", "RowMenu 0"}));
        QCOMPARE(list->RowMenuPosition(),
                 list->viewport()->mapToGlobal(
                     list->visualItemRect(list->topLevelItem(0)).bottomLeft()));
    }

    // A check-list as the settings tab builds it: a centred box column and a caption column.
    static void checkList(ctList& list)
    {
        list.SetColumnSeparator(QStringLiteral(";"));
        list.AddColumn(QString(), 20);
        list.AddColumn(QStringLiteral("Setting Description"), 1000);
        list.SetCheckColumn(1);
        list.SetCellAlignment(1, ctList::AlignCenter);
        list.SetTitleAlignment(2, ctList::AlignLeft);
    }

    // Setup comes once, before the first row goes in, also when rows come before the list is
    // shown; FirstDraw still waits for the first showing.
    void setupComesBeforeTheFirstRow()
    {
        ctList list;
        QStringList events;
        connect(&list, &ctList::Setup, this, [&] {
            events << QStringLiteral("Setup %1").arg(list.ColumnCount());
            checkList(list);
        });
        connect(&list, &ctList::FirstDraw, this, [&] { events << "FirstDraw"; });
        QCOMPARE(list.AddRow(QStringLiteral(";Chat")), 0);
        QCOMPARE(list.CellText(0, 2), QStringLiteral("Chat"));
        list.AddRow(QStringLiteral(";Pictures"));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(events, (QStringList{"Setup 0", "FirstDraw"}));
    }

    // Title and cell alignment are set apart; the cells of rows added later take the cells'.
    void titlesAndCellsAlignApart()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Type"), 62);
        list.AddColumn(QStringLiteral("Status Color"), 80);
        list.SetTitleAlignment(1, ctList::AlignCenter);
        list.SetCellAlignment(1, ctList::AlignCenter);
        list.SetTitleAlignment(2, ctList::AlignLeft);
        list.SetCellAlignment(2, ctList::AlignRight);
        list.AddRow(QStringLiteral("In|x|"));
        const auto horizontal = [](int alignment) { return alignment & Qt::AlignHorizontal_Mask; };
        QCOMPARE(horizontal(list.headerItem()->textAlignment(0)), int(Qt::AlignHCenter));
        QCOMPARE(horizontal(list.topLevelItem(0)->textAlignment(0)), int(Qt::AlignHCenter));
        QCOMPARE(horizontal(list.headerItem()->textAlignment(1)), int(Qt::AlignLeft));
        QCOMPARE(horizontal(list.topLevelItem(0)->textAlignment(1)), int(Qt::AlignRight));
    }

    // Every datum of a row travels with it when the list sorts; the colour shows in the last
    // column only; a cargo is found exactly.
    void rowDataTravelWithTheSort()
    {
        ctList list;
        checkList(list);
        list.SetPictureSet({QIcon(), QIcon()});
        const QStringList captions = {"Sort By First Name", "Allow Chat", "Hide History"};
        for (int i = 0; i < captions.size(); ++i) {
            const int row = list.AddRow(";" + captions[i]);
            list.SetRowCargo(row, QStringLiteral("Column%1").arg(i));
            list.SetRowDescription(row, QStringLiteral("If checked, %1.").arg(i));
            list.SetRowNumber(row, 100 + i);
            list.SetRowCheck(row, qint16(i % 2));
            list.SetRowPicture(row, i);
            list.SetRowColor(row, QColor(10 * i, 0, 0));
            list.SetRowValue(row, QVariant::fromValue(QStringList{captions[i], "a|b\"c"}));
        }
        list.SetSortColumn(2);
        list.Sort();
        const QList<int> order = {1, 2, 0};
        for (int row = 0; row < 3; ++row) {
            const int i = order[row];
            QCOMPARE(list.CellText(row, 2), captions[i]);
            QCOMPARE(list.RowCargo(row), QStringLiteral("Column%1").arg(i));
            QCOMPARE(list.RowDescription(row), QStringLiteral("If checked, %1.").arg(i));
            QCOMPARE(list.RowNumber(row), 100 + i);
            QCOMPARE(list.RowCheck(row), qint16(i % 2));
            QCOMPARE(list.RowPicture(row), i);
            QCOMPARE(list.RowColor(row), QColor(10 * i, 0, 0));
            QCOMPARE(list.RowValue(row).toStringList(), (QStringList{captions[i], "a|b\"c"}));
            QCOMPARE(list.topLevelItem(row)->background(1).color(), QColor(10 * i, 0, 0));
            QCOMPARE(list.topLevelItem(row)->background(0).style(), Qt::NoBrush);
        }
        QCOMPARE(list.topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("Column0"));
        QCOMPARE(list.RowCheck(7), qint16(0));
        QCOMPARE(list.RowCargo(-1), QString());
    }

    // A 150-row list longer than the page, its columns far wider on the screen than their texts,
    // prints every row once and every shown column (nothing of a hidden one) at a readable size:
    // each page under the titles and every column title, each column as wide as its texts, a
    // text longer than the page wrapped whole within its column, each picture in its cell. The
    // report title names the job, for that job alone.
    void printsEveryRowAndShownColumn()
    {
        if (!pdfpages::ToolsInstalled())
            QSKIP("poppler-utils are not installed");
        ctList list;
        sixColumns(list);
        list.AddColumn(QStringLiteral("Processed"), 40);
        for (int column = 1; column <= 6; ++column)
            list.setColumnWidth(column - 1, 260);
        list.setColumnHidden(2, true);
        QPixmap black(16, 16);
        black.fill(Qt::black);
        const QIcon mark(black);
        QString longText;
        for (int word = 1; word <= 60; ++word)
            longText += QStringLiteral("word%1 ").arg(word);
        for (int row = 1; row <= 150; ++row) {
            list.AddRowCells({QStringLiteral("Guest%1").arg(row),
                              row == 7 ? longText.trimmed() : QStringLiteral("Acme"),
                              QStringLiteral("Hidden%1").arg(row), QString(), QString(),
                              QStringLiteral("Last%1").arg(row)});
            if (row % 3 == 0)
                list.topLevelItem(row - 1)->setIcon(6, mark);
        }
        list.resize(300, 200);
        list.ReportTitle = QStringLiteral("Quorvane Calendar Items");
        list.ReportSubTitle = QStringLiteral("Printed on today");
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("list.pdf")));
        printer.setDocName(QStringLiteral("Chat with Ann"));
        const QPageLayout layout = printer.pageLayout();
        QVERIFY(list.Print(printer));
        QCOMPARE(pdfpages::Title(printer.outputFileName()), list.ReportTitle);
        QCOMPARE(printer.docName(), QStringLiteral("Chat with Ann"));
        QVERIFY(printer.pageLayout().isEquivalentTo(layout));
        QCOMPARE_GE(pdfpages::SmallestType(printer.outputFileName()), 7);

        const QStringList pages = pdfpages::PageTexts(printer.outputFileName());
        QVERIFY(pages.size() >= 3);
        for (const QString& page : pages)
            for (const char* heading : {"Quorvane Calendar Items", "Printed on today", "Guest Name",
                                        "Company Name", "Current Status", "Processed"})
                QVERIFY2(page.contains(QLatin1String(heading)), heading);
        const QString text = pages.join(QLatin1Char('\n'));
        QVERIFY(!text.contains(QLatin1String("Visiting")));
        QVERIFY(!text.contains(QLatin1String("Hidden")));
        for (int row = 1; row <= 150; ++row) {
            const QRegularExpression guest(QStringLiteral("\\bGuest%1\\b").arg(row));
            QCOMPARE(text.count(guest), 1);
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\bLast%1\\b").arg(row))));
        }

        const QList<pdfpages::Word> words = pdfpages::Words(printer.outputFileName());
        const auto find = [&](const QString& word, int page = -1) {
            for (const pdfpages::Word& printed : words)
                if (printed.text == word && (page < 0 || printed.page == page))
                    return printed;
            return pdfpages::Word{-1, {}, {}, {}};
        };
        // The long text whole, on lines of its own column, left of the next one's title.
        for (int word = 1; word <= 60; ++word) {
            const pdfpages::Word printed = find(QStringLiteral("word%1").arg(word));
            QVERIFY2(printed.page >= 0, qPrintable(printed.text));
            QVERIFY(printed.box.right() < find(QStringLiteral("Sign"), printed.page).box.left());
        }
        QVERIFY(find(QStringLiteral("word60")).box.top() >
                find(QStringLiteral("word1")).box.bottom());
        const pdfpages::Word processed = find(QStringLiteral("Processed"));
        QVERIFY(processed.box.right() < processed.pageSize.width());
        // A picture beside each third row's guest, at the left of the Processed column (as its
        // title), as high as the text: its ink 3 points above and below the row's middle. None
        // beside the others.
        const QList<QImage> images =
            pdfpages::PageImages(printer.outputFileName(), folder.path(), kDpi);
        QCOMPARE(images.size(), pages.size());
        for (int row = 1; row <= 150; ++row) {
            const pdfpages::Word guest = find(QStringLiteral("Guest%1").arg(row));
            const QPointF middle(find(QStringLiteral("Processed"), guest.page).box.left() + 3,
                                 guest.box.center().y());
            for (const qreal side : {-3.0, 3.0}) {
                const QRectF spot(middle + QPointF(-1, side - 0.5), QSizeF(2, 1));
                QVERIFY2(pdfpages::AnyInk(images[guest.page], OnImage(spot)) == (row % 3 == 0),
                         qPrintable(guest.text));
            }
        }
    }

    // In rows two lines high (an event's name above its description) a text wider than its
    // cell, however wide it grows, wraps onto the second line instead of being cut on one line
    // in the middle: the cell has ink in its top and its bottom quarters.
    void aLongTextWrapsInARowOfTwoLines()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Event Name / Description"), 150);
        list.AddColumn(QStringLiteral("Contacts"), 200);
        // Wider than the screen the list may grow over.
        QStringList names;
        for (int name = 1; name <= 60; ++name)
            names << QStringLiteral("Contact Name%1").arg(name);
        list.AddRowCells({QStringLiteral("Sales kickoff\r\nTargets for the quarter"),
                          names.join(QStringLiteral(", "))});
        list.resize(400, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        const QRect cell = list.visualItemRect(list.topLevelItem(0))
                               .intersected(QRect(list.columnViewportPosition(1), 0,
                                                  list.columnWidth(1), list.height()));
        QVERIFY(cell.height() >= 2 * list.fontMetrics().lineSpacing());
        const QImage shown = list.viewport()->grab().toImage();
        const auto ink = [&](int top, int bottom) {
            int dark = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    dark += shown.pixelColor(x, y).lightness() < 110 ? 1 : 0;
            return dark;
        };
        const int quarter = cell.height() / 4;
        QVERIFY(ink(cell.top(), cell.top() + quarter) > 5);
        QVERIFY(ink(cell.bottom() - quarter, cell.bottom()) > 5);
    }

    // A list wider than the portrait page, at the list's size, prints on turned pages, no
    // smaller than the readable size, with every column's title and text, all of it at least
    // 13 mm (750 twips) inside the paper's edges where the printer's own margins are narrower;
    // the printer keeps its own orientation and margins.
    void printsAWideListOnATurnedPage()
    {
        if (!pdfpages::ToolsInstalled())
            QSKIP("poppler-utils are not installed");
        ctList list;
        QStringList cells;
        for (int column = 1; column <= 9; ++column) {
            list.AddColumn(QStringLiteral("Column%1").arg(column), 60);
            cells << QStringLiteral("Lengthy value %1").arg(column);
        }
        for (int row = 1; row <= 5; ++row)
            list.AddRowCells(cells);
        QFont font = list.font();
        font.setPointSizeF(9);
        list.SetRowFont(font);
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("wide.pdf")));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
        QVERIFY(list.Print(printer));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(4, 4, 4, 4));
        QCOMPARE_GE(pdfpages::SmallestType(printer.outputFileName()), 7);
        const QList<pdfpages::Word> words = pdfpages::Words(printer.outputFileName());
        QVERIFY(!words.isEmpty());
        QVERIFY(words[0].pageSize.width() > words[0].pageSize.height());
        for (const pdfpages::Word& word : words) {
            const QRectF inside = QRectF(QPointF(), word.pageSize).adjusted(37, 37, -37, -37);
            QVERIFY2(inside.contains(word.box), qPrintable(word.text));
        }
        const QString text = pdfpages::PageTexts(printer.outputFileName()).join(QLatin1Char('\n'));
        for (int column = 1; column <= 9; ++column) {
            QVERIFY(text.contains(QStringLiteral("Column%1").arg(column)));
            QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column))), 5);
        }
    }

    // Text columns sort as a reader orders names, whatever the case and the accents: the
    // account list's organisation names, in the program's locale and in German.
    void textColumnsSortInReadingOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("program's locale") << QLocale().name();
        QTest::newRow("German") << "de_DE";
    }
    void textColumnsSortInReadingOrder()
    {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        ctList list;
        list.AddColumn(QStringLiteral("Organization"), 120);
        for (const char* name : {"Zephyr Labs", "acme", "Zeta", "\u00c4rzte", "Beta", "de Vries"})
            list.AddRow(QString::fromUtf8(name));
        list.SetSortColumn(1);
        list.Sort();
        QLocale::setDefault(before);
        QStringList order;
        for (int row = 0; row < list.RowCount(); ++row)
            order << list.CellText(row, 1);
        QCOMPARE(order, (QStringList{"acme", QString::fromUtf8("\u00c4rzte"), "Beta", "de Vries",
                                     "Zephyr Labs", "Zeta"}));
    }

    // A click on a box (or Space on the current row) flips it and reports the new state; the
    // program's own changes are not reported; clicks beside the box column only select. A
    // double-click and the pointer name the row under it, -1 below the last.
    // RowChange follows the chosen row, not the focus: tabbing into a list with no current row
    // makes the first one current without choosing it; the keys, a click and the program do.
    void theFocusAloneChangesNoRow()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* list = new ctList(&window);
        list->setGeometry(0, 30, 300, 200);
        checkList(*list);
        for (const char* caption : {"One", "Two", "Three"})
            list->AddRow(QStringLiteral(";") + QLatin1String(caption));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList events;
        connect(list, &ctList::RowChange, this,
                [&](int row) { events << QStringLiteral("change %1").arg(row); });
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->SelectedRow(), -1);
        QCOMPARE(events, QStringList());
        QTest::keyClick(list, Qt::Key_Down);
        list->SetSelectedRow(2);
        list->SetSelectedRow(2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(60, list->visualItemRect(list->topLevelItem(0)).center().y()));
        QCOMPARE(events, (QStringList{"change 1", "change 2", "change 0"}));
    }

    // A list with the focus shows it on its frame, as a text box with the focus does, with no
    // current row, on rows none of which is chosen and on a row chosen in the list's colours.
    void theFocusShowsOnTheFrame_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("rows, none chosen") << 3 << -1;
        QTest::newRow("a row chosen") << 3 << 0;
    }
    void theFocusShowsOnTheFrame()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setGeometry(0, 0, 300, 24);
        auto* list = new ctList(&window);
        list->setGeometry(0, 30, 300, 200);
        sixColumns(*list);
        list->SetSelectionBackColor(QColor(175, 215, 244));
        for (int row = 0; row < rows; ++row)
            list->AddRow(QStringLiteral("Guest %1;Co;Host").arg(row));
        list->SetSelectedRow(selected);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        const QImage boxFocused = box->grab().toImage();
        const QImage away = list->grab().toImage();
        list->setFocus();
        QVERIFY(list->hasFocus());
        const QImage focused = list->grab().toImage();
        for (const QPoint edge : {QPoint(150, 0), QPoint(0, 100)}) {
            QVERIFY2(focused.pixel(edge) != away.pixel(edge), edge.x() == 0 ? "left" : "top");
            QCOMPARE(QColor(focused.pixel(edge)),
                     QColor(boxFocused.pixel(edge.x(), edge.y() / 10)));
        }
    }

    void userClicksAloneAreReported()
    {
        ctList list;
        checkList(list);
        for (const char* caption : {"One", "Two"})
            list.AddRow(QStringLiteral(";") + QLatin1String(caption));
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QStringList events;
        connect(&list, &ctList::CheckChanged, this, [&](int row, qint16 state) {
            events << QStringLiteral("check %1 %2").arg(row).arg(state);
        });
        connect(&list, &ctList::RowDoubleClick, this,
                [&](int row) { events << QStringLiteral("double %1").arg(row); });
        connect(&list, &ctList::RowHover, this,
                [&](int row) { events << QStringLiteral("hover %1").arg(row); });
        connect(&list, &ctList::RowChange, this,
                [&](int row) { events << QStringLiteral("change %1").arg(row); });

        list.SetRowCheck(0, 1);
        const QRect box = list.visualRect(list.model()->index(1, 0));
        const QRect caption = list.visualRect(list.model()->index(1, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(list.RowCheck(1), qint16(1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, caption.center());
        QCOMPARE(list.RowCheck(1), qint16(1));
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(1), qint16(0));
        const QPointF over = list.visualRect(list.model()->index(0, 1)).center();
        QMouseEvent move(QEvent::MouseMove, over, list.viewport()->mapToGlobal(over), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &move);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, caption.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, caption.bottom() + 60));
        QCOMPARE(events, (QStringList{"change 1", "check 1 1", "check 1 0", "hover 0", "double 1",
                                      "double -1"}));
        QCOMPARE(list.RowCheck(0), qint16(1));
    }
};

QTEST_MAIN(tst_ctList)
#include "tst_ctlist.moc"
