#pragma once

#include "Database.h"
#include "MailSender.h"
#include "Procedure.h"
#include "ProcedureSettings.h"
#include "RateLimiter.h"
#include "SessionStore.h"
#include "SignInBackoff.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <vector>

namespace qvserver
{

// What a procedure works with: the database connection of its worker, the caller's session
// (user, contact, organisation, rights), the server's settings. A procedure acts as the
// session's user inside the session's organisation, whatever keys the client sends (the
// dispatcher refuses keys of other organisations that the parameters declare).
// Where the master administrator's right reaches other organisations: everywhere in an
// intranet installation, only in the vendor organisation (from the server's own settings) in a
// hosted one.
bool MasterAdministratorCounts(const ProcedureSettings& settings, qint32 organizationSys);

class ProcedureContext
{
public:
    struct Services {
        Database& database;
        const SessionStore& sessions;
        const ProcedureSettings& settings;
        RateLimiter& anomaliesPerAddress;
        RateLimiter& anomaliesTotal;
        SignInBackoff& signInBackoff;
        MailSender& mail;
        RateLimiter& remindersPerName; // password reminders, by case-folded user name
        RateLimiter& remindersTotal;
        RateLimiter& mailPerUser;  // qv_SendEmail, by user
        RateLimiter& notesPerUser; // qv_AddContactNote, by user
    };

    ProcedureContext(Services services, QString clientAddress, std::optional<Session> session);

    // This worker's connection (opened on first use).
    QSqlDatabase Db() { return m_services.database.Connection(); }
    const Dialect& dialect() const { return m_services.database.dialect(); }
    const SessionStore& sessions() const { return m_services.sessions; }
    const ProcedureSettings& settings() const { return m_services.settings; }
    const Services& services() const { return m_services; }
    const QString& ClientAddress() const { return m_clientAddress; }

    bool HasSession() const { return m_session.has_value(); }
    // The caller's session; a procedure that needs one and runs without refuses.
    const Session& session() const;
    qint32 SessionSys() const { return session().sessionSys; }
    qint32 UserSys() const { return session().userSys; }
    qint32 ContactSys() const { return session().contactSys; }
    qint32 OrganizationSys() const { return session().organizationSys; }
    // The organisation whose users, groups, memberships and locations the call reads and
    // writes: the session's, or another one its procedure names (Access::usersOf) whose users
    // the session may manage.
    qint32 TargetOrganizationSys() const
    {
        return m_targetOrganization > 0 ? m_targetOrganization : OrganizationSys();
    }
    void SetTargetOrganization(qint32 organizationSys) { m_targetOrganization = organizationSys; }
    // True when the session's user holds the security object number (read once per call).
    bool HasRight(qint32 securityObject);
    // The session's user holds the master administrator's right where it counts (see
    // MasterAdministratorCounts): it manages the customer accounts and their users.
    bool IsProviderAdministrator();
    // A session of the vendor organisation of a hosted installation: only it sets an account's
    // prices, card, representative and vendor mode.
    bool IsVendorSession() const;

    // Now, in the server's zone, as a wall-clock time and as the ISO text date columns hold.
    QDateTime ServerNow() const;
    QString ServerNowText() const;

    // Sign-in and sign-out: the answer sets (or clears, with an empty token) the session cookie.
    void SetSessionCookie(const QString& token);
    const std::optional<QString>& SessionCookie() const { return m_cookie; }

    // A step that waits for the network or a file, kept for after the call's writes are
    // committed, so that no write lock is held meanwhile; dropped when they are not.
    void AfterCommit(std::function<void()> step);
    // The dispatcher, once the call's writes are committed.
    void RunAfterCommit();

private:
    Services m_services;
    QString m_clientAddress;
    std::optional<Session> m_session;
    std::optional<QSet<qint32>> m_rights;
    std::optional<QString> m_cookie;
    qint32 m_targetOrganization = 0;
    std::vector<std::function<void()>> m_afterCommit;
};

} // namespace qvserver

namespace qvserver::procedures
{

// The organisation is the session's own.
bool IsOwnOrganization(ProcedureContext& context, qint32 organizationSys);
// True when the session may manage the users of the organisation (0: one not yet made, which
// only a provider administrator may name): their records, groups, memberships and locations.
bool MayManageUsersOf(ProcedureContext& context, qint32 organizationSys);
// Refuses the session unless MayManageUsersOf.
void RequireMayManageUsersOf(ProcedureContext& context, qint32 organizationSys);

} // namespace qvserver::procedures
