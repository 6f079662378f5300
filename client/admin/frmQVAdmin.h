#pragma once

#include "LoadedForm.h"

#include <QDialog>
#include <QSet>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVCancelRole;
class QVCheckBox;
class QVCheckList;
class QVColorBox;
class QVColorPicker;
class QVIndexTab;
class QVReportList;
class ctList;
struct UserFields;

// The administration window: users, groups and locations, status definitions, company
// settings, customers and resources, one tab each. The shell (frmQVAdmin.cpp) opens the window
// in its modes, locks the tabs during an edit, refuses a close while one is open, and loads
// each tab from the server whenever it becomes current; each tab's controls and loaders live
// in its own file (frmQVAdminUsers*.cpp, frmQVAdminGroups.cpp, frmQVAdminStatuses.cpp,
// frmQVAdminCompany.cpp, frmQVAdminCustomers.cpp, frmQVAdminResources.cpp).
class frmQVAdmin : public QDialog, public LoadedForm<frmQVAdmin>
{
    Q_OBJECT

public:
    // The tabs of ROZAdmin, in index order.
    enum Tab { UsersTab, GroupsLocationsTab, StatusTab, CompanyTab, CustomersTab, ResourcesTab };

    frmQVAdmin();
    ~frmQVAdmin() override;

    // Edit-one-user mode: set by the board before it shows the window, with the ContactSys
    // of the user to edit. Both are reset when the window unloads.
    bool blnEditSpecificUser = false;
    qint32 lngContactSys = 0;
    // The window was opened for My Customers or for Resources alone.
    bool blnOpenedForCustomers = false;
    bool blnOpenedForResources = false;

    // Runs the load steps once, on the first show or the first touch of the tab control.
    void EnsureLoaded();

    // Shell.
    void Form_Load();
    void FormActivate();
    void TabStatus(bool blnEnable, bool blnManageCloseButton);
    void ROZAdmin_Switch(int oldTab, int newTab);
    // Answers whether a close request is refused (showing why).
    bool QueryUnload();
    void cmdClose_Click();
    void cmdHelp_Click();
    void cmdExcelImport_Click();
    void cmdTarquelAdmin_Click();
    // The button Esc presses; nullptr while no button has the role.
    QPushButton* CancelButton() const;

    // Users (frmQVAdminUsers*.cpp).
    void LoadUserTab();
    // The user edit panel shows.
    bool UserEditOpen() const;
    // Refills lsvUsers from the server; lngContactSys 0 (all) becomes -1.
    void BuildUserTab(const QString& strPeople, qint32& lngContactSys);
    void UserTabSelect(bool blnUsersTab);
    void SearchUsers();
    void cmdSearch_Click();
    void cmdShowAll_Click();
    void chkShowGuests_Click();
    void chkShowDisabledUsers_Click();
    void txtSearch_KeyPress(qint16& KeyAscii);
    // The row selection: fills the panel, the check-lists' ticks and the Disable button.
    void lsvUsers_ItemClick(int row);
    void FillUserBoxes(int row);
    void lsvUsers_DblClick();
    void lsvUsers_BeforeLabelEdit(int row, bool& cancel);
    void BuildGroups();
    void BuildLocations();
    void BuildSecurityGroups();
    void lstLocations_ItemCheck(int index);
    void lstGroups_ItemCheck(int index);
    void lstSecurityGroups_ItemCheck(int index);
    void cmdNewUser_Click();
    void cmdEditUser_Click();
    void cmdCancelUser_Click();
    void cmdDisableUser_Click();
    void VerifyFormData();
    // The phone boxes: formatted on leaving, and at ten characters also moved on.
    void PhoneBox_KeyUp(QLineEdit* box);
    void PhoneBox_LostFocus(QLineEdit* box);
    void txtUserName_KeyPress(qint16& KeyAscii);
    void cboMobileCarrier_KeyPress(qint16& KeyAscii);

    // Manage Groups / Locations (frmQVAdminGroups.cpp).
    void BuildManageGroups();
    void BuildManageLocations();
    void cmdNewGroup_Click();
    void cmdEditGroup_Click();
    void cmdDeleteGroup_Click();
    void lstGroupList_Click();
    void cmdNewLocation_Click();
    void cmdEditLocation_Click();
    void cmdDeleteLocation_Click();
    void lstLocationsList_Click();

