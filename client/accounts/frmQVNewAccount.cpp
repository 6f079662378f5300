#include "frmQVNewAccount.h"

#include "AccountRows.h"
#include "AccountStatements.h"
#include "CardNumbers.h"
#include "Dialogs.h"
#include "EMail.h"
#include "ErrorFrame.h"
#include "QVAccountNotes.h"
#include "QVCancelRole.h"
#include "QVCardNumberBox.h"
#include "QVContact.h"
#include "QVDateBox.h"
#include "QVFunctions.h"
#include "QVImportRequests.h"
#include "QVIndexTab.h"
#include "QVInstallation.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVTransactionHistory.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "SecurityObjects.h"
#include "VendorMail.h"
#include "WidgetEvents.h"
#include "ctList.h"
#include "frmQVAcceptPayment.h"
#include "frmQVTarquelAdmin.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace
{

const QString kFourTabs =
    QStringLiteral(" Create / Edit Info | Notes | Users | Transaction History ");
const QString kThreeTabs = QStringLiteral(" Create / Edit Info | Notes | Users ");
const QString kError = QStringLiteral("An error occurred. Please try again.");
// The password write's Result when the new password is the current one.
constexpr qint32 kSamePassword = 2;

std::function<void(QMenu&)>& MenuRunner()
{
    static std::function<void(QMenu&)> runner = [](QMenu& menu) { menu.exec(QCursor::pos()); };
    return runner;
}

template <class F> void Quietly(F&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

void CopyToClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (!text.isEmpty())
        clipboard->setText(text);
}

} // namespace

void frmQVNewAccount::SetMenuRunner(std::function<void(QMenu&)> runner)
{
    MenuRunner() = std::move(runner);
}

frmQVNewAccount::frmQVNewAccount()
{
    setObjectName(QStringLiteral("frmQVNewAccount"));
    setWindowTitle(QStringLiteral("Create / Edit Quorvane Account"));
    SetFormTag(this, QStringLiteral("MODAL"));
    BuildWindow();
}

frmQVNewAccount::~frmQVNewAccount() = default;

void frmQVNewAccount::ShowModal()
{
    QPointer<frmQVNewAccount> editor = &Form();
    editor->EnsureLoaded();
    editor->exec();
}

void frmQVNewAccount::EnsureLoaded()
{
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    Form_Load();
    m_loading = false;
    m_loaded = true;
}

// --- The window ---

void frmQVNewAccount::BuildWindow()
{
    resize(760, 620);
    auto* layout = new QVBoxLayout(this);
    rozAccountTabs = new QVIndexTab(this);
    rozAccountTabs->setObjectName(QStringLiteral("rozAccountTabs"));
    rozAccountTabs->SetCaption(kFourTabs);
    layout->addWidget(rozAccountTabs);
    m_cancelRole = new QVCancelRole(this);
    BuildInfoPage(rozAccountTabs->Page(0));
    auto* notesLayout = new QVBoxLayout(rozAccountTabs->Page(1));
    ctlAccountNotes = new QVAccountNotes(rozAccountTabs->Page(1));
    ctlAccountNotes->setObjectName(QStringLiteral("ctlAccountNotes"));
    notesLayout->addWidget(ctlAccountNotes);
    BuildUsersPage(rozAccountTabs->Page(2));
    SetTabCaption(true);
    m_cancelRole->SetButton(cmdCloseUsers);
    connect(rozAccountTabs, &QVIndexTab::Switch, this,
            [this](int, int newTab) { rozAccountTabs_Switch(newTab); });
}

