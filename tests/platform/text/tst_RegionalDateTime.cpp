/*
 * Checks how date-times are written in the default locale and read back from text. The functions
 * called here take no locale, so each test that depends on one sets QLocale's default first, and
 * cleanup puts the C locale back. The time zone is fixed once in initTestCase, before any row
 * builds its local date-times. Two conventions run through the expected values: midnight is
 * written as a date alone, and a time alone belongs to text::DayZero().
 */
#include "RegionalDateTime.h"

#include <QLocale>
#include <QTest>
#include <ctime>

namespace
{

// Gives local time, so the same numbers name another instant in another zone. With the time left
// out it is midnight, which RegionalDateTimeText writes without a time.
QDateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The value that stands for a time without a date: "7:05:00 AM" is read as 7:05 on this day and
// written back without the day.
QDateTime DayZeroAt(int h, int mi, int s = 0)
{
    return QDateTime(text::DayZero(), QTime(h, mi, s));
}

} // namespace

class tst_RegionalDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void text_data();
    void text();
    void shortDateLongTime_data();
    void shortDateLongTime();
    void parse_data();
    void parse();
    void invalidText_data();
    void invalidText();
    void longTextIsNoDate();
    void roundTrip_data();
    void roundTrip();
    void skippedHourMovesForward();
};

void tst_RegionalDateTime::initTestCase()
{
    // A zone with daylight saving, so that the skipped hour is real.
    qputenv("TZ", "Europe/Berlin");
    // The C library has to be told to read TZ again; setting the variable alone may leave the zone
    // it already took up.
    tzset();
}

// Qt Test calls this after each row, also after a failed one, so a locale set by one test cannot
// decide the outcome of the next.
void tst_RegionalDateTime::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_RegionalDateTime::text_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en date and time")
        << "en_US" << Local(2026, 4, 24, 19, 1, 2) << "4/24/2026 7:01:02 PM";
    QTest::newRow("en midnight: date only") << "en_US" << Local(2026, 4, 24) << "4/24/2026";
    QTest::newRow("en day zero: time only") << "en_US" << DayZeroAt(7, 5) << "7:05:00 AM";
    // Both conventions apply to this value. The day zero rule wins: the time is written although
    // it is midnight, so the text is not a date and not empty.
    QTest::newRow("en day zero at midnight") << "en_US" << DayZeroAt(0, 0) << "12:00:00 AM";
    QTest::newRow("de date and time")
        << "de_DE" << Local(2026, 4, 24, 19, 1, 2) << "24.04.2026 19:01:02";
    QTest::newRow("de midnight: date only") << "de_DE" << Local(2026, 1, 2) << "02.01.2026";
    QTest::newRow("de day zero: time only") << "de_DE" << DayZeroAt(7, 5) << "07:05:00";
    // An invalid value gives an empty text, which the parser in turn refuses (see
    // invalidText_data).
    QTest::newRow("invalid") << "en_US" << QDateTime() << "";
}

// The slot has the same name as the namespace. In front of :: C++ looks up namespaces and types
// but not functions or variables, so text:: still means the namespace, also in parse, where a
// local variable is called text.
void tst_RegionalDateTime::text()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(text::RegionalDateTimeText(value), expected);
}

void tst_RegionalDateTime::shortDateLongTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // Here midnight is written out, where RegionalDateTimeText would stop after 4/24/2026.
    QTest::newRow("en midnight") << "en_US" << Local(2026, 4, 24) << "4/24/2026 12:00:00 AM";
    QTest::newRow("en a second on")
        << "en_US" << Local(2026, 4, 24, 0, 0, 1) << "4/24/2026 12:00:01 AM";
    QTest::newRow("en noon") << "en_US" << Local(2026, 12, 17, 12) << "12/17/2026 12:00:00 PM";
    QTest::newRow("de midnight") << "de_DE" << Local(2026, 1, 2) << "02.01.2026 00:00:00";
    QTest::newRow("de noon") << "de_DE" << Local(2026, 1, 2, 12) << "02.01.2026 12:00:00";
    QTest::newRow("invalid") << "en_US" << QDateTime() << "";
}

void tst_RegionalDateTime::shortDateLongTime()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(text::ShortDateLongTimeText(value), expected);
}

