/*
 * Drives a ctMonth through its setters and through simulated mouse events, then compares the
 * recorded signals, texts, rectangles and printed PDF with expected values. The helpers changes
 * and days turn a spy's calls into plain strings and numbers, so a whole run of reports is
 * compared in one step. Tests that need a filled month share fillMay, which leaves the grid on 12
 * May 2027. A spy is made after such set-up, so that it does not count the moves made on the way
 * there.
 */
#include "PdfPages.h"
#include "Screens.h"
#include "ctMonth.h"

#include <QPdfWriter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The month grid: DateChange for every move of its date, by a click or by the program (its
// day, month and year written one by one, as a month is loaded), multi-line cell texts and tip
// texts per day, double clicks and hovering by day number, and printing.
class tst_ctMonth : public QObject
{
    Q_OBJECT

    static QStringList changes(const QSignalSpy& spy)
    {
        QStringList lines;
        // The signal carries day, month and year at places 1 to 3, so they are read backwards to
        // put the year first: 0, 28, 2, 2027 becomes "0 2027-2-28". The leading argument stays in
        // the text, so a report with another value there fails too.
        for (const QList<QVariant>& call : spy)
            lines.append(QStringLiteral("%1 %2-%3-%4")
                             .arg(call.at(0).toInt())
                             .arg(call.at(3).toInt())
                             .arg(call.at(2).toInt())
                             .arg(call.at(1).toInt()));
        return lines;
    }

    static QList<int> days(const QSignalSpy& spy)
    {
        QList<int> numbers;
        for (const QList<QVariant>& call : spy)
            numbers.append(call.at(0).toInt());
        return numbers;
    }