QWidget* frmQVNewAccount::BuildInfoPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    const auto box = [page](const char* name, int length) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        if (length > 0)
            edit->setMaxLength(length);
        WidgetEventHandler::Install(edit, QEvent::FocusIn, [edit] {
            QMetaObject::invokeMethod(
                edit, [edit] { QVMain::Functions().SelectAllText(edit); }, Qt::QueuedConnection);
        });
        return edit;
    };
    const auto digitsOnly = [](QLineEdit* edit) {
        QVKeyPressFilter::Install(edit, [](qint16& KeyAscii) {
            KeyAscii = QVMain::Functions().CheckIsNumericKeyAscii(KeyAscii, false, false, false);
        });
    };
    const auto copyLabel = [this, page](const char* name, const QString& caption,
                                        const QString& tip, QLineEdit* target) {
        auto* label = new QLabel(caption, page);
        label->setObjectName(QString::fromLatin1(name));
        label->setToolTip(tip);
        label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        label->setCursor(Qt::PointingHandCursor);
        WidgetEventHandler::Install(label, QEvent::MouseButtonRelease,
                                    [this, target] { CopyLabel_Click(target); });
        return label;
    };
    txtOrganizationSys = box("txtOrganizationSys", 0);
    digitsOnly(txtOrganizationSys);
    txtOrganizationName = box("txtOrganizationName", 100);
    txtOrganizationKey = box("txtOrganizationKey", 50);
    lblOrganizationSys =
        copyLabel("lblOrganizationSys", QStringLiteral("Organization Number:"),
                  QStringLiteral("Click to copy the Organization Number"), txtOrganizationSys);
    lblOrganizationName =
        copyLabel("lblOrganizationName", QStringLiteral("Organization Name:"),
                  QStringLiteral("Click to copy the Organization Name"), txtOrganizationName);
    lblOrganizationKey =
        copyLabel("lblOrganizationKey", QStringLiteral("Organization Key:"),
                  QStringLiteral("Click to copy the Organization Key"), txtOrganizationKey);
    fmeAccountInfo = new QGroupBox(page);
    fmeAccountInfo->setObjectName(QStringLiteral("fmeAccountInfo"));
    auto* info = new QGridLayout(fmeAccountInfo);
    dtDateCreated = new QVDateBox(QStringLiteral("MM/dd/yyyy"), false, fmeAccountInfo);
    txtPurchasePrice = box("txtPurchasePrice", 0);
    txtRenewalPrice = box("txtRenewalPrice", 0);
    txtCreditCardNumber = new QVCardNumberBox(page);
    txtCreditCardNumber->setObjectName(QStringLiteral("txtCreditCardNumber"));
    txtCreditCardNumber->setMaxLength(50);
    WidgetEventHandler::Install(txtCreditCardNumber, QEvent::FocusIn, [this] {
        QMetaObject::invokeMethod(
            txtCreditCardNumber, [this] { QVMain::Functions().SelectAllText(txtCreditCardNumber); },
            Qt::QueuedConnection);
    });
    digitsOnly(txtCreditCardNumber);
    txtCreditCardExpiration = box("txtCreditCardExpiration", 4);
    digitsOnly(txtCreditCardExpiration);
    cmdAcceptPayment = new QPushButton(QStringLiteral("Accept &Payment"), fmeAccountInfo);
    cmdAcceptPayment->setObjectName(QStringLiteral("cmdAcceptPayment"));
    cmdAcceptPayment->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtPurchasePrice, txtRenewalPrice,
                                                      txtCreditCardNumber, txtCreditCardExpiration})
        w->setParent(fmeAccountInfo);
    int r = 0;
    const auto infoRow = [&](const QString& text, QWidget* w) {
        info->addWidget(new QLabel(text, fmeAccountInfo), r, 0);
        info->addWidget(w, r++, 1);
    };
    infoRow(QStringLiteral("Date Created:"), dtDateCreated);
    infoRow(QStringLiteral("Purchase Price:"), txtPurchasePrice);
    infoRow(QStringLiteral("Renewal:"), txtRenewalPrice);
    infoRow(QStringLiteral("Credit Card Number:"), txtCreditCardNumber);
    infoRow(QStringLiteral("Card Expiration (MMYY):"), txtCreditCardExpiration);
    info->addWidget(cmdAcceptPayment, r, 1);
    connect(cmdAcceptPayment, &QPushButton::clicked, this,
            &frmQVNewAccount::cmdAcceptPayment_Click);

    txtFirstName = box("txtFirstName", 100);
    txtLastName = box("txtLastName", 100);
    txtEmailAddress = box("txtEmailAddress", 100);
    txtPhoneNumber = box("txtPhoneNumber", 20);
    WidgetEventHandler::Install(txtPhoneNumber, QEvent::KeyRelease,
                                [this] { txtPhoneNumber_KeyUp(); });
    txtExtension = box("txtExtension", 20);
    txtStreetAddress = box("txtStreetAddress", 200);
    txtStreetAddress2 = box("txtStreetAddress2", 200);
    txtCity = box("txtCity", 200);
    txtState = box("txtState", 20);
    txtZip = box("txtZip", 20);
    txtCountry = box("txtCountry", 100);
    lblAccountRep = new QLabel(QStringLiteral("Account Rep:"), page);
    cboAccountRep = new QComboBox(page);
    cboAccountRep->setObjectName(QStringLiteral("cboAccountRep"));
    cboAccountRep->setEditable(true);
    cboAccountRep->setInsertPolicy(QComboBox::NoInsert);
    cboAccountRep->setToolTip(QStringLiteral("The representative associated with this account"));
    QVKeyPressFilter::Install(cboAccountRep,
                              [this](qint16& KeyAscii) { cboAccountRep_KeyPress(KeyAscii); });
    txtUserName = box("txtUserName", 100);
    txtPassword = box("txtPassword", 100);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtAccountMessage = new QVMultiLineTextBox(page);
    txtAccountMessage->setObjectName(QStringLiteral("txtAccountMessage"));
    txtAccountMessage->SetMaxLength(5000);
    chkOldAccount = new QCheckBox(QStringLiteral("Update Only"), page);
    chkOldAccount->setObjectName(QStringLiteral("chkOldAccount"));
    connect(chkOldAccount, &QCheckBox::toggled, this, &frmQVNewAccount::chkOldAccount_Click);
    lblTarquelCustomerSys = new QLabel(page);
    lblTarquelCustomerSys->setObjectName(QStringLiteral("lblTarquelCustomerSys"));
    lblAccountRepContactSys = new QLabel(page);
    lblAccountRepContactSys->setObjectName(QStringLiteral("lblAccountRepContactSys"));
    lblAccountRepContactSys->hide();
    optVersionInternet = new QRadioButton(QStringLiteral("Internet Account:"), page);
    optVersionIntranet = new QRadioButton(QStringLiteral("Intranet Account:"), page);
    optVersionInternet->setChecked(true);
    optVersionInternet->hide();
    optVersionIntranet->hide();
    cmdSubmit = new QPushButton(QStringLiteral("&Submit"), page);
    cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), page);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSubmit, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdSubmit, &QPushButton::clicked, this, &frmQVNewAccount::cmdSubmit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVNewAccount::cmdCancel_Click);

    const auto title = [page](const QString& text) {
        auto* label = new QLabel(text, page);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    auto* left = new QGridLayout;
    int row = 0;
    const auto field = [&](QGridLayout* g, QWidget* label, QWidget* w) {
        g->addWidget(label, row, 0);
        g->addWidget(w, row++, 1);
    };
    const auto plain = [page](const QString& text) { return new QLabel(text, page); };
    left->addWidget(title(QStringLiteral("Organization Information")), row++, 0, 1, 2);
    field(left, lblOrganizationSys, txtOrganizationSys);
    field(left, lblOrganizationName, txtOrganizationName);
    field(left, lblOrganizationKey, txtOrganizationKey);
    left->addWidget(fmeAccountInfo, row++, 0, 1, 2);
    left->addWidget(title(QStringLiteral("Sign In Information (Required When Creating New "
                                         "Accounts)")),
                    row++, 0, 1, 2);
    field(left, plain(QStringLiteral("Admin Username:")), txtUserName);
    field(left, plain(QStringLiteral("Admin Password:")), txtPassword);
    left->setRowStretch(row, 1);
    auto* right = new QGridLayout;
    row = 0;
    right->addWidget(title(QStringLiteral("Contact Information")), row++, 0, 1, 2);
    field(right, plain(QStringLiteral("First Name:")), txtFirstName);
    field(right, plain(QStringLiteral("Last Name:")), txtLastName);
    field(right, plain(QStringLiteral("Email Address:")), txtEmailAddress);
    field(right, plain(QStringLiteral("Phone Number:")), txtPhoneNumber);
    field(right, plain(QStringLiteral("Ext:")), txtExtension);
    field(right, plain(QStringLiteral("Street Address:")), txtStreetAddress);
    field(right, plain(QStringLiteral("Street Address 2:")), txtStreetAddress2);
    field(right, plain(QStringLiteral("City:")), txtCity);
    field(right, plain(QStringLiteral("State:")), txtState);
    field(right, plain(QStringLiteral("Zip:")), txtZip);
    field(right, plain(QStringLiteral("Country:")), txtCountry);
    field(right, lblAccountRep, cboAccountRep);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(title(QStringLiteral("Account Message")), 1, 0, 1, 2);
    grid->addWidget(txtAccountMessage, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblTarquelCustomerSys);
    buttons->addStretch();
    buttons->addWidget(chkOldAccount);
    buttons->addWidget(cmdSubmit);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    return page;
}

