#include "AdminTrace.h"
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVMain.h"
#include "QVReportList.h"
#include "QVSettings.h"
#include "SecurityObjects.h"
#include "SharedStatement.h"
#include "frmQVAdmin.h"
namespace
{

constexpr int kContactSysSubItem = 11;
constexpr qint32 kTypeMismatch = 13;

// A key of the answer read as text and converted: an empty one cannot be.
qint32 KeyFromText(const rowset::Field* field)
{
    bool ok = false;
    const qint32 key = QVMain::DataAccess().DBOStr(field).toInt(&ok);
    if (!ok)
        throw QVError(kTypeMismatch, QStringLiteral("Type mismatch"));
    return key;
}

struct ListSource {
    QString procedure;
    QString statement;
    QString nameColumn;
    QString keyColumn;
    bool keyAsText;
    QString builtTrace;
};

void BuildCheckList(QVCheckList* list, const ListSource& source)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:") + source.procedure);
    QVDataAccess& data = QVMain::DataAccess();
    frame.Step([&] {
        list->setVisible(false);
        list->clear();
    });
    frame.Step([&] {
        g_strSQL = source.statement;
        AdminTrace(QStringLiteral("frmQVAdmin:") + source.procedure +
                   QStringLiteral(" - running SQL - ") + g_strSQL);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rs = data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString name = data.DBOStr(rs->Fields(source.nameColumn));
            if (name.isEmpty())
                continue;
            const rowset::Field* key = rs->Fields(source.keyColumn);
            list->AddItem(name, source.keyAsText ? KeyFromText(key) : data.DBOLong(key));
        }
        AdminTrace(QStringLiteral("frmQVAdmin:") + source.procedure + QStringLiteral(" - ") +
                   source.builtTrace);
        list->setVisible(true);
    });
}

} // namespace

void frmQVAdmin::BuildGroups()
{
    BuildCheckList(lstGroups, {QStringLiteral("BuildGroups"),
                               QStringLiteral("EXEC qv_GetOrganizationGroups ") +
                                   QString::number(QVMain::ActiveContact().OrganizationSys),
                               QStringLiteral("Name"), QStringLiteral("GroupSys"), false,
                               QStringLiteral("Groups Built")});
}

void frmQVAdmin::BuildLocations()
{
    BuildCheckList(lstLocations,
                   {QStringLiteral("BuildLocations"),
                    QStringLiteral("EXEC qv_GetOrganizationLocations ") +
                        QString::number(QVMain::ActiveContact().OrganizationSys),
                    QStringLiteral("LocationName"), QStringLiteral("OrganizationLocationSys"), true,
                    QStringLiteral("Locations Built")});
}

void frmQVAdmin::BuildSecurityGroups()
{
    BuildCheckList(lstSecurityGroups,
                   {QStringLiteral("BuildSecurityGroups"),
                    QStringLiteral("EXEC qv_GetAvailableSecurityGroups ") +
                        QString::number(QVMain::ActiveContact().OrganizationSys) +
                        QStringLiteral(", -1, -1, ") +
                        (QVMain::Settings().Intranet ? QStringLiteral("1") : QStringLiteral("0")),
                    QStringLiteral("SecurityGroup"), QStringLiteral("SecurityGroupSys"), true,
                    QStringLiteral("Security Groups Built")});
}

namespace
{

// The keys of the user selected in lsvUsers; no selection is an error of the handler.
struct ListedUser {
    qint32 userSys;
    qint32 contactSys;
};

ListedUser SelectedUser(const QVReportList* lsvUsers)
{
    const int row = lsvUsers->SelectedRow();
    if (row < 0)
        throw QVError(QVError::ObjectNotSet, QStringLiteral("No user is selected"));
    const QVDataAccess& data = QVMain::DataAccess();
    return {data.DBOLong(lsvUsers->Tag(row)),
            data.DBOLong(QVariant(lsvUsers->SubItem(row, kContactSysSubItem)))};
}

void Send(const QString& statement)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = 0;
    QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
}

} // namespace

void frmQVAdmin::lstLocations_ItemCheck(int)
{
    if (blnSkipItemCheck) {
        blnSkipItemCheck = false;
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVAdmin:lstLocations"));
    frame.Step([&] {
        const ListedUser user = SelectedUser(lsvUsers);
        const int index = lstLocations->ListIndex();
        const QString organization = QString::number(QVMain::ActiveContact().OrganizationSys);
        const QString location = lstLocations->Selected(index)
                                     ? QString::number(lstLocations->ItemData(index))
                                     : QStringLiteral("NULL");
        Send(QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = ") + location +
             QStringLiteral(" WHERE OrganizationSys = ") + organization +
             QStringLiteral(" AND ContactSys = ") + QString::number(user.contactSys));
    });
    frame.Step([&] { lsvUsers_ItemClick(lsvUsers->SelectedRow()); });
}

void frmQVAdmin::lstGroups_ItemCheck(int)
{
    if (blnSkipItemCheck) {
        blnSkipItemCheck = false;
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVAdmin:lstGroups"));
    frame.Step([&] {
        const ListedUser user = SelectedUser(lsvUsers);
        const int index = lstGroups->ListIndex();
        Send((lstGroups->Selected(index) ? QStringLiteral("EXEC qv_ContactGroupsAdd ")
                                         : QStringLiteral("EXEC qv_ContactGroupsRemove ")) +
             QString::number(user.contactSys) + QLatin1Char(',') +
             QString::number(lstGroups->ItemData(index)) + QLatin1Char(',') +
             QString::number(user.userSys) + QLatin1Char(',') +
             QString::number(QVMain::ActiveContact().OrganizationSys));
    });
    frame.Step([&] { lsvUsers_ItemClick(lsvUsers->SelectedRow()); });
}

void frmQVAdmin::lstSecurityGroups_ItemCheck(int)
{
    if (blnSkipItemCheck) {
        blnSkipItemCheck = false;
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVAdmin:lstSecurityGroups"));
    frame.Step([&] {
        const ListedUser user = SelectedUser(lsvUsers);
        const int index = lstSecurityGroups->ListIndex();
        const qint32 group = lstSecurityGroups->ItemData(index);
        const bool ticked = lstSecurityGroups->Selected(index);
        const qint32 self = QVMain::ActiveContact().UserSys;
        if (!ticked && user.userSys == self &&
            (group == rights::groups::Administrators ||
             group == rights::groups::MasterAdministrators)) {
            dialogs::MsgBox(group == rights::groups::Administrators
                                ? QStringLiteral("Sorry, you cannot remove yourself from the "
                                                 "Administrator Security Group.")
                                : QStringLiteral("Sorry, you cannot remove yourself from the "
                                                 "Master Administrator Security Group."),
                            dialogs::vbOKOnly, QStringLiteral("Illegal Operation"));
            return;
        }
        const QVDataAccess& data = QVMain::DataAccess();
        Send((ticked ? QStringLiteral("EXEC qv_UserSecurityGroupsAdd ")
                     : QStringLiteral("EXEC qv_UserSecurityGroupsRemove ")) +
             data.DBInNum(QString::number(user.userSys), false) + QLatin1Char(',') +
             QString::number(group) + QLatin1Char(',') +
             data.DBInNum(QString::number(user.contactSys), false) + QLatin1Char(',') +
             QString::number(self) + QLatin1Char(',') +
             QString::number(QVMain::ActiveContact().OrganizationSys));
    });
    frame.Step([&] { lsvUsers_ItemClick(lsvUsers->SelectedRow()); });
}
