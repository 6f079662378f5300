#include "AdminTrace.h"
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCheckList.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVReportList.h"
#include "QVSettings.h"
#include "SharedStatement.h"
#include "UserStatements.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace
{

// The answer's columns in the order of the list's sub-items 1 to 26; the integer ones are kept
// as their digits.
struct SubItemColumn {
    const char* name;
    bool integer;
};
constexpr SubItemColumn kSubItemColumns[] = {
    {"FirstName", false},
    {"UserName", false},
    {"Password", false},
    {"CurrentValue", true},
    {"Phone", false},
    {"Ext", false},
    {"Fax", false},
    {"Cell", false},
    {"EmailAddress", false},
    {"Position", false},
    {"ContactSys", false},
    {"Pager", false},
    {"UserID", false},
    {"UserPIN", false},
    {"MSNAccountName", false},
    {"AIMAccountName", false},
    {"HomeAddress", false},
    {"HomeCity", false},
    {"HomeState", false},
    {"HomeZip", false},
    {"HomePhone", false},
    {"HomeFax", false},
    {"HomeEMail", false},
    {"StaticComment", false},
    {"ShowHomeInfo", true},
    {"MobileCarrierSys", true},
};
constexpr int kEnabledSubItem = 4;
constexpr int kEmailSubItem = 9;

QIcon UserIcon(const QWidget* list)
{
    return QIcon::fromTheme(QStringLiteral("user-identity"),
                            list->style()->standardIcon(QStyle::SP_FileDialogInfoView));
}

} // namespace

void frmQVAdmin::LoadUserTab()
{
    AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - Start"));
    if (blnEditSpecificUser) {
        // Without a contact there is nobody to edit: refuse rather than edit whoever is first.
        if (lngContactSys <= 0) {
            dialogs::MsgBox(QStringLiteral("Sorry, no user was chosen to edit."),
                            dialogs::vbOKOnly | dialogs::vbCritical,
                            QStringLiteral("No User Selected"));
            blnEditSpecificUser = false;
            QTimer::singleShot(0, this, &frmQVAdmin::cmdClose_Click);
            AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - Finished"));
            return;
        }
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - Build User Tab"));
        BuildUserTab(QString(), lngContactSys);
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - User Tab Select (False) Start"));
        UserTabSelect(false);
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - User Tab Select (False) Finished"));
        cmdEditUser->setText(QStringLiteral("&Update"));
    } else {
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - User Tab Select (True) Start"));
        UserTabSelect(true);
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - User Tab Select (True) Finished"));
        qint32 all = 0;
        BuildUserTab(QString(), all);
        AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - BuildUserTab Finished"));
    }
    AdminTrace(QStringLiteral("frmQVAdmin:LoadUserTab - Finished"));
}

