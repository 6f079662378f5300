#include "SpreadGrid.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

bool HaveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether any pixel of the rendered pages has a colour other than a grey.
bool AnyColour(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList({QStringLiteral("page*.png")})) {
        const QImage image(folder + QLatin1Char('/') + name);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - c.green()) > 8 || qAbs(c.green() - c.blue()) > 8)
                    return true;
            }
    }
    return false;
}

} // namespace

// Printing the grid to a PDF: the options' header, footer, page breaks and colour switch, and
// a sheet wider than the paper scaled to fit.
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
    if (!HaveTools())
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
    SpreadGrid::PrintOptions options;
    options.jobName = QStringLiteral("Sheet job");
    options.header = QStringLiteral("The sheet");
    options.footer = QStringLiteral("Printed now");
    options.marginTwips = 750;
    options.border = true;
    options.colour = colour;
    QVERIFY(grid.Print(printer, options));
    QCOMPARE(printer.docName(), QStringLiteral("Sheet job"));

    const QString text =
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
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

    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
         printer.outputFileName(), folder.filePath(QStringLiteral("page"))});
    QCOMPARE(AnyColour(folder.path()), colour);
}

QTEST_MAIN(tst_SpreadPrint)
#include "tst_spreadprint.moc"
