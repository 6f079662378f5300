#pragma once

#include "LoadedForm.h"
#include "SystemTray.h"

#include <QWidget>

class QAction;
class QDateTimeEdit;
class QMenu;
class QTimer;
namespace tcp
{
class SocketControl;
}

// The hidden main window: the tray icon and its menu, the background timers, the date
// calculator TempDate and the debug trace. Closing it ends the program.
class frmQVMain : public QWidget, public LoadedForm<frmQVMain>
{
    Q_OBJECT

public:
    frmQVMain();

    // Puts up or changes the tray icon and its tip (cut to 64 characters).
    void ChangeSystemTray(SystemTray::Image image, const QString& strTip);
    // Changes only the tray tip (cut to 64 characters).
    void ChangeToolTip(const QString& strTip);
    QString TrayTip() const { return m_tray->Tip(); }
    SystemTray& Tray() { return *m_tray; }

    // Appends a line to "DebugInfo.txt" in the user's data folder (readable by its owner only):
    // the time in the long time format, " - " and the text, or the text alone. Answers the line
    // written. Failures are ignored.
    QString LogDebugInfo(const QString& strData, bool blnNoTimeStamp = false);

    // With blnEnable false disables the entries that need a signed-in user; with true enables
    // them when a user is signed in, or else "Sign In" and "Sign In As ...".
    void EnableMenu(bool blnEnable);
    // Opens the board in the view (1 Standard, 2 Mini): nothing while reconnecting (a notice),
    // signed out or offline.
    void ShowApplicationView(qint32 SelectedViewType, bool blnNoShow, bool blnSkipWindowResize);
    // A notice beside the tray icon: the message's lines, the tip as its title.
    void ShowNotificationsPopup(const QString& strMessage, const QString& strToolTip);
    // The notice that a reconnect is in progress.
    void ShowReconnectNotice();
    // The status item Index (from 0) of "Change Status": sent at once, then the menu rebuilt.
    void mnuPopOptions_Click(int Index);

    // The tray menu and its "Change Status" sub-menu.
    QMenu* mnuPopupSys = nullptr;
    QMenu* mnuPopStatus = nullptr;
    QAction* mnuMyStatus = nullptr;
    QAction* mnuChangeMultipleStatuses = nullptr;
    QAction* mnuMyCalendar = nullptr;
    QAction* mnuResourceCalendar = nullptr;
    QAction* mnuResourceSchedulingWizard = nullptr;
    QAction* mnuFindContact = nullptr;
    QAction* mnuLeaveMessage = nullptr;
    QAction* mnuReadNotes = nullptr;
    QAction* mnuSendInstantMessage = nullptr;
    QAction* mnuNotificationManagement = nullptr;
    QAction* mnuMiniView = nullptr;
    QAction* mnuStandardView = nullptr;
    QAction* mnuPopRestore = nullptr;
    QAction* mnuPopAdmin = nullptr;
    QAction* mnuPopCustomerNoteManager = nullptr;
    QAction* mnuPopTarquelAdmin = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuSignIn = nullptr;
    QAction* mnuSignInAs = nullptr;
    QAction* mnuSignOut = nullptr;
    QAction* mnuExit = nullptr;

    // The hidden date picker: the date reader of DBInDate and a date calculator.
    QDateTimeEdit* TempDate = nullptr;

    // Probes the server every 10 s after a failure; off at start.
    QTimer* tmrReconnectNetwork = nullptr;
    // The polling timers, switched off by the gateway during an outage.
    QTimer* tmrAutoCalendarSync = nullptr;
    QTimer* tmrCheckNetwork = nullptr;
    QTimer* tmrMouseActivity = nullptr;
    QTimer* tmrUpdateStatus = nullptr;
    QTimer* tmrChatReconnect = nullptr;
    // One-shot timers: the hover tip (500 ms), closing the pop-up (4 s), the tray menu (1 ms).
    QTimer* tmrToolTip = nullptr;
    QTimer* tmrClosePopup = nullptr;
    QTimer* tmrPopupMenu = nullptr;

    // The chat connection.
    tcp::SocketControl* MerrowSocket = nullptr;

    // Opens the chat connection; the chat connection comes with the chat window, so for now
    // it opens none.
    void EstablishTarquelChatConnection() {}

    // Runs the reconnect probe now.
    void tmrReconnectNetwork_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTrayMenu();
    void Tray_Activated(int reason);
    void mnuSignOut_Click();
    void mnuSettings_Click();
    void mnuExit_Click();
    void tmrPopupMenu_Timer();

    SystemTray* m_tray = nullptr;
};
