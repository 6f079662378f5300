/*
 * Creates, reads and hides time cards and their details. A header is stored first and its key
 * returned, then details are added one call at a time under that key. LiveCard is the common gate
 * for adding and reading details: it finds the card in the session's organisation and tells whose
 * it is and who created it, on which the right to go on depends. Dates pass through DayText before
 * they are stored or compared, and the kRules table drives both the parameters and the SQL of a
 * new header. Failed checks throw Refusal.
 */
#include "timecards.h"

#include "Arguments.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"
#include "TimeCardProcedure.h"

namespace qvserver::procedures
{
namespace
{

// The rule values of a card header, in the order the client sends them, with their columns.
struct RuleValue {
    // Name of the call's parameter that carries the value.
    const char* parameter;
    // Column of time_cards, also used as the name of the placeholder in the insert.
    const char* column;
    // True binds the value as 1 or 0, false binds it as a number.
    bool flag;
};

// One table feeds the parameter list of TimeCardCreate and the columns, placeholders and binds of
// ExecTimeCardCreate, so these cannot drift apart. A new entry here adds a parameter to the call
// at that position and needs a matching column in time_cards.
constexpr RuleValue kRules[] = {
    {"RoundTime", "round_time", true},   {"RoundMinutes", "round_minutes", false},
    {"OTDaily", "ot_daily", true},       {"OTDailyHours", "ot_daily_hours", false},
    {"OTWeekly", "ot_weekly", true},     {"OTWeeklyHours", "ot_weekly_hours", false},
    {"OTSaturday", "ot_saturday", true}, {"OTSunday", "ot_sunday", true},
    {"DTDaily", "dt_daily", true},       {"DTDailyHours", "dt_daily_hours", false},
    {"DTWeekly", "dt_weekly", true},     {"DTWeeklyHours", "dt_weekly_hours", false},
    {"DTSaturday", "dt_saturday", true}, {"DTSunday", "dt_sunday", true},
};

// The day a moment stands for: the client sends a day's 00:00 moved into the server's zone, so
// the nearest midnight is the day meant. Answered as the text the date columns hold.
QString DayText(const QDateTime& moment)
{
    // From 12:00 on, the moment belongs to the next day: 4 March 22:00 gives 5 March, and 5 March
    // 02:00 gives 5 March too. Taking the plain date would put the first one a day early.
    const QDate day = moment.time().hour() >= 12 ? moment.date().addDays(1) : moment.date();
    return Sql::DateTimeText(QDateTime(day, QTime(0, 0)));
}

// Another contact's cards are read with the right to review all time cards.
void RequireMayReadCards(ProcedureContext& context, qint32 contactSys)
{
    // One's own cards need no right. For another contact, either of the two rights is enough.
    if (contactSys != context.ContactSys() && !context.HasRight(rights::Administrator) &&
        !context.HasRight(rights::StatusHistoryAndTimeCards))
        throw Refusal(QStringLiteral("user %1 may not read the time cards of contact %2")
                          .arg(context.UserSys())
                          .arg(contactSys));
}

void RequireCardKey(qint32 timeCardSys)
{
    // Keys start at 1. A refused TimeCardCreate answers 0, so a client that goes on with that
    // answer is stopped here before a query is run.
    if (timeCardSys < 1)
        throw Refusal(QStringLiteral("no time card %1").arg(timeCardSys));
}

struct Card {
    qint32 contactSys = 0;
    // 0 when the row names no creator.
    qint32 createdBy = 0;
};

// A live card of the session's organisation.
Card LiveCard(ProcedureContext& context, qint32 timeCardSys)
{
    // A card that is deleted, belongs to another organisation or does not exist gets the same
    // refusal, so the caller does not learn which it was.
    RequireCardKey(timeCardSys);
    Sql query(context.Db(),
              QStringLiteral("SELECT contact_sys, COALESCE(created_by_user_sys, 0) FROM time_cards "
                             "WHERE time_card_sys = :card AND organization_sys = :org "
                             "AND current_value = 1"));
    query.Bind(QStringLiteral("card"), timeCardSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("time card %1 is no live card").arg(timeCardSys));
    return {query.Value(0).toInt(), query.Value(1).toInt()};
}

rowset::Recordset ExecTimeCardCreate(ProcedureContext& context, const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    // The rule columns and their placeholders are built side by side from kRules: ot_daily in the
    // first list, :ot_daily in the second. Only these constant names are spliced into the SQL
    // text, while the values are bound.
    QStringList columns, values;
    for (const RuleValue& rule : kRules) {
        columns << QLatin1StringView(rule.column);
        values << u':' + QLatin1StringView(rule.column);
    }
    // The two joined lists replace %1 and %2 in a single arg call. RETURNING hands back the new
    // card's key, which the client needs for storing the details.
    Sql insert(context.Db(),
               QStringLiteral("INSERT INTO time_cards (organization_sys, contact_sys, start_date, "
                              "end_date, date_created, created_by_user_sys, %1) VALUES (:org, "
                              ":contact, :start, :end, :now, :user, %2) RETURNING time_card_sys")
                   .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    // Organisation and creator are taken from the session's context, not from the arguments. The
    // creator stored here decides later who may add details.
    insert.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("start"), DayText(arguments.DateTime(QStringLiteral("StartDate"))))
        .Bind(QStringLiteral("end"), DayText(arguments.DateTime(QStringLiteral("EndDate"))))
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("user"), context.UserSys());
    // The placeholder carries the column's name and the argument the parameter's name, so each
    // bind needs both halves of the rule.
    for (const RuleValue& rule : kRules) {
        const QString parameter = QLatin1StringView(rule.parameter);
        insert.Bind(QLatin1StringView(rule.column),
                    rule.flag ? QVariant(arguments.Flag(parameter) ? 1 : 0)
                              : QVariant(arguments.Number(parameter)));
    }
    return OneRow({QStringLiteral("TimeCardSys")}, {insert.Scalar().toInt()});
}

rowset::Recordset ExecTimeCardDetailCreate(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 timeCardSys = arguments.Int(QStringLiteral("TimeCardSys"));
    // Details may be added only by the user who created the card. Having the right to read
    // another's cards is not enough.
    if (LiveCard(context, timeCardSys).createdBy != context.UserSys())
        throw Refusal(QStringLiteral("time card %1 is not of user %2")
                          .arg(timeCardSys)
                          .arg(context.UserSys()));
    const qint32 payrollTypeSys = arguments.Int(QStringLiteral("PayrollTypeSys"));
    // A type deleted since the client loaded its list is refused for new details, though details
    // already stored keep it. This query looks at liveness only; the parameter is declared as an
    // owned key in TimeCardDetailCreate.
    if (Sql(context.Db(), QStringLiteral("SELECT 1 FROM payroll_types WHERE "
                                         "payroll_type_sys = :type AND current_value = 1"))
            .Bind(QStringLiteral("type"), payrollTypeSys)
            .Scalar()
            .isNull())
        throw Refusal(QStringLiteral("payroll type %1 was deleted").arg(payrollTypeSys));
    // The work day goes through the same rounding as the header's dates, so a detail's day and its
    // card's range are in the same form.
    Sql(context.Db(), QStringLiteral("INSERT INTO time_card_details (time_card_sys, "
                                     "payroll_type_sys, work_date, paid_time) "
                                     "VALUES (:card, :type, :day, :hours)"))
        .Bind(QStringLiteral("card"), timeCardSys)
        .Bind(QStringLiteral("type"), payrollTypeSys)
        .Bind(QStringLiteral("day"), DayText(arguments.DateTime(QStringLiteral("WorkDate"))))
        .Bind(QStringLiteral("hours"), arguments.Number(QStringLiteral("PaidTime")))
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

rowset::Recordset ExecGetTimeCards(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    // Checked before the query, so a caller without the right gets a refusal and not an empty
    // list.
    RequireMayReadCards(context, contactSys);
    // A card overlaps when it starts on or before the last day asked for and ends on or after the
    // first. Both ends count: a card for 1 to 7 March is found when asking for 7 to 13 March, but
    // not for 8 to 14 March. The left joins keep a card whose creator has no user or contact row,
    // with an empty CreatedByName.
    Sql query(
        context.Db(),
        QStringLiteral("SELECT TRIM(c.last_name || ', ' || c.first_name) AS \"EmployeeName\", "
                       "t.contact_sys AS \"ContactSys\", t.start_date AS \"StartDate\", "
                       "t.end_date AS \"EndDate\", t.date_created AS \"DateCreated\", "
                       "TRIM(COALESCE(bc.first_name, '') || ' ' || COALESCE(bc.last_name, '')) "
                       "AS \"CreatedByName\", t.time_card_sys AS \"TimeCardSys\" "
                       "FROM time_cards t JOIN contacts c ON c.contact_sys = t.contact_sys "
                       "LEFT JOIN users bu ON bu.user_sys = t.created_by_user_sys "
                       "LEFT JOIN contacts bc ON bc.contact_sys = bu.contact_sys "
                       "WHERE t.contact_sys = :contact AND t.organization_sys = :org "
                       "AND t.current_value = 1 AND t.start_date <= :last AND t.end_date >= :first "
                       "ORDER BY t.start_date, t.time_card_sys"));
    query.Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("first"), DayText(arguments.DateTime(QStringLiteral("StartDate"))))
        .Bind(QStringLiteral("last"), DayText(arguments.DateTime(QStringLiteral("EndDate"))))
        .Exec();
    // The date columns are picked by their aliases in the SELECT, so the two must be changed
    // together.
    return DatedRowsetOf(query, {QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                                 QStringLiteral("DateCreated")});
}

rowset::Recordset ExecGetTimeCardDetails(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 timeCardSys = arguments.Int(QStringLiteral("TimeCardSys"));
    // The call names only a card, so the contact whose cards are being read has to come from the
    // card itself. LiveCard also settles the organisation, which is why the query below filters by
    // the card's key alone.
    RequireMayReadCards(context, LiveCard(context, timeCardSys).contactSys);
    // The join does not ask for current_value, so a detail whose payroll type was deleted still
    // appears with its name. Adding that condition would drop paid hours from the answer.
    Sql query(context.Db(),
              QStringLiteral("SELECT d.payroll_type_sys AS \"PayrollTypeSys\", "
                             "p.payroll_type AS \"PayrollType\", d.work_date AS \"WorkDate\", "
                             "d.paid_time AS \"PaidTime\" FROM time_card_details d "
                             "JOIN payroll_types p ON p.payroll_type_sys = d.payroll_type_sys "
                             "WHERE d.time_card_sys = :card ORDER BY d.time_card_detail_sys"));
    query.Bind(QStringLiteral("card"), timeCardSys).Exec();
    return DatedRowsetOf(query, {QStringLiteral("WorkDate")});
}

rowset::Recordset ExecTimeCardDelete(ProcedureContext& context, const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    const qint32 timeCardSys = arguments.Int(QStringLiteral("TimeCardSys"));
    RequireCardKey(timeCardSys);
    // A single UPDATE both tests and hides the card. Because it matches live rows only, a second
    // delete changes nothing and the first deleter and date stay as they were.
    Sql remove(context.Db(),
               QStringLiteral("UPDATE time_cards SET current_value = 0, deleted_by_user_sys = "
                              ":user, date_deleted = :now WHERE time_card_sys = :card "
                              "AND organization_sys = :org AND current_value = 1"));
    remove.Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("card"), timeCardSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // The count is 0 for a card already deleted, unknown or of another organisation; none of these
    // is a Refusal here, just Result 0.
    return OneRow({QStringLiteral("Result")}, {remove.RowsAffected() == 1 ? 1 : 0});
}

} // namespace

