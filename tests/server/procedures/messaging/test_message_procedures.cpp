/*
 * Tests the contact selection list, notes, event answers and alert mails as a client meets them:
 * statement text goes through a TestDispatcher with a session token, and the returned rowset is
 * compared with what was seeded. Where a call writes, the tests also read the tables directly, so
 * an answer and its effect are checked apart. A test first seeds its people, then builds the
 * dispatcher, then signs in, because the token decides whose rights a call has. The mail tests put
 * an SmtpSink in the relay's place; it has to be listening before the settings that carry its port
 * reach the dispatcher.
 */
#include "MailOutbox.h"
#include "SmtpSink.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace qvserver;

namespace
{

// Every seeded user gets this one password, so a test can sign in any of them by user name alone.
constexpr const char* kPassword = "Secret-Pw1";

// Runs a statement for its effect alone. The text goes to the database as it stands, so callers
// fill it with keys and literals of their own that hold no quotes.
void Exec(TestDatabase& db, const QString& sql)
{
    Sql(db.Db(), sql).Exec();
}

// Answers the first value of a query as a QVariant, not a number, so that a caller can tell a null
// from 0. The event answer test relies on getting a null when no row matches.
QVariant Scalar(TestDatabase& db, const QString& sql)
{
    return Sql(db.Db(), sql).Scalar();
}

// Creates a group with the given members and answers its key, which the insert itself returns.
// Members are joined by contact key, not user key, and an empty list leaves a group without
// members, which the picker still has to show.
int Group(TestDatabase& db, int org, const QString& name, const QList<SeededUser>& members)
{
    const int group = Sql(db.Db(), QStringLiteral("INSERT INTO organization_groups "
                                                  "(organization_sys, name) VALUES (:o, :n) "
                                                  "RETURNING group_sys"))
                          .Bind(QStringLiteral("o"), org)
                          .Bind(QStringLiteral("n"), name)
                          .Scalar()
                          .toInt();
    // The rows go in as the list gives them. Callers pass members out of name order, so that a
    // sorted answer can only come from the procedure.
    for (const SeededUser& member : members)
        Exec(db, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                                "organization_sys) VALUES (%1, %2, %3)")
                     .arg(group)
                     .arg(member.contactSys)
                     .arg(org));
    return group;
}

// Writes a note straight into the table, past the procedure with its checks and its pacing, and
// answers the note's key. The note belongs to the recipient's organisation. For a plain note
// eventSys is ignored and the column is null.
int Note(TestDatabase& db, const SeededUser& to, const SeededUser& from, bool eventRequest,
         int eventSys = 318)
{
    // date_read and event_status are not named here, so they take their defaults: the tests count
    // on a seeded note being unread (null) and unanswered (0).
    return Sql(db.Db(), QStringLiteral("INSERT INTO contact_notes (organization_sys, contact_sys, "
                                       "entered_by_contact_sys, note_text, date_entered, "
                                       "event_request, event_sys) VALUES (:o, :to, :from, "
                                       "'Seeded', '2024-05-01 09:00:00', :event, :eventSys) "
                                       "RETURNING note_sys"))
        .Bind(QStringLiteral("o"), to.organizationSys)
        .Bind(QStringLiteral("to"), to.contactSys)
        .Bind(QStringLiteral("from"), from.contactSys)
        .Bind(QStringLiteral("event"), eventRequest ? 1 : 0)
        .Bind(QStringLiteral("eventSys"), eventRequest ? QVariant(eventSys) : QVariant())
        .Scalar()
        .toInt();
}

// Friendship runs one way and joins a user to a contact: this row puts friendUser on the list of
// "of" and changes nothing on friendUser's own list. For both directions a test calls it twice.
void Friend(TestDatabase& db, const SeededUser& of, const SeededUser& friendUser)
{
    Exec(db, QStringLiteral("INSERT INTO friends (user_sys, contact_sys, organization_sys) "
                            "VALUES (%1, %2, %3)")
                 .arg(of.userSys)
                 .arg(friendUser.contactSys)
                 .arg(of.organizationSys));
}

// A future status of the contact, written for an event as the event's editor writes it.
int FutureStatus(TestDatabase& db, const SeededUser& of, int eventSys, int processed)
{
    // The status is the lowest key among the organisation's own statuses, so the organisation has
    // to be seeded first. MIN without grouping yields a row even over no statuses, with a null
    // status then. The bound organisation serves both the new row and this filter.
    return Sql(db.Db(), QStringLiteral("INSERT INTO future_statuses (contact_sys, "
                                       "organization_sys, status_sys, start_date, "
                                       "date_returning, event_sys, processed, date_updated) "
                                       "SELECT :c, :o, MIN(status_sys), '2030-05-02 09:00:00', "
                                       "'2030-05-02 10:00:00', :e, :p, '2024-05-01 09:00:00' "
                                       "FROM statuses WHERE organization_sys = :o "
                                       "RETURNING future_status_sys"))
        .Bind(QStringLiteral("c"), of.contactSys)
        .Bind(QStringLiteral("o"), of.organizationSys)
        .Bind(QStringLiteral("e"), eventSys)
        .Bind(QStringLiteral("p"), processed)
        .Scalar()
        .toInt();
}

// Reads the Result column of the first row as text, which is why the tests compare it with "1" and
// "0" and not with numbers.
QString Result(const Outcome& outcome)
{
    return FirstValue(outcome.rowset, QStringLiteral("Result"));
}

// Points the mail settings at the sink on the loopback address. The port is copied at this moment,
// so the sink must exist already, and it must live as long as the dispatcher that mails to it; the
// tests declare it first, so it is destroyed last.
MailSettings SinkRelay(const SmtpSink& sink)
{
    MailSettings mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = sink.Port();
    mail.fromAddress = QStringLiteral("quorvane@server.test");
    return mail;
}

// Two colleagues and a stranger of another organisation, each with an address.
struct People {
    // The organisation of ann and bob; eve's is found in eve.organizationSys.
    int org = 0;
    SeededUser ann, bob, eve;
};

