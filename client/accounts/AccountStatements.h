#pragma once

#include "QVDataAccess.h"

#include <QString>
#include <QStringList>

// The statements of the accounts console, the account editor and the notes control, built from
// what the windows hold; one builder per statement.
namespace accounts
{

// Sends the statement as the shared SQL text and answers its rowset; raises ObjectNotSet when
// no rowset comes back.
RecordsetPtr Load(const QString& statement, qint32 lngEstimatedQueryTime);
// Load under the procedure's error frame: a failure goes to the central error handler and the
// statement is sent again while the handler answers retry. Null once the handler gives up.
RecordsetPtr LoadInFrame(const QString& strProcedure, const QString& statement,
                         qint32 lngEstimatedQueryTime);
// Sends a statement whose answer is not read.
void Execute(const QString& statement, qint32 lngEstimatedQueryTime);
// The Result column of a change's answer; 0 for no answer or no row.
qint32 ResultOf(const RecordsetPtr& rs);

// The console's search: the three texts as typed (a placeholder, in any capitals, counts as
// empty) and the representative's ContactSys (0 for none).
QString AccountSearchStatement(const QString& organization, const QString& contact,
                               const QString& comment, qint32 accountRep);
// One account's enable, disable or delete.
QString AccountActionStatement(qint32 tarquelCustomerSys, const QString& organizationSys,
                               int enableFlag, int intranetValue, int deleteFlag);

// The notes list's criteria, as the search panel holds them ("" for an empty date box).
struct NoteCriteria {
    qint32 customerSys = 0;
    QString customer, noteDateFrom, noteDateTo;
    qint32 createdBy = 0, modifiedBy = 0;
    QString message;
    qint32 noteType = 0, assignedTo = 0;
    QString dueFrom, dueTo;
    qint32 status = 99;
};
QString NotesListStatement(const NoteCriteria& criteria);

// A note as the edit panel saves it; the to-do fields count only for a to-do type.
struct NoteValues {
    QString noteSys;
    qint32 customerSys = 0, noteType = 0;
    QString message, noteDate;
    qint32 createdBy = 0, modifiedBy = 0, assignedTo = 0;
    QString due;
    qint32 status = 99;
};
bool IsToDoType(qint32 noteType);
QString NoteSaveStatement(const NoteValues& note);
QString NoteDeleteStatement(qint32 noteSys);

// The customer record as the editor submits it; texts as the boxes hold them.
struct AccountValues {
    qint32 tarquelCustomerSys = 0;
    QString organizationSys, organizationName, signUpDate;
    QString firstName, lastName, email, phone, extension;
    QString address, address2, city, state, zip, country;
    QString userName, password;
    bool updateOnly = false;
    QString purchasePrice, renewalPrice, accountMessage;
    // The card's last four digits and its expiry (MMYY), in the clear.
    QString cardLastFour, expiry;
    qint32 accountRep = 0;
    bool vendorMode = false;
    QString organizationKey;
};
// The 41 values, separated by ", " except after the 29th and the 30th, where a bare ","
// stands.
QString AccountSaveStatement(const AccountValues& account);
// The administrator's name and password are free for a new organisation.
QString NewAdminCheckStatement(const QString& userName, const QString& password);

// The users of an organisation, with the search panel's filters ("" for none).
QString UserListStatement(const QString& organizationSys, const QString& name, bool activeOnly,
                          const QString& userName, bool adminOnly, bool masterAdminOnly);
QString UserEnableStatement(qint32 userSys, qint32 actingUserSys, bool enable);
QString UserGroupStatement(qint32 userSys, bool masterAdmin, bool remove);
// The check that a user's name and password stay unique: on enabling (the stored password,
// newUser TRUE) and on a new password (FALSE).
QString UserCheckStatement(const QString& organizationSys, const QString& userName, qint32 userSys,
                           const QString& password, bool newUser);
QString UserPasswordStatement(qint32 userSys, const QString& password);

} // namespace accounts