void frmQVNewAccount::BuildUsersPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    lblAccountUsers = new QLabel(QStringLiteral("Users for the Organization"), page);
    lblAccountUsers->setObjectName(QStringLiteral("lblAccountUsers"));
    lblAccountUsers->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblAccountUsers->font();
    titleFont.setPointSize(12);
    titleFont.setUnderline(true);
    lblAccountUsers->setFont(titleFont);
    ctAccountUsers = new ctList(page);
    ctAccountUsers->setObjectName(QStringLiteral("ctAccountUsers"));
    lblNumUsers = new QLabel(page);
    lblNumUsers->setObjectName(QStringLiteral("lblNumUsers"));
    auto* search = new QGroupBox(QStringLiteral("Search Parameters"), page);
    search->setObjectName(QStringLiteral("fmeUserSearchParameters"));
    auto* s = new QVBoxLayout(search);
    txtSearchName = new QLineEdit(QStringLiteral("Name Search"), search);
    txtSearchName->setObjectName(QStringLiteral("txtSearchName"));
    txtSearchName->setMaxLength(100);
    txtSearchUserName = new QLineEdit(QStringLiteral("UserName Search"), search);
    txtSearchUserName->setObjectName(QStringLiteral("txtSearchUserName"));
    txtSearchUserName->setMaxLength(100);
    for (QLineEdit* edit : {txtSearchName, txtSearchUserName})
        WidgetEventHandler::Install(edit, QEvent::FocusIn, [edit] {
            QMetaObject::invokeMethod(
                edit, [edit] { QVMain::Functions().SelectAllText(edit, true); },
                Qt::QueuedConnection);
        });
    chkActiveOnly = new QCheckBox(QStringLiteral("Active Users Only"), search);
    chkActiveOnly->setToolTip(QStringLiteral("Only return Users that are enabled"));
    chkActiveOnly->setChecked(true);
    chkAdminOnly = new QCheckBox(QStringLiteral("Administrators Only"), search);
    chkAdminOnly->setToolTip(
        QStringLiteral("Only return Users with Administrator Security Rights"));
    chkMasterAdminOnly = new QCheckBox(QStringLiteral("Master Administrators Only"), search);
    chkMasterAdminOnly->setToolTip(
        QStringLiteral("Only return Users with Master Administrator Security Rights"));
    cmdUsersSearch = new QPushButton(QStringLiteral("&Search"), search);
    cmdUsersClear = new QPushButton(QStringLiteral("C&lear"), search);
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtSearchName, txtSearchUserName, chkActiveOnly, chkAdminOnly, chkMasterAdminOnly,
             cmdUsersSearch, cmdUsersClear})
        s->addWidget(w);
    s->addStretch();
    cmdImport = new QPushButton(QStringLiteral("&Import Users"), page);
    cmdCloseUsers = new QPushButton(QStringLiteral("&Close"), page);
    cmdCloseUsers->setObjectName(QStringLiteral("cmdCloseUsers"));
    for (QPushButton* b : {cmdUsersSearch, cmdUsersClear, cmdImport, cmdCloseUsers})
        b->setAutoDefault(false);
    grid->addWidget(lblAccountUsers, 0, 0, 1, 2);
    grid->addWidget(ctAccountUsers, 1, 0);
    grid->addWidget(search, 1, 1);
    grid->addWidget(lblNumUsers, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdImport);
    buttons->addStretch();
    buttons->addWidget(cmdCloseUsers);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(cmdUsersSearch, &QPushButton::clicked, this, &frmQVNewAccount::cmdUsersSearch_Click);
    connect(cmdUsersClear, &QPushButton::clicked, this, &frmQVNewAccount::cmdUsersClear_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmQVNewAccount::cmdImport_Click);
    connect(cmdCloseUsers, &QPushButton::clicked, this, &frmQVNewAccount::cmdCloseUsers_Click);
    connect(ctAccountUsers, &ctList::RowMenu, this, &frmQVNewAccount::ctAccountUsers_RightClick);

    mnuAccountUsersPopup = new QMenu(QStringLiteral("AccountUsersPopup"), this);
    mnuAccountUsersPopup->setObjectName(QStringLiteral("mnuAccountUsersPopup"));
    const auto item = [this](const char* name, const QString& text,
                             void (frmQVNewAccount::*handler)()) {
        QAction* action = mnuAccountUsersPopup->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item("mnuEmailUser", QStringLiteral("&Email User"), &frmQVNewAccount::mnuEmailUser_Click);
    mnuAccountUsersPopup->addSeparator();
    mnuEnableDisableUser = item("mnuEnableDisableUser", QStringLiteral("Enable &User"),
                                &frmQVNewAccount::mnuEnableDisableUser_Click);
    mnuMakeAdmin = mnuAccountUsersPopup->addAction(QStringLiteral("Make &Administrator"));
    mnuMakeAdmin->setObjectName(QStringLiteral("mnuMakeAdmin"));
    connect(mnuMakeAdmin, &QAction::triggered, this,
            [this] { MakeAdmin(false, mnuMakeAdmin->text().startsWith(QLatin1String("Remove"))); });
    mnuMakeMasterAdmin =
        mnuAccountUsersPopup->addAction(QStringLiteral("Make &Master Administrator"));
    mnuMakeMasterAdmin->setObjectName(QStringLiteral("mnuMakeMasterAdmin"));
    connect(mnuMakeMasterAdmin, &QAction::triggered, this, [this] {
        MakeAdmin(true, mnuMakeMasterAdmin->text().startsWith(QLatin1String("Remove")));
    });
    item("mnuResetPassword", QStringLiteral("&Reset Password"),
         &frmQVNewAccount::mnuResetPassword_Click);
    mnuAccountUsersPopup->addSeparator();
    item("mnuCopyContactName", QStringLiteral("Copy Contact Name"),
         &frmQVNewAccount::mnuCopyContactName_Click);
    item("mnuCopyEmail", QStringLiteral("Copy Email Address"),
         &frmQVNewAccount::mnuCopyEmail_Click);
    item("mnuCopyPhoneNumber", QStringLiteral("Copy Phone Number"),
         &frmQVNewAccount::mnuCopyPhoneNumber_Click);
    item("mnuCopyUsername", QStringLiteral("Copy Username"),
         &frmQVNewAccount::mnuCopyUsername_Click);
}

void frmQVNewAccount::SetTabCaption(bool withHistory)
{
    rozAccountTabs->SetCaption(withHistory ? kFourTabs : kThreeTabs);
    if (!withHistory || rozAccountTabs->Page(3)->layout())
        return;
    // The history page comes and goes with its tab.
    auto* layout = new QVBoxLayout(rozAccountTabs->Page(3));
    auto* history = new QFrame(rozAccountTabs->Page(3));
    history->setObjectName(QStringLiteral("fmeTransactionHistory"));
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    ctlTransactionHistory = new QVTransactionHistory(history);
    ctlTransactionHistory->setObjectName(QStringLiteral("ctlTransactionHistory"));
    historyLayout->addWidget(ctlTransactionHistory);
    layout->addWidget(history, 1);
    cmdClose = new QPushButton(QStringLiteral("&Close"), rozAccountTabs->Page(3));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVNewAccount::cmdClose_Click);
}

