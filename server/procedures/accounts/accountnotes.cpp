/*
 * Reads, saves and deletes the notes and to-dos of customer accounts. The functions at the end
 * each pair a parameter list with a handler; the handlers look arguments up by name, so a name
 * changed in one place must change in the other. Dates go through ParseNoteDate both as filters
 * and as values to store, and their fixed digit order is what lets the SQL compare and sort them
 * as texts. A save checks the stored type, the message, the sent type, the account and the named
 * users before its single write, and a failed check leaves by Refusal.
 */
#include "accountnotes.h"

#include "Arguments.h"
#include "CardDigits.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "UserStatuses.h"

#include <QDateTime>

namespace qvserver::procedures
{
namespace
{

// The to-do types: only they carry a due date, a status and an assignee.
bool IsToDoType(qint32 type)
{
    // For a type outside these two ExecSaveNote stores no due date, status or assignee, so
    // changing a note from 100200 to a plain type clears all three columns.
    return type == 100200 || type == 100300;
}

// The inner joins drop a note whose account or type has no row, while the left joins keep a note
// with no creator, modifier or assignee. Joining a NULL with || gives NULL, so COALESCE also steps
// in when only one half of a name is missing. The text ends in a blank because callers append
// WHERE directly.
const QString kSelectNotes = QStringLiteral(
    "SELECT n.customer_note_sys AS \"TarquelCustomerNoteSys\", "
    "n.customer_account_sys AS \"TarquelCustomerSys\", "
    "a.organization_name AS \"OrganizationName\", n.note_date AS \"NoteDate\", "
    "n.customer_note_type_sys AS \"TarquelCustomerNoteTypeSys\", "
    "t.type_description AS \"TypeDescription\", t.user_selectable AS \"UserSelectable\", "
    "n.created_by_user_sys AS \"CreatedByUserSys\", "
    "COALESCE(cc.first_name || ' ' || cc.last_name, '') AS \"CreatedByName\", "
    "n.modified_by_user_sys AS \"ModifiedByUserSys\", "
    "COALESCE(mc.first_name || ' ' || mc.last_name, '') AS \"ModifiedByName\", "
    "n.assigned_to_user_sys AS \"AssignedToUserSys\", "
    "COALESCE(ac.first_name || ' ' || ac.last_name, '') AS \"AssignedToName\", "
    "n.to_do_due_date AS \"ToDoDueDate\", n.to_do_status AS \"ToDoStatus\", "
    "n.message AS \"Message\", n.date_created AS \"DateCreated\" "
    "FROM customer_notes n "
    "JOIN customer_accounts a ON a.customer_account_sys = n.customer_account_sys "
    "JOIN customer_note_types t ON t.customer_note_type_sys = n.customer_note_type_sys "
    "LEFT JOIN users cu ON cu.user_sys = n.created_by_user_sys "
    "LEFT JOIN contacts cc ON cc.contact_sys = cu.contact_sys "
    "LEFT JOIN users mu ON mu.user_sys = n.modified_by_user_sys "
    "LEFT JOIN contacts mc ON mc.contact_sys = mu.contact_sys "
    "LEFT JOIN users au ON au.user_sys = n.assigned_to_user_sys "
    "LEFT JOIN contacts ac ON ac.contact_sys = au.contact_sys ");

// A note without a date sorts by its creation time, which is stored in the same digit order. The
// key breaks ties, so notes of the same minute keep a stable order.
const QString kOrder = QStringLiteral(
    " ORDER BY COALESCE(n.note_date, n.date_created) DESC, n.customer_note_sys DESC");

// Gives a null QString for an absent date, so callers test isNull() to tell "none" from a value.
// The refusal names the argument but not the text that was sent.
QString NoteDateArgument(const Arguments& arguments, const QString& name)
{
    QString stored;
    if (!ParseNoteDate(arguments.Text(name), &stored))
        throw Refusal(QStringLiteral("%1 is no date").arg(name));
    return stored;
}

// Lists every type, selectable or not, and passes the flag on to the caller. The rule itself is
// enforced on saving, by RequireSelectableType.
rowset::Recordset ExecGetNoteTypes(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT type_description AS \"TypeDescription\", "
                             "customer_note_type_sys AS \"TarquelCustomerNoteTypeSys\", "
                             "user_selectable AS \"UserSelectable\" FROM customer_note_types "
                             "ORDER BY customer_note_type_sys"));
    query.Exec();
    return RowsetOf(query);
}

