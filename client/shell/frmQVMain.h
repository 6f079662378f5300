#pragma once

#include "LoadedForm.h"
#include "SystemTray.h"

#include <QWidget>

class QDateTimeEdit;
class QMenu;
class QTimer;
namespace tcp {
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

    // Appends a line to "DebugInfo.txt" in the program folder: the time in the long time format,
    // " - " and the text, or the text alone. Failures are ignored.
    void LogDebugInfo(const QString& strData, bool blnNoTimeStamp = false);

    // The tray menu and its "Change Status" sub-menu.
    QMenu* mnuPopupSys = nullptr;
    QMenu* mnuPopStatus = nullptr;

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

    // The chat connection.
    tcp::SocketControl* MerrowSocket = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tmrReconnectNetwork_Timer();

    SystemTray* m_tray = nullptr;
};