// --- Mode, load, opening on an account ---

bool frmQVNewAccount::SetAccountEditMode()
{
    blnTarquel = false;
    const qint32 organization = QVMain::ActiveOrganization().OrganizationSys;
    const bool master = QVMain::ActiveUser().CheckSecurity(rights::MasterAdministrator);
    if (organization == QVInstallation::VendorOrganizationSys() && master) {
        blnTarquel = true;
        SetTabCaption(true);
        return true;
    }
    fmeAccountInfo->hide();
    lblAccountRep->hide();
    cboAccountRep->hide();
    chkOldAccount->hide();
    txtOrganizationSys->setEnabled(false);
    SetTabCaption(false);
    return false;
}

void frmQVNewAccount::Form_Load()
{
    if (frmQVTarquelAdmin* console = frmQVTarquelAdmin::IfLoaded())
        console->ctAccountList->ListMode = 0;
    lblTarquelCustomerSys->clear();
    strOrganizationSys.clear();
    strOrganizationName.clear();
    BuildAccountRepCombo();
    if (blnEditAccount) {
        setWindowTitle(QStringLiteral("Edit Quorvane Account"));
    } else {
        lngActiveTarquelCustomerSys = 0;
        setWindowTitle(QStringLiteral("Create Quorvane Account"));
        dtDateCreated->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QVMain::Functions().cboFindAndSelectItemData(cboAccountRep,
                                                     QVMain::ActiveContact().ContactSys);
        SetOldAccount(false);
        chkOldAccount->setEnabled(true);
        rozAccountTabs->SetTabEnabled(1, false);
        rozAccountTabs->SetTabEnabled(2, false);
    }
    SetAccountEditMode();
    blnEditAccount = false;
    rozAccountTabs->SetCurrTab(0);
    rozAccountTabs->SetTabsFillStrip(true);
}

void frmQVNewAccount::SetOldAccount(bool ticked)
{
    if (chkOldAccount->isChecked() == ticked)
        return;
    chkOldAccount->setChecked(ticked);
}

void frmQVNewAccount::FillAccountInformation(qint32 TarquelCustomerSys)
{
    lngActiveTarquelCustomerSys = TarquelCustomerSys;
    RunWithErrorFrame(QStringLiteral("frmQVNewAccount:FillAccountInformation"), [&] {
        const RecordsetPtr rs = accounts::Load(QStringLiteral("EXEC qv_GetCustomerInformation ") +
                                                   QString::number(TarquelCustomerSys),
                                               20);
        rs->MoveFirst();
        if (!rs->Eof()) {
            blnEditAccount = true;
            EnsureLoaded();
            const QVDataAccess& data = QVMain::DataAccess();
            const auto str = [&](const char* column) {
                return data.DBOStr(rs->Fields(QString::fromLatin1(column)));
            };
            lblTarquelCustomerSys->setText(QString::number(TarquelCustomerSys));
            strOrganizationSys = str("OrganizationSys");
            txtOrganizationSys->setText(strOrganizationSys);
            strOrganizationName = str("OrganizationName");
            txtOrganizationName->setText(strOrganizationName);
            txtOrganizationKey->setText(str("OrganizationKey"));
            const QDateTime signUp = accounts::ReadWireDateTime(str("SignUpDate"));
            dtDateCreated->SetValue(
                signUp.isValid() ? signUp : QDateTime(QDate::currentDate(), QTime(0, 0)));
            txtPurchasePrice->setText(str("PurchasePrice"));
            txtRenewalPrice->setText(str("RenewalPrice"));
            txtCreditCardNumber->SetStored(str("CreditCardNumber"));
            txtCreditCardExpiration->setText(str("CreditCardExpiration"));
            txtFirstName->setText(str("ContactFirstName"));
            txtLastName->setText(str("ContactLastName"));
            txtEmailAddress->setText(str("ContactEmail"));
            txtPhoneNumber->setText(
                QVMain::Functions().FormatPhoneNumber(str("ContactPhone"), true));
            txtExtension->setText(str("ContactExtension"));
            txtStreetAddress->setText(str("OrganizationAddress"));
            txtStreetAddress2->setText(str("OrganizationAddress2"));
            txtCity->setText(str("OrganizationCity"));
            txtState->setText(str("OrganizationState"));
            txtZip->setText(str("OrganizationZip"));
            txtCountry->setText(str("OrganizationCountry"));
            const qint32 rep = data.DBOLong(rs->Fields(QStringLiteral("AccountRepContactSys")));
            lblAccountRepContactSys->setText(QString::number(rep));
            QVMain::Functions().cboFindAndSelectItemData(cboAccountRep, rep);
            txtUserName->setText(str("ContactUserName"));
            txtPassword->clear();
            txtAccountMessage->setPlainText(str("AccountMessage"));
            const bool intranet = str("Intranet") == QLatin1String("1");
            optVersionIntranet->setChecked(intranet);
            optVersionInternet->setChecked(!intranet);
            SetOldAccount(true);
            chkOldAccount_Click();
            chkOldAccount->setEnabled(false);
            setWindowTitle(QStringLiteral("Edit Quorvane Account"));
        }
        EnsureLoaded();
        const bool organization = accounts::LeadingNumber(strOrganizationSys) > 0;
        rozAccountTabs->SetTabEnabled(2, organization);
        SetTabCaption(blnTarquel && organization);
    });
}

void frmQVNewAccount::BuildAccountNoteTypesTab(qint32 TarquelCustomerSys)
{
    ErrorFrame frame(QStringLiteral("frmQVNewAccount:BuildAccountNoteTypesTab"));
    frame.Step([&] { EnsureLoaded(); });
    frame.Step([&] {
        if (rozAccountTabs->CurrTab() != 1) {
            blnSwitchingTabs = true;
            rozAccountTabs->SetTabEnabled(1, true);
            rozAccountTabs->SetCurrTab(1);
            blnSwitchingTabs = false;
        }
    });
    frame.Step([&] {
        if (strOrganizationSys.isEmpty() && TarquelCustomerSys > 1)
            FillAccountInformation(TarquelCustomerSys);
    });
    frame.Step([&] {
        ctlAccountNotes->InitializeAccountNotesUserControl(QStringLiteral("frmQVNewAccount"),
                                                           lngActiveTarquelCustomerSys);
    });
}