// Has two modes: a note key answers that note and ignores all other filters, while a NULL key
// builds a search from whichever filters are set. An unknown key is not refused here; the query
// just matches nothing.
rowset::Recordset ExecGetNotes(ProcedureContext& context, const Arguments& arguments)
{
    if (!arguments.IsNull(QStringLiteral("TarquelCustomerNoteSys"))) {
        Sql query(context.Db(), kSelectNotes + QStringLiteral("WHERE n.customer_note_sys = :key"));
        query.Bind(QStringLiteral("key"), arguments.Int(QStringLiteral("TarquelCustomerNoteSys")))
            .Exec();
        return RowsetOf(query);
    }
    // Keeps the WHERE clause valid when no filter is set. Each helper below adds its condition and
    // its value together, so a placeholder in the text has a value to bind.
    QStringList where = {QStringLiteral("1 = 1")};
    QVariantHash values;
    // The argument name doubles as the placeholder name, so an argument can feed one condition
    // only. Column and argument names are literals of this function; what the caller sent goes
    // into the bound values, not into the SQL text.
    const auto key = [&](const char* argument, const char* column) {
        const qint32 value = arguments.Int(QString::fromLatin1(argument));
        if (value <= 0)
            return;
        where << QStringLiteral("%1 = :%2")
                     .arg(QLatin1StringView(column), QLatin1StringView(argument));
        values.insert(QString::fromLatin1(argument), value);
    };
    key("TarquelCustomerSys", "n.customer_account_sys");
    key("CreatedByUserSys", "n.created_by_user_sys");
    key("ModifiedByUserSys", "n.modified_by_user_sys");
    key("TarquelCustomerNoteTypeSys", "n.customer_note_type_sys");
    key("AssignedToUserSys", "n.assigned_to_user_sys");
    // A text of blanks only counts as no filter. The SQL names a backslash as the escape
    // character, which has to agree with the pattern ContainsPattern builds.
    const auto contains = [&](const char* argument, const char* column) {
        const QString text = arguments.Text(QString::fromLatin1(argument)).trimmed();
        if (text.isEmpty())
            return;
        where << QStringLiteral("lower(%1) LIKE lower(:%2) ESCAPE '\\'")
                     .arg(QLatin1StringView(column), QLatin1StringView(argument));
        values.insert(QString::fromLatin1(argument), ContainsPattern(text));
    };
    contains("CustomerText", "a.organization_name");
    contains("Message", "n.message");
    // A day's range takes in its times: "to" runs up to the next day.
    const auto range = [&](const char* from, const char* to, const char* column) {
        const QString first = NoteDateArgument(arguments, QString::fromLatin1(from));
        if (!first.isNull()) {
            where << QStringLiteral("%1 >= :%2")
                         .arg(QLatin1StringView(column), QLatin1StringView(from));
            // Drops any time, so the range starts with the day itself: '20310430 15:00' becomes
            // '20310430', which as a text sorts before every timed note of that day.
            values.insert(QString::fromLatin1(from), first.left(8));
        }
        const QString last = NoteDateArgument(arguments, QString::fromLatin1(to));
        if (!last.isNull()) {
            where
                << QStringLiteral("%1 < :%2").arg(QLatin1StringView(column), QLatin1StringView(to));
            // Adding a day through QDate carries over month and year ends: a last day of
            // '20310430' gives "< '20310501'", which keeps '20310430 23:59' and leaves out
            // '20310501'.
            values.insert(QString::fromLatin1(to),
                          QDate::fromString(last.left(8), QStringLiteral("yyyyMMdd"))
                              .addDays(1)
                              .toString(QStringLiteral("yyyyMMdd")));
        }
    };
    // A NULL date satisfies neither comparison, so setting either end of a range also leaves out
    // the notes that have no such date.
    range("NoteFrom", "NoteTo", "n.note_date");
    range("DueFrom", "DueTo", "n.to_do_due_date");
    // Status 0 is a real status, so this filter cannot use the key helper, which skips 0, and
    // needs 99 as its "no filter" value. Filtering by a status also leaves out plain notes, whose
    // status is NULL.
    const qint32 status = arguments.Int(QStringLiteral("ToDoStatus"));
    if (status != 99) {
        where << QStringLiteral("n.to_do_status = :status");
        values.insert(QStringLiteral("status"), status);
    }
    Sql query(context.Db(), kSelectNotes + QStringLiteral("WHERE ") +
                                where.join(QStringLiteral(" AND ")) + kOrder);
    // The hash has no fixed order, which is harmless because values are bound by name.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.Bind(it.key(), it.value());
    query.Exec();
    return RowsetOf(query);
}

