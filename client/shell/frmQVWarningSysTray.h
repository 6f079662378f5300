#pragma once

#include "QVForm.h"

#include <QDialog>

class QCheckBox;
class QLabel;

// A notice shown once: type 0 after the board went to the tray, type 1 the scheduling
// wizard's welcome. OK closes it and, with "do not show again" ticked, remembers that.
class frmQVWarningSysTray : public QVForm<frmQVWarningSysTray, QDialog>
{
    Q_OBJECT

public:
    frmQVWarningSysTray();

    // Sets the texts of the notice.
    void SetWarningMessageType(qint32 type);
    qint32 WarningMessageType() const { return m_type; }
    // Shows it above the other windows: modal when its Tag is "MODAL", otherwise without
    // waiting, taking the input from a modal window that holds it.
    void ShowNotice();
    void cmdOK_Click();
    // The notice's last words, where the tray icon is: the screen corner nearest to the icon,
    // or the tray alone where its place is not known.
    static QString TrayPlace(const QRect& icon, const QRect& screen);

    QLabel* lblMessage = nullptr;
    QCheckBox* chkDoNotShow = nullptr;

private:
    qint32 m_type = 0;
};
