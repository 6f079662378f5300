#include "IcsCalendar.h"
#include "IcsDocument.h"
#include "IcsFile.h"
#include "MailCalendar.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

// Calendar files from outside: what the reader refuses, how much time and memory that takes,
// and what a push leaves of the rest of the file.

using namespace mailclient;

namespace
{

QByteArray Data(const QString& name)
{
    QFile in(QString::fromUtf8(qgetenv("QV_SOURCE_DIR")) + QStringLiteral("/tests/mailclient/") +
             name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray Calendar(const QByteArray& components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + components +
           "END:VCALENDAR\r\n";
}

QByteArray Deeply(int levels)
{
    QByteArray text = "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20260302T100000Z\r\n";
    for (int i = 0; i < levels; ++i)
        text += "BEGIN:VALARM\r\n";
    for (int i = 0; i < levels; ++i)
        text += "END:VALARM\r\n";
    return Calendar(text + "END:VEVENT\r\n");
}

QByteArray Series(const char* rule, const char* start = "20200101T000000Z")
{
    return Calendar(QByteArray("BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:") +
                    start + "\r\nRRULE:" + rule + "\r\nSUMMARY:x\r\nEND:VEVENT\r\n");
}

// Whether saved is original with text added at one place.
bool AddedInOnePlace(const QByteArray& original, const QByteArray& saved)
{
    qsizetype common = 0;
    while (common < original.size() && common < saved.size() && original[common] == saved[common])
        ++common;
    return saved.size() > original.size() && saved.endsWith(original.mid(common));
}

// The peak resident memory of the process, in KiB, since ResetPeak.
qint64 PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray Bytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The top-level components of file as read, each as libical writes it.
QStringList Components(const QString& file)
{
    ics::Document document(file);
    QStringList components;
    icalcomponent* root = document.Calendar();
    for (icalcomponent* c = root ? icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT)
                                 : nullptr;
         c; c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        char* text = icalcomponent_as_ical_string_r(c);
        components.append(QString::fromUtf8(text));
        icalmemory_free_buffer(text);
    }
    return components;
}

// What of before is missing from after, each component counted as often as it occurs.
QStringList Missing(const QStringList& before, QStringList after)
{
    QStringList missing;
    for (const QString& component : before) {
        if (!after.removeOne(component))
            missing.append(component);
    }
    return missing;
}

QDateTime At(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

Listing Fortnight(const QString& file)
{
    return ListEvents(file, At(3, 2, 0), At(3, 16, 0), false, QString());
}

} // namespace

class tst_IcsOutsideFiles : public QObject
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
    void initTestCase();
    void init();
    void refusedWithinBounds_data();
    void refusedWithinBounds();
    void boundsLeaveOrdinarySeries();
    void pushKeepsTheRest_data();
    void pushKeepsTheRest();
    void changedItemWrittenAsRead_data();
    void changedItemWrittenAsRead();
    void dateNumberOutOfRange_data();
    void dateNumberOutOfRange();
};

void tst_IcsOutsideFiles::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir.isValid());
}

void tst_IcsOutsideFiles::init()
{
    file = dir.filePath(QStringLiteral("calendar.ics"));
    QFile::remove(file);
    SetCalendarFile(file);
}

void tst_IcsOutsideFiles::refusedWithinBounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("uid"); // of a series whose occurrence a push names
    QTest::newRow("80,000 nested components")
        << Deeply(80000) << QStringLiteral("nested more than 10 deep") << 14 << "d";
    QTest::newRow("nested one level too deep")
        << Deeply(9) << QStringLiteral("nested more than 10 deep") << 14 << "d";
    QTest::newRow("time zone changing every second")
        << Data(QStringLiteral("data/zone-every-second.ics"))
        << QStringLiteral("\"Z\" changes more often than once a month") << 14 << "z";
    QTest::newRow("time zone with too many changes")
        << Calendar("BEGIN:VTIMEZONE\r\nTZID:Y\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n"
                    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                    "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,2,3\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n")
        << QStringLiteral("\"Y\" changes more than 10000 times") << 14 << "y";
    QTest::newRow("every second, huge count")
        << Data(QStringLiteral("data/every-second-count.ics"))
        << QStringLiteral("series \"s\" repeats more often than hourly") << 14 << "s";
    QTest::newRow("every minute, huge count")
        << Data(QStringLiteral("data/every-minute-count.ics"))
        << QStringLiteral("series \"m\" repeats more often than hourly") << 14 << "m";
    QTest::newRow("every second, no count")
        << Data(QStringLiteral("data/every-second.ics"))
        << QStringLiteral("series \"s\" repeats more often than hourly") << 14 << "s";
    QTest::newRow("hourly, huge count")
        << Series("FREQ=HOURLY;COUNT=2000000000", "19700101T000000Z")
        << QStringLiteral("series \"s\" repeats more than 100000 times") << 14 << "s";
    // A push reads one occurrence only: this series is within its bounds.
    QTest::newRow("hourly over six years")
        << Series("FREQ=HOURLY") << QStringLiteral("more than 50000 appointments") << 2200
        << QString();
}

