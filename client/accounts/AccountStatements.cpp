#include "AccountStatements.h"

#include "QVError.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "modQVErrorManagement.h"

namespace accounts
{
namespace
{

QString In(const QString& value, bool nullsOk)
{
    return QVMain::DataAccess().DBIn(value, nullsOk, false);
}

QString Num(qint32 value)
{
    return QString::number(value);
}

// A search text that equals its placeholder in capitals counts as empty.
QString SearchText(const QString& typed, const QString& placeholder)
{
    return typed.toUpper() == placeholder ? QString() : typed;
}

} // namespace

RecordsetPtr Load(const QString& statement, qint32 lngEstimatedQueryTime)
{
    g_strSQL = statement;
    RecordsetPtr rs =
        QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
    if (!rs)
        throw QVError(QVError::ObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    return rs;
}

RecordsetPtr LoadInFrame(const QString& strProcedure, const QString& statement,
                         qint32 lngEstimatedQueryTime)
{
    RecordsetPtr rs;
    RunWithErrorFrame(strProcedure, [&] { rs = Load(statement, lngEstimatedQueryTime); });
    return rs;
}

void Execute(const QString& statement, qint32 lngEstimatedQueryTime)
{
    g_strSQL = statement;
    QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
}

qint32 ResultOf(const RecordsetPtr& rs)
{
    if (!rs || rs->Eof())
        return 0;
    return QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("Result")));
}

QString AccountSearchStatement(const QString& organization, const QString& contact,
                               const QString& comment, qint32 accountRep)
{
    const QVDataAccess& data = QVMain::DataAccess();
    QString sql = QStringLiteral("EXEC qv_GetCustomerInformation NULL, ");
    for (const char* fixed : {"3", "3", "3", "30", "3"})
        sql += data.DBInNum(QString::fromLatin1(fixed), false) + QStringLiteral(", ");
    sql += QStringLiteral("NULL, NULL, NULL, ");
    sql += In(SearchText(organization, QStringLiteral("ORGANIZATION NAME SEARCH")), true) +
           QStringLiteral(", ");
    sql +=
        In(SearchText(contact, QStringLiteral("CONTACT NAME SEARCH")), true) + QStringLiteral(", ");
    sql += In(SearchText(comment, QStringLiteral("COMMENT SEARCH")), true) + QStringLiteral(", ");
    return sql + Num(accountRep);
}

QString AccountActionStatement(qint32 tarquelCustomerSys, const QString& organizationSys,
                               int enableFlag, int intranetValue, int deleteFlag)
{
    return QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, %2, %3, %4, %5")
        .arg(Num(tarquelCustomerSys), In(organizationSys, true), Num(enableFlag),
             Num(intranetValue), Num(deleteFlag));
}

QString NotesListStatement(const NoteCriteria& c)
{
    const QStringList values = {
        QStringLiteral("NULL"), Num(c.customerSys), In(c.customer, true), In(c.noteDateFrom, true),
        In(c.noteDateTo, true), Num(c.createdBy),   Num(c.modifiedBy),    In(c.message, true),
        Num(c.noteType),        Num(c.assignedTo),  In(c.dueFrom, true),  In(c.dueTo, true),
        Num(c.status),          QStringLiteral("1")};
    return QStringLiteral("EXEC qv_GetTarquelCustomerNotes ") + values.join(QStringLiteral(", "));
}

bool IsToDoType(qint32 noteType)
{
    return noteType == 100200 || noteType == 100300;
}

QString NoteSaveStatement(const NoteValues& n)
{
    const bool toDo = IsToDoType(n.noteType);
    const QString null = QStringLiteral("NULL");
    const QStringList values = {In(n.noteSys, true),
                                QStringLiteral("1"),
                                Num(n.customerSys),
                                Num(n.noteType),
                                In(n.message.trimmed(), true),
                                In(n.noteDate, false),
                                In(Num(n.createdBy), true),
                                In(Num(n.modifiedBy), true),
                                toDo ? In(Num(n.assignedTo), true) : null,
                                toDo ? In(n.due, true) : null,
                                toDo ? In(Num(n.status), true) : null};
    return QStringLiteral("qv_InsertUpdateTarquelCustomerNotes ") +
           values.join(QStringLiteral(", "));
}

