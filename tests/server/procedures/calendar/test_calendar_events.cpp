/*
 * Checks the reading, moving and removing of events against a fresh Fixture for each data row, on
 * both backends. Rows are put into the tables directly with AddEvent(), Link() and
 * AddAttendeeStatus(), so a test of one procedure does not lean on another to prepare its data.
 * The statement then goes through Fixture::Call() with the token of the acting user, and the
 * result is checked in the returned rowset, in the tables, or in both. Expected refusals are
 * announced as warnings before the call, and the answer then carries no rows or the key 0.
 */
#include "Sql.h"
#include "StatusFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

namespace
{

// Gives a moment the text form in which it is bound for storage. The same form serves to compare a
// stored start as text in eventWritersRefuse().
QString Iso(const QString& text)
{
    return Sql::DateTimeText(At(text));
}

// An event of the first organisation, created by the contact, stored as the wizard stores it.
int AddEvent(Fixture& f, int contactSys, const QString& start, const QString& end,
             const QString& name = QStringLiteral("Planning"),
             const QString& description = QStringLiteral("Quarterly plan"))
{
    // RETURNING hands the new key back from the insert itself, and Scalar() reads it, so no second
    // query has to find the row.
    return Sql(f.db.Db(),
               QStringLiteral("INSERT INTO events (organization_sys, event_name, "
                              "event_description, start_date, end_date, contact_sys, status_sys, "
                              "date_updated) VALUES (:org, :name, :description, :start, :end, "
                              ":contact, :status, '2030-01-01 00:00:00') RETURNING event_sys"))
        .Bind(QStringLiteral("org"), f.org)
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("description"), description)
        .Bind(QStringLiteral("start"), Iso(start))
        .Bind(QStringLiteral("end"), Iso(end))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("status"), f.status)
        .Scalar()
        .toInt();
}

// Books a resource or invites a contact, depending on the table and column given. Those two are
// spliced into the text because SQL can't bind names as values, so they have to be literals from
// the code; the keys are bound.
void Link(Fixture& f, const char* table, const char* column, int eventSys, int key)
{
    Sql(f.db.Db(), QStringLiteral("INSERT INTO %1 (event_sys, %2, organization_sys) "
                                  "VALUES (:event, :key, :org)")
                       .arg(QLatin1String(table), QLatin1String(column)))
        .Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), f.org)
        .Exec();
}

// An attendee's future status of the event, in the given processed state.
int AddAttendeeStatus(Fixture& f, int eventSys, int contactSys, int processed)
{
    // The times are fixed at 09:00 to 10:00 on 3 June, whatever the event's own times are. What
    // ties the status to its event is event_sys alone.
    return Sql(f.db.Db(),
               QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                              "status_sys, start_date, date_returning, event_sys, processed, "
                              "date_updated) VALUES (:contact, :org, :status, "
                              "'2030-06-03 09:00:00', '2030-06-03 10:00:00', :event, "
                              ":processed, '2030-01-01 00:00:00') RETURNING future_status_sys"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), f.org)
        .Bind(QStringLiteral("status"), f.status)
        .Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("processed"), processed)
        .Scalar()
        .toInt();
}

// Reads a column of keys in row order, so comparing the list also checks the sorting. The column
// has to exist when there are rows; without rows the result is empty whatever the name.
QList<int> Column(const Outcome& outcome, const QString& column)
{
    QList<int> keys;
    const int index = outcome.rowset.ColumnIndex(column);
    for (int row = 0; row < outcome.rowset.RecordCount(); ++row)
        keys << outcome.rowset.FieldAt(row, index)->Value().toInt();
    return keys;
}

// Asks the tables themselves, so that a check on stored rows does not depend on the procedures
// under test.
int Scalar(Fixture& f, const QString& sql)
{
    return Sql(f.db.Db(), sql).Scalar().toInt();
}

// The resource calendar's day read with no resource ticked.
QString DayRead(const Fixture& f, const QString& day)
{
    // The day is given as yyyyMMdd, and one arg() fills both places of %2: 20300603 becomes
    // '20300603 00:00' and '20300603 23:59'.
    return QStringLiteral("EXEC qv_GetEvents %1, 0, '%2 00:00', '%2 23:59', NULL, NULL, 1")
        .arg(f.org)
        .arg(day);
}

} // namespace

