/*
 * Adds, changes or deletes one day's business hours for the session's organisation, as the Mode
 * argument selects. A delete is finished before the day and times are looked at; the other two
 * modes share those checks and differ in the statement they run. Every path ends in a refusal or
 * in a row that carries the key of the hours concerned. Each statement is tied to the session's
 * organisation, so a key that belongs to another one is treated as not found.
 */
#include "operationhours.h"

#include "AdminWrites.h"
#include "ProcedureContext.h"
#include "Sql.h"

#include <QTime>

namespace qvserver::procedures
{
namespace
{

const QString kKey = QStringLiteral("OrganizationOperationHourSys");

// The numbers are part of the call: clients send them as the Mode argument.
enum Mode { Add = 1, Change = 2, Remove = 3 };

// A time of day 'H:MM' or 'HH:MM', 24-hour, as the table keeps it ("HH:MM").
QString TimeOfDay(const Arguments& arguments, const QString& parameter)
{
    // The hour may have one digit or two, so '8:30' becomes "08:30". An empty text, '24:00' or a
    // time with seconds does not parse and is refused, which makes 23:59 the latest time that can
    // be kept.
    const QTime time =
        QTime::fromString(arguments.Text(parameter).trimmed(), QStringLiteral("H:mm"));
    if (!time.isValid())
        throw Refusal(QStringLiteral("@%1 is not a time of day").arg(parameter));
    return time.toString(QStringLiteral("HH:mm"));
}

rowset::Recordset ExecInsertUpdateOrganizationOperationHours(ProcedureContext& context,
                                                             const Arguments& arguments)
{
    const int mode = arguments.Int(QStringLiteral("Mode"));
    const qint32 key = arguments.Int(kKey);
    // Handled ahead of the other checks, because a delete may come with empty times that TimeOfDay
    // would refuse.
    if (mode == Remove) {
        Sql remove(context.Db(), QStringLiteral("DELETE FROM organization_operation_hours "
                                                "WHERE organization_operation_hour_sys = :key "
                                                "AND organization_sys = :org"));
        remove.Bind(QStringLiteral("key"), key)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
        // No row is affected when the key is unknown or belongs to another organisation; both get
        // the same refusal.
        if (remove.RowsAffected() != 1)
            throw Refusal(QStringLiteral("no business hours %1").arg(key));
        return Succeeded(kKey, key);
    }
    if (mode != Add && mode != Change)
        throw Refusal(QStringLiteral("unknown mode %1").arg(mode));

    const qint32 day = arguments.Int(QStringLiteral("DaySys"));
    // The day has to exist in the days table; a null scalar means that no row was found.
    if (Sql(context.Db(), QStringLiteral("SELECT 1 FROM days WHERE day_sys = :day"))
            .Bind(QStringLiteral("day"), day)
            .Scalar()
            .isNull())
        throw Refusal(QStringLiteral("no day %1").arg(day));
    const QString start = TimeOfDay(arguments, QStringLiteral("StartTime"));
    const QString end = TimeOfDay(arguments, QStringLiteral("EndTime"));
    // A text comparison is enough because TimeOfDay pads the hour: "09:00" sorts before "10:00",
    // whereas "9:00" would sort after it. Equal times are refused, and so are hours that run past
    // midnight, such as 22:00 to 02:00.
    if (end <= start)
        throw Refusal(QStringLiteral("business hours end at %1, not after %2").arg(end, start));

    // Both statements return the row's key. An add for a day that already has hours overwrites
    // their times and returns the existing key, not a new one.
    Sql write(context.Db(),
              mode == Add
                  ? QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, "
                                   "day_sys, start_time, end_time) VALUES (:org, :day, :start, "
                                   ":end) ON CONFLICT (organization_sys, day_sys) DO UPDATE SET "
                                   "start_time = excluded.start_time, end_time = excluded.end_time "
                                   "RETURNING organization_operation_hour_sys")
                  : QStringLiteral("UPDATE organization_operation_hours SET day_sys = :day, "
                                   "start_time = :start, end_time = :end "
                                   "WHERE organization_operation_hour_sys = :key "
                                   "AND organization_sys = :org "
                                   "RETURNING organization_operation_hour_sys"));
    write.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("day"), day)
        .Bind(QStringLiteral("start"), start)
        .Bind(QStringLiteral("end"), end);
    // Only the UPDATE has a :key placeholder; an add ignores the key that was sent.
    if (mode == Change)
        write.Bind(QStringLiteral("key"), key);
    const QVariant written = write.Scalar();
    // An UPDATE that matches no row returns nothing, which is how a wrong key shows in change
    // mode.
    if (written.isNull())
        throw Refusal(QStringLiteral("no business hours %1").arg(key));
    return Succeeded(kKey, written.toInt());
}

} // namespace

Procedure InsertUpdateOrganizationOperationHours()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("Mode")),
        Parameter::Int(kKey),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("DaySys")),
        // A delete sends the editors' times too, which may be empty.
        Parameter::Text(QStringLiteral("StartTime"), 8).EmptyIsNull(),
        Parameter::Text(QStringLiteral("EndTime"), 8).EmptyIsNull(),
    };
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateOrganizationOperationHours;
    DefineWriterRefusal(procedure, kKey);
    return procedure;
}

} // namespace qvserver::procedures