void frmQVNewAccount::rozAccountTabs_Switch(int newTab)
{
    if (!blnSwitchingTabs) {
        if (newTab == 1)
            BuildAccountNoteTypesTab(0);
        else if (newTab == 2)
            BuildAccountUsersTab(false, 0);
        else if (newTab == 3 && ctlTransactionHistory)
            ctlTransactionHistory->GetTransactionHistory(lngActiveTarquelCustomerSys);
    }
    blnSwitchingTabs = false;
}

void frmQVNewAccount::showEvent(QShowEvent* event)
{
    EnsureLoaded();
    QDialog::showEvent(event);
    QMetaObject::invokeMethod(this, &frmQVNewAccount::Form_Activate, Qt::QueuedConnection);
}

void frmQVNewAccount::Form_Activate()
{
    if (rozAccountTabs->CurrTab() == 1)
        ctlAccountNotes->setFocus();
    else if (rozAccountTabs->CurrTab() == 2)
        ctAccountUsers->setFocus();
}

void frmQVNewAccount::Form_KeyPress(qint16& KeyAscii)
{
    if (KeyAscii != keyascii::Enter)
        return;
    if (rozAccountTabs->CurrTab() == 2)
        cmdUsersSearch_Click();
    else if (rozAccountTabs->CurrTab() == 1 && !ctlAccountNotes->blnEditMode)
        ctlAccountNotes->BuildAccountNotes(true);
}

void frmQVNewAccount::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        qint16 KeyAscii = keyascii::Enter;
        Form_KeyPress(KeyAscii);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmQVNewAccount::Form_Unload()
{
    if (!rozAccountTabs->TabEnabled(0))
        return false;
    lngActiveTarquelCustomerSys = 0;
    blnEditAccount = false;
    blnTarquel = false;
    if (frmQVTarquelAdmin* console = frmQVTarquelAdmin::IfLoaded())
        console->ctAccountList->ListMode = 2;
    return true;
}

void frmQVNewAccount::closeEvent(QCloseEvent* event)
{
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    deleteLater();
}

void frmQVNewAccount::reject()
{
    close();
}

void frmQVNewAccount::cmdCancel_Click()
{
    close();
}

void frmQVNewAccount::cmdClose_Click()
{
    close();
}

void frmQVNewAccount::cmdCloseUsers_Click()
{
    close();
}

void frmQVNewAccount::SetNoteTabsLocked(bool locked, bool unlockUsers)
{
    if (locked) {
        rozAccountTabs->SetTabEnabled(0, false);
        rozAccountTabs->SetTabEnabled(2, false);
        return;
    }
    rozAccountTabs->SetTabEnabled(0, true);
    if (unlockUsers && optVersionInternet->isChecked())
        rozAccountTabs->SetTabEnabled(2, true);
}

QString frmQVNewAccount::OrganizationNameText() const
{
    return txtOrganizationName->text();
}

// --- Fields ---

void frmQVNewAccount::BuildAccountRepCombo()
{
    cboAccountRep->clear();
    cboAccountRep->addItem(QStringLiteral("<Select Account Rep>"), 0);
    const RecordsetPtr rs =
        accounts::LoadInFrame(QStringLiteral("frmQVNewAccount:BuildAccountRepCombo"),
                              QStringLiteral("EXEC qv_GetContactList ") +
                                  QString::number(QVMain::ActiveOrganization().OrganizationSys),
                              0);
    if (!rs)
        return;
    const QVDataAccess& data = QVMain::DataAccess();
    for (rs->MoveFirst(); !rs->Eof() && cboAccountRep->count() <= 32767; rs->MoveNext())
        cboAccountRep->addItem(data.DBOStr(rs->Fields(QStringLiteral("LastName"))) +
                                   QStringLiteral(", ") +
                                   data.DBOStr(rs->Fields(QStringLiteral("FirstName"))),
                               data.DBOLong(rs->Fields(QStringLiteral("ContactSys"))));
    cboAccountRep->setCurrentIndex(0);
}

void frmQVNewAccount::cboAccountRep_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboAccountRep, KeyAscii, true);
}

void frmQVNewAccount::CopyLabel_Click(QLineEdit* box)
{
    CopyToClipboard(box->text().trimmed());
}

void frmQVNewAccount::txtPhoneNumber_KeyUp()
{
    if (txtPhoneNumber->text().size() == 10)
        txtPhoneNumber->setText(
            QVMain::Functions().FormatPhoneNumber(txtPhoneNumber->text(), true));
}

void frmQVNewAccount::cmdAcceptPayment_Click()
{
    Quietly([this] {
        frmQVAcceptPayment::Form().FillAccountTransactionInformation(lngActiveTarquelCustomerSys);
    });
    Quietly([] { frmQVAcceptPayment::Form().SetShippingSameAsBilling(); });
    Quietly([] { frmQVAcceptPayment::Form().TransactionHistorySys = 0; });
    frmQVAcceptPayment::ShowModal();
}

void frmQVNewAccount::chkOldAccount_Click()
{
    if (chkOldAccount->isChecked()) {
        txtOrganizationSys->setEnabled(blnTarquel);
    } else {
        txtOrganizationSys->clear();
        txtOrganizationSys->setEnabled(false);
    }
}

// --- Submission ---

qint32 frmQVNewAccount::AccountRepNumber() const
{
    if (blnTarquel) {
        const int index = cboAccountRep->currentIndex();
        return index >= 0 && cboAccountRep->currentText() == cboAccountRep->itemText(index)
                   ? cboAccountRep->itemData(index).toInt()
                   : 0;
    }
    const qint32 loaded = lblAccountRepContactSys->text().toInt();
    return loaded > 0 ? loaded : QVMain::ActiveContact().ContactSys;
}

