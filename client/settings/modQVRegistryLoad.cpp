/*
 * Fills the options window from the registry and then has ApplySettings copy the window into the
 * running settings. Loader reads its values through GetRegistryString, so a machine value wins
 * over the user's and may lock its box on the way. Some values skip the window: the location, the
 * auto-sync status keys and the Hide flags go straight into QVSettings, and the ignored version
 * numbers into QVMain. ApplySettings has to come last, because it reads the controls and not the
 * registry.
 */
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SettingsApply.h"
#include "SettingsNumbers.h"
#include "VbText.h"
#include "frmQVSettings.h"
#include "modQVErrorManagement.h"
#include "modQVRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>

using settingsnumbers::IsNumeric;
using settingsnumbers::NumberText;
using settingsnumbers::StateNumber;
using settingsnumbers::ValLong;

namespace
{

// These tags open a stored password and tell plainPassword how to decode the rest. Saver writes
// the v2 tag, so the two texts must stay equal.
const QString kEncryptV2 = QStringLiteral("<Encrypt_v2>");
const QString kEncryptV1 = QStringLiteral("<Encrypt_v1>");

// The remembered password in plain text, from any of its three stored forms.
QString plainPassword(const QString& stored)
{
    const QVFunctions& functions = QVMain::Functions();
    // The tag is cut off before decoding. The two tagged forms use the same routine and differ
    // here only in its second argument.
    if (stored.startsWith(kEncryptV2))
        return functions.DecryptInflate(stored.mid(kEncryptV2.size()), false);
    if (stored.startsWith(kEncryptV1))
        return functions.DecryptInflate(stored.mid(kEncryptV1.size()), true);
    // Text without a tag takes this path, and so does the empty text that read returns when no
    // password is stored.
    return functions.EncodeDecode(stored);
}

// A stored number that must lie in (0, high]: the number, else the fallback.
QString positiveNumber(const QString& stored, const QString& fallback, double high)
{
    // Zero is outside the range and the upper limit is inside it: with a high of 300, the values
    // 0, -5 and 301 give the fallback, while 300 is kept.
    const double value = vb::Val(stored);
    return value <= 0 || value > high ? fallback : NumberText(stored);
}

// One load of the settings, bound to a window and a key path when it is built. GetRegistryPath may
// answer differently from call to call, so the path is kept and all reads of one load use the same
// key.
class Loader
{
public:
    explicit Loader(frmQVSettings& form) : f(form), key(modQVRegistry::GetRegistryPath()) {}

