/*
 * Checks the calendars a user keeps for himself and the global ones an administrator shares with
 * the organisation: saving, listing, deleting, their members and their display. Calendars and
 * members are created through the procedures themselves, with Save() and Toggle(), so the later
 * reads rely on those writers working; the future statuses to display are inserted directly. Each
 * call goes out with one person's token, and the tests mostly vary who that is. Refusals answer
 * with a fixed code or without rows, and their warning is announced before the call.
 */
#include "Sql.h"
#include "StatusFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

namespace
{

// The management window's save (action 1) or delete (action 0).
QString Header(const SignedIn& who, int key, const QString& name, int global, int action = 1)
{
    // Organisation and user are taken from the person given, so they fit that person's session;
    // tests of a mismatch write their statement out. A key of -1 asks for a new calendar. The name
    // is put between the quotes unchanged, so it must not contain one itself.
    return QStringLiteral("EXEC qv_InsertUpdateCalendarHeaders %1, %2, %3, '%4', %5, %6")
        .arg(key)
        .arg(who.user.organizationSys)
        .arg(who.user.userSys)
        .arg(name)
        .arg(global)
        .arg(action);
}

// In exists, 0 means saved, 1 that the name is taken and -1 that the save was refused. The initial
// -2 is none of these. A key above 0 comes only with a calendar that was saved.
struct Saved {
    int exists = -2;
    int key = 0;
};

// Builds the statement and signs the call with the same person, so only rights and names can stand
// in its way.
Saved Save(Fixture& f, const SignedIn& who, int key, const QString& name, int global)
{
    const Outcome outcome = f.Call(Header(who, key, name, global), who.token);
    return {Fixture::Value(outcome.rowset, QStringLiteral("CalHeaderExists")).toInt(),
            Fixture::Value(outcome.rowset, QStringLiteral("CalendarHeaderSys")).toInt()};
}

// Marks global calendars in the text, so that comparing one list checks the names, their order and
// the flag together.
QStringList Names(const Outcome& outcome)
{
    QStringList names;
    const int name = outcome.rowset.ColumnIndex(QStringLiteral("CalendarName"));
    const int global = outcome.rowset.ColumnIndex(QStringLiteral("GlobalCalendar"));
    for (int row = 0; row < outcome.rowset.RecordCount(); ++row)
        names << outcome.rowset.FieldAt(row, name)->Value().toString() +
                     (outcome.rowset.FieldAt(row, global)->Value().toInt() == 1
                          ? QStringLiteral(" (global)")
                          : QString());
    return names;
}

// Keeps the order of the rows, so comparisons also cover the sorting.
QList<int> Keys(const Outcome& outcome, const QString& column)
{
    QList<int> keys;
    const int index = outcome.rowset.ColumnIndex(column);
    for (int row = 0; row < outcome.rowset.RecordCount(); ++row)
        keys << outcome.rowset.FieldAt(row, index)->Value().toInt();
    return keys;
}

QString HeadersRead(const SignedIn& who)
{
    return QStringLiteral("EXEC qv_GetCalendarHeaders %1, %2")
        .arg(who.user.organizationSys)
        .arg(who.user.userSys);
}

// A refused read gives an empty list, just like a calendar without members; it is the announced
// warning that tells the two apart.
QList<int> Members(Fixture& f, const SignedIn& who, int key)
{
    return Keys(f.Call(QStringLiteral("EXECUTE qv_GetCalendarDetails %1").arg(key), who.token),
                QStringLiteral("ContactSys"));
}

// The list holds contact keys, each followed by a bar, such as "12|15|". A contact in it joins
// when absent and leaves when present. The result is 1 when done and 0 when refused.
int Toggle(Fixture& f, const SignedIn& who, int key, const QString& list)
{
    const Outcome outcome =
        f.Call(QStringLiteral("EXECUTE qv_InsertUpdateCalendarDetails %1, '%2'").arg(key).arg(list),
               who.token);
    return Fixture::Value(outcome.rowset, QStringLiteral("Result")).toInt();
}

// Stores a status directly, since showing statuses is what is tested and not saving them. Only
// those with companyCalendar 1 are meant for the display.
int AddFutureStatus(Fixture& f, int contactSys, const QString& start, const QString& end,
                    int companyCalendar)
{
    return Sql(f.db.Db(),
               QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                              "status_sys, start_date, date_returning, company_calendar, comment, "
                              "date_updated) VALUES (:contact, :org, :status, :start, :end, "
                              ":company, 'Dentist', '2030-01-01 00:00:00') "
                              "RETURNING future_status_sys"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), f.org)
        .Bind(QStringLiteral("status"), f.status)
        .Bind(QStringLiteral("start"), Sql::DateTimeText(At(start)))
        .Bind(QStringLiteral("end"), Sql::DateTimeText(At(end)))
        .Bind(QStringLiteral("company"), companyCalendar)
        .Scalar()
        .toInt();
}

} // namespace