void tst_RegionalDateTime::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // Has no seconds, so it serves the rows whose text gives none.
    const QDateTime evening = Local(2026, 4, 24, 19, 1);
    QTest::newRow("en general date") << "en_US"
                                     << "4/24/2026 7:01:02 PM" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("en without seconds") << "en_US"
                                        << "4/24/2026 7:01 PM" << evening;
    QTest::newRow("en 24-hour time") << "en_US"
                                     << "04/24/2026 19:01" << evening;
    QTest::newRow("en no blank before PM") << "en_US"
                                           << "4/24/2026 7:01PM" << evening;
    QTest::newRow("en lower-case pm, extra blanks") << "en_US"
                                                    << "  4/24/2026   7:01 pm " << evening;
    QTest::newRow("en date alone") << "en_US"
                                   << "4/24/2026" << Local(2026, 4, 24);
    QTest::newRow("en long date") << "en_US"
                                  << "Friday, April 24, 2026" << Local(2026, 4, 24);
    // The long date has blanks of its own. Of the five blanks here the fourth parts date and time,
    // so splitting at the first or the last one would not do.
    QTest::newRow("en long date with time") << "en_US"
                                            << "Friday, April 24, 2026 7:01 PM" << evening;
    QTest::newRow("en two-digit year, 20xx") << "en_US"
                                             << "4/24/26" << Local(2026, 4, 24);
    // Years on both sides of the pivot: 26 above becomes 2026, 35 stays in the 1900s. The pivot
    // itself, 1930, is spelled out in ParserDate in tst_DateFormatReader.cpp.
    QTest::newRow("en two-digit year, 19xx") << "en_US"
                                             << "4/24/35" << Local(1935, 4, 24);
    QTest::newRow("en placeholder text") << "en_US"
                                         << "01/01/01 12:00AM" << Local(2001, 1, 1);
    // No date in the text, so the result falls on day zero.
    QTest::newRow("en time alone") << "en_US"
                                   << "7:05:00 AM" << DayZeroAt(7, 5);
    QTest::newRow("en 24-hour time alone") << "en_US"
                                           << "19:01" << DayZeroAt(19, 1);
    QTest::newRow("iso with blank") << "en_US"
                                    << "2026-04-24 19:01" << evening;
    QTest::newRow("iso with seconds") << "en_US"
                                      << "2026-04-24 19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("iso with T") << "en_US"
                                << "2026-04-24T19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("server form") << "en_US"
                                 << "20260424 19:01" << evening;
    QTest::newRow("iso date alone") << "de_DE"
                                    << "2026-04-24" << Local(2026, 4, 24);
    QTest::newRow("de general date") << "de_DE"
                                     << "24.04.2026 19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("de short digits") << "de_DE"
                                     << "24.4.2026 7:05" << Local(2026, 4, 24, 7, 5);
    QTest::newRow("de long date") << "de_DE"
                                  << "Freitag, 24. April 2026" << Local(2026, 4, 24);
    QTest::newRow("de time alone") << "de_DE"
                                   << "07:05" << DayZeroAt(7, 5);
    // AM and PM in English are understood in a locale that writes 24-hour times, just as 19:01 is
    // in en_US.
    QTest::newRow("de 12-hour time") << "de_DE"
                                     << "24.04.2026 7:01 PM" << evening;
    // With a marker, hour 12 counts as 0: 12:30 AM is 0:30, and 12:30:05 PM is 0 + 12, that is
    // 12:30:05.
    QTest::newRow("en 12 AM is midnight") << "en_US"
                                          << "4/24/2026 12:30 AM" << Local(2026, 4, 24, 0, 30);
    QTest::newRow("en 12 PM is noon") << "en_US"
                                      << "4/24/2026 12:30:05 PM" << Local(2026, 4, 24, 12, 30, 5);
    // Hour 0 with a marker is accepted, but 13:01 PM is refused in invalidText_data.
    QTest::newRow("en hour 0 with AM") << "en_US"
                                       << "4/24/2026 0:30 AM" << Local(2026, 4, 24, 0, 30);
    QTest::newRow("en leap day") << "en_US"
                                 << "2/29/2024 7:01 PM" << Local(2024, 2, 29, 19, 1);
    QTest::newRow("gb general date") << "en_GB"
                                     << "24/04/2026 19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("gb lower-case am") << "en_GB"
                                      << "24/04/2026 7:01 am" << Local(2026, 4, 24, 7, 1);
    QTest::newRow("fr general date") << "fr_FR"
                                     << "24/04/2026 19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("sv iso short date") << "sv_SE"
                                       << "2026-04-24 19:01:02" << Local(2026, 4, 24, 19, 1, 2);
    QTest::newRow("fi dotted time") << "fi_FI"
                                    << "24.4.2026 19.01.02" << Local(2026, 4, 24, 19, 1, 2);
    // Three blanks, and the last one parts date and time. In the fr_CA row below it is the first
    // of three, because there the blanks are in the time.
    QTest::newRow("hu blanks inside the date") << "hu_HU"
                                               << "2026. 04. 24. 19:01" << evening;
    QTest::newRow("sk blanks inside the date") << "sk_SK"
                                               << "24. 4. 2026 7:05" << Local(2026, 4, 24, 7, 5);
    QTest::newRow("fr_CA quoted hour mark") << "fr_CA"
                                            << "2026-04-24 19 h 01" << evening;
    // DateFormatReader declines this time (see its declines test), so the row shows that the
    // fallback to the locale's parser works.
    QTest::newRow("lt long pm glued") << "lt_LT"
                                      << "2026-04-24 7:01popiet" << evening;
    // The marker stands before the time and the date starts with a two-digit year, so 26 is the
    // year and 24 the day.
    QTest::newRow("ko am/pm before the time") << "ko_KR"
                                              << "26. 4. 24. 오후 7:01" << evening;
    QTest::newRow("time with fraction")
        << "en_US"
        << "2026-04-24 19:01:02.500" << QDateTime(QDate(2026, 4, 24), QTime(19, 1, 2, 500));
}

