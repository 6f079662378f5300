/*
 * Saves events through qv_InsertUpdateEvents and checks what that one call leaves behind: the
 * event, its resources and contacts, the attendees' future statuses, the event requests among the
 * contact notes, and the mails. A test fills a SaveCall, turns it into a statement with
 * SaveStatement, sends it with a person's token and takes the event's key from the answer, 0
 * meaning refused. It then reads the tables directly, because a refused save must leave them as
 * they were. The cases cover who may change an event, which values are turned down, how invitees
 * are answered for, how updates carry existing statuses along, and the limits on requests to one
 * colleague.
 */
#include "SmtpSink.h"
#include "Sql.h"
#include "WizardCalls.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

namespace
{

// Written past the server, so a test decides for itself which invitees can be mailed.
void SetEmail(Fixture& f, int contactSys, const QString& address)
{
    Sql(f.db.Db(), QStringLiteral("UPDATE contacts SET email_address = :a WHERE contact_sys = :c"))
        .Bind(QStringLiteral("a"), address)
        .Bind(QStringLiteral("c"), contactSys)
        .Exec();
}

// "name:processed" of each attendee's future status of the event, by contact name.
QString AttendeeStatuses(Fixture& f, int eventSys)
{
    // Sorting by first name makes the text comparable whatever order the rows were stored in. In
    // these tests 0 is an accepted status, 1 one already made current and 2 one waiting for its
    // answer.
    Sql query(f.db.Db(), QStringLiteral("SELECT c.first_name, s.processed FROM future_statuses s "
                                        "JOIN contacts c ON c.contact_sys = s.contact_sys "
                                        "WHERE s.event_sys = :e ORDER BY c.first_name"));
    query.Bind(QStringLiteral("e"), eventSys).Exec();
    QStringList parts;
    // With no status at all the result is an empty string, which the data rows use as their
    // expected value.
    while (query.Next())
        parts << query.Value(0).toString() + u':' + query.Value(1).toString();
    return parts.join(u' ');
}

// The statement must hold :k, which takes the key.
int Count(Fixture& f, const QString& sql, int key)
{
    return Sql(f.db.Db(), sql).Bind(QStringLiteral("k"), key).Scalar().toInt();
}

} // namespace

// A slot with a _data partner runs once per row of it. mailGoesOnlyForACommittedSave has none and
// runs once, on the backend it names itself.
class EventSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void savesAndReadsBack_data() { AddBackendRows(); }
    void savesAndReadsBack();
    void saveRefusals_data();
    void saveRefusals();
    void attendeeStatuses_data();
    void attendeeStatuses();
    void requestNotesAndMail_data() { AddBackendRows(); }
    void requestNotesAndMail();
    void mailGoesOnlyForACommittedSave();
    void updateMovesOrDropsStatuses_data() { AddBackendRows(); }
    void updateMovesOrDropsStatuses();
    void invitationsArePacedPerColleague_data() { AddBackendRows(); }
    void invitationsArePacedPerColleague();
    void aMeetingOfTwelveThousandIsSaved_data() { AddBackendRows(); }
    void aMeetingOfTwelveThousandIsSaved();
};