// Keeps nothing between tests; each function starts with its own Fixture and creates the calendars
// it needs.
class CompanyCalendarsTest : public QObject
{
    Q_OBJECT

private slots:
    void ownAndGlobalCalendarsSavedListedAndDeleted_data() { AddBackendRows(); }
    void ownAndGlobalCalendarsSavedListedAndDeleted();
    void namesCollideAmongTheCalendarsOneSees_data();
    void namesCollideAmongTheCalendarsOneSees();
    void headerWritersRefuse_data();
    void headerWritersRefuse();
    void membersToggleWithinTheOrganisation_data() { AddBackendRows(); }
    void membersToggleWithinTheOrganisation();
    void displayShowsMembersCompanyItemsInTheRange_data() { AddBackendRows(); }
    void displayShowsMembersCompanyItemsInTheRange();
};

// Follows one private calendar from its creation through renaming to its deletion, next to a
// global one and a colleague's. The lists in between show who sees which.
void CompanyCalendarsTest::ownAndGlobalCalendarsSavedListedAndDeleted()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const Saved mine = Save(f, f.ann, -1, QStringLiteral("Team"), 0);
    QCOMPARE(mine.exists, 0);
    QVERIFY(mine.key > 0);
    const Saved everyone = Save(f, f.admin, -1, QStringLiteral("All Staff"), 1);
    QCOMPARE(everyone.exists, 0);
    // Saved so that the lists can show it to boss and keep it from ann.
    QCOMPARE(Save(f, f.boss, -1, QStringLiteral("Bosses"), 0).exists, 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a global calendar")));
    // bob may not make a calendar global, so -1 comes back; his empty list further down confirms
    // that nothing was stored.
    QCOMPARE(Save(f, f.bob, -1, QStringLiteral("Theirs"), 1).exists, -1);

    // The user's own and the organisation's global ones, by name.
    QCOMPARE(Names(f.Call(HeadersRead(f.ann), f.ann.token)),
             (QStringList{QStringLiteral("All Staff (global)"), QStringLiteral("Team")}));
    // boss gets the same global calendar but his own private one, and no trace of "Team".
    QCOMPARE(Names(f.Call(HeadersRead(f.boss), f.boss.token)),
             (QStringList{QStringLiteral("All Staff (global)"), QStringLiteral("Bosses")}));
    QCOMPARE(Names(f.Call(HeadersRead(f.bob), f.bob.token)), QStringList{});
    // The client's user key is not trusted: the session's user decides.
    QCOMPARE(
        Names(f.Call(
            QStringLiteral("EXEC qv_GetCalendarHeaders %1, %2").arg(f.org).arg(f.boss.user.userSys),
            f.ann.token)),
        (QStringList{QStringLiteral("All Staff (global)"), QStringLiteral("Team")}));

    // Renamed in letter case only: saved under the same key.
    const Saved renamed = Save(f, f.ann, mine.key, QStringLiteral("TEAM"), 0);
    // Names are compared without regard to case, so "TEAM" would collide with the stored "Team" if
    // the calendar being saved were not left out of the comparison.
    QCOMPARE(renamed.exists, 0);
    QCOMPARE(renamed.key, mine.key);
    // Gives the calendar a member, without which the empty calendar_details at the end would prove
    // nothing.
    QVERIFY(Toggle(f, f.ann, mine.key, QStringLiteral("%1|").arg(f.lead.user.contactSys)) == 1);

    // Deleted by key, whatever name the box holds; its members go with it.
    const Outcome deleted =
        f.Call(Header(f.ann, mine.key, QStringLiteral("edited name"), 0, 0), f.ann.token);
    // The name sent matches no calendar, so only the key can have found the one to delete.
    QCOMPARE(Fixture::Value(deleted.rowset, QStringLiteral("CalHeaderExists")).toInt(), 0);
    QCOMPARE(Names(f.Call(HeadersRead(f.ann), f.ann.token)),
             QStringList{QStringLiteral("All Staff (global)")});
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM calendar_details")).Scalar().toInt(),
             0);
}