    // Status Management (frmQVAdminStatuses.cpp, the panel's commands in
    // frmQVAdminStatusEdit.cpp).
    void StatusEnableControls(bool blnEnable);
    void BuildStatusManagementCombo();
    void BuildStatusManagement();
    void ctStatusList_FirstDraw();
    void ctStatusList_Change(qint32 row);
    void chkStatusCounter_Click();
    void chkStatusReturnCustomizable_Click();
    void chkStatusReturnUnknown_Click();
    void cmdStatusNew_Click();
    void cmdStatusEdit_Click();
    void cmdStatusDelete_Click();
    void cmdStatusColor_Click();
    void cmdStatusCounterColor_Click();
    void ShowColorPicker();
    void ctlColorPicker_SelectionColor(qint32 lngColorSys);
    void ctlColorPicker_SelectionCancel();

    // Company Settings (frmQVAdminCompany.cpp).
    void BuildGeneralSettings();
    void ctOrganizationSettings_Setup();
    // The settings rule procedure: the row takes the state, and its partners follow.
    void ctOrganizationSettings_CheckChanged(qint32 row, qint32 unused, qint16 state);
    void ctOrganizationSettings_DoubleClick(qint32 row, qint32 unused);
    void ctOrganizationSettings_MouseOver(qint32 row, qint32 unused);
    void cmdEditGeneralSettings_Click();
    void cmdCancelGeneralSettings_Click();
    void cmdManageOperationHours_Click();
    void cmdMarqueeSettings_Click();

    // My Customers (frmQVAdminCustomers.cpp).
    void LoadCustomerManagementTab();
    void MyCustomersTabSelect(bool blnShowList);
    void BuildCustomerList(const QString& strSQL);
    void BuildContactCombo();
    void BuildContactTypeCombo(const QString& strSelectedType);
    void CustomerEnableControls(bool blnEnable, bool blnClear);

    // Resources (frmQVAdminResources.cpp).
    void LoadResourceManagementTab();
    void EditResource(bool blnEdit, bool blnResourceType);
    // The tree steps of entering the tab: administration mode, rebuilt with its title row,
    // focused, redrawn.
    void BuildResourceTab();

    QVIndexTab* ROZAdmin = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    // Users tab: list panel.
    QWidget* fmeUsersTab = nullptr;
    QVCheckList* lstLocations = nullptr;
    QVCheckList* lstGroups = nullptr;
    QVCheckList* lstSecurityGroups = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdShowAll = nullptr;
    QVReportList* lsvUsers = nullptr;
    QLabel* lblUserCount = nullptr;
    QCheckBox* chkShowGuests = nullptr;
    QCheckBox* chkShowDisabledUsers = nullptr;
    // Users tab: buttons below both panels.
    QPushButton* cmdExcelImport = nullptr;
    QPushButton* cmdTarquelAdmin = nullptr;
    QPushButton* cmdNewUser = nullptr;
    QPushButton* cmdEditUser = nullptr;
    QPushButton* cmdDisableUser = nullptr;
    QPushButton* cmdCancelUser = nullptr;
    // Users tab: edit panel.
    QWidget* fmeUserEdit = nullptr;
    QGroupBox* fmeUserInfo = nullptr;
    QGroupBox* fmeHomeInfo = nullptr;
    QGroupBox* fmeStaticComment = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtEmailAddress = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtExtension = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtPager = nullptr;
    QLineEdit* txtCell = nullptr;
    QVCheckBox* chkUserEnabled = nullptr;
    QLineEdit* txtMSNName = nullptr;
    QLineEdit* txtAIMName = nullptr;
    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtUserPIN = nullptr;
    QComboBox* cboMobileCarrier = nullptr;
    QLabel* lblUserSys = nullptr;
    QLabel* lblContactSys = nullptr;
    QLineEdit* txtHomeAddress = nullptr;
    QLineEdit* txtHomeCity = nullptr;
    QLineEdit* txtHomeState = nullptr;
    QLineEdit* txtHomeZip = nullptr;
    QLineEdit* txtHomePhone = nullptr;
    QLineEdit* txtHomeFax = nullptr;
    QLineEdit* txtHomeEmail = nullptr;
    QVCheckBox* chkShowHomeInfo = nullptr;
    QLineEdit* txtStaticComment = nullptr;

