#include "ErrorFrame.h"
#include "FocusChange.h"
#include "QVCheckBox.h"
#include "QVCheckList.h"
#include "QVImportRequests.h"
#include "QVIndexTab.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVReportList.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SecurityObjects.h"
#include "Twips.h"
#include "frmQVAdmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The columns of lsvUsers: key, header and width in twips (0 hidden), in the order of the
// answer's columns that fill them.
struct UserColumn {
    const char* key;
    const char* caption;
    int width;
};
constexpr UserColumn kUserColumns[] = {
    {"keylastname", "Last Name", 1200},
    {"keyfirstname", "First Name", 1200},
    {"keyusername", "User Name", 1440},
    {"keypassword", "Password", 0},
    {"keyenabled", "Enabled", 0},
    {"keyphone", "Phone", 1440},
    {"keyext", "Ext", 550},
    {"keyfax", "Fax", 1440},
    {"keycell", "Cell", 1440},
    {"keyemail", "Email Address", 2000},
    {"keytitle", "Title", 1500},
    {"keycontactsys", "ContactSys", 0},
    {"keypager", "Pager", 1440},
    {"keyuserid", "User ID", 1000},
    {"keyuserpin", "User PIN", 1000},
    {"keymsnname", "MSN Name", 1440},
    {"keyaimname", "AIM Name", 1440},
    {"keyhomeaddress", "Home Address", 1440},
    {"keyhomecity", "Home City", 1440},
    {"keyhomestate", "Home State", 1000},
    {"keyhomezip", "Home Zip", 1000},
    {"keyhomephone", "Home Phone", 1440},
    {"keyhomefax", "Home Fax", 1440},
    {"keyhomeemail", "Home Email", 2000},
    {"keystaticcomment", "Static Comment", 3000},
    {"keyshowhomeinfo", "Show Home Info", 0},
    {"keymobilecarriersys", "MobileCarrierSys", 0},
};

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* cmd = new QPushButton(caption, parent);
    cmd->setObjectName(QString::fromLatin1(name));
    return cmd;
}

QLineEdit* textBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* label(const QString& caption, QWidget* parent)
{
    auto* lbl = new QLabel(caption, parent);
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return lbl;
}

// A check box with its caption on the left.
QVCheckBox* leftCheckBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QVCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QVCheckList* checkList(const char* name, QWidget* parent)
{
    auto* list = new QVCheckList(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Label and control pairs, one column pair of the grid per column of fields.
void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field)
{
    QLabel* lbl = label(caption, field->parentWidget());
    lbl->setBuddy(field);
    grid->addWidget(lbl, row, column * 2);
    grid->addWidget(field, row, column * 2 + 1);
}

} // namespace

