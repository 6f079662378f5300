/*
 * Checks the texts a month view shows and the days a year selector marks for given calendar items,
 * with no window or server involved. Status and Event build the items, FillMonthTexts writes them
 * into a ctMonth, and DayTexts reads the days back as a map that is compared whole with the
 * expected one. MarkSelectorDays gets the same kind of item, and its marks are read back from a
 * ctYear. The dates lie in 2026, apart from the 1901 end given to items without a return.
 */
#include "CalendarMonthTexts.h"
#include "ctMonth.h"
#include "ctYear.h"

#include <QLocale>
#include <QtTest>

namespace
{

// The year is fixed, so a row gives just month and day; Qt builds the value in local time.
QDateTime At(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// The name is the same on every item, which is why the company rows expect " Smith J." in the cell
// and "Jane Smith" in the tip.
CalendarMonthItem Status(QDateTime start, QDateTime returning, QString status, QString comment)
{
    CalendarMonthItem item;
    item.start = start;
    item.returning = returning;
    item.status = std::move(status);
    item.comment = std::move(comment);
    item.firstName = QStringLiteral("Jane");
    item.lastName = QStringLiteral("Smith");
    return item;
}

CalendarMonthItem Event(QString name, QString resources, QString contacts)
{
    CalendarMonthItem item;
    item.start = At(5, 6, 10);
    item.returning = At(5, 6, 11);
    item.eventName = std::move(name);
    item.resources = std::move(resources);
    item.contacts = std::move(contacts);
    return item;
}

using Texts = QMap<int, QPair<QString, QString>>; // day: cell, tip

// Days with neither text are left out, so comparing the map also proves that no unexpected day was
// filled. Days 1 to 31 are asked for even in June.
Texts DayTexts(const ctMonth& month)
{
    Texts texts;
    for (int day = 1; day <= 31; ++day) {
        if (!month.CellText(day).isEmpty() || !month.TipText(day).isEmpty())
            texts.insert(day, {month.CellText(day), month.TipText(day)});
    }
    return texts;
}

} // namespace

// addColumn and QFETCH can carry these types only once Qt's meta-type system knows them.
Q_DECLARE_METATYPE(CalendarMonthItem)
Q_DECLARE_METATYPE(CalendarMonthKind)

// The month view's day texts and the year selector's marks, from items already in client time.
class tst_CalendarMonth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void lineWidths_data();
    void lineWidths();
    void days_data();
    void days();
    void textsAreClearedFirst();
    void selectorMarks_data();
    void selectorMarks();
};

void tst_CalendarMonth::lineWidths_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("further");
    // Several rows sit just below a step and on it, such as 8999 and 9000 twips. The further width
    // is the first plus 3 throughout.
    const QList<std::tuple<int, int, int>> rows = {
        {0, 6, 9},       {8999, 6, 9},    {9000, 7, 10},   {9999, 7, 10},
        {10000, 8, 11},  {10499, 8, 11},  {10500, 9, 12},  {11000, 10, 13},
        {11500, 11, 14}, {11999, 11, 14}, {12000, 12, 15}, {20000, 12, 15}};
    for (const auto& [twips, first, further] : rows)
        QTest::addRow("%d twips", twips) << twips << first << further;
}

void tst_CalendarMonth::lineWidths()
{
    QFETCH(int, twips);
    QFETCH(int, first);
    QFETCH(int, further);
    const CalendarLineWidths widths = MonthLineWidths(twips);
    QCOMPARE(widths.first, first);
    QCOMPARE(widths.further, further);
}