// Each refusal comes from a count, long before the deadline; memory stays small, and the file is
// neither listed nor changed by a push that has to read it (an occurrence of its series).
void tst_IcsOutsideFiles::refusedWithinBounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, days);
    QFETCH(QString, uid);
    Write(bytes);
    ResetPeak();
    const qint64 peakBefore = PeakKiB();
    QElapsedTimer timer;
    timer.start();
    const Listing listing =
        ListEvents(file, At(3, 2, 0), At(3, 2, 0).addDays(days), false, QString());
    const qint64 listed = timer.elapsed();
    QCOMPARE(listing.outcome, Listing::Unreadable);
    QVERIFY(listing.events.isEmpty());
    QVERIFY2(listing.refusal.contains(file) && listing.refusal.contains(reason),
             qPrintable(listing.refusal));
    QVERIFY2(listed < ics::kDeadlineMilliseconds / 2, qPrintable(QString::number(listed)));
    QVERIFY2(PeakKiB() - peakBefore < 100 * 1024, qPrintable(QString::number(PeakKiB())));
    QCOMPARE(Bytes(file), bytes);
    if (uid.isEmpty())
        return;

    const QString occurrence = OccurrenceId(uid, At(3, 3, 10));
    for (const Client client : {Client::Outlook, Client::GroupWise}) {
        const PushResult pushed = Push(
            client, {At(3, 5, 12), At(3, 5, 13), QStringLiteral("Lunch"), {}, occurrence}, false);
        QCOMPARE(pushed.outcome, PushResult::Failed);
        QVERIFY2(pushed.refusal.contains(file) && pushed.refusal.contains(reason),
                 qPrintable(pushed.refusal));
    }
    QCOMPARE(Push(Client::Outlook, {{}, {}, {}, {}, occurrence}, true).outcome, PushResult::Failed);
    QCOMPARE(Bytes(file), bytes);
}

// Just inside every bound a file is read in full.
void tst_IcsOutsideFiles::boundsLeaveOrdinarySeries()
{
    Write(Deeply(8) + Series("FREQ=HOURLY;COUNT=55000")); // two calendars: the first is read
    Listing listing = Fortnight(file);
    QCOMPARE(listing.outcome, Listing::Complete);
    QCOMPARE(listing.events.size(), 1);

    Write(Series("FREQ=HOURLY;COUNT=60000"));
    listing = ListEvents(file, At(3, 2, 0), At(3, 3, 0), false, QString());
    QCOMPARE(listing.outcome, Listing::Complete);
    QCOMPARE(listing.events.size(), 24);
    QVERIFY(listing.refusal.isEmpty());

    Write(Data(QStringLiteral("calendar.ics")));
    QCOMPARE(Fortnight(file).outcome, Listing::Complete);
}

void tst_IcsOutsideFiles::pushKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("original");
    for (const char* name : {"calendar.ics", "data/unreadable-lines.ics", "data/date-stamp.ics",
                             "data/caret.ics", "data/date-number-overflow.ics"})
        QTest::newRow(name) << Data(QString::fromUtf8(name));
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + Data(QStringLiteral("calendar.ics"));
}

// Pushes of both kinds, again and again: every component that was read before is read back the
// same, the file's own text stays in it, and libical's notes on what it could not read never
// reach the file.
void tst_IcsOutsideFiles::pushKeepsTheRest()
{
    QFETCH(QByteArray, original);
    QVERIFY(!original.isEmpty());
    Write(original);
    const QStringList before = Components(file);
    QVERIFY(!before.isEmpty());
    QString groupWiseId;
    QString outlookId;
    for (int round = 0; round < 3; ++round) {
        const PushResult outlook = Push(
            Client::Outlook,
            {At(3, 5, 12 + round), At(3, 5, 13 + round), QStringLiteral("Lunch"), {}, outlookId},
            false);
        QCOMPARE(outlook.outcome, PushResult::Stored);
        outlookId = outlook.id;
        const PushResult groupWise = Push(
            Client::GroupWise,
            {At(3, 6, 9), At(3, 6, 10 + round), QStringLiteral("Out"), {}, groupWiseId}, false);
        QCOMPARE(groupWise.outcome, PushResult::Stored);
        groupWiseId = groupWise.id;
    }
    const QStringList after = Components(file);
    QCOMPARE(Missing(before, after), QStringList());
    QCOMPARE(after.size(), before.size() + 2);
    const QByteArray saved = Bytes(file);
    QCOMPARE(saved.count("X-LIC-ERROR"), original.count("X-LIC-ERROR"));
    QVERIFY(AddedInOnePlace(original, saved));

    QCOMPARE(Push(Client::Outlook, {{}, {}, {}, {}, outlookId}, true).outcome, PushResult::Deleted);
    QCOMPARE(Push(Client::GroupWise, {{}, {}, {}, {}, groupWiseId}, true).outcome,
             PushResult::Deleted);
    QCOMPARE(Missing(before, Components(file)), QStringList());
    QCOMPARE(Components(file).size(), before.size());
}