void tst_RegionalDateTime::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QLocale::setDefault(QLocale(locale));
    // Starts with the opposite of the expected result, so the call has to set it; invalidText
    // starts with true for the same reason.
    bool ok = false;
    QCOMPARE(text::ParseRegionalDateTime(text, &ok), expected);
    QVERIFY(ok);
}

void tst_RegionalDateTime::invalidText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("words") << "next Tuesday";
    QTest::newRow("no such day") << "2/30/2026";
    // Day first this would be 13 January. It must be refused, not read with day and month swapped,
    // because the locale is en_US.
    QTest::newRow("no such month") << "13/1/2026";
    QTest::newRow("no such hour") << "4/24/2026 25:00";
    QTest::newRow("trailing text") << "4/24/2026 7:01 PM tomorrow";
    QTest::newRow("iso no such day") << "2026-02-30 10:00";
    // A bare number is neither a day nor an hour.
    QTest::newRow("number") << "12";
    QTest::newRow("no leap day") << "2/29/2023";
    QTest::newRow("13 PM") << "4/24/2026 13:01 PM";
    QTest::newRow("one-digit minute") << "4/24/2026 7:5";
    // QDate has no year 0; 1 BC is directly followed by 1 AD.
    QTest::newRow("year 0") << "4/24/0000";
}

void tst_RegionalDateTime::invalidText()
{
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    bool ok = true;
    QVERIFY(!text::ParseRegionalDateTime(text, &ok).isValid());
    QVERIFY(!ok);
}

// In a locale whose digits are not ASCII every text goes to the locale's parser; a long one is
// no date and is refused before it gets there (the parser would take minutes over it).
void tst_RegionalDateTime::longTextIsNoDate()
{
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    // A default-constructed QLocale takes the default set just above, so the words below are
    // written in that locale's digits.
    const QLocale locale;
    const QDateTime day(QDate(2026, 4, 24), QTime(0, 0));
    const QString date = text::RegionalDateTimeText(day);
    // An ordinary date must still be read in this locale; without this check a parser that refused
    // everything here would pass the rest of the test.
    QCOMPARE(text::ParseRegionalDateTime(date), day);
    // Each blank is a place where the text might split into a date and a time.
    QStringList words;
    // Joined by blanks and followed by the date, 20000 one-digit words give 20000 places to split.
    // The valid date at the end must not save the text.
    for (int i = 0; i < 20000; ++i)
        words.append(locale.toString(i % 10));
    bool ok = true;
    QVERIFY(
        !text::ParseRegionalDateTime(words.join(u' ') + QLatin1Char(' ') + date, &ok).isValid());
    QVERIFY(!ok);
    // The same the other way round: the valid date comes first, and a long run of blanks hides a
    // stray letter at the end.
    QVERIFY(!text::ParseRegionalDateTime(date + QString(200, u' ') + QLatin1Char('x')).isValid());
}

void tst_RegionalDateTime::roundTrip_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"en_US", "de_DE", "en_GB", "fr_FR", "C"})
        QTest::newRow(locale) << locale;
}

void tst_RegionalDateTime::roundTrip()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // The values cover each written shape: date and time, date alone, time alone, and day zero at
    // midnight. 2:30 on 25 October 2026 happens twice in Berlin, when the clocks go back; the text
    // does not say which one is meant, so parsing has to choose the same one as Local. Fractions
    // of a second are left out because the written time ends at the seconds.
    const QDateTime values[] = {
        Local(2026, 4, 24, 19, 1, 2), Local(2026, 12, 31, 0, 0, 1), Local(1999, 1, 2),
        Local(2026, 10, 25, 2, 30),   DayZeroAt(7, 5, 9),           DayZeroAt(0, 0),
        Local(2026, 4, 24, 12, 0)};
    for (const QDateTime& value : values) {
        const QString written = text::RegionalDateTimeText(value);
        bool ok = false;
        QCOMPARE(text::ParseRegionalDateTime(written, &ok), value);
        QVERIFY2(ok, qPrintable(written));
    }
}

void tst_RegionalDateTime::skippedHourMovesForward()
{
    // 29 March 2026, 2:00 to 3:00 does not exist in Berlin.
    const QDateTime moved = text::LocalDateTime(QDate(2026, 3, 29), QTime(2, 30));
    QVERIFY(moved.isValid());
    // The skipped hour is added: 2:30 becomes 3:30, not 3:00 and not an invalid time.
    QCOMPARE(moved.time(), QTime(3, 30));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Typed text follows the same rule as LocalDateTime, so a time in the gap is moved and not
    // refused.
    QCOMPARE(text::ParseRegionalDateTime(QStringLiteral("3/29/2026 2:30 AM")).time(), QTime(3, 30));
}

QTEST_APPLESS_MAIN(tst_RegionalDateTime)
#include "tst_RegionalDateTime.moc"
