#pragma once

#include "QVForm.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The question before the automatic In at sign-in or Out at sign-out: Yes changes the status,
// No (Esc, the close box) keeps it. With the timeout option it answers by itself when its
// countdown ends.
class frmQVAutoStatusSignOut : public QVForm<frmQVAutoStatusSignOut, QDialog>
{
    Q_OBJECT

public:
    frmQVAutoStatusSignOut();

    // Asks, modally, and answers true when the status is to stay unchanged.
    static bool LoadForm(bool blnSignOut);

    // One second of the countdown: its timer's tick.
    void tmrTimeout_Timer();

    QLabel* lblPrompt = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QLabel* lblTimeout = nullptr;
    QLabel* lblTimeoutDuration = nullptr;
    QLabel* lblTimeoutSeconds = nullptr;
    QTimer* tmrTimeout = nullptr;

private:
    void cmdYes_Click();
    void cmdNo_Click();
    void SetUp(bool blnSignOut);
    void FitToTexts();
    void ShowSecondsLeft(int seconds);

    bool blnKeepStatus = true;
};
