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
    QString ChatServer() const;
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
    // Time-zone biases in minutes (universal time = local time + bias), read at sign-in.
    qint32 ClientTimeZoneOffset = 0;
    qint32 ServerTimeZoneOffset = 0;

    // Run-time state.
    bool LogDebugInfo = false;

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
};