// Seeds the three users in two organisations. The last names Able and Baker fix the order in which
// ann and bob are listed, and eve gets none, as no test sorts by it.
People SeedPeople(TestDatabase& db)
{
    People people;
    people.org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    people.ann = SeedUser(db.Db(), people.org, QStringLiteral("ann"),
                          QString::fromLatin1(kPassword), {}, QStringLiteral("Able"));
    people.bob = SeedUser(db.Db(), people.org, QStringLiteral("bob"),
                          QString::fromLatin1(kPassword), {}, QStringLiteral("Baker"));
    people.eve = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Other")),
                          QStringLiteral("eve"), QString::fromLatin1(kPassword));
    // The addresses decide who may be mailed: qv_SendEmail takes only a recipient whose address
    // belongs to the sender's organisation. std::pair turns each literal into a const char*, so
    // the three pairs share one type although the addresses differ in length.
    for (const auto& [user, address] :
         {std::pair{people.ann, "ann@harbour.test"}, std::pair{people.bob, "bob@harbour.test"},
          std::pair{people.eve, "eve@other.test"}})
        Exec(db, QStringLiteral("UPDATE contacts SET email_address = '%1' WHERE contact_sys = %2")
                     .arg(QString::fromLatin1(address))
                     .arg(user.contactSys));
    return people;
}

// The people and three more: carl, in chat, with the given last name, whom the contact picker
// lists; gone, disabled, and guest, a guest, whom it leaves out.
struct PickerPeople {
    People people;
    SeededUser carl;
    SeededUser gone;
    SeededUser guest;
};