    // Users tab state.
    // The loaded user was enabled at the last fill of the panel.
    bool blnUserEnabled = false;
    // One-shot guard: the next ItemCheck of a check-list comes from the program.
    bool blnSkipItemCheck = false;
    bool blnFormDataValid = false;

    // Manage Groups / Locations.
    QListWidget* lstGroupList = nullptr;
    QLineEdit* txtGroupName = nullptr;
    QPushButton* cmdNewGroup = nullptr;
    QPushButton* cmdEditGroup = nullptr;
    QPushButton* cmdDeleteGroup = nullptr;
    QListWidget* lstLocationsList = nullptr;
    QLineEdit* txtLocationName = nullptr;
    QPushButton* cmdNewLocation = nullptr;
    QPushButton* cmdEditLocation = nullptr;
    QPushButton* cmdDeleteLocation = nullptr;
    bool blnNewGroup = false;
    bool blnNewLocation = false;

    // Status Management.
    ctList* ctStatusList = nullptr;
    QLabel* lblStatusName = nullptr;
    QLineEdit* txtStatusName = nullptr;
    QLabel* lblStatusType = nullptr;
    QComboBox* cboStatusType = nullptr;
    QLabel* lblStatusColor = nullptr;
    QVColorBox* txtStatusColor = nullptr;
    QPushButton* cmdStatusColor = nullptr;
    QWidget* fmeStatusDefaultReturn = nullptr;
    QLineEdit* txtStatusReturnHours = nullptr;
    QLabel* lblStatusReturnHours = nullptr;
    QLineEdit* txtStatusReturnMinutes = nullptr;
    QLabel* lblStatusReturnMinutes = nullptr;
    QVCheckBox* chkStatusReturnUnknown = nullptr;
    QVCheckBox* chkStatusReturnCustomizable = nullptr;
    QWidget* fmeStatusCounter = nullptr;
    QVCheckBox* chkStatusCounter = nullptr;
    QVCheckBox* chkStatusCounterCustomizable = nullptr;
    QLabel* lblStatusCounterColor = nullptr;
    QVColorBox* txtStatusCounterColor = nullptr;
    QPushButton* cmdStatusCounterColor = nullptr;
    QVCheckBox* chkRequireComment = nullptr;
    QVCheckBox* chkTimePaid = nullptr;
    QPushButton* cmdStatusNew = nullptr;
    QPushButton* cmdStatusEdit = nullptr;
    QPushButton* cmdStatusDelete = nullptr;
    QVColorPicker* ctlColorPicker = nullptr;
    bool blnNewStatus = false;
    // The picker serves the expired-counter colour, not the status colour.
    bool blnCounterColor = false;
    // Whether each colour box holds a colour; a new status has none until one is picked.
    bool blnStatusColorChosen = false;
    bool blnCounterColorChosen = false;

    // Company Settings.
    ctList* ctOrganizationSettings = nullptr;
    QLabel* lblSupportToEmail = nullptr;
    QLineEdit* txtSupportToEmail = nullptr;
    QPushButton* cmdMarqueeSettings = nullptr;
    QPushButton* cmdManageOperationHours = nullptr;
    QPushButton* cmdEditGeneralSettings = nullptr;
    QPushButton* cmdCancelGeneralSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Each tab's controls, laid out on its page.
    void CreateUsersPage(QWidget* page);
    void CreateGroupsLocationsPage(QWidget* page);
    void CreateStatusPage(QWidget* page);
    void CreateCompanyPage(QWidget* page);
    void CreateCustomersPage(QWidget* page);
    void CreateResourcesPage(QWidget* page);

    // Users tab helpers.
    void CreateUserEditPanel(QWidget* page);
    void ClearUserBoxes();
    // The panel's fields as the statements send them.
    UserFields PanelFields() const;
    // The user in the panel is a guest (never while adding).
    bool EditedUserIsGuest() const;
    // The save of an open edit ("&Update").
    void SaveUserEdit();
    // The listed users that are guests, by UserSys.
    bool RowIsGuest(int row) const;
    QSet<qint32> m_guestUsers;

    bool m_loaded = false;
    QVCancelRole* m_cancelRole = nullptr;
};
