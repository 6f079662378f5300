/*
 * Serves the contact picker and the notes contacts leave for each other, including notes that ask
 * for an answer to an event. Each public function describes a call by its parameters, storage
 * mode, handler and refusal columns; the four that change a note share Writing. Handlers take the
 * acting user, contact and organisation from the session. Reads of notes first pass
 * RequireOwnContact, and changes to an existing note first pass RequireOwnNote; both throw a
 * Refusal before the handler goes further. Answering an event also changes the contact's future
 * status, so it reaches beyond the notes table.
 */
#include "messages.h"

#include "Arguments.h"
#include "ContactColumns.h"
#include "OrganizationSettings.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "ServerLog.h"
#include "Sql.h"
#include "futurestatus.h"
#include "notifications.h"

#include <QHash>
#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// Rows of the picker are filled by position, so this order must agree with both AddRow calls in
// ExecGetContactSelectionList. blnGroup is 1 on a group's heading row and 0 on a member's row.
const QStringList kSelectionColumns = {
    QStringLiteral("blnGroup"),    QStringLiteral("GroupSys"), QStringLiteral("GroupName"),
    QStringLiteral("ContactSys"),  QStringLiteral("UserSys"),  QStringLiteral("FirstName"),
    QStringLiteral("LastName"),    QStringLiteral("UserName"), QStringLiteral("ChatStatus"),
    QStringLiteral("EmailAddress")};

// These names are also the aliases in the notes query, and each value is fetched by its name. A
// column added here without such an alias would come out empty.
const QStringList kNoteColumns = {
    QStringLiteral("NoteSys"),       QStringLiteral("DateEntered"), QStringLiteral("EnteredBySys"),
    QStringLiteral("EnteredByName"), QStringLiteral("NoteText"),    QStringLiteral("DateRead"),
    QStringLiteral("EventRequest"),  QStringLiteral("EventStatus"), QStringLiteral("EventSys")};

const QStringList kUnreadColumns = {QStringLiteral("NoteCount"),
                                    QStringLiteral("SettingsDateUpdated"),
                                    QStringLiteral("PendingNotifications")};

const QStringList kResult = {QStringLiteral("Result")};

rowset::Recordset Result(int value)
{
    return OneRow(kResult, {value});
}

// The caption of the board's friends tab, which the picker shows as the group of GroupSys 0.
const QString kMyFriendsName = QStringLiteral("My Friends");
// Must equal the literal 0 that the friends half of the members query selects as GroupSys. Stored
// groups need other keys, or their members would be mixed with the friends.
constexpr qint32 kMyFriendsSys = 0;

// A member row's columns.
const QString kMemberColumns =
    QStringLiteral("c.contact_sys AS \"ContactSys\", u.user_sys AS \"UserSys\", "
                   "c.first_name AS \"FirstName\", c.last_name AS \"LastName\", "
                   "u.user_name AS \"UserName\", u.chat_status AS \"ChatStatus\", "
                   "c.email_address AS \"EmailAddress\" ");
// Whom the picker lists of the memberships in table %1: contacts of the organisation with an
// enabled user that is no guest.
const QString kListedMembers =
    QStringLiteral("JOIN contacts c ON c.contact_sys = %1.contact_sys "
                   "AND c.organization_sys = %1.organization_sys "
                   "JOIN users u ON u.contact_sys = c.contact_sys "
                   "WHERE %1.organization_sys = :org AND c.current_value = 1 "
                   "AND u.current_value = 1 AND u.guest = 0 ");