// The last name given for carl places him against Baker: "Cole" sorts after it, "Aston" before.
// gone and guest are both "Aaron", which sorts ahead of everybody, so either one slipping into a
// list would shift its first rows and fail the comparison.
PickerPeople SeedPickerPeople(TestDatabase& db, const QString& carlLastName)
{
    // The three further users start out empty and are filled in below, once the organisation's key
    // is known.
    PickerPeople p{SeedPeople(db), {}, {}, {}};
    p.carl = SeedUser(db.Db(), p.people.org, QStringLiteral("carl"), QString::fromLatin1(kPassword),
                      {}, carlLastName);
    p.gone = SeedUser(db.Db(), p.people.org, QStringLiteral("gone"), QString::fromLatin1(kPassword),
                      {}, QStringLiteral("Aaron"));
    p.guest = SeedUser(db.Db(), p.people.org, QStringLiteral("guest"),
                       QString::fromLatin1(kPassword), {}, QStringLiteral("Aaron"));
    // A current_value of 0 is what makes this user disabled; the row itself stays, along with the
    // group memberships and friendships a test adds for it.
    Exec(db, QStringLiteral("UPDATE users SET current_value = 0 WHERE user_sys = %1")
                 .arg(p.gone.userSys));
    Exec(db, QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = %1").arg(p.guest.userSys));
    // carl alone is in chat, so a 1 in the ChatStatus column can stand only on his rows.
    Exec(
        db,
        QStringLiteral("UPDATE users SET chat_status = 1 WHERE user_sys = %1").arg(p.carl.userSys));
    return p;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, whose rows repeat the test, here mostly once per database backend. The class has no
// fields: each test opens its own database and dispatcher, so the tests do not depend on their
// order.
class MessageProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void selectionListIsTheOrganisationsGroupsWithTheirMembers_data() { AddBackendRows(); }
    void selectionListIsTheOrganisationsGroupsWithTheirMembers();
    void selectionListStartsWithTheSessionUsersFriends_data() { AddBackendRows(); }
    void selectionListStartsWithTheSessionUsersFriends();
    void aNoteIsLeftCountedListedReadOnceAndDeleted_data() { AddBackendRows(); }
    void aNoteIsLeftCountedListedReadOnceAndDeleted();
    void aNoteAnswersItsResultOnEveryPath_data() { AddBackendRows(); }
    void aNoteAnswersItsResultOnEveryPath();
    void notesArePacedPerUser_data() { AddBackendRows(); }
    void notesArePacedPerUser();
    void notesOfOthersAreRefused_data() { AddBackendRows(); }
    void notesOfOthersAreRefused();
    void anEventRequestIsAnsweredOnce_data() { AddBackendRows(); }
    void anEventRequestIsAnsweredOnce();
    void anEventAnswerReleasesOrRemovesTheAttendeesFutureStatus_data();
    void anEventAnswerReleasesOrRemovesTheAttendeesFutureStatus();
    void unreadCountAnswersTheMarqueeDate_data() { AddBackendRows(); }
    void unreadCountAnswersTheMarqueeDate();
    void anAlertGoesThroughTheOutboxToTheRelay_data() { AddBackendRows(); }
    void anAlertGoesThroughTheOutboxToTheRelay();
    // Without a _data partner this test runs once and opens an SQLite database itself, as
    // aMailPastTheShareIsNotKept does.
    void withoutARelayTheAlertIsKept();
    void aMailAnswersWhatBecameOfIt_data();
    void aMailAnswersWhatBecameOfIt();
    void aRequestAskedAgainAfterAGivenUpCopyIsSent_data() { AddBackendRows(); }
    void aRequestAskedAgainAfterAGivenUpCopyIsSent();
    void aMailPastTheShareIsNotKept();
};

// ann has no friends here, so the list begins with the first group. It must hold seven rows: Alpha
// with Able and Baker, beta with Baker and Cole, and Empty alone.
void MessageProceduresTest::selectionListIsTheOrganisationsGroupsWithTheirMembers()
{
    QV_FETCH_BACKEND(db);
    const PickerPeople picker = SeedPickerPeople(db, QStringLiteral("Cole"));
    const People& people = picker.people;
    const SeededUser& carl = picker.carl;
    const SeededUser& gone = picker.gone;
    const SeededUser& guest = picker.guest;
    // Bob in both groups; the names sort the groups and, by last name, their members.
    const int beta = Group(db, people.org, QStringLiteral("beta"), {carl, people.bob});
    // Alpha is created after beta and holds its members out of order, with the disabled user and
    // the guest among them. Creation order would therefore give a different list from the one
    // expected.
    const int alpha =
        Group(db, people.org, QStringLiteral("Alpha"), {people.bob, gone, guest, people.ann});
    Group(db, people.org, QStringLiteral("Empty"), {});
    // This name would sort ahead of Alpha, so a list not confined to the session's organisation
    // would show it in the first row.
    Group(db, people.eve.organizationSys, QStringLiteral("Aardvark"), {people.eve});

    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // The last argument makes no difference here: both values have to answer the same list.
    for (const char* limit : {"1", "0"}) {
        const Outcome outcome =
            server.Call(QStringLiteral("EXECUTE qv_GetContactSelectionList %1, %2, %3")
                            .arg(people.org)
                            .arg(people.ann.userSys)
                            .arg(QString::fromLatin1(limit)),
                        token);
        const rowset::Recordset& rows = outcome.rowset;
        // A 1 marks the row that opens a group and a 0 a member's row below it: Alpha and two
        // members, beta and two members, then Empty with nobody under it.
        QCOMPARE(ColumnValues(rows, QStringLiteral("blnGroup")),
                 QString("1 0 0 1 0 0 1").split(u' '));
        const QString a = QString::number(alpha), b = QString::number(beta);
        // Only the first six rows are compared, as the seventh belongs to Empty, whose key was not
        // kept when it was created.
        QCOMPARE(ColumnValues(rows, QStringLiteral("GroupSys")).mid(0, 6),
                 QStringList({a, a, a, b, b, b}));
        // The order ignores case. By character code the capital E of Empty would come before the
        // small b of beta, and the last two groups would change places.
        QCOMPARE(ColumnValues(rows, QStringLiteral("GroupName")),
                 QString("Alpha Alpha Alpha beta beta beta Empty").split(u' '));
        // Group rows have an empty last name. bob is a member twice, so Baker stands in row 2
        // under Alpha and again in row 4 under beta, counting from 0.
        QCOMPARE(ColumnValues(rows, QStringLiteral("LastName")),
                 QStringList({"", "Able", "Baker", "", "Baker", "Cole", ""}));
        QCOMPARE(ColumnValues(rows, QStringLiteral("ContactSys")).value(2),
                 QString::number(people.bob.contactSys));
        QCOMPARE(ColumnValues(rows, QStringLiteral("UserSys")).value(5),
                 QString::number(carl.userSys));
        QCOMPARE(ColumnValues(rows, QStringLiteral("UserName")).value(1), QStringLiteral("ann"));
        // Row 5 is carl under beta, the one user in chat; the group rows answer 0 as well.
        QCOMPARE(ColumnValues(rows, QStringLiteral("ChatStatus")),
                 QString("0 0 0 0 0 1 0").split(u' '));
        QCOMPARE(ColumnValues(rows, QStringLiteral("EmailAddress")).value(2),
                 QStringLiteral("bob@harbour.test"));
    }
    // Another organisation's key is refused, whoever it names.
    const Outcome foreign =
        server.Call(QStringLiteral("EXECUTE qv_GetContactSelectionList %1, %2, 1")
                        .arg(people.eve.organizationSys)
                        .arg(people.ann.userSys),
                    token);
    // A refusal here is an empty list that still has its columns, not an error, so a client can
    // read it like any other list.
    QCOMPARE(foreign.rowset.RecordCount(), 0);
    QVERIFY(ColumnNames(foreign.rowset).contains(QStringLiteral("blnGroup")));
}

// Friends come ahead of the organisation's groups, as a group of their own. Each session asks with
// the other user's key in the statement, so the answers show which of the two decides.
void MessageProceduresTest::selectionListStartsWithTheSessionUsersFriends()
{
    QV_FETCH_BACKEND(db);
    const PickerPeople picker = SeedPickerPeople(db, QStringLiteral("Aston"));
    const People& people = picker.people;
    const SeededUser& carl = picker.carl;
    const SeededUser& gone = picker.gone;
    const SeededUser& guest = picker.guest;
    // ann befriends all four, and the disabled user and the guest must still be missing from her
    // list. bob is entered before carl, while the list must put Aston before Baker.
    for (const SeededUser& friendUser : {people.bob, gone, guest, carl})
        Friend(db, people.ann, friendUser);
    // The one friendship in the other direction; without it bob's list would have no group of
    // friends.
    Friend(db, people.bob, people.ann);
    const int alpha = Group(db, people.org, QStringLiteral("Alpha"), {people.bob});

    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    const QString bob = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    // The token says who is asking, and "named" only fills the user argument of the statement.
    // Keeping them apart lets a call name somebody other than its session's user.
    const auto list = [&](const QString& token, const SeededUser& named) {
        return server
            .Call(QStringLiteral("EXECUTE qv_GetContactSelectionList %1, %2, 1")
                      .arg(people.org)
                      .arg(named.userSys),
                  token)
            .rowset;
    };
    // The session's user's friends, whichever user the statement names; no disabled user and
    // no guest among them.
    const rowset::Recordset annsList = list(ann, people.bob);
    QCOMPARE(ColumnValues(annsList, QStringLiteral("blnGroup")), QString("1 0 0 1 0").split(u' '));
    // The friends' group has the key 0 and the name "My Friends", with no group seeded for it. bob
    // appears twice, under it and under Alpha: being a friend does not take him out of his group.
    QCOMPARE(ColumnValues(annsList, QStringLiteral("GroupSys")),
             QStringList({"0", "0", "0", QString::number(alpha), QString::number(alpha)}));
    QCOMPARE(ColumnValues(annsList, QStringLiteral("GroupName")),
             QStringList({"My Friends", "My Friends", "My Friends", "Alpha", "Alpha"}));
    // Skipping the group row at 0 leaves carl and then bob, in the order of their last names.
    QCOMPARE(
        ColumnValues(annsList, QStringLiteral("ContactSys")).mid(1, 2),
        QStringList({QString::number(carl.contactSys), QString::number(people.bob.contactSys)}));
    QCOMPARE(ColumnValues(annsList, QStringLiteral("ChatStatus")).mid(1, 2),
             QStringList({"1", "0"}));
    QCOMPARE(ColumnValues(annsList, QStringLiteral("EmailAddress")).value(2),
             QStringLiteral("bob@harbour.test"));

    const rowset::Recordset bobsList = list(bob, people.ann);
    QCOMPARE(ColumnValues(bobsList, QStringLiteral("GroupSys")).mid(0, 2), QStringList({"0", "0"}));
    QCOMPARE(ColumnValues(bobsList, QStringLiteral("UserName")).value(1), QStringLiteral("ann"));
    // The four rows are the friends' group with ann, then Alpha with bob. carl, gone and guest are
    // ann's friends, not his, and add nothing here.
    QCOMPARE(bobsList.RecordCount(), 4);
}

// Follows one note through its life: bob writes it, and ann counts it, lists it, marks it read and
// deletes it. Two sessions are needed, since the writer and the reader each act under their own
// token.
void MessageProceduresTest::aNoteIsLeftCountedListedReadOnceAndDeleted()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    TestDispatcher server(db);
    const QString annToken = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    const QString bobToken = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));

    // The author is the session's user, whichever user the statement names.
    QCOMPARE(Result(server.Call(QStringLiteral("EXEC qv_AddContactNote %1,'(Private) It''s "
                                               "lunch\r\nat one',%2,1")
                                    .arg(people.ann.contactSys)
                                    .arg(people.ann.userSys),
                                bobToken)),
             QStringLiteral("1"));
    // Asks afresh at each call, so the same lambda shows the count before and after the note is
    // read.
    const auto unread = [&] {
        return FirstValue(server
                              .Call(QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                                        .arg(people.ann.contactSys)
                                        .arg(people.ann.userSys)
                                        .arg(people.org),
                                    annToken)
                              .rowset,
                          QStringLiteral("NoteCount"));
    };
    QCOMPARE(unread(), QStringLiteral("1"));
    // This statement has no EXEC in front, and the dispatcher has to take the bare procedure name
    // as well as the EXEC and EXECUTE forms used elsewhere.
    const auto list = [&] {
        return server
            .Call(QStringLiteral("qv_GetContactNotes %1, NULL, NULL, %2")
                      .arg(people.ann.contactSys)
                      .arg(people.ann.userSys),
                  annToken)
            .rowset;
    };
    rowset::Recordset notes = list();
    QCOMPARE(notes.RecordCount(), 1);
    const QString noteSys = FirstValue(notes, QStringLiteral("NoteSys"));
    // The statement named ann's user key, yet the author is bob, whose token sent it.
    QCOMPARE(FirstValue(notes, QStringLiteral("EnteredBySys")),
             QString::number(people.bob.contactSys));
    QCOMPARE(FirstValue(notes, QStringLiteral("EnteredByName")), QStringLiteral("bob Baker"));
    // The doubled quote of the SQL literal comes back as a single one, and the line break inside
    // the literal is kept as it was sent.
    QCOMPARE(FirstValue(notes, QStringLiteral("NoteText")),
             QStringLiteral("(Private) It's lunch\r\nat one"));
    // A null date reaches the client as an empty text, and that is how an unread note is told from
    // a read one.
    QCOMPARE(FirstValue(notes, QStringLiteral("DateRead")), QString());
    QVERIFY(!FirstValue(notes, QStringLiteral("DateEntered")).isEmpty());
    QCOMPARE(FirstValue(notes, QStringLiteral("EventRequest")), QStringLiteral("0"));
    // The last argument of qv_AddContactNote was 1 and ends up in this column, while the text
    // keeps its "(Private)" as well.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT private_note FROM contact_notes")).toInt(), 1);

    // Read once: a second mark keeps the first time.
    const QString markRead =
        QStringLiteral("EXEC qv_SetNoteRead %1, %2").arg(people.ann.userSys).arg(noteSys);
    QCOMPARE(Result(server.Call(markRead, annToken)), QStringLiteral("1"));
    // Puts in a fixed time far from the present. Two marks made within the same second could carry
    // equal times, and an overwritten date would then go unnoticed.
    Exec(db, QStringLiteral("UPDATE contact_notes SET date_read = '2024-05-02 10:00:00'"));
    QCOMPARE(Result(server.Call(markRead, annToken)), QStringLiteral("0"));
    QCOMPARE(Scalar(db, QStringLiteral("SELECT date_read FROM contact_notes")).toString(),
             QStringLiteral("2024-05-02 10:00:00"));
    // Reading takes the note out of the count but not out of the list, which still shows it with
    // its date.
    QCOMPARE(unread(), QStringLiteral("0"));
    QVERIFY(!FirstValue(list(), QStringLiteral("DateRead")).isEmpty());

    // qv_DeleteNote takes the note first and the user second, the reverse of qv_SetNoteRead above.
    QCOMPARE(Result(server.Call(
                 QStringLiteral("EXEC qv_DeleteNote %1, %2").arg(noteSys).arg(people.ann.userSys),
                 annToken)),
             QStringLiteral("1"));
    QCOMPARE(list().RecordCount(), 0);
}