// Follows one event from a literal statement through reading it back to an update. The statement
// is spelled out here instead of coming from SaveStatement, so a mistake in that helper cannot
// hide one in the server.
void EventSaveTest::savesAndReadsBack()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int car = AddResource(f, f.org, QStringLiteral("Blue Car"));
    const int ann = f.ann.user.contactSys;
    const int lead = f.lead.user.contactSys;

    // Byte for byte as the wizard sends it: an apostrophe doubled, the default message with its
    // CR LF, the resources in the order they were ticked.
    const QString statement =
        QStringLiteral("EXEC qv_InsertUpdateEvents 1, 0, %1, 'Sales team''s review', '', "
                       "'20300603 09:00', '20300603 10:30', %2, %3, 0, 0, 1, 0, %4, 0, "
                       "'Event: Sales team''s review\r\nCreated By: ann Tester', 0, 0, 0, "
                       "'%5;%6', '%7;%3'")
            .arg(f.org)
            .arg(f.ann.user.userSys)
            .arg(ann)
            .arg(f.status)
            .arg(room)
            .arg(car)
            .arg(lead);
    // The statement has put two resources, room then car, and two contacts, lead then ann, into
    // its last two values.
    const int eventSys = FirstKey(f.Call(statement, f.ann.token), QStringLiteral("EventSys"));
    QVERIFY(eventSys > 0);

    // Read as a client reads it, with names such as Events and EventSys, while the table itself is
    // events with event_sys. The answer's columns carry the client's names too.
    const QString read = QStringLiteral("SELECT * FROM Events WHERE EventSys = %1").arg(eventSys);
    const Outcome event = f.Call(read, f.ann.token);
    QCOMPARE(event.rowset.RecordCount(), 1);
    const auto value = [&](const char* column) {
        return Fixture::Value(event.rowset, QLatin1String(column));
    };
    QCOMPARE(value("EventSys").toInt(), eventSys);
    QCOMPARE(value("OrganizationSys").toInt(), f.org);
    // The doubled apostrophe of the statement is stored as one.
    QCOMPARE(value("EventName").toString(), QStringLiteral("Sales team's review"));
    QCOMPARE(value("EventDescription").toString(), QStringLiteral(""));
    QCOMPARE(value("StartDateTime").toDateTime(), At(QStringLiteral("2030-06-03 09:00")));
    QCOMPARE(value("EndDateTime").toDateTime(), At(QStringLiteral("2030-06-03 10:30")));
    QCOMPARE(value("UserSys").toInt(), f.ann.user.userSys);
    QCOMPARE(value("ContactSys").toInt(), ann);
    QCOMPARE(value("AddFutureStatus").toInt(), 1);
    QCOMPARE(value("FutureStatus").toInt(), f.status);
    QCOMPARE(value("AutoReturnStatus").toInt(), 0);
    // The line break inside the quoted message must survive as CR LF.
    QCOMPARE(value("FutureStatusMessage").toString(),
             QStringLiteral("Event: Sales team's review\r\nCreated By: ann Tester"));
    // These were all sent as 0, while AddFutureStatus was sent as 1; a value read from a
    // neighbouring position would show up in one of the two checks.
    for (const char* flag :
         {"AllDay", "ExcludeMe", "MeOnly", "PrivateNote", "EmailNote", "AutoAccept"})
        QCOMPARE(value(flag).toInt(), 0);
    const QString resources =
        QStringLiteral("SELECT * FROM EventResources WHERE EventSys = %1").arg(eventSys);
    const QString contacts =
        QStringLiteral("SELECT * FROM EventContacts WHERE EventSys = %1").arg(eventSys);
    // The rows come back in the order of the list that was sent, here and for the contacts below.
    QCOMPARE(Texts(f.Call(resources, f.ann.token), QStringLiteral("ResourceSys")),
             (QStringList{QString::number(room), QString::number(car)}));
    QCOMPARE(Texts(f.Call(contacts, f.ann.token), QStringLiteral("ContactSys")),
             (QStringList{QString::number(lead), QString::number(ann)}));

    // Another organisation reads nothing of it.
    for (const QString& raw : {read, resources, contacts})
        QCOMPARE(f.Call(raw, f.bob.token).rowset.RecordCount(), 0);

    // The update: the key kept, nothing booked nor invited ("NULL, NULL"); the user and contact
    // sent (boss's here) are not taken: the creator stays.
    SaveCall update;
    // Action 2 with the event's key makes the same procedure update instead of insert.
    update.action = 2;
    update.eventSys = eventSys;
    update.name = QStringLiteral("'Review'");
    update.end = QStringLiteral("'20300603 11:00'");
    // Pins down what the helper sends for empty lists: NULL for both, without quotes.
    QVERIFY(SaveStatement(f, f.boss, update).endsWith(QLatin1String(", 0, 0, 0, NULL, NULL")));
    // The statement is written for boss but sent with ann's token, so the ContactSys and UserSys
    // checked below show which of the two the server goes by.
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.boss, update), f.ann.token), QStringLiteral("EventSys")),
        eventSys);
    const Outcome updated = f.Call(read, f.ann.token);
    QCOMPARE(Fixture::Value(updated.rowset, QStringLiteral("EventName")).toString(),
             QStringLiteral("Review"));
    QCOMPARE(Fixture::Value(updated.rowset, QStringLiteral("ContactSys")).toInt(), ann);
    QCOMPARE(Fixture::Value(updated.rowset, QStringLiteral("UserSys")).toInt(), f.ann.user.userSys);
    QCOMPARE(Fixture::Value(updated.rowset, QStringLiteral("EndDateTime")).toDateTime(),
             At(QStringLiteral("2030-06-03 11:00")));
    // NULL lists clear what was there: two resources and two contacts before the update, none
    // after it.
    QCOMPARE(f.Call(resources, f.ann.token).rowset.RecordCount(), 0);
    QCOMPARE(f.Call(contacts, f.ann.token).rowset.RecordCount(), 0);
    // The update changed the one event and did not add a second.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")), 1);
}