// One query fetches the friends and the members of all groups, and a second one lists the groups,
// so no query per group is needed. A contact in several groups gets a row under each of them.
// Contact and membership must belong to the same organisation, which limits the friends to the
// session's organisation too.
rowset::Recordset ExecGetContactSelectionList(ProcedureContext& context, const Arguments&)
{
    // The session user's friends under GroupSys 0, then every group's members; by name.
    Sql members(context.Db(),
                QStringLiteral("SELECT * FROM (SELECT 0 AS \"GroupSys\", ") + kMemberColumns +
                    QStringLiteral("FROM friends f ") + kListedMembers.arg(QStringLiteral("f")) +
                    QStringLiteral("AND f.user_sys = :user UNION ALL "
                                   "SELECT m.group_sys AS \"GroupSys\", ") +
                    kMemberColumns + QStringLiteral("FROM group_members m ") +
                    kListedMembers.arg(QStringLiteral("m")) +
                    QStringLiteral(") listed ORDER BY \"GroupSys\", lower(\"LastName\"), "
                                   "lower(\"FirstName\"), \"ContactSys\""));
    members.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("user"), context.UserSys())
        .Exec();
    // Rows are appended in the order of the query, so each list stays sorted by last name, first
    // name and key. The hash has no order of its own, which does no harm, as the order of the
    // groups comes from the second query.
    QHash<qint32, QVector<QSqlRecord>> byGroup;
    while (members.Next()) {
        const QSqlRecord record = members.Query().record();
        byGroup[record.value(QStringLiteral("GroupSys")).toInt()].append(record);
    }

    rowset::Recordset answer(kSelectionColumns);
    // Writes the heading row and then the members, all with the same GroupSys and name. A group 7
    // with two members gives three rows, with blnGroup 1, 0 and 0.
    const auto addGroup = [&](qint32 groupSys, const QString& groupName) {
        answer.AddRow(
            {1, groupSys, groupName, 0, 0, QString(), QString(), QString(), 0, QString()});
        // For a group without listed members value() gives an empty list, so the heading stands
        // alone.
        for (const QSqlRecord& member : byGroup.value(groupSys)) {
            const auto value = [&](const char* column) {
                return member.value(QString::fromLatin1(column));
            };
            // ChatStatus is reduced to 1 or 0: a null or any number other than 1 is shown as 0.
            answer.AddRow({0, groupSys, groupName, value("ContactSys"), value("UserSys"),
                           value("FirstName"), value("LastName"), value("UserName"),
                           value("ChatStatus").toInt() == 1 ? 1 : 0, value("EmailAddress")});
        }
    };
    // The friends group is left out when it has no listed member, whereas a current group of the
    // organisation is shown even when empty.
    if (byGroup.contains(kMyFriendsSys))
        addGroup(kMyFriendsSys, kMyFriendsName);
    // The members query does not look at a group's current_value. Members of a group that is no
    // longer current were read too, but they are dropped here because their group is not listed.
    Sql groups(context.Db(),
               QStringLiteral("SELECT group_sys AS \"GroupSys\", name AS \"GroupName\" "
                              "FROM organization_groups WHERE organization_sys = :org "
                              "AND current_value = 1 ORDER BY lower(name), group_sys"));
    groups.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    while (groups.Next())
        addGroup(groups.Query().value(QStringLiteral("GroupSys")).toInt(),
                 groups.Query().value(QStringLiteral("GroupName")).toString());
    return answer;
}

// The contact a client names must be the session's own.
void RequireOwnContact(ProcedureContext& context, const Arguments& arguments, const char* what)
{
    const qint32 contact = arguments.Int(QStringLiteral("ContactSys"));
    // The Owned mark on the parameter admits any contact of the organisation; this narrows it to
    // the session's own, so colleagues cannot read each other's notes through these calls.
    if (contact != context.ContactSys())
        throw Refusal(QStringLiteral("%1 of contact %2 asked by contact %3")
                          .arg(QString::fromLatin1(what))
                          .arg(contact)
                          .arg(context.ContactSys()));
}

