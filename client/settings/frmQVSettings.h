#pragma once

#include "QVForm.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVCheckBox;
class QVColorBox;
class QVColorPicker;
class QVSettings;

// The options window, and the in-memory store of the client's settings: its controls hold the
// settings while the program runs. The first touch creates it hidden and loads it from the
// registry; OK saves, applies and releases it, so the next touch loads it afresh.
class frmQVSettings : public QVForm<frmQVSettings, QDialog>
{
    Q_OBJECT

public:
    frmQVSettings();
    ~frmQVSettings() override;

    // True once the Auto Sync tab has been entered and its status combos filled; the save
    // writes the Auto Sync values only then.
    bool blnAutoSyncSettingsLoaded = false;

    // OK: checks the controls, saves and applies them, closes and releases the window.
    void cmdOK_Click();
    // 2 with the mini view chosen, else 1.
    qint32 ViewChoice() const;
    bool ExitShutdown() const;
    void SetExitShutdown(bool value);
    bool LeftClickShowMenu() const;
    void SetLeftClickShowMenu(bool value);

    // Rules that keep the controls consistent.
    void EnableIdleControls(bool blnForceEnable);
    void EnableAutoStatusControls();
    void EnableAutoSyncControls(bool blnSyncEnabled);

    // Steps run when the window becomes active and when a tab is entered.
    void Form_Activate();
    // Shows why chat stays off with the chat server in its box, or hides the notice.
    void ShowChatOffReason();
    // Where the idle time comes from; the options window asks it at activation.
    static std::function<bool()> DesktopIdleAvailable;
    void vstOptions_Switch(int index);

    // Buttons.
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdCheckForUpgrade_Click();
    void cmdDefaultColumns_Click();
    void cmdDefaultRefresh_Click();
    void cmdSaveCurrentWindow_Click();
    void cmdLoadDefaultWindow_Click();
    void cmdViewFontColor_Click();
    void cmdChatFontColor_Click();
    void cmdChatSoundFileSearch_Click();
    void cmdCalendarFileBrowse_Click();
    // The office add-in registered and removed; no confirmation is shown.
    void cmdEnable_Click();
    void cmdDisable_Click();

    QTabWidget* vstOptions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QVColorPicker* ctlColorPicker = nullptr;

    // General
    QLabel* lblIPAddress = nullptr;
    QLineEdit* txtWebAddress = nullptr;
    QLabel* lblChatServer = nullptr;
    QLineEdit* txtChatServer = nullptr;
    QLabel* lblChatServerPort = nullptr;
    // Why chat stays off whatever is ticked; hidden while nothing keeps it off.
    QLabel* lblChatOff = nullptr;
    QLineEdit* txtChatServerPort = nullptr;
    QVCheckBox* chkEnableChat = nullptr;
    QVCheckBox* chkAutoDetectActivity = nullptr;
    QLabel* lblIdleTime = nullptr;
    // Shown where the desktop does not tell its idle time.
    QLabel* lblIdleOff = nullptr;
    QLineEdit* txtIdleTime = nullptr;
    QLabel* lblIdleTimeMinutes = nullptr;
    QVCheckBox* chkRoundReturnTime = nullptr;
    QVCheckBox* chkSuppressConnectionErrors = nullptr;
    QVCheckBox* chkSuppressAllErrors = nullptr;
    QRadioButton* optExitShutdown = nullptr;
    QRadioButton* optExitMinimize = nullptr;

    // Startup
    QVCheckBox* chkAutoStartApp = nullptr;
    QVCheckBox* chkWindowsAuthentication = nullptr;
    QVCheckBox* chkAutoLogin = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QVCheckBox* chkAutoStatusIn = nullptr;
    QVCheckBox* chkPromptBeforeAutoStatus = nullptr;
    QVCheckBox* chkAutoStatusTimeout = nullptr;
    QLineEdit* txtAutoStatusTimeoutDuration = nullptr;
    QVCheckBox* chkAutoStatusTimeoutAccept = nullptr;
    QVCheckBox* chkStartMinimized = nullptr;
    QVCheckBox* chkSplashScreenSkip = nullptr;
    QVCheckBox* chkDoNotPromptForUpgrade = nullptr;
    QPushButton* cmdCheckForUpgrade = nullptr;

    // Views
    QLineEdit* txtMaxColumns = nullptr;
    QPushButton* cmdDefaultColumns = nullptr;
    QLineEdit* txtRefreshInterval = nullptr;
    QPushButton* cmdDefaultRefresh = nullptr;
    QLineEdit* txtViewFontSize = nullptr;
    QVColorBox* txtViewFontColor = nullptr;
    QPushButton* cmdViewFontColor = nullptr;
    QRadioButton* optStandardView = nullptr;
    QRadioButton* optMiniView = nullptr;
    QRadioButton* optLeftClickStatusUpdate = nullptr;
    QRadioButton* optLeftClickMenuOptions = nullptr;
    QComboBox* cboLocation = nullptr;
    QPushButton* cmdSaveCurrentWindow = nullptr;
    QPushButton* cmdLoadDefaultWindow = nullptr;
    QVCheckBox* chkFullScreenMode = nullptr;
    QVCheckBox* chkUseWindowSettings = nullptr;
    QLabel* lblWindowQVViewTop = nullptr;
    QLabel* lblWindowQVViewLeft = nullptr;
    QLabel* lblWindowQVViewWidth = nullptr;
    QLabel* lblWindowQVViewHeight = nullptr;
    QLabel* lblWindowQVViewState = nullptr;
    QLabel* lblSelectedGroupKey = nullptr;

