#include "PdfPages.h"
#include "SpreadGrid.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// Printing the grid to a PDF: the options' header, footer, page breaks, job name and colour
// switch for that one job (the printer keeps its own settings for the next); a sheet wider than
// the paper on a turned page and scaled to fit no smaller than the readable size, wrapping what
// still does not fit; a narrow sheet at the page's width; pictures and check boxes.
class tst_SpreadPrint : public QObject
{
    Q_OBJECT

private slots:
    void printsWithItsOptions_data();
    void printsWithItsOptions();
    void printsANarrowSheetAtThePagesWidth();
    void wrapsWhatThePageCannotHold();
    void printsItsHeadingAndFixedPitchCellsDark();
};

namespace
{

constexpr int kDpi = 100;

QRect OnImage(const QRectF& points)
{
    const qreal scale = kDpi / 72.0;
    return QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect();
}

pdfpages::Word Find(const QList<pdfpages::Word>& words, const QString& text)
{
    for (const pdfpages::Word& word : words)
        if (word.text == text)
            return word;
    return {-1, {}, {}, {}};
}

// How dark a word prints: the mean ink over its box, 0 for white paper, 1 for solid black.
qreal Ink(const QImage& page, const pdfpages::Word& word)
{
    const QRect box = OnImage(word.box) & page.rect();
    qreal ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += 1 - qGray(page.pixel(x, y)) / 255.0;
    return box.isEmpty() ? 0 : ink / (box.width() * box.height());
}

} // namespace

void tst_SpreadPrint::printsWithItsOptions_data()
{
    QTest::addColumn<bool>("colour");
    QTest::newRow("black and white") << false;
    QTest::newRow("colour") << true;
}

void tst_SpreadPrint::printsWithItsOptions()
{
    QFETCH(bool, colour);
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    // Twelve columns of 1500 twips: far wider than a page.
    SpreadGrid grid;
    grid.SetMaxCols(12);
    grid.SetMaxRows(8);
    for (int col = 1; col <= 12; ++col) {
        grid.SetText(0, col, QStringLiteral("Head%1").arg(col));
        grid.SetColWidth(col, 1500);
        for (int row = 1; row <= 8; ++row)
            grid.SetText(row, col, QStringLiteral("r%1c%2").arg(row).arg(col));
    }
    grid.SetBackColor(2, -1, QColor(255, 255, 0));
    grid.SetRowPageBreak(5, true);

    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("sheet.pdf")));
    // As the user left the printer.
    printer.setDocName(QStringLiteral("Chat with Ann"));
    printer.setColorMode(colour ? QPrinter::GrayScale : QPrinter::Color);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const QPageLayout layout = printer.pageLayout();
    SpreadGrid::PrintOptions options;
    options.jobName = QStringLiteral("Sheet job");
    options.header = QStringLiteral("The sheet");
    options.footer = QStringLiteral("Printed now");
    options.marginTwips = 750;
    options.border = true;
    options.colour = colour;
    QVERIFY(grid.Print(printer, options));
    QCOMPARE(pdfpages::Title(printer.outputFileName()), QStringLiteral("Sheet job"));
    QCOMPARE(printer.docName(), QStringLiteral("Chat with Ann"));
    QCOMPARE(printer.colorMode(), colour ? QPrinter::GrayScale : QPrinter::Color);
    QVERIFY(printer.pageLayout().isEquivalentTo(layout));
    QCOMPARE_GE(pdfpages::SmallestType(printer.outputFileName()), 7);
    const pdfpages::Word first = pdfpages::Words(printer.outputFileName()).value(0);
    QVERIFY(first.pageSize.width() > first.pageSize.height());

    const QStringList pages = pdfpages::PageTexts(printer.outputFileName());
    QCOMPARE(pages.size(), 2);
    for (const QString& page : pages) {
        QVERIFY(page.contains(QStringLiteral("The sheet")));
        QVERIFY(page.contains(QStringLiteral("Printed now")));
        // Scaled to fit: the last column is on the page with the first.
        QVERIFY(page.contains(QStringLiteral("Head1 ")));
        QVERIFY(page.contains(QStringLiteral("Head12")));
    }
    QVERIFY(pages[0].contains(QStringLiteral("r4c12")));
    QVERIFY(!pages[0].contains(QStringLiteral("r5c1 ")));
    QVERIFY(pages[1].contains(QStringLiteral("r5c1 ")));

    bool anyColour = false;
    for (const QImage& page : pdfpages::PageImages(printer.outputFileName(), folder.path(), 30))
        anyColour = anyColour || pdfpages::AnyColour(page);
    QCOMPARE(anyColour, colour);
}

