/*
 * Stores the options window in the user hive and copies the same window into the running settings.
 * RegistrySave runs a Saver, which writes the values one by one and ends with ApplySettings, so
 * both sides are taken from the same controls. ApplySettings also closes a load, and its step
 * argument marks the fields that only one of the two may set. Keys chosen in combo boxes are
 * stored and applied only when something is selected, so an unfilled combo box does not wipe out a
 * known key.
 */
#include "AutoStartEntry.h"
#include "Dialogs.h"
#include "MailCalendar.h"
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

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using settingsnumbers::NumberText;
using settingsnumbers::ToInteger;
using settingsnumbers::ToLong;

namespace
{

// Counts any non-zero value as on, so a box value of 2 gives true just as 1 does.
bool notClear(const QVCheckBox* box)
{
    return box->Value() != 0;
}

// Qt reports index -1 when nothing is selected.
bool hasSelection(const QComboBox* combo)
{
    return combo->currentIndex() >= 0;
}

// Reads the number kept in the current item's data. It also gives 0 when nothing is selected, so
// callers check hasSelection first to keep that 0 from passing for a key.
qint32 selectedKey(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

// One save, bound to the window and to the key path found when it is built. It writes to the user
// hive even when a shown value came from the machine hive, and such a machine value still wins at
// the next read.
class Saver
{
public:
    explicit Saver(frmQVSettings& form) : f(form), key(modQVRegistry::GetRegistryPath()) {}

    // The settings key stays open while the values are written.
    void run()
    {
        registry::createKey(modQVRegistry::HKEY_CURRENT_USER, key);
        // Not used by name: the object matters for its lifetime, which runs to the end of this
        // method and so spans the final ApplySettings too.
        const registry::WriteBatch openKey;

        write(QStringLiteral("WebAddress"), f.txtWebAddress->text());
        // The prefix is cut in the box itself, so the write below and ApplySettings later both see
        // the short name.
        if (f.txtChatServer->text().startsWith(QLatin1String("www.")))
            f.txtChatServer->setText(f.txtChatServer->text().mid(4));
        write(QStringLiteral("ChatServer"), f.txtChatServer->text());
        // NumberText shapes only the stored text; the box keeps what was typed, and ApplySettings
        // converts that on its own.
        write(QStringLiteral("ChatServerPort"), NumberText(f.txtChatServerPort->text()));
        state(QStringLiteral("EnableChat"), f.chkEnableChat);
        state(QStringLiteral("AutoDetectActivity"), f.chkAutoDetectActivity);
        write(QStringLiteral("IdleTime"), NumberText(f.txtIdleTime->text()));
        state(QStringLiteral("RoundReturnTime"), f.chkRoundReturnTime);
        // Stored from its own box. At the next load a non-zero SuppressAllErrors overrides it and
        // shows this box as 1.
        state(QStringLiteral("SuppressConnectionErrors"), f.chkSuppressConnectionErrors);
        state(QStringLiteral("SuppressAllErrors"), f.chkSuppressAllErrors);
        words(QStringLiteral("ExitShutdown"), f.ExitShutdown());
        state(QStringLiteral("AutoStartApp"), f.chkAutoStartApp);
        // This may open a message box in the middle of the save; the remaining values are written
        // once it returns.
        keepAutoStartEntry();
        state(QStringLiteral("WindowsAuthentication"), f.chkWindowsAuthentication);
        state(QStringLiteral("AutoLogin"), f.chkAutoLogin);
        write(QStringLiteral("UserName"), f.txtUserName->text());
        // The tag must equal the one Loader looks for. With any other text in front, the password
        // would be taken for the untagged form and decoded the wrong way.
        write(QStringLiteral("Password"),
              QStringLiteral("<Encrypt_v2>") +
                  QVMain::Functions().EncryptCompress(f.txtPassword->text()));
        state(QStringLiteral("AutoStatusIn"), f.chkAutoStatusIn);
        state(QStringLiteral("PromptBeforeAutoStatus"), f.chkPromptBeforeAutoStatus);
        state(QStringLiteral("AutoStatusTimeout"), f.chkAutoStatusTimeout);
        // Stored as typed. The range is checked on the way in, where Loader replaces a value
        // outside it by 15.
        write(QStringLiteral("AutoStatusTimeoutDuration"), f.txtAutoStatusTimeoutDuration->text());
        state(QStringLiteral("AutoStatusTimeoutAccept"), f.chkAutoStatusTimeoutAccept);
        state(QStringLiteral("StartMinimized"), f.chkStartMinimized);
        state(QStringLiteral("SplashScreenSkip"), f.chkSplashScreenSkip);
        state(QStringLiteral("OnlyPromptForRequiredUpgrade"), f.chkDoNotPromptForUpgrade);
        write(QStringLiteral("MaxColumns"), f.txtMaxColumns->text());
        write(QStringLiteral("RefreshInterval"), f.txtRefreshInterval->text());
        // Without a selection the stored location stays as it is; writing selectedKey here would
        // replace it with 0.
        if (hasSelection(f.cboLocation))
            write(QStringLiteral("OrganizationLocationSys"),
                  QString::number(selectedKey(f.cboLocation)));
        // Loader takes 1 as the standard view and any other number as the mini view.
        write(QStringLiteral("ViewChoice"),
              f.optStandardView->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
        words(QStringLiteral("LeftClickShowMenu"), f.LeftClickShowMenu());
        state(QStringLiteral("UseWindowSettings"), f.chkUseWindowSettings);
        write(QStringLiteral("WindowQVViewTop"), f.lblWindowQVViewTop->text());
        write(QStringLiteral("WindowQVViewLeft"), f.lblWindowQVViewLeft->text());
        write(QStringLiteral("WindowQVViewHeight"), f.lblWindowQVViewHeight->text());
        write(QStringLiteral("WindowQVViewWidth"), f.lblWindowQVViewWidth->text());
        write(QStringLiteral("WindowQVViewState"), f.lblWindowQVViewState->text());
        write(QStringLiteral("SelectedGroupKey"), f.lblSelectedGroupKey->text());
        state(QStringLiteral("FullScreenMode"), f.chkFullScreenMode);
        // Both values are written, but Loader reads only GroupWiseSync and picks Outlook when that
        // is zero.
        flag(QStringLiteral("OutlookSync"), f.optOutlook->isChecked());
        flag(QStringLiteral("GroupWiseSync"), f.optGroupwise->isChecked());
        state(QStringLiteral("PromptForSyncStartup"), f.chkPromptForSyncStartup);
        state(QStringLiteral("PromptForCalendarFolder"), f.chkPromptForCalendarFolder);
        // Trimmed for the registry only; the box keeps its blanks, which is why ApplySettings
        // trims again.
        write(QStringLiteral("CalendarFile"), f.txtCalendarFile->text().trimmed());
        state(QStringLiteral("SyncToMailClient"), f.chkSyncToMailClient);
        // From here the event options are reduced to "0" or "1", whereas state would store a box
        // value of 2 as "2".
        flag(QStringLiteral("MaskConfidentialEvents"), notClear(f.chkMaskConfidentialEvents));
        flag(QStringLiteral("MaskPersonalEvents"), notClear(f.chkMaskPersonalEvents));
        flag(QStringLiteral("MaskPrivateEvents"), notClear(f.chkMaskPrivateEvents));
        flag(QStringLiteral("ShowOutlookLocationInComment"),
             notClear(f.chkShowOutlookLocationInComment));

        // While blnAutoSyncSettingsLoaded is false the whole auto-sync group is skipped, and its
        // stored values stay as they were.
        if (f.blnAutoSyncSettingsLoaded)
            writeAutoSync();

        state(QStringLiteral("ChatPlaySoundFirst"), f.chkChatPlaySoundFirst);
        state(QStringLiteral("ChatPlaySoundAlways"), f.chkChatPlaySoundAlways);
        write(QStringLiteral("ChatSoundFile"), f.txtChatSoundFile->text());
        state(QStringLiteral("ChatDisplayDateTimeStamp"), f.chkChatDisplayDateTimeStamp);
        state(QStringLiteral("ChatOpenMinimized"), f.chkChatOpenMinimized);
        write(QStringLiteral("ChatFontSize"), f.txtChatFontSize->text());
        write(QStringLiteral("ChatFontColor"), QString::number(f.txtChatFontColor->BackColor()));
        write(QStringLiteral("ViewFontSize"), f.txtViewFontSize->text());
        write(QStringLiteral("ViewFontColor"), QString::number(f.txtViewFontColor->BackColor()));
        // Taken from the running settings, not from a control. Loader does not read it back.
        write(QStringLiteral("tz"), QString::number(QVMain::Settings().ClientTimeZoneOffset));

        // Comes after the writes and reads the controls again, including the chat server box
        // changed above.
        ApplySettings(f, ApplyStep::Save);
    }

private:
    // The data arrives as const, which selects the copying overload of SetRegistryString, so
    // replacing NUL characters does not reach the caller's text.
    void write(const QString& name, const QString& data) const
    {
        modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER, key, name, data);
    }
    // Keeps the exact box value, so a state other than 0 and 1 survives until the next load.
    void state(const QString& name, const QVCheckBox* box) const
    {
        write(name, QString::number(box->Value()));
    }
    void flag(const QString& name, bool on) const
    {
        write(name, on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Writes the two words that the Loader method of the same name understands.
    void words(const QString& name, bool on) const
    {
        write(name, on ? QStringLiteral("True") : QStringLiteral("False"));
    }

    // The desktop's autostart entry follows the box: present while it is checked.
    void keepAutoStartEntry() const
    {
        // Only the value 1 keeps the entry. This is stricter than notClear, for which any non-zero
        // value is on.
        if (f.chkAutoStartApp->Value() != 1) {
            autostart::RemoveEntry();
            return;
        }
        // A failure is only reported: AutoStartApp has already been stored, and neither it nor the
        // box is set back.
        if (!autostart::WriteEntry())
            dialogs::MsgBox(QStringLiteral("Quorvane could not be set to start automatically: ") +
                                autostart::EntryPath() + QStringLiteral(" cannot be written."),
                            dialogs::vbExclamation);
    }

    // Writes the general auto-sync values and then four values for each state, leaving out the
    // status keys whose combo box has no selection.
    void writeAutoSync() const
    {
        flag(QStringLiteral("AutoSyncCalendar"), notClear(f.chkAutoSyncCalendar));
        write(QStringLiteral("AutoSyncCalendarFrequency"), f.txtAutoSyncCalendarFrequency->text());
        flag(QStringLiteral("AutoSyncShowPopup"), notClear(f.chkAutoSyncShowPopup));
        // Paired by index with AutoSyncStates, so the order must match it. The names become part
        // of the stored value names, and Loader has to build the same ones.
        const QStringList names = {QStringLiteral("Free"), QStringLiteral("Tentative"),
                                   QStringLiteral("Busy"), QStringLiteral("OutOfOffice")};
        const auto states = f.AutoSyncStates();
        for (int i = 0; i < states.size(); ++i) {
            const QString base = QStringLiteral("AutoSync") + names[i];
            flag(base, notClear(states[i].box));
            // The state's own flag is written in any case; its status key is replaced only by a
            // real choice. The return status below follows the same rule.
            if (hasSelection(states[i].statusCombo))
                write(base + QStringLiteral("StatusSys"),
                      QString::number(selectedKey(states[i].statusCombo)));
            flag(base + QStringLiteral("Return"), notClear(states[i].returnBox));
            if (hasSelection(states[i].returnCombo))
                write(base + QStringLiteral("ReturnStatusSys"),
                      QString::number(selectedKey(states[i].returnCombo)));
        }
    }

    frmQVSettings& f;
    const QString key;
};

} // namespace

// Copies the window into QVSettings, and a few values into QVMain and the mail client. It reads
// controls and not the registry, so Loader fills them before calling it. With the Load step it
// leaves the location and status keys as Loader set them.
void ApplySettings(frmQVSettings& f, ApplyStep step)
{
    const bool save = step == ApplyStep::Save;
    QVSettings& s = QVMain::Settings();
    s.SetWebAddress(f.txtWebAddress->text());
    s.SetChatServer(f.txtChatServer->text());
    s.SetChatServerPort(ToInteger(vb::Val(f.txtChatServerPort->text())));
    s.EnableChat = notClear(f.chkEnableChat);
    s.AutoDetectActivity = notClear(f.chkAutoDetectActivity);
    s.IdleTime = ToLong(f.txtIdleTime->text());
    s.RoundReturnTimeReg = notClear(f.chkRoundReturnTime);
    s.SuppressConnectionErrors = notClear(f.chkSuppressConnectionErrors);
    s.SuppressAllErrors = notClear(f.chkSuppressAllErrors);
    s.ExitShutdown = f.ExitShutdown();
    s.AutoStartApp = notClear(f.chkAutoStartApp);
    // Kept as a number, so the exact box value is passed on; the same goes for SplashScreenSkip
    // below.
    s.WindowsAuthentication = qint16(f.chkWindowsAuthentication->Value());
    s.AutoLogin = notClear(f.chkAutoLogin);
    s.UserName = f.txtUserName->text();
    s.Password = f.txtPassword->text();
    s.AutoStatusIn = notClear(f.chkAutoStatusIn);
    s.PromptBeforeAutoStatus = notClear(f.chkPromptBeforeAutoStatus);
    // Only a load applies these three. A save stores them in the registry, but the running
    // settings keep their old values until the next load.
    if (!save) {
        s.AutoStatusTimeout = notClear(f.chkAutoStatusTimeout);
        s.AutoStatusTimeoutDuration = ToInteger(f.txtAutoStatusTimeoutDuration->text());
        s.AutoStatusTimeoutAccept = notClear(f.chkAutoStatusTimeoutAccept);
    }
    s.StartMinimized = notClear(f.chkStartMinimized);
    s.SplashScreenSkip = qint16(f.chkSplashScreenSkip->Value());
    QVMain::instance().OnlyPromptForRequiredUpgrade = f.chkDoNotPromptForUpgrade->Value();
    s.SetMaxColumns(ToLong(f.txtMaxColumns->text()));
    s.RefreshInterval = ToLong(f.txtRefreshInterval->text());
    s.ViewChoice = f.optStandardView->isChecked() ? 1 : 2;
    s.LeftClickShowMenu = f.LeftClickShowMenu();
    // During a load the combo box is ignored, because Loader has already put the stored location
    // into the settings.
    if (save && hasSelection(f.cboLocation))
        s.SetOrganizationLocationSys(selectedKey(f.cboLocation));
    s.UseWindowSettings = notClear(f.chkUseWindowSettings);
    s.WindowQVViewTop = ToLong(f.lblWindowQVViewTop->text());
    s.WindowQVViewLeft = ToLong(f.lblWindowQVViewLeft->text());
    s.WindowQVViewHeight = ToLong(f.lblWindowQVViewHeight->text());
    s.WindowQVViewWidth = ToLong(f.lblWindowQVViewWidth->text());
    s.WindowQVViewState = ToInteger(f.lblWindowQVViewState->text());
    s.SelectedGroupKey = f.lblSelectedGroupKey->text();
    s.FullScreenMode = notClear(f.chkFullScreenMode);
    s.blnOutlookSync = f.optOutlook->isChecked();
    s.blnGroupWiseSync = f.optGroupwise->isChecked();
    s.PromptForSyncStartup = notClear(f.chkPromptForSyncStartup);
    s.PromptForCalendarFolder = notClear(f.chkPromptForCalendarFolder);
    // The path is handed to the mail client and not kept in a QVSettings field here.
    mailclient::SetCalendarFile(f.txtCalendarFile->text().trimmed());
    s.SyncToMailClient = notClear(f.chkSyncToMailClient);
    s.MaskConfidentialEvents = notClear(f.chkMaskConfidentialEvents);
    s.MaskPersonalEvents = notClear(f.chkMaskPersonalEvents);
    s.MaskPrivateEvents = notClear(f.chkMaskPrivateEvents);
    s.ShowOutlookLocationInComment = notClear(f.chkShowOutlookLocationInComment);
    s.AutoSyncCalendar = notClear(f.chkAutoSyncCalendar);
    s.AutoSyncCalendarFrequency = ToLong(f.txtAutoSyncCalendarFrequency->text());
    s.AutoSyncShowPopup = notClear(f.chkAutoSyncShowPopup);
    // Each row pairs a state's own flag with its return flag. Rows are matched by index with
    // AutoSyncStates, whose length drives the loop, so a fifth state there would need a fifth row
    // here.
    const std::pair<bool QVSettings::*, bool QVSettings::*> boxes[] = {
        {&QVSettings::AutoSyncFree, &QVSettings::AutoSyncFreeReturn},
        {&QVSettings::AutoSyncTentative, &QVSettings::AutoSyncTentativeReturn},
        {&QVSettings::AutoSyncBusy, &QVSettings::AutoSyncBusyReturn},
        {&QVSettings::AutoSyncOutOfOffice, &QVSettings::AutoSyncOutOfOfficeReturn},
    };
    const auto states = f.AutoSyncStates();
    for (int i = 0; i < states.size(); ++i) {
        s.*boxes[i].first = notClear(states[i].box);
        // Only a save with a selection replaces the key; otherwise the field keeps the value that
        // a load or an earlier save gave it.
        if (save && hasSelection(states[i].statusCombo))
            s.*states[i].statusSys = selectedKey(states[i].statusCombo);
        s.*boxes[i].second = notClear(states[i].returnBox);
        if (save && hasSelection(states[i].returnCombo))
            s.*states[i].returnStatusSys = selectedKey(states[i].returnCombo);
    }
    s.ChatPlaySoundFirst = notClear(f.chkChatPlaySoundFirst);
    s.ChatPlaySoundAlways = notClear(f.chkChatPlaySoundAlways);
    s.ChatSoundFile = f.txtChatSoundFile->text();
    s.ChatDisplayDateTimeStamp = notClear(f.chkChatDisplayDateTimeStamp);
    s.ChatOpenMinimized = notClear(f.chkChatOpenMinimized);
    s.ChatFontSize = f.txtChatFontSize->text();
    // Held as decimal text, the same form that Saver writes to the registry.
    s.ChatFontColor = QString::number(f.txtChatFontColor->BackColor());
    s.ViewFontSize = f.txtViewFontSize->text();
    s.ViewFontColor = QString::number(f.txtViewFontColor->BackColor());
}

void modQVRegistry::RegistrySave()
{
    frmQVSettings& form = frmQVSettings::Form();
    // The Saver lives only for this call. Building it works out the key path afresh, so a save
    // does not depend on the key used by an earlier load.
    RunWithErrorFrame(QStringLiteral("modQVRegistry:RegistrySave"), [&] { Saver(form).run(); });
}