QString NoteDeleteStatement(qint32 noteSys)
{
    return QStringLiteral("qv_InsertUpdateTarquelCustomerNotes ") + Num(noteSys) +
           QStringLiteral(", 3");
}

QString AccountSaveStatement(const AccountValues& a)
{
    const QVDataAccess& data = QVMain::DataAccess();
    const QString null = QStringLiteral("NULL");
    QStringList v;
    v << (a.tarquelCustomerSys > 0 ? data.DBInNum(Num(a.tarquelCustomerSys)) : null);
    v << (a.organizationSys.isEmpty() ? null : data.DBInNum(a.organizationSys));
    v << In(a.organizationName, false) << null << null << null;
    v << data.DBInDate(a.signUpDate, false, false, false, true) << null;
    v << In(a.firstName, false) << In(a.lastName, false) << In(a.email, false) << In(a.phone, false)
      << In(a.extension, true) << In(a.address, false) << In(a.address2, false) << In(a.city, false)
      << In(a.state, false) << In(a.zip, false) << In(a.country, false) << In(a.userName, true)
      << In(a.password, true);
    v << (a.updateOnly ? QStringLiteral("1") : QStringLiteral("0"));
    v << data.DBInNum(a.purchasePrice, false) << data.DBInNum(a.renewalPrice, false);
    v << In(a.accountMessage, false) << In(a.cardLastFour, false) << null << In(a.expiry, false);
    v << Num(a.accountRep) << null << null << null;
    v << (a.vendorMode ? QStringLiteral("0") : QStringLiteral("1"));
    v << In(a.organizationKey, false);
    while (v.size() < 41)
        v << null;
    QString sql = QStringLiteral("EXEC qv_InsertUpdateTarquelCustomer ");
    for (int i = 0; i < v.size(); ++i) {
        sql += v[i];
        if (i + 1 < v.size())
            sql += (i + 1 == 29 || i + 1 == 30) ? QStringLiteral(",") : QStringLiteral(", ");
    }
    return sql;
}

QString NewAdminCheckStatement(const QString& userName, const QString& password)
{
    return QStringLiteral("EXEC qv_CheckUserExists NULL, %1, NULL, NULL, 'TRUE', %2")
        .arg(In(userName, false), In(password, false));
}

QString UserListStatement(const QString& organizationSys, const QString& name, bool activeOnly,
                          const QString& userName, bool adminOnly, bool masterAdminOnly)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList values = {QVMain::DataAccess().DBInNum(organizationSys, false),
                                QStringLiteral("NULL"),
                                In(name, true),
                                flag(activeOnly),
                                QStringLiteral("NULL"),
                                QStringLiteral("NULL"),
                                In(userName, true),
                                QStringLiteral("1"),
                                flag(adminOnly),
                                flag(masterAdminOnly)};
    return QStringLiteral("EXEC qv_GetUserList ") + values.join(QStringLiteral(", "));
}

QString UserEnableStatement(qint32 userSys, qint32 actingUserSys, bool enable)
{
    return QStringLiteral("qv_UsersRemove %1, NULL, NULL, %2, %3")
        .arg(Num(userSys), Num(actingUserSys),
             enable ? QStringLiteral("'Enable'") : QStringLiteral("'Disable'"));
}

QString UserGroupStatement(qint32 userSys, bool masterAdmin, bool remove)
{
    return (remove ? QStringLiteral("EXEC qv_UserSecurityGroupsRemove ")
                   : QStringLiteral("EXEC qv_UserSecurityGroupsAdd ")) +
           Num(userSys) + QStringLiteral(", ") +
           (masterAdmin ? QStringLiteral("10000006") : QStringLiteral("10000000"));
}

QString UserCheckStatement(const QString& organizationSys, const QString& userName, qint32 userSys,
                           const QString& password, bool newUser)
{
    return QStringLiteral("EXEC qv_CheckUserExists %1, %2, %3, NULL, %4, %5")
        .arg(organizationSys, In(userName, false), QVMain::DataAccess().DBInNum(Num(userSys)),
             newUser ? QStringLiteral("'TRUE'") : QStringLiteral("'FALSE'"), In(password, false));
}

QString UserPasswordStatement(qint32 userSys, const QString& password)
{
    return QStringLiteral("UPDATE Users SET Password = ") + In(password, false) +
           QStringLiteral(" WHERE UserSys = ") + Num(userSys);
}

} // namespace accounts