rowset::Recordset ExecGetContactNotes(ProcedureContext& context, const Arguments& arguments)
{
    RequireOwnContact(context, arguments, "notes");
    // The join does not ask whether the author is still current, so notes from a former contact
    // stay in the list with their name. The newest come first, and the key settles the order of
    // notes entered at the same time.
    Sql notes(context.Db(),
              QStringLiteral("SELECT n.note_sys AS \"NoteSys\", n.date_entered AS \"DateEntered\", "
                             "n.entered_by_contact_sys AS \"EnteredBySys\", "
                             "trim(a.first_name || ' ' || a.last_name) AS \"EnteredByName\", "
                             "n.note_text AS \"NoteText\", n.date_read AS \"DateRead\", "
                             "n.event_request AS \"EventRequest\", "
                             "n.event_status AS \"EventStatus\", n.event_sys AS \"EventSys\" "
                             "FROM contact_notes n "
                             "JOIN contacts a ON a.contact_sys = n.entered_by_contact_sys "
                             "WHERE n.contact_sys = :contact AND n.organization_sys = :org "
                             "ORDER BY n.date_entered DESC, n.note_sys DESC"));
    notes.Bind(QStringLiteral("contact"), context.ContactSys())
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    rowset::Recordset answer(kNoteColumns);
    while (notes.Next()) {
        const QSqlRecord note = notes.Query().record();
        QVector<QVariant> row;
        for (const QString& column : kNoteColumns) {
            // The name decides the conversion: columns that begin with "Date" go through WallClock
            // and the others are passed on as stored. A new column with such a name would be
            // converted as well.
            const QVariant value = note.value(column);
            row << (column.startsWith(u"Date") ? WallClock(value) : value);
        }
        answer.AddRow(row);
    }
    return answer;
}

rowset::Recordset ExecGetContactNotesUnread(ProcedureContext& context, const Arguments& arguments)
{
    RequireOwnContact(context, arguments, "unread notes");
    const QVariant count =
        Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM contact_notes "
                                         "WHERE contact_sys = :contact AND date_read IS NULL"))
            .Bind(QStringLiteral("contact"), context.ContactSys())
            .Scalar();
    // The values stand in the order of kUnreadColumns. The date of the marquee settings travels
    // with the counts, so one call covers unread notes, changed settings and pending
    // notifications.
    return OneRow(kUnreadColumns,
                  {count.toInt(), MarqueeDateUpdated(context.Db(), context.OrganizationSys()),
                   PendingNotificationCount(context, context.ContactSys())});
}

// Refuses a note that was not left for the session's contact.
void RequireOwnNote(ProcedureContext& context, qint32 noteSys)
{
    // Scalar gives null when no row matches. A note that does not exist and a note left for
    // someone else are refused in the same way, with the same text.
    const QVariant found =
        Sql(context.Db(), QStringLiteral("SELECT 1 FROM contact_notes "
                                         "WHERE note_sys = :note AND contact_sys = :contact"))
            .Bind(QStringLiteral("note"), noteSys)
            .Bind(QStringLiteral("contact"), context.ContactSys())
            .Scalar();
    if (found.isNull())
        throw Refusal(QStringLiteral("note %1 was not left for contact %2")
                          .arg(noteSys)
                          .arg(context.ContactSys()));
}

rowset::Recordset ExecSetNoteRead(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 noteSys = arguments.Int(QStringLiteral("NoteSys"));
    RequireOwnNote(context, noteSys);
    // The condition on date_read keeps the time of the first reading: marking the note again
    // changes no row.
    Sql mark(context.Db(), QStringLiteral("UPDATE contact_notes SET date_read = :now "
                                          "WHERE note_sys = :note AND contact_sys = :contact "
                                          "AND date_read IS NULL"));
    mark.Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("note"), noteSys)
        .Bind(QStringLiteral("contact"), context.ContactSys())
        .Exec();
    // 1 when this call marked the note, 0 when it had been read before. That 0 is an ordinary
    // answer and not a refusal.
    return Result(mark.RowsAffected() == 1 ? 1 : 0);
}

rowset::Recordset ExecDeleteNote(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 noteSys = arguments.Int(QStringLiteral("NoteSys"));
    RequireOwnNote(context, noteSys);
    Sql(context.Db(), QStringLiteral("DELETE FROM contact_notes "
                                     "WHERE note_sys = :note AND contact_sys = :contact"))
        .Bind(QStringLiteral("note"), noteSys)
        .Bind(QStringLiteral("contact"), context.ContactSys())
        .Exec();
    // The note was found just before in the same transaction, so the count of deleted rows is not
    // checked. Deleting the same note a second time is refused by RequireOwnNote, since the row is
    // gone.
    return Result(1);
}