void tst_IcsOutsideFiles::changedItemWrittenAsRead_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("created as a date")
        << QByteArray("CREATED:20260110\r\n") << QByteArray("CREATED:20260110");
    QTest::newRow("caret in a parameter")
        << QByteArray("ATTENDEE;CN=Smith ^^ Co:mailto:a@example.com\r\n")
        << QByteArray("CN=Smith ^^ Co");
    QTest::newRow("line break and quote in a parameter")
        << QByteArray("ATTENDEE;CN=\"a^nb ^'c^'\":mailto:a@example.com\r\n")
        << QByteArray("a^nb ^'c^'");
    QTest::newRow("unreadable property")
        << QByteArray("SUMAO:YMRffsite\r\nLOCATION:Room 1\r\nDTEND:202ATE:20260308\r\n")
        << QByteArray("LOCATION:Room 1");
}

// The item a push changes keeps what it had, written so that the reader takes it again as it was.
void tst_IcsOutsideFiles::changedItemWrittenAsRead()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, written);
    Write(Calendar("BEGIN:VEVENT\r\nUID:item\r\nDTSTAMP:20260101T000000Z\r\n"
                   "DTSTART:20260303T080000Z\r\nDTEND:20260303T090000Z\r\nSUMMARY:Old\r\n" +
                   lines + "END:VEVENT\r\n"));
    ics::Document read(file);
    icalcomponent* item = icalcomponent_get_first_component(read.Calendar(), ICAL_VEVENT_COMPONENT);
    const auto kept = [](icalcomponent* event) {
        QStringList properties;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
            switch (icalproperty_isa(p)) {
            case ICAL_DTSTART_PROPERTY:
            case ICAL_DTEND_PROPERTY:
            case ICAL_SUMMARY_PROPERTY:
            case ICAL_DTSTAMP_PROPERTY:
            case ICAL_LASTMODIFIED_PROPERTY:
            case ICAL_TRANSP_PROPERTY:
                break;
            default:
                properties.append(QString::fromUtf8(icalproperty_as_ical_string(p)));
            }
        }
        return properties;
    };
    const QStringList before = kept(item);
    for (int hour = 10; hour < 12; ++hour) {
        const PushResult pushed = Push(
            Client::Outlook,
            {At(3, 3, hour), At(3, 3, hour + 1), QStringLiteral("New"), {}, QStringLiteral("item")},
            false);
        QCOMPARE(pushed.outcome, PushResult::Stored);
    }
    const QByteArray saved = Bytes(file);
    QVERIFY2(saved.contains(written), saved.constData());
    QVERIFY(!saved.contains("X-LIC-ERROR"));
    ics::Document back(file);
    icalcomponent* changed =
        icalcomponent_get_first_component(back.Calendar(), ICAL_VEVENT_COMPONENT);
    QCOMPARE(kept(changed), before);
    QCOMPARE(ics::Text(icalcomponent_get_summary(changed)), QStringLiteral("New"));
    QVERIFY(!icalcomponent_get_first_property(changed, ICAL_XLICERROR_PROPERTY));
}

void tst_IcsOutsideFiles::dateNumberOutOfRange_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("1e300") << QStringLiteral("r1e300");
    QTest::newRow("after 9999") << QStringLiteral("r2958466");
    QTest::newRow("huge integer") << QStringLiteral("r99999999999999999999");
}

// An id whose date number names no date names no occurrence: a new item is made, nothing removed.
void tst_IcsOutsideFiles::dateNumberOutOfRange()
{
    QFETCH(QString, id);
    const QByteArray original = Data(QStringLiteral("data/date-number-overflow.ics"));
    Write(original);
    QCOMPARE(Push(Client::Outlook, {{}, {}, {}, {}, id}, true).outcome, PushResult::Deleted);
    QCOMPARE(Bytes(file), original);
    const PushResult pushed =
        Push(Client::Outlook, {At(3, 5, 12), At(3, 5, 13), QStringLiteral("Lunch"), {}, id}, false);
    QCOMPARE(pushed.outcome, PushResult::Stored);
    QVERIFY(pushed.created);
    QCOMPARE(Fortnight(file).events.size(), 15); // the daily series and the new item
}

QTEST_GUILESS_MAIN(tst_IcsOutsideFiles)
#include "tst_IcsOutsideFiles.moc"
