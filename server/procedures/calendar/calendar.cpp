/*
 * Answers a date range with the events in it, and saves, moves or removes one event. A read runs
 * one query for the events and, when it finds some, two more for the names of their resources and
 * contacts, then joins the three by event key. Changes enter through one handler that picks the
 * work by action number: saves go on to SaveEvent, while moves and removals first check that the
 * caller may change the event. The later writes go by event key alone and rely on that check. The
 * two functions at the end describe the parameters and the answer given on a refusal.
 */
#include "calendar.h"

#include "Arguments.h"
#include "CalendarKeys.h"
#include "ContactColumns.h"
#include "EventBookings.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "StatusRights.h"
#include "eventsave.h"

#include <QHash>

namespace qvserver::procedures
{
namespace
{

// ExecGetEvents fills its rows by position, so this order is bound to it: the first 14 columns
// come from the event query and the last two are appended once the names are known. A column added
// here needs its value at the same place there.
const QStringList kEventColumns = {
    QStringLiteral("EventSys"),           QStringLiteral("EventName"),
    QStringLiteral("EventDescription"),   QStringLiteral("StartDate"),
    QStringLiteral("DateReturning"),      QStringLiteral("StartDateTime"),
    QStringLiteral("EndDateTime"),        QStringLiteral("ContactSys"),
    QStringLiteral("ContactName"),        QStringLiteral("FirstName"),
    QStringLiteral("LastName"),           QStringLiteral("FutureStatus"),
    QStringLiteral("AutoReturnStatus"),   QStringLiteral("CompanyCalendar"),
    QStringLiteral("ResourceNameString"), QStringLiteral("ContactNameString")};

// The organisation's events e overlapping the range :from to :to (its last minute included):
// started by its end, and ended after its start or started within it.
const QString kInRange =
    QStringLiteral(" WHERE e.organization_sys = :org AND e.start_date <= :to AND "
                   "(e.end_date > :from OR e.start_date >= :from)");

// The ", "-joined names per event of a query answering (event_sys, name) in name order.
QHash<qint32, QStringList> NamesByEvent(Sql& query)
{
    // The lists keep the order in which the rows arrive, so the order of the names rests wholly on
    // the query's ORDER BY. An event without names gets no entry.
    QHash<qint32, QStringList> names;
    while (query.Next())
        names[query.Value(0).toInt()] << query.Value(1).toString();
    return names;
}

// An event without an entry gives a null value, not an empty text, so the column reads NULL when
// nothing is booked or nobody is invited. Looking up with constFind adds no empty entry to the
// hash.
QVariant Joined(const QHash<qint32, QStringList>& names, qint32 eventSys)
{
    const auto it = names.constFind(eventSys);
    if (it == names.constEnd())
        return {};
    return it->join(QStringLiteral(", "));
}

rowset::Recordset ExecGetEvents(ProcedureContext& context, const Arguments& arguments)
{
    // Both bounds are bound again in the name queries below, so they are made once here and all
    // three queries see the same range.
    const QString from = Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDate")));
    const QString to = Sql::DateTimeText(arguments.DateTime(QStringLiteral("EndDate")));
    const QList<qint32> resources = KeysOf(arguments.Text(QStringLiteral("Resources")), u';');
    const QVariant leftOut = arguments.Value(QStringLiteral("EventSys"));

    QString text =
        QStringLiteral(
            "SELECT e.event_sys, e.event_name, e.event_description, e.start_date, e.end_date, "
            "e.contact_sys, c.first_name, c.last_name, COALESCE(e.status_sys, 0), "
            "COALESCE(e.auto_return_status_sys, 0) FROM events e "
            "JOIN contacts c ON c.contact_sys = e.contact_sys") +
        kInRange;
    // The condition is left out when there is no event to skip, because a comparison with NULL is
    // never true in SQL and would drop every row. The bind of :left below hangs on the same test,
    // as the placeholder is then missing too.
    if (!leftOut.isNull())
        text += QStringLiteral(" AND e.event_sys <> :left");
    // EXISTS keeps an event to one row even when it books several of the listed resources; a join
    // would repeat it for each. The prefix "r" and the key list must be the same here and in
    // BindKeys, so that each placeholder gets its value.
    if (!resources.isEmpty())
        text += QStringLiteral(" AND EXISTS (SELECT 1 FROM event_resources b WHERE "
                               "b.event_sys = e.event_sys AND b.resource_sys ") +
                InList(QStringLiteral("r"), resources.size()) + u')';
    // The key settles the order of events that start at the same moment, so repeated calls list
    // them alike.
    text += QStringLiteral(" ORDER BY e.start_date, e.event_sys");
    Sql events(context.Db(), text);
    events.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("from"), from)
        .Bind(QStringLiteral("to"), to);
    if (!leftOut.isNull())
        events.Bind(QStringLiteral("left"), leftOut);
    BindKeys(events, QStringLiteral("r"), resources);
    events.Exec();