// Holds no state of its own: each test function makes its own Fixture, so the order of the tests
// does not matter. Where the backend is the only thing that varies, the data function is just
// AddBackendRows(); the other two build tables of cases.
class CalendarEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void eventsOverlappingTheDay_data();
    void eventsOverlappingTheDay();
    void resourceFilterLeftOutEventAndColumns_data() { AddBackendRows(); }
    void resourceFilterLeftOutEventAndColumns();
    void moveKeepsTheStoredTexts_data() { AddBackendRows(); }
    void moveKeepsTheStoredTexts();
    void removalTakesBookingsAndStatusesStillToCome_data() { AddBackendRows(); }
    void removalTakesBookingsAndStatusesStillToCome();
    void eventWritersRefuse_data();
    void eventWritersRefuse();
};

// Nine cases, each for both backends, make 18 rows. They sit on the edges of the range, where an
// overlap condition with the wrong comparison would differ.
void CalendarEventsTest::eventsOverlappingTheDay_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("shown");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Names the row after its backend and already fills the first column, so the values
        // streamed afterwards begin with the second. They have to follow the order of the
        // addColumn() calls.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        // The day read is 2030-06-03 00:00 to 23:59.
        row("inside") << "2030-06-03 09:00"
                      << "2030-06-03 10:00" << true;
        // Neither its start nor its end lies within the day, so a condition that looks for one of
        // them inside the range would miss it.
        row("over the whole day") << "2030-06-02 12:00"
                                  << "2030-06-04 12:00" << true;
        // Only the end lies within the day.
        row("overnight into the day") << "2030-06-02 22:00"
                                      << "2030-06-03 06:00" << true;
        // An end does not count as part of the event: one that is over at 00:00 takes up nothing
        // of this day.
        row("ends as the day begins") << "2030-06-02 22:00"
                                      << "2030-06-03 00:00" << false;
        // The counterpart of the row above: a single minute past midnight is enough.
        row("ends a minute into the day") << "2030-06-02 22:00"
                                          << "2030-06-03 00:01" << true;
        // The range reaches to 23:59 and a start on that very minute still belongs to it.
        row("starts at the last minute") << "2030-06-03 23:59"
                                         << "2030-06-04 01:00" << true;
        // One minute past the end of the range.
        row("starts the next day") << "2030-06-04 00:00"
                                   << "2030-06-04 01:00" << false;
        // Its end is not later than the beginning of the day, so the rule for ends alone would
        // drop it. An event without length has to count by its start.
        row("no length, at midnight") << "2030-06-03 00:00"
                                      << "2030-06-03 00:00" << true;
        // The special case for events without length must not pull in one that lies before the
        // range.
        row("no length, the day before") << "2030-06-02 23:59"
                                         << "2030-06-02 23:59" << false;
    }
}

// The event is the only one the test adds and the whole list is compared, so a hidden event means
// an empty answer, not just one without its key.
void CalendarEventsTest::eventsOverlappingTheDay()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, shown);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int event = AddEvent(f, f.ann.user.contactSys, start, end);
    const Outcome day = f.Call(DayRead(f, QStringLiteral("20300603")), f.ann.token);
    QCOMPARE(Column(day, QStringLiteral("EventSys")), shown ? QList<int>{event} : QList<int>{});
}