// Seventeen cases on two backends. The change column names what saveRefusals alters in an
// otherwise good save, and the reason is a piece of a regular expression that the server's warning
// must match.
void EventSaveTest::saveRefusals_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason"); // empty: allowed
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Sets the backend and returns the row, which the caller completes with actor, change and
        // reason.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        row("the creator updates") << "ann"
                                   << "update"
                                   << "";
        row("an organisation-wide manager updates") << "boss"
                                                    << "update"
                                                    << "";
        row("an administrator updates") << "admin"
                                        << "update"
                                        << "";
        // Managing a group is not enough to change another person's event, while managing the
        // organisation is, as the rows above show.
        row("a group-wide manager updates") << "lead"
                                            << "update"
                                            << "may not change event";
        row("a colleague updates") << "loner"
                                   << "update"
                                   << "may not change event";
        // The bar offers two wordings, and a warning with either one passes.
        row("another organisation updates") << "bob"
                                            << "update"
                                            << "OrganizationSys|not of organisation";
        row("an update without a key") << "ann"
                                       << "no key"
                                       << "names no event";
        row("another organisation's resource") << "ann"
                                               << "foreign resource"
                                               << "resource";
        row("a retired resource") << "ann"
                                  << "retired resource"
                                  << "no current resource";
        row("a resource of a retired type") << "ann"
                                            << "retired type"
                                            << "no current resource";
        row("another organisation's contact") << "ann"
                                              << "foreign contact"
                                              << "not of organisation";
        // The dot stands for the key and matches exactly one character, so the row counts on the
        // small keys of a fresh database.
        row("another organisation's key") << "ann"
                                          << "foreign organisation"
                                          << "organisation . is not of";
        row("another organisation's status") << "ann"
                                             << "foreign status"
                                             << "status . is not of";
        row("a name of blanks") << "ann"
                                << "blank name"
                                << "needs a name";
        row("an end at the start") << "ann"
                                   << "no length"
                                   << "not after its start";
        // The save asks for future statuses but does not say which status to give.
        row("a future status without the status") << "ann"
                                                  << "no status"
                                                  << "needs the status";
        row("a list entry that is no key") << "ann"
                                           << "bad list"
                                           << "no key";
    }
}

// Stores one event, sends a second save that differs from a good one in the way the row asks, and
// then compares the tables with the first event. An update that is allowed moves that event to the
// next day; after a refusal its day must be unchanged.
void EventSaveTest::saveRefusals()
{
    QFETCH(QString, actor);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QHash<QString, SignedIn*> people = {{"ann", &f.ann},     {"boss", &f.boss},
                                              {"lead", &f.lead},   {"loner", &f.loner},
                                              {"admin", &f.admin}, {"bob", &f.bob}};
    // The actor must be one of the names above: an unknown one gives a null pointer, which is
    // dereferenced here.
    SignedIn& who = *people.value(actor);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    SaveCall first;
    // The first event books the room and invites nobody, which gives the counts of one resource
    // and no contact at the end.
    first.resources = {room};
    const int eventSys =
        FirstKey(f.Call(SaveStatement(f, f.ann, first), f.ann.token), QStringLiteral("EventSys"));
    QVERIFY(eventSys > 0);

    SaveCall call;
    // A day after the first event, so the room is free and a refusal cannot come from the booking.
    // The new start also shows whether the change was stored.
    call.start = QStringLiteral("'20300604 09:00'");
    call.end = QStringLiteral("'20300604 10:00'");
    call.resources = {room};
    call.contacts = {f.ann.user.contactSys};
    QString statement;
    if (change == QLatin1String("update") || change == QLatin1String("no key")) {
        call.action = 2;
        // Key 0 is the update that names no event.
        call.eventSys = change == QLatin1String("update") ? eventSys : 0;
    } else if (change == QLatin1String("foreign resource")) {
        // One good resource next to a foreign one: the good one must not be booked either.
        call.resources = {room, AddResource(f, f.otherOrg, QStringLiteral("Their Room"))};
    } else if (change == QLatin1String("retired resource") ||
               change == QLatin1String("retired type")) {
        // The resource is added as current and retired afterwards, either by itself or through its
        // type, which leaves the resource's own row current.
        const int old = AddResource(f, f.org, QStringLiteral("Old Room"));
        Sql(db.Db(), change == QLatin1String("retired resource")
                         ? QStringLiteral("UPDATE resources SET current_value = 0 "
                                          "WHERE resource_sys = :r")
                         : QStringLiteral("UPDATE resource_types SET current_value = 0 WHERE "
                                          "resource_type_sys = (SELECT resource_type_sys FROM "
                                          "resources WHERE resource_sys = :r)"))
            .Bind(QStringLiteral("r"), old)
            .Exec();
        call.resources = {old};
    } else if (change == QLatin1String("foreign contact")) {
        // Ann is a valid invitee; the foreign contact beside her must sink the whole save.
        call.contacts = {f.ann.user.contactSys, f.bob.user.contactSys};
    } else if (change == QLatin1String("foreign status")) {
        call.futureStatus = 1;
        call.futureStatusSys = f.otherStatus;
    } else if (change == QLatin1String("blank name")) {
        call.name = QStringLiteral("'   '");
    } else if (change == QLatin1String("no length")) {
        // Start and end are equal, the smallest span that has to be refused.
        call.end = call.start;
    } else if (change == QLatin1String("no status")) {
        // futureStatusSys keeps its default here, so the flag is set without a status.
        call.futureStatus = 1;
    }
    statement = SaveStatement(f, who, call);
    // The organisation is changed in the finished text, as the other cases leave it to
    // SaveStatement. "1, 0," is the insert action and the empty key in front of it, which ties the
    // replacement to the head of the statement.
    if (change == QLatin1String("foreign organisation"))
        statement.replace(QStringLiteral("1, 0, %1,").arg(f.org),
                          QStringLiteral("1, 0, %1,").arg(f.otherOrg));
    // Turns a list such as '7' into '7;x': a good key followed by an entry that is not a number.
    if (change == QLatin1String("bad list"))
        statement.replace(QStringLiteral("'%1'").arg(room), QStringLiteral("'%1;x'").arg(room));

    // Has to stand before the call, and the test fails if the warning never comes. The brackets
    // hold the alternatives of a reason together; without them a bar would split the whole pattern
    // and the part after it would match without the procedure's name.
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^refused qv_InsertUpdateEvents "
                                                               ".*(") +
                                                reason + u')'));
    const Outcome outcome = f.Call(statement, who.token);
    // A refusal is an ordinary rowset with key 0, not an error of the call.
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    const int answer = FirstKey(outcome, QStringLiteral("EventSys"));
    // Holds in both outcomes: an allowed row is an update of the one event, and a refused one adds
    // nothing.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")), 1);
    const QString start =
        Sql(db.Db(), QStringLiteral("SELECT start_date FROM events")).Scalar().toString();
    // An allowed update must both answer the event's key and have moved it to 4 June; a matching
    // key alone would not show the change.
    if (reason.isEmpty()) {
        QCOMPARE(answer, eventSys);
        QCOMPARE(start, Sql::DateTimeText(At(QStringLiteral("2030-06-04 09:00"))));
    } else {
        QCOMPARE(answer, 0);
        QCOMPARE(start, Sql::DateTimeText(At(QStringLiteral("2030-06-03 09:00"))));
        // The one resource is the first event's; none of the refused save's lists was kept in
        // part.
        QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM event_resources")), 1);
        QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM event_contacts")), 0);
    }
}

