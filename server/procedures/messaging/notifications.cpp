/*
 * Keeps a contact's watches on other contacts and turns recorded status changes into notices that
 * a session claims, reads and then confirms. Watches are rows of notifications; notices are rows
 * of watch_notices that point at status_history. Reading or counting notices first runs
 * CollectWatchNotices, which writes notices and moves collected_history_sys forward, so both
 * callers need a transaction around them. A notice goes from unclaimed, to claimed by one session,
 * to delivered, and the confirmation has to come from the session that holds the claim. The
 * functions at the end tie the handlers to their parameters and storage mode.
 */
#include "notifications.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <QDateTime>

namespace qvserver::procedures
{
namespace
{

// The same four names as the aliases of the list query in ExecGetNotifications. GetNotifications
// passes them on as refusalColumns, so a change to an alias has to be made here too.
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

// Answers in one of two shapes, chosen by NotificationSys: null gives the list of watches, a key
// gives the four options of that one watch. A contact with no watches gets no rows.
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
    // The key is matched together with the watcher, so the key of another contact's watch finds no
    // row and gives an empty answer, not a refusal.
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

// Binds the four options as 1 or 0. The placeholders are spelled exactly like the arguments, so
// one name serves both, and a statement passed here has to use these spellings. Returning the
// query lets the caller chain Exec.
Sql& BindOptions(Sql& query, const Arguments& arguments)
{
    for (const char* name : {"WatchIn", "WatchOut", "WatchUnavailable", "IgnoreIdle"})
        query.Bind(QString::fromLatin1(name), arguments.Flag(QString::fromLatin1(name)) ? 1 : 0);
    return query;
}

// The contact of a user of the caller's organisation (the board adds a watch by user key).
qint32 ContactOfUser(ProcedureContext& context, qint32 userSys)
{
    // The organisation is part of the lookup, so a user key from another organisation ends in the
    // same refusal as a key that does not exist.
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

// Runs the one action named by the client and answers with an empty recordset. UPDATE and REMOVE
// answer the same way when their keys match no row, so the caller cannot tell from the answer
// whether anything changed.
rowset::Recordset ExecInsertUpdateNotifications(ProcedureContext& context,
                                                const Arguments& arguments)
{
    const qint32 watcher = Watcher(context, arguments);
    // Case and outer spaces do not matter: ' add ' is taken as ADD.
    const QString action = arguments.Text(QStringLiteral("Action")).trimmed().toUpper();
    const qint32 watched = arguments.Int(QStringLiteral("WatchedSys"));
    const qint32 key = arguments.Int(QStringLiteral("NotificationSys"));
    if (action == QLatin1String("ADD")) {
        // A new watch starts at the highest history key so far, so changes made before it give no
        // notices: with a maximum of 40, the first change considered is 41. COALESCE supplies 0
        // while the history is empty. When the pair of contacts is already watched, the options
        // are replaced but collected_history_sys is left alone, so adding it again does not skip
        // changes still waiting to be collected.
        Sql add(context.Db(),
                QStringLiteral("INSERT INTO notifications (organization_sys, watcher_contact_sys, "
                               "watched_contact_sys, watch_in, watch_out, watch_unavailable, "
                               "ignore_idle, collected_history_sys) VALUES (:org, :watcher, "
                               ":watched, :WatchIn, :WatchOut, :WatchUnavailable, :IgnoreIdle, "
                               "(SELECT COALESCE(MAX(status_history_sys), 0) "
                               "FROM status_history)) "
                               "ON CONFLICT (watcher_contact_sys, watched_contact_sys) DO UPDATE "
                               "SET watch_in = excluded.watch_in, watch_out = excluded.watch_out, "
                               "watch_unavailable = excluded.watch_unavailable, "
                               "ignore_idle = excluded.ignore_idle"));
        // WatchedSys is a user key in this branch. ContactOfUser throws before Exec is reached
        // when the user is not in the organisation, so nothing is inserted.
        add.Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("watcher"), watcher)
            .Bind(QStringLiteral("watched"), ContactOfUser(context, watched));
        BindOptions(add, arguments).Exec();
    } else if (action == QLatin1String("UPDATE")) {
        // WatchedSys is a contact key here, and key, watcher and watched contact must all agree
        // for the row to change. collected_history_sys is not touched: the new options decide
        // about changes not yet collected, while those already passed over stay passed over.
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

// Seconds a notice handed to one session waits for its confirmation before another session
// of the watcher may have it.
constexpr qint64 kClaimLease = 120;

// The notices a session of the watcher may take: not yet delivered, and not held by another
// session within its lease.
const QString kAvailable = QStringLiteral(
    "delivered_at IS NULL AND (claimed_session_sys IS NULL OR claimed_session_sys = :session "
    "OR claimed_at < :stale)");

// Works in three steps: collect new changes into notices, claim what is available for this
// session, then read back what the session holds. Asking again before confirming returns the same
// notices, plus new ones.
rowset::Recordset ExecGetPendingNotifications(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 watcher = Watcher(context, arguments);
    CollectWatchNotices(context, watcher);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Claims before reading, so the rows returned below already carry this session's mark. The
    // session's own unconfirmed notices match too and get a new claimed_at, which restarts their
    // lease. With now at 1000, stale is 880: another session's claim made at 879 is taken over,
    // one made at 880 is left alone.
    Sql(context.Db(),
        QStringLiteral("UPDATE watch_notices SET claimed_session_sys = :session, "
                       "claimed_at = :now WHERE watcher_contact_sys = :watcher AND ") +
            kAvailable)
        .Bind(QStringLiteral("session"), context.SessionSys())
        .Bind(QStringLiteral("now"), now)
        .Bind(QStringLiteral("stale"), now - kClaimLease)
        .Bind(QStringLiteral("watcher"), watcher)
        .Exec();
    // Needs no lease test, because the update above has just renewed this session's claims. The
    // NotificationSys returned is the key of the notice, not of the watch, and it is the value
    // ExecConfirmPendingNotifications compares against.
    Sql claimed(context.Db(),
                QStringLiteral("SELECT c.first_name || ' ' || c.last_name AS \"ContactName\", "
                               "s.status AS \"Status\", h.time_stamp AS \"TimeStamp\", "
                               "w.watch_notice_sys AS \"NotificationSys\" "
                               "FROM watch_notices w "
                               "JOIN status_history h "
                               "ON h.status_history_sys = w.status_history_sys "
                               "JOIN contacts c ON c.contact_sys = h.contact_sys "
                               "JOIN statuses s ON s.status_sys = h.status_sys "
                               "WHERE w.watcher_contact_sys = :watcher "
                               "AND w.claimed_session_sys = :session AND w.delivered_at IS NULL "
                               "ORDER BY h.status_history_sys"));
    claimed.Bind(QStringLiteral("watcher"), watcher)
        .Bind(QStringLiteral("session"), context.SessionSys())
        .Exec();
    return RowsetOf(claimed);
}

// Marks this session's claimed notices up to and including the given key as delivered. With 7, 8
// and 9 claimed, confirming 8 leaves 9 pending. A notice that another session has since taken over
// no longer matches, so a late confirmation does not touch it. Confirming twice keeps the first
// delivered_at.
rowset::Recordset ExecConfirmPendingNotifications(ProcedureContext& context,
                                                  const Arguments& arguments)
{
    const qint32 watcher = Watcher(context, arguments);
    Sql(context.Db(), QStringLiteral("UPDATE watch_notices SET delivered_at = :now "
                                     "WHERE watcher_contact_sys = :watcher "
                                     "AND claimed_session_sys = :session "
                                     "AND watch_notice_sys <= :upto AND delivered_at IS NULL"))
        .Bind(QStringLiteral("now"), QDateTime::currentSecsSinceEpoch())
        .Bind(QStringLiteral("watcher"), watcher)
        .Bind(QStringLiteral("session"), context.SessionSys())
        .Bind(QStringLiteral("upto"), arguments.Int(QStringLiteral("NotificationSys")))
        .Exec();
    return rowset::Recordset();
}

} // namespace

// Works in two steps that belong together: insert a notice for each matching change after a
// watch's collected_history_sys, then move that mark up to the bound. Moving the mark without the
// insert would lose changes, which is why callers run this inside a transaction.
void CollectWatchNotices(ProcedureContext& context, qint32 watcherContactSys)
{
    // One upper bound for both steps, so a change recorded in between is left for next time.
    const QVariant upTo =
        Sql(context.Db(), QStringLiteral("SELECT MAX(status_history_sys) FROM status_history"))
            .Scalar();
    // MAX over an empty table is null: with no history there is nothing to collect and no mark to
    // move.
    if (upTo.isNull())
        return;
    // The range leaves out the mark and includes the bound: with a mark of 40 and a bound of 45,
    // changes 41 to 45 are considered. Status types 1, 2 and 3 are tested against the In, Out and
    // Unavailable options; a change of another type gives no notice. Idle changes are recognised
    // by the text 'User is idle' in the comment, so that wording must stay the same wherever it is
    // written. The conflict clause keeps one notice per watcher and change if a change is met
    // again.
    Sql(context.Db(),
        QStringLiteral("INSERT INTO watch_notices (organization_sys, watcher_contact_sys, "
                       "status_history_sys) "
                       "SELECT n.organization_sys, n.watcher_contact_sys, h.status_history_sys "
                       "FROM notifications n "
                       "JOIN status_history h ON h.contact_sys = n.watched_contact_sys "
                       "AND h.status_history_sys > n.collected_history_sys "
                       "AND h.status_history_sys <= :upto "
                       "JOIN statuses s ON s.status_sys = h.status_sys "
                       "WHERE n.watcher_contact_sys = :watcher AND n.organization_sys = :org "
                       "AND ((s.status_type_sys = 1 AND n.watch_in = 1) "
                       "OR (s.status_type_sys = 2 AND n.watch_out = 1) "
                       "OR (s.status_type_sys = 3 AND n.watch_unavailable = 1)) "
                       "AND NOT (n.ignore_idle = 1 AND h.comment LIKE '%User is idle%') "
                       "ON CONFLICT (watcher_contact_sys, status_history_sys) DO NOTHING"))
        .Bind(QStringLiteral("upto"), upTo)
        .Bind(QStringLiteral("watcher"), watcherContactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // Must follow the insert, which still needs the old marks. Watches whose changes matched no
    // option move forward too, so switching an option on later does not bring up old changes. The
    // comparison leaves a mark already at or past the bound as it is.
    Sql(context.Db(),
        QStringLiteral("UPDATE notifications SET collected_history_sys = :upto "
                       "WHERE watcher_contact_sys = :watcher AND collected_history_sys < :upto"))
        .Bind(QStringLiteral("upto"), upTo)
        .Bind(QStringLiteral("watcher"), watcherContactSys)
        .Exec();
}

// Counts without claiming, so asking for the number does not keep the notices from other sessions.
// It still writes, through the collecting step.
qint32 PendingNotificationCount(ProcedureContext& context, qint32 watcherContactSys)
{
    CollectWatchNotices(context, watcherContactSys);
    // Uses the same condition as the claim in ExecGetPendingNotifications, so the number agrees
    // with what that call would take at this moment. Notices held by another session within its
    // lease are not counted.
    return Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM watch_notices "
                                            "WHERE watcher_contact_sys = :watcher AND ") +
                                 kAvailable)
        .Bind(QStringLiteral("watcher"), watcherContactSys)
        .Bind(QStringLiteral("session"), context.SessionSys())
        .Bind(QStringLiteral("stale"), QDateTime::currentSecsSinceEpoch() - kClaimLease)
        .Scalar()
        .toInt();
}

// Runs in a transaction because the handler collects, claims and reads in separate statements that
// depend on each other.
Procedure GetPendingNotifications()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
    };
    procedure.storage = Storage::Transaction;
    procedure.keepsBoard = true;
    procedure.handler = ExecGetPendingNotifications;
    // These repeat the aliases of the select in ExecGetPendingNotifications and have to change
    // with them.
    procedure.refusalColumns = {QStringLiteral("ContactName"), QStringLiteral("Status"),
                                QStringLiteral("TimeStamp"), QStringLiteral("NotificationSys")};
    return procedure;
}

// NotificationSys is the highest notice key the session has shown, not the key of a watch. The
// handler is a single UPDATE, so Autocommit is enough.
Procedure ConfirmPendingNotifications()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("NotificationSys")),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecConfirmPendingNotifications;
    return procedure;
}

// Leaving NotificationSys out or null asks for the list. Either way the handler runs a single
// SELECT.
Procedure GetNotifications()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("NotificationSys")).Nullable().Optional(),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetNotifications;
    // Names the columns of the list form; the form with a key returns the four option columns
    // instead.
    procedure.refusalColumns = kListColumns;
    return procedure;
}

// One procedure serves three actions, so its parameters are the union of what they need: ADD
// ignores NotificationSys, and REMOVE ignores the options.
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
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateNotifications;
    return procedure;
}

} // namespace qvserver::procedures
