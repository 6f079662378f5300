#pragma once

#include "SecurityObjects.h"

#include <QList>
#include <QString>
#include <memory>

namespace rowset
{
class Recordset;
}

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
    // The key of the user's own location, 0 for none.
    qint32 OrganizationLocationSys() const { return m_organizationLocationSys; }

    // The sign-in name as stored on the server, not case-folded.
    QString UserName;
    // Stored unchanged; never filled from a server answer.
    QString Password;
    QString UserID;
    QString UserPIN;
    // 1 while the person is connected to chat.
    qint32 ChatStatus = 0;
    // The user's group keys, each followed by "| ": "12| 15| ".
    QString ContactGroups;
    // The name of the user's own location; may be empty.
    QString OrganizationLocation;

    // Guarded fill of UserSys, UserName, ChatStatus, UserID and UserPIN, each when present.
    void FillObjectWithRecordSet(const std::shared_ptr<rowset::Recordset>& rsData);

    // True when the right is among the signed-in user's rights (MasterAdministrator only in the
    // vendor organisation or an intranet installation). A refusal with a message shows "Sorry!  You
    // do not have permission to " + message + ".".
    bool CheckSecurity(qint32 SecurityObject, const QString& strNoAccessMessage = QString()) const;

    // How a sign-in ended: signed in, refused by the server (a wrong name or password), refused
    // as disabled (the right password of a disabled user, or of a user of a disabled
    // organisation), or without the server's answer (no connection, or an answer that was no
    // rowset).
    enum class LoginResult { SignedIn, Refused, Disabled, NoAnswer };
    // The sign-in: checks the name and password with the server, loads the user's records, the
    // lookup lists and rights, sets the automatic In, shows the board and opens the session.
    // Unless signed in, nothing has changed.
    LoginResult Login(const QString& userName, const QString& password, bool windowsAuthentication);
    // The sign-out: chat off, the automatic Out, the user's windows closed, the session ended,
    // the user and the active records emptied.
    void Logout();
    // The server ended the session: signed out without a word to the server (the session is
    // gone), chat and polling off, the tray as signed out; the open windows keep what they hold.
    void SessionEndedByServer();
    // The sign-in after such an end given up: what the signed-out user had open (the board,
    // the user's windows and chats) closes, as at the sign-out. Nothing otherwise.
    void CloseEndedSession();
    // Asks the server to send a password reminder for the name; shows what the user is told.
    void PasswordReminder(const QString& userName) const;

    // Set by the sign-in once the server has accepted the user, and cleared by the sign-out.
    void SetSignedIn(qint32 userSys, qint32 contactSys, qint32 sessionSys);
    void SetLocation(qint32 organizationLocationSys, const QString& organizationLocation);
    void SetRights(const QList<qint32>& securityObjects);
    void SetSignedOut();

private:
    bool m_validUser = false;
    qint32 m_userSys = 0;
    qint32 m_contactSys = 0;
    qint32 m_sessionSys = 0;
    qint32 m_organizationLocationSys = 0;
    // Each right number between "|" marks: "|10000000|10000016|"; empty when signed out.
    QString m_rights;
};
