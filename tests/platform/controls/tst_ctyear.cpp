/*
 * Puts a ctYear on a known date, moves it by property writes, navigation calls and mouse clicks,
 * and compares the DateChange reports with an expected list. Steps such as "month:3 day:2" are
 * split at the spaces and handed one by one to run, which turns a name into a call. The selected
 * date and the first month shown are checked apart, since one can move without the other. Further
 * tests cover day marks, colours and the match between DayRect and DateAt, for which the widget is
 * given a size and shown.
 */
#include "QVColorValue.h"
#include "Screens.h"
#include "Twips.h"
#include "ctYear.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The date selector: DateChange for every move of the selected date (clicks, writes and
// navigation alike, never for a write that leaves it), the shown months, day marks by month
// and day, and its colours.
class tst_ctYear : public QObject
{
    Q_OBJECT

    static QStringList changes(const QSignalSpy& spy)
    {
        QStringList lines;
        for (const QList<QVariant>& call : spy)
            lines.append(QStringLiteral("%1 %2-%3-%4")
                             .arg(call.at(0).toInt())
                             .arg(call.at(3).toInt())
                             .arg(call.at(2).toInt())
                             .arg(call.at(1).toInt()));
        return lines;
    }

    // QFAIL returns from run alone: an unknown step marks the test as failed, but the caller still
    // goes on to its next step.
    static void run(ctYear& year, const QString& step)
    {
        // A navigation step such as prevmonth has no colon, so its value part is empty and reads
        // as 0, which its branch does not use.
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        const int value = step.section(QLatin1Char(':'), 1).toInt();
        if (name == QLatin1String("day"))
            year.SetSelectedDay(value);
        else if (name == QLatin1String("month"))
            year.SetSelectedMonth(value);
        else if (name == QLatin1String("year"))
            year.SetSelectedYear(value);
        else if (name == QLatin1String("serial"))
            year.SetSelectedDate(value);
        else if (name == QLatin1String("prevmonth"))
            year.PreviousMonth();
        else if (name == QLatin1String("nextmonth"))
            year.NextMonth();
        else if (name == QLatin1String("prevyear"))
            year.PreviousYear();
        else if (name == QLatin1String("nextyear"))
            year.NextYear();
        else if (name == QLatin1String("shownmonth"))
            year.SetShownMonth(value);
        else
            QFAIL(qPrintable(step));
    }

private slots:
    void everyMoveOfTheSelectedDateIsReported_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QString>("shown");
        const QDate jan31(2027, 1, 31);
        QTest::newRow("a day written")
            << jan31 << "day:15" << QStringList{"0 2027-1-15"} << "2027-1";
        QTest::newRow("the same day written again is no move")
            << jan31 << "day:31" << QStringList{} << "2027-1";
        QTest::newRow("a day past the month's end is its last")
            << QDate(2027, 2, 10) << "day:31" << QStringList{"0 2027-2-28"} << "2027-2";
        // February is already in sight when January is in front, so the view stays; month 9 in the
        // next row is not, and has to be brought to the front.
        QTest::newRow("a month whose end is nearer")
            << jan31 << "month:2" << QStringList{"0 2027-2-28"} << "2027-1";
        QTest::newRow("a month outside the shown ones shows it")
            << jan31 << "month:9" << QStringList{"0 2027-9-30"} << "2027-9";
        QTest::newRow("a year off a leap day")
            << QDate(2028, 2, 29) << "year:2027" << QStringList{"0 2027-2-28"} << "2027-2";
        // The 31st fits March, so the month alone reports 31 March before the day is written, and
        // a listener sees both dates.
        QTest::newRow("month then day, as a double click writes them")
            << jan31 << "month:3 day:2" << QStringList{"0 2027-3-31", "0 2027-3-2"} << "2027-1";
        // Unlike ctMonth, which leaves its date alone on day 0, this control takes the nearest day
        // there is, just as it does with 31 in February.
        QTest::newRow("month 13 is not taken, day 0 is the first")
            << jan31 << "month:13 day:0" << QStringList{"0 2027-1-1"} << "2027-1";
        // 46388 is the number of days from 30 December 1899 to 1 January 2027.
        QTest::newRow("a serial") << jan31 << "serial:46388" << QStringList{"0 2027-1-1"}
                                  << "2027-1";
        // Stepping moves the view even to a month already in sight: writing month 2 above leaves
        // January in front, while nextmonth puts February there.
        QTest::newRow("next month shows its month first")
            << jan31 << "nextmonth" << QStringList{"0 2027-2-28"} << "2027-2";
        QTest::newRow("previous month across the year")
            << QDate(2027, 1, 15) << "prevmonth" << QStringList{"0 2026-12-15"} << "2026-12";
        QTest::newRow("next year") << jan31 << "nextyear" << QStringList{"0 2028-1-31"} << "2028-1";
        QTest::newRow("previous year from a leap day")
            << QDate(2028, 2, 29) << "prevyear" << QStringList{"0 2027-2-28"} << "2027-2";
        QTest::newRow("the shown month alone moves no date")
            << jan31 << "shownmonth:6" << QStringList{} << "2027-6";
    }

    void everyMoveOfTheSelectedDateIsReported()
    {
        QFETCH(QDate, from);
        QFETCH(QString, steps);
        QFETCH(QStringList, reported);
        QFETCH(QString, shown);
        ctYear year;
        // The view is set by hand as well, since a selected date that is already in sight need not
        // move it. All of this comes before the spy, so the list starts empty.
        year.SetSelected(from);
        year.SetShownMonth(from.month());
        year.SetShownYear(from.year());
        QSignalSpy spy(&year, &ctYear::DateChange);
        for (const QString& step : steps.split(QLatin1Char(' ')))
            run(year, step);
        QCOMPARE(changes(spy), reported);
        QCOMPARE(QStringLiteral("%1-%2").arg(year.ShownYear()).arg(year.ShownMonth()), shown);
        // The last report must agree with the three properties. An empty list has no last entry to
        // read, hence the condition.
        if (!reported.isEmpty())
            QCOMPARE(QStringLiteral("0 %1-%2-%3")
                         .arg(year.SelectedYear())
                         .arg(year.SelectedMonth())
                         .arg(year.SelectedDay()),
                     reported.last());
    }

    void todayComesBackWithItsMonthShownFirst()
    {
        ctYear year;
        // Starting far from today makes Today a real move, and one report is due for it although
        // the view moves too.
        year.SetSelected(QDate(2001, 5, 5));
        QSignalSpy spy(&year, &ctYear::DateChange);
        year.Today();
        const QDate today = QDate::currentDate();
        QCOMPARE(year.Selected(), today);
        QCOMPARE(year.ShownMonth(), today.month());
        QCOMPARE(year.ShownYear(), today.year());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(year.SelectedDate(), qint32(QDate(1899, 12, 30).daysTo(today)));
    }

    void aClickPicksADayAndTheFirstShowReportsTheDate()
    {
        ctYear year;
        year.SetSelected(QDate(2027, 3, 10));
        QSignalSpy spy(&year, &ctYear::DateChange);
        year.resize(year.sizeHint());
        // The first show reports the date already selected, though nothing moved it. The second
        // show further down must not repeat this, so the count stays at 2.
        year.show();
        QVERIFY(QTest::qWaitForWindowExposed(&year));
        QCOMPARE(changes(spy), QStringList{"0 2027-3-10"});
        QTest::mouseClick(&year, Qt::LeftButton, {}, year.DayRect(QDate(2027, 4, 22)).center());
        // Neither this click, three pixels below the top edge, nor the right click on 1 May may
        // pick a day, so 22 April stays the last report.
        QTest::mouseClick(&year, Qt::LeftButton, {}, QPoint(year.width() / 2, 3));
        QTest::mouseClick(&year, Qt::RightButton, {}, year.DayRect(QDate(2027, 5, 1)).center());
        QCOMPARE(changes(spy), (QStringList{"0 2027-3-10", "0 2027-4-22"}));
        year.hide();
        year.show();
        QCOMPARE(spy.size(), 2);
    }

    void daysAreMarkedByMonthAndDay()
    {
        ctYear year;
        year.SetDayStyle(3, 5, 2);
        year.SetDayStyle(12, 31, 2);
        // Neither 30 February nor a month 13 exists. Reading month 13 gives 0, the same as for an
        // unmarked day.
        year.SetDayStyle(2, 30, 2);
        year.SetDayStyle(13, 1, 2);
        QCOMPARE(year.DayStyle(3, 5), 2);
        QCOMPARE(year.DayStyle(12, 31), 2);
        QCOMPARE(year.DayStyle(3, 6), 0);
        QCOMPARE(year.DayStyle(13, 1), 0);
        year.ClearMarks();
        QCOMPARE(year.DayStyle(3, 5), 0);
        QCOMPARE(year.DayStyle(12, 31), 0);
    }

    void theSecondColourTakesTheFirstReadAsANumber()
    {
        ctYear year;
        const QString deep = QString::number(ColorValue(250, 215, 120));
        year.SetColor(deep);
        QCOMPARE(year.Color(), deep);
        // Color is text and SecondColor a number, so the text has to be a plain decimal number for
        // this to work. That is also why text that is no number, as below, leaves the former
        // colour in place.
        year.SetSecondColor(year.Color().toInt());
        QCOMPARE(year.SecondColor(), ColorValue(250, 215, 120));
        year.SetColor(QStringLiteral("not a colour"));
        QCOMPARE(year.Color(), deep);
    }

    // Narrower than its font would have it (the calendar gives it 2340 twips), the selector
    // still shows all seven weekdays: the last column's days are there to click, Sunday- and
    // Monday-first alike.
    void aNarrowSelectorShowsEveryWeekday_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("lastColumn");
        // 1 May 2026 is a Friday, so the last column begins with Saturday the 2nd when weeks start
        // on Sunday, and with Sunday the 3rd when they start on Monday.
        QTest::newRow("Sunday first") << "en_US" << QDate(2026, 5, 2);
        QTest::newRow("Monday first") << "de_DE" << QDate(2026, 5, 3);
    }
    void aNarrowSelectorShowsEveryWeekday()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, lastColumn);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        ctYear year;
        year.SetSelected(QDate(2026, 5, 12));
        year.resize(TwipsToPixels(2340), year.sizeHint().height());
        year.show();
        QVERIFY(QTest::qWaitForWindowExposed(&year));
        // Five weeks from the 2nd or 3rd end on the 30th or 31st, so the dates stay in May. DateAt
        // must give back the very date whose rectangle DayRect returned.
        for (int week = 0; week < 5; ++week) {
            const QRect box = year.DayRect(lastColumn.addDays(7 * week));
            QVERIFY2(year.rect().contains(box),
                     qPrintable(lastColumn.addDays(7 * week).toString()));
            QCOMPARE(year.DateAt(box.center()), lastColumn.addDays(7 * week));
        }
        QSignalSpy spy(&year, &ctYear::DateChange);
        QTest::mouseClick(&year, Qt::LeftButton, {}, year.DayRect(lastColumn.addDays(7)).center());
        QCOMPARE(changes(spy),
                 QStringList{QStringLiteral("0 2026-5-%1").arg(lastColumn.day() + 7)});
    }

    void rendersThreeMonthsWithTitlesWhole()
    {
        ctYear year;
        year.SetSelected(QDate(2027, 9, 14));
        year.SetShownMonth(9);
        year.SetShownYear(2027);
        year.SetColor(QString::number(ColorValue(250, 215, 120)));
        year.SetSecondColor(ColorValue(139, 158, 191));
        // The marks fall in all three months shown, and one is on the 14th, which is also the
        // selected day.
        for (const int day : {3, 14, 15, 16, 30})
            year.SetDayStyle(9, day, 2);
        year.SetDayStyle(10, 1, 2);
        year.SetDayStyle(11, 11, 2);
        year.resize(year.sizeHint());
        year.show();
        QVERIFY(QTest::qWaitForWindowExposed(&year));
        QFont bold = year.font();
        bold.setBold(true);
        const int monthWidth = 7 * year.DayRect(QDate(2027, 9, 1)).width();
        // All twelve titles are measured against the width of seven day columns, though three
        // months are drawn here, because another month can come into view later.
        for (int month = 1; month <= 12; ++month) {
            const QString title = QLocale().standaloneMonthName(month) + QStringLiteral(" 2027");
            QVERIFY2(QFontMetrics(bold).horizontalAdvance(title) < monthWidth, qPrintable(title));
        }
        QVERIFY(year.rect().contains(year.DayRect(QDate(2027, 11, 30))));
        QVERIFY(SaveScreen(year, QStringLiteral("ctYear")));
    }
};

QTEST_MAIN(tst_ctYear)
#include "tst_ctyear.moc"