void tst_CalendarMonth::days_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<CalendarMonthKind>("kind");
    QTest::addColumn<QList<CalendarMonthItem>>("items");
    QTest::addColumn<Texts>("expected");
    const QString crlf = QStringLiteral("\r\n");
    const auto personal = CalendarMonthKind::Personal;
    const auto company = CalendarMonthKind::Company;
    const auto resource = CalendarMonthKind::Resource;
    const CalendarMonthItem across = Status(At(5, 28, 14), At(6, 2, 10), "Out", "");

    Texts may;
    // days() passes the widths for 9500 twips, which are 7 and 10, so "Out" is padded with four
    // blanks after the dash.
    for (int day = 28; day <= 31; ++day)
        may.insert(day, {"-Out    ", "No Comment"});
    QTest::newRow("into the next month, shown in its first")
        << 5 << personal << QList{across} << may;
    // On days after the start day a company cell shows "Prior Date" in place of a time. The same
    // pair serves June 1 and 2 here and May 29 to 31 below.
    const QPair<QString, QString> prior = {"-Prior Date" + crlf + " Smith J.",
                                           "Jane Smith" + crlf + "-No Comment"};
    QTest::newRow("from the month before, company")
        << 6 << company << QList{across} << Texts{{1, prior}, {2, prior}};
    const QPair<QString, QString> start = {"-2:00 PM" + crlf + " Smith J.",
                                           "Jane Smith" + crlf + "-No Comment"};
    QTest::newRow("company start day shows the time")
        << 5 << company << QList{across}
        << Texts{{28, start}, {29, prior}, {30, prior}, {31, prior}};
    // Midnights passed decide the days: May 3 at 9:00 to May 4 at 0:00 passes one, so May 4 is
    // filled although the item ends as that day begins.
    QTest::newRow("a midnight between start and end")
        << 5 << personal << QList{Status(At(5, 3, 9), At(5, 4, 0), "Lunch", "")}
        << Texts{{3, {"-Lunch  ", "No Comment"}}, {4, {"-Lunch  ", "No Comment"}}};
    // The item still carries an end, here in 1901 and so before its start; the flag set below
    // marks it as having no return.
    CalendarMonthItem noReturn =
        Status(At(5, 3, 9), QDateTime(QDate(1901, 1, 1), QTime()), "Off", "");
    noReturn.noReturn = true;
    QTest::newRow("no return date: its start day only")
        << 5 << personal << QList{noReturn} << Texts{{3, {"-Off    ", "No Comment"}}};
    // The first item is cut to 7 characters, "Meeting", and the second to 10, "Dentist ap". A
    // comment takes the place of the status in the cell; an empty one gives "No Comment" in the
    // tip.
    QTest::newRow("second item of a day takes the further width")
        << 5 << personal
        << QList{Status(At(5, 8, 9), At(5, 8, 10), "Meeting room", ""),
                 Status(At(5, 8, 11), At(5, 8, 12), "Out", "Dentist appointment")}
        << Texts{
               {8,
                {"-Meeting" + crlf + "-Dentist ap", "No Comment" + crlf + "Dentist appointment"}}};
    // The line break uses two of the cell's seven characters: "ab", CR, LF and "cd" make six, so
    // one blank is added.
    QTest::newRow("comment line breaks: blanks in the tip, kept in the cell")
        << 5 << personal << QList{Status(At(5, 9, 9), At(5, 9, 10), "Out", "ab\r\ncd")}
        << Texts{{9, {"-ab\r\ncd ", "ab  cd"}}};
    // The tip pads an event name to 75 characters: 6 letters and 69 blanks.
    const QString name75 = "-Launch" + QString(69, QLatin1Char(' '));
    QTest::newRow("event without resources or contacts: one tip line")
        << 5 << resource << QList{Event("Launch", "", "")} << Texts{{6, {"-Launch ", name75}}};
    // One list is over the limit of 60 and one exactly on it. Shorter lists are padded to 60, as
    // "Al" is with 58 blanks.
    const QString seventy = QString(70, QLatin1Char('r'));
    const QString sixty = QString(60, QLatin1Char('c'));
    QTest::newRow("resource list cut at 60 with dots, contacts filled")
        << 5 << resource << QList{Event("Launch", seventy, "Al")}
        << Texts{{6,
                  {"-Launch ", name75 + crlf + "  Resources: " + seventy.left(60) + "..." + crlf +
                                   "  Contacts: Al" + QString(58, QLatin1Char(' '))}}};
    QTest::newRow("a list of exactly 60 has no dots")
        << 5 << resource << QList{Event("Launch", "", sixty)}
        << Texts{{6, {"-Launch ", name75 + crlf + "  Contacts: " + sixty}}};
    // May 20 to May 18 would be a span of minus 2 days; the start day must still be filled.
    CalendarMonthItem backwards = Status(At(5, 20, 9), At(5, 18, 9), "Out", "");
    QTest::newRow("an end before the start counts no span")
        << 5 << personal << QList{backwards} << Texts{{20, {"-Out    ", "No Comment"}}};
}

