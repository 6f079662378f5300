// The sign-in and sign-out sequences and the password reminder of QVUser, defined in the shell
// because they drive the tray, the options window and the board.

#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVCommandLine.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVFunctionsOpenForms.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SocketControl.h"
#include "VendorMail.h"
#include "Waits.h"
#include "frmQVAutoStatusSignOut.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"
#include "modQVRegistry.h"

#include <QComboBox>
#include <QTimer>

namespace
{

RecordsetPtr load(const QString& statement)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = 0;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
}

bool hasColumn(const RecordsetPtr& rs, const char* column)
{
    return QVMain::DataAccess().CheckColumnExistsInRecordset(rs, QLatin1String(column));
}

const rowset::Field* field(const RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column));
}

bool flag(const RecordsetPtr& rs, const char* column)
{
    return QVMain::DataAccess().DBOByte(field(rs, column)) == 1;
}

// A switch that only some servers return: its default when the column is missing.
bool optionalFlag(const RecordsetPtr& rs, const char* column, bool missing)
{
    return hasColumn(rs, column) ? flag(rs, column) : missing;
}

// The organisation's options of the sign-in answer into the settings record.
void readOrganizationOptions(const RecordsetPtr& rs)
{
    const QVDataAccess& da = QVMain::DataAccess();
    QVSettings& s = QVMain::Settings();
    s.InStatusSys = da.DBOLong(field(rs, "InStatusSys"));
    s.OutStatusSys = da.DBOLong(field(rs, "OutStatusSys"));
    s.UnavailableStatusSys = da.DBOLong(field(rs, "UnavailableStatusSys"));
    s.Intranet = da.DBOLong(field(rs, "Intranet")) != 0;
    // A hosted server names its vendor organisation, which picks the console's menus.
    if (hasColumn(rs, "VendorOrganizationSys"))
        QVInstallation::SetVendorOrganizationSys(da.DBOLong(field(rs, "VendorOrganizationSys")));
    // The provider's support mailbox and mail signature: the server's, or none.
    VendorMail::SetSupportAddress(hasColumn(rs, "VendorSupportAddress")
                                      ? da.DBOStr(field(rs, "VendorSupportAddress"))
                                      : QString());
    VendorMail::SetSignature(
        hasColumn(rs, "VendorSignature") ? da.DBOStr(field(rs, "VendorSignature")) : QString());
    s.AllowAutoFutureStatusUpdate = flag(rs, "AllowAutoFutureStatusUpdate");
    s.AllowReceptionistCommentEdit = flag(rs, "AllowReceptionistCommentEdit");
    s.NotificationsDisabled = qint16(da.DBOLong(field(rs, "NotificationsDisabled")));
    s.DisableCalendarSync = flag(rs, "DisableCalendarSync");
    s.FutureStatusDisabled = flag(rs, "FutureStatusDisabled");
    s.DisableEditDeleteFutureStatus = flag(rs, "DisableEditDeleteFutureStatus");
    s.HideStatusHistory = flag(rs, "HideStatusHistory");
    s.SortByFirstName = flag(rs, "SortOrder");
    s.ShowLocationInStatusComment = flag(rs, "ShowLocation");
    s.SearchAllOrganizations = flag(rs, "SearchAllOrganizations");
    s.ShowLunchTimes = qint16(da.DBOLong(field(rs, "ShowLunchTimes")));
    s.ShowCustomerLocationInStatusComment =
        optionalFlag(rs, "ShowCustomerLocationInStatusComment", false);
    s.ShowCustomerLocationWithStatus = optionalFlag(rs, "ShowCustomerLocationWithStatus", false);
    s.ShowLocationWithStatus = optionalFlag(rs, "ShowLocationWithStatus", false);
    s.DisableMyCustomers = optionalFlag(rs, "DisableMyCustomers", false);
    s.EncryptChat = optionalFlag(rs, "EncryptChat", false);
    s.RoundReturnTimeDB = optionalFlag(rs, "RoundReturnTime", false);
    s.DisableStatusHistoryModifications =
        hasColumn(rs, "DisableStatusHistoryModifications")
            ? da.DBOLong(field(rs, "DisableStatusHistoryModifications"))
            : 0;
    s.ShowCustomerSearchTab = optionalFlag(rs, "ShowCustomerSearchTab", true);
    s.ShowGuestLogTab = optionalFlag(rs, "ShowGuestLogTab", true);
    s.ShowResourcesTab = optionalFlag(rs, "ShowResourcesTab", true);
    s.EnableStatusCounter = optionalFlag(rs, "EnableStatusCounter", false);
    s.SupportToEmail = da.DBOStr(field(rs, "SupportToEmail")).trimmed();

    s.MarqueeText = da.DBOStr(field(rs, "MarqueeText")).trimmed();
    s.MarqueeFontSize = qint16(da.DBOLong(field(rs, "MarqueeFontSize")));
    s.MarqueeFontColorCode = da.DBOStr(field(rs, "MarqueeFontColorCode")).trimmed();
    s.MarqueeScrolling = da.DBOBoolean(field(rs, "MarqueeScrolling"));
    s.MarqueeFullScreenOnly = qint16(da.DBOLong(field(rs, "MarqueeFullScreenOnly")));
    s.MarqueeScrollRate = qint16(da.DBOLong(field(rs, "MarqueeScrollRate")));
    s.MarqueeSettingsVerification();
}