void frmQVNewAccount::cmdSubmit_Click()
{
    const qint32 rep = AccountRepNumber();
    const QString missing = QStringLiteral("Missing Information");
    const auto refuse = [&](const QString& text, QWidget* focus) {
        dialogs::MsgBox(text, dialogs::vbCritical, missing);
        focus->setFocus();
    };
    const QString email = txtEmailAddress->text().trimmed();
    if (txtOrganizationName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please fill in an Organization Name in order to continue."),
                      txtOrganizationName);
    if (txtFirstName->text().trimmed().isEmpty() || txtLastName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter the contact's full name."), txtFirstName);
    if (email.isEmpty() || !email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.')))
        return refuse(QStringLiteral("Please enter a valid Email Address."), txtEmailAddress);
    if (rep < 1)
        return refuse(
            QStringLiteral("Please select an Account Representative in order to continue."),
            cboAccountRep);
    const QString cardInMessage = accounts::CardNumberInFieldMessage(
        txtAccountMessage->toPlainText(), QStringLiteral("Account Message"));
    if (!cardInMessage.isEmpty()) {
        dialogs::MsgBox(cardInMessage, dialogs::vbCritical, QStringLiteral("Card Number"));
        txtAccountMessage->setFocus();
        return;
    }
    const QString tag = QStringLiteral("frmQVNewAccount:cmdSubmit_Click");
    if (!chkOldAccount->isChecked()) {
        if (txtUserName->text().trimmed().isEmpty() || txtPassword->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please make sure to fill in the Admin Username and "
                                         "Password in order to continue."),
                          txtUserName);
        if (dialogs::MsgBox(QStringLiteral("Are you sure you wish to create a new Quorvane "
                                           "Account?\rAn Account will be created for the "
                                           "customer and they will receive an Email "
                                           "notification."),
                            dialogs::vbYesNo + dialogs::vbQuestion,
                            QStringLiteral("Create New Account?")) != dialogs::vbYes)
            return;
        qint32 exists = 0;
        if (!RunWithErrorFrame(tag, [&] {
                const RecordsetPtr check = accounts::Load(
                    accounts::NewAdminCheckStatement(txtUserName->text(), txtPassword->text()), 0);
                check->MoveFirst();
                if (check->Eof())
                    throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
                exists = QVMain::DataAccess().DBOLong(check->Fields(QStringLiteral("UserExists")));
            }))
            return;
        if (exists == 1) {
            dialogs::MsgBox(QStringLiteral("Sorry, the Username and Password combination you "
                                           "used already exists.\rPlease enter a unique "
                                           "Username and Password"),
                            dialogs::vbCritical, QStringLiteral("Existing Username and Password"));
            txtUserName->setFocus();
            return;
        }
    }
    QVWaitCursor wait;
    accounts::AccountValues a;
    a.tarquelCustomerSys = lblTarquelCustomerSys->text().toInt();
    QString organization = txtOrganizationSys->text();
    if (chkOldAccount->isChecked() && !strOrganizationSys.isEmpty() &&
        organization != strOrganizationSys) {
        const int answer = dialogs::MsgBox(
            QStringLiteral("Are you sure you want to change the Organization Number from\r") +
                QLatin1Char('"') + strOrganizationSys + QStringLiteral("\" to \"") + organization +
                QStringLiteral("\"?"),
            dialogs::vbYesNoCancel + dialogs::vbQuestion,
            QStringLiteral("Change Organization Number?"));
        if (answer == dialogs::vbCancel)
            return;
        if (answer == dialogs::vbNo) {
            txtOrganizationSys->setText(strOrganizationSys);
            organization = strOrganizationSys;
        }
    }
    a.organizationSys = organization;
    a.organizationName = txtOrganizationName->text();
    a.signUpDate = dtDateCreated->Value().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    a.firstName = txtFirstName->text();
    a.lastName = txtLastName->text();
    a.email = txtEmailAddress->text();
    a.phone = txtPhoneNumber->text();
    a.extension = txtExtension->text();
    a.address = txtStreetAddress->text();
    a.address2 = txtStreetAddress2->text();
    a.city = txtCity->text();
    a.state = txtState->text();
    a.zip = txtZip->text();
    a.country = txtCountry->text();
    a.userName = txtUserName->text();
    a.password = txtPassword->text();
    a.updateOnly = chkOldAccount->isChecked();
    a.purchasePrice = txtPurchasePrice->text();
    a.renewalPrice = txtRenewalPrice->text();
    a.accountMessage = txtAccountMessage->toPlainText();
    a.cardLastFour = accounts::LastFourDigits(txtCreditCardNumber->Value());
    a.expiry = txtCreditCardExpiration->text();
    a.accountRep = rep;
    a.vendorMode = blnTarquel;
    a.organizationKey = txtOrganizationKey->text();
    const RecordsetPtr answer = accounts::LoadInFrame(tag, accounts::AccountSaveStatement(a), 30);
    if (!answer)
        return;
    answer->MoveFirst();
    const QVDataAccess& data = QVMain::DataAccess();
    const qint32 stored =
        answer->Eof() ? 0 : data.DBOLong(answer->Fields(QStringLiteral("TarquelCustomerSys")));
    if (stored <= 0) {
        dialogs::MsgBox(QStringLiteral("There was an error creating this account.\rPlease try "
                                       "again."),
                        dialogs::vbCritical, QStringLiteral("Error Creating Account"));
        return;
    }
    if (blnTarquel && a.tarquelCustomerSys <= 0) {
        txtOrganizationSys->setText(data.DBOStr(answer->Fields(QStringLiteral("OrganizationSys"))));
        lblTarquelCustomerSys->setText(QString::number(stored));
    }
    // The console's list is rebuilt only when the console is open behind the editor.
    if (chkOldAccount->isChecked() || !blnTarquel)
        if (frmQVTarquelAdmin* console = frmQVTarquelAdmin::IfLoaded())
            console->BuildAccountList();
    dialogs::MsgBox(QStringLiteral("Customer Added/Updated Successfully"), dialogs::vbInformation,
                    QStringLiteral("Success"));
    close();
}

// --- Users tab ---

void frmQVNewAccount::FormatAccountUsersList()
{
    ctList& list = *ctAccountUsers;
    list.ClearColumns();
    list.SetColumnSeparator(QStringLiteral("|"));
    const QColor blue(175, 215, 244);
    list.SetTitleBackColor(blue);
    list.SetSelectionBackColor(blue);
    list.SetBackColor(Qt::white);
    list.SetAlternateBackColor(QColor(255, 255, 198));
    list.ListMode = 2;
    struct Column {
        const char* title;
        int width;
        int alignment;
    };
    constexpr int L = ctList::AlignLeft, C = ctList::AlignCenter;
    for (const Column& c : {Column{"Last Name", 75, L},
                            {"First Name", 75, L},
                            {"Admin", 45, C},
                            {"Master Admin", 71, C},
                            {"Email", 125, L},
                            {"Phone", 80, L},
                            {"Ext", 50, C},
                            {"Username", 90, L},
                            {"Password", 90, L},
                            {"Security Groups", 500, L}})
        list.SetColumnAlignment(list.AddColumn(QString::fromLatin1(c.title), c.width), c.alignment);
}

void frmQVNewAccount::BuildAccountUsersTab(bool blnSearchOnly, qint32 lngTarquelCustomerSys)
{
    EnsureLoaded();
    QVWaitCursor wait;
    RunWithErrorFrame(QStringLiteral("frmQVNewAccount:BuildAccountUsersTab"), [&] {
        if (!blnSearchOnly) {
            blnEditAccount = true;
            txtSearchName->setText(QStringLiteral("Name Search"));
            txtSearchUserName->setText(QStringLiteral("UserName Search"));
            chkActiveOnly->setChecked(true);
            chkAdminOnly->setChecked(false);
            chkMasterAdminOnly->setChecked(false);
        }
        if (rozAccountTabs->CurrTab() != 2) {
            blnSwitchingTabs = true;
            rozAccountTabs->SetTabEnabled(1, true);
            rozAccountTabs->SetTabEnabled(2, true);
            rozAccountTabs->SetCurrTab(2);
            blnSwitchingTabs = false;
        }
        if (strOrganizationSys.isEmpty() && lngTarquelCustomerSys > 1)
            FillAccountInformation(lngTarquelCustomerSys);
        FormatAccountUsersList();
        lblAccountUsers->setText(QStringLiteral("Users for the \"") + strOrganizationName +
                                 QStringLiteral("\" Organization"));
        const QString name = txtSearchName->text() == QLatin1String("Name Search")
                                 ? QString()
                                 : txtSearchName->text();
        const QString userName = txtSearchUserName->text() == QLatin1String("UserName Search")
                                     ? QString()
                                     : txtSearchUserName->text();
        const RecordsetPtr rs =
            accounts::Load(accounts::UserListStatement(
                               strOrganizationSys, name, chkActiveOnly->isChecked(), userName,
                               chkAdminOnly->isChecked(), chkMasterAdminOnly->isChecked()),
                           20);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const accounts::UserRow user = accounts::ReadUserRow(*rs);
            const int row = ctAccountUsers->AddRowCells(user.cells);
            ctAccountUsers->SetRowNumber(row, user.userSys);
            if (!user.enabled) {
                for (int column = 0; column < ctAccountUsers->ColumnCount(); ++column)
                    ctAccountUsers->topLevelItem(row)->setForeground(column, QColor(174, 170, 167));
                ctAccountUsers->topLevelItem(row)->setToolTip(0, QStringLiteral("DISABLED"));
            }
            ctAccountUsers->SetRowValue(row, user.fields);
            ctAccountUsers->SetRowHiddenText(row,
                                             user.fields.join(QLatin1Char('|')) + QLatin1Char('|'));
        }
        lblNumUsers->setText(QStringLiteral("Number of Users: ") +
                             QString::number(ctAccountUsers->RowCount()));
    });
}

