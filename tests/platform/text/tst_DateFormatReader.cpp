/*
 * Compares text::DateFormatReader, which reads dates and times without QLocale's parser, with that
 * parser run over the same lists of formats. The reader has three outcomes: an empty optional
 * leaves the text to the parser, a null date or time says that no format matches, and a valid
 * value is the reading. Corpus and Parts produce the texts, and sameAsParser checks each answer
 * against ParserDate or ParserTime. A reader that declined everything would pass that test, so
 * readsTheWrittenForms demands answers, and declines lists texts that must be left to the parser.
 */
#include "DateFormatReader.h"
#include "RegionalDateTime.h"
#include "RegionalFormats.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace
{

// Each entry runs the whole corpus once in sameAsParser. QLocale turns a name it does not know
// into the C locale, so a misspelt entry would repeat the last row unnoticed.
const char* const kLocales[] = {
    "en_US", "en_GB", "en_AU", "en_ZA", "de_DE", "fr_FR", "fr_CA", "es_ES", "ca_ES", "it_IT",
    "pt_BR", "nl_NL", "sv_SE", "da_DK", "nb_NO", "fi_FI", "is_IS", "pl_PL", "cs_CZ", "sk_SK",
    "hu_HU", "ru_RU", "uk_UA", "bg_BG", "sr_RS", "lt_LT", "lv_LV", "el_GR", "tr_TR", "he_IL",
    "ko_KR", "ja_JP", "zh_CN", "vi_VN", "id_ID", "hi_IN", "th_TH", "ar_EG", "C"};

// What QLocale's parser gives over the read formats, in their order: the reader's reference.
QDate ParserDate(const QLocale& locale, const QString& text)
{
    // The first format that yields a valid date wins, so the order of the list decides texts that
    // fit several: 1/2/2026 is 2 January if a month-first format stands before a day-first one.
    for (const QString& format : text::DateReadFormats(locale))
        if (const QDate date = locale.toDate(text, format); date.isValid())
            return date;
    // The two-digit year is tried after the other formats have failed; a locale without such a
    // form ends here with a null date.
    const QString twoDigit = text::TwoDigitYearReadFormat(locale);
    if (twoDigit.isEmpty())
        return {};
    // The parser puts a two-digit year in the 1900s, and years before 1930 move on by a century:
    // 26 gives 1926 and then 2026, while 35 stays 1935.
    const QDate date = locale.toDate(text, twoDigit);
    return date.isValid() && date.year() < 1930 ? date.addYears(100) : date;
}

QTime ParserTime(const QLocale& locale, const QString& text)
{
    for (const QString& format : text::TimeReadFormats(locale))
        if (const QTime time = locale.toTime(text, format); time.isValid())
            return time;
    return {};
}

// Date and time texts in the locale's own forms and in the fixed forms, written and typed.
QStringList Corpus(const QLocale& locale)
{
    // 24 April tells day from month, since 24 is no month; 2 January can be read both ways. 1929
    // and 1935 lie on either side of the 1930 pivot. Written as d/M/yy, 1929 comes back as 2029,
    // which does no harm here: two readings are compared, not a reading with this day.
    const QDate days[] = {{2026, 4, 24}, {2026, 1, 2},  {1999, 12, 31}, {2001, 1, 1},
                          {1900, 1, 1},  {2024, 2, 29}, {1935, 11, 9},  {1929, 3, 8}};
    const QTime times[] = {{0, 0}, {7, 5, 9}, {12, 30, 1}, {19, 1, 2}, {23, 59, 59}};
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QStringList dateForms = {text::ShortDateFormat(locale),
                                   shortDate,
                                   locale.dateFormat(QLocale::LongFormat),
                                   QStringLiteral("yyyy-MM-dd"),
                                   QStringLiteral("yyyy-M-d"),
                                   QStringLiteral("yyyyMMdd"),
                                   QStringLiteral("M/d/yyyy"),
                                   QStringLiteral("dd.MM.yyyy"),
                                   QStringLiteral("d/M/yy")};
    const QStringList timeForms = {
        text::LongTimeFormat(locale), locale.timeFormat(QLocale::ShortFormat),
        QStringLiteral("H:mm"),       QStringLiteral("HH:mm:ss"),
        QStringLiteral("h:mm AP"),    QStringLiteral("h:mm:ss ap"),
        QStringLiteral("h:mmAP"),     QStringLiteral("hh:mm:ssap"),
        QStringLiteral("H:mm:ss.zzz")};
    QStringList texts;
    // Runs on across days and times. Both form lists have nine entries, so a time form keeps its
    // date form throughout: the first goes with index 1, the ninth with index 0. Changing the
    // length of one list changes the pairs.
    qsizetype turn = 0;
    for (const QDate& day : days) {
        QStringList dateTexts;
        for (const QString& form : dateForms)
            dateTexts << locale.toString(day, form);
        texts << dateTexts;
        for (const QTime& time : times) {
            texts << text::RegionalDateTimeText(QDateTime(day, time));
            // Each time form after a date form in turn.
            for (const QString& timeForm : timeForms) {
                const QString timeText = locale.toString(time, timeForm);
                texts << timeText << timeText.toLower()
                      << dateTexts.at(++turn % dateTexts.size()) + u' ' + timeText;
            }
        }
    }
    texts << QStringLiteral("01/01/00 12:00AM") << QStringLiteral("01/01/01 12:00AM")
          << QStringLiteral("2026-04-24T19:01:02") << QStringLiteral("20260424 19:01");
    // Near misses: every number of a text in turn replaced by one out of range, too long or
    // too short, and the text with trailing or missing parts.
    static const QRegularExpression number(QStringLiteral("\\d+"));
    const QStringList replacements = {
        QStringLiteral("0"),  QStringLiteral("00"), QStringLiteral("13"), QStringLiteral("24"),
        QStringLiteral("30"), QStringLiteral("32"), QStringLiteral("60"), QStringLiteral("123"),
        QStringLiteral("7"),  QStringLiteral("+4")};
    // The loop appends to the list it walks, so the end is fixed first; otherwise near misses
    // would be mutated again and the list would keep growing. Every tenth text is enough variety
    // at a bearable cost.
    const qsizetype written = texts.size();
    for (qsizetype i = 0; i < written; i += 10) {
        const QString text = texts.at(i);
        for (auto match = number.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // Each replacement starts from a fresh copy, which keeps the match's offsets valid.
            // The 04 of 2026-04-24 gives 2026-13-24, 2026-7-24, 2026-+4-24 and so on.
            for (const QString& replacement : replacements)
                texts << QString(text).replace(found.capturedStart(), found.capturedLength(),
                                               replacement);
        }
        texts << text + QStringLiteral(" x") << text + QStringLiteral(":") << text.chopped(1)
              << text.mid(1);
    }
    texts << QStringLiteral("12") << QStringLiteral(":30") << QStringLiteral("7:01 P")
          << QStringLiteral("7:01 p.m.") << QStringLiteral("4 24 2026")
          << QStringLiteral("2026/04/24") << QStringLiteral("24-04-2026")
          << QStringLiteral("2/29/2023") << QStringLiteral("29.02.1900");
    QStringList unique;
    QSet<QString> seen;
    for (const QString& text : texts) {
        // Whitespace runs become one plain blank, the separator Parts splits at, and texts that
        // differ in spacing alone are asked once.
        const QString simplified = text.simplified();
        if (!simplified.isEmpty() && !seen.contains(simplified)) {
            seen.insert(simplified);
            unique << simplified;
        }
    }
    return unique;
}

// The whole text and each part on either side of a blank, as the general reader tries them.
QStringList Parts(const QString& text)
{
    // With n blanks this gives 2n + 1 parts: "4/24/2026 7:01 PM" yields itself, "4/24/2026", "7:01
    // PM", "4/24/2026 7:01" and "PM". Simplified text has no leading blank, so the loop ends at
    // -1, when no blank is left.
    QStringList parts{text};
    for (qsizetype blank = text.indexOf(u' '); blank > 0; blank = text.indexOf(u' ', blank + 1))
        parts << text.left(blank) << text.mid(blank + 1);
    return parts;
}

} // namespace

