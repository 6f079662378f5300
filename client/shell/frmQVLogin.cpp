/*
 * Carries a sign-in from the choice of credentials to the server's answer and what follows it.
 * Login picks one of the routes: the reconnect notice, the empty window, the Windows user name or
 * the remembered pair. The automatic routes and the OK button meet in SignIn, which calls
 * QVUser::Login and sorts the results. The remembered name, password and auto-login mark live in
 * the controls of frmQVSettings, and frmQVMain's reconnect timer tells whether the server can be
 * asked at all.
 */
#include "frmQVLogin.h"

#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "WindowFlags.h"
#include "frmOutlookImport.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "modQVErrorManagement.h"
#include "modQVRegistry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmQVLogin::frmQVLogin()
{
    setObjectName(QStringLiteral("frmQVLogin"));
    setWindowTitle(QStringLiteral("Quorvane Login"));
    setModal(false);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(100);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(100);
    txtPassword->setEchoMode(QLineEdit::Password);
    chkRememberMe = new QCheckBox(QStringLiteral("Remember my User Name and Password"), this);
    chkRememberMe->setObjectName(QStringLiteral("chkRememberMe"));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdForgotPassword = new QPushButton(QStringLiteral("Forgot Password?"), this);
    cmdForgotPassword->setObjectName(QStringLiteral("cmdForgotPassword"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("UserName:"), txtUserName);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(cmdForgotPassword, QDialogButtonBox::HelpRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(chkRememberMe);
    layout->addWidget(buttons);
    // The hint is read once all rows are in the layout. The window is at least 360 wide and as
    // high as its content: a hint of 300 x 160 gives 360 x 160, one of 420 x 160 stays.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    // The buttons are wired one by one and the button box's accepted and rejected signals are left
    // alone, so the dialog's own accept() and reject() do not run on a click.
    connect(cmdOK, &QPushButton::clicked, this, &frmQVLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVLogin::cmdCancel_Click);
    connect(cmdForgotPassword, &QPushButton::clicked, this, &frmQVLogin::cmdForgotPassword_Click);
}

void frmQVLogin::Login(bool blnSignInAs)
{
    frmQVMain& main = frmQVMain::Form();
    if (main.tmrReconnectNetwork->isActive()) {
        // The probe runs at once from the event loop (its tick sets the 10 s back); the
        // sign-in returns without waiting for the server.
        main.ShowReconnectNotice();
        main.tmrReconnectNetwork->start(0);
        return;
    }
    if (blnSignInAs) {
        ShowEmpty();
        return;
    }
    frmQVSettings& options = frmQVSettings::Form();
    // The Windows sign-in goes before the remembered one when both are ticked. It passes an empty
    // password and does not touch the window's fields.
    if (options.chkWindowsAuthentication->Value() != 0) {
        SignIn(QVMain::Functions().GetWindowsUserName(), QString(), true, false);
        return;
    }
    if (options.chkAutoLogin->Value() == 1) {
        // The fields are filled before the attempt, so the window already holds the pair if SignIn
        // has to show it.
        txtUserName->setText(options.txtUserName->text());
        txtPassword->setText(options.txtPassword->text());
        SignIn(txtUserName->text().trimmed(), txtPassword->text(), false, false);
        return;
    }
    ShowEmpty();
}

void frmQVLogin::ShowEmpty()
{
    txtUserName->clear();
    txtPassword->clear();
    desktop::BringToFront(this);
    txtUserName->setFocus();
}

void frmQVLogin::SignInAgain(const QString& userName)
{
    txtUserName->setText(userName);
    txtPassword->clear();
    desktop::BringToFront(this);
    txtPassword->setFocus();
}

void frmQVLogin::cmdOK_Click()
{
    // Blanks around the name are dropped, but the password goes as typed, since a blank may belong
    // to it.
    SignIn(txtUserName->text().trimmed(), txtPassword->text(), false, true);
}

void frmQVLogin::SignIn(const QString& userName, const QString& password,
                        bool blnWindowsAuthentication, bool blnFromWindow)
{
    // Taken before the call so that a failure told during it can be recognised: 3 before and 4
    // after means the user has had a message, 3 and 3 means the box below is due.
    const quint64 told = modQVErrorManagement::FailuresTold();
    QVUser& user = QVMain::ActiveUser();
    // The earlier session ends before the new attempt, so after a refusal nobody is signed in.
    if (user.ValidUser())
        user.Logout();
    const QVUser::LoginResult result = user.Login(userName, password, blnWindowsAuthentication);
    if (result == QVUser::LoginResult::NoAnswer) {
        // Without the server's answer nothing was refused: the name and password stay for
        // another try, and a failure the gateway has told of gets no second box.
        if (modQVErrorManagement::FailuresTold() == told)
            dialogs::MsgBox(
                QStringLiteral("Cannot connect to the Quorvane Server.  Please try again."),
                dialogs::vbCritical);
        // Written back from the arguments because the Windows route never filled the fields. With
        // the focus on OK, Enter repeats the attempt.
        txtUserName->setText(userName);
        txtPassword->setText(password);
        desktop::BringToFront(this);
        cmdOK->setFocus();
        return;
    }
    if (result == QVUser::LoginResult::Refused || result == QVUser::LoginResult::Disabled) {
        dialogs::MsgBox(result == QVUser::LoginResult::Disabled
                            ? QStringLiteral("Your user account has been disabled.  Please "
                                             "contact your administrator.")
                            : QStringLiteral("The User Name or Password you entered is "
                                             "incorrect.  Please try again."),
                        dialogs::vbCritical);
        txtUserName->setText(userName);
        // A password typed here stays and is selected below, so the next keystroke replaces it;
        // one that came from an automatic route is removed.
        if (!blnFromWindow)
            txtPassword->clear();
        show();
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    // Every result not caught above counts as success from here on, so a new LoginResult value for
    // a failure needs its own branch before this line.
    if (blnFromWindow && chkRememberMe->isChecked()) {
        modQVRegistry::RegistryLoad();
        frmQVSettings& options = frmQVSettings::Form();
        options.txtUserName->setText(userName);
        options.txtPassword->setText(password);
        // The value 1 is what Login compares with before it signs in by itself next time. The save
        // has to follow all three changes.
        options.chkAutoLogin->SetValue(1);
        modQVRegistry::RegistrySave();
    }
    txtPassword->clear();
    frmQVMain& main = frmQVMain::Form();
    main.tmrMouseActivity->setInterval(1000);
    main.tmrMouseActivity->start();
    hide();
    const QVSettings& settings = QVMain::Settings();
    // Either setting ends the sign-in here, before both the automatic synchronisation and the
    // prompt. Of those two, the automatic one wins if both are on.
    if (settings.FutureStatusDisabled || settings.DisableCalendarSync)
        return;
    if (settings.AutoSyncCalendar) {
        main.AutoSyncCalendar();
    } else if (settings.PromptForSyncStartup) {
        frmOutlookImport& sync = frmOutlookImport::Form();
        sync.LoadFormRequest();
        // LoadFormRequest can already report a cancel; the form is then unloaded without having
        // been shown.
        if (sync.blnCancelSelected) {
            frmOutlookImport::Unload();
            return;
        }
        blnCancelSync = false;
        sync.show();
    }
}

void frmQVLogin::cmdCancel_Click()
{
    // The program stays in the tray, signed out; after a session the server ended, nothing of
    // that user stays on the screen.
    hide();
    QVMain::ActiveUser().CloseEndedSession();
}

// Cancel is left as it came, so the close is never held up here. An unload for another reason than
// the window's own close control leaves the session alone.
void frmQVLogin::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    Q_UNUSED(Cancel);
    if (UnloadMode == forms::vbFormControlMenu)
        QVMain::ActiveUser().CloseEndedSession();
}

void frmQVLogin::cmdForgotPassword_Click()
{
    // A name of blanks alone becomes empty and is asked for again. The password field plays no
    // part in the reminder.
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        dialogs::MsgBox(QStringLiteral("Please enter your User Name."), dialogs::vbInformation);
        txtUserName->setFocus();
        return;
    }
    QVMain::ActiveUser().PasswordReminder(name);
}