void frmQVNewAccount::cmdUsersSearch_Click()
{
    BuildAccountUsersTab(true, 0);
}

void frmQVNewAccount::cmdUsersClear_Click()
{
    chkActiveOnly->setChecked(true);
    chkAdminOnly->setChecked(false);
    chkMasterAdminOnly->setChecked(false);
    txtSearchName->setText(QStringLiteral("Name Search"));
    txtSearchUserName->setText(QStringLiteral("UserName Search"));
    ctAccountUsers->ClearRows();
}

QStringList frmQVNewAccount::UserFields(int row) const
{
    return ctAccountUsers->RowValue(row).toStringList();
}

void frmQVNewAccount::ctAccountUsers_RightClick(int row)
{
    if (row == -1)
        return;
    ctAccountUsers->SetSelectedRow(row);
    const QStringList fields = UserFields(row);
    const QString x = QStringLiteral("X");
    mnuEnableDisableUser->setText(accounts::Field(fields, 11) == QLatin1String("0")
                                      ? QStringLiteral("Enable &User")
                                      : QStringLiteral("Disable &User"));
    mnuMakeAdmin->setText(accounts::Field(fields, 3) == x
                              ? QStringLiteral("Remove &Administrator Security")
                              : QStringLiteral("Grant &Administrator Security"));
    mnuMakeMasterAdmin->setText(accounts::Field(fields, 4) == x
                                    ? QStringLiteral("Remove &Master Administrator Security")
                                    : QStringLiteral("Grant &Master Administrator Security"));
    ctAccountUsers->ListMode = 0;
    MenuRunner()(*mnuAccountUsersPopup);
    ctAccountUsers->ListMode = 2;
}

void frmQVNewAccount::mnuEmailUser_Click()
{
    const int row = ctAccountUsers->SelectedRow();
    if (row < 0)
        return;
    const QStringList fields = UserFields(row);
    const QString crlf = QStringLiteral("\r\n");
    EMail().CreateOutlookEmail(accounts::Field(fields, 5), QString(), QString(), QString(),
                               QString(),
                               accounts::Field(fields, 2) + QLatin1Char(',') + crlf + crlf + crlf +
                                   crlf + VendorMail::Signature(),
                               QString(), QString(), true);
}

void frmQVNewAccount::mnuCopyContactName_Click()
{
    const QStringList fields = UserFields(ctAccountUsers->SelectedRow());
    CopyToClipboard(accounts::Field(fields, 2) + QLatin1Char(' ') + accounts::Field(fields, 1));
}

void frmQVNewAccount::mnuCopyEmail_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 5));
}

void frmQVNewAccount::mnuCopyPhoneNumber_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 6));
}

void frmQVNewAccount::mnuCopyUsername_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 8));
}