// Sets up three events that differ in what hangs on them: the meeting has two resources and two
// invited contacts, the visit one resource and nobody invited, the last one neither. The same
// three serve first for the filters of qv_GetEvents and then, row by row, for its columns, so a
// change to one of them touches both halves.
void CalendarEventsTest::resourceFilterLeftOutEventAndColumns()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    const int board = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int car = AddResource(f, f.org, QStringLiteral("Blue Car"));
    const int projector = AddResource(f, f.org, QStringLiteral("Projector"));
    // A resource of the other organisation, which no event here books.
    const int foreign = AddResource(f, f.otherOrg, QStringLiteral("Their Room"));
    const int meeting =
        AddEvent(f, ann, QStringLiteral("2030-06-03 09:00"), QStringLiteral("2030-06-03 10:30"));
    Link(f, "event_resources", "resource_sys", meeting, board);
    Link(f, "event_resources", "resource_sys", meeting, car);
    Link(f, "event_contacts", "contact_sys", meeting, f.lead.user.contactSys);
    Link(f, "event_contacts", "contact_sys", meeting, f.boss.user.contactSys);
    const int visit =
        AddEvent(f, f.boss.user.contactSys, QStringLiteral("2030-06-03 13:00"),
                 QStringLiteral("2030-06-03 15:00"), QStringLiteral("Visit"), QStringLiteral(""));
    Link(f, "event_resources", "resource_sys", visit, projector);
    const int bare =
        AddEvent(f, ann, QStringLiteral("2030-06-03 16:00"), QStringLiteral("2030-06-03 17:00"));

    // The calendar with resources ticked: only events booking one of them.
    const Outcome ticked = f.Call(QStringLiteral("EXEC qv_GetEvents %1, 0, '20300603 00:00', "
                                                 "'20300603 23:59', NULL, '%2;%3'")
                                      .arg(f.org)
                                      .arg(projector)
                                      .arg(car),
                                  f.ann.token);
    // The meeting is found through the car and the visit through the projector; the event without
    // resources drops out. The projector is listed first, yet the meeting comes first, so the
    // order is not that of the ticked keys.
    QCOMPARE(Column(ticked, QStringLiteral("EventSys")), (QList<int>{meeting, visit}));
    // Nothing ticked: every event of the day.
    QCOMPARE(Column(f.Call(DayRead(f, QStringLiteral("20300603")), f.ann.token),
                    QStringLiteral("EventSys")),
             (QList<int>{meeting, visit, bare}));
    // The wizard's conflicts leave its own event out; an unsaved event (0) leaves none out.
    const QString wizard = QStringLiteral("EXEC qv_GetEvents %1, 0, '20300603 00:00', "
                                          "'20300603 23:59', %2, '%3'");
    // The meeting does book the Board Room, but its own key is sent as the event to leave out.
    QCOMPARE(Column(f.Call(wizard.arg(f.org).arg(meeting).arg(board), f.ann.token),
                    QStringLiteral("EventSys")),
             QList<int>{});
    // The same search with 0 finds the meeting, which proves that the empty answer above came from
    // the key left out and not from the resource filter.
    QCOMPARE(Column(f.Call(wizard.arg(f.org).arg(0).arg(board), f.ann.token),
                    QStringLiteral("EventSys")),
             QList<int>{meeting});
    // Another organisation's resource books nothing here.
    QCOMPARE(Column(f.Call(wizard.arg(f.org).arg(0).arg(foreign), f.ann.token),
                    QStringLiteral("EventSys")),
             QList<int>{});

    const Outcome day = f.Call(DayRead(f, QStringLiteral("20300603")), f.ann.token);
    // Stepping through the rows needs a recordset that is not const, unlike the Outcome it comes
    // from.
    rowset::Recordset rows = day.rowset;
    rows.MoveFirst();
    // Captures rows by reference and so reads the row the cursor stands on: first the meeting,
    // after one MoveNext() the visit, after two the event without resources.
    const auto value = [&](const char* column) {
        return rows.Fields(QLatin1String(column))->Value();
    };
    QCOMPARE(value("EventName").toString(), QStringLiteral("Planning"));
    QCOMPARE(value("EventDescription").toString(), QStringLiteral("Quarterly plan"));
    // The start and the end each come under two column names, and both names have to give the same
    // moment.
    for (const char* column : {"StartDate", "StartDateTime"})
        QCOMPARE(value(column).toDateTime(), At(QStringLiteral("2030-06-03 09:00")));
    for (const char* column : {"DateReturning", "EndDateTime"})
        QCOMPARE(value(column).toDateTime(), At(QStringLiteral("2030-06-03 10:30")));
    QCOMPARE(value("ContactSys").toInt(), ann);
    QCOMPARE(value("ContactName").toString(), QStringLiteral("ann Tester"));
    QCOMPARE(value("FirstName").toString(), QStringLiteral("ann"));
    QCOMPARE(value("LastName").toString(), QStringLiteral("Tester"));
    // The column carries the key that AddEvent() stored as the event's status_sys.
    QCOMPARE(value("FutureStatus").toInt(), f.status);
    QCOMPARE(value("AutoReturnStatus").toInt(), 0);
    QCOMPARE(value("CompanyCalendar").toInt(), 0);
    // Names come sorted: the Board Room was linked before the Blue Car and still stands second.
    // The contacts below show the same, with lead linked before boss.
    QCOMPARE(value("ResourceNameString").toString(), QStringLiteral("Blue Car, Board Room"));
    QCOMPARE(value("ContactNameString").toString(), QStringLiteral("boss Tester, lead Tester"));
    rows.MoveNext();
    QCOMPARE(value("ResourceNameString").toString(), QStringLiteral("Projector"));
    // Nobody invited gives null, not an empty text. The next row shows the same for an event
    // without resources.
    QVERIFY(value("ContactNameString").isNull());
    rows.MoveNext();
    QVERIFY(value("ResourceNameString").isNull());

    // Another organisation's events stay its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^refused qv_GetEvents")));
    // bob belongs to the other organisation but names this one in the statement, so the read is
    // refused and answers without rows.
    const Outcome foreignRead = f.Call(
        QStringLiteral("EXEC qv_GetEvents %1, 0, '20300603 00:00', '20300603 23:59', NULL, NULL, 1")
            .arg(f.org),
        f.bob.token);
    QCOMPARE(foreignRead.rowset.RecordCount(), 0);
    QCOMPARE(f.Call(DayRead(f, QStringLiteral("20300603"))
                        .replace(QString::number(f.org), QString::number(f.otherOrg)),
                    f.bob.token)
                 .rowset.RecordCount(),
             0);
}

