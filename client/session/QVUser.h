#pragma once

#include "SecurityObjects.h"

#include <QList>
#include <QString>

// A user account; QVMain::ActiveUser() is the signed-in user. A new object is empty: no side
// effects, every text empty, every number 0, ValidUser false.
class QVUser
{
public:
    // Security object numbers, as the client's callers name them.
    static constexpr qint32 Administrator = rights::Administrator;
    static constexpr qint32 MasterAdministrator = rights::MasterAdministrator;

    bool ValidUser() const { return m_validUser; }
    qint32 UserSys() const { return m_userSys; }
    qint32 ContactSys() const { return m_contactSys; }
    qint32 SessionSys() const { return m_sessionSys; }

    // The sign-in name as stored on the server, not case-folded.
    QString UserName;

    // True when the right is among the signed-in user's rights (MasterAdministrator only in the
    // vendor organisation or an intranet installation). A refusal with a message shows "Sorry!  You
    // do not have permission to " + message + ".".
    bool CheckSecurity(qint32 SecurityObject, const QString& strNoAccessMessage = QString()) const;

    // Set by the sign-in once the server has accepted the user, and cleared by the sign-out.
    void SetSignedIn(qint32 userSys, qint32 contactSys, qint32 sessionSys);
    void SetRights(const QList<qint32>& securityObjects);
    void SetSignedOut();

private:
    bool m_validUser = false;
    qint32 m_userSys = 0;
    qint32 m_contactSys = 0;
    qint32 m_sessionSys = 0;
    // Each right number between "|" marks: "|10000000|10000016|"; empty when signed out.
    QString m_rights;
};