// Eight cases for both backends. A name is taken when somebody would see two calendars under it,
// so who saves, and whether the new one is global, decides as much as the name does.
void CompanyCalendarsTest::namesCollideAmongTheCalendarsOneSees_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("saver");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("global");
    QTest::addColumn<int>("exists");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        // Stored: ann's "Team", boss's "Bosses", the global "All Staff", bob's "Team" elsewhere.
        row("one's own name") << "ann"
                              << "Team" << 0 << 1;
        row("one's own name in other letter case") << "ann"
                                                   << "tEAM" << 0 << 1;
        // Blanks at either end are dropped before names are compared.
        row("one's own name with blanks around") << "ann"
                                                 << "  Team " << 0 << 1;
        // ann sees the global calendar beside her own, so its name is taken for her too.
        row("a global name") << "ann"
                             << "all staff" << 0 << 1;
        // ann does not see boss's private calendar and learns nothing of it: the name is free for
        // her.
        row("a colleague's own name") << "ann"
                                      << "Bosses" << 0 << 0;
        // As a global calendar it would appear in boss's list next to his own "Bosses", so here
        // the private name does count.
        row("a colleague's own name, made global") << "admin"
                                                   << "Bosses" << 1 << 1;
        row("a new name, made global") << "admin"
                                       << "Everyone" << 1 << 0;
        // The name is held by bob in the other organisation, and also by ann as a private calendar
        // that boss does not see; neither stands in the way.
        row("a name used in another organisation") << "boss"
                                                   << "Team" << 0 << 0;
    }
}

// Stores four calendars first and then tries the row's name as a fifth.
void CompanyCalendarsTest::namesCollideAmongTheCalendarsOneSees()
{
    QFETCH(QString, saver);
    QFETCH(QString, name);
    QFETCH(int, global);
    QFETCH(int, exists);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    QCOMPARE(Save(f, f.ann, -1, QStringLiteral("Team"), 0).exists, 0);
    QCOMPARE(Save(f, f.boss, -1, QStringLiteral("Bosses"), 0).exists, 0);
    QCOMPARE(Save(f, f.admin, -1, QStringLiteral("All Staff"), 1).exists, 0);
    // ann's "Team" already exists, yet bob can save the same name, because he is in another
    // organisation.
    QCOMPARE(Save(f, f.bob, -1, QStringLiteral("Team"), 0).exists, 0);
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann}, {"boss", &f.boss}, {"admin", &f.admin}};
    const Saved saved = Save(f, *people.value(saver), -1, name, global);
    QCOMPARE(saved.exists, exists);
    // A key is handed out exactly when the calendar was saved.
    QCOMPARE(saved.key > 0, exists == 0);
    // The four from the start, and a fifth only if the name was free.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM calendar_headers")).Scalar().toInt(),
             exists == 0 ? 5 : 4);
}

// Statements are templates again: {own} is ann's private calendar and {global} the
// administrator's, both created by the test. The reasons are parts of a regular expression. There
// are no allowed rows here; each one has to be refused.
void CompanyCalendarsTest::headerWritersRefuse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        const char* prefix = "EXEC qv_InsertUpdateCalendarHeaders ";
        row("a non-administrator makes one global")
            << "boss" << QString::fromLatin1(prefix) + "-1, {org}, {user}, 'Mine', 1, 1"
            << "may not save: a global calendar";
        row("a non-administrator renames a global one")
            << "boss" << QString::fromLatin1(prefix) + "{global}, {org}, {user}, 'Renamed', 1, 1"
            << "may not save: a global calendar";
        // The flag sent is 0, but the stored calendar is global, and that alone is enough to
        // refuse.
        row("a non-administrator turns a global one private")
            << "boss" << QString::fromLatin1(prefix) + "{global}, {org}, {user}, 'All Staff', 0, 1"
            << "may not save: a global calendar";
        // The last value, 0, makes this a delete, and the warning words it differently from a
        // save.
        row("a non-administrator deletes a global one")
            << "boss" << QString::fromLatin1(prefix) + "{global}, {org}, {user}, 'All Staff', 1, 0"
            << "may not delete: a global calendar";
        row("a non-administrator changes a global one's members")
            << "boss"
            << "EXECUTE qv_InsertUpdateCalendarDetails {global}, '{boss}|'"
            << "may not change the members of: a global calendar";
        // Being an administrator opens the global calendars, not the private ones of others.
        row("an administrator renames a colleague's own")
            << "admin" << QString::fromLatin1(prefix) + "{own}, {org}, {user}, 'Renamed', 0, 1"
            << "is not one user .* may use";
        row("a colleague deletes one's own")
            << "admin" << QString::fromLatin1(prefix) + "{own}, {org}, {user}, 'Team', 0, 0"
            << "is not one user .* may use";
        row("a colleague changes one's own members")
            << "boss"
            << "EXECUTE qv_InsertUpdateCalendarDetails {own}, '{boss}|'"
            << "is not one user .* may use";
        // Organisation and user are bob's own and fit his session, so what is refused is the key
        // of a calendar from elsewhere.
        row("another organisation's key")
            << "bob" << QString::fromLatin1(prefix) + "{global}, {otherOrg}, {user}, 'X', 0, 0"
            << "is not one user .* may use";
        // The reverse case: no calendar is touched, but the organisation named is not bob's.
        row("another organisation's OrganizationSys")
            << "bob" << QString::fromLatin1(prefix) + "-1, {org}, {user}, 'X', 0, 1"
            << "organisation";
        // boss's session sends ann's user key.
        row("another user's @UserSys")
            << "boss" << QString::fromLatin1(prefix) + "-1, {org}, {ann}, 'X', 0, 1"
            << "is not the session's user";
        // Two blanks count as no name, since blanks around a name are dropped.
        row("an empty name") << "boss"
                             << QString::fromLatin1(prefix) + "-1, {org}, {user}, '  ', 0, 1"
                             << "needs a name";
        // One bad entry refuses the whole list, the number before it included.
        row("a member list that is no list of keys")
            << "ann"
            << "EXECUTE qv_InsertUpdateCalendarDetails {own}, '12|x|'"
            << "holds 'x', no key";
    }
}