// However a note ends, the client gets one row with a Result, so a refusal cannot be mistaken for
// a failed call.
void MessageProceduresTest::aNoteAnswersItsResultOnEveryPath()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // The recipient is put in without quotes, so that a case can pass NULL in place of a key; the
    // text brings its own quotes for the same reason.
    const QString note = QStringLiteral("EXEC qv_AddContactNote %1,%2,%3,0");
    const QString text = QStringLiteral("'Hi'");
    // The name is printed when a case fails, since the loop's line number alone would not tell
    // which one it was. The long text has 4001 characters, one more than the 4000 that
    // notesArePacedPerUser stores.
    const struct {
        const char* name;
        QString statement;
        const char* result;
    } cases[] = {
        {"a colleague", note.arg(people.bob.contactSys).arg(text).arg(people.ann.userSys), "1"},
        {"another organisation's contact",
         note.arg(people.eve.contactSys).arg(text).arg(people.ann.userSys), "0"},
        {"no such contact", note.arg(people.eve.contactSys + 100).arg(text).arg(people.ann.userSys),
         "0"},
        {"no recipient", note.arg(QStringLiteral("NULL")).arg(text).arg(people.ann.userSys), "0"},
        {"as another organisation's user",
         note.arg(people.bob.contactSys).arg(text).arg(people.eve.userSys), "0"},
        {"a text beyond the column",
         note.arg(people.bob.contactSys)
             .arg(u'\'' + QString(4001, u'x') + u'\'')
             .arg(people.ann.userSys),
         "0"},
    };
    for (const auto& call : cases) {
        const Outcome outcome = server.Call(call.statement, token);
        QVERIFY2(outcome.kind == Outcome::Kind::Rowset, call.name);
        QVERIFY2(outcome.rowset.RecordCount() == 1, call.name);
        QVERIFY2(Result(outcome) == QLatin1String(call.result), call.name);
    }
    // Only the colleague's note is stored.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM contact_notes")).toInt(), 1);
    QCOMPARE(Scalar(db, QStringLiteral("SELECT contact_sys FROM contact_notes")).toInt(),
             people.bob.contactSys);
}

// A burst of notes, then one more each interval, per user: beyond it a note is refused (Result
// 0, nothing stored) and the first refusal is logged; another user has a budget of its own.
void MessageProceduresTest::notesArePacedPerUser()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    ProcedureSettings settings;
    // Three notes fit in the burst and the next one would come only after 3600 * 1000 ms, an hour,
    // so no budget returns while the test runs and the fourth note must be refused.
    settings.noteBurst = 3;
    settings.noteRefillMs = 3600 * 1000;
    TestDispatcher server(db, settings);
    const QString ann = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    const QString bob = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    // Sends a note of 4000 characters, the longest text that these tests store, so a 0 here comes
    // from the pacing and not from the length.
    const auto note = [&](const SeededUser& from, const SeededUser& to, const QString& token) {
        return Result(server.Call(QStringLiteral("EXEC qv_AddContactNote %1,'%2',%3,0")
                                      .arg(to.contactSys)
                                      .arg(QString(4000, u'x'))
                                      .arg(from.userSys),
                                  token));
    };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(note(people.ann, people.bob, ann), QStringLiteral("1"));
    // The expected warning has to be announced before the call that logs it. It names ann's user
    // key, and the test fails if no such message comes.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^notes of user %1 refused: too many").arg(people.ann.userSys)));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(note(people.ann, people.bob, ann), QStringLiteral("0"));
    // bob writes after ann has used up her budget, and his note passes. It goes to ann, so it does
    // not add to the notes counted for bob below.
    QCOMPARE(note(people.bob, people.ann, bob), QStringLiteral("1"));
    // Eight notes were tried for bob: the three of the burst are stored and the five refused ones
    // left nothing.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE contact_sys = %1")
                            .arg(people.bob.contactSys))
                 .toInt(),
             3);
}

