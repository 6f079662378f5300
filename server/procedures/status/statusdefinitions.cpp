/*
 * Adds, changes and retires the status definitions of an organisation through one procedure, whose
 * Delete flag picks the path. Both paths read the stored row through ReadStored when a key is
 * given, and both ask RequireAnotherOfType before a type loses a live status. Broken rules leave
 * by a thrown Refusal, while a name already in use is an ordinary answer with StatusExists 1. Rows
 * are not removed: retiring sets current_value to 0, and the checks for names and types look at
 * live rows only. The statements are limited to the organisation of the context.
 */
#include "statusdefinitions.h"

#include "AdminWrites.h"
#include "ProcedureContext.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// The one type whose locked statuses also keep their stored return time and counter settings, see
// Save.
constexpr int kInType = 1;

// Shared by the answers of both paths and by the refusal, so each row built for it needs three
// values in this order. {0, 1, key} is success, {1, 0, key} a name in use and {0, 0, 0} a refusal.
const QStringList kAnswerColumns = {QStringLiteral("StatusExists"), QStringLiteral("Success"),
                                    QStringLiteral("StatusSys")};

// The part of a definition that a lock can protect, plus the flags that decide it. Save uses it in
// two roles: for the row as stored and for the values about to be written. Name, colours, paid and
// the comment requirement are left out because a lock does not hold them back.
struct Stored {
    qint32 type = 0;
    bool locked = false;
    bool live = false;
    int defaultReturnTime = 0;
    int duration = 0;
    int durationCustomizable = 1;
    int counter = 0;
    int counterCustomizable = 1;
};

// Returns live definitions only: an unknown key, one of another organisation and a retired one all
// throw, so callers need not test live again. The values are read by position, so the order of the
// SELECT list and the indexes below have to change together.
Stored ReadStored(ProcedureContext& context, qint32 statusSys)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT status_type_sys, column_locked, current_value, "
                             "default_return_time, default_return_time_duration, "
                             "default_return_time_customizable, counter, counter_customizable "
                             "FROM statuses WHERE status_sys = :key AND organization_sys = :org"));
    query.Bind(QStringLiteral("key"), statusSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("no status %1").arg(statusSys));
    Stored stored;
    stored.type = query.Value(0).toInt();
    stored.locked = query.Value(1).toInt() == 1;
    stored.live = query.Value(2).toInt() == 1;
    stored.defaultReturnTime = query.Value(3).toInt();
    stored.duration = query.Value(4).toInt();
    stored.durationCustomizable = query.Value(5).toInt();
    stored.counter = query.Value(6).toInt();
    stored.counterCustomizable = query.Value(7).toInt();
    if (!stored.live)
        throw Refusal(QStringLiteral("status %1 is retired").arg(statusSys));
    return stored;
}