// What the organisation's options do to the options window.
void applyToOptionsWindow(const RecordsetPtr& rs)
{
    frmQVSettings& options = frmQVSettings::Form();
    const QVSettings& s = QVMain::Settings();
    if (s.RoundReturnTimeDB)
        options.chkRoundReturnTime->SetValue(1);
    options.chkRoundReturnTime->setEnabled(!s.RoundReturnTimeDB);
    const bool onlyRequired =
        hasColumn(rs, "OnlyPromptForRequiredUpgrade") && flag(rs, "OnlyPromptForRequiredUpgrade");
    if (onlyRequired)
        options.chkDoNotPromptForUpgrade->SetValue(1);
    options.chkDoNotPromptForUpgrade->setEnabled(!onlyRequired);
    if (QVMain::ActiveOrganization().ChatDisabled)
        options.chkEnableChat->SetValue(0);
    QVMain& main = QVMain::instance();
    if (onlyRequired && main.OnlyPromptForRequiredUpgrade != 1) {
        modQVRegistry::SetRegistryString(
            modQVRegistry::HKEY_CURRENT_USER, modQVRegistry::GetRegistryPath(),
            QStringLiteral("OnlyPromptForRequiredUpgrade"), QStringLiteral("1"));
        main.OnlyPromptForRequiredUpgrade = 1;
    }
}

// The comment and location key of an automatic status: with the location when the
// organisation shows it and the user has one.
std::pair<QString, qint32> autoStatusComment(const QString& prefix)
{
    const QVUser& user = QVMain::ActiveUser();
    if (QVMain::Settings().ShowLocationInStatusComment && !user.OrganizationLocation.isEmpty()) {
        const QString location = QLatin1Char('[') + user.OrganizationLocation + QLatin1Char(']');
        return {prefix.isEmpty() ? location : prefix + QLatin1Char(' ') + location,
                user.OrganizationLocationSys()};
    }
    return {prefix, 0};
}

void setAutoStatus(qint32 statusSys, const QString& prefix, bool blnSignOut)
{
    if (QVMain::Settings().PromptBeforeAutoStatus && frmQVAutoStatusSignOut::LoadForm(blnSignOut))
        return;
    const auto [comment, locationSys] = autoStatusComment(prefix);
    QString strDateTimeReturning;
    bool blnUseCounter = false;
    QVMain::ActiveContact().UpdateContactStatus(QVMain::ActiveUser().ContactSys(), statusSys,
                                                strDateTimeReturning, comment, locationSys, 0,
                                                false, blnUseCounter);
}

// Every window that holds the user's data goes at sign-out: those the rights check closes, and
// the ones it keeps or only hides (the chats, hidden modal windows). The main, sign-in and
// options windows stay, and the board is its caller's.
void closeSessionWindows()
{
    static const QStringList kept = {QStringLiteral("frmqvmain"), QStringLiteral("frmqvlogin"),
                                     QStringLiteral("frmqvsettings"), QStringLiteral("frmqvview")};
    const auto forms = QVFunctionsOpenForms::LoadedForms();
    for (QWidget* form : forms) {
        if (!kept.contains(form->objectName().toLower()))
            QVFunctionsOpenForms::UnloadForm(form);
    }
}

QString sessionStatement(qint32 sessionSys, int action)
{
    QString statement = QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = %2")
                            .arg(sessionSys)
                            .arg(action);
    if (action == 1) {
        const QVDataAccess& da = QVMain::DataAccess();
        statement += QStringLiteral(", @HostName = ") +
                     da.DBIn(frmQVMain::Form().MerrowSocket->LocalHostName()) +
                     QStringLiteral(", @ClientVersion = ") +
                     da.DBIn(QStringLiteral("%1.%2.%3")
                                 .arg(QVMain::AppVersionMajor())
                                 .arg(QVMain::AppVersionMinor())
                                 .arg(QVMain::AppVersionRevision()));
    }
    return statement;
}

// The user whose session the server ended, until the next sign-in.
qint32& endedSessionUser()
{
    static qint32 userSys = 0;
    return userSys;
}

} // namespace

