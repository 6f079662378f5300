#pragma once

#include <QString>

// The one settings record, QVMain::Settings(): client options (from the options window),
// organisation options (set at sign-in) and run-time state.
class QVSettings
{
public:
    // The server's web address without a page: the built-in default when none is set, with
    // "http://" in front unless it starts with "http://" or "https://" (any case).
    QString WebAddress() const;
    void SetWebAddress(const QString& value) { m_webAddress = value; }
    // The chat host; the built-in default when none is set.
    // The chat host, trimmed; the hosted service's when none is set.
    QString ChatServer() const;
    // An intranet installation whose chat server is the hosted service's (or none): chat stays
    // off there.
    bool ChatServerIsHostedDefault() const;
    // Why chat cannot run with this chat server whatever the user ticks (the organisation's
    // switch, no chat server), or empty.
    QString ChatOffReason(bool blnOrganizationChatDisabled, const QString& strChatServer) const;
    // The status bar's chat panel while chat is offline, with the rule that keeps it off.
    QString ChatOfflineText(bool blnOrganizationChatDisabled) const;
    void SetChatServer(const QString& value) { m_chatServer = value; }
    // 5222 while the stored port is 0 or less.
    qint16 ChatServerPort() const { return m_chatServerPort > 0 ? m_chatServerPort : 5222; }
    void SetChatServerPort(qint16 value) { m_chatServerPort = value; }
    // 5 while the stored value is 0.
    qint32 MaxColumns() const { return m_maxColumns == 0 ? 5 : m_maxColumns; }
    void SetMaxColumns(qint32 value) { m_maxColumns = value; }
    // The location filter: -1 all locations, 0 the user's own.
    qint32 OrganizationLocationSys() const { return m_organizationLocationSys; }
    void SetOrganizationLocationSys(qint32 value) { m_organizationLocationSys = value; }
    // Return times rounded to half hours, by the user's or the organisation's choice.
    bool RoundReturnTime() const { return RoundReturnTimeReg || RoundReturnTimeDB; }

    // The one test of being online; sends no request. True with "/ignorenetwork" on the
    // command line, or when the network is alive and the gateway's last request got through.
    // Otherwise marks the connection as lost (tray outage unless blnSkipBuildMenuItems, the
    // reconnect timer once connected) and answers false.
    bool NetworkConnected(bool blnSkipBuildMenuItems = false);
    // The chat socket's state is 7 (connected) / 6 (connecting).
    bool ChatConnected() const;
    bool ChatConnecting() const;

    // Organisation options, set at every sign-in.
    qint32 InStatusSys = 0;
    qint32 OutStatusSys = 0;
    qint32 UnavailableStatusSys = 0;
    qint16 NotificationsDisabled = 0;
    bool EncryptChat = false;
    bool Intranet = false;
    bool FutureStatusDisabled = false;
    bool DisableCalendarSync = false;
    bool HideStatusHistory = false;
    bool ShowLocationInStatusComment = false;
    bool ShowLocationWithStatus = false;
    bool ShowCustomerLocationInStatusComment = false;
    bool ShowCustomerLocationWithStatus = false;
    bool RoundReturnTimeDB = false;
    bool AllowAutoFutureStatusUpdate = false;
    bool AllowReceptionistCommentEdit = false;
    bool DisableEditDeleteFutureStatus = false;
    bool SortByFirstName = false;
    bool SearchAllOrganizations = false;
    qint16 ShowLunchTimes = 0; // only 1 switches lunch times on
    bool DisableMyCustomers = false;
    // The board's counter column: for all users, or for administrators.
    bool ShowCounterCol = false;
    qint32 DisableStatusHistoryModifications = 0; // not 0 means on
    bool ShowCustomerSearchTab = false;
    bool ShowGuestLogTab = false;
    bool ShowResourcesTab = false;
    bool EnableStatusCounter = false;
    // Where help-desk requests and password-reminder notices go.
    QString SupportToEmail;
    // The marquee line.
    QString MarqueeText;
    QString MarqueeFontColorCode; // "RRGGBB"
    qint16 MarqueeFontSize = 0;
    qint16 MarqueeScrollRate = 0;
    bool MarqueeScrolling = false;
    qint16 MarqueeFullScreenOnly = 0; // not 0: shown in full-screen mode only
    // A font size of 0 or less becomes 12, a blank colour "000000", a scroll rate of 0 or less 5.
    void MarqueeSettingsVerification();
    // Time-zone biases in minutes (universal time = local time + bias), read at sign-in.
    qint32 ClientTimeZoneOffset = 0;
    qint32 ServerTimeZoneOffset = 0;