// Creates one private and one global calendar, runs the refused statement and then checks that
// neither they nor their members changed.
void CompanyCalendarsTest::headerWritersRefuse()
{
    QFETCH(QString, actor);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const Saved own = Save(f, f.ann, -1, QStringLiteral("Team"), 0);
    const Saved global = Save(f, f.admin, -1, QStringLiteral("All Staff"), 1);
    QCOMPARE(own.exists + global.exists, 0);
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann}, {"boss", &f.boss}, {"admin", &f.admin}, {"bob", &f.bob}};
    const SignedIn& who = *people.value(actor);
    // {boss} becomes a contact key, because it is used in member lists, while {user} and {ann}
    // become user keys.
    statement.replace(QLatin1String("{own}"), QString::number(own.key))
        .replace(QLatin1String("{global}"), QString::number(global.key))
        .replace(QLatin1String("{org}"), QString::number(f.org))
        .replace(QLatin1String("{otherOrg}"), QString::number(f.otherOrg))
        .replace(QLatin1String("{user}"), QString::number(who.user.userSys))
        .replace(QLatin1String("{ann}"), QString::number(f.ann.user.userSys))
        .replace(QLatin1String("{boss}"), QString::number(f.boss.user.contactSys));
    // The pattern stops before "Headers" or "Details", so it fits both writing procedures.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused qv_InsertUpdateCalendar.*") + reason));
    const Outcome outcome = f.Call(statement, who.token);
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    QCOMPARE(outcome.rowset.RecordCount(), 1);
    // The two procedures report a refusal differently: the headers with -1 in CalHeaderExists, the
    // members with 0 in Result.
    if (statement.contains(QLatin1String("Headers")))
        QCOMPARE(Fixture::Value(outcome.rowset, QStringLiteral("CalHeaderExists")).toInt(), -1);
    else
        QCOMPARE(Fixture::Value(outcome.rowset, QStringLiteral("Result")).toInt(), 0);
    // Nothing changed.
    QCOMPARE(Names(f.Call(HeadersRead(f.ann), f.ann.token)),
             (QStringList{QStringLiteral("All Staff (global)"), QStringLiteral("Team")}));
    // ann's list would not show a private calendar stored for someone else; the count over the
    // table would.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM calendar_headers")).Scalar().toInt(),
             2);
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM calendar_details")).Scalar().toInt(),
             0);
}