// Eleven combinations of the event's flags, the actor's rights and two server switches, on two
// backends. The expected text is in the form AttendeeStatuses returns, sorted by first name.
void EventSaveTest::attendeeStatuses_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<int>("futureStatus");
    QTest::addColumn<int>("meOnly");
    QTest::addColumn<int>("excludeMe");
    QTest::addColumn<int>("autoAccept");
    QTest::addColumn<bool>("allowReturn");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("expected"); // contact:processed of each future status
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Names the row and fills the backend; the caller streams the other eight columns, so the
        // order of the numbers is that of the addColumn calls.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        // The invited are the actor, lead and loner.
        row("all selected") << "ann" << 1 << 0 << 0 << 0 << false << false
                            << "ann:0 lead:2 loner:2";
        row("with the return status")
            << "ann" << 1 << 0 << 0 << 0 << true << false << "ann:0 lead:2 loner:2";
        row("only for me") << "ann" << 1 << 1 << 0 << 0 << false << false << "ann:0";
        row("excluding me") << "ann" << 1 << 0 << 1 << 0 << false << false << "lead:2 loner:2";
        // The two flags together leave nobody, yet the event itself is still saved.
        row("only for me, excluded") << "ann" << 1 << 1 << 1 << 0 << false << false << "";
        // Ann may not accept for others, so the flag changes nothing: her own status is accepted
        // and the other two wait for an answer.
        row("auto accept without the right")
            << "ann" << 1 << 0 << 0 << 1 << false << false << "ann:0 lead:2 loner:2";
        // For a group-wide manager the flag has no effect either; lead is at 0 because the event
        // is lead's own.
        row("auto accept, group-wide manager")
            << "lead" << 1 << 0 << 0 << 1 << false << false << "ann:2 lead:0 loner:2";
        // Here the flag counts, and the invited get their status without being asked.
        row("auto accept, organisation-wide manager")
            << "boss" << 1 << 0 << 0 << 1 << false << false << "boss:0 lead:0 loner:0";
        row("auto accept, administrator")
            << "admin" << 1 << 0 << 0 << 1 << false << false << "admin:0 lead:0 loner:0";
        row("no future status") << "ann" << 0 << 0 << 0 << 0 << false << false << "";
        // The server's switch wins over the event's flag: the event is stored, without statuses.
        row("future statuses switched off") << "ann" << 1 << 0 << 0 << 0 << false << true << "";
    }
}