    // Calendar Sync
    QRadioButton* optOutlook = nullptr;
    QRadioButton* optGroupwise = nullptr;
    QVCheckBox* chkSyncToMailClient = nullptr;
    QVCheckBox* chkPromptForSyncStartup = nullptr;
    QVCheckBox* chkPromptForCalendarFolder = nullptr;
    QLineEdit* txtCalendarFile = nullptr;
    QPushButton* cmdCalendarFileBrowse = nullptr;
    QVCheckBox* chkMaskConfidentialEvents = nullptr;
    QVCheckBox* chkMaskPersonalEvents = nullptr;
    QVCheckBox* chkMaskPrivateEvents = nullptr;
    QVCheckBox* chkShowOutlookLocationInComment = nullptr;
    QGroupBox* fmeOutlookAddIn = nullptr;
    QPushButton* cmdEnable = nullptr;
    QPushButton* cmdDisable = nullptr;

    // Auto Sync
    QVCheckBox* chkAutoSyncCalendar = nullptr;
    QLineEdit* txtAutoSyncCalendarFrequency = nullptr;
    QVCheckBox* chkAutoSyncShowPopup = nullptr;
    QGroupBox* fmeStatusFree = nullptr;
    QVCheckBox* chkAutoSyncFree = nullptr;
    QComboBox* cboAutoSyncFreeStatusSys = nullptr;
    QVCheckBox* chkAutoSyncFreeReturn = nullptr;
    QComboBox* cboAutoSyncFreeReturnStatusSys = nullptr;
    QGroupBox* fmeStatusTentative = nullptr;
    QVCheckBox* chkAutoSyncTentative = nullptr;
    QComboBox* cboAutoSyncTentativeStatusSys = nullptr;
    QVCheckBox* chkAutoSyncTentativeReturn = nullptr;
    QComboBox* cboAutoSyncTentativeReturnStatusSys = nullptr;
    QGroupBox* fmeStatusBusy = nullptr;
    QVCheckBox* chkAutoSyncBusy = nullptr;
    QComboBox* cboAutoSyncBusyStatusSys = nullptr;
    QVCheckBox* chkAutoSyncBusyReturn = nullptr;
    QComboBox* cboAutoSyncBusyReturnStatusSys = nullptr;
    QGroupBox* fmeStatusOutOfOffice = nullptr;
    QVCheckBox* chkAutoSyncOutOfOffice = nullptr;
    QComboBox* cboAutoSyncOutOfOfficeStatusSys = nullptr;
    QVCheckBox* chkAutoSyncOutOfOfficeReturn = nullptr;
    QComboBox* cboAutoSyncOutOfOfficeReturnStatusSys = nullptr;

    // Chat
    QVCheckBox* chkChatPlaySoundFirst = nullptr;
    QVCheckBox* chkChatPlaySoundAlways = nullptr;
    QLineEdit* txtChatSoundFile = nullptr;
    QPushButton* cmdChatSoundFileSearch = nullptr;
    QVCheckBox* chkChatDisplayDateTimeStamp = nullptr;
    QVCheckBox* chkChatOpenMinimized = nullptr;
    QLineEdit* txtChatFontSize = nullptr;
    QVColorBox* txtChatFontColor = nullptr;
    QPushButton* cmdChatFontColor = nullptr;

    // One busy state of the Auto Sync tab, with the settings fields of its two status keys.
    struct AutoSyncState {
        QGroupBox* frame;
        QVCheckBox* box;
        QComboBox* statusCombo;
        QVCheckBox* returnBox;
        QComboBox* returnCombo;
        qint32 QVSettings::*statusSys;
        qint32 QVSettings::*returnStatusSys;
    };
    // Free, Tentative, Busy, Out of office.
    QList<AutoSyncState> AutoSyncStates() const;

protected:
    void changeEvent(QEvent* event) override;
    // Every way out: the Auto Sync tab counts as not entered again.
    void Form_Unload(int& Cancel) override;

private:
    void BuildGeneralTab();
    void BuildStartupTab();
    void BuildViewsTab();
    void BuildCalendarSyncTab();
    void BuildAutoSyncTab();
    void BuildChatTab();
    void ConnectRules();
    void ConnectTextBoxRules();
    void Form_Load();

    void chkSuppressAllErrors_Click();
    void chkAutoLogin_Click();
    void chkWindowsAuthentication_Click();
    void chkAutoStatusTimeout_Click();
    void chkAutoSyncCalendar_Click();
    void AutoSyncStateClick(const AutoSyncState& state);
    void AutoSyncReturnClick(const AutoSyncState& state);
    void optGroupwise_Click();
    void optOutlook_Click();
    void txtAutoStatusTimeoutDuration_Change();
    void txtAutoStatusTimeoutDuration_LostFocus();
    void txtAutoSyncCalendarFrequency_LostFocus();
    void ctlColorPicker_SelectionColor(qint32 lngColor);
    void ShowColorPicker(qint32 target);
    bool VerifyAutoSyncStatuses();
    // Gives the open chat windows the chat font size, when it is a number.
    void ApplyChatFontSize();
    // Applies the saved font size and colour to the board's grid.
    void ApplyToBoard(bool blnFullScreenChanged);

    // What the window asks of its neighbours (frmQVSettingsNeighbours.cpp).
    void FillLocations();

    qint32 lngColorPickerTarget = 0;
    bool m_inEnableAutoStatusControls = false;
};