class tst_DateFormatReader : public QObject
{
    Q_OBJECT

private slots:
    void sameAsParser_data();
    void sameAsParser();
    void readsTheWrittenForms_data();
    void readsTheWrittenForms();
    void declines_data();
    void declines();
};

void tst_DateFormatReader::sameAsParser_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* locale : kLocales)
        QTest::newRow(locale) << locale;
}

// Wherever the reader answers, it answers as QLocale's parser over the same formats.
void tst_DateFormatReader::sameAsParser()
{
    QFETCH(QString, locale);
    const QLocale regional(locale);
    const text::DateFormatReader reader(regional);
    const QStringList corpus = Corpus(regional);
    int answered = 0;
    int asked = 0;
    for (const QString& text : corpus) {
        for (const QString& part : Parts(text)) {
            asked += 2;
            // An empty optional is skipped as declined. A null date inside the optional is an
            // answer and has to match a null date from the parser.
            if (const std::optional<QDate> date = reader.ReadDate(part)) {
                ++answered;
                QVERIFY2(*date == ParserDate(regional, part), qPrintable(u'"' + part + u'"'));
            }
            if (const std::optional<QTime> time = reader.ReadTime(part)) {
                ++answered;
                QVERIFY2(*time == ParserTime(regional, part), qPrintable(u'"' + part + u'"'));
            }
        }
    }
    // The share of answers is reported but not tested, so a reader that declines more than before
    // shows up in this line alone.
    qInfo("%s: %lld texts, %d of %d questions answered", qPrintable(locale), corpus.size(),
          answered, asked);
}