QVUser::LoginResult QVUser::Login(const QString& userName, const QString& password,
                                  bool windowsAuthentication)
{
    const QString procedure = QStringLiteral("QVUser:Login");
    QVDataAccess& da = QVMain::DataAccess();

    // 1. The user and the organisation's settings. The statement carries the password, so the
    // request is not traced.
    RecordsetPtr rs;
    if (!RunWithErrorFrame(
            procedure,
            [&] {
                rs = load(QStringLiteral("EXEC LoginCheck @UserName = ") + da.DBIn(userName) +
                          QStringLiteral(", @Password = ") + da.DBIn(password) +
                          QStringLiteral(", @WindowsAuthentication = ") +
                          (windowsAuthentication ? QStringLiteral("1") : QStringLiteral("0")));
            }) ||
        !rs)
        return LoginResult::NoAnswer;
    // The server's refusal: an answer without the user, saying why when the user is disabled.
    if (rs->Eof() || da.DBOLong(field(rs, "UserSys")) <= 0)
        return rs->ColumnIndex(QStringLiteral("UserDisabled")) >= 0 ? LoginResult::Disabled
                                                                    : LoginResult::Refused;

    // After a session the server ended, the windows kept for that user to go on with go when
    // another user signs in.
    if (da.blnSessionEnded && da.DBOLong(field(rs, "UserSys")) != endedSessionUser())
        CloseEndedSession();
    // The polls the ended session stopped run again once this user is signed in.
    const bool pollsStopped = da.blnSessionEnded;
    RunWithErrorFrame(procedure, [&] {
        SetSignedIn(da.DBOLong(field(rs, "UserSys")), da.DBOLong(field(rs, "ContactSys")),
                    da.DBOLong(field(rs, "SessionSys")));
        da.blnSessionEnded = false;
        FillObjectWithRecordSet(rs);
        SetLocation(da.DBOLong(field(rs, "OrganizationLocationSys")),
                    da.DBOStr(field(rs, "LocationName")).trimmed());

        QVOrganization& organization = QVMain::ActiveOrganization();
        organization = QVOrganization();
        organization.FillObjectWithRecordSet(rs);
        if (hasColumn(rs, "OrgName"))
            organization.OrganizationName = da.DBOStr(field(rs, "OrgName"));
        if (hasColumn(rs, "OrgDescription"))
            organization.OrganizationDescription = da.DBOStr(field(rs, "OrgDescription"));
        if (hasColumn(rs, "Address"))
            organization.Address1 = da.DBOStr(field(rs, "Address"));
        organization.ChatDisabled = flag(rs, "ChatDisabled");

        QVSettings& settings = QVMain::Settings();
        settings.ServerTimeZoneOffset = da.DBOLong(field(rs, "ServerTimeZoneOffset"));
        settings.ClientTimeZoneOffset = QVMain::Functions().GetTimeZoneOffset();
        readOrganizationOptions(rs);
        applyToOptionsWindow(rs);
        settings.LogDebugInfo = QVCommandLine::HasSwitch(QStringLiteral("/debug"));
    });

    // 2. The user's contact, current status and groups.
    RunWithErrorFrame(procedure, [&] {
        QVContact& contact = QVMain::ActiveContact();
        contact = QVContact();
        if (hasColumn(rs, "FirstName")) {
            contact.FillObjectWithRecordSet(rs);
            contact.ContactSys = ContactSys();
        } else {
            contact.LoadContactDetails(ContactSys());
        }
        const auto status = contact.GetContactStatus(ContactSys());
        QVMain::ActiveStatus() = status ? *status : QVStatus();
        QVMain::ActiveStatusRow().GetContactStatus(ContactSys());

        ContactGroups.clear();
        const RecordsetPtr groups =
            load(QStringLiteral("EXECUTE qv_GetContactGroups ") + QString::number(ContactSys()));
        for (; groups && !groups->Eof(); groups->MoveNext())
            ContactGroups +=
                QString::number(da.DBOLong(field(groups, "GroupSys"))) + QStringLiteral("| ");
    });

    // 3. The organisation's lists.
    modQVMain::LoadAvailableStatuses();
    modQVMain::LoadAvailableStatusTypes();
    modQVMain::LoadAvailableGroups();
    modQVMain::LoadAvailableLocations();
    modQVMain::LoadLocationCombo(frmQVSettings::Form().cboLocation, false, false);
    modQVMain::LoadAvailableAccounts();
    modQVMain::LoadDays();
    modQVMain::LoadOrganizationOperationHours();
    modQVMain::LoadAvailableResources();

    // 4. The automatic In and the chat.
    RunWithErrorFrame(procedure, [] {
        const QVSettings& settings = QVMain::Settings();
        if (settings.AutoStatusIn && QVMain::ActiveStatus().StatusTypeSys != 1)
            setAutoStatus(settings.InStatusSys, QString(), false);
    });
    modQVMain::ChatConnect(false);

    // 5. Rights and menus.
    RunWithErrorFrame(procedure, [&] {
        QList<qint32> granted;
        const RecordsetPtr rights = load(
            QStringLiteral("EXEC qv_GetUserSecurityObjects ") + QString::number(UserSys()) +
            QStringLiteral(", ") + QString::number(QVMain::ActiveOrganization().OrganizationSys));
        for (; rights && !rights->Eof(); rights->MoveNext())
            granted.append(da.DBOLong(field(rights, "SecurityObjectSys")));
        SetRights(granted);
    });
    RunWithErrorFrame(procedure, [&] {
        QVMain::Settings().ShowCounterCol =
            flag(rs, "ShowCounterColAllUsers") ||
            (flag(rs, "ShowCounterColAdmins") && CheckSecurity(Administrator));
    });
    modQVMain::ManageApplicationSecurity(false);
    modQVMain::BuildMenuItems(false);

    // 6. The board.
    RunWithErrorFrame(procedure, [] {
        const QVSettings& settings = QVMain::Settings();
        frmQVView::Form().LoadLegendColors();
        if (settings.StartMinimized) {
            // The board stays hidden with its view tab chosen; the grid loads when it opens.
            QVMain& root = QVMain::instance();
            root.blnDoNotLoadGrid = true;
            frmQVView& board = frmQVView::Form();
            board.ActiveView = settings.ViewChoice;
            if (!board.SelectViewTab(settings.ViewChoice == 2
                                         ? QStringLiteral("ViewChoiceMini")
                                         : QStringLiteral("ViewChoiceStandard")))
                root.blnDoNotLoadGrid = false;
        } else
            frmQVMain::Form().ShowApplicationView(settings.ViewChoice, false, false);
    });
    // A board already loaded (another user signed in over the one before) names this user and
    // status: its load, which fills the status bar, has run before.
    if (frmQVView* board = frmQVView::IfLoaded())
        board->UpdateStatusBar();
    frmQVMain::Form().UpdateNoteCountFromDatabase();
    modQVMain::ShowChatOfflineReason();

    // 7. The server session, opened at the check, is confirmed with the host and version.
    RunWithErrorFrame(procedure, [this] { load(sessionStatement(SessionSys(), 1)); });
    if (pollsStopped)
        modQVMain::StartPolling();
    return LoginResult::SignedIn;
}

