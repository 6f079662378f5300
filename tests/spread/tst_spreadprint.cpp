#include "PdfPages.h"
#include "SpreadGrid.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// Printing the grid to a PDF: the options' header, footer, page breaks, job name and colour
// switch for that one job (the printer keeps its own settings for the next), and a sheet wider
// than the paper scaled to fit.
class tst_SpreadPrint : public QObject
{
    Q_OBJECT

private slots:
    void printsWithItsOptions_data();
    void printsWithItsOptions();
};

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

QTEST_MAIN(tst_SpreadPrint)
#include "tst_spreadprint.moc"
