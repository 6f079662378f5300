#include "IcsCalendar.h"
#include "MailCalendar.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

using namespace mailclient;

Q_DECLARE_METATYPE(mailclient::Busy)
Q_DECLARE_METATYPE(mailclient::Sensitivity)
Q_DECLARE_METATYPE(mailclient::Meeting)
Q_DECLARE_METATYPE(mailclient::Response)
Q_DECLARE_METATYPE(mailclient::Client)

namespace
{

const QString kUser = QStringLiteral("me@example.com");

QDateTime At(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

QString Fixture()
{
    return QString::fromUtf8(qgetenv("QV_SOURCE_DIR")) +
           QStringLiteral("/tests/platform/mailclient/calendar.ics");
}

Listing Week(const QString& file, bool toIncluded = true)
{
    return ListEvents(file, At(3, 2, 0), At(3, 9, 0), toIncluded, kUser);
}

const CalendarEvent* Find(const Listing& listing, const QString& uid, const QDateTime& start)
{
    for (const CalendarEvent& event : listing.events) {
        if (event.uid == uid && event.start == start)
            return &event;
    }
    return nullptr;
}

int CountOf(const Listing& listing, const QString& uid)
{
    return int(std::count_if(listing.events.begin(), listing.events.end(),
                             [&](const CalendarEvent& e) { return e.uid == uid; }));
}

} // namespace

class tst_IcsCalendar : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString file;

private slots:
    void initTestCase();
    void init();
    void listing_data();
    void listing();
    void listingOrderAndRange();
    void categoriesAndSize();
    void unreadableFile();
    void dateNumber_data();
    void dateNumber();
    void calendarFiles();
    void outlookChangesInPlaceAndKeepsOtherEdits();
    void outlookCreates_data();
    void outlookCreates();
    void occurrenceChangeMakesOverride();
    void removal_data();
    void removal();
    void groupWiseAddsThenRemoves();
    void calendarFromNothing_data();
    void calendarFromNothing();
};

void tst_IcsCalendar::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir.isValid());
}