// A sheet far narrower than the page is laid out at the page's width; a title spanning its
// columns prints whole on one line; a picture prints in its cell and a check box as a box,
// crossed when checked.
void tst_SpreadPrint::printsANarrowSheetAtThePagesWidth()
{
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(3);
    for (const auto& [col, head] : {std::pair{1, "Name"}, {2, "Done"}, {3, "Picture"}}) {
        grid.SetText(0, col, QLatin1String(head));
        grid.SetColWidth(col, 600);
    }
    const QString title =
        QStringLiteral("Alexandrina Featherstonehaugh for 12/1/2026 to 12/16/2026 and onwards");
    grid.SetText(1, 1, title);
    grid.setSpan(0, 0, 1, 3);
    grid.SetCellType(-1, 2, SpreadGrid::CellType::CheckBox);
    grid.SetText(2, 1, QStringLiteral("Ann"));
    grid.SetValue(2, 2, 1);
    QPixmap black(16, 16);
    black.fill(Qt::black);
    grid.SetPicture(2, 3, black);
    grid.SetText(3, 1, QStringLiteral("Bo"));
    grid.SetValue(3, 2, 0);

    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("narrow.pdf")));
    printer.setPageOrientation(QPageLayout::Portrait);
    SpreadGrid::PrintOptions options;
    options.jobName = QStringLiteral("Narrow");
    options.marginTwips = 750;
    options.gridLines = false;
    options.headerShading = false;
    QVERIFY(grid.Print(printer, options));

    const QList<pdfpages::Word> words = pdfpages::Words(printer.outputFileName());
    const pdfpages::Word picture = Find(words, QStringLiteral("Picture"));
    QVERIFY(picture.pageSize.width() < picture.pageSize.height());
    // The last column ends at the right margin (750 twips, 37.5 points).
    QVERIFY2(picture.box.right() > picture.pageSize.width() - 37.5 - picture.pageSize.width() / 6,
             qPrintable(QString::number(picture.box.right())));
    const pdfpages::Word first = Find(words, QStringLiteral("Alexandrina"));
    for (const QString& word : title.split(QLatin1Char(' '))) {
        const pdfpages::Word printed = Find(words, word);
        QVERIFY2(printed.page == 0, qPrintable(word));
        QCOMPARE(qRound(printed.box.top()), qRound(first.box.top()));
    }

    const QImage page =
        pdfpages::PageImages(printer.outputFileName(), folder.path(), kDpi).value(0);
    const pdfpages::Word ann = Find(words, QStringLiteral("Ann"));
    const pdfpages::Word bo = Find(words, QStringLiteral("Bo"));
    const pdfpages::Word done = Find(words, QStringLiteral("Done"));
    const auto at = [](const pdfpages::Word& column, const pdfpages::Word& row, qreal half) {
        return OnImage(QRectF(column.box.center().x() - half, row.box.center().y() - half, 2 * half,
                              2 * half));
    };
    QVERIFY(pdfpages::AnyInk(page, at(picture, ann, 2)));
    QVERIFY(!pdfpages::AnyInk(page, at(picture, bo, 2)));
    // Both boxes drawn; only the checked one crossed at its middle.
    QVERIFY(pdfpages::AnyInk(page, at(done, ann, 0.5)));
    QVERIFY(!pdfpages::AnyInk(page, at(done, bo, 0.5)));
    QVERIFY(pdfpages::AnyInk(page, at(done, bo, 5)));
}