    // A May with a few days filled the way the calendar fills them.
    static void fillMay(ctMonth& month)
    {
        // Dates are written as a count of days from 30 December 1899, which makes 12 May 2027 the
        // number 46519.
        month.SetDate(qint32(QDate(1899, 12, 30).daysTo(QDate(2027, 5, 12))));
        month.ClearDayTexts();
        month.SetCellText(3, QStringLiteral("-Dentist \r\n-Out      "));
        month.SetTipText(3, QStringLiteral("Dentist\r\nNo Comment"));
        month.SetCellText(12, QStringLiteral("-9:05 AM\r\n Smith A.\r\n-Prior Date\r\n Jones B."));
        month.SetTipText(12, QStringLiteral("Ann Smith\r\n-No Comment"));
        for (int day = 28; day <= 31; ++day)
            month.SetCellText(day, QStringLiteral("-Vacation"));
    }

private slots:
    void everyMoveOfTheDateIsReported_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QDate>("date");
        // Day 31 does not fit February, so the date stops at the 28th while the 31 is remembered.
        // Month 3 then brings it out as 31 March, and the year, already 2027, reports nothing.
        QTest::newRow("a new month loaded: day, month and year in turn")
            << QDate(2027, 2, 10) << "day:31 month:3 year:2027"
            << QStringList{"0 2027-2-28", "0 2027-3-31"} << QDate(2027, 3, 31);
        QTest::newRow("the same date loaded again is no move")
            << QDate(2027, 3, 31) << "day:31 month:3 year:2027" << QStringList{}
            << QDate(2027, 3, 31);
        // In February 31 comes to the 28th, where the date already stands, so the first step is
        // silent and the one report comes from the month.
        QTest::newRow("a day written into a shorter month waits for a longer one")
            << QDate(2027, 2, 28) << "day:31 month:5" << QStringList{"0 2027-5-31"}
            << QDate(2027, 5, 31);
        QTest::newRow("into a leap February")
            << QDate(2027, 1, 30) << "year:2028 month:2"
            << QStringList{"0 2028-1-30", "0 2028-2-29"} << QDate(2028, 2, 29);
        // 46753 days after 30 December 1899 is 1 January 2028. The step name serial matches none
        // of the named branches in the test and so reaches the last one, SetDate.
        QTest::newRow("a whole date") << QDate(2027, 1, 30) << "serial:46753"
                                      << QStringList{"0 2028-1-1"} << QDate(2028, 1, 1);
        QTest::newRow("day 0 and month 13 are not taken")
            << QDate(2027, 1, 30) << "day:0 month:13" << QStringList{} << QDate(2027, 1, 30);
    }

    void everyMoveOfTheDateIsReported()
    {
        QFETCH(QDate, from);
        QFETCH(QString, steps);
        QFETCH(QStringList, reported);
        QFETCH(QDate, date);
        ctMonth month;
        month.SetDate(qint32(QDate(1899, 12, 30).daysTo(from)));
        QSignalSpy spy(&month, &ctMonth::DateChange);
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            const int value = step.section(QLatin1Char(':'), 1).toInt();
            if (name == QLatin1String("day"))
                month.SetDay(value);
            else if (name == QLatin1String("month"))
                month.SetMonth(value);
            else if (name == QLatin1String("year"))
                month.SetYear(value);
            else
                month.SetDate(value);
        }
        QCOMPARE(changes(spy), reported);
        QCOMPARE(month.Date(), date);
        QCOMPARE(month.Day(), date.day());
        QCOMPARE(month.DateSerial(), qint32(QDate(1899, 12, 30).daysTo(date)));
    }

    void daysHoldACellTextAndATipText()
    {
        ctMonth month;
        fillMay(month);
        QCOMPARE(month.CellText(3), QStringLiteral("-Dentist \r\n-Out      "));
        QCOMPARE(month.TipText(3), QStringLiteral("Dentist\r\nNo Comment"));
        QCOMPARE(month.CellText(4), QString());
        // 0 and 32 lie just outside the days 1 to 31, one on either side; the text written to 0
        // must not be readable afterwards.
        month.SetCellText(0, QStringLiteral("none"));
        month.SetCellText(32, QStringLiteral("none"));
        QCOMPARE(month.CellText(0), QString());
        month.ClearDayTexts();
        QCOMPARE(month.CellText(3), QString());
        QCOMPARE(month.TipText(12), QString());
    }

    void clicksDoubleClicksAndHoverGoByDay()
    {
        ctMonth month;
        fillMay(month);
        month.resize(month.sizeHint());
        month.show();
        QVERIFY(QTest::qWaitForWindowExposed(&month));
        QSignalSpy dates(&month, &ctMonth::DateChange);
        QSignalSpy doubles(&month, &ctMonth::DblClick);
        QSignalSpy hovers(&month, &ctMonth::Hover);

        // The grid stands on the 12th, so a click on the 20th is a move. It is compared before the
        // double clicks, which could add moves of their own to the same spy.
        QTest::mouseClick(&month, Qt::LeftButton, {}, month.DayRect(20).center());
        QCOMPARE(changes(dates), QStringList{"0 2027-5-20"});
        QTest::mouseDClick(&month, Qt::LeftButton, {}, month.DayRect(3).center());
        // Two pixels below the top edge is above the first week, and a double click there is
        // reported as day 0.
        QTest::mouseDClick(&month, Qt::LeftButton, {}, QPoint(month.width() / 2, 2));
        QCOMPARE(days(doubles), (QList<int>{3, 0}));

        QTest::mouseMove(&month, month.DayRect(12).center());
        // This point is still inside day 12, so no second report is due: four mouse moves give 12,
        // 13 and 0.
        QTest::mouseMove(&month, month.DayRect(12).center() + QPoint(2, 2));
        QTest::mouseMove(&month, month.DayRect(13).center());
        QTest::mouseMove(&month, QPoint(month.width() / 2, 2));
        QCOMPARE(days(hovers), (QList<int>{12, 13, 0}));
        QCOMPARE(month.TipText(days(hovers).first()), QStringLiteral("Ann Smith\r\n-No Comment"));
    }

    void aCellFitsTheWidestLineAtItsLeastSize()
    {
        ctMonth month;
        month.resize(month.minimumSizeHint());
        const QFontMetrics metrics(month.font());
        const QRect cell = month.DayRect(15);
        // A further line of the narrowest month view: "-" and nine characters.
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("-Vacation ")) < cell.width() - 6);
        QVERIFY(cell.height() >= 4 * metrics.height());
        for (int day = 1; day <= 31; ++day)
            QVERIFY(month.rect().contains(month.DayRect(day)));
    }

    void rendersAndPrintsItsMonth()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Runs on every way out of the test, the early return of a failed QVERIFY included, so
        // later tests do not inherit the US locale. It refers to before, which is declared earlier
        // and so outlives it.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        ctMonth month;
        fillMay(month);
        month.SetPaleColor(QStringLiteral("12383487"));
        // The colour is a decimal number held as text, with red in the lowest byte: 250 + 215 *
        // 256 + 120 * 65536 = 7919610.
        month.SetDeepColor(QStringLiteral("7919610"));
        QCOMPARE(month.DeepColor(), QColor(250, 215, 120));
        month.resize(720, 520);
        month.show();
        QVERIFY(QTest::qWaitForWindowExposed(&month));
        QVERIFY(SaveScreen(month, QStringLiteral("ctMonth")));

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("month.pdf"));
        {
            // The inner block ends the writer's life before the file is examined, because the PDF
            // is complete on disk once the writer is destroyed.
            QPdfWriter pdf(file);
            month.ReportTitle = QStringLiteral("Quorvane Calendar Month View for May, 2027");
            month.ReportSubTitle = QStringLiteral("Printed on 5/12/2027 9:00:00 AM");
            month.PrintOption = 5;
            month.PrintColors = true;
            QVERIFY(month.Print(pdf));
            QCOMPARE(pdf.title(), QString()); // the job's name was the job's alone
        }
        QVERIFY(QFileInfo(file).size() > 1000);
        // Reading the title needs tools that may not be installed, so the check depends on them.
        // It pairs with the empty pdf.title() above: the title reaches the file, while the writer
        // itself is left without it.
        if (pdfpages::ToolsInstalled())
            QCOMPARE(pdfpages::Title(file), month.ReportTitle);
    }

    // The grid is headed by its month's name and year, above the weekdays and the days, and
    // follows the month shown.
    void headingNamesTheMonth()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        ctMonth month;
        fillMay(month);
        QCOMPARE(month.Heading(), QStringLiteral("May 2027"));
        month.SetMonth(12);
        month.SetYear(2026);
        QCOMPARE(month.Heading(), QStringLiteral("December 2026"));
        month.resize(month.minimumSizeHint());
        // The heading, now December 2026, is measured in bold against the least width the control
        // asks for.
        QFont heading = month.font();
        heading.setBold(true);
        const QFontMetrics metrics(heading);
        QVERIFY(month.width() >= metrics.horizontalAdvance(month.Heading()));
        // The heading's line and the weekdays' line stand above the first week.
        QVERIFY(month.DayRect(1).top() >= 2 * metrics.height());
    }
};

QTEST_MAIN(tst_ctMonth)
#include "tst_ctmonth.moc"