void tst_DateFormatReader::readsTheWrittenForms_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "sv_SE", "C"})
        QTest::newRow(locale) << locale;
}

// The texts the platform writes, and the fixed forms the server sends, are read without the
// parser: the date alone, the time alone, and both parts of date and time.
void tst_DateFormatReader::readsTheWrittenForms()
{
    QFETCH(QString, locale);
    const QLocale regional(locale);
    const text::DateFormatReader reader(regional);
    const QDateTime value(QDate(2026, 4, 24), QTime(19, 1, 2));
    const QString date = regional.toString(value.date(), text::ShortDateFormat(regional));
    const QString time = regional.toString(value.time(), text::LongTimeFormat(regional));
    if (regional != QLocale::c())
        QCOMPARE(reader.ReadDate(date), value.date());
    // Comparing the optional with a plain value also fails when the reader declines, since an
    // empty optional equals no value, not even a null one.
    QCOMPARE(reader.ReadTime(time), value.time());
    QCOMPARE(reader.ReadDate(QStringLiteral("2026-04-24")), value.date());
    QCOMPARE(reader.ReadDate(QStringLiteral("20260424")), value.date());
    QCOMPARE(reader.ReadTime(QStringLiteral("19:01")), QTime(19, 1));
    QCOMPARE(reader.ReadTime(QStringLiteral("7:01 ") + regional.pmText()), QTime(19, 1));
    // No match at all is an answer too: a time is no date, a date is no time.
    QCOMPARE(reader.ReadDate(QStringLiteral("7:01:02")), QDate());
    QCOMPARE(reader.ReadTime(QStringLiteral("2026-04-24")), QTime());
    QCOMPARE(reader.ReadTime(QStringLiteral("PM")), QTime());
}

void tst_DateFormatReader::declines_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // Chooses the question: true asks ReadTime, false asks ReadDate.
    QTest::addColumn<bool>("time");
    QTest::newRow("month name") << "en_US"
                                << "Friday, April 24, 2026" << false;
    // The text has the shape of a date but names no real day. The reader must decline here rather
    // than answer null, unlike 7:01:02, which has no date shape at all.
    QTest::newRow("no such day") << "en_US"
                                 << "2/30/2026" << false;
    // The century is added after parsing, so 00 is first 1900, which had no 29 February, although
    // 2000 had one.
    QTest::newRow("two-digit year, no such day") << "en_US"
                                                 << "2/29/00" << false;
    QTest::newRow("quoted word in another case") << "fr_CA"
                                                 << "19 H 01" << true;
    QTest::newRow("am and pm of different lengths") << "lt_LT"
                                                    << "7:01popiet" << true;
    QTest::newRow("fraction of a second") << "en_US"
                                          << "19:01:02.5" << true;
    // The text has ASCII digits; it is the locale whose own digits differ.
    QTest::newRow("other digits") << "ar_EG"
                                  << "24/4/2026" << false;
}

// What only the parser knows is left to it.
void tst_DateFormatReader::declines()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, time);
    // The braces matter: with parentheses this line would declare a function taking a QLocale
    // named locale.
    const text::DateFormatReader reader{QLocale(locale)};
    if (time)
        QVERIFY(!reader.ReadTime(text));
    else
        QVERIFY(!reader.ReadDate(text));
}

QTEST_APPLESS_MAIN(tst_DateFormatReader)
#include "tst_DateFormatReader.moc"