// Checks changes to the members of one calendar step by step, each building on the state before
// it, and then who may read them.
void CompanyCalendarsTest::membersToggleWithinTheOrganisation()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const Saved team = Save(f, f.ann, -1, QStringLiteral("Team"), 0);
    const int ann = f.ann.user.contactSys;
    const int lead = f.lead.user.contactSys;
    const int boss = f.boss.user.contactSys;
    const int bob = f.bob.user.contactSys;

    // Another organisation's contact is passed over; a repeated key counts once.
    QCOMPARE(
        Toggle(f, f.ann, team.key, QStringLiteral("%1|%2|%3|%1|").arg(lead).arg(boss).arg(bob)), 1);
    // lead stands in the list twice. Toggled for each mention, lead would have joined and left
    // again, so the repeat has to be dropped first. bob is missing without the call failing.
    QCOMPARE(Members(f, f.ann, team.key), (QList<int>{boss, lead}));
    // A listed member leaves, a listed non-member joins.
    QCOMPARE(Toggle(f, f.ann, team.key, QStringLiteral("%1|%2|").arg(boss).arg(ann)), 1);
    // From boss and lead, the list with boss and ann takes boss out and brings ann in; lead is not
    // listed and stays.
    QCOMPARE(Members(f, f.ann, team.key), (QList<int>{ann, lead}));

    // Members of a calendar one may not use stay unread.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^refused qv_GetCalendarDetails")));
    QCOMPARE(Members(f, f.boss, team.key), QList<int>{});
    // A global calendar's members are everyone's to read, an administrator's to change.
    const Saved all = Save(f, f.admin, -1, QStringLiteral("All Staff"), 1);
    QCOMPARE(Toggle(f, f.admin, all.key, QStringLiteral("%1|").arg(ann)), 1);
    // boss is neither a member nor an administrator and can still read who belongs to it.
    QCOMPARE(Members(f, f.boss, all.key), QList<int>{ann});
}

// Stores five statuses, of which two belong in the display. The other three each break one
// condition: the company calendar flag, membership or the date.
void CompanyCalendarsTest::displayShowsMembersCompanyItemsInTheRange()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const Saved team = Save(f, f.ann, -1, QStringLiteral("Team"), 0);
    const int ann = f.ann.user.contactSys;
    const int lead = f.lead.user.contactSys;
    const int boss = f.boss.user.contactSys;
    QCOMPARE(Toggle(f, f.ann, team.key, QStringLiteral("%1|%2|").arg(ann).arg(lead)), 1);
    const int annsDay = AddFutureStatus(f, ann, QStringLiteral("2030-06-03 09:00"),
                                        QStringLiteral("2030-06-03 10:00"), 1);
    // Begins before the day and ends after it, so it has to be found by overlap and not by its
    // start.
    const int leadsWeek = AddFutureStatus(f, lead, QStringLiteral("2030-06-01 08:00"),
                                          QStringLiteral("2030-06-07 17:00"), 1);
    AddFutureStatus(f, lead, QStringLiteral("2030-06-03 11:00"), QStringLiteral("2030-06-03 12:00"),
                    0); // not on the company calendar
    AddFutureStatus(f, boss, QStringLiteral("2030-06-03 11:00"), QStringLiteral("2030-06-03 12:00"),
                    1); // not a member
    AddFutureStatus(f, ann, QStringLiteral("2030-06-04 09:00"), QStringLiteral("2030-06-04 10:00"),
                    1); // another day

    const QString day = QStringLiteral("EXEC qv_GetCalendarDisplay %1, '20300603 00:00', "
                                       "'20300603 23:59'")
                            .arg(team.key);
    const Outcome shown = f.Call(day, f.ann.token);
    // The week was stored second but comes first: it starts on 1 June, ann's item on 3 June.
    QCOMPARE(Keys(shown, QStringLiteral("FutureStatusSys")), (QList<int>{leadsWeek, annsDay}));
    // The column's name is passed as the message, so a failure tells which one is missing.
    for (const char* column :
         {"StatusSys", "Status", "Comment", "StartDate", "DateReturning", "ContactSys",
          "CompanyCalendar", "Processed", "EventSys", "OutlookEntryID", "DateUpdated",
          "AutoReturnStatus", "FirstName", "LastName"})
        QVERIFY2(shown.rowset.ColumnIndex(QLatin1String(column)) >= 0, column);
    // The first row is lead's week, so the name and the start checked here belong to it.
    QCOMPARE(Fixture::Value(shown.rowset, QStringLiteral("FirstName")).toString(),
             QStringLiteral("lead"));
    QCOMPARE(Fixture::Value(shown.rowset, QStringLiteral("StartDate")).toDateTime(),
             At(QStringLiteral("2030-06-01 08:00")));

    // Another's own calendar is not shown to a colleague.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^refused qv_GetCalendarDisplay")));
    // The very statement that worked for ann, sent with boss's token; the calendar is private, so
    // no rows come back.
    QCOMPARE(f.Call(day, f.boss.token).rowset.RecordCount(), 0);
}

QTEST_GUILESS_MAIN(CompanyCalendarsTest)
#include "test_company_calendars.moc"