// Saves one event with the row's flags and checks three things that belong together: who got which
// status, what each status holds, and how many requests are open. An expected text of "ann:0
// lead:2 loner:2" has two entries ending in 2 and so calls for two unanswered requests.
void EventSaveTest::attendeeStatuses()
{
    QFETCH(QString, actor);
    QFETCH(int, futureStatus);
    QFETCH(int, meOnly);
    QFETCH(int, excludeMe);
    QFETCH(int, autoAccept);
    QFETCH(bool, allowReturn);
    QFETCH(bool, disabled);
    QFETCH(QString, expected);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The switches must be set before the save, which is where the statuses are made.
    f.SetSwitch(QStringLiteral("allow_auto_future_status_update"), allowReturn);
    f.SetSwitch(QStringLiteral("future_status_disabled"), disabled);
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann}, {"boss", &f.boss}, {"lead", &f.lead}, {"admin", &f.admin}};
    SignedIn& who = *people.value(actor);
    const int back = f.StatusOf(f.org, 1);
    SaveCall call;
    call.futureStatus = futureStatus;
    call.futureStatusSys = f.status;
    // Sent in every row, also where the switch forbids it, so the check below can tell that the
    // server dropped it.
    call.autoReturnStatusSys = back;
    call.meOnly = meOnly;
    call.excludeMe = excludeMe;
    call.autoAccept = autoAccept;
    call.message = QStringLiteral("'Event: Planning'");
    call.contacts = {who.user.contactSys, f.lead.user.contactSys, f.loner.user.contactSys};
    // Otherwise lead would be in the list twice, as actor and as invitee. Ann takes the free
    // place, so each row invites three different people.
    if (actor == QLatin1String("lead"))
        call.contacts = {f.ann.user.contactSys, f.lead.user.contactSys, f.loner.user.contactSys};
    const int eventSys =
        FirstKey(f.Call(SaveStatement(f, who, call), who.token), QStringLiteral("EventSys"));
    QVERIFY(eventSys > 0);
    QCOMPARE(AttendeeStatuses(f, eventSys), expected);

    // Each status spans the event with its status and message; the return only where allowed.
    Sql statuses(db.Db(), QStringLiteral("SELECT start_date, date_returning, status_sys, comment, "
                                         "auto_return_status, return_status_sys "
                                         "FROM future_statuses"));
    statuses.Exec();
    // Rows that expect no status pass through here without a single turn; the comparison of the
    // texts above has already covered them.
    while (statuses.Next()) {
        QCOMPARE(statuses.Value(0).toString(),
                 Sql::DateTimeText(At(QStringLiteral("2030-06-03 09:00"))));
        QCOMPARE(statuses.Value(1).toString(),
                 Sql::DateTimeText(At(QStringLiteral("2030-06-03 10:00"))));
        QCOMPARE(statuses.Value(2).toInt(), f.status);
        QCOMPARE(statuses.Value(3).toString(), QStringLiteral("Event: Planning"));
        // Without the permission both the flag and the status to return to are stored as 0,
        // although the save named one.
        QCOMPARE(statuses.Value(4).toInt(), allowReturn ? 1 : 0);
        QCOMPARE(statuses.Value(5).toInt(), allowReturn ? back : 0);
    }
    // Each status waiting for its answer has its event request.
    QCOMPARE(Count(f,
                   QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE event_sys = :k AND "
                                  "event_request = 1 AND event_status = 0"),
                   eventSys),
             int(expected.count(QLatin1String(":2"))));
}

