#include "frmQVAdmin.h"

#include "AdminTrace.h"
#include "Dialogs.h"
#include "ProgramHelp.h"
#include "QVCancelRole.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SecurityObjects.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

bool HasRight(qint32 securityObject)
{
    return QVMain::ActiveUser().CheckSecurity(securityObject, QString());
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* cmd = new QPushButton(caption, parent);
    cmd->setObjectName(name);
    return cmd;
}

} // namespace

frmQVAdmin::frmQVAdmin()
{
    setObjectName(QStringLiteral("frmQVAdmin"));
    setWindowTitle(QStringLiteral("Quorvane Administration"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(11055), TwipsToPixels(7650));

    ROZAdmin = new QVIndexTab(this);
    ROZAdmin->setObjectName(QStringLiteral("ROZAdmin"));
    ROZAdmin->SetCaption(QStringLiteral("   Users   | Manage Groups / Locations | Status "
                                        "Management | Company Settings | My Customers | "
                                        "Resources "));
    cmdHelp = button(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), this);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ROZAdmin, 1);
    layout->addLayout(buttons);

    CreateUsersPage(ROZAdmin->Page(UsersTab));
    CreateGroupsLocationsPage(ROZAdmin->Page(GroupsLocationsTab));
    CreateStatusPage(ROZAdmin->Page(StatusTab));
    CreateCompanyPage(ROZAdmin->Page(CompanyTab));
    CreateCustomersPage(ROZAdmin->Page(CustomersTab));
    CreateResourcesPage(ROZAdmin->Page(ResourcesTab));

    m_cancelRole = new QVCancelRole(this);
    m_cancelRole->SetButton(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVAdmin::cmdClose_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmQVAdmin::cmdHelp_Click);
    connect(ROZAdmin, &QVIndexTab::Switch, this, &frmQVAdmin::ROZAdmin_Switch);
    if (cmdExcelImport)
        connect(cmdExcelImport, &QPushButton::clicked, this, &frmQVAdmin::cmdExcelImport_Click);
    if (cmdTarquelAdmin)
        connect(cmdTarquelAdmin, &QPushButton::clicked, this, &frmQVAdmin::cmdTarquelAdmin_Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmQVAdmin::~frmQVAdmin() = default;

void frmQVAdmin::EnsureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmQVAdmin::Form_Load()
{
    AdminTrace(QStringLiteral("frmQVAdmin:Form_Load - Start"));
    if (HasRight(rights::MasterAdministrator)) {
        cmdTarquelAdmin->setVisible(true);
        cmdTarquelAdmin->setEnabled(true);
        const qint32 vendor = QVInstallation::VendorOrganizationSys();
        cmdTarquelAdmin->setText(vendor > 0 &&
                                         QVMain::ActiveOrganization().OrganizationSys == vendor
                                     ? QStringLiteral("Tarquel Admin")
                                     : QStringLiteral("Master Admin"));
    } else {
        cmdTarquelAdmin->setVisible(false);
        cmdTarquelAdmin->setEnabled(false);
    }
    const bool intranet = QVMain::Settings().Intranet;
    cmdExcelImport->setVisible(intranet);
    cmdExcelImport->setEnabled(intranet);

    AdminTrace(QStringLiteral("frmQVAdmin:Form_Load - Change Tab Status"));
    if (HasRight(rights::Administrator) && !blnEditSpecificUser)
        TabStatus(true, false);
    else
        TabStatus(false, false);
    ROZAdmin->SetTabsFillStrip(true);

    AdminTrace(QStringLiteral("frmQVAdmin:Form_Load - About to call FormActivate"));
    FormActivate();
}

void frmQVAdmin::FormActivate()
{
    AdminTrace(QStringLiteral("frmQVAdmin:FormActivate - Start"));
    if (blnOpenedForCustomers || blnOpenedForResources) {
        AdminTrace(QStringLiteral("frmQVAdmin:FormActivate - Setting Booleans"));
        blnOpenedForCustomers = false;
        blnOpenedForResources = false;
        return;
    }
    AdminTrace(QStringLiteral("frmQVAdmin:FormActivate - Loading User Tab"));
    LoadUserTab();
}

void frmQVAdmin::TabStatus(bool blnEnable, bool blnManageCloseButton)
{
    for (int tab : {UsersTab, GroupsLocationsTab, StatusTab, CompanyTab})
        ROZAdmin->SetTabEnabled(tab, blnEnable);
    ROZAdmin->SetTabEnabled(CustomersTab, blnEnable && !QVMain::Settings().DisableMyCustomers);
    ROZAdmin->SetTabEnabled(ResourcesTab, blnEnable);
    if (txtStaticComment)
        txtStaticComment->setEnabled(HasRight(rights::Administrator) ||
                                     QVMain::Settings().AllowReceptionistCommentEdit);
    if (!blnManageCloseButton)
        return;
    m_cancelRole->SetButton(blnEnable ? cmdClose : nullptr);
    cmdClose->setEnabled(blnEnable);
    QVMain::Functions().EnableDisableFormCloseButton(this, blnEnable);
}

void frmQVAdmin::ROZAdmin_Switch(int, int newTab)
{
    switch (newTab) {
    case UsersTab:
        LoadUserTab();
        break;
    case GroupsLocationsTab:
        BuildManageGroups();
        BuildManageLocations();
        break;
    case StatusTab:
        StatusEnableControls(false);
        BuildStatusManagementCombo();
        BuildStatusManagement();
        break;
    case CompanyTab:
        BuildGeneralSettings();
        break;
    case CustomersTab:
        MyCustomersTabSelect(true);
        BuildCustomerList(QString());
        BuildContactCombo();
        BuildContactTypeCombo(QString());
        CustomerEnableControls(false, true);
        cmdClose->setEnabled(true);
        break;
    case ResourcesTab:
        BuildResourceTab();
        break;
    default:
        break;
    }
}

void frmQVAdmin::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    // The program's own unload (a sign-out, the server lost) drops an open edit unsaved, as
    // its Cancel does, so no window of one user stays loaded for the next.
    if (UnloadMode != forms::vbFormControlMenu)
        return;
    const bool closeDisabled = !cmdClose->isEnabled();
    const bool online = QVMain::Settings().NetworkConnected(false);
    const bool editOpen = (UserEditOpen() && HasRight(rights::Administrator)) ||
                          blnEditSpecificUser || ROZAdmin->CurrTab() != UsersTab;
    if (!(closeDisabled && online && editOpen))
        return;
    dialogs::MsgBox(
        QStringLiteral("Sorry, you must save or cancel before you can close the Administrator."),
        dialogs::vbOKOnly | dialogs::vbCritical,
        QStringLiteral("Save or Cancel Before Closing the Administrator"));
    Cancel = 1;
}

void frmQVAdmin::Form_Unload(int&)
{
    blnEditSpecificUser = false;
    lngContactSys = 0;
}

void frmQVAdmin::cmdClose_Click()
{
    close();
}

void frmQVAdmin::cmdHelp_Click()
{
    ShowProgramHelp(QStringLiteral("12"));
}

QPushButton* frmQVAdmin::CancelButton() const
{
    return m_cancelRole->Button();
}

void frmQVAdmin::showEvent(QShowEvent* event)
{
    EnsureLoaded();
    QDialog::showEvent(event);
}