// The sign-in hands every client the first live status of each type (In, Out, Unavailable):
// the last one of its type stays.
void RequireAnotherOfType(ProcedureContext& context, qint32 statusSys, qint32 type)
{
    // A null scalar means no other live row was found. With live statuses 4 and 9 of one type,
    // retiring 4 passes because 9 is found; retiring 9 afterwards finds nothing and is refused.
    if (Sql(context.Db(), QStringLiteral("SELECT 1 FROM statuses WHERE organization_sys = :org "
                                         "AND status_type_sys = :type AND current_value = 1 "
                                         "AND status_sys <> :key"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("type"), type)
            .Bind(QStringLiteral("key"), statusSys)
            .Scalar()
            .isNull())
        throw Refusal(QStringLiteral("status %1 is the last of type %2").arg(statusSys).arg(type));
}

// Retires the row instead of deleting it, so entries that refer to its key still find it. The
// checks come before the write, and a second call for the same key is refused by ReadStored, as
// the row is no longer live.
rowset::Recordset Delete(ProcedureContext& context, qint32 statusSys)
{
    const Stored stored = ReadStored(context, statusSys);
    if (stored.locked)
        throw Refusal(QStringLiteral("status %1 is locked").arg(statusSys));
    RequireAnotherOfType(context, statusSys, stored.type);
    Sql(context.Db(), QStringLiteral("UPDATE statuses SET current_value = 0 "
                                     "WHERE status_sys = :key AND organization_sys = :org"))
        .Bind(QStringLiteral("key"), statusSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return OneRow(kAnswerColumns, {0, 1, statusSys});
}

// Turns a flag into the 0 or 1 that the integer columns and Stored hold.
int FlagOf(const Arguments& arguments, const QString& name)
{
    return arguments.Flag(name) ? 1 : 0;
}

// Goes from the arguments' own checks to the rules about the stored row, then to the name check
// and the write. Because the stored row is read before the name is compared, a retired or unknown
// key is refused and not reported as a duplicate name.
rowset::Recordset Save(ProcedureContext& context, const Arguments& arguments)
{
    const bool adding = arguments.IsNull(QStringLiteral("StatusSys"));
    // 0 stands for a status that has no key yet. It makes the name check below compare against
    // every live status, and it is the key answered when an addition fails on its name.
    const qint32 statusSys = adding ? 0 : arguments.Int(QStringLiteral("StatusSys"));
    const QString name = RequiredName(arguments, QStringLiteral("Status"));
    if (arguments.IsNull(QStringLiteral("StatusTypeSys")))
        throw Refusal(QStringLiteral("@StatusTypeSys is missing"));
    const qint32 type = arguments.Int(QStringLiteral("StatusTypeSys"));
    const QString color = ColorCode(arguments, QStringLiteral("ColorCode"));
    const QString counterColor = ColorCode(arguments, QStringLiteral("CounterColorCode"));
    const int duration = arguments.Int(QStringLiteral("DefaultReturnTimeDuration"));
    if (duration < 0)
        throw Refusal(QStringLiteral("@DefaultReturnTimeDuration is negative"));

    // Starts out with what the client asked for; the lock rule below may put the stored values in
    // its place.
    Stored values;
    values.type = type;
    values.defaultReturnTime = FlagOf(arguments, QStringLiteral("DefaultReturnTime"));
    values.duration = duration;
    values.durationCustomizable =
        FlagOf(arguments, QStringLiteral("DefaultReturnTimeCustomizable"));
    values.counter = FlagOf(arguments, QStringLiteral("Counter"));
    values.counterCustomizable = FlagOf(arguments, QStringLiteral("CounterCustomizable"));
    if (!adding) {
        const Stored stored = ReadStored(context, statusSys);
        if (stored.locked && stored.type != type)
            throw Refusal(QStringLiteral("status %1 is locked to its type").arg(statusSys));
        // Moving a status to another type takes it away from its old one, so the old type must
        // keep another live status, just as on deletion. Adding a status takes nothing away and
        // skips this.
        if (stored.type != type)
            RequireAnotherOfType(context, statusSys, stored.type);
        // The client's return time and counter settings are dropped without a refusal, while the
        // rest of the save goes through. If the row has a duration of 30 and the client sends 60,
        // 30 is written again along with the new name and colours.
        if (stored.locked && stored.type == kInType) {
            values = stored;
            values.type = type;
        }
    }

    // Case is ignored through lower(), and the status's own key is excluded, so changing "Lunch"
    // to "LUNCH" on the same row is no duplicate. Names of retired statuses are free to be used
    // again.
    const bool taken =
        !Sql(context.Db(), QStringLiteral("SELECT 1 FROM statuses WHERE organization_sys = :org "
                                          "AND current_value = 1 AND lower(status) = lower(:name) "
                                          "AND status_sys <> :key"))
             .Bind(QStringLiteral("org"), context.OrganizationSys())
             .Bind(QStringLiteral("name"), name)
             .Bind(QStringLiteral("key"), statusSys)
             .Scalar()
             .isNull();
    if (taken)
        return OneRow(kAnswerColumns, {1, 0, statusSys});

    // The placeholders here carry the same names as in the INSERT below, which lets one chain of
    // Bind calls serve both statements. A new column has to be added in both.
    const QString assignments = QStringLiteral(
        "status = :name, status_type_sys = :type, paid = :paid, color_code = :color, "
        "default_return_time = :returnTime, default_return_time_duration = :duration, "
        "default_return_time_customizable = :durationCustomizable, counter = :counter, "
        "counter_customizable = :counterCustomizable, counter_color_code = :counterColor, "
        "require_comment = :requireComment");
    // A new status goes to the end of the order: with a highest sort_order of 7 it gets 8, and the
    // first one of an organisation gets 1. Retired rows count towards the maximum. The UPDATE
    // leaves sort_order alone.
    Sql write(context.Db(),
              adding ? QStringLiteral(
                           "INSERT INTO statuses (organization_sys, status, status_type_sys, paid, "
                           "color_code, default_return_time, default_return_time_duration, "
                           "default_return_time_customizable, counter, counter_customizable, "
                           "counter_color_code, require_comment, sort_order) VALUES (:org, :name, "
                           ":type, :paid, :color, :returnTime, :duration, :durationCustomizable, "
                           ":counter, :counterCustomizable, :counterColor, :requireComment, "
                           "(SELECT COALESCE(MAX(sort_order), 0) + 1 FROM statuses "
                           "WHERE organization_sys = :org)) RETURNING status_sys")
                     : QStringLiteral("UPDATE statuses SET ") + assignments +
                           QStringLiteral(" WHERE status_sys = :key AND organization_sys = :org "
                                          "RETURNING status_sys"));
    write.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("type"), values.type)
        .Bind(QStringLiteral("paid"), FlagOf(arguments, QStringLiteral("Paid")))
        .Bind(QStringLiteral("color"), color)
        .Bind(QStringLiteral("returnTime"), values.defaultReturnTime)
        .Bind(QStringLiteral("duration"), values.duration)
        .Bind(QStringLiteral("durationCustomizable"), values.durationCustomizable)
        .Bind(QStringLiteral("counter"), values.counter)
        .Bind(QStringLiteral("counterCustomizable"), values.counterCustomizable)
        .Bind(QStringLiteral("counterColor"), counterColor)
        .Bind(QStringLiteral("requireComment"),
              FlagOf(arguments, QStringLiteral("RequireComment")));
    // Only the UPDATE has a :key placeholder, so it is bound for that statement alone.
    if (!adding)
        write.Bind(QStringLiteral("key"), statusSys);
    // Scalar runs the statement and fetches the key from RETURNING, which is the new one after an
    // INSERT and the same one after an UPDATE.
    return OneRow(kAnswerColumns, {0, 1, write.Scalar().toInt()});
}

// A deletion looks at nothing but the key, which is why the other values may be NULL then. Without
// a key it is refused, whereas a save without one adds a status.
rowset::Recordset ExecInsertUpdateStatuses(ProcedureContext& context, const Arguments& arguments)
{
    if (arguments.Flag(QStringLiteral("Delete"))) {
        if (arguments.IsNull(QStringLiteral("StatusSys")))
            throw Refusal(QStringLiteral("no status to delete"));
        return Delete(context, arguments.Int(QStringLiteral("StatusSys")));
    }
    return Save(context, arguments);
}

} // namespace

