#pragma once

#include "LoadedForm.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVCancelRole;
class QVMultiLineTextBox;
class QVResourceTree;
class ctDropMenu;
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
    // Opens the accounts console; installed by the shell.
    static std::function<void()>& ConsoleOpener();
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
    // The phone boxes: formatted on leaving, and at ten characters also moved on. The key's
    // code and shift state are not read.
    void txtPhone_KeyUp(int KeyCode, int Shift);
    void txtFax_KeyUp(int KeyCode, int Shift);
    void txtCell_KeyUp(int KeyCode, int Shift);
    void txtPager_KeyUp(int KeyCode, int Shift);
    void txtHomePhone_KeyUp(int KeyCode, int Shift);
    void txtHomeFax_KeyUp(int KeyCode, int Shift);
    void txtPhone_LostFocus();
    void txtFax_LostFocus();
    void txtCell_LostFocus();
    void txtPager_LostFocus();
    void txtHomePhone_LostFocus();
    void txtHomeFax_LostFocus();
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
    void txtStatusReturnHours_GotFocus();
    void txtStatusReturnHours_KeyPress(qint16& KeyAscii);
    void txtStatusReturnMinutes_GotFocus();
    void txtStatusReturnMinutes_KeyPress(qint16& KeyAscii);
    void cmdStatusNew_Click();
    void cmdStatusEdit_Click();
    void cmdStatusDelete_Click();
    void cmdStatusColor_Click();
    void cmdStatusCounterColor_Click();
    void ShowColorPicker();
    void ctlColorPicker_SelectionColor(qint32 lngColorSys);
    void ctlColorPicker_SelectionCancel();

    // Company Settings (frmQVAdminCompany.cpp).
    void FitSupportToEmailCaption();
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
    void cmdCustomerSearch_Click();
    void txtCustomerSearch_KeyPress(qint16& KeyAscii);
    void cmdCustomerShowAll_Click();
    void lstMyCustomers_Click();
    void cmdCustomerNew_Click();
    void cmdCustomerEdit_Click();
    void cmdCustomerDelete_Click();
    void cmdCustomerSave_Click();
    void cmdCustomerCancel_Click();
    void txtCustomerPhone_KeyUp();
    void txtCustomerFax_KeyUp();
    void txtCustomerPhone_LostFocus();
    void txtCustomerFax_LostFocus();
    // Customer contacts (frmQVAdminCustomerContacts.cpp).
    void BuildCustomerContactList();
    void lstCustomerContacts_Click();
    void cboCustomerContactName_KeyPress(qint16& KeyAscii);
    void cboCustomerContactType_Click();
    void cboCustomerContactType_KeyPress(qint16& KeyAscii);
    void cmdCustomerContactAdd_Click();
    void cmdCustomerContactSave_Click();
    void cmdCustomerContactRemove_Click();

    // Resources (frmQVAdminResources.cpp).
    void LoadResourceManagementTab();
    void EditResource(bool blnEdit, bool blnResourceType);
    // The tree steps of entering the tab: administration mode, rebuilt with its title row,
    // focused, redrawn.
    void BuildResourceTab();
    // The right-click menu of the tree for node nIndex (-1 over empty space).
    void BuildResourceMenu(int nIndex);
    void ctDropResourceMenu_ItemClick(qint16 entry);
    void cmdResourceSave_Click();
    void cmdResourceCancel_Click();
    void txtResourceName_GotFocus();
    void txtResourceDescription_GotFocus();
    void txtResourceModelNumber_GotFocus();
    void txtResourceSerialNumber_GotFocus();
    // Drops over the control itself, passed on to it; x and y in twips.
    void ucResourceTree_DragDrop(QObject* Source, int x, int y);
    void ucResourceTree_DragOver(QObject* Source, int x, int y, int State);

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

    // My Customers tab: list panel.
    QWidget* fmeMyCustomers = nullptr;
    QWidget* fmeCustomerList = nullptr;
    QListWidget* lstMyCustomers = nullptr;
    QPushButton* cmdCustomerNew = nullptr;
    QPushButton* cmdCustomerEdit = nullptr;
    QPushButton* cmdCustomerDelete = nullptr;
    QLineEdit* txtCustomerSearch = nullptr;
    QPushButton* cmdCustomerSearch = nullptr;
    QPushButton* cmdCustomerShowAll = nullptr;
    // My Customers tab: the selected customer's contacts.
    QLabel* lblCustomerContacts = nullptr;
    QListWidget* lstCustomerContacts = nullptr;
    QLabel* lblCustomersContactName = nullptr;
    QComboBox* cboCustomerContactName = nullptr;
    QLabel* lblCustomersContactType = nullptr;
    QComboBox* cboCustomerContactType = nullptr;
    QLabel* lblCustomersComment = nullptr;
    QLineEdit* txtCustomerContactComment = nullptr;
    QPushButton* cmdCustomerContactAdd = nullptr;
    QPushButton* cmdCustomerContactSave = nullptr;
    QPushButton* cmdCustomerContactRemove = nullptr;
    // My Customers tab: information panel; the edit key is the tag of lblCustomerAccountSys.
    QWidget* fmeCustomerInformation = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtCustomerNumber = nullptr;
    QLineEdit* txtCustomerAddress1 = nullptr;
    QLineEdit* txtCustomerAddress2 = nullptr;
    QLineEdit* txtCustomerCity = nullptr;
    QLineEdit* txtCustomerState = nullptr;
    QLineEdit* txtCustomerZip = nullptr;
    QLineEdit* txtCustomerCountry = nullptr;
    QLineEdit* txtCustomerPhone = nullptr;
    QLineEdit* txtCustomerFax = nullptr;
    QPushButton* cmdCustomerSave = nullptr;
    QPushButton* cmdCustomerCancel = nullptr;
    QLabel* lblCustomerAccountSys = nullptr;

    // Resources tab.
    QGroupBox* fmeResourceManagement = nullptr;
    QVResourceTree* ucResourceTree = nullptr;
    QLabel* lblResourceHelp = nullptr;
    QGroupBox* fmeResourceLegend = nullptr;
    ctDropMenu* ctDropResourceMenu = nullptr;
    // The edit panel; its mode ("ADD" or "EDIT") is its tag.
    QGroupBox* fmeManageResources = nullptr;
    QLabel* lblResourceName = nullptr;
    QLineEdit* txtResourceName = nullptr;
    QLabel* lblResourceDescription = nullptr;
    QVMultiLineTextBox* txtResourceDescription = nullptr;
    QLabel* lblResourceModelNumber = nullptr;
    QLineEdit* txtResourceModelNumber = nullptr;
    QLabel* lblResourceSerialNumber = nullptr;
    QLineEdit* txtResourceSerialNumber = nullptr;
    QPushButton* cmdResourceSave = nullptr;
    QPushButton* cmdResourceCancel = nullptr;
    QLabel* lblResourceSys = nullptr;
    QLabel* lblResourceTypeSys = nullptr;
    QLabel* lblParentResourceSys = nullptr;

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
    QLabel* lblStatusList = nullptr;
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
    // Deletes the closed window once no request waits: a request's wait lets the close in,
    // and the code that sent it goes on in this window when the answer is there.
    void DeleteOnceIdle();

private:
    void StatusReturnKey(qint16& KeyAscii);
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

    // Customers tab helpers.
    QString CustomerEditKey() const;
    void SetCustomerEditKey(const QString& key);
    QLineEdit* CustomerBox(int field) const; // the ten boxes, in the order of the columns
    // The customer chosen in lstMyCustomers, 0 for none.
    qint32 SelectedCustomer() const;

    // Resources tab helpers: the panel holds a resource type rather than a resource.
    bool m_resourcePanelType = false;
    void ResizeResourceTree();

    bool m_loaded = false;
    QVCancelRole* m_cancelRole = nullptr;
    bool m_deletePending = false;
};