// ann's session tries to read, mark, answer, delete and write where she has no right to, both on a
// colleague's notes and across organisations.
void MessageProceduresTest::notesOfOthersAreRefused()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    // A second user in eve's organisation, so that eve's note has an author from her own side and
    // is an ordinary note there.
    const SeededUser mallory = SeedUser(db.Db(), people.eve.organizationSys,
                                        QStringLiteral("mallory"), QString::fromLatin1(kPassword));
    // Both notes are open event requests, which their recipients could answer. A refused answer is
    // then due to whose note it is, not to its being a plain one.
    const int bobsNote = Note(db, people.bob, people.ann, true);
    const int evesNote = Note(db, people.eve, mallory, true);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));

    // The first two cases name bob's own contact and user keys, which fit each other; they must
    // fail all the same, as the session is ann's. The key evesNote + 100 belongs to no note.
    const struct {
        const char* name;
        QString statement;
    } refused[] = {
        {"a colleague's list", QStringLiteral("qv_GetContactNotes %1, NULL, NULL, %2")
                                   .arg(people.bob.contactSys)
                                   .arg(people.bob.userSys)},
        {"a colleague's count", QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                                    .arg(people.bob.contactSys)
                                    .arg(people.bob.userSys)
                                    .arg(people.org)},
        {"another organisation's list", QStringLiteral("qv_GetContactNotes %1, NULL, NULL, %2")
                                            .arg(people.eve.contactSys)
                                            .arg(people.ann.userSys)},
        {"mark a colleague's note read",
         QStringLiteral("EXEC qv_SetNoteRead %1, %2").arg(people.ann.userSys).arg(bobsNote)},
        {"delete a colleague's note",
         QStringLiteral("EXEC qv_DeleteNote %1, %2").arg(bobsNote).arg(people.ann.userSys)},
        {"answer a colleague's request",
         QStringLiteral("EXEC qv_EventAcceptStatus %1, 1").arg(bobsNote)},
        {"delete a foreign note key",
         QStringLiteral("EXEC qv_DeleteNote %1, %2").arg(evesNote).arg(people.ann.userSys)},
        {"answer a foreign note key",
         QStringLiteral("EXEC qv_EventAcceptStatus %1, 2").arg(evesNote)},
        {"delete a note that is not there",
         QStringLiteral("EXEC qv_DeleteNote %1, %2").arg(evesNote + 100).arg(people.ann.userSys)},
        {"a note for another organisation", QStringLiteral("EXEC qv_AddContactNote %1,'Hi',%2,0")
                                                .arg(people.eve.contactSys)
                                                .arg(people.ann.userSys)},
        {"a note as another organisation's user",
         QStringLiteral("EXEC qv_AddContactNote %1,'Hi',%2,0")
             .arg(people.bob.contactSys)
             .arg(people.eve.userSys)},
    };
    for (const auto& call : refused) {
        const Outcome outcome = server.Call(call.statement, token);
        QVERIFY2(outcome.kind == Outcome::Kind::Rowset, call.name);
        const QString result = FirstValue(outcome.rowset, QStringLiteral("Result"));
        // A refusal has two forms, no rows at all or a Result of 0, and either passes. An error
        // instead of a rowset has already failed the check of the kind above.
        QVERIFY2(outcome.rowset.RecordCount() == 0 || result == u"0",
                 qPrintable(QString::fromLatin1(call.name) + u' ' + result));
    }
    // Nothing changed: both notes are there, unread and unanswered, and no note was added.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE date_read IS NULL "
                                       "AND event_status = 0"))
                 .toInt(),
             2);
    // The total completes the count above: had one note been marked read and another added, two
    // unread ones would still be found, but three notes in all.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM contact_notes")).toInt(), 2);
}

// An event request takes one answer, 1 or 2, and keeps it; a plain note takes none.
void MessageProceduresTest::anEventRequestIsAnsweredOnce()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    const int request = Note(db, people.ann, people.bob, true);
    const int plain = Note(db, people.ann, people.bob, false);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    const auto answer = [&](int note, int status) {
        return Result(server.Call(
            QStringLiteral("EXEC qv_EventAcceptStatus %1, %2").arg(note).arg(status), token));
    };
    // Reads the stored answer past the procedures, so that a Result of 0 can be checked against
    // what was really written.
    const auto status = [&](int note) {
        return Scalar(db,
                      QStringLiteral("SELECT event_status FROM contact_notes WHERE note_sys = %1")
                          .arg(note))
            .toInt();
    };
    // An unknown answer is refused without using up the request: the same note still takes its 1
    // below.
    QCOMPARE(answer(request, 3), QStringLiteral("0"));
    QCOMPARE(answer(plain, 1), QStringLiteral("0"));
    QCOMPARE(status(plain), 0);
    QCOMPARE(answer(request, 1), QStringLiteral("1"));
    // Even a different answer comes too late: the stored status stays at 1.
    QCOMPARE(answer(request, 2), QStringLiteral("0"));
    QCOMPARE(status(request), 1);
    const rowset::Recordset notes =
        server
            .Call(QStringLiteral("qv_GetContactNotes %1, NULL, NULL, %2")
                      .arg(people.ann.contactSys)
                      .arg(people.ann.userSys),
                  token)
            .rowset;
    // Of the two notes listed, just the request is flagged. The key 318 is the default event that
    // Note() gives to it.
    QCOMPARE(ColumnValues(notes, QStringLiteral("EventRequest")).count(QStringLiteral("1")), 1);
    QVERIFY(ColumnValues(notes, QStringLiteral("EventSys")).contains(QStringLiteral("318")));
}

void MessageProceduresTest::anEventAnswerReleasesOrRemovesTheAttendeesFutureStatus_data()
{
    // The backend column is declared by hand, because this test crosses the backends with the two
    // answers and does not use AddBackendRows.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QVariant>("attendeesStatus"); // processed afterwards; null: removed
    // Two backends with two answers each make four rows. Accepting (1) must leave processed at 0,
    // while rejecting (2) must remove the future status, which the null stands for.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        QTest::addRow("%s accept", qPrintable(backend)) << backend << 1 << QVariant(0);
        QTest::addRow("%s reject", qPrintable(backend)) << backend << 2 << QVariant();
    }
}