// Refuses a note type that does not exist or that users may not choose.
void RequireSelectableType(ProcedureContext& context, qint32 type)
{
    // A type without a row reads as 0, just like one users may not choose, so the one comparison
    // with 1 refuses both.
    if (Sql(context.Db(), QStringLiteral("SELECT user_selectable FROM customer_note_types "
                                         "WHERE customer_note_type_sys = :type"))
            .Bind(QStringLiteral("type"), type)
            .Scalar()
            .toInt() != 1)
        throw Refusal(QStringLiteral("note type %1 is not for users").arg(type));
}

// The type of a stored note; refuses a key that names none.
qint32 TypeOfNote(ProcedureContext& context, qint32 note)
{
    const QVariant type =
        Sql(context.Db(), QStringLiteral("SELECT customer_note_type_sys FROM customer_notes "
                                         "WHERE customer_note_sys = :note"))
            .Bind(QStringLiteral("note"), note)
            .Scalar();
    // ExecSaveNote calls this before it changes or deletes a note, so a wrong key ends in a
    // refusal instead of a statement that touches no row.
    if (type.isNull())
        throw Refusal(QStringLiteral("note %1 does not exist").arg(note));
    return type.toInt();
}

// A user a note names (above 0), which must be of the session's organisation.
QVariant NamedUser(ProcedureContext& context, const Arguments& arguments, const char* name)
{
    const qint32 userSys = arguments.Int(QString::fromLatin1(name));
    // The empty QVariant stands for "no user" and is handed to the save as it is, without a
    // look-up.
    if (userSys <= 0)
        return {};
    // The organisation compared is the caller's own, from the session, not the one of the customer
    // account the note is about.
    if (!InOrganization(context.Db(), OwnedKey::User, userSys, context.OrganizationSys()))
        throw Refusal(QStringLiteral("user %1 is not of organisation %2")
                          .arg(userSys)
                          .arg(context.OrganizationSys()));
    return userSys;
}