void frmQVAdmin::CreateUsersPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    fmeUsersTab = new QWidget(page);
    fmeUsersTab->setObjectName(QStringLiteral("fmeUsersTab"));
    auto* listPanel = new QHBoxLayout(fmeUsersTab);
    listPanel->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    lstLocations = checkList("lstLocations", fmeUsersTab);
    lstGroups = checkList("lstGroups", fmeUsersTab);
    lstSecurityGroups = checkList("lstSecurityGroups", fmeUsersTab);
    txtSearch = textBox("txtSearch", fmeUsersTab);
    cmdSearch = button("cmdSearch", QStringLiteral("&Search"), fmeUsersTab);
    cmdShowAll = button("cmdShowAll", QStringLiteral("Show &All"), fmeUsersTab);
    left->addWidget(new QLabel(QStringLiteral("Locations"), fmeUsersTab));
    left->addWidget(lstLocations, 1);
    left->addWidget(new QLabel(QStringLiteral("Groups / Departments"), fmeUsersTab));
    left->addWidget(lstGroups, 1);
    left->addWidget(new QLabel(QStringLiteral("Security Groups"), fmeUsersTab));
    left->addWidget(lstSecurityGroups, 1);
    left->addWidget(new QLabel(QStringLiteral("Name Search"), fmeUsersTab));
    left->addWidget(txtSearch);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addWidget(cmdSearch);
    searchButtons->addWidget(cmdShowAll);
    left->addLayout(searchButtons);
    auto* leftColumn = new QWidget(fmeUsersTab);
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setFixedWidth(TwipsToPixels(3300));
    listPanel->addWidget(leftColumn);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    lsvUsers = new QVReportList(fmeUsersTab);
    lsvUsers->setObjectName(QStringLiteral("lsvUsers"));
    for (const UserColumn& column : kUserColumns)
        lsvUsers->AddColumn(QString::fromLatin1(column.key), QString::fromLatin1(column.caption),
                            column.width);
    lblUserCount = new QLabel(QStringLiteral("User Count"), fmeUsersTab);
    lblUserCount->setObjectName(QStringLiteral("lblUserCount"));
    QFont bold = lblUserCount->font();
    bold.setBold(true);
    lblUserCount->setFont(bold);
    chkShowGuests = new QCheckBox(QStringLiteral("Show &Guests"), fmeUsersTab);
    chkShowGuests->setObjectName(QStringLiteral("chkShowGuests"));
    chkShowDisabledUsers = new QCheckBox(QStringLiteral("Show Disabled &Users"), fmeUsersTab);
    chkShowDisabledUsers->setObjectName(QStringLiteral("chkShowDisabledUsers"));
    right->addWidget(new QLabel(QStringLiteral("Name "), fmeUsersTab));
    right->addWidget(lsvUsers, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(lblUserCount);
    under->addStretch(1);
    under->addWidget(chkShowGuests);
    under->addWidget(chkShowDisabledUsers);
    right->addLayout(under);
    listPanel->addLayout(right, 1);
    layout->addWidget(fmeUsersTab, 1);

    CreateUserEditPanel(page);
    layout->addWidget(fmeUserEdit, 1);

    cmdExcelImport = button("cmdExcelImport", QStringLiteral("User Import Wizard"), page);
    cmdExcelImport->setVisible(false);
    cmdExcelImport->setEnabled(false);
    cmdTarquelAdmin = button("cmdTarquelAdmin", QStringLiteral("Tarquel Admin"), page);
    cmdNewUser = button("cmdNewUser", QStringLiteral("&New"), page);
    cmdEditUser = button("cmdEditUser", QStringLiteral("&Edit"), page);
    cmdDisableUser = button("cmdDisableUser", QStringLiteral("&Disable"), page);
    cmdCancelUser = button("cmdCancelUser", QStringLiteral("C&ancel"), page);
    cmdCancelUser->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExcelImport);
    buttons->addWidget(cmdTarquelAdmin);
    buttons->addStretch(1);
    for (QPushButton* cmd : {cmdNewUser, cmdEditUser, cmdDisableUser, cmdCancelUser})
        buttons->addWidget(cmd);
    layout->addLayout(buttons);

    connect(cmdSearch, &QPushButton::clicked, this, &frmQVAdmin::cmdSearch_Click);
    connect(cmdShowAll, &QPushButton::clicked, this, &frmQVAdmin::cmdShowAll_Click);
    connect(chkShowGuests, &QCheckBox::clicked, this, &frmQVAdmin::chkShowGuests_Click);
    connect(chkShowDisabledUsers, &QCheckBox::clicked, this,
            &frmQVAdmin::chkShowDisabledUsers_Click);
    QVKeyPressFilter::Install(txtSearch,
                              [this](qint16& KeyAscii) { txtSearch_KeyPress(KeyAscii); });
    connect(lsvUsers, &QVReportList::ItemClick, this, &frmQVAdmin::lsvUsers_ItemClick);
    connect(lsvUsers, &QVReportList::DblClick, this, &frmQVAdmin::lsvUsers_DblClick);
    connect(lsvUsers, &QVReportList::BeforeLabelEdit, this, &frmQVAdmin::lsvUsers_BeforeLabelEdit);
    connect(lstLocations, &QVCheckList::ItemCheck, this, &frmQVAdmin::lstLocations_ItemCheck);
    connect(lstGroups, &QVCheckList::ItemCheck, this, &frmQVAdmin::lstGroups_ItemCheck);
    connect(lstSecurityGroups, &QVCheckList::ItemCheck, this,
            &frmQVAdmin::lstSecurityGroups_ItemCheck);
    connect(cmdNewUser, &QPushButton::clicked, this, &frmQVAdmin::cmdNewUser_Click);
    connect(cmdEditUser, &QPushButton::clicked, this, &frmQVAdmin::cmdEditUser_Click);
    connect(cmdCancelUser, &QPushButton::clicked, this, &frmQVAdmin::cmdCancelUser_Click);
    connect(cmdDisableUser, &QPushButton::clicked, this, &frmQVAdmin::cmdDisableUser_Click);
}

