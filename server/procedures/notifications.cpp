/*
 * Lets a signed-in contact list, add, change and remove watches on other contacts, stored as rows
 * of the notifications table. Both handlers first pass through Watcher, which refuses a request
 * made in another contact's name, and then use the returned key in their statements. Adding goes
 * through ContactOfUser to turn a user key into a contact key. The two public functions at the end
 * describe the parameters and storage mode and attach the handlers.
 */
#include "notifications.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// Matches the aliases of the list query in ExecGetNotifications, name for name and in the same
// order; keep the two in step.
const QStringList kListColumns = {
    QStringLiteral("WatchedLastName"), QStringLiteral("WatchedFirstName"),
    QStringLiteral("NotificationSys"), QStringLiteral("WatchedContactSys")};

// The watcher a client names must be the signed-in contact.
qint32 Watcher(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 watcher = arguments.Int(QStringLiteral("ContactSys"));
    if (watcher != context.ContactSys())
        throw Refusal(QStringLiteral("watches of contact %1 asked by contact %2")
                          .arg(watcher)
                          .arg(context.ContactSys()));
    return watcher;
}

// NotificationSys decides what is returned: null lists the contact's watches by name, a key
// returns that watch's options.
rowset::Recordset ExecGetNotifications(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 watcher = Watcher(context, arguments);
    if (arguments.IsNull(QStringLiteral("NotificationSys"))) {
        Sql list(context.Db(),
                 QStringLiteral("SELECT c.last_name AS \"WatchedLastName\", "
                                "c.first_name AS \"WatchedFirstName\", "
                                "n.notification_sys AS \"NotificationSys\", "
                                "n.watched_contact_sys AS \"WatchedContactSys\" "
                                "FROM notifications n "
                                "JOIN contacts c ON c.contact_sys = n.watched_contact_sys "
                                "WHERE n.watcher_contact_sys = :watcher "
                                "AND n.organization_sys = :org "
                                "ORDER BY c.last_name, c.first_name, n.notification_sys"));
        list.Bind(QStringLiteral("watcher"), watcher)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
        return RowsetOf(list);
    }
    // Filtering on the watcher as well as the key means that a key belonging to someone else
    // returns no row.
    Sql options(context.Db(),
                QStringLiteral("SELECT watch_in AS \"WatchIn\", watch_out AS \"WatchOut\", "
                               "watch_unavailable AS \"WatchUnavailable\", "
                               "ignore_idle AS \"IgnoreIdle\" "
                               "FROM notifications "
                               "WHERE notification_sys = :key AND watcher_contact_sys = :watcher"));
    options.Bind(QStringLiteral("key"), arguments.Int(QStringLiteral("NotificationSys")))
        .Bind(QStringLiteral("watcher"), watcher)
        .Exec();
    return RowsetOf(options);
}

// Each name is used twice, as the argument to read and as the placeholder to fill, so the SQL must
// spell its placeholders the same way, capitals included. Flags are stored as 1 or 0.
Sql& BindOptions(Sql& query, const Arguments& arguments)
{
    for (const char* name : {"WatchIn", "WatchOut", "WatchUnavailable", "IgnoreIdle"})
        query.Bind(QString::fromLatin1(name), arguments.Flag(QString::fromLatin1(name)) ? 1 : 0);
    return query;
}

// The contact of a user of the caller's organisation (the board adds a watch by user key).
qint32 ContactOfUser(ProcedureContext& context, qint32 userSys)
{
    // Looks only within the caller's organisation, so a user of another one is refused just like
    // an unknown key.
    Sql user(context.Db(), QStringLiteral("SELECT contact_sys FROM users "
                                          "WHERE user_sys = :user AND organization_sys = :org"));
    const QVariant contact = user.Bind(QStringLiteral("user"), userSys)
                                 .Bind(QStringLiteral("org"), context.OrganizationSys())
                                 .Scalar();
    if (contact.isNull())
        throw Refusal(QStringLiteral("no user %1 in organisation %2")
                          .arg(userSys)
                          .arg(context.OrganizationSys()));
    return contact.toInt();
}

