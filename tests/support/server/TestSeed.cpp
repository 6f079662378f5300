/*
 * Inserts the rows a server test starts from, straight into the tables and without the server's
 * procedures. Each parent row's generated key is read back through RETURNING and bound into the
 * rows that depend on it. SeedOrganization therefore has to run before SeedUser, which takes the
 * organisation's key.
 */
#include "TestSeed.h"

#include "PasswordHash.h"
#include "Sql.h"

using namespace qvserver;

namespace
{

// A small scrypt cost: seeded users sign in in nearly every test. The cost is stored with the
// hash, so signing in checks them the way it checks the server's own.
constexpr quint64 kSeedPasswordCost = 16;

} // namespace

// The fixed date_added keeps seeded rows the same on every run.
int SeedOrganization(const QSqlDatabase& db, const QString& name)
{
    const int org = Sql(db, QStringLiteral("INSERT INTO organizations (org_name, date_added) "
                                           "VALUES (:name, '2024-01-01 00:00:00') "
                                           "RETURNING organization_sys"))
                        .Bind(QStringLiteral("name"), name)
                        .Scalar()
                        .toInt();
    // The loop's number serves as both type and name, so type 2 is called "Status 2".
    // StatusFixture's StatusOf relies on there being one row per type.
    for (int type = 1; type <= 3; ++type)
        Sql(db, QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys) "
                               "VALUES (:org, :name, :type)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), QStringLiteral("Status %1").arg(type))
            .Bind(QStringLiteral("type"), type)
            .Exec();
    return org;
}

// The contact comes first because the user row stores its key, and the memberships come last
// because they store the user's. An empty securityGroups adds no membership, which gives a user
// without rights such as ann.
SeededUser SeedUser(const QSqlDatabase& db, int organizationSys, const QString& userName,
                    const QString& password, const QList<int>& securityGroups,
                    const QString& lastName)
{
    SeededUser seeded;
    seeded.organizationSys = organizationSys;
    seeded.contactSys =
        Sql(db, QStringLiteral("INSERT INTO contacts (organization_sys, first_name, "
                               "last_name, date_added) VALUES (:org, :first, "
                               ":last, '2024-01-01 00:00:00') "
                               "RETURNING contact_sys"))
            .Bind(QStringLiteral("org"), organizationSys)
            .Bind(QStringLiteral("first"), userName)
            .Bind(QStringLiteral("last"), lastName)
            .Scalar()
            .toInt();
    // The name is stored as given and its key case-folded: "Ann" is kept as "Ann" with the key
    // "ann". Only a hash of the password is stored, so a test that signs in must remember the
    // password it passed.
    seeded.userSys = Sql(db, QStringLiteral("INSERT INTO users (contact_sys, organization_sys, "
                                            "user_name, user_name_key, password_hash, date_added) "
                                            "VALUES (:contact, :org, :name, :key, :hash, "
                                            "'2024-01-01 00:00:00') RETURNING user_sys"))
                         .Bind(QStringLiteral("contact"), seeded.contactSys)
                         .Bind(QStringLiteral("org"), organizationSys)
                         .Bind(QStringLiteral("name"), userName)
                         .Bind(QStringLiteral("key"), userName.toCaseFolded())
                         .Bind(QStringLiteral("hash"), HashPassword(password, kSeedPasswordCost))
                         .Scalar()
                         .toInt();
    for (int group : securityGroups)
        Sql(db, QStringLiteral("INSERT INTO user_security_groups (user_sys, security_group_sys) "
                               "VALUES (:user, :group)"))
            .Bind(QStringLiteral("user"), seeded.userSys)
            .Bind(QStringLiteral("group"), group)
            .Exec();
    return seeded;
}