    // The key stands beside the values because the names are looked up by it after the event query
    // has been read to its end.
    struct Row {
        qint32 eventSys;
        QVector<QVariant> values;
    };
    QVector<Row> rows;
    while (events.Next()) {
        const qint32 eventSys = events.Value(0).toInt();
        const QVariant start = WallClock(events.Value(3));
        const QVariant end = WallClock(events.Value(4));
        const QString first = events.Value(6).toString();
        const QString last = events.Value(7).toString();
        // Start and end go in twice, for the StartDate/DateReturning and StartDateTime/EndDateTime
        // pairs. Trimming the joined name drops the space left by a missing part: "Ann" with an
        // empty last name gives "Ann", not "Ann ". The closing 0 is CompanyCalendar, the same for
        // each event.
        rows.append({eventSys,
                     {eventSys, events.Value(1), events.Value(2), start, end, start, end,
                      events.Value(5), QStringList{first, last}.join(u' ').trimmed(), first, last,
                      events.Value(8), events.Value(9), 0}});
    }

    QHash<qint32, QStringList> resourceNames;
    QHash<qint32, QStringList> contactNames;
    // Without events there is nothing to name, so both further queries are spared.
    if (!rows.isEmpty()) {
        // The names of every event in the range; those of events filtered out go unused.
        const auto names = [&](const QString& select, const QString& order) {
            // The shared range condition speaks of events as e, so each select handed in must join
            // events under that alias. An event from 07:00 to 08:00 is outside a range starting at
            // 08:00, while one that starts and ends at 08:00 is inside, through the second half of
            // the OR.
            Sql query(context.Db(), select + kInRange + QStringLiteral(" ORDER BY ") + order);
            query.Bind(QStringLiteral("org"), context.OrganizationSys())
                .Bind(QStringLiteral("from"), from)
                .Bind(QStringLiteral("to"), to)
                .Exec();
            return NamesByEvent(query);
        };
        // The resource filter is not repeated here, so an event found through one listed resource
        // still shows the names of all it books.
        resourceNames = names(
            QStringLiteral(
                "SELECT b.event_sys, r.name FROM event_resources b JOIN resources r "
                "ON r.resource_sys = b.resource_sys JOIN events e ON e.event_sys = b.event_sys"),
            QStringLiteral("b.event_sys, r.name, r.resource_sys"));
        // Names are written first name first but sorted by last name, so the joined text can look
        // unsorted at first sight.
        contactNames = names(
            QStringLiteral(
                "SELECT a.event_sys, c.first_name || ' ' || c.last_name FROM event_contacts a "
                "JOIN contacts c ON c.contact_sys = a.contact_sys "
                "JOIN events e ON e.event_sys = a.event_sys"),
            QStringLiteral("a.event_sys, c.last_name, c.first_name, c.contact_sys"));
    }