void frmQVAdmin::BuildUserTab(const QString& strPeople, qint32& lngContactSys)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:BuildUserTab"));
    QVDataAccess& data = QVMain::DataAccess();
    RecordsetPtr rsUsers;
    frame.Step([&] {
        lsvUsers->setVisible(false);
        lsvUsers->ClearRows();
        m_guestUsers.clear();
        if (lngContactSys == 0)
            lngContactSys = -1;
        QVMain::Functions().cboFillMobileCarriers(cboMobileCarrier);
        g_strSQL = UserStatements::UserList(QVMain::ActiveOrganization().OrganizationSys, strPeople,
                                            lngContactSys, chkShowDisabledUsers->isChecked(),
                                            chkShowGuests->isChecked());
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - running SQL - ") + g_strSQL);
        qint32 lngEstimatedQueryTime = 0;
        rsUsers = data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - SQL Finished"));
    });
    if (frame.Ended())
        return;
    if (!rsUsers) {
        // Said once: not after the lost connection's box of this action.
        if (!modQVErrorManagement::FailureToldInThisAction())
            dialogs::MsgBox(QStringLiteral("Quorvane cannot connect with the server."),
                            dialogs::vbOKOnly | dialogs::vbCritical);
        return;
    }
    const bool tracing = QVMain::Settings().LogDebugInfo;
    const QIcon icon = UserIcon(lsvUsers);
    const int lastNameColumn = rsUsers->ColumnIndex(QStringLiteral("LastName"));
    const int userSysColumn = rsUsers->ColumnIndex(QStringLiteral("UserSys"));
    const int guestColumn = rsUsers->ColumnIndex(QStringLiteral("Guest"));
    int columns[std::size(kSubItemColumns)];
    for (size_t i = 0; i < std::size(kSubItemColumns); ++i)
        columns[i] = rsUsers->ColumnIndex(QString::fromLatin1(kSubItemColumns[i].name));
    QStringList subItems;
    subItems.reserve(int(std::size(kSubItemColumns)));
    frame.Step([&] {
        for (int r = 0; r < rsUsers->RecordCount(); ++r) {
            if (tracing)
                AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Adding User to Grid"));
            subItems.clear();
            for (size_t i = 0; i < std::size(kSubItemColumns); ++i) {
                const rowset::Field* field = rsUsers->FieldAt(r, columns[i]);
                subItems << (kSubItemColumns[i].integer ? QString::number(data.DBOLong(field))
                                                        : data.DBOStr(field));
            }
            const qint32 userSys = data.DBOLong(rsUsers->FieldAt(r, userSysColumn));
            const int row = lsvUsers->AddRow(data.DBOStr(rsUsers->FieldAt(r, lastNameColumn)),
                                             subItems, userSys, icon);
            if (subItems[kEnabledSubItem - 1] != QLatin1String("1"))
                lsvUsers->SetGhosted(row, true);
            if (data.DBOLong(rsUsers->FieldAt(r, guestColumn)) == 1)
                m_guestUsers.insert(userSys);
            if (tracing) {
                AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Person Added - ") +
                           subItems[kEmailSubItem - 1]);
                AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Adding User Complete"));
            }
        }
    });
    if (frame.Ended())
        return;
    frame.Step([&] {
        lsvUsers->setVisible(true);
        if (lsvUsers->RowCount() > 0 && cmdEditUser->text() == QLatin1String("&Edit"))
            cmdDisableUser->setText(lsvUsers->Ghosted(0) ? QStringLiteral("&Enable")
                                                         : QStringLiteral("&Disable"));
        lblUserCount->setText(QString::number(lsvUsers->RowCount()) + QStringLiteral(" Users"));
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Building Groups"));
        BuildGroups();
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Building Locations"));
        BuildLocations();
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Building Security Groups"));
        BuildSecurityGroups();
        AdminTrace(QStringLiteral("frmQVAdmin:BuildUserTab - Selecting the first user"));
        if (lsvUsers->SelectedRow() >= 0)
            lsvUsers_ItemClick(lsvUsers->SelectedRow());
    });
}

bool frmQVAdmin::RowIsGuest(int row) const
{
    return m_guestUsers.contains(QVMain::DataAccess().DBOLong(lsvUsers->Tag(row)));
}

void frmQVAdmin::SearchUsers()
{
    const QString strSearch = UserStatements::SearchText(txtSearch->text());
    if (strSearch.isEmpty())
        return;
    qint32 all = 0;
    BuildUserTab(strSearch, all);
    txtSearch->setSelection(0, int(txtSearch->text().size()));
    txtSearch->setFocus();
}

void frmQVAdmin::cmdSearch_Click()
{
    SearchUsers();
}

void frmQVAdmin::txtSearch_KeyPress(qint16& KeyAscii)
{
    if (KeyAscii == keyascii::Enter)
        SearchUsers();
}

void frmQVAdmin::cmdShowAll_Click()
{
    txtSearch->clear();
    qint32 all = 0;
    BuildUserTab(QString(), all);
}

void frmQVAdmin::chkShowGuests_Click()
{
    qint32 all = 0;
    BuildUserTab(txtSearch->text(), all);
}

void frmQVAdmin::chkShowDisabledUsers_Click()
{
    qint32 all = 0;
    BuildUserTab(txtSearch->text(), all);
}