Procedure TimeCardCreate()
{
    // The first five values come in a fixed order, and the rules follow in the order of kRules.
    QVector<Parameter> parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("UserSys")),
        Parameter::DateTime(QStringLiteral("StartDate")),
        Parameter::DateTime(QStringLiteral("EndDate")),
    };
    for (const RuleValue& rule : kRules) {
        const QString name = QLatin1StringView(rule.parameter);
        parameters << (rule.flag ? Parameter::Flag(name) : Parameter::Number(name));
    }
    // A refused call answers key 0, which RequireCardKey turns away if it is used for a detail.
    return TimeCardProcedure(ExecTimeCardCreate, parameters, {QStringLiteral("TimeCardSys")}, {0},
                             Storage::Transaction);
}

Procedure TimeCardDetailCreate()
{
    // The card's key is not declared as owned, since LiveCard checks its organisation when the
    // call runs.
    return TimeCardProcedure(
        ExecTimeCardDetailCreate,
        {Parameter::Int(QStringLiteral("TimeCardSys")),
         Parameter::Int(QStringLiteral("PayrollTypeSys")).Owned(OwnedKey::PayrollType),
         Parameter::DateTime(QStringLiteral("WorkDate")),
         Parameter::Number(QStringLiteral("PaidTime")),
         // Always 0 from the client; taken and not kept.
         Parameter::Int(QStringLiteral("Reserved")).Optional(0)},
        {QStringLiteral("Result")}, {0}, Storage::Transaction);
}

