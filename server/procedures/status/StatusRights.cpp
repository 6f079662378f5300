/*
 * Decides who may change a contact's status or review and edit its history. The Require functions
 * throw Refusal when a rule fails and return normally otherwise, so a handler calls them before it
 * writes or answers. They combine the caller's own contact, its rights, shared groups and guest
 * users, and test what the context knows before they query the database.
 */
#include "StatusRights.h"

#include "OrganizationSettings.h"
#include "SecurityObjects.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// Joins the group table to itself on the group; one common group is enough, and a contact in no
// group shares none.
bool SharesGroup(ProcedureContext& context, qint32 contactSys)
{
    Sql shared(context.Db(),
               QStringLiteral("SELECT 1 FROM group_members mine JOIN group_members theirs "
                              "ON theirs.group_sys = mine.group_sys "
                              "WHERE mine.contact_sys = :me AND theirs.contact_sys = :contact"));
    shared.Bind(QStringLiteral("me"), context.ContactSys())
        .Bind(QStringLiteral("contact"), contactSys)
        .Exec();
    return shared.Next();
}

// Any one of the three grounds will do. The group query runs last, and only for a caller with the
// group right.
bool MayChangeStatus(ProcedureContext& context, qint32 contactSys)
{
    return contactSys == context.ContactSys() ||
           context.HasRight(rights::OrganizationStatusAndCalendar) ||
           (context.HasRight(rights::GroupStatusChanges) && SharesGroup(context, contactSys));
}

// A contact without a user has no row here and so is no guest.
bool IsGuest(ProcedureContext& context, qint32 contactSys)
{
    Sql guest(context.Db(),
              QStringLiteral("SELECT 1 FROM users WHERE contact_sys = :contact AND guest = 1"));
    guest.Bind(QStringLiteral("contact"), contactSys).Exec();
    return guest.Next();
}

// The text in what completes the message, as in "user 4 may not change the status of contact 9".
[[noreturn]] void Refuse(ProcedureContext& context, const char* what, qint32 contactSys)
{
    throw Refusal(QStringLiteral("user %1 may not %2 of contact %3")
                      .arg(context.UserSys())
                      .arg(QLatin1StringView(what))
                      .arg(contactSys));
}

} // namespace

void RequireActingUser(ProcedureContext& context, qint32 userSys)
{
    if (userSys != context.UserSys())
        throw Refusal(QStringLiteral("@UserSys %1 is not the session's user %2")
                          .arg(userSys)
                          .arg(context.UserSys()));
}

// A null session is accepted as not given; any other value must equal the caller's.
void RequireOwnSession(ProcedureContext& context, const QVariant& sessionSys)
{
    if (!sessionSys.isNull() && sessionSys.toInt() != context.SessionSys())
        throw Refusal(
            QStringLiteral("@SessionSys %1 is not the caller's session").arg(sessionSys.toInt()));
}

void RequireMayChangeStatus(ProcedureContext& context, qint32 contactSys)
{
    if (!MayChangeStatus(context, contactSys))
        Refuse(context, "change the status", contactSys);
}

// Administrators pass here on that right alone, which does not suffice for the current status.
void RequireMayChangeFutureStatus(ProcedureContext& context, qint32 contactSys)
{
    if (!MayChangeStatus(context, contactSys) && !context.HasRight(rights::Administrator))
        Refuse(context, "change the future statuses", contactSys);
}

// A guest's history needs none of the rights, so the guest query runs only after they have all
// failed.
void RequireMayReviewHistory(ProcedureContext& context, qint32 contactSys)
{
    if (contactSys != context.ContactSys() && !context.HasRight(rights::Administrator) &&
        !context.HasRight(rights::OthersTimeRecords) &&
        !context.HasRight(rights::StatusHistoryAndTimeCards) && !IsGuest(context, contactSys))
        Refuse(context, "review the status history", contactSys);
}

void RequireMayEditHistory(ProcedureContext& context, qint32 contactSys)
{
    // A guest's history is changed from the guest log, whose actions belong to administrators
    // and managers of the organisation's statuses.
    if (contactSys != context.ContactSys() && IsGuest(context, contactSys)) {
        if (!context.HasRight(rights::Administrator) &&
            !context.HasRight(rights::OrganizationStatusAndCalendar))
            Refuse(context, "change the status history", contactSys);
    } else {
        RequireMayReviewHistory(context, contactSys);
    }
    // A second gate, after the one on whose history it is: a contact editing its own history
    // passes the first but is refused here when the organisation's switch is on, unless it has one
    // of the two rights.
    if (!context.HasRight(rights::Administrator) &&
        !context.HasRight(rights::StatusHistoryAndTimeCards) &&
        OrganizationSwitch(context.Db(), context.OrganizationSys(),
                           QStringLiteral("DisableStatusHistoryModifications")))
        Refuse(context, "change the status history", contactSys);
}

bool OrganizationSwitch(const QSqlDatabase& db, qint32 organizationSys, const QString& name)
{
    // A column name cannot be bound as a parameter, so SwitchColumn supplies it for the SQL text.
    // A missing settings row or a NULL reads as 0, which is off.
    Sql query(db,
              QStringLiteral("SELECT %1 FROM organization_settings WHERE organization_sys = :org")
                  .arg(SwitchColumn(name)));
    return query.Bind(QStringLiteral("org"), organizationSys).Scalar().toInt() == 1;
}

} // namespace qvserver::procedures
