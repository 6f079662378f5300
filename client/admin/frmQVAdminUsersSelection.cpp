#include "ErrorFrame.h"
#include "QVCheckBox.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVReportList.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "frmQVAdmin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Sub-items of a user row.
enum SubItem {
    FirstName = 1,
    UserName,
    Password,
    CurrentValue,
    Phone,
    Ext,
    Fax,
    Cell,
    EmailAddress,
    Position,
    ContactSys,
    Pager,
    UserID,
    UserPIN,
    MSNAccountName,
    AIMAccountName,
    HomeAddress,
    HomeCity,
    HomeState,
    HomeZip,
    HomePhone,
    HomeFax,
    HomeEMail,
    StaticComment,
    ShowHomeInfo,
    MobileCarrierSys,
};

qint32 Number(const QString& digits)
{
    return QVMain::DataAccess().DBOLong(QVariant(digits));
}

} // namespace

void frmQVAdmin::lsvUsers_ItemClick(int row)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:lsvUsers"));
    QVDataAccess& data = QVMain::DataAccess();
    const qint32 userSys = data.DBOLong(lsvUsers->Tag(row));
    const qint32 contactSys = Number(lsvUsers->SubItem(row, ContactSys));
    frame.Step([&] { FillUserBoxes(row); });
    const int groupsIndex = lstGroups->ListIndex();
    const int locationsIndex = lstLocations->ListIndex();
    const int securityIndex = lstSecurityGroups->ListIndex();
    frame.Step([&] { cmdDisableUser->setEnabled(userSys != QVMain::ActiveUser().UserSys()); });

    // Clears the list's ticks, then ticks the first item named by each answer row.
    const auto refreshTicks = [&](QVCheckList* list, const QString& statement,
                                  const QString& column, int savedIndex) {
        frame.Step([&] {
            list->setVisible(false);
            for (int i = 0; i < list->count(); ++i) {
                blnSkipItemCheck = true;
                list->SetListIndex(i);
                blnSkipItemCheck = true;
                list->SetSelected(i, false);
            }
            g_strSQL = statement;
            qint32 lngEstimatedQueryTime = 0;
            const RecordsetPtr rs =
                data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
            for (; rs && !rs->Eof(); rs->MoveNext()) {
                const QString name = data.DBOStr(rs->Fields(column));
                for (int i = 0; i < list->count(); ++i) {
                    blnSkipItemCheck = true;
                    list->SetListIndex(i);
                    if (list->item(i)->text() == name) {
                        blnSkipItemCheck = true;
                        list->SetSelected(i, true);
                        break;
                    }
                }
            }
            blnSkipItemCheck = true;
            list->SetListIndex(savedIndex);
            blnSkipItemCheck = false;
            list->setVisible(true);
        });
    };
    refreshTicks(lstLocations,
                 QStringLiteral("EXEC qv_GetContactLocation ") + QString::number(contactSys),
                 QStringLiteral("LocationName"), locationsIndex);
    refreshTicks(lstGroups,
                 QStringLiteral("EXEC qv_GetContactGroups ") + QString::number(contactSys),
                 QStringLiteral("GroupName"), groupsIndex);
    refreshTicks(lstSecurityGroups,
                 QStringLiteral("EXEC qv_GetUserSecurityGroups ") + QString::number(userSys) +
                     QLatin1Char(',') + QString::number(contactSys) + QLatin1Char(',') +
                     QString::number(QVMain::ActiveContact().OrganizationSys),
                 QStringLiteral("SecurityGroup"), securityIndex);
    frame.Step([&] {
        cmdDisableUser->setText(Number(lsvUsers->SubItem(row, CurrentValue)) != 0
                                    ? QStringLiteral("&Disable")
                                    : QStringLiteral("&Enable"));
    });
    if (frame.Ended())
        return;
    if (!fmeUsersTab->isHidden() && ROZAdmin->CurrTab() == UsersTab)
        lsvUsers->setFocus();
}

void frmQVAdmin::FillUserBoxes(int row)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:FillUserBoxes"));
    frame.Step([&] {
        const auto sub = [&](int index) { return lsvUsers->SubItem(row, index); };
        lblUserSys->setText(QString::number(QVMain::DataAccess().DBOLong(lsvUsers->Tag(row))));
        lblContactSys->setText(sub(ContactSys));
        txtUserName->setText(sub(UserName));
        txtPassword->setText(sub(Password));
        txtConfirmPassword->setText(sub(Password));
        txtFirstName->setText(sub(FirstName));
        txtLastName->setText(lsvUsers->Text(row));
        txtEmailAddress->setText(sub(EmailAddress));
        txtTitle->setText(sub(Position));
        txtPhone->setText(sub(Phone));
        txtExtension->setText(sub(Ext));
        txtFax->setText(sub(Fax));
        txtPager->setText(sub(Pager));
        txtCell->setText(sub(Cell));
        txtMSNName->setText(sub(MSNAccountName));
        txtAIMName->setText(sub(AIMAccountName));
        txtUserID->setText(sub(UserID));
        txtUserPIN->setText(sub(UserPIN));
        txtHomeAddress->setText(sub(HomeAddress));
        txtHomeCity->setText(sub(HomeCity));
        txtHomeState->setText(sub(HomeState));
        txtHomeZip->setText(sub(HomeZip));
        txtHomePhone->setText(sub(HomePhone));
        txtHomeFax->setText(sub(HomeFax));
        txtHomeEmail->setText(sub(HomeEMail));
        txtStaticComment->setText(sub(StaticComment));
        chkUserEnabled->SetValue(Number(sub(CurrentValue)));
        chkShowHomeInfo->SetValue(Number(sub(ShowHomeInfo)));
        cboMobileCarrier->setCurrentIndex(-1);
        cboMobileCarrier->setEditText(QString());
        const qint32 carrier = Number(sub(MobileCarrierSys));
        for (int i = 0; i < cboMobileCarrier->count(); ++i)
            if (cboMobileCarrier->itemData(i).toInt() == carrier)
                cboMobileCarrier->setCurrentIndex(i);
        blnUserEnabled = chkUserEnabled->Value() != 0;
        chkUserEnabled->setEnabled(Number(lblUserSys->text()) != QVMain::ActiveUser().UserSys());
    });
}

void frmQVAdmin::lsvUsers_DblClick()
{
    const int row = lsvUsers->SelectedRow();
    if (row < 0 || QVMain::DataAccess().DBOLong(lsvUsers->Tag(row)) <= 0)
        return;
    cmdEditUser_Click();
}

void frmQVAdmin::lsvUsers_BeforeLabelEdit(int, bool& cancel)
{
    cancel = true;
}