// Accepting lets the future-status processor apply the session contact's future status of the
// event, which waited unaccepted (processed 2); rejecting removes it.
rowset::Recordset ExecEventAcceptStatus(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 noteSys = arguments.Int(QStringLiteral("NoteSys"));
    const qint32 status = arguments.Int(QStringLiteral("EventStatus"));
    // 1 accepts and 2 rejects. Other values must stop here, because further down whatever is not 1
    // is treated as a rejection and deletes the future status.
    if (status != 1 && status != 2)
        throw Refusal(QStringLiteral("event answer %1 is neither 1 nor 2").arg(status));
    RequireOwnNote(context, noteSys);
    // Requiring event_status 0 lets a request be answered once: a second answer matches no row and
    // is refused below. RETURNING hands back the event of the updated note without another query.
    Sql answer(context.Db(), QStringLiteral("UPDATE contact_notes SET event_status = :status "
                                            "WHERE note_sys = :note AND contact_sys = :contact "
                                            "AND event_request = 1 AND event_status = 0 "
                                            "RETURNING event_sys"));
    answer.Bind(QStringLiteral("status"), status)
        .Bind(QStringLiteral("note"), noteSys)
        .Bind(QStringLiteral("contact"), context.ContactSys())
        .Exec();
    if (!answer.Next())
        throw Refusal(QStringLiteral("note %1 is no unanswered event request").arg(noteSys));
    const QVariant eventSys = answer.Value(0);
    // The event key has been copied out, so the statement can be closed before the next writes run
    // on the same connection.
    answer.Query().finish();
    // A request that names no event has no future status to change; the answer stored on the note
    // is all there is to do.
    if (eventSys.isNull())
        return Result(1);
    // Both branches touch only rows still waiting with processed 2. Accepting event 40 turns its
    // waiting rows from 2 to 0, rejecting it deletes them, and rows of that event in another state
    // stay as they are. Finding no such row is no error, and the call still answers 1.
    Sql(context.Db(), status == 1 ? QStringLiteral("UPDATE future_statuses SET processed = 0 "
                                                   "WHERE contact_sys = :contact "
                                                   "AND organization_sys = :org "
                                                   "AND event_sys = :event AND processed = 2")
                                  : QStringLiteral("DELETE FROM future_statuses "
                                                   "WHERE contact_sys = :contact "
                                                   "AND organization_sys = :org "
                                                   "AND event_sys = :event AND processed = 2"))
        .Bind(QStringLiteral("contact"), context.ContactSys())
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("event"), eventSys)
        .Exec();
    // An event accepted after it ended is history.
    if (status == 1)
        SettlePassedFutureStatuses(context, FutureStatusesOf::Event, eventSys.toInt());
    return Result(1);
}

rowset::Recordset ExecAddContactNote(ProcedureContext& context, const Arguments& arguments)
{
    // Asked before the insert and counted by user, so a user's sessions share one limit. Only the
    // first denial of a run is logged.
    const RateLimiter::Verdict verdict =
        context.services().notesPerUser.Take(QString::number(context.UserSys()));
    if (verdict != RateLimiter::Verdict::Allowed) {
        if (verdict == RateLimiter::Verdict::FirstDenied)
            qCWarning(serverLog).noquote()
                << "notes of user" << context.UserSys()
                << "refused: too many in a short time; the next ones wait a moment";
        // A note over the limit is not stored and not queued. The client gets the same 0 as for a
        // refusal and has to send the note again.
        return Result(0);
    }
    // The recipient is of the organisation: the dispatcher has checked it.
    Sql(context.Db(),
        QStringLiteral("INSERT INTO contact_notes (organization_sys, contact_sys, "
                       "entered_by_contact_sys, note_text, private_note, date_entered) "
                       "VALUES (:org, :contact, :author, :text, :private, :now)"))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("author"), context.ContactSys())
        .Bind(QStringLiteral("text"), arguments.Text(QStringLiteral("NoteText")))
        .Bind(QStringLiteral("private"), arguments.Flag(QStringLiteral("Private")) ? 1 : 0)
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Exec();
    // The author stored with the note is the session's contact and not the UserSys the client
    // sent, so a note cannot be left in another's name.
    return Result(1);
}

