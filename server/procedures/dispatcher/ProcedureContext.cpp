/*
 * Holds the state of one procedure call and answers what its caller may do. Rights are read at
 * most once per call, the cookie and the steps for after the commit are collected until the
 * dispatcher takes them, and the functions at the end build the rule for managing an
 * organisation's users on these checks.
 */
#include "ProcedureContext.h"

#include "SecurityObjects.h"
#include "Sql.h"

namespace qvserver
{

ProcedureContext::ProcedureContext(Services services, QString clientAddress,
                                   std::optional<Session> session)
    : m_services(services), m_clientAddress(std::move(clientAddress)), m_session(std::move(session))
{
    if (m_session)
        m_rights = m_session->rights;
}

const Session& ProcedureContext::session() const
{
    if (!m_session)
        throw Refusal(QStringLiteral("no session"));
    return *m_session;
}

bool ProcedureContext::HasRight(qint32 securityObject)
{
    if (!m_session)
        return false;
    // Asked of the database on first need when the session brought no rights along, then kept for
    // later checks in the call.
    if (!m_rights)
        m_rights = SessionStore::Rights(Db(), m_session->userSys);
    return m_rights->contains(securityObject);
}

bool MasterAdministratorCounts(const ProcedureSettings& settings, qint32 organizationSys)
{
    if (settings.intranet)
        return true;
    // The test for more than 0 keeps an unset vendor organisation of 0 from matching an
    // organisation number of 0.
    return settings.vendorOrganizationSys > 0 && organizationSys == settings.vendorOrganizationSys;
}

bool ProcedureContext::IsProviderAdministrator()
{
    // The settings are compared before HasRight, which may have to query the database.
    return m_session &&
           MasterAdministratorCounts(m_services.settings, m_session->organizationSys) &&
           HasRight(rights::MasterAdministrator);
}

bool ProcedureContext::IsVendorSession() const
{
    return m_session && !m_services.settings.intranet &&
           MasterAdministratorCounts(m_services.settings, m_session->organizationSys);
}

QDateTime ProcedureContext::ServerNow() const
{
    return Sql::WallClockNow(m_services.settings.timeZone);
}

QString ProcedureContext::ServerNowText() const
{
    return Sql::DateTimeText(ServerNow());
}

void ProcedureContext::SetSessionCookie(const QString& token)
{
    m_cookie = token;
}

void ProcedureContext::AfterCommit(std::function<void()> step)
{
    m_afterCommit.push_back(std::move(step));
}

void ProcedureContext::RunAfterCommit()
{
    // The list is swapped for an empty one first, so a step may itself call AfterCommit without
    // disturbing the loop, and a second run does not repeat the steps.
    for (const std::function<void()>& step : std::exchange(m_afterCommit, {}))
        step();
}

} // namespace qvserver

namespace qvserver::procedures
{

bool IsOwnOrganization(ProcedureContext& context, qint32 organizationSys)
{
    // 0 or less gives false before the session is asked for; with a positive number and no
    // session, OrganizationSys throws a Refusal.
    return organizationSys > 0 && organizationSys == context.OrganizationSys();
}

bool MayManageUsersOf(ProcedureContext& context, qint32 organizationSys)
{
    return context.IsProviderAdministrator() ||
           (IsOwnOrganization(context, organizationSys) && context.HasRight(rights::Administrator));
}

void RequireMayManageUsersOf(ProcedureContext& context, qint32 organizationSys)
{
    if (MayManageUsersOf(context, organizationSys))
        return;
    throw Refusal(QStringLiteral("user %1 may not manage the users of organisation %2")
                      .arg(context.UserSys())
                      .arg(organizationSys));
}

} // namespace qvserver::procedures
