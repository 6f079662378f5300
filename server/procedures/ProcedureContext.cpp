#include "ProcedureContext.h"

#include "Sql.h"

namespace qvserver
{
namespace
{

QString OwnershipQuery(OwnedKey kind)
{
    switch (kind) {
    case OwnedKey::Contact:
        return QStringLiteral("SELECT 1 FROM contacts WHERE contact_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::User:
        return QStringLiteral("SELECT 1 FROM users WHERE user_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::Group:
        return QStringLiteral("SELECT 1 FROM organization_groups WHERE group_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::Location:
        return QStringLiteral("SELECT 1 FROM organization_locations "
                              "WHERE organization_location_sys = :key AND organization_sys = :org");
    case OwnedKey::Status:
        return QStringLiteral("SELECT 1 FROM statuses WHERE status_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::StatusType:
        return QStringLiteral("SELECT 1 FROM status_types WHERE status_type_sys = :key "
                              "AND (organization_sys = :org OR organization_sys IS NULL)");
    }
    return {};
}

QString KindName(OwnedKey kind)
{
    switch (kind) {
    case OwnedKey::Contact:
        return QStringLiteral("contact");
    case OwnedKey::User:
        return QStringLiteral("user");
    case OwnedKey::Group:
        return QStringLiteral("group");
    case OwnedKey::Location:
        return QStringLiteral("location");
    case OwnedKey::Status:
        return QStringLiteral("status");
    case OwnedKey::StatusType:
        return QStringLiteral("status type");
    }
    return {};
}

} // namespace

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
    if (!m_rights)
        m_rights = SessionStore::Rights(Db(), m_session->userSys);
    return m_rights->contains(securityObject);
}

bool ProcedureContext::InOrganization(OwnedKey kind, qint32 key)
{
    Sql query(Db(), OwnershipQuery(kind));
    query.Bind(QStringLiteral("key"), key).Bind(QStringLiteral("org"), OrganizationSys()).Exec();
    return query.Next();
}

void ProcedureContext::RequireInOrganization(OwnedKey kind, qint32 key)
{
    if (!InOrganization(kind, key))
        throw Refusal(QStringLiteral("%1 %2 is not of organisation %3")
                          .arg(KindName(kind))
                          .arg(key)
                          .arg(OrganizationSys()));
}

QDateTime ProcedureContext::ServerNow() const
{
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(m_services.settings.timeZone);
    return QDateTime(now.date(), now.time(), QTimeZone::utc());
}

QString ProcedureContext::ServerNowText() const
{
    return Sql::DateTimeText(ServerNow());
}

void ProcedureContext::SetSessionCookie(const QString& token)
{
    m_cookie = token;
}

} // namespace qvserver