// Moves an event with action 4 and checks that only its times change. The description sent has a
// line about the resources attached, as a calendar would display it; storing that text would add
// the line to the event for good, so the stored one has to survive.
void CalendarEventsTest::moveKeepsTheStoredTexts()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int event = AddEvent(f, f.ann.user.contactSys, QStringLiteral("2030-06-03 09:00"),
                               QStringLiteral("2030-06-03 10:00"));
    Link(f, "event_resources", "resource_sys", event, room);
    const Outcome moved =
        f.Call(QStringLiteral("EXEC qv_InsertUpdateEvents 4, %1, %2, 'Planning', 'Quarterly "
                              "plan\r\nResources: Board Room', '20300604 13:00', "
                              "'20300604 14:30', %3")
                   .arg(event)
                   .arg(f.org)
                   .arg(f.ann.user.userSys),
               f.ann.token);
    // Success is answered with the event's own key, where a refusal would give 0.
    QCOMPARE(Fixture::Value(moved.rowset, QStringLiteral("EventSys")).toInt(), event);
    // Reads the new day, 4 June, so finding the event here already shows that its date moved.
    const Outcome day = f.Call(DayRead(f, QStringLiteral("20300604")), f.ann.token);
    QCOMPARE(Column(day, QStringLiteral("EventSys")), QList<int>{event});
    QCOMPARE(Fixture::Value(day.rowset, QStringLiteral("EventDescription")).toString(),
             QStringLiteral("Quarterly plan"));
    QCOMPARE(Fixture::Value(day.rowset, QStringLiteral("StartDate")).toDateTime(),
             At(QStringLiteral("2030-06-04 13:00")));
    QCOMPARE(Fixture::Value(day.rowset, QStringLiteral("DateReturning")).toDateTime(),
             At(QStringLiteral("2030-06-04 14:30")));
    // The booking hangs on the event's key and has to come through the move untouched.
    QCOMPARE(Fixture::Value(day.rowset, QStringLiteral("ResourceNameString")).toString(),
             QStringLiteral("Board Room"));
}