    rowset::Recordset answer(kEventColumns);
    for (Row& row : rows) {
        // Resources come before contacts, as in the last two entries of kEventColumns.
        row.values << Joined(resourceNames, row.eventSys) << Joined(contactNames, row.eventSys);
        answer.AddRow(std::move(row.values));
    }
    return answer;
}

// The event of the caller's organisation that the caller may change: its own contact, or one
// who may change that contact's future statuses.
void RequireChangeableEvent(ProcedureContext& context, qint32 eventSys)
{
    // An unknown event and one of another organisation both yield no row and are refused alike.
    Sql event(context.Db(), QStringLiteral("SELECT contact_sys FROM events WHERE event_sys = :key "
                                           "AND organization_sys = :org"));
    event.Bind(QStringLiteral("key"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!event.Next())
        throw Refusal(QStringLiteral("event %1 is not of organisation %2")
                          .arg(eventSys)
                          .arg(context.OrganizationSys()));
    // The right is judged on the contact stored with the event, not on a contact named in the
    // call.
    RequireMayChangeFutureStatus(context, event.Value(0).toInt());
}

// All refusals and the conflict answer come before the UPDATE, so a move that cannot be made
// leaves the event at its old times.
rowset::Recordset MoveEvent(ProcedureContext& context, const Arguments& arguments, qint32 eventSys)
{
    // These parameters are optional in the procedure because its other actions can do without
    // them, so the move has to insist on them itself.
    if (arguments.IsNull(QStringLiteral("UserSys")) ||
        arguments.IsNull(QStringLiteral("StartDateTime")) ||
        arguments.IsNull(QStringLiteral("EndDateTime")))
        throw Refusal(
            QStringLiteral("a move of event %1 needs the user and both times").arg(eventSys));
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    const QString start = Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDateTime")));
    const QString end = Sql::DateTimeText(arguments.DateTime(QStringLiteral("EndDateTime")));
    // The texts are compared, not the times, which holds only while DateTimeText writes them so
    // that text order is time order. Equal times pass: 10:00 to 10:00 is accepted, 10:00 to 09:59
    // is refused.
    if (end < start)
        throw Refusal(QStringLiteral("event end %1 before its start %2").arg(end, start));
    RequireChangeableEvent(context, eventSys);
    Sql booked(context.Db(),
               QStringLiteral("SELECT resource_sys FROM event_resources WHERE event_sys = :key"));
    booked.Bind(QStringLiteral("key"), eventSys).Exec();
    QList<qint32> resources;
    while (booked.Next())
        resources << booked.Value(0).toInt();
    // The lock has to come before the look for conflicts; the other way round, another booking
    // could slip in between the check and the UPDATE.
    LockResources(context, resources, false);
    // The event's own key is passed so that its present booking does not count against it: moving
    // 10:00-11:00 to 10:30-11:30 overlaps its old time and must still work.
    const QVector<TakenResource> taken = TakenResources(context, resources, eventSys, start, end);
    if (!taken.isEmpty())
        return ConflictRowset(taken);
    // The shown text carries the day view's resource and contact lines: the stored name and
    // description stay.
    Sql(context.Db(), QStringLiteral("UPDATE events SET start_date = :start, end_date = :end, "
                                     "date_updated = :now WHERE event_sys = :key"))
        .Bind(QStringLiteral("start"), start)
        .Bind(QStringLiteral("end"), end)
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("key"), eventSys)
        .Exec();
    return OneRow({QStringLiteral("EventSys")}, {eventSys});
}

rowset::Recordset RemoveEvent(ProcedureContext& context, qint32 eventSys)
{
    // Comes first because the last DELETE names the event by key only, without the organisation.
    RequireChangeableEvent(context, eventSys);
    // The attendees' statuses of it still to come go with it; processed ones are their history
    // and stay, no longer linked to an event that is gone.
    Sql(context.Db(), QStringLiteral("DELETE FROM future_statuses WHERE event_sys = :key AND "
                                     "organization_sys = :org AND processed <> 1"))
        .Bind(QStringLiteral("key"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // Must follow the DELETE above. Run first, it would clear the link of the pending statuses
    // too, and the DELETE would no longer find them.
    Sql(context.Db(), QStringLiteral("UPDATE future_statuses SET event_sys = NULL "
                                     "WHERE event_sys = :key AND organization_sys = :org"))
        .Bind(QStringLiteral("key"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // Bookings and invitations go with the event.
    Sql(context.Db(), QStringLiteral("DELETE FROM events WHERE event_sys = :key"))
        .Bind(QStringLiteral("key"), eventSys)
        .Exec();
    return OneRow({QStringLiteral("EventSys")}, {eventSys});
}

// Sorts the call by action: 1 and 2 save, 3 removes, 4 moves, and any other number is refused
// before the event key is looked at.
rowset::Recordset ExecInsertUpdateEvents(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 action = arguments.Int(QStringLiteral("Action"));
    if (action == 1 || action == 2)
        return SaveEvent(context, arguments);
    if (action != 3 && action != 4)
        throw Refusal(QStringLiteral("event action %1 is not offered").arg(action));
    // EventSys may be null in the parameter list, and an empty value counts as null there, so the
    // two actions that need an existing event check for it here.
    if (arguments.IsNull(QStringLiteral("EventSys")))
        throw Refusal(QStringLiteral("event action %1 names no event").arg(action));
    const qint32 eventSys = arguments.Int(QStringLiteral("EventSys"));
    return action == 4 ? MoveEvent(context, arguments, eventSys) : RemoveEvent(context, eventSys);
}

// A switch that may be null or left out, so a move or a removal need not send the ones meant for
// saving.
Parameter Flag(const char* name)
{
    return Parameter::Flag(QString::fromLatin1(name)).Nullable().Optional();
}

} // namespace

Procedure GetEvents()
{
    Procedure procedure;
    // Unused and NoResources are accepted but not read by the handler; they hold their places in
    // the call.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("Unused")).Nullable(),
        Parameter::DateTime(QStringLiteral("StartDate")),
        Parameter::DateTime(QStringLiteral("EndDate")),
        Parameter::Int(QStringLiteral("EventSys")).Nullable(),
        Parameter::Text(QStringLiteral("Resources"), 4000).Nullable(),
        Parameter::Int(QStringLiteral("NoResources")).Nullable().Optional()};
    procedure.handler = ExecGetEvents;
    procedure.refusalColumns = kEventColumns;
    return procedure;
}

// A meeting may invite a whole organisation: thousands of keys.
constexpr int kMostInviteeKeysText = 200000;

Procedure InsertUpdateEvents()
{
    Procedure procedure;
    // Action and EventSys have to be given, though EventSys may be null. The rest is optional
    // since the actions need different parts of the list, which leaves each action to check what
    // it requires.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("Action")),
        Parameter::Int(QStringLiteral("EventSys")).Nullable().EmptyIsNull(),
        Parameter::Int(QStringLiteral("OrganizationSys"))
            .Nullable()
            .Optional()
            .Owned(OwnedKey::Organization),
        Parameter::Text(QStringLiteral("EventName"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("EventDescription"), 8000).Nullable().Optional(),
        Parameter::DateTime(QStringLiteral("StartDateTime")).Nullable().Optional(),
        Parameter::DateTime(QStringLiteral("EndDateTime")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("UserSys")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("ContactSys")).Nullable().Optional().Owned(OwnedKey::Contact),
        Flag("AllDay"),
        Flag("ExcludeMe"),
        Flag("FutureStatus"),
        Flag("MeOnly"),
        Parameter::Int(QStringLiteral("FutureStatusSys"))
            .Nullable()
            .Optional()
            .OwnedOrNone(OwnedKey::Status),
        Parameter::Int(QStringLiteral("AutoReturnStatusSys"))
            .Nullable()
            .Optional()
            .OwnedOrNone(OwnedKey::Status),
        Parameter::Text(QStringLiteral("FutureStatusMessage"), 4000).Nullable().Optional(),
        Flag("PrivateNote"),
        Flag("EmailNote"),
        Flag("AutoAccept"),
        Parameter::Text(QStringLiteral("Resources"), 4000).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Contacts"), kMostInviteeKeysText).Nullable().Optional()};
    // A removal takes three statements; the transaction keeps statuses from being deleted or
    // unlinked while the event itself stays.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateEvents;
    procedure.refusalColumns = {QStringLiteral("EventSys")};
    // Gives EventSys 0 on a refusal, where success gives the key of the event.
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