// Ann invites herself, lead and loner. Her own status needs no answer, so requests go to the other
// two, and of those only lead has an address to be mailed at.
void EventSaveTest::requestNotesAndMail()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Ann gets an address as well, so the missing mail to her is due to her being the sender and
    // not to a missing address.
    SetEmail(f, f.lead.user.contactSys, QStringLiteral("lead@example.com"));
    SetEmail(f, f.ann.user.contactSys, QStringLiteral("ann@example.com"));
    SaveCall call;
    call.futureStatus = 1;
    call.futureStatusSys = f.status;
    call.privateNote = 1;
    call.emailNote = 1;
    call.message = QStringLiteral("'Event: Planning\r\nCreated By: ann Tester'");
    // loner has no address: no mail for him.
    call.contacts = {f.ann.user.contactSys, f.lead.user.contactSys, f.loner.user.contactSys};
    const int eventSys =
        FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys"));
    QVERIFY(eventSys > 0);

    Sql notes(db.Db(), QStringLiteral("SELECT contact_sys, entered_by_contact_sys, note_text, "
                                      "private_note FROM contact_notes WHERE event_sys = :e "
                                      "AND event_request = 1 ORDER BY contact_sys"));
    notes.Bind(QStringLiteral("e"), eventSys).Exec();
    QList<int> recipients;
    // Each request is entered by ann, carries the event's message unchanged and keeps the private
    // mark the save asked for.
    while (notes.Next()) {
        recipients << notes.Value(0).toInt();
        QCOMPARE(notes.Value(1).toInt(), f.ann.user.contactSys);
        QCOMPARE(notes.Value(2).toString(),
                 QStringLiteral("Event: Planning\r\nCreated By: ann Tester"));
        QCOMPARE(notes.Value(3).toInt(), 1);
    }
    // The notes were read in order of contact key, so the expected keys are sorted the same way
    // instead of relying on the order in which the fixture made its people.
    QList<int> invited = {f.lead.user.contactSys, f.loner.user.contactSys};
    std::sort(invited.begin(), invited.end());
    QCOMPARE(recipients, invited);

    Sql mail(db.Db(),
             QStringLiteral("SELECT to_address, subject, body, from_name FROM mail_outbox"));
    mail.Exec();
    // Exactly one row is expected: this call must find it, and the one at the end must find no
    // other.
    QVERIFY(mail.Next());
    QCOMPARE(mail.Value(0).toString(), QStringLiteral("lead@example.com"));
    QCOMPARE(mail.Value(1).toString(), QStringLiteral("Planning"));
    QCOMPARE(mail.Value(2).toString(), QStringLiteral("Event: Planning\r\nCreated By: ann Tester"));
    QCOMPARE(mail.Value(3).toString(), QStringLiteral("ann Tester"));
    QVERIFY(!mail.Next());
}

// The invitees' mails go to the relay once the save is committed: none when a later write of
// the save fails and it is rolled back, after the first mail was kept.
void EventSaveTest::mailGoesOnlyForACommittedSave()
{
    // Fixed to SQLite, because the trigger below is written in its dialect with RAISE(ABORT).
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    Fixture f(db);
    SmtpSink sink;
    // The sink stands in as the relay on the local machine, at the port it reports.
    f.settings.mail.host = QStringLiteral("127.0.0.1");
    f.settings.mail.port = sink.Port();
    f.settings.mail.fromAddress = QStringLiteral("quorvane@server.test");
    // Built anew after the mail settings were changed. It takes over the same sessions, so the
    // tokens from the fixture's sign-in still hold.
    f.dispatcher = std::make_unique<ServerDispatcher>(db.database(), f.sessions, f.settings);
    SetEmail(f, f.lead.user.contactSys, QStringLiteral("lead@example.com"));
    SetEmail(f, f.loner.user.contactSys, QStringLiteral("loner@example.com"));
    SaveCall call;
    call.futureStatus = 1;
    call.futureStatusSys = f.status;
    call.emailNote = 1;
    call.message = QStringLiteral("'Planning at nine'");
    // Lead comes first, so lead's status and mail are dealt with before the trigger stops the save
    // at loner.
    call.contacts = {f.lead.user.contactSys, f.loner.user.contactSys};
    // Makes the database itself refuse loner's status, a failure in the middle of the save that no
    // check of the input could foresee.
    Sql::Direct(db.Db(), QStringLiteral("CREATE TRIGGER refuse_loner BEFORE INSERT ON "
                                        "future_statuses WHEN NEW.contact_sys = %1 BEGIN SELECT "
                                        "RAISE(ABORT, 'refused'); END")
                             .arg(f.loner.user.contactSys));
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys")),
        0);
    // That no mail comes can only be seen by waiting a while; qWait keeps the event loop running
    // meanwhile, so a mail sent by mistake would have time to arrive.
    QTest::qWait(500);
    QVERIFY(sink.Mails().isEmpty());
    // Lead's mail must be gone from the outbox too, or it would be sent later for an event that
    // does not exist.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM mail_outbox")), 0);

    // With the trigger gone the very same save goes through, which shows that it was the trigger
    // that stopped the first one.
    Sql::Direct(db.Db(), QStringLiteral("DROP TRIGGER refuse_loner"));
    QVERIFY(FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token),
                     QStringLiteral("EventSys")) > 0);
    // The mails arrive in the order of the contact list, lead before loner.
    const QList<SmtpSink::Mail> mails = sink.WaitFor(2);
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails[0].to, QStringList{QStringLiteral("lead@example.com")});
    QCOMPARE(mails[1].to, QStringList{QStringLiteral("loner@example.com")});
}