    void run()
    {
        QVSettings& settings = QVMain::Settings();
        QVMain& main = QVMain::instance();

        // A missing or empty address leaves the box as it is, so text already there survives the
        // load.
        text(QStringLiteral("WebAddress"), f.txtWebAddress);
        QString chatServer = read(QStringLiteral("ChatServer"));
        if (!chatServer.isEmpty()) {
            if (chatServer.startsWith(QLatin1String("www.")))
                chatServer = chatServer.mid(4);
            f.txtChatServer->setText(chatServer);
        }
        const QString port = read(QStringLiteral("ChatServerPort"));
        if (!port.isEmpty())
            f.txtChatServerPort->setText(NumberText(port));
        state(QStringLiteral("EnableChat"), f.chkEnableChat, 1);
        state(QStringLiteral("AutoDetectActivity"), f.chkAutoDetectActivity, 1);
        const QString idle = read(QStringLiteral("IdleTime"));
        // A missing idle time is not numeric and so becomes 15, as does any other text that
        // IsNumeric refuses.
        f.txtIdleTime->setText(IsNumeric(idle) ? NumberText(idle) : QStringLiteral("15"));
        state(QStringLiteral("RoundReturnTime"), f.chkRoundReturnTime, 0);
        // Suppressing all errors includes connection errors: a non-zero value here sets the second
        // box to 1 without reading its own stored value.
        const int suppressAll = stateOf(QStringLiteral("SuppressAllErrors"), 0);
        f.chkSuppressAllErrors->SetValue(suppressAll);
        f.chkSuppressConnectionErrors->SetValue(
            suppressAll != 0 ? 1 : stateOf(QStringLiteral("SuppressConnectionErrors"), 0));
        f.SetExitShutdown(words(QStringLiteral("ExitShutdown"), false));
        state(QStringLiteral("AutoStartApp"), f.chkAutoStartApp, 0);

        state(QStringLiteral("WindowsAuthentication"), f.chkWindowsAuthentication, 0);
        state(QStringLiteral("AutoLogin"), f.chkAutoLogin, 0);
        f.txtUserName->setText(read(QStringLiteral("UserName")));
        // The box receives the decoded password. ApplySettings copies it from there, and Saver
        // encodes it again when the settings are stored.
        f.txtPassword->setText(plainPassword(read(QStringLiteral("Password"))));

        state(QStringLiteral("AutoStatusIn"), f.chkAutoStatusIn, 1);
        state(QStringLiteral("PromptBeforeAutoStatus"), f.chkPromptBeforeAutoStatus, 0);
        state(QStringLiteral("AutoStatusTimeout"), f.chkAutoStatusTimeout, 0);
        // A stored duration of 0 or 301 shows as 15; 300 is the highest one accepted.
        f.txtAutoStatusTimeoutDuration->setText(positiveNumber(
            read(QStringLiteral("AutoStatusTimeoutDuration")), QStringLiteral("15"), 300));
        state(QStringLiteral("AutoStatusTimeoutAccept"), f.chkAutoStatusTimeoutAccept, 0);

        state(QStringLiteral("StartMinimized"), f.chkStartMinimized, 0);
        state(QStringLiteral("SplashScreenSkip"), f.chkSplashScreenSkip, 0);
        state(QStringLiteral("OnlyPromptForRequiredUpgrade"), f.chkDoNotPromptForUpgrade, 0);
        const QString columns = read(QStringLiteral("MaxColumns"));
        // Numeric text is shown just as it was stored, without the NumberText step that the idle
        // time gets.
        f.txtMaxColumns->setText(IsNumeric(columns) ? columns : QStringLiteral("5"));
        const QString refresh = read(QStringLiteral("RefreshInterval"));
        f.txtRefreshInterval->setText(IsNumeric(refresh) ? refresh : QStringLiteral("180"));
        // Set directly because ApplySettings takes the location from its combo box only when
        // saving. A load does not select anything in that combo box.
        settings.SetOrganizationLocationSys(
            ValLong(read(QStringLiteral("OrganizationLocationSys"))));
        (vb::Val(read(QStringLiteral("ViewChoice"))) == 1 ? f.optStandardView : f.optMiniView)
            ->setChecked(true);
        // This one defaults to true when nothing is stored, unlike ExitShutdown.
        f.SetLeftClickShowMenu(words(QStringLiteral("LeftClickShowMenu"), true));
        state(QStringLiteral("UseWindowSettings"), f.chkUseWindowSettings, 0);
        // The labels carry the window placement between registry and settings: ApplySettings turns
        // these captions into numbers, and Saver writes them back as text. Hence the "0" for a
        // missing value.
        caption(QStringLiteral("WindowQVViewTop"), f.lblWindowQVViewTop, QStringLiteral("0"));
        caption(QStringLiteral("WindowQVViewLeft"), f.lblWindowQVViewLeft, QStringLiteral("0"));
        caption(QStringLiteral("WindowQVViewHeight"), f.lblWindowQVViewHeight, QStringLiteral("0"));
        caption(QStringLiteral("WindowQVViewWidth"), f.lblWindowQVViewWidth, QStringLiteral("0"));
        caption(QStringLiteral("WindowQVViewState"), f.lblWindowQVViewState, QStringLiteral("0"));
        caption(QStringLiteral("SelectedGroupKey"), f.lblSelectedGroupKey, QString());
        state(QStringLiteral("FullScreenMode"), f.chkFullScreenMode, 0);

        (vb::Val(read(QStringLiteral("GroupWiseSync"))) != 0 ? f.optGroupwise : f.optOutlook)
            ->setChecked(true);
        state(QStringLiteral("PromptForSyncStartup"), f.chkPromptForSyncStartup, 0);
        state(QStringLiteral("PromptForCalendarFolder"), f.chkPromptForCalendarFolder, 0);
        f.txtCalendarFile->setText(read(QStringLiteral("CalendarFile")));
        state(QStringLiteral("SyncToMailClient"), f.chkSyncToMailClient, 0);
        state(QStringLiteral("MaskConfidentialEvents"), f.chkMaskConfidentialEvents, 0);
        state(QStringLiteral("MaskPersonalEvents"), f.chkMaskPersonalEvents, 0);
        state(QStringLiteral("MaskPrivateEvents"), f.chkMaskPrivateEvents, 0);
        state(QStringLiteral("ShowOutlookLocationInComment"), f.chkShowOutlookLocationInComment, 0);

        state(QStringLiteral("AutoSyncCalendar"), f.chkAutoSyncCalendar, 0);
        // The limit is the largest double, so in effect only zero and negative numbers are
        // replaced by 15.
        f.txtAutoSyncCalendarFrequency->setText(
            positiveNumber(read(QStringLiteral("AutoSyncCalendarFrequency")), QStringLiteral("15"),
                           std::numeric_limits<double>::max()));
        state(QStringLiteral("AutoSyncShowPopup"), f.chkAutoSyncShowPopup, 0);
        // The order must match the entries of AutoSyncStates, since the loop pairs the two lists
        // by index. Saver has the same list, and the value names built from both must agree.
        const QStringList names = {QStringLiteral("Free"), QStringLiteral("Tentative"),
                                   QStringLiteral("Busy"), QStringLiteral("OutOfOffice")};
        const auto states = f.AutoSyncStates();
        for (int i = 0; i < states.size(); ++i) {
            // For "Free" the four values read are AutoSyncFree, AutoSyncFreeStatusSys,
            // AutoSyncFreeReturn and AutoSyncFreeReturnStatusSys.
            const QString base = QStringLiteral("AutoSync") + names[i];
            state(base, states[i].box, 0);
            // The member pointer in the entry names the QVSettings field to fill. The key bypasses
            // the combo box because ApplySettings leaves these fields alone during a load.
            settings.*states[i].statusSys = ValLong(read(base + QStringLiteral("StatusSys")));
            state(base + QStringLiteral("Return"), states[i].returnBox, 0);
            settings.*states[i].returnStatusSys =
                ValLong(read(base + QStringLiteral("ReturnStatusSys")));
        }

        state(QStringLiteral("ChatPlaySoundFirst"), f.chkChatPlaySoundFirst, 0);
        state(QStringLiteral("ChatPlaySoundAlways"), f.chkChatPlaySoundAlways, 0);
        f.txtChatSoundFile->setText(read(QStringLiteral("ChatSoundFile")));
        state(QStringLiteral("ChatDisplayDateTimeStamp"), f.chkChatDisplayDateTimeStamp, 0);
        state(QStringLiteral("ChatOpenMinimized"), f.chkChatOpenMinimized, 0);
        // With no stored size the box is emptied, since read then returns an empty text and no
        // default is put in its place.
        f.txtChatFontSize->setText(read(QStringLiteral("ChatFontSize")));
        // The colour is stored as a decimal number, the form in which Saver writes BackColor.
        f.txtChatFontColor->SetBackColor(ValLong(read(QStringLiteral("ChatFontColor"))));
        f.txtViewFontSize->setText(read(QStringLiteral("ViewFontSize")));
        f.txtViewFontColor->SetBackColor(ValLong(read(QStringLiteral("ViewFontColor"))));

        // These numbers have no control in the window, and Saver does not write them.
        main.IgnoreVersionMajor = ValLong(read(QStringLiteral("IgnoreVersionMajor")));
        main.IgnoreVersionMinor = ValLong(read(QStringLiteral("IgnoreVersionMinor")));
        main.IgnoreVersionRevision = ValLong(read(QStringLiteral("IgnoreVersionRevision")));
        lockDown(settings);

        // All controls that ApplySettings reads must be filled by now. The Load step keeps it from
        // taking combo box selections over the keys set directly above.
        ApplySettings(f, ApplyStep::Load);
    }

private:
    QString read(const QString& name) const { return modQVRegistry::GetRegistryString(key, name); }