// Most parameters are nullable because the two forms of the call share this list, so the handler
// itself has to refuse what a save can't do without, such as the type. The trailing parameters are
// optional, with defaults for the flags and the counter colour, which lets the shorter delete form
// end at Delete.
Procedure InsertUpdateStatuses()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("StatusSys")).Nullable().Owned(OwnedKey::Status),
        Parameter::Text(QStringLiteral("Status"), 100).Nullable(),
        Parameter::Int(QStringLiteral("StatusTypeSys")).Nullable().Owned(OwnedKey::StatusType),
        Parameter::Int(QStringLiteral("OrganizationSys")).Nullable().Owned(OwnedKey::Organization),
        Parameter::Flag(QStringLiteral("Paid")).Nullable(),
        Parameter::Int(QStringLiteral("ColorSys")).Nullable(),
        Parameter::Text(QStringLiteral("ColorCode"), 6).Nullable(),
        Parameter::Int(QStringLiteral("CounterColorSys")).Nullable(),
        Parameter::Flag(QStringLiteral("Delete")).Nullable(),
        Parameter::Flag(QStringLiteral("DefaultReturnTime")).Optional(0),
        Parameter::Int(QStringLiteral("DefaultReturnTimeDuration")).Nullable().Optional(),
        Parameter::Flag(QStringLiteral("DefaultReturnTimeCustomizable")).Optional(1),
        Parameter::Flag(QStringLiteral("Counter")).Optional(0),
        Parameter::Flag(QStringLiteral("CounterCustomizable")).Optional(1),
        Parameter::Text(QStringLiteral("CounterColorCode"), 6).Optional(QStringLiteral("FFFFFF")),
        Parameter::Flag(QStringLiteral("RequireComment")).Optional(0),
    };
    // The checks and the write belong to one transaction, as the write relies on what the checks
    // have read.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateStatuses;
    procedure.refusalColumns = kAnswerColumns;
    procedure.refusalRow = {0, 0, 0};
    return procedure;
}

} // namespace qvserver::procedures