void tst_CalendarMonth::days()
{
    QFETCH(int, month);
    QFETCH(CalendarMonthKind, kind);
    QFETCH(QList<CalendarMonthItem>, items);
    QFETCH(Texts, expected);
    ctMonth view;
    FillMonthTexts(view, QDate(2026, month, 1), items, kind, MonthLineWidths(9500));
    QCOMPARE(DayTexts(view), expected);
}

void tst_CalendarMonth::textsAreClearedFirst()
{
    ctMonth view;
    view.SetCellText(4, QStringLiteral("old"));
    view.SetTipText(4, QStringLiteral("old"));
    FillMonthTexts(view, QDate(2026, 5, 1), {}, CalendarMonthKind::Personal, {6, 9});
    QCOMPARE(DayTexts(view), Texts{});
}

void tst_CalendarMonth::selectorMarks_data()
{
    QTest::addColumn<CalendarMonthItem>("item");
    QTest::addColumn<QDate>("firstShown");
    QTest::addColumn<QDate>("firstMarked");
    QTest::addColumn<int>("marked");
    // The counter begins at the start's day of the month and stops at 92, so 92 - 20 + 1 = 73 days
    // are marked, January 20 to April 2.
    QTest::newRow("100 midnights from the 20th: counter 20 to 92")
        << Status(At(1, 20, 9), At(1, 20, 9).addDays(100), "Out", "") << QDate(2026, 1, 1)
        << QDate(2026, 1, 20) << 73;
    // January 30 and 31 lie before the first shown day, which leaves February 1, 2 and 3.
    QTest::newRow("begun in an earlier month: from the first shown day")
        << Status(At(1, 30, 9), At(2, 3, 9), "Out", "") << QDate(2026, 2, 1) << QDate(2026, 2, 1)
        << 3;
    CalendarMonthItem noReturn =
        Status(At(3, 5, 9), QDateTime(QDate(1901, 1, 1), QTime()), "Off", "");
    noReturn.noReturn = true;
    QTest::newRow("no return date") << noReturn << QDate(2026, 3, 1) << QDate(2026, 3, 5) << 1;
    // Counting from 25 to 92 gives 68 days, March 25 to May 31, which stops short of the end on
    // June 10.
    QTest::newRow("past the shown months, within the count")
        << Status(At(3, 25, 9), At(6, 10, 9), "Out", "") << QDate(2026, 1, 1) << QDate(2026, 3, 25)
        << 68;
}

void tst_CalendarMonth::selectorMarks()
{
    QFETCH(CalendarMonthItem, item);
    QFETCH(QDate, firstShown);
    QFETCH(QDate, firstMarked);
    QFETCH(int, marked);
    ctYear selector;
    // A mark left from before. If it were not cleared, December 31 would be the last day found and
    // the count one too high.
    selector.SetDayStyle(12, 31, 2);
    MarkSelectorDays(selector, firstShown, {item});
    QList<QDate> days;
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        if (selector.DayStyle(day.month(), day.day()) == 2)
            days << day;
    }
    // Together the count, the first day and the last day rule out a gap in the marked run.
    QCOMPARE(days.size(), marked);
    QCOMPARE(days.first(), firstMarked);
    QCOMPARE(days.last(), firstMarked.addDays(marked - 1));
}

QTEST_MAIN(tst_CalendarMonth)
#include "tst_calendarmonth.moc"