void tst_IcsCalendar::init()
{
    file = dir.filePath(QStringLiteral("calendar.ics"));
    QFile::remove(file);
    QVERIFY(QFile::copy(Fixture(), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    SetCalendarFile(file);
}

void tst_IcsCalendar::listing_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("recurring");
    QTest::addColumn<Busy>("busy");
    QTest::addColumn<Sensitivity>("sensitivity");
    QTest::addColumn<Meeting>("meeting");
    QTest::addColumn<Response>("response");

    const auto row = [](const char* name, const char* uid, QDateTime start, QDateTime end,
                        const char* summary, bool recurring, Busy busy = Busy::Busy,
                        Sensitivity sensitivity = Sensitivity::Normal,
                        Meeting meeting = Meeting::None, Response response = Response::NoAttendee) {
        QTest::newRow(name) << QString::fromUtf8(uid) << start << end << QString::fromUtf8(summary)
                            << recurring << busy << sensitivity << meeting << response;
    };
    row("moved occurrence", "series-1", At(3, 2, 14), At(3, 2, 15), "Team sync moved", true);
    row("occurrence", "series-1", At(3, 4, 10), At(3, 4, 11), "Team sync", true);
    row("unanswered", "unanswered", At(3, 3, 9), At(3, 3, 10), "Budget review", false, Busy::Busy,
        Sensitivity::Normal, Meeting::Received, Response::NeedsAction);
    row("declined", "declined", At(3, 3, 13), At(3, 3, 14), "Vendor pitch", false, Busy::Busy,
        Sensitivity::Normal, Meeting::Received, Response::Declined);
    row("accepted tentative", "accepted", At(3, 4, 15), At(3, 4, 16), "Planning", false,
        Busy::Tentative, Sensitivity::Normal, Meeting::Received, Response::Accepted);
    row("cancelled", "cancelled", At(3, 5, 9), At(3, 5, 10), "Offsite", false, Busy::Busy,
        Sensitivity::Normal, Meeting::Cancelled);
    row("organised", "organised", At(3, 5, 16), At(3, 5, 16, 30), "One to one", false, Busy::Busy,
        Sensitivity::Normal, Meeting::Organised);
    row("private free", "private", At(3, 6, 12), At(3, 6, 13), "Doctor", false, Busy::Free,
        Sensitivity::Private);
    row("confidential oof", "confidential", At(3, 6, 16), At(3, 6, 17), "Salary talk", false,
        Busy::OutOfOffice, Sensitivity::Confidential);
    row("all day", "allday", At(3, 7, 0), At(3, 8, 0), "Conference", false);
    row("other zone", "newyork", At(3, 3, 14), At(3, 3, 15), "Call New York", false);
    row("midnight after range", "midnight", At(3, 9, 0), At(3, 9, 0, 30), "Midnight start", false);
}

void tst_IcsCalendar::listing()
{
    QFETCH(QString, uid);
    QFETCH(QDateTime, start);
    const Listing listing = Week(file);
    QCOMPARE(listing.outcome, Listing::Complete);
    const CalendarEvent* event = Find(listing, uid, start);
    QVERIFY2(event, qPrintable(uid));
    QTEST(event->end, "end");
    QTEST(event->summary, "summary");
    QTEST(event->recurring, "recurring");
    QTEST(event->busy, "busy");
    QTEST(event->sensitivity, "sensitivity");
    QTEST(event->meeting, "meeting");
    QTEST(event->response, "response");
}

void tst_IcsCalendar::listingOrderAndRange()
{
    const Listing included = Week(file);
    QCOMPARE(included.events.size(), 12);
    for (qsizetype i = 1; i < included.events.size(); ++i)
        QVERIFY(included.events[i - 1].start <= included.events[i].start);
    // The moved original, the exclusion and the day before the range are not there.
    QVERIFY(!Find(included, QStringLiteral("series-1"), At(3, 2, 10)));
    QVERIFY(!Find(included, QStringLiteral("series-1"), At(3, 5, 10)));
    QCOMPARE(CountOf(included, QStringLiteral("before")), 0);
    const Listing excluded = Week(file, false);
    QCOMPARE(excluded.events.size(), 11);
    QCOMPARE(CountOf(excluded, QStringLiteral("midnight")), 0);
    const CalendarEvent* series = Find(included, QStringLiteral("series-1"), At(3, 4, 10));
    QCOMPARE(series->lastModified, QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    QCOMPARE(series->created, QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
}

void tst_IcsCalendar::categoriesAndSize()
{
    const QByteArray event = "BEGIN:VEVENT\r\nUID:tagged\r\nDTSTART:20260303T090000\r\n"
                             "DTEND:20260303T100000\r\nSUMMARY:Review\r\n"
                             "CATEGORIES:Work,Travel\r\nCATEGORIES:Client\r\nEND:VEVENT\r\n";
    const QString path = dir.filePath(QStringLiteral("tagged.ics"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + event +
              "BEGIN:VEVENT\r\nUID:plain\r\nDTSTART:20260304T090000\r\n"
              "DTEND:20260304T100000\r\nSUMMARY:Plain\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    out.close();
    const Listing listing = Week(path);
    const CalendarEvent* tagged = Find(listing, QStringLiteral("tagged"), At(3, 3, 9));
    QVERIFY(tagged);
    QCOMPARE(tagged->categories, QStringLiteral("Work, Travel, Client"));
    // The event's own lines, as many bytes as the file holds for it, give or take how the
    // reader writes a multi-valued line back.
    QVERIFY(tagged->size >= event.size() - 32 && tagged->size <= event.size() + 32);
    const CalendarEvent* plain = Find(listing, QStringLiteral("plain"), At(3, 4, 9));
    QVERIFY(plain);
    QVERIFY(plain->categories.isEmpty());
    QVERIFY(plain->size > 0 && plain->size < tagged->size);
}

void tst_IcsCalendar::unreadableFile()
{
    QCOMPARE(Week(dir.filePath(QStringLiteral("gone/missing.ics"))).outcome, Listing::Unreadable);
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some notes\n");
    text.close();
    QCOMPARE(Week(text.fileName()).outcome, Listing::Unreadable);
    QVERIFY(!IsCalendarFile(text.fileName()));
    QVERIFY(IsCalendarFile(file));
}

void tst_IcsCalendar::dateNumber_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("number");
    QTest::newRow("time of day") << QDateTime(QDate(2008, 1, 1), QTime(9, 20))
                                 << QStringLiteral("39448.3888888889");
    QTest::newRow("midnight") << QDateTime(QDate(2008, 1, 1), QTime(0, 0))
                              << QStringLiteral("39448");
    QTest::newRow("noon") << At(3, 4, 12) << QStringLiteral("46085.5");
}

void tst_IcsCalendar::dateNumber()
{
    QFETCH(QDateTime, moment);
    QTEST(DateNumber(moment), "number");
    QCOMPARE(OccurrenceId(QStringLiteral("abc"), moment),
             QStringLiteral("abc") + DateNumber(moment));
}

void tst_IcsCalendar::calendarFiles()
{
    QTemporaryDir tree;
    const QStringList made = {
        QStringLiteral("a.ics"), QStringLiteral("one/b.ics"), QStringLiteral("one/two/three/c.ics"),
        QStringLiteral("one/two/three/four/d.ics"), QStringLiteral("one/notes.txt")};
    for (const QString& name : made) {
        QVERIFY(QDir(tree.path()).mkpath(QFileInfo(tree.filePath(name)).path()));
        QFile f(tree.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(CalendarFiles(tree.filePath(QStringLiteral("a.ics"))),
             QStringList({tree.filePath(QStringLiteral("a.ics")),
                          tree.filePath(QStringLiteral("one/b.ics")),
                          tree.filePath(QStringLiteral("one/two/three/c.ics"))}));
}

void tst_IcsCalendar::outlookChangesInPlaceAndKeepsOtherEdits()
{
    // A calendar program adds an event after the listing; the push must keep it.
    QFile edit(file);
    QVERIFY(edit.open(QIODevice::ReadWrite));
    QByteArray text = edit.readAll();
    text.replace("END:VCALENDAR",
                 "BEGIN:VEVENT\r\nUID:added-elsewhere\r\nDTSTAMP:20260101T000000Z\r\n"
                 "DTSTART:20260304T070000Z\r\nDTEND:20260304T080000Z\r\nSUMMARY:Gym\r\n"
                 "END:VEVENT\r\nEND:VCALENDAR");
    edit.resize(0);
    edit.write(text);
    edit.close();

    const PushResult result =
        Push(Client::Outlook,
             {At(3, 6, 9), At(3, 6, 10), QStringLiteral("Out sick"), {}, QStringLiteral("private")},
             false);
    QCOMPARE(result.outcome, PushResult::Stored);
    QCOMPARE(result.id, QStringLiteral("private"));
    const Listing listing = Week(file);
    const CalendarEvent* changed = Find(listing, QStringLiteral("private"), At(3, 6, 9));
    QVERIFY(changed);
    QCOMPARE(changed->summary, QStringLiteral("Out sick"));
    QCOMPARE(changed->end, At(3, 6, 10));
    QCOMPARE(changed->busy, Busy::Busy);
    QCOMPARE(changed->sensitivity, Sensitivity::Private); // untouched properties stay
    QCOMPARE(CountOf(listing, QStringLiteral("private")), 1);
    QCOMPARE(CountOf(listing, QStringLiteral("added-elsewhere")), 1);
    QCOMPARE(listing.events.size(), 13);
}

void tst_IcsCalendar::outlookCreates_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("new") << QString();
    QTest::newRow("unknown id") << QStringLiteral("gone-long-ago");
    QTest::newRow("unknown occurrence") << QStringLiteral("series-146085.5");
}

void tst_IcsCalendar::outlookCreates()
{
    QFETCH(QString, id);
    const PushResult result =
        Push(Client::Outlook, {At(3, 5, 12), At(3, 5, 13), QStringLiteral("Lunch"), {}, id}, false);
    QCOMPARE(result.outcome, PushResult::Stored);
    QVERIFY(!result.id.isEmpty());
    QVERIFY(result.id != id);
    const Listing listing = Week(file);
    QCOMPARE(listing.events.size(), 13);
    const CalendarEvent* created = Find(listing, result.id, At(3, 5, 12));
    QVERIFY(created);
    QCOMPARE(created->summary, QStringLiteral("Lunch"));
    QCOMPARE(created->busy, Busy::Busy);
    QVERIFY(!created->recurring);
}

void tst_IcsCalendar::occurrenceChangeMakesOverride()
{
    const QString id = OccurrenceId(QStringLiteral("series-1"), At(3, 4, 10));
    const PushResult result = Push(
        Client::Outlook, {At(3, 4, 12), At(3, 4, 13), QStringLiteral("Moved sync"), {}, id}, false);
    QCOMPARE(result.outcome, PushResult::Stored);
    QCOMPARE(result.id, OccurrenceId(QStringLiteral("series-1"), At(3, 4, 12)));
    const Listing listing = Week(file);
    QVERIFY(!Find(listing, QStringLiteral("series-1"), At(3, 4, 10)));
    const CalendarEvent* moved = Find(listing, QStringLiteral("series-1"), At(3, 4, 12));
    QVERIFY(moved);
    QCOMPARE(moved->summary, QStringLiteral("Moved sync"));
    QVERIFY(moved->recurring);
    QCOMPARE(listing.events.size(), 12);
    // The rest of the series is unchanged: the next week still has its three meetings.
    const Listing next = ListEvents(file, At(3, 9, 0), At(3, 16, 0), false, kUser);
    QCOMPARE(CountOf(next, QStringLiteral("series-1")), 3);

    // A second change of the same occurrence, by the id the push gave, changes the override.
    const PushResult again =
        Push(Client::Outlook, {At(3, 4, 13), At(3, 4, 14), QStringLiteral("Later"), {}, result.id},
             false);
    QCOMPARE(again.id, OccurrenceId(QStringLiteral("series-1"), At(3, 4, 13)));
    const Listing after = Week(file);
    QCOMPARE(CountOf(after, QStringLiteral("series-1")), 2);
    QVERIFY(Find(after, QStringLiteral("series-1"), At(3, 4, 13)));
}

void tst_IcsCalendar::removal_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("seriesLeft");
    QTest::addColumn<int>("eventsLeft");
    QTest::newRow("occurrence") << OccurrenceId(QStringLiteral("series-1"), At(3, 4, 10)) << 1
                                << 11;
    QTest::newRow("moved occurrence")
        << OccurrenceId(QStringLiteral("series-1"), At(3, 2, 14)) << 1 << 11;
    QTest::newRow("series") << QStringLiteral("series-1") << 0 << 10;
    QTest::newRow("single") << QStringLiteral("allday") << 2 << 11;
    QTest::newRow("unknown") << QStringLiteral("nothing") << 2 << 12;
}

void tst_IcsCalendar::removal()
{
    QFETCH(QString, id);
    QFETCH(int, seriesLeft);
    const PushResult result = Push(Client::Outlook, {{}, {}, {}, {}, id}, true);
    QCOMPARE(result.outcome, PushResult::Deleted);
    const Listing listing = Week(file);
    QCOMPARE(CountOf(listing, QStringLiteral("series-1")), seriesLeft);
    QTEST(int(listing.events.size()), "eventsLeft");
    if (seriesLeft > 0) {
        const Listing next = ListEvents(file, At(3, 9, 0), At(3, 16, 0), false, kUser);
        QCOMPARE(CountOf(next, QStringLiteral("series-1")), 3);
    }
}

void tst_IcsCalendar::groupWiseAddsThenRemoves()
{
    const PushResult first = Push(Client::GroupWise,
                                  {At(3, 5, 12), At(3, 5, 13), QStringLiteral("Dentist"),
                                   QStringLiteral("Status: Out\r\nComment: Dentist"), QString()},
                                  false);
    QCOMPARE(first.outcome, PushResult::Stored);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    saved.close();
    QVERIFY(text.contains("LOCATION:calendar event"));
    QVERIFY(text.contains("X-QUORVANE-BUSYSTATUS:OOF"));
    QVERIFY(text.contains("DESCRIPTION:Status: Out\\nComment: Dentist") ||
            text.contains("DESCRIPTION:Status: Out\\r\\nComment: Dentist"));
    QVERIFY(!text.contains("BEGIN:VALARM"));
    const CalendarEvent* stored = Find(Week(file), first.id, At(3, 5, 12));
    QVERIFY(stored);
    QCOMPARE(stored->busy, Busy::OutOfOffice);

    const PushResult second =
        Push(Client::GroupWise,
             {At(3, 5, 14), At(3, 5, 15), QStringLiteral("Dentist"), {}, first.id}, false);
    QCOMPARE(second.outcome, PushResult::Stored);
    QVERIFY(second.id != first.id);
    const Listing listing = Week(file);
    QCOMPARE(CountOf(listing, first.id), 0);
    QVERIFY(Find(listing, second.id, At(3, 5, 14)));

    // An occurrence is replaced by a new appointment and an exclusion in its series.
    const PushResult occurrence = Push(Client::GroupWise,
                                       {At(3, 4, 8),
                                        At(3, 4, 9),
                                        QStringLiteral("Early"),
                                        {},
                                        OccurrenceId(QStringLiteral("series-1"), At(3, 4, 10))},
                                       false);
    const Listing after = Week(file);
    QCOMPARE(CountOf(after, QStringLiteral("series-1")), 1);
    QVERIFY(Find(after, occurrence.id, At(3, 4, 8)));
}

void tst_IcsCalendar::calendarFromNothing_data()
{
    QTest::addColumn<Client>("client");
    QTest::newRow("Outlook") << Client::Outlook;
    QTest::newRow("GroupWise") << Client::GroupWise;
}

// A calendar named but not made yet is made empty where its folder exists; without a name or a
// folder there is no calendar.
void tst_IcsCalendar::calendarFromNothing()
{
    QFETCH(Client, client);
    const Appointment lunch{At(3, 5, 12), At(3, 5, 13), QStringLiteral("Lunch"), {}, {}};
    SetCalendarFile(QString());
    QCOMPARE(Push(client, lunch, false).outcome, PushResult::NoClient);
    const QString lost = dir.filePath(QStringLiteral("gone/calendar.ics"));
    SetCalendarFile(lost);
    QCOMPARE(Push(client, lunch, false).outcome, PushResult::NoClient);
    QCOMPARE(Week(lost).outcome, Listing::Unreadable);
    QVERIFY(!QFileInfo::exists(lost));

    const QString listed = dir.filePath(QStringLiteral("listed.ics"));
    QFile::remove(listed);
    const Listing empty = Week(listed);
    QCOMPARE(empty.outcome, Listing::Complete);
    QVERIFY(empty.events.isEmpty());
    QVERIFY(IsCalendarFile(listed));

    const QString pushed = dir.filePath(QStringLiteral("pushed.ics"));
    QFile::remove(pushed);
    SetCalendarFile(pushed);
    const PushResult stored = Push(client, lunch, false);
    QCOMPARE(stored.outcome, PushResult::Stored);
    const Listing listing = Week(pushed);
    QCOMPARE(listing.events.size(), 1);
    QVERIFY(Find(listing, stored.id, At(3, 5, 12)));
}

QTEST_GUILESS_MAIN(tst_IcsCalendar)
#include "tst_IcsCalendar.moc"