// The signed-in user a client names; who acts is always the session's user.
Parameter ActingUser()
{
    // Returned by value, so a caller can add to it, as GetContactNotes does with Optional(0).
    return Parameter::Int(QStringLiteral("UserSys")).OwnedOrNone(OwnedKey::User);
}

// A write of notes only, unless keepsBoard is false (an event answer changes a future status).
Procedure Writing(QVector<Parameter> parameters, Handler handler, bool keepsBoard = true)
{
    // The transaction holds the ownership check and the write together. For an event answer it
    // also makes the note and the future status change as one, so a failure between the two leaves
    // neither. A refusal answers Result 0 in the same column as a normal answer.
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = Storage::Transaction;
    procedure.keepsBoard = keepsBoard;
    procedure.handler = handler;
    procedure.refusalColumns = kResult;
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace

Procedure GetContactSelectionList()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        ActingUser(), Parameter::Flag(QStringLiteral("LimitMyFriendsToOrg")).Optional(0)};
    // The handler only reads, so it needs no transaction. It takes user and organisation from the
    // session and looks at none of the arguments.
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetContactSelectionList;
    procedure.refusalColumns = kSelectionColumns;
    return procedure;
}

Procedure GetContactNotes()
{
    Procedure procedure;
    // The client always sends NULL in the second and third place; nothing is read from them.
    procedure.parameters = {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
                            Parameter::Int(QStringLiteral("Extra1")).Nullable().Optional(),
                            Parameter::Int(QStringLiteral("Extra2")).Nullable().Optional(),
                            ActingUser().Optional(0)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetContactNotes;
    procedure.refusalColumns = kNoteColumns;
    return procedure;
}

Procedure GetContactNotesUnread()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact), ActingUser(),
        // The client always sends 1.
        Parameter::Int(QStringLiteral("Kind")).Optional(1),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization).Optional()};
    // Counting the pending notifications collects them first.
    procedure.storage = Storage::Transaction;
    // The transaction is there for the collecting of notifications; the board itself is not
    // changed by this call.
    procedure.keepsBoard = true;
    procedure.handler = ExecGetContactNotesUnread;
    procedure.refusalColumns = kUnreadColumns;
    return procedure;
}

Procedure SetNoteRead()
{
    // Parameters are matched by place, and here the user comes before the note, the reverse of
    // DeleteNote. NoteSys carries no Owned mark, so the handler's own check with RequireOwnNote
    // must stay.
    return Writing({ActingUser(), Parameter::Int(QStringLiteral("NoteSys"))}, ExecSetNoteRead);
}

Procedure DeleteNote()
{
    return Writing({Parameter::Int(QStringLiteral("NoteSys")), ActingUser()}, ExecDeleteNote);
}

Procedure EventAcceptStatus()
{
    // No user is passed at all: the handler goes by the session's contact. The last argument is
    // false because the answer can change future_statuses, which the other writes here leave
    // alone.
    return Writing(
        {Parameter::Int(QStringLiteral("NoteSys")), Parameter::Int(QStringLiteral("EventStatus"))},
        ExecEventAcceptStatus, false);
}

Procedure AddContactNote()
{
    // The recipient may be any contact of the organisation, so Owned is enough here and
    // RequireOwnContact is not used. Without the Private argument the note is stored as not
    // private.
    return Writing({Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
                    Parameter::Text(QStringLiteral("NoteText"), 4000), ActingUser(),
                    Parameter::Flag(QStringLiteral("Private")).Optional(0)},
                   ExecAddContactNote);
}

} // namespace qvserver::procedures
