#include "IcsCalendar.h"
#include "IcsTestFiles.h"
#include "MailCalendar.h"
#include "RegionalDateTime.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <ctime>

// Calendar files read as the programs that wrote them meant them: times the clock skips or
// passes twice, UTC bounds of floating and all-day series, periods, long lists of dates, texts
// as written, long weekday series, and occurrences that a change would move onto one another.

using namespace mailclient;
using icstest::Bytes;
using icstest::Calendar;
using icstest::Data;

namespace
{

// The local zones every listing is made in: east of UTC, west of it, and the files' own.
const char* const kZones[] = {"Asia/Tokyo", "America/Los_Angeles", "Europe/Berlin"};

void SetZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

const QByteArray kBerlin = "BEGIN:VTIMEZONE\r\nTZID:Berlin of the file\r\n"
                           "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                           "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                           "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
                           "TZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
                           "END:VTIMEZONE\r\n";

QByteArray Event(const QByteArray& lines)
{
    return Calendar("BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\n" + lines +
                    "END:VEVENT\r\n");
}

// Each listed event as its UTC start and end ("2026-03-29T01:30:00Z/2026-03-29T02:30:00Z"), or
// for an all-day one its local dates.
QStringList Spans(const Listing& listing)
{
    QStringList spans;
    for (const CalendarEvent& event : listing.events)
        spans << (event.allDay ? event.start.date().toString(Qt::ISODate) + u'/' +
                                     event.end.date().toString(Qt::ISODate)
                               : event.start.toUTC().toString(Qt::ISODate) + u'/' +
                                     event.end.toUTC().toString(Qt::ISODate));
    return spans;
}

QStringList Subjects(const Listing& listing)
{
    QStringList subjects;
    for (const CalendarEvent& event : listing.events)
        subjects << event.summary;
    return subjects;
}

QDateTime Local(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

} // namespace

class tst_IcsAsMeant : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString file;

    void Write(const QByteArray& bytes)
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

private slots:
    void initTestCase()
    {
        SetZone("Europe/Berlin");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(dir.isValid());
    }

    void init()
    {
        SetZone("Europe/Berlin");
        file = dir.filePath(QStringLiteral("calendar.ics"));
        QFile::remove(file);
        SetCalendarFile(file);
    }