// Puts the three invitees into different states, then moves the event with a changed list of
// contacts, and at last switches the future status off. Statuses still to come follow the event,
// while one already made current is left alone at each step.
void EventSaveTest::updateMovesOrDropsStatuses()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    const int lead = f.lead.user.contactSys;
    const int loner = f.loner.user.contactSys;
    SaveCall call;
    call.futureStatus = 1;
    call.futureStatusSys = f.status;
    call.contacts = {ann, lead, loner};
    const int eventSys =
        FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys"));
    QVERIFY(eventSys > 0);
    // lead and loner accepted; loner's status has already been made current.
    Sql(db.Db(), QStringLiteral("UPDATE future_statuses SET processed = CASE contact_sys WHEN :l "
                                "THEN 0 ELSE 1 END WHERE contact_sys IN (:l, :o)"))
        .Bind(QStringLiteral("l"), lead)
        .Bind(QStringLiteral("o"), loner)
        .Exec();
    // Marks all requests so far as answered, so that later the one with event_status 0 can only be
    // the new invitee's.
    Sql(db.Db(), QStringLiteral("UPDATE contact_notes SET event_status = 1")).Exec();

    // Moved a day on, loner uninvited, boss invited.
    call.action = 2;
    call.eventSys = eventSys;
    call.start = QStringLiteral("'20300604 13:00'");
    call.end = QStringLiteral("'20300604 14:00'");
    call.contacts = {ann, lead, f.boss.user.contactSys};
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys")),
        eventSys);
    // Lead's acceptance survives the move and is not asked for again. Boss is new and waits at 2,
    // and loner keeps the 1 although no longer invited.
    QCOMPARE(AttendeeStatuses(f, eventSys), QStringLiteral("ann:0 boss:2 lead:0 loner:1"));
    // Looks up by contact alone, which is enough while there is one event and so one status for
    // each person.
    const auto startOf = [&](int contact) {
        return Sql(db.Db(), QStringLiteral("SELECT start_date FROM future_statuses "
                                           "WHERE contact_sys = :c"))
            .Bind(QStringLiteral("c"), contact)
            .Scalar()
            .toString();
    };
    for (int contact : {ann, lead, f.boss.user.contactSys})
        QCOMPARE(startOf(contact), Sql::DateTimeText(At(QStringLiteral("2030-06-04 13:00"))));
    // The one already made current is history.
    QCOMPARE(startOf(loner), Sql::DateTimeText(At(QStringLiteral("2030-06-03 09:00"))));

    // Without the future status the ones still to come go, with the unanswered requests.
    call.futureStatus = 0;
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys")),
        eventSys);
    // Ann, boss and lead lose their statuses, the accepted ones included; loner's is kept because
    // it was already current.
    QCOMPARE(AttendeeStatuses(f, eventSys), QStringLiteral("loner:1"));
    // Before this update boss's request was still open, so a count of 0 shows that it was removed
    // with the status.
    QCOMPARE(Count(f,
                   QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE event_sys = :k AND "
                                  "event_status = 0"),
                   eventSys),
             0);
}