void frmQVAdmin::CreateUserEditPanel(QWidget* page)
{
    fmeUserEdit = new QWidget(page);
    fmeUserEdit->setObjectName(QStringLiteral("fmeUserEdit"));
    fmeUserEdit->setVisible(false);
    auto* panel = new QVBoxLayout(fmeUserEdit);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(2);

    fmeUserInfo = new QGroupBox(QStringLiteral("User Information"), fmeUserEdit);
    fmeUserInfo->setObjectName(QStringLiteral("fmeUserInfo"));
    auto* info = new QGridLayout(fmeUserInfo);
    info->setVerticalSpacing(2);
    QWidget* f = fmeUserInfo;
    txtUserName = textBox("txtUserName", f);
    txtPassword = textBox("txtPassword", f);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtConfirmPassword = textBox("txtConfirmPassword", f);
    txtConfirmPassword->setEchoMode(QLineEdit::Password);
    txtFirstName = textBox("txtFirstName", f);
    txtLastName = textBox("txtLastName", f);
    txtEmailAddress = textBox("txtEmailAddress", f);
    txtTitle = textBox("txtTitle", f);
    txtPhone = textBox("txtPhone", f);
    txtExtension = textBox("txtExtension", f);
    txtFax = textBox("txtFax", f);
    txtPager = textBox("txtPager", f);
    txtCell = textBox("txtCell", f);
    chkUserEnabled = leftCheckBox("chkUserEnabled", QStringLiteral("E&nabled:"), f);
    txtMSNName = textBox("txtMSNName", f);
    txtAIMName = textBox("txtAIMName", f);
    txtUserID = textBox("txtUserID", f);
    txtUserPIN = textBox("txtUserPIN", f);
    cboMobileCarrier = new QComboBox(f);
    cboMobileCarrier->setObjectName(QStringLiteral("cboMobileCarrier"));
    cboMobileCarrier->setEditable(true);
    cboMobileCarrier->setInsertPolicy(QComboBox::NoInsert);
    lblUserSys = new QLabel(QStringLiteral("Hidden UserSys"), f);
    lblUserSys->setObjectName(QStringLiteral("lblUserSys"));
    lblUserSys->setVisible(false);
    lblContactSys = new QLabel(QStringLiteral("Hidden ContactSys"), f);
    lblContactSys->setObjectName(QStringLiteral("lblContactSys"));
    lblContactSys->setVisible(false);
    const QList<std::pair<QString, QWidget*>> columns[3] = {
        {{QStringLiteral("User Name:*"), txtUserName},
         {QStringLiteral("Password:*"), txtPassword},
         {QStringLiteral("Confirm Pass:*"), txtConfirmPassword},
         {QStringLiteral("First Name:*"), txtFirstName},
         {QStringLiteral("Last Name:*"), txtLastName},
         {QStringLiteral("E-mail:*"), txtEmailAddress}},
        {{QStringLiteral("Title:"), txtTitle},
         {QStringLiteral("Phone:"), txtPhone},
         {QStringLiteral("Ext:"), txtExtension},
         {QStringLiteral("Fax:"), txtFax},
         {QStringLiteral("Pager:"), txtPager},
         {QStringLiteral("Cell:"), txtCell}},
        {{QStringLiteral("MSN Name:"), txtMSNName},
         {QStringLiteral("AIM Name:"), txtAIMName},
         {QStringLiteral("User ID:"), txtUserID},
         {QStringLiteral("User PIN:"), txtUserPIN},
         {QStringLiteral("Cell Carrier:"), cboMobileCarrier}},
    };
    for (int column = 0; column < 3; ++column) {
        int row = 0;
        if (column == 2)
            info->addWidget(chkUserEnabled, row++, 4, 1, 2, Qt::AlignLeft);
        for (const auto& [caption, field] : columns[column])
            addField(info, row++, column, caption, field);
    }
    for (int column : {1, 3, 5})
        info->setColumnStretch(column, 1);
    panel->addWidget(fmeUserInfo);

    fmeHomeInfo = new QGroupBox(QStringLiteral("Home Information"), fmeUserEdit);
    fmeHomeInfo->setObjectName(QStringLiteral("fmeHomeInfo"));
    auto* home = new QGridLayout(fmeHomeInfo);
    home->setVerticalSpacing(2);
    f = fmeHomeInfo;
    txtHomeAddress = textBox("txtHomeAddress", f);
    txtHomeCity = textBox("txtHomeCity", f);
    txtHomeState = textBox("txtHomeState", f);
    txtHomeZip = textBox("txtHomeZip", f);
    txtHomePhone = textBox("txtHomePhone", f);
    txtHomeFax = textBox("txtHomeFax", f);
    txtHomeEmail = textBox("txtHomeEmail", f);
    chkShowHomeInfo = leftCheckBox("chkShowHomeInfo", QStringLiteral("Show &Home Info:"), f);
    addField(home, 0, 0, QStringLiteral("Address:"), txtHomeAddress);
    addField(home, 1, 0, QStringLiteral("City:"), txtHomeCity);
    addField(home, 2, 0, QStringLiteral("State:"), txtHomeState);
    addField(home, 3, 0, QStringLiteral("Zip:"), txtHomeZip);
    addField(home, 0, 1, QStringLiteral("Phone:"), txtHomePhone);
    addField(home, 1, 1, QStringLiteral("Fax:"), txtHomeFax);
    addField(home, 2, 1, QStringLiteral("E-mail:"), txtHomeEmail);
    home->addWidget(chkShowHomeInfo, 0, 4, Qt::AlignLeft);
    home->setColumnStretch(1, 1);
    home->setColumnStretch(3, 1);
    home->setColumnStretch(4, 1);
    panel->addWidget(fmeHomeInfo);

    fmeStaticComment = new QGroupBox(QStringLiteral("Receptionist Static Comment"), fmeUserEdit);
    fmeStaticComment->setObjectName(QStringLiteral("fmeStaticComment"));
    auto* comment = new QHBoxLayout(fmeStaticComment);
    txtStaticComment = textBox("txtStaticComment", fmeStaticComment);
    txtStaticComment->setMaxLength(100);
    comment->addWidget(new QLabel(QStringLiteral("Comment:"), fmeStaticComment));
    comment->addWidget(txtStaticComment, 1);
    panel->addWidget(fmeStaticComment);
    panel->addStretch(1);

    for (QLineEdit* box : {txtPhone, txtFax, txtPager, txtCell, txtHomePhone, txtHomeFax})
        box->installEventFilter(this);
    const std::pair<QLineEdit*, void (frmQVAdmin::*)()> lostFocus[] = {
        {txtPhone, &frmQVAdmin::txtPhone_LostFocus},
        {txtFax, &frmQVAdmin::txtFax_LostFocus},
        {txtCell, &frmQVAdmin::txtCell_LostFocus},
        {txtPager, &frmQVAdmin::txtPager_LostFocus},
        {txtHomePhone, &frmQVAdmin::txtHomePhone_LostFocus},
        {txtHomeFax, &frmQVAdmin::txtHomeFax_LostFocus}};
    for (const auto& [box, handler] : lostFocus)
        forms::OnFocusChange(box, {}, [this, handler = handler] { (this->*handler)(); });
    QVKeyPressFilter::Install(txtUserName,
                              [this](qint16& KeyAscii) { txtUserName_KeyPress(KeyAscii); });
    QVKeyPressFilter::Install(cboMobileCarrier,
                              [this](qint16& KeyAscii) { cboMobileCarrier_KeyPress(KeyAscii); });
}

