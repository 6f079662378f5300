#pragma once

#include "QVForm.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The sign-in window, shown modeless. Cancel hides it; the program stays in the tray.
class frmQVLogin : public QVForm<frmQVLogin, QDialog>
{
    Q_OBJECT

public:
    frmQVLogin();

    // Starts a sign-in: during a reconnect only the notice (and a probe at once); with
    // blnSignInAs the empty window; else the Windows user name, the remembered name and
    // password, or the empty window.
    void Login(bool blnSignInAs);

    // The window again after the server ended the session: the name filled in, the password
    // to be typed.
    void SignInAgain(const QString& userName);

    // OK: signs in with the typed name and password.
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdForgotPassword_Click();
    // The close box and Esc give the sign-in up as Cancel does.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkRememberMe = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdForgotPassword = nullptr;

private:
    // Signs in; on success switches idle detection on, hides the window and starts or offers
    // the calendar synchronisation. From the window (blnFromWindow) a refusal keeps it open with
    // the password selected and "remember me" is honoured; an automatic path shows the window
    // with the name filled in. Without the server's answer the window shows the name and
    // password for another try, and says so unless the gateway has.
    void SignIn(const QString& userName, const QString& password, bool blnWindowsAuthentication,
                bool blnFromWindow);
    void ShowEmpty();
};