// Chooses the statement by Action and returns an empty recordset whichever one ran. An UPDATE or
// REMOVE that matches nothing is not reported as an error; only an unknown action is refused here.
rowset::Recordset ExecInsertUpdateNotifications(ProcedureContext& context,
                                                const Arguments& arguments)
{
    const qint32 watcher = Watcher(context, arguments);
    // Normalised first, so 'Remove ' and 'REMOVE' choose the same branch.
    const QString action = arguments.Text(QStringLiteral("Action")).trimmed().toUpper();
    const qint32 watched = arguments.Int(QStringLiteral("WatchedSys"));
    const qint32 key = arguments.Int(QStringLiteral("NotificationSys"));
    if (action == QLatin1String("ADD")) {
        // There is one row per pair of watcher and watched contact. Adding a pair that exists
        // overwrites its four options and keeps the row, so the client's NotificationSys for that
        // watch stays valid.
        Sql add(context.Db(),
                QStringLiteral("INSERT INTO notifications (organization_sys, watcher_contact_sys, "
                               "watched_contact_sys, watch_in, watch_out, watch_unavailable, "
                               "ignore_idle) VALUES (:org, :watcher, :watched, :WatchIn, "
                               ":WatchOut, :WatchUnavailable, :IgnoreIdle) "
                               "ON CONFLICT (watcher_contact_sys, watched_contact_sys) DO UPDATE "
                               "SET watch_in = excluded.watch_in, watch_out = excluded.watch_out, "
                               "watch_unavailable = excluded.watch_unavailable, "
                               "ignore_idle = excluded.ignore_idle"));
        // The user key is resolved while binding, before Exec, so a refusal from ContactOfUser
        // leaves the table unchanged.
        add.Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("watcher"), watcher)
            .Bind(QStringLiteral("watched"), ContactOfUser(context, watched));
        BindOptions(add, arguments).Exec();
    } else if (action == QLatin1String("UPDATE")) {
        // WatchedSys is compared directly as a contact key here, without ContactOfUser. A user key
        // sent by mistake would normally match no row and change nothing.
        Sql update(
            context.Db(),
            QStringLiteral("UPDATE notifications SET watch_in = :WatchIn, "
                           "watch_out = :WatchOut, watch_unavailable = :WatchUnavailable, "
                           "ignore_idle = :IgnoreIdle "
                           "WHERE notification_sys = :key AND watcher_contact_sys = :watcher "
                           "AND watched_contact_sys = :watched"));
        update.Bind(QStringLiteral("key"), key)
            .Bind(QStringLiteral("watcher"), watcher)
            .Bind(QStringLiteral("watched"), watched);
        BindOptions(update, arguments).Exec();
    } else if (action == QLatin1String("REMOVE")) {
        // The watcher condition limits the delete to the caller's own watches, whatever key the
        // client sends.
        Sql remove(
            context.Db(),
            QStringLiteral("DELETE FROM notifications "
                           "WHERE notification_sys = :key AND watcher_contact_sys = :watcher"));
        remove.Bind(QStringLiteral("key"), key).Bind(QStringLiteral("watcher"), watcher).Exec();
    } else {
        throw Refusal(QStringLiteral("unknown watch action '%1'").arg(action));
    }
    return rowset::Recordset();
}

} // namespace

// The handler runs one SELECT in either form, so it needs no transaction of its own.
Procedure GetNotifications()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("NotificationSys")).Nullable().Optional(),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetNotifications;
    // These are the columns of the list form, not the option columns returned for a single watch.
    procedure.refusalColumns = kListColumns;
    return procedure;
}

// Carries the parameters of all three actions; which of them count depends on Action, and the
// handler sorts that out.
Procedure InsertUpdateNotifications()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("Action"), 10),
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        // A user key when adding (resolved to its contact within the organisation), a contact
        // key when updating (matched among the watcher's own watches), unused when removing.
        Parameter::Int(QStringLiteral("WatchedSys")),
        Parameter::Flag(QStringLiteral("WatchIn")),
        Parameter::Flag(QStringLiteral("WatchOut")),
        Parameter::Flag(QStringLiteral("WatchUnavailable")),
        Parameter::Flag(QStringLiteral("IgnoreIdle")),
        Parameter::Int(QStringLiteral("NotificationSys")).Nullable().Optional(),
    };
    // ADD looks up the user and then inserts, and the transaction holds both steps together.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateNotifications;
    return procedure;
}

} // namespace qvserver::procedures