// Answering a request also settles the attendee's future status for that event. Around the one row
// that may change stand others that differ from it in a single respect, to show that the procedure
// picks by contact, event and state together.
void MessageProceduresTest::anEventAnswerReleasesOrRemovesTheAttendeesFutureStatus()
{
    QV_FETCH_BACKEND(db);
    QFETCH(int, answer);
    QFETCH(QVariant, attendeesStatus);
    const People people = SeedPeople(db);
    const SeededUser mallory = SeedUser(db.Db(), people.eve.organizationSys,
                                        QStringLiteral("mallory"), QString::fromLatin1(kPassword));
    constexpr int kEvent = 41;
    // The event key is all that ties this note to the future status seeded next, so both have to
    // be given the same one.
    const int request = Note(db, people.ann, people.bob, true, kEvent);
    const int annsStatus = FutureStatus(db, people.ann, kEvent, 2);
    // Untouched: a colleague's status of the event, the attendee's of another event and one
    // already released, and another organisation's of the same event key.
    const int bobsStatus = FutureStatus(db, people.bob, kEvent, 2);
    const int otherEvent = FutureStatus(db, people.ann, kEvent + 1, 2);
    const int released = FutureStatus(db, people.ann, kEvent, 1);
    const int foreign = FutureStatus(db, people.eve, kEvent, 2);
    // A request in the other organisation for the same event key; ann must not be able to settle
    // eve's status by answering it.
    const int evesRequest = Note(db, people.eve, mallory, true, kEvent);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // Answers the QVariant itself, because a removed row gives a null and toInt() would turn that
    // into 0, the very value an accepted status has.
    const auto processed = [&](int futureStatusSys) {
        return Scalar(db, QStringLiteral("SELECT processed FROM future_statuses "
                                         "WHERE future_status_sys = %1")
                              .arg(futureStatusSys));
    };
    const auto call = [&](int note, int status) {
        return Result(server.Call(
            QStringLiteral("EXEC qv_EventAcceptStatus %1, %2").arg(note).arg(status), token));
    };

    // The foreign request is tried first, while ann's own is still open, so it cannot be refused
    // merely because she has answered already.
    QCOMPARE(call(evesRequest, answer), QStringLiteral("0"));
    QCOMPARE(processed(foreign).toInt(), 2);
    QCOMPARE(call(request, answer), QStringLiteral("1"));
    // ann's status started at 2. After an accept it reads 0, and after a reject the query finds no
    // row and both sides are null.
    QCOMPARE(processed(annsStatus), attendeesStatus.isNull() ? QVariant() : attendeesStatus);
    // A second answer is refused and changes nothing more.
    QCOMPARE(call(request, 3 - answer), QStringLiteral("0"));
    QCOMPARE(processed(annsStatus).isNull(), attendeesStatus.isNull());
    // The null check above already covers a rejected status; the value is compared only where the
    // row still exists.
    if (!attendeesStatus.isNull())
        QCOMPARE(processed(annsStatus).toInt(), attendeesStatus.toInt());
    QCOMPARE(processed(bobsStatus).toInt(), 2);
    QCOMPARE(processed(otherEvent).toInt(), 2);
    QCOMPARE(processed(released).toInt(), 1);
    QCOMPARE(processed(foreign).toInt(), 2);
    // The note keeps the first answer: 3 - answer turned 1 into 2 and 2 into 1, and neither
    // replaced it.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT event_status FROM contact_notes WHERE note_sys = %1")
                            .arg(request))
                 .toInt(),
             answer);
}

// The unread count also brings the date on which the organisation's marquee was last saved, which
// a client polling for notes gets in the same row.
void MessageProceduresTest::unreadCountAnswersTheMarqueeDate()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    const auto unread = [&] {
        return server
            .Call(QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                      .arg(people.ann.contactSys)
                      .arg(people.ann.userSys)
                      .arg(people.org),
                  ann)
            .rowset;
    };
    const auto settingsDate = [&] {
        return FirstValue(unread(), QStringLiteral("SettingsDateUpdated"));
    };
    // Saves the date as an insert that becomes an update when the organisation already has a
    // settings row, so it works whether or not seeding made one. Both backends know this form of
    // upsert.
    const auto saved = [&](int organizationSys, const char* date) {
        Exec(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                                "marquee_date_updated) VALUES (%1, '%2') "
                                "ON CONFLICT (organization_sys) DO UPDATE "
                                "SET marquee_date_updated = excluded.marquee_date_updated")
                     .arg(organizationSys)
                     .arg(QString::fromLatin1(date)));
    };
    const rowset::Recordset first = unread();
    // Compares the whole list of names, so a column added, dropped or moved fails here too.
    QCOMPARE(ColumnNames(first),
             QStringList({QStringLiteral("NoteCount"), QStringLiteral("SettingsDateUpdated"),
                          QStringLiteral("PendingNotifications")}));
    QCOMPARE(FirstValue(first, QStringLiteral("NoteCount")), QStringLiteral("0"));
    QCOMPARE(FirstValue(first, QStringLiteral("PendingNotifications")), QStringLiteral("0"));
    // Never saved; another organisation's date is not the session's.
    QCOMPARE(FirstValue(first, QStringLiteral("SettingsDateUpdated")), QString());
    // This date is later than the one saved for ann's organisation further down, so an answer that
    // took the newest date of all organisations would be noticed.
    saved(people.eve.organizationSys, "2030-01-01 00:00:00");
    QCOMPARE(settingsDate(), QString());
    saved(people.org, "2024-05-03 14:15:16");
    QCOMPARE(settingsDate(), QStringLiteral("2024-05-03 14:15:16"));
}

