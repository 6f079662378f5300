/*
 * Seeds two organisations with people, statuses, locations and accounts in a test database, then
 * lets a test run statements against them as one of those people. The constructor stores the
 * generated keys and opens a session for everyone. SetStatus and CallWith only build statement
 * text from those keys; Call runs a text through the dispatcher with a session token. Value reads
 * the answered rows, while Count looks directly into the tables for what a call left behind.
 */
#include "StatusFixture.h"

#include "SecurityObjects.h"
#include "Sql.h"

using namespace qvserver;

// Rows go in by dependency: organisations before their users, users before the group memberships
// that name their contacts, and sessions last.
Fixture::Fixture(TestDatabase& database) : db(database)
{
    // The local variable hides the member of the same name, so the dispatcher is given
    // this->settings, which lives on after the constructor returns.
    ProcedureSettings settings;
    settings.timeZone = QTimeZone::utc();
    this->settings = settings;
    dispatcher = std::make_unique<ServerDispatcher>(db.database(), sessions, this->settings);
    const QSqlDatabase c = db.Db();
    org = SeedOrganization(c, QStringLiteral("Org A"));
    otherOrg = SeedOrganization(c, QStringLiteral("Org B"));
    ann.user = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw"));
    boss.user = SeedUser(c, org, QStringLiteral("boss"), QStringLiteral("pw"),
                         {rights::groups::StatusAndCalendarManagers});
    lead.user = SeedUser(c, org, QStringLiteral("lead"), QStringLiteral("pw"),
                         {rights::groups::GroupStatusManagers});
    loner.user = SeedUser(c, org, QStringLiteral("loner"), QStringLiteral("pw"),
                          {rights::groups::GroupStatusManagers});
    admin.user = SeedUser(c, org, QStringLiteral("admin"), QStringLiteral("pw"),
                          {rights::groups::Administrators});
    editor.user = SeedUser(c, org, QStringLiteral("editor"), QStringLiteral("pw"),
                           {rights::groups::StatusHistoryEditors});
    viewer.user = SeedUser(c, org, QStringLiteral("viewer"), QStringLiteral("pw"),
                           {rights::groups::TimeRecordViewers});
    bob.user = SeedUser(c, otherOrg, QStringLiteral("bob"), QStringLiteral("pw"));
    const int group = Insert(QStringLiteral("INSERT INTO organization_groups "
                                            "(organization_sys, name) VALUES (:a, 'Sales') "
                                            "RETURNING group_sys"),
                             org);
    // Only ann and lead join Sales. loner holds the same security group as lead, so this loop is
    // what makes lead's group-wide right reach ann and loner's not.
    for (int contact : {ann.user.contactSys, lead.user.contactSys})
        Sql(c, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                              "organization_sys) VALUES (:g, :c, :o)"))
            .Bind(QStringLiteral("g"), group)
            .Bind(QStringLiteral("c"), contact)
            .Bind(QStringLiteral("o"), org)
            .Exec();
    // SeedOrganization adds one status for each of the types 1 to 3, so type 2 picks exactly one
    // row per organisation, the one named "Status 2".
    status = StatusOf(org, 2);
    otherStatus = StatusOf(otherOrg, 2);
    location = Insert(QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                                     "location_name) VALUES (:a, 'Office') "
                                     "RETURNING organization_location_sys"),
                      org);
    otherLocation = Insert(QStringLiteral("INSERT INTO organization_locations "
                                          "(organization_sys, location_name) VALUES (:a, "
                                          "'Elsewhere') RETURNING organization_location_sys"),
                           otherOrg);
    account = Insert(QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                                    "VALUES (:a, 'Harbour') RETURNING account_sys"),
                     org);
    otherAccount = Insert(QStringLiteral("INSERT INTO accounts (organization_sys, "
                                         "account_name) VALUES (:a, 'Rival') "
                                         "RETURNING account_sys"),
                          otherOrg);
    // The list holds pointers so that SignIn writes the token and session key into the members
    // themselves, not into copies. It needs the userSys that SeedUser filled in above.
    for (SignedIn* who : {&ann, &boss, &lead, &loner, &admin, &editor, &viewer, &bob})
        SignIn(*who);
}

// The statement must name its one parameter :a and end in a RETURNING clause, because the single
// value it answers is taken as the new row's key.
int Fixture::Insert(const QString& sql, int value)
{
    return Sql(db.Db(), sql).Bind(QStringLiteral("a"), value).Scalar().toInt();
}

int Fixture::StatusOf(int organization, int type)
{
    return Sql(db.Db(), QStringLiteral("SELECT status_sys FROM statuses WHERE "
                                       "organization_sys = :o AND status_type_sys = :t"))
        .Bind(QStringLiteral("o"), organization)
        .Bind(QStringLiteral("t"), type)
        .Scalar()
        .toInt();
}