// Twenty columns of long texts cannot all be whole at the readable size even on a turned page:
// the sheet stays on the page, and every word of every cell and title is printed, wrapped
// within its column.
void tst_SpreadPrint::wrapsWhatThePageCannotHold()
{
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    SpreadGrid grid;
    grid.SetMaxCols(20);
    grid.SetMaxRows(2);
    for (int col = 1; col <= 20; ++col) {
        grid.SetText(0, col, QStringLiteral("Heading %1").arg(col));
        grid.SetColWidth(col, 1500);
        grid.SetText(1, col, QStringLiteral("one%1 two%1 six%1").arg(col));
    }
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("wide.pdf")));
    QVERIFY(grid.Print(printer, SpreadGrid::PrintOptions{}));
    QCOMPARE_GE(pdfpages::SmallestType(printer.outputFileName()), 7);
    const QList<pdfpages::Word> words = pdfpages::Words(printer.outputFileName());
    for (int col = 1; col <= 20; ++col)
        for (const QString& word :
             {QStringLiteral("one%1"), QStringLiteral("two%1"), QStringLiteral("six%1")}) {
            const pdfpages::Word printed = Find(words, word.arg(col));
            QVERIFY2(printed.page == 0, qPrintable(word.arg(col)));
            QVERIFY(printed.box.right() <= printed.pageSize.width());
        }
    QCOMPARE(pdfpages::PageTexts(printer.outputFileName())
                 .join(QLatin1Char(' '))
                 .count(QStringLiteral("Heading")),
             20);
}

// The page's header prints as its heading, larger and darker than the sheet's text; a cell in
// "Courier New" (a timesheet's day cells) prints about as dark as the other cells, where the
// system's stand-in for that font has hairline strokes.
void tst_SpreadPrint::printsItsHeadingAndFixedPitchCellsDark()
{
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(2);
    grid.SetText(0, 1, QStringLiteral("Date"));
    grid.SetText(0, 2, QStringLiteral("Hours"));
    grid.SetText(1, 1, QStringLiteral("Mon"));
    grid.SetCellFont(1, 1, QFont(QStringLiteral("Courier New"), 9));
    grid.SetText(1, 2, QStringLiteral("Regular"));
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("dark.pdf")));
    SpreadGrid::PrintOptions options;
    options.header = QStringLiteral("Timesheet");
    options.marginTwips = 750;
    QVERIFY(grid.Print(printer, options));
    const QList<pdfpages::Word> words = pdfpages::Words(printer.outputFileName());
    const QImage page =
        pdfpages::PageImages(printer.outputFileName(), folder.path(), 2 * kDpi).value(0);
    const auto ink = [&](const QString& text) {
        const pdfpages::Word word = Find(words, text);
        pdfpages::Word doubled = word;
        doubled.box = QRectF(word.box.topLeft() * 2, word.box.size() * 2);
        return Ink(page, doubled);
    };
    const pdfpages::Word heading = Find(words, QStringLiteral("Timesheet"));
    const pdfpages::Word regular = Find(words, QStringLiteral("Regular"));
    QVERIFY(heading.page == 0 && regular.page == 0);
    QVERIFY(heading.box.height() > regular.box.height());
    const QString inks = QStringLiteral("heading %1, fixed pitch %2, regular %3")
                             .arg(ink(QStringLiteral("Timesheet")))
                             .arg(ink(QStringLiteral("Mon")))
                             .arg(ink(QStringLiteral("Regular")));
    QVERIFY2(ink(QStringLiteral("Timesheet")) > ink(QStringLiteral("Regular")) * 1.2,
             qPrintable(inks));
    QVERIFY2(ink(QStringLiteral("Mon")) > ink(QStringLiteral("Regular")) * 0.8, qPrintable(inks));
}

QTEST_MAIN(tst_SpreadPrint)
#include "tst_spreadprint.moc"