    // Run-time state.
    bool LogDebugInfo = false;
    bool AutoSyncInProgress = false;
    QString SettingsDateUpdated; // set by the marquee reload only

    // User options.
    bool SuppressConnectionErrors = false;
    bool SuppressAllErrors = false;
    bool EnableChat = false;
    bool FullScreenMode = false;
    bool RoundReturnTimeReg = false;

private:
    QString m_webAddress;
    QString m_chatServer;
    qint16 m_chatServerPort = 0;
    qint32 m_maxColumns = 0;
    qint32 m_organizationLocationSys = 0;

public:
    // The remaining user options of the options window follow here.
    bool AutoDetectActivity = false;
    qint32 IdleTime = 0;
    bool ExitShutdown = false;
    bool AutoStartApp = false;
    qint16 WindowsAuthentication = 0; // the check box's state number
    bool AutoLogin = false;
    QString UserName;
    QString Password; // plain text
    bool AutoStatusIn = false;
    bool PromptBeforeAutoStatus = false;
    bool AutoStatusTimeout = false;
    qint16 AutoStatusTimeoutDuration = 0; // seconds
    bool AutoStatusTimeoutAccept = false;
    bool StartMinimized = false;
    qint16 SplashScreenSkip = 0; // the check box's state number
    qint32 RefreshInterval = 0;  // seconds
    qint32 ViewChoice = 0;       // 1 standard, 2 mini view
    bool LeftClickShowMenu = false;
    bool UseWindowSettings = false;
    qint32 WindowQVViewTop = 0; // the board's placement, in twips
    qint32 WindowQVViewLeft = 0;
    qint32 WindowQVViewHeight = 0;
    qint32 WindowQVViewWidth = 0;
    qint16 WindowQVViewState = 0; // 0 normal, 1 minimised, 2 maximised
    QString SelectedGroupKey;
    bool blnOutlookSync = false;
    bool blnGroupWiseSync = false;
    bool PromptForSyncStartup = false;
    bool PromptForCalendarFolder = false;
    bool SyncToMailClient = false;
    bool MaskConfidentialEvents = false;
    bool MaskPersonalEvents = false;
    bool MaskPrivateEvents = false;
    bool ShowOutlookLocationInComment = false;
    bool AutoSyncCalendar = false;
    qint32 AutoSyncCalendarFrequency = 0; // minutes
    bool AutoSyncShowPopup = false;
    bool AutoSyncFree = false;
    qint32 AutoSyncFreeStatusSys = 0;
    bool AutoSyncFreeReturn = false;
    qint32 AutoSyncFreeReturnStatusSys = 0;
    bool AutoSyncTentative = false;
    qint32 AutoSyncTentativeStatusSys = 0;
    bool AutoSyncTentativeReturn = false;
    qint32 AutoSyncTentativeReturnStatusSys = 0;
    bool AutoSyncBusy = false;
    qint32 AutoSyncBusyStatusSys = 0;
    bool AutoSyncBusyReturn = false;
    qint32 AutoSyncBusyReturnStatusSys = 0;
    bool AutoSyncOutOfOffice = false;
    qint32 AutoSyncOutOfOfficeStatusSys = 0;
    bool AutoSyncOutOfOfficeReturn = false;
    qint32 AutoSyncOutOfOfficeReturnStatusSys = 0;
    bool ChatPlaySoundFirst = false;
    bool ChatPlaySoundAlways = false;
    QString ChatSoundFile; // a wave file; empty for the default beep
    bool ChatDisplayDateTimeStamp = false;
    bool ChatOpenMinimized = false;
    QString ChatFontSize;
    QString ChatFontColor; // decimal platform colour value; empty means black
    QString ViewFontSize;
    QString ViewFontColor;

    // Lock-down options, set from outside the program in either registry hive.
    bool HideCalendar = false;
    bool HideExit = false;
    bool HideGroupTabs = false;
    bool HideHelp = false;
    bool HideHelpDesk = false;
    bool HideLegend = false;
    bool HideLogoff = false;
    bool HideMore = false;
    bool HideMyFriendsColumn = false;
    bool HideMyNotes = false;
    bool HideMyStatus = false;
    bool HideMyTime = false;
    bool HidePlusMinus = false;
    bool HidePrint = false;
    bool HideRefresh = false;
    bool HideSearch = false;
    bool HideSettings = false;
    bool HideStatusBar = false;
    bool HideSupport = false;
    bool HideToolbar = false;
    bool HideViewTabs = false;
};
