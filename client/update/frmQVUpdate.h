#pragma once

#include "QVForm.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVCheckBox;

// The update window, shown modally: offers the latest version, worded as required when the
// program is below the required version and as recommended otherwise. Yes fetches the
// installer, hands it to the system's installer once its checksum matches, and ends the
// program; No closes the window, ends the program after a required offer and marks a
// recommended version as not to be offered again. Its box mirrors the options window's
// "do not prompt for upgrades" box and writes a changed value back when the window closes.
class frmQVUpdate : public QVForm<frmQVUpdate, QDialog>
{
    Q_OBJECT

public:
    frmQVUpdate();
    ~frmQVUpdate() override;

    // Shows the window modally, carries out the answer and unloads it.
    static void Offer();

    bool Required() const { return m_required; }

    QLabel* lblMessage = nullptr;
    QVCheckBox* chkDoNotPromptForUpgrade = nullptr;
    QProgressBar* prgDownload = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;

    void cmdYes_Click();
    void cmdNo_Click();

protected:
    // Refused while the installer is being fetched.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    // Closing without Yes is No; a changed box is written back.
    void Form_Unload(int& Cancel) override;

private:
    void Form_Load();
    // No: a required version ends the program, a recommended one is not offered again.
    void AnswerNo();
    // Downloads and starts the installer; false (the user told) when it failed.
    bool InstallUpdate();

    bool m_required = false;
    bool m_downloading = false;
    // Set by the answer: the program ends once the window is gone.
    bool m_endProgram = false;
    int m_loadedPromptValue = 0;
};
