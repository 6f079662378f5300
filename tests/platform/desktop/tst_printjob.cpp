/*
 * Checks the arithmetic that fits a table onto a page, and a print job that borrows a printer or
 * PDF writer. Column widths and type scale are pure calculations, tested by rows of numbers. The
 * job changes the device's name and orientation when told to and undoes this in its destructor, so
 * the last test puts each job in a block of its own and looks at the device before and after the
 * block ends.
 */
#include "PrintJob.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using desktop::SheetColumn;

// One print job's name and turned page, handed back when the job ends; the widths of a printed
// table's columns within the page, and the scale of its type.
class tst_PrintJob : public QObject
{
    Q_OBJECT

private slots:
    void fitsColumns_data()
    {
        QTest::addColumn<QList<qreal>>("wanted");
        QTest::addColumn<QList<qreal>>("least");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<QList<qreal>>("widths");
        QTest::newRow("room to spare: each as wanted")
            << QList<qreal>{50, 100, 30} << QList<qreal>{10, 10, 10} << 500.0
            << QList<qreal>{50, 100, 30};
        // The columns want 780 and have 480. The 50 and 30 stay, leaving 400 for the two wide
        // ones, which are both cut to 200.
        QTest::newRow("the widest cut to fill the room")
            << QList<qreal>{50, 400, 300, 30} << QList<qreal>{10, 10, 10, 10} << 480.0
            << QList<qreal>{50, 200, 200, 30};
        QTest::newRow("none cut below its least")
            << QList<qreal>{100, 400} << QList<qreal>{100, 10} << 300.0 << QList<qreal>{100, 200};
        // The last column wants 60 but gets its least, 80, and the other two share the remaining
        // 220 as 110 each.
        QTest::newRow("a narrow column keeps its least over a cap below it")
            << QList<qreal>{400, 400, 60} << QList<qreal>{10, 10, 80} << 300.0
            << QList<qreal>{110, 110, 80};
        // The least widths add up to 400, twice the room, so each is halved: 300 to 150 and 100 to
        // 50.
        QTest::newRow("least widths too wide: all give way alike")
            << QList<qreal>{400, 400} << QList<qreal>{300, 100} << 200.0 << QList<qreal>{150, 50};
        QTest::newRow("no columns") << QList<qreal>{} << QList<qreal>{} << 100.0 << QList<qreal>{};
    }
    void fitsColumns()
    {
        QFETCH(QList<qreal>, wanted);
        QFETCH(QList<qreal>, least);
        QFETCH(qreal, room);
        QFETCH(QList<qreal>, widths);
        QList<SheetColumn> columns;
        for (int i = 0; i < wanted.size(); ++i)
            columns.append({wanted[i], least[i]});
        const QList<qreal> fitted = desktop::FitSheetColumns(columns, room);
        QCOMPARE(fitted.size(), widths.size());
        // Allows for rounding in the fitted widths, which come from divisions.
        for (int i = 0; i < widths.size(); ++i)
            QVERIFY2(qAbs(fitted[i] - widths[i]) < 0.01,
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(fitted[i])));
    }

    void scalesNoSmallerThanReadable_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<qreal>("scale");
        // The room would allow 1.25, but a sheet that fits is not enlarged to fill it.
        QTest::newRow("fits") << 400.0 << 500.0 << 9.0 << 1.0;
        // 900 / 1000 gives 0.9, and 9 points become 8.1, still above the limit of 7.
        QTest::newRow("scaled to the room") << 1000.0 << 900.0 << 9.0 << 0.9;
        // Fitting would need 500 / 4000 = 0.125, about 1 point. The limit wins with 7 / 8.75 =
        // 0.8, so the sheet stays wider than the room.
        QTest::newRow("no smaller than 7 points") << 4000.0 << 500.0 << 8.75 << 0.8;
        QTest::newRow("small type raised to 7 points") << 100.0 << 500.0 << 3.5 << 2.0;
    }
    void scalesNoSmallerThanReadable()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, room);
        QFETCH(qreal, points);
        QFETCH(qreal, scale);
        QCOMPARE(desktop::SheetScale(width, room, points), scale);
    }

    // A sheet wider than the portrait page turns it for the job; a narrower one leaves it; the
    // printer and the PDF writer get their name and page back when the job ends.
    void namesAndTurnsForOneJob()
    {
        QPrinter printer(QPrinter::HighResolution);
        // PDF output needs no real printer on the machine that runs the test.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setDocName(QStringLiteral("Before"));
        {
            desktop::PrintJob job(printer, QStringLiteral("Quorvane Timesheet"));
            QCOMPARE(printer.docName(), QStringLiteral("Quorvane Timesheet"));
            job.TurnForWidth(300);
            QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
            // The limit for the portrait page lies between the two widths tried, so only this call
            // turns it.
            job.TurnForWidth(700);
            QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
            QVERIFY(job.PaintRect().width() > job.PaintRect().height());
            // The rectangle starts at the origin, so the page margins do not shift what is drawn
            // by it.
            QCOMPARE(job.PaintRect().topLeft(), QPoint(0, 0));
        }
        QCOMPARE(printer.docName(), QStringLiteral("Before"));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

        QTemporaryDir folder;
        QPdfWriter writer(folder.filePath(QStringLiteral("job.pdf")));
        writer.setTitle(QStringLiteral("Before"));
        {
            const desktop::PrintJob job(writer, QStringLiteral("Quorvane Calendar"));
            QCOMPARE(writer.title(), QStringLiteral("Quorvane Calendar"));
        }
        // For a PDF writer the job's name is the title, and it too is restored at the end of the
        // block.
        QCOMPARE(writer.title(), QStringLiteral("Before"));
    }
};

QTEST_MAIN(tst_PrintJob)
#include "tst_printjob.moc"