// Follows an alert from the statement to the relay and then checks the outbox row it left. Only
// the recipient's address changes between the three calls.
void MessageProceduresTest::anAlertGoesThroughTheOutboxToTheRelay()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    SmtpSink sink;
    ProcedureSettings settings;
    settings.mail = SinkRelay(sink);
    TestDispatcher server(db, settings);
    const QString token = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    // The text carries line breaks inside its SQL literal, and they have to reach the relay
    // unchanged.
    const auto alert = [&](const QString& to) {
        return Result(server.Call(
            QStringLiteral("EXEC qv_SendEmail '%1', 'bob Baker Has Sent You a Note From "
                           "Quorvane', 'You have received a note from: bob Baker\r\n\r\nLunch?', "
                           "'bob Baker', 'bob@harbour.test', NULL, NULL, 'ann Able', %2")
                .arg(to)
                .arg(people.bob.userSys),
            token));
    };
    QCOMPARE(alert(QStringLiteral("ann@harbour.test")), QStringLiteral("1"));
    const QList<SmtpSink::Mail> mails = sink.WaitFor(1);
    QCOMPARE(mails.size(), 1);
    // The mail leaves under the server's configured address, and bob's own goes into Reply-To, so
    // an answer to the alert reaches him.
    QCOMPARE(mails.first().from, QStringLiteral("quorvane@server.test"));
    QCOMPARE(mails.first().Header("Reply-To"), QByteArray("bob@harbour.test"));
    QCOMPARE(mails.first().Body(),
             QStringLiteral("You have received a note from: bob Baker\r\n\r\nLunch?"));

    // An address outside the organisation is no recipient: nothing is kept or sent.
    QCOMPARE(alert(QStringLiteral("eve@other.test")), QStringLiteral("0"));
    QCOMPARE(alert(QStringLiteral("someone@outside.test")), QStringLiteral("0"));

    // The row records who asked, bob and his organisation, beside what was sent.
    Sql outbox(db.Db(), QStringLiteral("SELECT organization_sys, user_sys, to_address, to_name, "
                                       "reply_to, subject, sent_at, last_error FROM mail_outbox"));
    outbox.Exec();
    QVERIFY(outbox.Next());
    QCOMPARE(outbox.Value(0).toInt(), people.org);
    QCOMPARE(outbox.Value(1).toInt(), people.bob.userSys);
    QCOMPARE(outbox.Value(2).toString(), QStringLiteral("ann@harbour.test"));
    QCOMPARE(outbox.Value(3).toString(), QStringLiteral("ann Able"));
    QCOMPARE(outbox.Value(4).toString(), QStringLiteral("bob@harbour.test"));
    QCOMPARE(outbox.Value(5).toString(),
             QStringLiteral("bob Baker Has Sent You a Note From Quorvane"));
    // A sent mail stays in the outbox with its time of sending and no error. It is the only row,
    // so the two refused addresses were never written.
    QVERIFY(!outbox.Value(6).isNull());
    QCOMPARE(outbox.Value(7).toString(), QString());
    QVERIFY(!outbox.Next());
    QCOMPARE(sink.Mails().size(), 1);
}

// The default settings name no relay. The mail then answers Result 0, as it was not sent, but its
// row waits with an empty sent_at and the reason in last_error.
void MessageProceduresTest::withoutARelayTheAlertIsKept()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const People people = SeedPeople(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    QCOMPARE(Result(server.Call(
                 QStringLiteral("EXEC qv_SendEmail 'ann@harbour.test', 'Note', 'Body', 'bob', "
                                "'bob@harbour.test', NULL, NULL, 'ann Able', %1")
                     .arg(people.bob.userSys),
                 token)),
             QStringLiteral("0"));
    Sql outbox(db.Db(), QStringLiteral("SELECT to_address, sent_at, last_error FROM mail_outbox"));
    outbox.Exec();
    QVERIFY(outbox.Next());
    QCOMPARE(outbox.Value(0).toString(), QStringLiteral("ann@harbour.test"));
    QVERIFY(outbox.Value(1).isNull());
    QCOMPARE(outbox.Value(2).toString(), QStringLiteral("no mail relay is configured"));
}

// qv_SendEmail says what became of the mail: sent (Result 1), kept in the outbox to go once a
// relay takes it (Kept 1: no relay, not reached, deferred), or neither: refused by the relay,
// and then given up at once, or of unknown outcome (its text went, no answer came), and then
// never sent again.
void MessageProceduresTest::aMailAnswersWhatBecameOfIt_data()
{
    // Names the behaviour that the test gives to the sink, or the lack of a relay.
    QTest::addColumn<QString>("relay");
    QTest::addColumn<QString>("answer"); // Result/Kept
    // Five marks parted by blanks, a dash standing for a null date. "- - 1 0 given up" is a mail
    // that was not sent and is not claimed, was refused once, never deferred, and has been given
    // up.
    QTest::addColumn<QString>("row");    // sent, claimed, refusals, deferrals, given up
    // Only the beginning of last_error is compared, since the port that follows the address
    // changes from run to run.
    QTest::addColumn<QString>("reason");
    QTest::newRow("taken") << "taking"
                           << "1/0"
                           << "sent - 0 0 -"
                           << "";
    QTest::newRow("no relay") << "none"
                              << "0/1"
                              << "- - 0 0 -"
                              << "no mail relay is configured";
    QTest::newRow("relay not reached") << "closed"
                                       << "0/1"
                                       << "- - 0 0 -"
                                       << "the relay 127.0.0.1:";
    QTest::newRow("relay turns the session away") << "turning away"
                                                  << "0/1"
                                                  << "- - 0 0 -"
                                                  << "the relay 127.0.0.1:";
    QTest::newRow("refused by the relay") << "refusing"
                                          << "0/0"
                                          << "- - 1 0 given up"
                                          << "the relay 127.0.0.1:";
    QTest::newRow("deferred by the relay") << "deferring"
                                           << "0/1"
                                           << "- - 0 1 -"
                                           << "the relay 127.0.0.1:";
    // A session broken off at DATA is counted like a deferral: the text had not gone yet, so the
    // mail can be tried again without arriving twice.
    QTest::newRow("broken off at DATA") << "breaking"
                                        << "0/1"
                                        << "- - 0 1 -"
                                        << "the relay 127.0.0.1:";
    // The relay may or may not have taken this mail. Both marks stay set, so it is neither
    // reported as sent (Result 0) nor kept for another try (Kept 0).
    QTest::newRow("no answer after the text") << "mute after the text"
                                              << "0/0"
                                              << "sent claimed 0 0 -"
                                              << "outcome unknown: ";
}