// Removes one of two events that are furnished alike, so that rows wrongly taken from the other
// one show up in the counts. Before the removal there are two bookings, two invitations and four
// statuses; afterwards one, one and two.
void CalendarEventsTest::removalTakesBookingsAndStatusesStillToCome()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int event = AddEvent(f, f.ann.user.contactSys, QStringLiteral("2030-06-03 09:00"),
                               QStringLiteral("2030-06-03 10:00"));
    const int other = AddEvent(f, f.ann.user.contactSys, QStringLiteral("2030-06-03 11:00"),
                               QStringLiteral("2030-06-03 12:00"));
    for (int key : {event, other}) {
        Link(f, "event_resources", "resource_sys", key, room);
        Link(f, "event_contacts", "contact_sys", key, f.lead.user.contactSys);
    }
    // The three statuses of the removed event differ in their processed value: those with 0 and 2
    // go with the event, the one with 1 stays.
    const int waiting = AddAttendeeStatus(f, event, f.lead.user.contactSys, 0);
    const int unaccepted = AddAttendeeStatus(f, event, f.boss.user.contactSys, 2);
    const int processed = AddAttendeeStatus(f, event, f.admin.user.contactSys, 1);
    const int otherEvents = AddAttendeeStatus(f, other, f.lead.user.contactSys, 0);
    // These two keys are not needed later, but unless both rows were stored, the count of 2 below
    // would prove nothing about their removal.
    QVERIFY(waiting > 0 && unaccepted > 0);

    // The list view's statement; the day view sends the same with EXEC.
    const Outcome removed =
        f.Call(QStringLiteral("EXECUTE qv_InsertUpdateEvents 3, %1").arg(event), f.ann.token);
    QCOMPARE(Fixture::Value(removed.rowset, QStringLiteral("EventSys")).toInt(), event);
    QCOMPARE(
        Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events WHERE event_sys = %1").arg(event)),
        0);
    // Counted over the whole table: the one row left is that of the other event.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM event_resources")), 1);
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM event_contacts")), 1);
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM future_statuses")), 2);
    // The processed status is history: kept, without the removed event.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM future_statuses WHERE "
                                      "future_status_sys = %1 AND event_sys IS NULL")
                           .arg(processed)),
             1);
    // The other event's status must keep its link, not just its row.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT event_sys FROM future_statuses WHERE "
                                      "future_status_sys = %1")
                           .arg(otherEvents)),
             other);

    // Removing the second event as well shows that the first removal left it in working order.
    const Outcome again =
        f.Call(QStringLiteral("EXEC qv_InsertUpdateEvents 3, %1").arg(other), f.ann.token);
    QCOMPARE(Fixture::Value(again.rowset, QStringLiteral("EventSys")).toInt(), other);
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")), 0);
    // What remains is the processed status of the first event; the other event's status was
    // waiting, with 0, and went along.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM future_statuses")), 1);
}