// Action 3 deletes and action 1 saves; a save with a NULL key inserts and one with a key updates.
// Everything that can be refused is checked before the statement that writes.
rowset::Recordset ExecSaveNote(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 action = arguments.Int(QStringLiteral("Action"));
    const qint32 note = arguments.Int(QStringLiteral("TarquelCustomerNoteSys"));
    const bool existing = !arguments.IsNull(QStringLiteral("TarquelCustomerNoteSys"));
    // The stored type is checked before the action is looked at. Otherwise a note of a type closed
    // to users could be deleted, or taken over by sending a selectable type with it.
    if (existing)
        RequireSelectableType(context, TypeOfNote(context, note));
    if (action == 3) {
        if (!existing)
            throw Refusal(QStringLiteral("no note to delete"));
        Sql(context.Db(), QStringLiteral("DELETE FROM customer_notes WHERE customer_note_sys = "
                                         ":note"))
            .Bind(QStringLiteral("note"), note)
            .Exec();
        // The answer repeats the key of the deleted note, so it has the same two columns as the
        // answer to a save.
        return OneRow({QStringLiteral("Result"), QStringLiteral("TarquelCustomerNoteSys")},
                      {1, note});
    }
    if (action != 1)
        throw Refusal(QStringLiteral("note action %1 unknown").arg(action));

    // Runs for new and changed notes alike, and before any of the look-ups a save needs.
    RefuseCardNumberIn(arguments.Text(QStringLiteral("Message")), QStringLiteral("Message"));
    const qint32 type = arguments.Int(QStringLiteral("TarquelCustomerNoteTypeSys"));
    // The sent type needs its own check, because an update may move a note from a selectable type
    // to one that users may not choose.
    RequireSelectableType(context, type);
    const qint32 customer = arguments.Int(QStringLiteral("TarquelCustomerSys"));
    // COUNT(*) yields a row even when nothing matches, so 0 plainly means that there is no such
    // account.
    if (Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM customer_accounts "
                                         "WHERE customer_account_sys = :c"))
            .Bind(QStringLiteral("c"), customer)
            .Scalar()
            .toInt() == 0)
        throw Refusal(QStringLiteral("customer account %1 does not exist").arg(customer));
    // The users chosen in the note's boxes are stored as sent (none for the placeholder's 0).
    const QVariant createdBy = NamedUser(context, arguments, "CreatedByUserSys");
    const QVariant modifiedBy = NamedUser(context, arguments, "ModifiedByUserSys");
    const bool toDo = IsToDoType(type);
    // For a plain note the assignee is not even looked up: one sent by mistake is dropped, not
    // refused. The due date and status below follow the same rule.
    const QVariant assigned =
        toDo ? NamedUser(context, arguments, "AssignedToUserSys") : QVariant();
    const QString due =
        toDo ? NoteDateArgument(arguments, QStringLiteral("ToDoDueDate")) : QString();
    QVariant status;
    // A to-do may go without a status: NULL stays NULL and is not turned into 0. A given status
    // must be 0, 1 or 2, so the 99 that the search uses for "no filter" is refused here.
    if (toDo && !arguments.IsNull(QStringLiteral("ToDoStatus"))) {
        status = arguments.Int(QStringLiteral("ToDoStatus"));
        if (status.toInt() < 0 || status.toInt() > 2)
            throw Refusal(QStringLiteral("to-do status %1 unknown").arg(status.toInt()));
    }
    const QString noteDate = NoteDateArgument(arguments, QStringLiteral("NoteDate"));
    // Turns the null QString of an absent date into an empty QVariant, the same "no value" that
    // NamedUser gives, so it is not bound as a text.
    const auto orNull = [](const QString& text) {
        return text.isNull() ? QVariant() : QVariant(text);
    };

    // Both statements share nine placeholders, which are bound together below. Only the UPDATE has
    // :note and only the INSERT has :created, so a change leaves the creation time alone. Both
    // return the key, which lets the answer be built the same way for either.
    Sql save(context.Db(),
             existing ? QStringLiteral("UPDATE customer_notes SET customer_account_sys = :c, "
                                       "customer_note_type_sys = :type, message = :message, "
                                       "note_date = :date, created_by_user_sys = :created_by, "
                                       "modified_by_user_sys = :modified_by, "
                                       "assigned_to_user_sys = :assigned, to_do_due_date = :due, "
                                       "to_do_status = :status WHERE customer_note_sys = :note "
                                       "RETURNING customer_note_sys")
                      : QStringLiteral("INSERT INTO customer_notes (customer_account_sys, "
                                       "customer_note_type_sys, message, note_date, "
                                       "created_by_user_sys, modified_by_user_sys, "
                                       "assigned_to_user_sys, to_do_due_date, to_do_status, "
                                       "date_created) VALUES (:c, :type, :message, :date, "
                                       ":created_by, :modified_by, :assigned, :due, :status, "
                                       ":created) "
                                       "RETURNING customer_note_sys"));
    save.Bind(QStringLiteral("c"), customer)
        .Bind(QStringLiteral("type"), type)
        .Bind(QStringLiteral("message"), arguments.Text(QStringLiteral("Message")))
        .Bind(QStringLiteral("date"), orNull(noteDate))
        .Bind(QStringLiteral("created_by"), createdBy)
        .Bind(QStringLiteral("modified_by"), modifiedBy)
        .Bind(QStringLiteral("assigned"), assigned)
        .Bind(QStringLiteral("due"), orNull(due))
        .Bind(QStringLiteral("status"), status);
    // Binds only the placeholder that the chosen statement contains. The creation time is written
    // in the form of a timed note date, which kOrder needs when it falls back from one column to
    // the other.
    if (existing)
        save.Bind(QStringLiteral("note"), note);
    else
        save.Bind(QStringLiteral("created"),
                  context.ServerNow().toString(QStringLiteral("yyyyMMdd HH:mm")));
    // Scalar() is what runs the statement, and it reads the key from RETURNING; there is no
    // separate Exec().
    return OneRow({QStringLiteral("Result"), QStringLiteral("TarquelCustomerNoteSys")},
                  {1, save.Scalar()});
}

} // namespace