    // Each series or event the instances RFC 5545 gives, in every local zone: a wall time the
    // clock skips with the offset before the gap (02:30 on 29 March in Berlin is 01:30 UTC), one
    // it passes twice at its first passing, whether the zone is named or given in the file.
    void zonesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("spans");
        const QDate march(2026, 3, 16);
        const QStringList series{"2026-03-22T01:30:00Z/2026-03-22T02:30:00Z",
                                 "2026-03-29T01:30:00Z/2026-03-29T02:30:00Z",
                                 "2026-04-05T00:30:00Z/2026-04-05T01:30:00Z"};
        QTest::newRow("weekly across the gap, named zone")
            << Data(QStringLiteral("data/dst-gap-series.ics")) << march << series;
        QTest::newRow("weekly across the gap, zone of the file")
            << Calendar(kBerlin + "BEGIN:VEVENT\r\nUID:dst-gap-start\r\n"
                                  "DTSTART;TZID=Berlin of the file:20260322T023000\r\n"
                                  "DTEND;TZID=Berlin of the file:20260322T033000\r\n"
                                  "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n")
            << march << series;
        // It ends at 03:30, where the clock goes on after the gap: no length.
        QTest::newRow("single event in the gap")
            << Data(QStringLiteral("data/dst-gap-single.ics")) << march
            << QStringList{"2026-03-29T01:30:00Z/2026-03-29T01:30:00Z"};
        QTest::newRow("single event in the gap, zone of the file")
            << Calendar(kBerlin + "BEGIN:VEVENT\r\nUID:g\r\n"
                                  "DTSTART;TZID=Berlin of the file:20260329T023000\r\n"
                                  "DURATION:PT1H\r\nEND:VEVENT\r\n")
            << march << QStringList{"2026-03-29T01:30:00Z/2026-03-29T02:30:00Z"};
        QTest::newRow("time passed twice")
            << Event("DTSTART;TZID=Europe/Berlin:20261025T023000\r\nDURATION:PT30M\r\n")
            << QDate(2026, 10, 20) << QStringList{"2026-10-25T00:30:00Z/2026-10-25T01:00:00Z"};
        QTest::newRow("time passed twice, zone of the file")
            << Calendar(kBerlin + "BEGIN:VEVENT\r\nUID:t\r\n"
                                  "DTSTART;TZID=Berlin of the file:20261025T023000\r\n"
                                  "DURATION:PT30M\r\nEND:VEVENT\r\n")
            << QDate(2026, 10, 20) << QStringList{"2026-10-25T00:30:00Z/2026-10-25T01:00:00Z"};
        // Periods end where they say, or last as long as they say; a date alone takes the
        // series' length.
        QTest::newRow("RDATE periods")
            << Event("DTSTART:19970101T180000Z\r\nDTEND:19970101T190000Z\r\n"
                     "RDATE;VALUE=PERIOD:19970102T180000Z/19970103T070000Z,"
                     "19970104T180000Z/PT3H\r\n"
                     "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:19970105T100000/19970105T120000\r\n"
                     "RDATE:19970106T180000Z\r\n")
            << QDate(1997, 1, 1)
            << QStringList{"1997-01-01T18:00:00Z/1997-01-01T19:00:00Z",
                           "1997-01-02T18:00:00Z/1997-01-03T07:00:00Z",
                           "1997-01-04T18:00:00Z/1997-01-04T21:00:00Z",
                           "1997-01-05T09:00:00Z/1997-01-05T11:00:00Z",
                           "1997-01-06T18:00:00Z/1997-01-06T19:00:00Z"};
        // An all-day series ends with UNTIL's day as written, in every zone.
        for (const char* until : {"20260304T235959Z", "20260304T000000Z"})
            QTest::addRow("all-day, UNTIL=%s", until)
                << Event("DTSTART;VALUE=DATE:20260302\r\nDTEND;VALUE=DATE:20260303\r\n"
                         "RRULE:FREQ=DAILY;UNTIL=" +
                         QByteArray(until) + "\r\n")
                << QDate(2026, 3, 1)
                << QStringList{"2026-03-02/2026-03-03", "2026-03-03/2026-03-04",
                               "2026-03-04/2026-03-05"};
    }

    void zonesAsWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDate, from);
        QFETCH(QStringList, spans);
        Write(bytes);
        for (const char* zone : kZones) {
            SetZone(zone);
            const QDateTime start(from, QTime(0, 0));
            const Listing listing = ListEvents(file, start, start.addDays(28), false, QString());
            QVERIFY2(listing.outcome == Listing::Complete, zone);
            QCOMPARE(Spans(listing), spans);
        }
    }

    // Floating times are the user's own wall time: one the clock skips or passes twice there is
    // read as in a named zone, and a UTC UNTIL bounds a floating series as that instant, inclusive
    // (10:00 on 16 March is 09:00 UTC in Berlin, 01:00 UTC in Tokyo, 17:00 UTC in Los Angeles).
    void floatingAsTheUsersWallTime()
    {
        Write(Data(QStringLiteral("data/floating-until-utc.ics")));
        const QList<std::pair<const char*, int>> counts{
            {"Asia/Tokyo", 3}, {"America/Los_Angeles", 2}, {"Europe/Berlin", 3}};
        for (const auto& [zone, count] : counts) {
            SetZone(zone);
            const Listing listing = ListEvents(file, Local(3, 1, 0), Local(4, 1, 0), false, {});
            QCOMPARE(listing.outcome, Listing::Complete);
            QStringList starts;
            for (int week = 0; week < count; ++week)
                starts << Local(3, 2 + 7 * week, 10).toString(Qt::ISODate);
            QStringList listed;
            for (const CalendarEvent& event : listing.events)
                listed << event.start.toString(Qt::ISODate);
            QCOMPARE(listed, starts);
        }

        SetZone("Europe/Berlin");
        Write(Event("DTSTART:20260329T023000\r\nDURATION:PT1H\r\nRDATE:20261025T023000\r\n"));
        const Listing listing = ListEvents(file, Local(3, 28, 0), Local(10, 30, 0), false, {});
        QCOMPARE(listing.outcome, Listing::Complete);
        QCOMPARE(Spans(listing), QStringList({"2026-03-29T01:30:00Z/2026-03-29T02:30:00Z",
                                              "2026-10-25T00:30:00Z/2026-10-25T01:30:00Z"}));
    }

    // A text keeps the blanks it begins with, as read and as a push writes it.
    void textsAsWritten()
    {
        Write(Data(QStringLiteral("data/summary-leading-space.ics")));
        Listing listing = ListEvents(file, Local(3, 9, 0), Local(3, 11, 0), false, {});
        QCOMPARE(Subjects(listing), QStringList{"  Two spaces first"});

        Write(Event("DTSTART:20260310T080000Z\r\nSUMMARY;LANGUAGE=en:\t Tab\\, then a blank\r\n"
                    "LOCATION:  Room 2\r\n"));
        listing = ListEvents(file, Local(3, 9, 0), Local(3, 11, 0), false, {});
        QCOMPARE(listing.events.size(), 1);
        QCOMPARE(listing.events.first().summary, QStringLiteral("\t Tab, then a blank"));
        QCOMPARE(listing.events.first().location, QStringLiteral("  Room 2"));

        const PushResult pushed =
            Push(Client::Outlook,
                 {Local(3, 12, 9), Local(3, 12, 10), QStringLiteral("  Out"), {}, {}}, false);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        listing = ListEvents(file, Local(3, 12, 0), Local(3, 13, 0), false, {});
        QCOMPARE(Subjects(listing), QStringList{"  Out"});
    }

    // Every value of a long EXDATE or RDATE line counts: a series whose instances one line of
    // 5,000 dates deletes lists none of them, and a push naming one does not write it back.
    void longLists()
    {
        const QByteArray oneLine = Data(QStringLiteral("data/exdate-5000-one-line.ics"));
        Write(oneLine);
        const Listing listing = ListEvents(file, Local(3, 1, 0), Local(3, 15, 0), false, {});
        QCOMPARE(listing.outcome, Listing::Complete);
        QCOMPARE(Subjects(listing), QStringList{"one"});

        const QString deleted = OccurrenceId(QStringLiteral("x"), Local(3, 5, 9));
        const PushResult pushed =
            Push(Client::Outlook,
                 {Local(3, 5, 12), Local(3, 5, 13), QStringLiteral("Out"), {}, deleted}, false);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        QVERIFY(pushed.created);
        QCOMPARE(Subjects(ListEvents(file, Local(3, 1, 0), Local(3, 15, 0), false, {})),
                 QStringList({"one", "Out"}));
        // The series, its long line included, is kept as it was written.
        const qsizetype uid = oneLine.indexOf("UID:x");
        const qsizetype begin = oneLine.lastIndexOf("BEGIN:VEVENT", uid);
        QVERIFY(
            Bytes(file).contains(oneLine.mid(begin, oneLine.indexOf("END:VEVENT", uid) - begin)));

        // 1,200 dates of one RDATE line, each a day apart from 2 January.
        QByteArray dates;
        for (int day = 0; day < 1200; ++day)
            dates += (day ? "," : "") +
                     QDateTime(QDate(2026, 1, 2).addDays(day), QTime(9, 0), QTimeZone::utc())
                         .toString(QStringLiteral("yyyyMMddTHHmmssZ"))
                         .toUtf8();
        Write(Event("DTSTART:20260101T090000Z\r\nRDATE:" + dates + "\r\n"));
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        QCOMPARE(ListEvents(file, start, start.addYears(5), false, {}).events.size(), 1201);
    }

    // Daily and weekly series of weekdays alone are counted, not stepped through: five series of
    // 5,000 weekdays from 2010 read within the bounds, each instance where RFC 5545 puts it,
    // also where DTSTART is not one of the weekdays.
    void weekdaySeries_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("starts"); // UTC
        QTest::newRow("weekly weekdays, COUNT=9, DTSTART a Sunday")
            << Event("DTSTART:20260104T090000Z\r\nRRULE:FREQ=WEEKLY;COUNT=9;BYDAY=MO,TU\r\n")
            << QDate(2026, 1, 20) << QDate(2026, 2, 10)
            << QStringList{"2026-01-20T09:00:00Z", "2026-01-26T09:00:00Z", "2026-01-27T09:00:00Z"};
        QTest::newRow("fortnightly weekdays, COUNT=10")
            << Event("DTSTART:20260106T090000Z\r\n"
                     "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=10;BYDAY=TU,TH\r\n")
            << QDate(2026, 2, 10) << QDate(2026, 3, 31)
            << QStringList{"2026-02-17T09:00:00Z", "2026-02-19T09:00:00Z", "2026-03-03T09:00:00Z",
                           "2026-03-05T09:00:00Z"};
        QTest::newRow("daily weekdays, COUNT=6")
            << Event("DTSTART:20260105T090000Z\r\nRRULE:FREQ=DAILY;COUNT=6;BYDAY=MO,WE,FR\r\n")
            << QDate(2026, 1, 13) << QDate(2026, 2, 1)
            << QStringList{"2026-01-14T09:00:00Z", "2026-01-16T09:00:00Z"};
        QTest::newRow("every third day on weekdays, COUNT=12")
            << Event("DTSTART:20260105T090000Z\r\n"
                     "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=12;BYDAY=MO,TU,WE,TH,FR\r\n")
            << QDate(2026, 2, 5) << QDate(2026, 3, 1)
            << QStringList{"2026-02-10T09:00:00Z", "2026-02-13T09:00:00Z", "2026-02-16T09:00:00Z",
                           "2026-02-19T09:00:00Z"};
        // The last of 5,000 weekdays from Monday 4 January 2010: the Friday of the 1,000th week.
        const QDate last = QDate(2010, 1, 4).addDays(999 * 7 + 4);
        const auto at8 = [](QDate day) {
            return QDateTime(day, QTime(8, 0), QTimeZone::utc()).toUTC().toString(Qt::ISODate);
        };
        QTest::newRow("5,000 weekdays from 2010, their end")
            << Event("DTSTART:20100104T080000Z\r\n"
                     "RRULE:FREQ=WEEKLY;COUNT=5000;BYDAY=MO,TU,WE,TH,FR\r\n")
            << last.addDays(-1) << last.addDays(7) << QStringList{at8(last.addDays(-1)), at8(last)};
    }

    void weekdaySeries()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, starts);
        Write(bytes);
        for (const char* zone : kZones) {
            SetZone(zone);
            // Local midnights; the instances lie at 08:00 or 09:00 UTC, inside in every zone.
            const Listing listing = ListEvents(file, QDateTime(from, QTime(0, 0)),
                                               QDateTime(to, QTime(0, 0)), false, QString());
            QVERIFY2(listing.outcome == Listing::Complete, qPrintable(listing.refusal));
            QStringList listed;
            for (const CalendarEvent& event : listing.events)
                listed << event.start.toUTC().toString(Qt::ISODate);
            QCOMPARE(listed, starts);
        }
    }

    void weekdaySeriesFromOutside()
    {
        Write(Data(QStringLiteral("data/weekdays-count5000-x5.ics")));
        const Listing listing = ListEvents(file, Local(3, 2, 0), Local(3, 16, 0), false, {});
        QVERIFY2(listing.outcome == Listing::Complete, qPrintable(listing.refusal));
        // Ten weekdays of each of the five series, and the single event.
        QCOMPARE(listing.events.size(), 5 * 10 + 1);
        for (const CalendarEvent& event : listing.events)
            QVERIFY(event.uid == u"one" || event.start.date().dayOfWeek() <= 5);
        const PushResult pushed = Push(Client::Outlook,
                                       {Local(3, 4, 12),
                                        Local(3, 4, 13),
                                        QStringLiteral("Out"),
                                        {},
                                        OccurrenceId(QStringLiteral("wd2"), Local(3, 4, 10))},
                                       false);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        QVERIFY(!pushed.created);
    }

    // A change does not move an occurrence onto the start of another occurrence of its series:
    // the two would share one id, and a removal by it would take the one left alone. Moved
    // elsewhere, the occurrence and the one it passes are each removed by their own id.
    void occurrenceNotMovedOntoAnother()
    {
        const QByteArray original = Data(QStringLiteral("data/move-onto-other-occurrence.ics"));
        Write(original);
        const QString first = OccurrenceId(QStringLiteral("s"), Local(3, 1, 12));
        const auto move = [&](const QString& id, const QDateTime& to, Client client) {
            return Push(client, {to, to.addSecs(3600), QStringLiteral("Moved"), {}, id}, false);
        };
        const auto refusal = [&](const QDateTime& at) {
            return QStringLiteral("The occurrence of the series \"s\" in the calendar file \"%1\" "
                                  "cannot be moved to %2: another occurrence of the series starts "
                                  "then. It was left unchanged.")
                .arg(QDir::toNativeSeparators(file), text::RegionalDateTimeText(at));
        };
        PushResult pushed = move(first, Local(3, 6, 12), Client::Outlook);
        QCOMPARE(pushed.outcome, PushResult::Failed);
        QCOMPARE(pushed.refusal, refusal(Local(3, 6, 12)));
        QCOMPARE(Bytes(file), original);

        pushed = move(first, Local(3, 6, 15), Client::Outlook);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        const QString moved = pushed.id;
        QCOMPARE(moved, OccurrenceId(QStringLiteral("s"), Local(3, 6, 15)));
        const auto day = [&](int date) {
            return ListEvents(file, Local(3, date, 0), Local(3, date + 1, 0), false, {});
        };
        QCOMPARE(Subjects(day(6)), QStringList({"Daily lunch", "Moved"}));
        QVERIFY(day(1).events.isEmpty());
        // The moved occurrence is not moved onto another either; in place it may change.
        const QByteArray once = Bytes(file);
        QCOMPARE(move(moved, Local(3, 7, 12), Client::Outlook).refusal, refusal(Local(3, 7, 12)));
        QCOMPARE(Bytes(file), once);
        pushed = move(moved, Local(3, 6, 15), Client::Outlook);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        QCOMPARE(pushed.id, moved);

        const QString untouched = OccurrenceId(QStringLiteral("s"), Local(3, 6, 12));
        QCOMPARE(Push(Client::Outlook, {{}, {}, {}, {}, untouched}, true).outcome,
                 PushResult::Deleted);
        QCOMPARE(Subjects(day(6)), QStringList{"Moved"});
        QCOMPARE(Push(Client::Outlook, {{}, {}, {}, {}, moved}, true).outcome, PushResult::Deleted);
        QVERIFY(day(6).events.isEmpty());
        QCOMPARE(Subjects(day(7)), QStringList{"Daily lunch"});

        // GroupWise writes a new item of its own, whose id is no occurrence's.
        Write(original);
        pushed = move(first, Local(3, 6, 12), Client::GroupWise);
        QCOMPARE(pushed.outcome, PushResult::Stored);
        QVERIFY(pushed.created);
        QCOMPARE(Subjects(day(6)), QStringList({"Daily lunch", "Moved"}));

        // Nor when the id names a component before the series that cannot be read (no start).
        const QByteArray twice =
            Calendar("BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\nRRULE:FREQ=DAILY\r\n"
                     "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\n"
                     "DTSTART:20260301T120000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n"
                     "SUMMARY:Daily lunch\r\nEND:VEVENT\r\n");
        Write(twice);
        pushed = move(first, Local(3, 6, 12), Client::Outlook);
        QCOMPARE(pushed.refusal, refusal(Local(3, 6, 12)));
        QCOMPARE(Bytes(file), twice);
        QCOMPARE(move(first, Local(3, 6, 15), Client::Outlook).outcome, PushResult::Stored);
        QCOMPARE(Subjects(day(6)), QStringList({"Daily lunch", "Moved"}));
        QVERIFY(day(1).events.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_IcsAsMeant)
#include "tst_IcsAsMeant.moc"