void frmQVNewAccount::mnuEnableDisableUser_Click()
{
    const int row = ctAccountUsers->SelectedRow();
    const QStringList fields = UserFields(row);
    const QString name = accounts::Field(fields, 2) + QLatin1Char(' ') + accounts::Field(fields, 1);
    const qint32 userSys = ctAccountUsers->RowNumber(row);
    const qint32 me = QVMain::ActiveUser().UserSys();
    const QString tag = QStringLiteral("frmQVNewAccount:mnuEnableDisableUser_Click");
    if (accounts::LeadingNumber(accounts::Field(fields, 11)) == 1) {
        if (dialogs::MsgBox(QStringLiteral("Are you sure you want to disable\r") + name +
                                QLatin1Char('?'),
                            dialogs::vbYesNo + dialogs::vbQuestion,
                            QStringLiteral("Disable Confirmation")) != dialogs::vbYes)
            return;
        const RecordsetPtr done =
            accounts::LoadInFrame(tag, accounts::UserEnableStatement(userSys, me, false), 0);
        if (!done)
            return;
        if (accounts::ResultOf(done) != 1) {
            dialogs::MsgBox(kError, dialogs::vbCritical, QStringLiteral("Error"));
            return;
        }
        dialogs::MsgBox(QStringLiteral("User successfully disabled!"), dialogs::vbInformation,
                        QStringLiteral("Success"));
        BuildAccountUsersTab(true, 0);
        return;
    }
    if (dialogs::MsgBox(QStringLiteral("Are you sure you want to enable\r") + name +
                            QLatin1Char('?'),
                        dialogs::vbYesNo + dialogs::vbQuestion,
                        QStringLiteral("Enable Confirmation")) != dialogs::vbYes)
        return;
    const RecordsetPtr check = accounts::LoadInFrame(
        tag,
        accounts::UserCheckStatement(strOrganizationSys, accounts::Field(fields, 8), userSys,
                                     accounts::Field(fields, 9), true),
        0);
    if (!check)
        return;
    check->MoveFirst();
    if (check->Eof()) {
        dialogs::MsgBox(QStringLiteral("The call for qv_CheckUserExists failed and did not "
                                       "return any data.  Please try again or contact "
                                       "Tarquel."),
                        dialogs::vbCritical);
        return;
    }
    if (QVMain::DataAccess().DBOLong(check->Fields(QStringLiteral("UserExists"))) == 1) {
        dialogs::MsgBox(QStringLiteral("Sorry, the Username and Password combination "
                                       "conflicts with another user.\rPlease change the "
                                       "Password before enabling this user."),
                        dialogs::vbCritical, QStringLiteral("Existing User"));
        mnuResetPassword_Click();
        return;
    }
    const RecordsetPtr done =
        accounts::LoadInFrame(tag, accounts::UserEnableStatement(userSys, me, true), 0);
    if (!done)
        return;
    if (accounts::ResultOf(done) != 1) {
        dialogs::MsgBox(kError, dialogs::vbCritical, QStringLiteral("Error"));
        return;
    }
    dialogs::MsgBox(QStringLiteral("User successfully enabled!"), dialogs::vbInformation,
                    QStringLiteral("Success"));
    BuildAccountUsersTab(true, 0);
}

void frmQVNewAccount::MakeAdmin(bool blnMasterAdmin, bool blnRemove)
{
    const int row = ctAccountUsers->SelectedRow();
    const QStringList fields = UserFields(row);
    const QString name = accounts::Field(fields, 2) + QLatin1Char(' ') + accounts::Field(fields, 1);
    const qint32 userSys = ctAccountUsers->RowNumber(row);
    const QString prompt =
        blnRemove ? QStringLiteral("Are you sure you want to remove ") + name +
                        QStringLiteral("\rfrom the ") +
                        (blnMasterAdmin ? QStringLiteral("Master ") : QString()) +
                        QStringLiteral("Administrator Security Group?")
                  : QStringLiteral("Are you sure you want to make ") + name + QLatin1Char('\r') +
                        (blnMasterAdmin ? QStringLiteral("a Master") : QStringLiteral("an")) +
                        QStringLiteral(" Administrator?");
    if (dialogs::MsgBox(prompt, dialogs::vbYesNo + dialogs::vbQuestion,
                        QStringLiteral("Change User Security?")) != dialogs::vbYes)
        return;
    const RecordsetPtr done =
        accounts::LoadInFrame(QStringLiteral("frmQVNewAccount:MakeAdmin"),
                              accounts::UserGroupStatement(userSys, blnMasterAdmin, blnRemove), 0);
    if (!done)
        return;
    if (accounts::ResultOf(done) != 1) {
        dialogs::MsgBox(kError, dialogs::vbCritical,
                        QStringLiteral("Error Updating User Security"));
        return;
    }
    const QString text =
        blnRemove ? name + QStringLiteral(" has been removed from the\r") +
                        (blnMasterAdmin ? QStringLiteral("Master ") : QString()) +
                        QStringLiteral("Administrator Security Group.")
                  : name + QStringLiteral(" is now ") +
                        (blnMasterAdmin ? QStringLiteral("a Master") : QStringLiteral("an")) +
                        QStringLiteral(" Administrator!");
    dialogs::MsgBox(text, dialogs::vbInformation,
                    QStringLiteral("User Security Update Successful"));
    BuildAccountUsersTab(true, 0);
}

void frmQVNewAccount::mnuResetPassword_Click()
{
    for (;;) {
        const int row = ctAccountUsers->SelectedRow();
        const QStringList fields = UserFields(row);
        const qint32 userSys = ctAccountUsers->RowNumber(row);
        const QString userName = accounts::Field(fields, 8);
        const QString password = dialogs::PasswordBox(
            QStringLiteral("Please enter the new password."), QStringLiteral("New Password"));
        if (userName.trimmed().isEmpty() || userSys < 1) {
            dialogs::MsgBox(QStringLiteral("There is a problem with this user's UserSys or "
                                           "Username.\rPlease contact a Tarquel Administrator."),
                            dialogs::vbCritical, QStringLiteral("Error with User"));
            return;
        }
        if (password.trimmed().isEmpty()) {
            dialogs::MsgBox(
                QStringLiteral("You cannot have a blank password, or cancel was pressed."),
                dialogs::vbCritical, QStringLiteral("Blank Password or Cancel Pressed"));
            return;
        }
        const QString tag = QStringLiteral("frmQVNewAccount:mnuResetPassword_Click");
        const RecordsetPtr check = accounts::LoadInFrame(
            tag,
            accounts::UserCheckStatement(strOrganizationSys, userName, userSys, password, false),
            0);
        if (!check)
            return;
        check->MoveFirst();
        if (!check->Eof() &&
            QVMain::DataAccess().DBOLong(check->Fields(QStringLiteral("UserExists"))) == 1) {
            dialogs::MsgBox(QStringLiteral("Sorry, the Username and Password combination you "
                                           "used already exists.\rPlease enter a different "
                                           "Password."),
                            dialogs::vbCritical, QStringLiteral("Existing Username and Password"));
            continue;
        }
        const RecordsetPtr written =
            accounts::LoadInFrame(tag, accounts::UserPasswordStatement(userSys, password), 0);
        if (!written)
            return;
        const qint32 result = accounts::ResultOf(written);
        if (result == kSamePassword) {
            dialogs::MsgBox(QStringLiteral("The New Password is the same as the Old Password."),
                            dialogs::vbCritical, QStringLiteral("Identical Password"));
            continue;
        }
        if (result != 1) {
            dialogs::MsgBox(kError, dialogs::vbCritical, QStringLiteral("Error"));
            return;
        }
        dialogs::MsgBox(QStringLiteral("Password successfully updated!"), dialogs::vbInformation,
                        QStringLiteral("Success"));
        BuildAccountUsersTab(true, 0);
        return;
    }
}

void frmQVNewAccount::cmdImport_Click()
{
    const QPointer<frmQVNewAccount> self(this);
    QVImportRequests::Current().ShowUserImport(this, accounts::LeadingNumber(strOrganizationSys));
    if (self)
        cmdUsersSearch_Click();
}