// Clears *stored before anything else, so it is null both for an empty text and after a failure.
// Only the return value tells these two apart.
bool ParseNoteDate(const QString& text, QString* stored)
{
    const QString trimmed = text.trimmed();
    *stored = QString();
    if (trimmed.isEmpty())
        return true;
    const bool dated = QDate::fromString(trimmed, QStringLiteral("yyyyMMdd")).isValid();
    const bool timed = QDateTime::fromString(trimmed, QStringLiteral("yyyyMMdd HH:mm")).isValid();
    // The length is checked along with the pattern, so that a stored date has exactly 8 characters
    // ('20310430') or 14 ('20310430 09:30'). Cutting a date with left(8) and comparing dates as
    // texts both depend on that width.
    if ((trimmed.size() != 8 || !dated) && (trimmed.size() != 14 || !timed))
        return false;
    *stored = trimmed;
    return true;
}

Procedure GetTarquelCustomerNoteTypes()
{
    Procedure procedure;
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetNoteTypes;
    procedure.refusalColumns = {QStringLiteral("TypeDescription"),
                                QStringLiteral("TarquelCustomerNoteTypeSys"),
                                QStringLiteral("UserSelectable")};
    return procedure;
}

Procedure GetTarquelCustomerNotes()
{
    // An omitted key becomes 0, which the search in ExecGetNotes takes as "no filter".
    const auto key = [](const char* name) {
        return Parameter::Int(QString::fromLatin1(name)).Nullable().EmptyIsNull().Optional(0);
    };
    const auto text = [](const char* name) {
        return Parameter::Text(QString::fromLatin1(name), 200).Nullable().Optional();
    };
    Procedure procedure;
    // Has no default, unlike the filters after it, because whether it is NULL decides between
    // reading one note and searching.
    procedure.parameters = {Parameter::Int(QStringLiteral("TarquelCustomerNoteSys")).Nullable(),
                            key("TarquelCustomerSys"),
                            text("CustomerText"),
                            text("NoteFrom"),
                            text("NoteTo"),
                            key("CreatedByUserSys"),
                            key("ModifiedByUserSys"),
                            text("Message"),
                            key("TarquelCustomerNoteTypeSys"),
                            key("AssignedToUserSys"),
                            text("DueFrom"),
                            text("DueTo"),
                            Parameter::Int(QStringLiteral("ToDoStatus")).Nullable().Optional(99),
                            key("Fixed14")};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetNotes;
    procedure.refusalColumns = {QStringLiteral("TarquelCustomerNoteSys"),
                                QStringLiteral("TarquelCustomerSys"), QStringLiteral("Message")};
    return procedure;
}

Procedure InsertUpdateTarquelCustomerNotes()
{
    const auto key = [](const char* name) {
        return Parameter::Int(QString::fromLatin1(name)).Nullable().EmptyIsNull().Optional();
    };
    const auto text = [](const char* name, int length) {
        return Parameter::Text(QString::fromLatin1(name), length).Nullable().Optional();
    };
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("TarquelCustomerNoteSys")).Nullable(),
                            Parameter::Int(QStringLiteral("Action")),
                            key("TarquelCustomerSys"),
                            key("TarquelCustomerNoteTypeSys"),
                            text("Message", 20000),
                            text("NoteDate", 20),
                            key("CreatedByUserSys"),
                            key("ModifiedByUserSys"),
                            key("AssignedToUserSys"),
                            text("ToDoDueDate", 20),
                            key("ToDoStatus")};
    // The checks and the write they guard run as one unit.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecSaveNote;
    procedure.keepsBoard = true;
    procedure.refusalColumns = {QStringLiteral("Result"), QStringLiteral("TarquelCustomerNoteSys")};
    procedure.refusalRow = {0, QVariant()};
    return procedure;
}

} // namespace qvserver::procedures