// Opens the session straight in the store, without a LoginCheck call. The token is what Call
// expects; sessionSys is what SetStatus writes as @SessionSys.
void Fixture::SignIn(SignedIn& who)
{
    const SessionStore::Opened opened =
        sessions.Open(db.Db(), who.user.userSys, QStringLiteral("127.0.0.1"));
    who.token = opened.token;
    who.sessionSys = opened.session.sessionSys;
}

// The token is independent of the user and session keys written in the statement, so a test can
// send one person's statement under another person's session.
Outcome Fixture::Call(const QString& statement, const QString& token)
{
    return dispatcher->Run({statement, QStringLiteral("127.0.0.1"), token});
}

// contactSys is the person whose status changes, actor the one who changes it. The defaults use
// the first organisation's status, location and account; a test reaches the second organisation's
// by passing a change such as "@StatusSys = " followed by otherStatus.
QString Fixture::SetStatus(const SignedIn& actor, int contactSys, const QStringList& change) const
{
    QStringList arguments = {
        QStringLiteral("@ContactSys = %1").arg(contactSys),
        QStringLiteral("@StatusSys = %1").arg(status),
        QStringLiteral("@ReturningDate = '20240304 10:15'"),
        QStringLiteral("@Comment = 'At lunch'"),
        QStringLiteral("@UserSys = %1").arg(actor.user.userSys),
        QStringLiteral("@NotificationsWatch = 1"),
        QStringLiteral("@SessionSys = %1").arg(actor.sessionSys),
        QStringLiteral("@LocationSys = %1").arg(location),
        QStringLiteral("@AccountSys = %1").arg(account),
        QStringLiteral("@Counter = 1"),
    };
    return CallWith(QStringLiteral("EXEC qv_SetStatus"), arguments, change);
}

// Arguments are matched by the text before their first space: "@Comment = NULL" gives "@Comment"
// and so replaces "@Comment = 'At lunch'" in its place. The match is case-sensitive and needs that
// space. A change whose name matches no argument is dropped, not appended. The list is taken by
// value, so the caller's stays as it was.
QString CallWith(const QString& procedure, QStringList arguments, const QStringList& change)
{
    for (const QString& replacement : change) {
        const QString name = replacement.section(u' ', 0, 0);
        for (QString& argument : arguments) {
            if (argument.section(u' ', 0, 0) == name)
                argument = replacement;
        }
    }
    return procedure + u' ' + arguments.join(QStringLiteral(", "));
}

// A column that is absent answers "<missing>", which keeps it distinct from a column that is there
// but holds NULL.
QVariant Fixture::Value(const rowset::Recordset& rows, const QString& column)
{
    const rowset::Field* field = rows.Fields(column);
    return field ? field->Value() : QVariant(QStringLiteral("<missing>"));
}

// A table name cannot be a bound parameter, so it is put into the text first; the table must have
// a contact_sys column.
int Fixture::Count(const QString& table, int contactSys)
{
    return Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE contact_sys = :c").arg(table))
        .Bind(QStringLiteral("c"), contactSys)
        .Scalar()
        .toInt();
}

// The first call for the organisation inserts its settings row; a later one meets the conflict on
// organization_sys and updates only the named column, so switches set earlier keep their values.
// The column name fills all three places of %1.
void Fixture::SetSwitch(const QString& column, bool on)
{
    Sql(db.Db(), QStringLiteral("INSERT INTO organization_settings (organization_sys, %1) "
                                "VALUES (:o, :v) ON CONFLICT (organization_sys) "
                                "DO UPDATE SET %1 = excluded.%1")
                     .arg(column))
        .Bind(QStringLiteral("o"), org)
        .Bind(QStringLiteral("v"), on ? 1 : 0)
        .Exec();
}

// A wall-clock time as the procedures answer it (Qt::UTC: written as it stands).
QDateTime At(const QString& text)
{
    // The parsed value is in local time; setTimeSpec then relabels it without moving the clock, so
    // "2024-03-04 10:15" becomes 10:15 UTC in whatever zone the test runs. A conversion with toUTC
    // would shift the hour.
    QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    value.setTimeSpec(Qt::UTC);
    return value;
}

// The type row is inserted first because the resource refers to its key. Two calls for one
// organisation therefore leave two types named "Rooms".
int AddResource(Fixture& f, int organization, const QString& name)
{
    const int type = Sql(f.db.Db(), QStringLiteral("INSERT INTO resource_types (organization_sys, "
                                                   "name) VALUES (:org, 'Rooms') "
                                                   "RETURNING resource_type_sys"))
                         .Bind(QStringLiteral("org"), organization)
                         .Scalar()
                         .toInt();
    return Sql(f.db.Db(), QStringLiteral("INSERT INTO resources (organization_sys, "
                                         "resource_type_sys, name) VALUES (:org, :type, :name) "
                                         "RETURNING resource_sys"))
        .Bind(QStringLiteral("org"), organization)
        .Bind(QStringLiteral("type"), type)
        .Bind(QStringLiteral("name"), name)
        .Scalar()
        .toInt();
}