void QVUser::Logout()
{
    if (m_validUser) {
        modQVMain::ChatDisconnect();
        RunWithErrorFrame(QStringLiteral("QVUser:Logout"), [] {
            QVSettings& settings = QVMain::Settings();
            if (QVMain::ActiveStatus().StatusTypeSys == 1 && settings.AutoStatusIn &&
                settings.NetworkConnected(false))
                setAutoStatus(settings.OutStatusSys, QStringLiteral("Quorvane Shut Down"), true);
        });
        modQVMain::ManageApplicationSecurity(true);
        closeSessionWindows();
        // Offline the server ends the session on its own; a request would only start a wait.
        RunWithErrorFrame(QStringLiteral("QVUser:Logout"), [this] {
            if (!QVMain::Settings().NetworkConnected(true))
                return;
            QString statement = sessionStatement(SessionSys(), 0);
            qint32 lngEstimatedQueryTime = 0;
            g_strSQL = statement;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
        });
    }
    if (frmQVMain* main = frmQVMain::IfLoaded())
        main->tmrMouseActivity->stop();
    // What waits now (a box, a dialog, a request of another window) waits for the user who
    // is gone: the code after it sends and shows nothing more.
    if (m_validUser)
        forms::Wait::OutliveRunning();
    SetSignedOut();
    QVMain::ClearActiveRecords();
}

void QVUser::SessionEndedByServer()
{
    if (!m_validUser)
        return;
    modQVMain::StopPolling();
    forms::Wait::OutliveRunning();
    endedSessionUser() = m_userSys;
    SetSignedOut();
    modQVMain::BuildMenuItems(false);
}

void QVUser::CloseEndedSession()
{
    if (m_validUser || !QVMain::DataAccess().blnSessionEnded)
        return;
    modQVMain::ManageApplicationSecurity(true);
    closeSessionWindows();
    QVFunctionsOpenForms::UnloadForm(frmQVView::IfLoaded());
}

void QVUser::PasswordReminder(const QString& userName) const
{
    RunWithErrorFrame(QStringLiteral("QVUser:PasswordReminder"), [&] {
        if (!load(QStringLiteral("EXEC qv_PasswordReminder @UserName = ") +
                  QVMain::DataAccess().DBIn(userName)))
            return;
        dialogs::MsgBox(
            QStringLiteral("If the User Name is known, a password reminder has been sent."),
            dialogs::vbInformation);
    });
}
