// The organisation administration test: its fixture and the test class, shared by its sources.
#pragma once

#include "Migrator.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QSqlRecord>
#include <QTest>

using namespace qvserver;

namespace
{

// Two organisations: in the first an administrator and ann (no rights), in the second bob, an
// administrator of his own. Intranet unless hosted.
struct Admin {
    // The database is taken by reference and kept that way, so it must outlive the fixture. The
    // server is built in the initialiser list on a database that still has no organisations from
    // here; the body then fills it.
    explicit Admin(TestDatabase& database, bool hosted = false)
        : db(database), server(database, Settings(hosted))
    {
        const QSqlDatabase c = db.Db();
        org = SeedOrganization(c, QStringLiteral("Harbour"));
        otherOrg = SeedOrganization(c, QStringLiteral("Elsewhere"));
        admin = SeedUser(c, org, QStringLiteral("admin"), QStringLiteral("pw-admin"),
                         {rights::groups::Administrators});
        ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw-ann"));
        bob = SeedUser(c, otherOrg, QStringLiteral("bob"), QStringLiteral("pw-bob"),
                       {rights::groups::Administrators});
        // Signing in comes after all the seeding, since a name and password are only good once the
        // user exists. Tests pass these tokens to act as one of the three.
        adminToken = server.SignIn(QStringLiteral("admin"), QStringLiteral("pw-admin"));
        annToken = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw-ann"));
        bobToken = server.SignIn(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    }

    // Static because the initialiser list calls it while the fixture is still being built. A
    // hosted server is one whose intranet flag is off.
    static ProcedureSettings Settings(bool hosted)
    {
        ProcedureSettings settings;
        settings.intranet = !hosted;
        return settings;
    }

    // The statement with %ORG% (the first organisation), %USER% (the administrator's user) and
    // the given keys filled in.
    QString Fill(QString statement, const QHash<QString, int>& keys = {}) const
    {
        statement.replace(QStringLiteral("%ORG%"), QString::number(org));
        statement.replace(QStringLiteral("%USER%"), QString::number(admin.userSys));
        // A key K fills in %K%. The closing percent sign keeps %OTHER% from matching inside
        // %OTHERSTATUS%, so the unordered walk through the hash gives the same text whichever key
        // comes first.
        for (auto it = keys.begin(); it != keys.end(); ++it)
            statement.replace(u'%' + it.key() + u'%', QString::number(it.value()));
        return statement;
    }

    // An empty token means the administrator, so a call without any session can't be made through
    // here; use server.Call for that.
    rowset::Recordset Run(const QString& statement, const QString& token = {})
    {
        const Outcome outcome = server.Call(statement, token.isEmpty() ? adminToken : token);
        // Only a warning, because the Qt Test checks return from the function they stand in
        // without a value and can't be used here. The caller's own comparison has to notice the
        // missing row.
        if (outcome.kind != Outcome::Kind::Rowset)
            qWarning("not answered as a rowset: %s", qPrintable(statement));
        return outcome.rowset;
    }

    // Scalar and Exec go straight to the database, past the dispatcher, to set up or inspect rows.
    // Fill runs last, with no extra keys, so numbered markers such as %1 must be filled in by the
    // caller first.
    QVariant Scalar(const QString& sql) { return Sql(db.Db(), Fill(sql)).Scalar(); }
    void Exec(const QString& sql) { Sql(db.Db(), Fill(sql)).Exec(); }

    // Everything the administration writes, as one text: a refused call leaves it as it was.
    QString Written()
    {
        QStringList rows;
        for (const QString& sql :
             {QStringLiteral("SELECT status_sys, status, status_type_sys, color_code, "
                             "current_value, default_return_time_duration, counter FROM statuses"),
              QStringLiteral("SELECT group_sys, name, current_value FROM organization_groups"),
              QStringLiteral("SELECT group_sys, contact_sys FROM group_members"),
              QStringLiteral("SELECT organization_location_sys, location_name, current_value "
                             "FROM organization_locations"),
              QStringLiteral("SELECT contact_sys, organization_location_sys FROM contacts"),
              QStringLiteral("SELECT organization_operation_hour_sys, organization_sys, day_sys, "
                             "start_time, end_time FROM organization_operation_hours"),
              QStringLiteral("SELECT * FROM organization_settings")}) {
            // Sorted on the first selected column, because a query without an order may answer its
            // rows differently from one call to the next and two texts would then differ without a
            // write.
            Sql query(db.Db(), sql + QStringLiteral(" ORDER BY 1"));
            query.Exec();
            while (query.Next()) {
                QStringList values;
                // The columns are counted from the result itself, as the settings are read with
                // SELECT * and have no list here.
                for (int i = 0; i < query.Query().record().count(); ++i)
                    values << query.Value(i).toString();
                rows << values.join(u'|');
            }
        }
        return rows.join(u'\n');
    }

    TestDatabase& db;
    TestDispatcher server;
    int org = 0, otherOrg = 0;
    SeededUser admin, ann, bob;
    QString adminToken, annToken, bobToken;
};

inline QString Value(const rowset::Recordset& rows, const QString& column)
{
    return FirstValue(rows, column);
}

// A value that is no number gives 0, which is why tests ask for a key above 0 before they go on to
// use it.
inline int Key(const rowset::Recordset& rows, const QString& column)
{
    return FirstValue(rows, column).toInt();
}

// The row of a listing whose column holds the value, as "column=value" pairs.
inline QString RowWhere(const rowset::Recordset& rows, const QString& column, const QString& value,
                        const QStringList& shown)
{
    const int index = rows.ColumnIndex(column);
    for (int row = 0; row < rows.RecordCount(); ++row) {
        // Compared as text, so keys are passed through QString::number. The first matching row
        // wins.
        if (rows.FieldAt(row, index)->Value().toString() != value)
            continue;
        QStringList pairs;
        for (const QString& name : shown)
            pairs << name + u'=' + rows.FieldAt(row, rows.ColumnIndex(name))->Value().toString();
        return pairs.join(u' ');
    }
    // A text that no list of pairs can equal, so a test can assert that a row is absent.
    return QStringLiteral("<none>");
}

// The status the seed gives an organisation of that type ("Status <type>").
inline int SeededStatus(Admin& a, int org, int type)
{
    // Reads a single value without an order, so call it while the organisation has just one status
    // of the type.
    return Sql(a.db.Db(), QStringLiteral("SELECT status_sys FROM statuses WHERE organization_sys "
                                         "= :o AND status_type_sys = :t"))
        .Bind(QStringLiteral("o"), org)
        .Bind(QStringLiteral("t"), type)
        .Scalar()
        .toInt();
}

} // namespace

// Qt Test runs a slot once for every row its partner with the suffix _data adds, so a new test
// needs both declared here.
class OrganizationAdminTest : public QObject
{
    Q_OBJECT

private slots:
    void statusDefinitionAddedRenamedRefusedDeleted_data() { AddBackendRows(); }
    void statusDefinitionAddedRenamedRefusedDeleted();
    void lockedStatusKeepsWhatItLocks_data() { AddBackendRows(); }
    void lockedStatusKeepsWhatItLocks();
    void groupsAndLocations_data() { AddBackendRows(); }
    void groupsAndLocations();
    void liveNamesAreUniqueInTheSchema_data() { AddBackendRows(); }
    void liveNamesAreUniqueInTheSchema();
    void businessHoursOneRowPerDay_data() { AddBackendRows(); }
    void businessHoursOneRowPerDay();
    void marqueeMovesSettingsDateUpdated_data() { AddBackendRows(); }
    void marqueeMovesSettingsDateUpdated();
    void organizationSettingsSwitches_data() { AddBackendRows(); }
    void organizationSettingsSwitches();
    void hostedRefusesWhatReachesOtherOrganisations_data() { AddBackendRows(); }
    void hostedRefusesWhatReachesOtherOrganisations();
    void paletteOfANewOrganisation_data() { AddBackendRows(); }
    void paletteOfANewOrganisation();
    void writesMoveTheBoardsGeneration_data() { AddBackendRows(); }
    void writesMoveTheBoardsGeneration();
    // Defined in the source rather than here, as it multiplies the backends by a table of refused
    // calls.
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void migrationKeepsWhatRefersToRebuiltTables_data() { AddBackendRows(); }
    void migrationKeepsWhatRefersToRebuiltTables();
    void migrationLocksTheStandardStatuses_data() { AddBackendRows(); }
    void migrationLocksTheStandardStatuses();
};