// Each row gives the sink one behaviour, sends the same mail, and compares the answer and the
// outbox row with the expected texts.
void MessageProceduresTest::aMailAnswersWhatBecameOfIt()
{
    QFETCH(QString, relay);
    QFETCH(QString, answer);
    QFETCH(QString, row);
    QFETCH(QString, reason);
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const People people = SeedPeople(db);
    const QString ann = QStringLiteral("ann@harbour.test");
    // At most one of these settings is in force for a row. With "taking", "none" and "closed" the
    // sink is left as it is by default.
    SmtpSink sink({.dataDelayMs = relay == u"mute after the text" ? 60000 : 0,
                   .refused = relay == u"refusing" ? ann : QString(),
                   .deferred = relay == u"deferring" ? ann : QString(),
                   .brokenOff = relay == u"breaking" ? ann : QString(),
                   .turnsAway = relay == u"turning away"});
    ProcedureSettings settings;
    if (relay != QLatin1String("none"))
        settings.mail = SinkRelay(sink);
    // Two seconds keep the silent relay's row short, and they must stay well below the sink's
    // delay of 60000 ms, or its answer would arrive in time.
    settings.mail.timeoutSeconds = 2;
    // The system picks a free port for this server, which closes it again at the end of the block.
    // A connection to that port then finds nobody listening. The block has to come after
    // SinkRelay, whose port it replaces.
    if (relay == QLatin1String("closed")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings.mail.port = closed.serverPort();
    }
    TestDispatcher server(db, settings);
    const QString token = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    const Outcome answered =
        server.Call(QStringLiteral("EXEC qv_SendEmail 'ann@harbour.test', 'Note', 'Body', 'bob', "
                                   "'bob@harbour.test', NULL, NULL, 'ann Able', %1")
                        .arg(people.bob.userSys),
                    token);
    QCOMPARE(Result(answered) + u'/' + FirstValue(answered.rowset, QStringLiteral("Kept")), answer);
    Sql outbox(db.Db(), QStringLiteral("SELECT sent_at, claimed_at, refusals, deferrals, "
                                       "given_up_at, last_error FROM mail_outbox"));
    outbox.Exec();
    QVERIFY(outbox.Next());
    // Reduces a date to whether it is set, as the time itself differs with each run.
    const auto marked = [&](int column, const char* what) {
        return outbox.Value(column).isNull() ? QStringLiteral("-") : QString::fromLatin1(what);
    };
    // The marks are joined in the order described for the "row" column, so one comparison covers
    // the whole state of the mail.
    QCOMPARE(QStringList({marked(0, "sent"), marked(1, "claimed"), outbox.Value(2).toString(),
                          outbox.Value(3).toString(), marked(4, "given up")})
                 .join(u' '),
             row);
    // Prints the stored error on failure, as the prefix alone would not show what the relay really
    // answered.
    QVERIFY2(outbox.Value(5).toString().startsWith(reason), qPrintable(outbox.Value(5).toString()));
    QVERIFY(!outbox.Next());
}

// A help-desk request the relay refused (given up at once), asked again and again, is a new
// try each time: asked again while the relay turns sessions away it is kept, and sent once the
// relay takes it, once.
void MessageProceduresTest::aRequestAskedAgainAfterAGivenUpCopyIsSent()
{
    QV_FETCH_BACKEND(db);
    const People people = SeedPeople(db);
    const QString ann = QStringLiteral("ann@harbour.test");
    // The sink begins by refusing this one recipient, which is a final refusal and not a deferral.
    SmtpSink sink({.refused = ann});
    ProcedureSettings settings;
    settings.mail = SinkRelay(sink);
    TestDispatcher server(db, settings);
    const QString token = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    // Sends exactly the same request each time, so a given-up copy in the outbox could be taken
    // for the new one. Answers Result and Kept as one text, such as "0/1".
    const auto request = [&] {
        const Outcome answer = server.Call(
            QStringLiteral("EXEC qv_SendEmail 'ann@harbour.test', 'Quorvane Help Desk Request: "
                           "Screen', 'The screen flickers.', 'bob', 'bob@harbour.test', NULL, "
                           "NULL, 'Help Desk', %1")
                .arg(people.bob.userSys),
            token);
        return Result(answer) + u'/' + FirstValue(answer.rowset, QStringLiteral("Kept"));
    };
    // Each repeat is refused anew and answers "0/0"; were the first given-up copy to stand for the
    // later ones, the relay would not be asked again.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(request(), QStringLiteral("0/0"));
    // From here the relay refuses the session and not the recipient, so the fourth request is kept
    // for later.
    sink.SetBehaviour({.turnsAway = true});
    QCOMPARE(request(), QStringLiteral("0/1"));
    // The outbox's rounds, as the server runs them with a sender of their own.
    const MailSender outbox(settings.mail);
    // The flag stays false through all the rounds, and a round still sends with it.
    const std::atomic<bool> running{false};
    const OutboxRound turnedAway =
        SendWaitingMail(db.Db(), outbox, settings.timeZone, std::chrono::seconds(0), running);
    // A relay that turns the session away ends the round: nothing is sent, and stoppedBy says why.
    QCOMPARE(turnedAway.sent, 0);
    QVERIFY(!turnedAway.stoppedBy.isEmpty());
    // Back to the default behaviour, in which the sink takes what it is given.
    sink.SetBehaviour({});
    // Only the kept fourth request goes out; the three given up are not tried again, or more would
    // be sent here.
    QCOMPARE(
        SendWaitingMail(db.Db(), outbox, settings.timeZone, std::chrono::seconds(0), running).sent,
        1);
    // A further round finds nothing waiting, so the mail is not delivered twice.
    QCOMPARE(
        SendWaitingMail(db.Db(), outbox, settings.timeZone, std::chrono::seconds(0), running).sent,
        0);
    QCOMPARE(sink.Mails().size(), 1);
    // The relay was asked about ann four times: three refusals and the one delivery. The sessions
    // it turned away never got as far as naming a recipient.
    QCOMPARE(sink.Asked(ann), 4);
    // Each refused request left a row of its own, still given up and unsent after the fourth went
    // out.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE given_up_at IS NOT "
                                       "NULL AND sent_at IS NULL"))
                 .toInt(),
             3);
}

// Past the user's share a mail is neither sent nor kept: nothing is written.
void MessageProceduresTest::aMailPastTheShareIsNotKept()
{
    // No relay is configured, so a mail within the share is kept in the outbox and answers Result
    // 0 and Kept 1.
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const People people = SeedPeople(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("bob"), QString::fromLatin1(kPassword));
    QStringList answers;
    // Eleven mails are one more than the share. Each has a different text, so none is a repeat of
    // an earlier one.
    for (int i = 0; i < 11; ++i) {
        const Outcome answer = server.Call(
            QStringLiteral("EXEC qv_SendEmail 'ann@harbour.test', 'Note', 'Body %1', 'bob', "
                           "'bob@harbour.test', NULL, NULL, 'ann Able', %2")
                .arg(i)
                .arg(people.bob.userSys),
            token);
        // Result and Kept side by side: "01" is a mail kept, "00" one that was turned down.
        answers << Result(answer) + FirstValue(answer.rowset, QStringLiteral("Kept"));
    }
    QCOMPARE(answers.count(QStringLiteral("01")), 10);
    QCOMPARE(answers.last(), QStringLiteral("00"));
    // Ten rows for eleven calls: the last one was turned down before anything was written.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM mail_outbox")).Scalar().toInt(), 10);
}

// Supplies a main() with an application object but no GUI, so the tests run without a display. The
// moc output included after it is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(MessageProceduresTest)
#include "test_message_procedures.moc"
