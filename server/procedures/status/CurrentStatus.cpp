/*
 * Writes contact statuses to the database: the current one in contact_statuses, which holds one
 * row per contact, and the record of changes in status_history. WriteCurrentStatus does both for a
 * StatusChange filled in by its caller, and WriteOutStatus fills one in for an organisation's
 * first Out status. WriteFirstStatus and WriteStandardStatuses serve new users and new
 * organisations and write no history. An Out status can be found only once the organisation has
 * its statuses, so those must be written before its users' first statuses.
 */
#include "CurrentStatus.h"

#include "Arguments.h"
#include "Procedure.h"
#include "ProcedureContext.h"
#include "Sql.h"

namespace qvserver::procedures
{

QVariant KeyOrNull(const Arguments& arguments, const QString& name)
{
    // The null test comes first, so the number is read only from an argument that has one. Both 0
    // and -1 give NULL, while 7 gives 7.
    if (arguments.IsNull(name) || arguments.Int(name) < 1)
        return {};
    return arguments.Int(name);
}

void WriteCurrentStatus(const QSqlDatabase& db, const StatusChange& change)
{
    const int counter = change.counter ? 1 : 0;
    // A null text would bind as NULL, and both comment columns are NOT NULL.
    const QString comment = change.comment.isNull() ? QStringLiteral("") : change.comment;
    // The conflict on contact_sys turns the insert into an update, so a contact keeps a single
    // row. Each value of the old status is replaced, also by NULL, so an earlier return time or
    // location does not linger. organization_sys and static_comment are not in the update list and
    // keep what the row held.
    Sql(db,
        QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, status_sys, "
                       "comment, date_returning, organization_location_sys, account_sys, "
                       "counter, date_updated, updated_by_user_sys) VALUES (:contact, :org, "
                       ":status, :comment, :returning, :location, :account, :counter, :now, "
                       ":user) ON CONFLICT (contact_sys) DO UPDATE SET "
                       "status_sys = excluded.status_sys, comment = excluded.comment, "
                       "date_returning = excluded.date_returning, "
                       "organization_location_sys = excluded.organization_location_sys, "
                       "account_sys = excluded.account_sys, counter = excluded.counter, "
                       "date_updated = excluded.date_updated, "
                       "updated_by_user_sys = excluded.updated_by_user_sys"))
        .Bind(QStringLiteral("contact"), change.contactSys)
        .Bind(QStringLiteral("org"), change.organizationSys)
        .Bind(QStringLiteral("status"), change.statusSys)
        .Bind(QStringLiteral("comment"), comment)
        .Bind(QStringLiteral("returning"), change.returning)
        .Bind(QStringLiteral("location"), change.locationSys)
        .Bind(QStringLiteral("account"), change.accountSys)
        .Bind(QStringLiteral("counter"), counter)
        .Bind(QStringLiteral("now"), change.now)
        .Bind(QStringLiteral("user"), change.userSys)
        .Exec();
    // Selecting from statuses copies paid and the organisation as the definition has them at this
    // moment, so a later change of the definition does not alter past entries. statusSys must name
    // an existing status, as the SELECT yields no row to insert otherwise.
    Sql(db, QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                           "time_stamp, comment, date_returning, organization_location_sys, "
                           "account_sys, counter, paid, changed_by_user_sys, session_sys) "
                           "SELECT :contact, s.organization_sys, s.status_sys, :now, :comment, "
                           ":returning, :location, :account, :counter, s.paid, :user, :session "
                           "FROM statuses s WHERE s.status_sys = :status"))
        .Bind(QStringLiteral("contact"), change.contactSys)
        .Bind(QStringLiteral("now"), change.now)
        .Bind(QStringLiteral("comment"), comment)
        .Bind(QStringLiteral("returning"), change.returning)
        .Bind(QStringLiteral("location"), change.locationSys)
        .Bind(QStringLiteral("account"), change.accountSys)
        .Bind(QStringLiteral("counter"), counter)
        .Bind(QStringLiteral("user"), change.userSys)
        .Bind(QStringLiteral("session"), change.sessionSys)
        .Bind(QStringLiteral("status"), change.statusSys)
        .Exec();
}

// Status type 2 is Out and current_value 1 marks a live status. The key breaks ties to keep the
// choice stable: of two with sort_order 2 and keys 5 and 9, 5 is taken.
QVariant FirstOutStatus(const QSqlDatabase& db, qint32 organizationSys)
{
    return Sql(db, QStringLiteral("SELECT status_sys FROM statuses WHERE organization_sys = :org "
                                  "AND status_type_sys = 2 AND current_value = 1 "
                                  "ORDER BY sort_order, status_sys LIMIT 1"))
        .Bind(QStringLiteral("org"), organizationSys)
        .Scalar();
}

// The status is looked up in the call's target organisation, which is also the one recorded, while
// user and session are the caller's. Comment, return time, location, account and counter keep
// their defaults, so the change clears what the contact had there.
void WriteOutStatus(ProcedureContext& context, qint32 contactSys, const QString& now)
{
    const QVariant out = FirstOutStatus(context.Db(), context.TargetOrganizationSys());
    if (out.isNull())
        throw Refusal(QStringLiteral("organisation %1 has no Out status")
                          .arg(context.TargetOrganizationSys()));
    StatusChange change;
    change.contactSys = contactSys;
    change.organizationSys = context.TargetOrganizationSys();
    change.statusSys = out.toInt();
    change.userSys = context.UserSys();
    change.sessionSys = context.SessionSys();
    change.now = now;
    WriteCurrentStatus(context.Db(), change);
}

// One statement finds the status and inserts it. Its conditions and order are those of
// FirstOutStatus and must change along with them, or new users would start with a different Out
// status. Columns not listed take the table's defaults.
void WriteFirstStatus(const QSqlDatabase& db, qint32 contactSys, const QVariant& userSys,
                      const QString& now)
{
    Sql(db, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                           "status_sys, date_updated, updated_by_user_sys) "
                           "SELECT c.contact_sys, c.organization_sys, s.status_sys, :now, :user "
                           "FROM contacts c JOIN statuses s ON s.organization_sys = "
                           "c.organization_sys WHERE c.contact_sys = :contact AND "
                           "s.status_type_sys = 2 AND s.current_value = 1 "
                           "ORDER BY s.sort_order, s.status_sys LIMIT 1 "
                           "ON CONFLICT (contact_sys) DO NOTHING"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("now"), now)
        .Bind(QStringLiteral("user"), userSys)
        .Exec();
}

void WriteStandardStatuses(const QSqlDatabase& db, qint32 organizationSys)
{
    struct Standard {
        const char* name;
        const char* color;
    };
    // By status type: 1 In, 2 Out, 3 Unavailable; locked, as the legend and the status rules
    // take them.
    const Standard statuses[] = {{"In", "33CC33"}, {"Out", "FF3333"}, {"Unavailable", "999999"}};
    // Types count from 1 and the array from 0, so type 2 takes statuses[1], Out with FF3333. The
    // type also serves as the sort order, so reordering the array would give names to the wrong
    // types.
    for (int type = 1; type <= 3; ++type)
        Sql(db, QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys, "
                               "color_code, column_locked, sort_order) VALUES (:org, :name, "
                               ":type, :color, 1, :type)"))
            .Bind(QStringLiteral("org"), organizationSys)
            .Bind(QStringLiteral("name"), QString::fromLatin1(statuses[type - 1].name))
            .Bind(QStringLiteral("type"), type)
            .Bind(QStringLiteral("color"), QString::fromLatin1(statuses[type - 1].color))
            .Exec();
}

} // namespace qvserver::procedures