Procedure GetTimeCards()
{
    // The column names repeat the aliases and order of the SELECT in ExecGetTimeCards, so keep
    // both in step.
    return TimeCardProcedure(
        ExecGetTimeCards,
        {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
         Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
         Parameter::DateTime(QStringLiteral("StartDate")),
         Parameter::DateTime(QStringLiteral("EndDate"))},
        {QStringLiteral("EmployeeName"), QStringLiteral("ContactSys"), QStringLiteral("StartDate"),
         QStringLiteral("EndDate"), QStringLiteral("DateCreated"), QStringLiteral("CreatedByName"),
         QStringLiteral("TimeCardSys")});
}

Procedure GetTimeCardDetails()
{
    return TimeCardProcedure(ExecGetTimeCardDetails,
                             {Parameter::Int(QStringLiteral("TimeCardSys"))},
                             {QStringLiteral("PayrollTypeSys"), QStringLiteral("PayrollType"),
                              QStringLiteral("WorkDate"), QStringLiteral("PaidTime")});
}

Procedure TimeCardDelete()
{
    // Result 0 is given for a refused call as well as for a card that was not there to delete, so
    // the client cannot tell the two apart.
    return TimeCardProcedure(
        ExecTimeCardDelete,
        {Parameter::Int(QStringLiteral("TimeCardSys")), Parameter::Int(QStringLiteral("UserSys"))},
        {QStringLiteral("Result")}, {0}, Storage::Transaction);
}

} // namespace qvserver::procedures