bool frmQVAdmin::UserEditOpen() const
{
    return fmeUserEdit && !fmeUserEdit->isHidden();
}

void frmQVAdmin::UserTabSelect(bool blnUsersTab)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:UserTabSelect"));
    if (blnUsersTab) {
        frame.Step([&] {
            fmeUserEdit->setVisible(false);
            fmeUsersTab->setVisible(true);
            cmdNewUser->setVisible(true);
            cmdEditUser->setText(QStringLiteral("&Edit"));
            cmdCancelUser->setEnabled(false);
            if (QVMain::Settings().Intranet) {
                cmdExcelImport->setVisible(true);
                cmdExcelImport->setEnabled(true);
            }
            if (QVMain::ActiveUser().CheckSecurity(rights::MasterAdministrator, QString())) {
                cmdTarquelAdmin->setVisible(true);
                cmdTarquelAdmin->setEnabled(true);
            }
        });
        return;
    }
    frame.Step([&] {
        fmeUsersTab->setVisible(false);
        fmeUserEdit->setVisible(true);
        if (cmdNewUser->text() != QLatin1String("&Add"))
            cmdNewUser->setVisible(false);
        cmdDisableUser->setEnabled(false);
        cmdCancelUser->setEnabled(true);
        cmdExcelImport->setVisible(false);
        cmdExcelImport->setEnabled(false);
        cmdTarquelAdmin->setVisible(false);
        cmdTarquelAdmin->setEnabled(false);
    });
    txtUserName->setFocus();
}