// Each row names who acts, what is sent and a fragment of the expected warning. Keys are not known
// until the Fixture exists, so statements carry placeholders in braces that the test fills in. The
// fragment becomes part of a regular expression, which is why some hold ".*" where a key appears.
void CalendarEventsTest::eventWritersRefuse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason"); // empty: allowed
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        // The move goes to 11:00, the start by which the test recognises that an event was moved;
        // another time here would have to be changed there too.
        const char* move = "EXEC qv_InsertUpdateEvents 4, {event}, {org}, 'Planning', 'x', "
                           "'20300603 11:00', '20300603 12:00', {user}";
        const char* remove = "EXEC qv_InsertUpdateEvents 3, {event}";
        row("its own contact moves") << "ann" << move << "";
        row("a colleague without rights moves")
            << "loner" << move << "may not change the future statuses";
        row("a colleague without rights removes")
            << "loner" << remove << "may not change the future statuses";
        row("organisation-wide right") << "boss" << remove << "";
        // lead manages only a group, but shares it with ann, whose event this is; loner above
        // lacks that shared group.
        row("group-wide right, shared group") << "lead" << move << "";
        row("administrator") << "admin" << remove << "";
        row("another organisation") << "bob" << remove << "event .* is not of organisation";
        // Here bob names his own organisation, so it is the event's key that does not fit, not the
        // organisation sent.
        row("another organisation's key in the move")
            << "bob"
            << "EXEC qv_InsertUpdateEvents 4, {event}, {otherOrg}, 'P', 'x', '20300603 11:00', "
               "'20300603 12:00', {user}"
            << "event .* is not of organisation";
        // ann's session sends the user key of boss; the right to move the event does not help her
        // then.
        row("another user's @UserSys")
            << "ann"
            << "EXEC qv_InsertUpdateEvents 4, {event}, {org}, 'P', 'x', '20300603 11:00', "
               "'20300603 12:00', {boss}"
            << "is not the session's user";
        // One minute before the start is already too early.
        row("an end before the start")
            << "ann"
            << "EXEC qv_InsertUpdateEvents 4, {event}, {org}, 'P', 'x', '20300603 11:00', "
               "'20300603 10:59', {user}"
            << "before its start";
        // Nothing stands between the two commas, so the key is missing altogether.
        row("an empty tag key")
            << "ann"
            << "EXEC qv_InsertUpdateEvents 4, , {org}, 'P', 'x', '20300603 11:00', "
               "'20300603 12:00', {user}"
            << "names no event";
        // In quotes, NULL is a text like any other and not a missing value; the warning has to
        // name the parameter it was sent for.
        row("a tag key that is no number")
            << "ann"
            << "EXEC qv_InsertUpdateEvents 4, 'NULL', {org}, 'P', 'x', '20300603 11:00', "
               "'20300603 12:00', {user}"
            << "EventSys";
    }
}

// Runs one statement as one person and checks three things that must agree: the warning, the
// returned key and the state of the events table. A refusal that still changed the event, or a
// success that changed nothing, fails at the last comparison.
void CalendarEventsTest::eventWritersRefuse()
{
    QFETCH(QString, actor);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // A group-wide manager sharing no group with ann (loner) counts as a colleague without rights.
    const QHash<QString, SignedIn*> people = {{"ann", &f.ann},     {"boss", &f.boss},
                                              {"lead", &f.lead},   {"loner", &f.loner},
                                              {"admin", &f.admin}, {"bob", &f.bob}};
    // value() gives a null pointer for a name not in the hash, so an actor used in a row has to be
    // entered above as well.
    const SignedIn& who = *people.value(actor);
    const int event = AddEvent(f, f.ann.user.contactSys, QStringLiteral("2030-06-03 09:00"),
                               QStringLiteral("2030-06-03 10:00"));
    // The braces are part of what is replaced, so {org} does not match inside {otherOrg} and the
    // order of the replacements is free.
    statement.replace(QLatin1String("{event}"), QString::number(event))
        .replace(QLatin1String("{org}"), QString::number(f.org))
        .replace(QLatin1String("{otherOrg}"), QString::number(f.otherOrg))
        .replace(QLatin1String("{user}"), QString::number(who.user.userSys))
        .replace(QLatin1String("{boss}"), QString::number(f.boss.user.userSys));
    // QTest fails a test whose announced message does not arrive, so rows that are allowed must
    // not announce one.
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^refused qv_InsertUpdateEvents "
                                                               ".*") +
                                                reason));
    const Outcome outcome = f.Call(statement, who.token);
    // A refusal comes as an ordinary rowset with the key 0, not as an outcome of another kind.
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    QCOMPARE(Fixture::Value(outcome.rowset, QStringLiteral("EventSys")).toInt(),
             reason.isEmpty() ? event : 0);
    // The table holds just the one event, so no condition is needed; once it is removed, the text
    // is empty.
    const QString start =
        Sql(db.Db(), QStringLiteral("SELECT start_date FROM events")).Scalar().toString();
    const bool moved = start == Iso(QStringLiteral("2030-06-03 11:00"));
    const bool gone = start.isEmpty();
    // The event changed exactly when no reason was expected. After a refused move it still starts
    // at 09:00, so both flags are false.
    QCOMPARE(moved || gone, reason.isEmpty());
}

// Makes a main() without a GUI, so the test needs no display. The include after it is needed
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(CalendarEventsTest)
#include "test_calendar_events.moc"
