/*
 * Saves a calendar event together with its booked resources, its invited contacts and the future
 * statuses it gives them, as a run of checks followed by writes. SaveEvent turns the arguments
 * into one EventFields, which the later steps share along with the event's key and its creator's
 * contact. Rights, contacts, resource conflicts and the pace of requests are checked before the
 * event row is written: taken resources end the run with a conflict rowset, other failed checks
 * throw Refusal. The event row comes before its links and statuses, which need its key.
 * NewInvitees has to run before PlaceAttendeeStatuses, because it tells new attendees by their not
 * having a status row yet.
 */
#include "eventsave.h"

#include "CalendarKeys.h"
#include "EventBookings.h"
#include "Procedure.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"
#include "futurestatus.h"
#include "mail.h"

#include <QDateTime>
#include <QHash>

namespace qvserver::procedures
{
namespace
{

// The event as the wizard sends it.
struct EventFields {
    QString name;
    QString description;
    // Start and end are the texts made by Sql::DateTimeText; they are compared and bound to the
    // statements in that form.
    QString start;
    QString end;
    bool allDay = false;
    // "Me", here and in meOnly, is the contact that created the event, which is not the caller
    // when a manager updates someone else's event.
    bool excludeMe = false;
    bool futureStatus = false;
    bool meOnly = false;
    QVariant statusSys;       // NULL: none
    QVariant returnStatusSys; // NULL: none
    // Used three times: as the comment of the future status, as the text of the event request note
    // and as the body of the mail.
    QString message;
    bool privateNote = false;
    bool emailNote = false;
    bool autoAccept = false;
    QList<qint32> resources;
    QList<qint32> contacts;
};

// Zero and negative keys both become a null QVariant, so they are stored as SQL NULL: 17 stays 17,
// while 0 gives NULL. RequireFields relies on this when it tests statusSys with isNull.
QVariant KeyOrNull(const Arguments& arguments, const QString& name)
{
    const qint32 key = arguments.Int(name);
    return key > 0 ? QVariant(key) : QVariant();
}

// Checks what can be judged from the arguments alone, before SaveEvent touches the database.
// Whether the contacts belong to the organisation and the resources are free is left to the later
// steps.
EventFields RequireFields(const Arguments& arguments)
{
    const auto flag = [&](const char* name) { return arguments.Flag(QString::fromLatin1(name)); };
    EventFields event;
    event.name = arguments.Text(QStringLiteral("EventName")).trimmed();
    event.description = arguments.Text(QStringLiteral("EventDescription"));
    // The name was trimmed above, so one made of blanks counts as missing too.
    if (event.name.isEmpty())
        throw Refusal(QStringLiteral("an event needs a name"));
    if (arguments.IsNull(QStringLiteral("StartDateTime")) ||
        arguments.IsNull(QStringLiteral("EndDateTime")))
        throw Refusal(QStringLiteral("an event needs its start and end"));
    event.start = Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDateTime")));
    event.end = Sql::DateTimeText(arguments.DateTime(QStringLiteral("EndDateTime")));
    // This compares texts, not times, so it holds only as long as Sql::DateTimeText gives a form
    // that sorts in time order. An end equal to the start is refused as well, so a stored event
    // spans some time.
    if (event.end <= event.start)
        throw Refusal(
            QStringLiteral("event end %1 not after its start %2").arg(event.end, event.start));
    event.allDay = flag("AllDay");
    event.excludeMe = flag("ExcludeMe");
    event.futureStatus = flag("FutureStatus");
    event.meOnly = flag("MeOnly");
    event.statusSys = KeyOrNull(arguments, QStringLiteral("FutureStatusSys"));
    event.returnStatusSys = KeyOrNull(arguments, QStringLiteral("AutoReturnStatusSys"));
    // The status is written into the future status of the attendees, so the flag makes no sense
    // without it. Without the flag a missing status is fine and is stored as NULL.
    if (event.futureStatus && event.statusSys.isNull())
        throw Refusal(QStringLiteral("an event giving a future status needs the status"));
    event.message = arguments.Text(QStringLiteral("FutureStatusMessage"));
    event.privateNote = flag("PrivateNote");
    event.emailNote = flag("EmailNote");
    event.autoAccept = flag("AutoAccept");
    // Resources and contacts arrive as one text each with ";" between the keys, such as "12;5".
    // The order of the resulting list matters, because StoreLinks records it as the position.
    event.resources = KeysOf(arguments.Text(QStringLiteral("Resources")), u';');
    event.contacts = KeysOf(arguments.Text(QStringLiteral("Contacts")), u';');
    return event;
}

// Either right is enough. The answer decides two things that have to agree: who may update another
// contact's event, and whose AutoAccept takes effect.
bool MayManageEvents(ProcedureContext& context)
{
    return context.HasRight(rights::Administrator) ||
           context.HasRight(rights::OrganizationStatusAndCalendar);
}

// The creator's contact of a stored event of the organisation that the caller may update: its
// creator, or one who manages the organisation's events.
qint32 RequireUpdatableEvent(ProcedureContext& context, const QVariant& eventSys)
{
    // Returns the creator rather than a plain yes, because SaveEvent passes it on: MeOnly and
    // ExcludeMe are applied to that contact even when a manager does the saving.
    if (eventSys.isNull() || eventSys.toInt() < 1)
        throw Refusal(QStringLiteral("an update names no event"));
    // With the organisation in the condition, an event of another organisation gives the same
    // refusal as a key that does not exist.
    Sql event(context.Db(), QStringLiteral("SELECT contact_sys FROM events WHERE event_sys = :key "
                                           "AND organization_sys = :org"));
    event.Bind(QStringLiteral("key"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!event.Next())
        throw Refusal(QStringLiteral("event %1 is not of organisation %2")
                          .arg(eventSys.toInt())
                          .arg(context.OrganizationSys()));
    const qint32 creator = event.Value(0).toInt();
    if (creator != context.ContactSys() && !MayManageEvents(context))
        throw Refusal(QStringLiteral("user %1 may not change event %2 of contact %3")
                          .arg(context.UserSys())
                          .arg(eventSys.toInt())
                          .arg(creator));
    return creator;
}

void RequireContacts(ProcedureContext& context, const QList<qint32>& contacts)
{
    // An event without invited contacts is valid, and there would be no keys to put into the IN
    // list.
    if (contacts.isEmpty())
        return;
    Sql query(context.Db(), QStringLiteral("SELECT COUNT(*) FROM contacts WHERE contact_sys ") +
                                InList(QStringLiteral("k"), contacts.size()) +
                                QStringLiteral(" AND organization_sys = :org"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys());
    BindKeys(query, QStringLiteral("k"), contacts);
    // One query checks the whole list: each key has to find its contact in the organisation, so
    // the count must equal the length of the list. For keys 4, 7 and 9 with 9 in another
    // organisation the count is 2 against 3, and the save is refused. A key listed twice matches
    // its row only once and so falls short in the same way.
    if (query.Scalar().toInt() != contacts.size())
        throw Refusal(QStringLiteral("an invited contact is not of organisation %1")
                          .arg(context.OrganizationSys()));
}

// An eventSys of 0 inserts, another key updates. Both statements use the same placeholder names,
// so one chain of Bind calls serves them, and both return event_sys, so the caller gets the key
// either way. A new column has to be added to the update's list, to the insert's columns and
// values, and to the chain.
qint32 StoreEvent(ProcedureContext& context, qint32 eventSys, const EventFields& event)
{
    const QString columns = QStringLiteral(
        "event_name = :name, event_description = :description, start_date = :start, "
        "end_date = :end, all_day = :allDay, exclude_me = :excludeMe, "
        "add_future_status = :futureStatus, me_only = :meOnly, status_sys = :status, "
        "auto_return_status_sys = :back, future_status_message = :message, "
        "private_note = :private, email_note = :email, auto_accept = :autoAccept, "
        "date_updated = :now");
    Sql write(context.Db(),
              eventSys == 0
                  ? QStringLiteral(
                        "INSERT INTO events (organization_sys, contact_sys, created_by_user_sys, "
                        "event_name, event_description, start_date, end_date, all_day, "
                        "exclude_me, add_future_status, me_only, status_sys, "
                        "auto_return_status_sys, future_status_message, private_note, "
                        "email_note, auto_accept, date_updated) VALUES (:org, :contact, :user, "
                        ":name, :description, :start, :end, :allDay, :excludeMe, :futureStatus, "
                        ":meOnly, :status, :back, :message, :private, :email, :autoAccept, :now) "
                        "RETURNING event_sys")
                  : QStringLiteral("UPDATE events SET ") + columns +
                        QStringLiteral(" WHERE event_sys = :key AND organization_sys = :org "
                                       "RETURNING event_sys"));
    // Contact and user are placeholders of the insert alone: an update leaves the creator as
    // stored, even when a manager makes it. The key exists only in the update.
    if (eventSys == 0)
        write.Bind(QStringLiteral("contact"), context.ContactSys())
            .Bind(QStringLiteral("user"), context.UserSys());
    else
        write.Bind(QStringLiteral("key"), eventSys);
    return write.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("name"), event.name)
        .Bind(QStringLiteral("description"), event.description)
        .Bind(QStringLiteral("start"), event.start)
        .Bind(QStringLiteral("end"), event.end)
        .Bind(QStringLiteral("allDay"), event.allDay ? 1 : 0)
        .Bind(QStringLiteral("excludeMe"), event.excludeMe ? 1 : 0)
        .Bind(QStringLiteral("futureStatus"), event.futureStatus ? 1 : 0)
        .Bind(QStringLiteral("meOnly"), event.meOnly ? 1 : 0)
        .Bind(QStringLiteral("status"), event.statusSys)
        .Bind(QStringLiteral("back"), event.returnStatusSys)
        .Bind(QStringLiteral("message"), event.message)
        .Bind(QStringLiteral("private"), event.privateNote ? 1 : 0)
        .Bind(QStringLiteral("email"), event.emailNote ? 1 : 0)
        .Bind(QStringLiteral("autoAccept"), event.autoAccept ? 1 : 0)
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Scalar()
        .toInt();
}

// The event's resources or contacts become the list, in its order.
void StoreLinks(ProcedureContext& context, qint32 eventSys, const char* table, const char* column,
                const QList<qint32>& keys)
{
    // Table and column names cannot be bound as values, so they are put into the statement text.
    // They must therefore be constants of the code, as the two calls in SaveEvent pass them, and
    // not come from the arguments.
    const QString name = QLatin1String(table);
    // The old links are deleted first, so a contact or resource dropped from the list disappears
    // and an empty list leaves none.
    Sql(context.Db(), QStringLiteral("DELETE FROM %1 WHERE event_sys = :event").arg(name))
        .Bind(QStringLiteral("event"), eventSys)
        .Exec();
    // Positions count from 0: the keys 12 and 5 are stored as 12 at position 0 and 5 at position
    // 1.
    for (qsizetype i = 0; i < keys.size(); ++i)
        Sql(context.Db(), QStringLiteral("INSERT INTO %1 (event_sys, %2, organization_sys, "
                                         "position) VALUES (:event, :key, :org, :position)")
                              .arg(name, QLatin1String(column)))
            .Bind(QStringLiteral("event"), eventSys)
            .Bind(QStringLiteral("key"), keys[i])
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("position"), int(i))
            .Exec();
}

// Who gets the event's future status: nobody without the flag or while the organisation has
// future statuses switched off; with MeOnly the creator alone; else the invited contacts; never
// the creator who excluded himself.
QList<qint32> Attendees(ProcedureContext& context, const EventFields& event, qint32 creator)
{
    // An empty answer is more than "nobody new": PlaceAttendeeStatuses then removes the statuses
    // an earlier save gave, except those already made current.
    if (!event.futureStatus || OrganizationSwitch(context.Db(), context.OrganizationSys(),
                                                  QStringLiteral("FutureStatusDisabled")))
        return {};
    // With creator 4 and contacts 4, 7 and 9, MeOnly gives 4, ExcludeMe gives 7 and 9, and both
    // together give nobody. Without MeOnly the creator takes part only if he is in the contacts.
    QList<qint32> attendees = event.meOnly ? QList<qint32>{creator} : event.contacts;
    if (event.excludeMe)
        attendees.removeAll(creator);
    return attendees;
}

// One sender's event requests into one colleague's inbox, counted across sessions and servers:
// at most this many in a minute and in a day.
constexpr int kInvitationsPerMinute = 10;
constexpr int kInvitationsPerDay = 100;
// Both spans are in seconds, the unit of sent_at, which is written from currentSecsSinceEpoch.
constexpr qint64 kMinute = 60;
constexpr qint64 kDay = 24 * 60 * 60;

// The attendees the save sends an event request: those who get a new future status that waits
// for their answer.
QList<qint32> NewInvitees(ProcedureContext& context, qint32 eventSys, const EventFields& event,
                          qint32 creator)
{
    // AutoAccept counts only for a caller who may manage events; from others it is ignored and
    // their requests are paced as usual. The test mirrors the one for accepted in
    // AddAttendeeStatus, and the two must change together, or requests would go out uncounted.
    if (event.autoAccept && MayManageEvents(context))
        return {};
    QList<qint32> invitees = Attendees(context, event, creator);
    // The creator's own status is accepted at once, so no request goes to him.
    invitees.removeAll(creator);
    // A new event has no status rows yet, so there is nothing to subtract.
    if (eventSys == 0 || invitees.isEmpty())
        return invitees;
    Sql existing(context.Db(), QStringLiteral("SELECT contact_sys FROM future_statuses WHERE "
                                              "event_sys = :event AND organization_sys = :org"));
    existing.Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // A status in whatever state takes its contact off the list, as PlaceAttendeeStatuses will not
    // give that contact a second one. Saving an event again therefore uses up the pace only for
    // contacts added since.
    while (existing.Next())
        invitees.removeAll(existing.Value(0).toInt());
    return invitees;
}

// Refuses the whole save when one of its requests would pass the pace of its sender and
// invitee; else counts them.
void PaceInvitations(ProcedureContext& context, const QList<qint32>& invitees)
{
    if (invitees.isEmpty())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The lock is taken on the sender's own contact row because that row exists even when he has
    // sent nothing yet. Without it two saves at the same moment could both read the old counts and
    // together pass the limit.
    const QVariant sender = context.ContactSys();
    // One sender's saves are counted one after the other.
    Sql(context.Db(), QStringLiteral("SELECT contact_sys FROM contacts WHERE contact_sys = :me") +
                          context.dialect().LockRows())
        .Bind(QStringLiteral("me"), sender)
        .Exec();
    // Requests a day old or older no longer matter to either limit. Once they are gone, the
    // COUNT(*) below is the count for the day without a condition of its own.
    Sql(context.Db(), QStringLiteral("DELETE FROM event_invitations WHERE sender_contact_sys = "
                                     ":sender AND sent_at <= :day"))
        .Bind(QStringLiteral("sender"), sender)
        .Bind(QStringLiteral("day"), now - kDay)
        .Exec();
    struct Sent {
        int minute = 0, day = 0;
    };
    QHash<qint32, Sent> sent;
    // One pass yields both counts for each invitee. With now at 1000000, a request sent at 999941
    // counts for the minute and one sent at 999940 does not.
    Sql counts(context.Db(),
               QStringLiteral("SELECT contact_sys, SUM(CASE WHEN sent_at > :minute THEN 1 ELSE 0 "
                              "END), COUNT(*) FROM event_invitations WHERE sender_contact_sys = "
                              ":sender GROUP BY contact_sys"));
    counts.Bind(QStringLiteral("minute"), now - kMinute)
        .Bind(QStringLiteral("sender"), sender)
        .Exec();
    while (counts.Next())
        sent.insert(counts.Value(0).toInt(), {counts.Value(1).toInt(), counts.Value(2).toInt()});
    // Ends the select before further statements run on the same connection.
    counts.Query().finish();
    for (const qint32 invitee : invitees) {
        // An invitee without earlier requests is not in the hash yet; the lookup adds him with
        // both counts at 0.
        Sent& pair = sent[invitee];
        // The counts are raised before the comparison, so they include the request about to be
        // sent. With 9 in the last minute this one makes 10 and passes; with 10 it makes 11 and is
        // refused. The day works alike: the 100th passes, the 101st does not.
        if (++pair.minute > kInvitationsPerMinute || ++pair.day > kInvitationsPerDay)
            throw Refusal(QStringLiteral("contact %1 sends contact %2 more than %3 event requests "
                                         "a minute or %4 a day")
                              .arg(context.ContactSys())
                              .arg(invitee)
                              .arg(kInvitationsPerMinute)
                              .arg(kInvitationsPerDay));
    }
    // A second loop, so that nothing is recorded until the whole list has passed.
    for (const qint32 invitee : invitees)
        Sql(context.Db(), QStringLiteral("INSERT INTO event_invitations (organization_sys, "
                                         "sender_contact_sys, contact_sys, sent_at) VALUES "
                                         "(:org, :sender, :contact, :now)"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("sender"), sender)
            .Bind(QStringLiteral("contact"), invitee)
            .Bind(QStringLiteral("now"), now)
            .Exec();
}

// A contact that is not found or has no usable address gets no mail, and the save goes on: the
// mail only accompanies the stored status.
void MailAttendee(ProcedureContext& context, const EventFields& event, qint32 contactSys)
{
    Sql names(context.Db(), QStringLiteral("SELECT first_name, last_name, email_address FROM "
                                           "contacts WHERE contact_sys = :to"));
    names.Bind(QStringLiteral("to"), contactSys).Exec();
    if (!names.Next())
        return;
    MailMessage message;
    message.toAddress = names.Value(2).toString().trimmed();
    // The outer trim removes the joining blank when one of the names is empty, so a lone last name
    // does not start with a space.
    message.toName =
        (names.Value(0).toString().trimmed() + u' ' + names.Value(1).toString().trimmed())
            .trimmed();
    names.Query().finish();
    if (!IsPlainAddress(message.toAddress))
        return;
    message.subject = event.name;
    message.body = event.message;
    // Handed over for after the commit, because steps of the save still follow and a failure there
    // would leave mail about an event that was not stored.
    MailAfterCommit(context, message, "event mail");
}

// A new attendee's future status of the event: the creator's, and with AutoAccept of one who
// manages the organisation's events everybody's, accepted; the others' waiting for the answer
// to an event request note (mailed too with EmailNote).
void AddAttendeeStatus(ProcedureContext& context, qint32 eventSys, const EventFields& event,
                       qint32 creator, qint32 contactSys, const QVariant& returnStatus)
{
    // The result goes into processed as 0 for accepted and 2 for waiting; PlaceAttendeeStatuses
    // reads 1 as already made current. The creator is the event's, so when a manager updates the
    // event, the creator's status is still accepted at once.
    const bool accepted = contactSys == creator || (event.autoAccept && MayManageEvents(context));
    Sql(context.Db(),
        QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, status_sys, "
                       "start_date, date_returning, comment, auto_return_status, "
                       "return_status_sys, event_sys, processed, date_updated, "
                       "updated_by_user_sys) VALUES (:contact, :org, :status, :start, :end, "
                       ":comment, :auto, :back, :event, :processed, :now, :user)"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("status"), event.statusSys)
        .Bind(QStringLiteral("start"), event.start)
        .Bind(QStringLiteral("end"), event.end)
        .Bind(QStringLiteral("comment"), event.message)
        .Bind(QStringLiteral("auto"), returnStatus.isNull() ? 0 : 1)
        .Bind(QStringLiteral("back"), returnStatus)
        .Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("processed"), accepted ? 0 : 2)
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("user"), context.UserSys())
        .Exec();
    if (contactSys == creator)
        return;
    // The note's author is the caller, who may be a manager and not the creator. Its event_request
    // mark and event_sys are what PlaceAttendeeStatuses later uses to find and withdraw it.
    if (!accepted)
        Sql(context.Db(),
            QStringLiteral("INSERT INTO contact_notes (organization_sys, contact_sys, "
                           "entered_by_contact_sys, note_text, private_note, date_entered, "
                           "event_request, event_sys) VALUES (:org, :contact, :author, :text, "
                           ":private, :now, 1, :event)"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("contact"), contactSys)
            .Bind(QStringLiteral("author"), context.ContactSys())
            .Bind(QStringLiteral("text"), event.message)
            .Bind(QStringLiteral("private"), event.privateNote ? 1 : 0)
            .Bind(QStringLiteral("now"), context.ServerNowText())
            .Bind(QStringLiteral("event"), eventSys)
            .Exec();
    // Stands outside the branch above, so attendees whose status a manager accepted for them are
    // mailed too, although they get no request note.
    if (event.emailNote)
        MailAttendee(context, event, contactSys);
}

// The attendees' future statuses follow the saved event: those still attending are moved to its
// span and status, those no longer attending lose theirs with the unanswered request, new ones
// get one. Statuses already made current are history and stay.
void PlaceAttendeeStatuses(ProcedureContext& context, qint32 eventSys, const EventFields& event,
                           qint32 creator)
{
    const QList<qint32> attendees = Attendees(context, event, creator);
    // The return status counts only while the organisation allows automatic updates. Otherwise it
    // is null here, which also sets auto_return_status to 0, although the event row keeps the
    // status that was chosen.
    const QVariant returnStatus = OrganizationSwitch(context.Db(), context.OrganizationSys(),
                                                     QStringLiteral("AllowAutoFutureStatusUpdate"))
                                      ? event.returnStatusSys
                                      : QVariant();
    QList<qint32> placed;
    Sql existing(context.Db(),
                 QStringLiteral("SELECT future_status_sys, contact_sys, processed FROM "
                                "future_statuses WHERE event_sys = :event AND "
                                "organization_sys = :org ORDER BY future_status_sys"));
    existing.Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    struct Existing {
        qint32 futureStatusSys, contactSys, processed;
    };
    // The rows are copied and the select is finished first, because the loop below updates and
    // deletes in the table it reads.
    QVector<Existing> rows;
    while (existing.Next())
        rows.append(
            {existing.Value(0).toInt(), existing.Value(1).toInt(), existing.Value(2).toInt()});
    existing.Query().finish();
    for (const Existing& row : rows) {
        const bool attending = attendees.contains(row.contactSys);
        // Noted before the test for processed, so an attendee whose status is already current
        // counts as placed and gets no second one.
        if (attending)
            placed << row.contactSys;
        if (row.processed == 1)
            continue;
        // The update leaves processed alone: a waiting request keeps waiting and an accepted one
        // stays accepted, and neither a new note nor a mail goes out for the new span.
        if (attending) {
            Sql(context.Db(),
                QStringLiteral("UPDATE future_statuses SET status_sys = :status, start_date = "
                               ":start, date_returning = :end, comment = :comment, "
                               "auto_return_status = :auto, return_status_sys = :back, "
                               "date_updated = :now, updated_by_user_sys = :user "
                               "WHERE future_status_sys = :key"))
                .Bind(QStringLiteral("status"), event.statusSys)
                .Bind(QStringLiteral("start"), event.start)
                .Bind(QStringLiteral("end"), event.end)
                .Bind(QStringLiteral("comment"), event.message)
                .Bind(QStringLiteral("auto"), returnStatus.isNull() ? 0 : 1)
                .Bind(QStringLiteral("back"), returnStatus)
                .Bind(QStringLiteral("now"), context.ServerNowText())
                .Bind(QStringLiteral("user"), context.UserSys())
                .Bind(QStringLiteral("key"), row.futureStatusSys)
                .Exec();
            continue;
        }
        Sql(context.Db(),
            QStringLiteral("DELETE FROM future_statuses WHERE future_status_sys = :key"))
            .Bind(QStringLiteral("key"), row.futureStatusSys)
            .Exec();
        // Only a request still unanswered is withdrawn; a note whose event_status is no longer 0
        // stays.
        Sql(context.Db(), QStringLiteral("DELETE FROM contact_notes WHERE event_sys = :event AND "
                                         "contact_sys = :contact AND organization_sys = :org AND "
                                         "event_request = 1 AND event_status = 0"))
            .Bind(QStringLiteral("event"), eventSys)
            .Bind(QStringLiteral("contact"), row.contactSys)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
    }
    // Suppose the attendees are 5 and 8, and rows exist for 5 (processed 1) and 9 (processed 2).
    // Then 5 is left as it is, 9 loses its status and request, and 8 gets a new status here.
    for (const qint32 contactSys : attendees)
        if (!placed.contains(contactSys))
            AddAttendeeStatus(context, eventSys, event, creator, contactSys, returnStatus);
    // Comes last, when moved and new statuses alike have their final span.
    SettlePassedFutureStatuses(context, FutureStatusesOf::Event, eventSys);
}

} // namespace

rowset::Recordset SaveEvent(ProcedureContext& context, const Arguments& arguments)
{
    // A value other than 2 takes the path of a new event.
    const bool update = arguments.Int(QStringLiteral("Action")) == 2;
    const EventFields event = RequireFields(arguments);
    const qint32 creator =
        update ? RequireUpdatableEvent(context, arguments.Value(QStringLiteral("EventSys")))
               : context.ContactSys();
    // From here on 0 stands for a new event, in TakenResources, NewInvitees and StoreEvent alike.
    qint32 eventSys = update ? arguments.Int(QStringLiteral("EventSys")) : 0;
    RequireContacts(context, event.contacts);
    // The lock comes before the look for conflicts; the other way round, another save could book
    // the same resource between the look and the store.
    LockResources(context, event.resources, true);
    const QVector<TakenResource> taken =
        TakenResources(context, event.resources, eventSys, event.start, event.end);
    if (!taken.isEmpty())
        return ConflictRowset(taken);
    // Comes after the conflict check, so an attempt that ends in a conflict does not use up the
    // sender's pace.
    PaceInvitations(context, NewInvitees(context, eventSys, event, creator));
    // For a new event this replaces the 0 with the key just given, which the links and statuses
    // below need.
    eventSys = StoreEvent(context, eventSys, event);
    StoreLinks(context, eventSys, "event_resources", "resource_sys", event.resources);
    StoreLinks(context, eventSys, "event_contacts", "contact_sys", event.contacts);
    PlaceAttendeeStatuses(context, eventSys, event, creator);
    return OneRow({QStringLiteral("EventSys")}, {eventSys});
}

} // namespace qvserver::procedures