bool frmQVAdmin::eventFilter(QObject* watched, QEvent* event)
{
    const std::pair<QLineEdit*, void (frmQVAdmin::*)(int, int)> keyUps[] = {
        {txtPhone, &frmQVAdmin::txtPhone_KeyUp},
        {txtFax, &frmQVAdmin::txtFax_KeyUp},
        {txtCell, &frmQVAdmin::txtCell_KeyUp},
        {txtPager, &frmQVAdmin::txtPager_KeyUp},
        {txtHomePhone, &frmQVAdmin::txtHomePhone_KeyUp},
        {txtHomeFax, &frmQVAdmin::txtHomeFax_KeyUp}};
    for (const auto& [box, keyUp] : keyUps) {
        if (watched == box && event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            (this->*keyUp)(key->key(), int(key->modifiers()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The import wizard opens through the request its layer installs; Show All then lists what it
// wrote.
void frmQVAdmin::cmdExcelImport_Click()
{
    const QPointer<frmQVAdmin> self(this);
    QVImportRequests::Current().ShowUserImport(this, 0);
    if (!self)
        return;
    cmdShowAll_Click();
    // The list shown afresh took the focus; the keys go back to the button that opened the
    // wizard.
    if (cmdExcelImport->isVisible() && cmdExcelImport->isEnabled())
        cmdExcelImport->setFocus(Qt::OtherFocusReason);
}

// The right is asked again: it may have been taken away since the button was shown.
void frmQVAdmin::cmdTarquelAdmin_Click()
{
    if (QVMain::ActiveUser().CheckSecurity(rights::MasterAdministrator) && ConsoleOpener())
        ConsoleOpener()();
}

std::function<void()>& frmQVAdmin::ConsoleOpener()
{
    static std::function<void()> opener;
    return opener;
}