    // Treats an empty stored text like a missing value. With nothing stored, EnableChat becomes 1
    // because its caller passes 1 as absent.
    int stateOf(const QString& name, int absent) const
    {
        const QString stored = read(name);
        return stored.isEmpty() ? absent : StateNumber(stored);
    }

    void state(const QString& name, QVCheckBox* box, int absent) const
    {
        box->SetValue(stateOf(name, absent));
    }

    // Accepts the words that Saver writes, in any case, and otherwise a number: "TRUE" and "-1"
    // give true, "0" gives false.
    bool words(const QString& name, bool absent) const
    {
        const QString stored = read(name);
        if (stored.isEmpty())
            return absent;
        if (stored.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (stored.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return vb::Val(stored) != 0;
    }

    void text(const QString& name, QLineEdit* box) const
    {
        const QString stored = read(name);
        if (!stored.isEmpty())
            box->setText(stored);
    }

    // Always sets the label, so a caption from an earlier load is replaced even when the value is
    // gone; text, by contrast, keeps what the box holds.
    void caption(const QString& name, QLabel* label, const QString& absent) const
    {
        const QString stored = read(name);
        label->setText(stored.isEmpty() ? absent : stored);
    }

    // Sets each listed flag from the value of the same name, true for a non-zero number. A flag
    // whose value has been removed goes back to false at the next load. The flags have no box in
    // the window and Saver does not write them, so a new one needs only a row here and its field.
    void lockDown(QVSettings& s) const
    {
        const std::pair<const char*, bool QVSettings::*> values[] = {
            {"HideCalendar", &QVSettings::HideCalendar},
            {"HideExit", &QVSettings::HideExit},
            {"HideGroupTabs", &QVSettings::HideGroupTabs},
            {"HideHelp", &QVSettings::HideHelp},
            {"HideHelpDesk", &QVSettings::HideHelpDesk},
            {"HideLegend", &QVSettings::HideLegend},
            {"HideLogoff", &QVSettings::HideLogoff},
            {"HideMore", &QVSettings::HideMore},
            {"HideMyFriendsColumn", &QVSettings::HideMyFriendsColumn},
            {"HideMyNotes", &QVSettings::HideMyNotes},
            {"HideMyStatus", &QVSettings::HideMyStatus},
            {"HideMyTime", &QVSettings::HideMyTime},
            {"HidePlusMinus", &QVSettings::HidePlusMinus},
            {"HidePrint", &QVSettings::HidePrint},
            {"HideRefresh", &QVSettings::HideRefresh},
            {"HideSearch", &QVSettings::HideSearch},
            {"HideSettings", &QVSettings::HideSettings},
            {"HideStatusBar", &QVSettings::HideStatusBar},
            {"HideSupport", &QVSettings::HideSupport},
            {"HideToolbar", &QVSettings::HideToolbar},
            {"HideViewTabs", &QVSettings::HideViewTabs},
        };
        for (const auto& [name, field] : values)
            s.*field = vb::Val(read(QString::fromLatin1(name))) != 0;
    }

    frmQVSettings& f;
    const QString key;
};

} // namespace

void modQVRegistry::RegistryLoad()
{
    frmQVSettings& form = frmQVSettings::Form();
    // The window is fetched before the error frame starts; building the Loader, and with it the
    // choice of key, happens inside the frame.
    RunWithErrorFrame(QStringLiteral("modQVRegistry:RegistryLoad"), [&] { Loader(form).run(); });
}