// One sender puts at most 10 event requests a minute, 100 a day, into one colleague's inbox,
// whatever the session; a save past that is refused whole. Others' requests, and requests to
// other colleagues, are counted apart.
void EventSaveTest::invitationsArePacedPerColleague()
{
    // The test does not wait for time to pass: it shifts sent_at in event_invitations back, so
    // that earlier requests look older than they are.
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    SaveCall call;
    call.futureStatus = 1;
    call.futureStatusSys = f.status;
    call.message = QStringLiteral("'Event: Planning'");
    call.contacts = {f.lead.user.contactSys, f.loner.user.contactSys};
    // call is captured by reference, so changing its contacts further down changes what the next
    // save invites. The token is passed apart from the person, so that ann can save from either of
    // her sessions.
    const auto save = [&](const SignedIn& who, const QString& token) {
        return FirstKey(f.Call(SaveStatement(f, who, call), token), QStringLiteral("EventSys"));
    };
    // Puts the three counts into one text, so a save kept in part shows up in a single comparison.
    const auto stored = [&] {
        return QStringLiteral("%1 events, %2 notes, %3 statuses")
            .arg(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")))
            .arg(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM contact_notes")))
            .arg(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM future_statuses")));
    };
    // A copy signed in once more has a token of its own, while that of f.ann stays valid; both are
    // used in turn below.
    SignedIn again = f.ann; // a second session of ann's
    f.SignIn(again);
    // Five saves from each session, ten together. With two invitees each they leave 10 events, 20
    // notes and 20 statuses.
    for (int i = 0; i < 10; ++i)
        QVERIFY(save(f.ann, i % 2 ? again.token : f.ann.token) > 0);
    QCOMPARE(stored(), QStringLiteral("10 events, 20 notes, 20 statuses"));

    // The eleventh for lead within the minute, from either session: nothing of it is stored,
    // not even loner's request.
    for (const QString& token : {f.ann.token, again.token})
        QCOMPARE(save(f.ann, token), 0);
    QCOMPARE(stored(), QStringLiteral("10 events, 20 notes, 20 statuses"));

    // Another sender, and ann to another colleague, still may.
    QVERIFY(save(f.boss, f.boss.token) > 0);
    // The viewer has had no request from ann yet, so her full minute for lead does not stand in
    // the way.
    call.contacts = {f.viewer.user.contactSys};
    QVERIFY(save(f.ann, f.ann.token) > 0);
    // An update inviting nobody new sends no request.
    SaveCall update = call;
    // A copy of the last save, with the viewer still invited. The highest key belongs to that
    // save, the latest event stored.
    update.action = 2;
    update.eventSys = Scalar(f, QStringLiteral("SELECT MAX(event_sys) FROM events"));
    update.name = QStringLiteral("'Moved'");
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.ann, update), f.ann.token), QStringLiteral("EventSys")),
        update.eventSys);

    // A minute on, ten more; the day's hundred is the end.
    call.contacts = {f.lead.user.contactSys};
    // Nine more rounds of ten bring the 10 requests from the start to 100.
    for (int minute = 1; minute < 10; ++minute) {
        // 61 seconds put the earlier requests just outside the minute. Ten such shifts in the
        // whole test come to 610 seconds, so they all stay within the day.
        Sql(f.db.Db(), QStringLiteral("UPDATE event_invitations SET sent_at = sent_at - 61"))
            .Exec();
        for (int i = 0; i < 10; ++i)
            QVERIFY(save(f.ann, f.ann.token) > 0);
    }
    // Shifted once more, so the limit for the minute is clear and the refusal that follows can
    // only come from the hundred of the day.
    Sql(f.db.Db(), QStringLiteral("UPDATE event_invitations SET sent_at = sent_at - 61")).Exec();
    QCOMPARE(save(f.ann, f.ann.token), 0);
    // Counts ann's requests to lead alone; boss's request to lead is in the same table and must
    // not be included.
    QCOMPARE(Count(f,
                   QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE contact_sys = :k "
                                  "AND entered_by_contact_sys = %1")
                       .arg(f.ann.user.contactSys),
                   f.lead.user.contactSys),
             100);
    // A day after the first one, it no longer counts.
    Sql(f.db.Db(), QStringLiteral("UPDATE event_invitations SET sent_at = sent_at - 86400 "
                                  "WHERE event_invitation_sys IN (SELECT MIN(event_invitation_sys) "
                                  "FROM event_invitations WHERE contact_sys = :lead)"))
        .Bind(QStringLiteral("lead"), f.lead.user.contactSys)
        .Exec();
    // The oldest request to lead was ann's first, as boss's came later. With that one a day back,
    // 99 count against the hundred and one more save passes.
    QVERIFY(save(f.ann, f.ann.token) > 0);
}

// A meeting may invite a whole organisation in one save: its list of keys is longer than the
// other texts a statement carries.
void EventSaveTest::aMeetingOfTwelveThousandIsSaved()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Large enough that the list of keys alone is longer than the 64 KB checked below.
    constexpr int kInvitees = 12000;
    SaveCall call;
    call.futureStatus = 1;
    call.futureStatusSys = f.status;
    call.message = QStringLiteral("'Event: All hands'");
    QSqlDatabase raw = f.db.Db();
    // One transaction around all the inserts spares a commit for each of the 12,000 rows. It is
    // committed before the save, which has to find the contacts.
    QVERIFY(raw.transaction());
    // Keys of seven digits, as a large installation has them.
    for (int i = 0; i < kInvitees; ++i)
        call.contacts << Sql(raw, QStringLiteral("INSERT INTO contacts (contact_sys, "
                                                 "organization_sys, first_name, last_name, "
                                                 "date_added) VALUES (:key, :org, :first, "
                                                 "'Staff', '2030-01-01') RETURNING contact_sys"))
                             .Bind(QStringLiteral("key"), 1000000 + i)
                             .Bind(QStringLiteral("org"), f.org)
                             .Bind(QStringLiteral("first"), QStringLiteral("P%1").arg(i))
                             .Scalar()
                             .toInt();
    QVERIFY(raw.commit());
    const QString statement = SaveStatement(f, f.ann, call);
    // Makes sure the case is really reached: 12,000 keys of seven digits with 11,999 separators
    // are 95,999 characters, against 65,536.
    QVERIFY(statement.size() > 64 * 1024);
    QVERIFY(FirstKey(f.Call(statement, f.ann.token), QStringLiteral("EventSys")) > 0);
    // One request and one status for each invitee: ann is not in the list, so nobody is accepted
    // without being asked and nobody is left out.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM contact_notes")), kInvitees);
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM future_statuses")), kInvitees);
}

// The tests need no window, so they run on a QCoreApplication, which still provides the event loop
// that qWait uses.
QTEST_GUILESS_MAIN(EventSaveTest)
#include "test_event_save.moc"
