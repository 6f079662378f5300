// The options window's activation, tab switch, OK procedure and buttons.

#include "DesktopIdle.h"
#include "DesktopRequests.h"
#include "Dialogs.h"
#include "ProgramHelp.h"
#include "QVChatWindows.h"
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVColorValue.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVSettingsEvents.h"
#include "QVUser.h"
#include "QVVersion.h"
#include "SettingsNumbers.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "VbText.h"
#include "frmQVChat.h"
#include "frmQVSettings.h"
#include "frmQVUpdate.h"
#include "frmQVView.h"
#include "modOAIQuorvane.h"
#include "modQVRegistry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

using settingsnumbers::IsNumeric;

namespace
{

// These are positions in vstOptions and must follow the order in which the tabs are added. The
// General tab is where the user lands when the tab in view gets disabled.
constexpr int kGeneralTab = 0;
constexpr int kCalendarSyncTab = 3;
constexpr int kAutoSyncTab = 4;
const QString kViewSettingsTitle = QStringLiteral("Quorvane View Setings");

double wholeValue(const QString& text)
{
    return std::nearbyint(text.trimmed().toDouble());
}

// A control on a tab that is not in front is not visible, so the focus then stays where it is.
void focusIfPossible(QWidget* widget)
{
    if (widget->isEnabled() && widget->isVisible())
        widget->setFocus();
}

} // namespace

// Held as a replaceable function. It must not be left empty, because Form_Activate calls it
// without a test and calling an empty std::function throws.
std::function<bool()> frmQVSettings::DesktopIdleAvailable = &sys::DesktopIdleAvailable;

// Judges the server name as it stands in the box, not the saved one. It runs at activation and on
// every change of that text, so the notice follows the typing.
void frmQVSettings::ShowChatOffReason()
{
    const QString reason = QVMain::Settings().ChatOffReason(
        QVMain::ActiveOrganization().ChatDisabled, txtChatServer->text());
    lblChatOff->setText(reason);
    lblChatOff->setVisible(!reason.isEmpty());
}

// Sets what the user may reach from the sign-in, the connection and the loaded settings. It runs
// again at each activation, so a tab or box disabled here can come back once the conditions
// change.
void frmQVSettings::Form_Activate()
{
    const QVSettings& settings = QVMain::Settings();
    const bool signedIn = QVMain::ActiveUser().ValidUser();
    ShowChatOffReason();
    lblIdleOff->setVisible(!DesktopIdleAvailable());
    if (settings.Intranet && signedIn) {
        chkWindowsAuthentication->setEnabled(true);
    } else {
        // If the box was ticked, this change runs chkWindowsAuthentication_Click, which also
        // unticks the automatic login.
        chkWindowsAuthentication->SetValue(0);
        chkWindowsAuthentication->setEnabled(false);
    }
    if (!signedIn || !QVMain::DataAccess().ConnectionEnabled) {
        // Read before the tab is disabled, because Qt moves the selection by itself when the
        // current tab is disabled. Asked afterwards, the index would already name another tab.
        const bool wasCurrent = vstOptions->currentIndex() == kAutoSyncTab;
        vstOptions->setTabEnabled(kAutoSyncTab, false);
        if (wasCurrent)
            vstOptions->setCurrentIndex(kGeneralTab);
        cboLocation->setEnabled(false);
        return;
    }
    // Either setting closes both calendar tabs. The else branch is needed because an earlier
    // activation may have left them disabled.
    if (settings.FutureStatusDisabled || settings.DisableCalendarSync) {
        const int current = vstOptions->currentIndex();
        vstOptions->setTabEnabled(kCalendarSyncTab, false);
        vstOptions->setTabEnabled(kAutoSyncTab, false);
        if (current == kCalendarSyncTab || current == kAutoSyncTab)
            vstOptions->setCurrentIndex(kGeneralTab);
    } else {
        vstOptions->setTabEnabled(kCalendarSyncTab, true);
        vstOptions->setTabEnabled(kAutoSyncTab, true);
    }
    cboLocation->setEnabled(true);
}

// Matters only for the Auto Sync tab. Every entry fills its eight combos again and selects the
// statuses held in the settings, reached through the member pointers that each AutoSyncState
// carries.
void frmQVSettings::vstOptions_Switch(int index)
{
    if (index != kAutoSyncTab)
        return;
    EnableAutoSyncControls(chkAutoSyncCalendar->Value() == 1);
    const QVSettings& settings = QVMain::Settings();
    for (const AutoSyncState& state : AutoSyncStates()) {
        for (const auto& [combo, field] : {std::pair{state.statusCombo, state.statusSys},
                                           std::pair{state.returnCombo, state.returnStatusSys}}) {
            // A filled combo starts without a selection; a status not in the list leaves it so.
            QVMain::Functions().cboFillStatus(combo);
            // QComboBox selects the first item added to an empty list by itself. Without this
            // reset, a status missing from the list would look like a choice, and
            // VerifyAutoSyncStatuses, which looks for an index below 0, would accept it.
            combo->setCurrentIndex(-1);
            QVMain::Functions().cboSetStatus(combo, settings.*field, false);
        }
    }
    // Set only after the combos are filled. Before that they have no selection, and OK would
    // report statuses as missing that the user never saw.
    blnAutoSyncSettingsLoaded = true;
}

// Every failed check returns before RegistrySave, so the window stays open and nothing is stored.
// Corrections made on the way, such as the shortened server name, stay in the controls.
void frmQVSettings::cmdOK_Click()
{
    QString chatServer = txtChatServer->text();
    if (chatServer.startsWith(QLatin1String("http://")))
        chatServer = chatServer.mid(7);
    if (chatServer.startsWith(QLatin1String("www.")))
        chatServer = chatServer.mid(4);
    if (chatServer != txtChatServer->text())
        txtChatServer->setText(chatServer);
    QVMain::Functions().ShowOnTop(this, false);

    if (!IsNumeric(txtMaxColumns->text())) {
        dialogs::MsgBox(QStringLiteral("The Max Columns must be a numeric value."),
                        dialogs::vbInformation);
        return;
    }
    // Only the rounded value is tested: "10.4" counts as 10 and passes, "10.6" counts as 11 and is
    // refused. The text in the box is not rewritten.
    const double columns = wholeValue(txtMaxColumns->text());
    if (columns < 1 || columns > 10) {
        dialogs::MsgBox(QStringLiteral("The Max Columns must be a value between 1 and 10."),
                        dialogs::vbInformation);
        return;
    }
    if (!IsNumeric(txtRefreshInterval->text())) {
        dialogs::MsgBox(QStringLiteral("The Refresh Interval must be a numeric value."),
                        dialogs::vbInformation);
        return;
    }
    if (wholeValue(txtRefreshInterval->text()) < 30) {
        dialogs::MsgBox(QStringLiteral("The Refresh Interval must be at least 30 seconds."),
                        dialogs::vbInformation);
        return;
    }
    // Kept apart from the range test because it also picks the message. The idle time must be
    // valid even while activity detection is unticked.
    const bool idleNumeric = IsNumeric(txtIdleTime->text());
    if (!idleNumeric || wholeValue(txtIdleTime->text()) < 1) {
        dialogs::MsgBox(idleNumeric
                            ? QStringLiteral("The Idle time setting must be at least 1 minute.")
                            : QStringLiteral("The Idle Time must be a numeric value."),
                        dialogs::vbInformation);
        // The box may be disabled because detection is unticked; it is enabled by force so the
        // user can correct the value.
        EnableIdleControls(true);
        QVMain::Functions().SelectAllText(txtIdleTime, false);
        return;
    }
    // The port is kept as a 16-bit number; a larger one would stop the settings half applied,
    // and 0 (or an empty box) would be stored and read as the default port.
    if (const double port = vb::Val(txtChatServerPort->text()); port < 1 || port > 32767) {
        dialogs::MsgBox(QStringLiteral("The Chat Server Port must be a value between 1 and 32767."),
                        dialogs::vbInformation);
        focusIfPossible(txtChatServerPort);
        return;
    }
    // This does not stop OK: after the message the box is unticked and the save goes on with chat
    // off.
    if (chkEnableChat->Value() == 1 && QVMain::ActiveOrganization().ChatDisabled) {
        dialogs::MsgBox(QStringLiteral("Sorry, chat is currently disabled for your organization."),
                        dialogs::vbInformation);
        chkEnableChat->SetValue(0);
    }
    if (chkAutoSyncCalendar->Value() == 1 && blnAutoSyncSettingsLoaded && !VerifyAutoSyncStatuses())
        return;

    // Must be worked out before RegistrySave. The settings are reloaded with the save, and
    // afterwards the box and the setting would no longer show a difference.
    const bool fullScreenChanged =
        (chkFullScreenMode->Value() != 0) != QVMain::Settings().FullScreenMode;
    modQVRegistry::RegistrySave();
    ApplyChatFontSize();
    // On every OK, not only when full-screen mode changes: the view options only hide what the
    // lock-down values ask, and the settings just reloaded may hold new ones.
    QVSettingsEvents::Current().ViewOptionsChanged();
    const bool signedIn = QVMain::ActiveUser().ValidUser();
    if (signedIn)
        ApplyToBoard(fullScreenChanged);
    // OK releases the window, so the lines below use only the local signedIn and program-wide
    // objects. Keep any use of the controls or members above this call.
    close();
    if (signedIn) {
        if (frmQVView* board = frmQVView::IfLoaded())
            board->lngRefreshTimerSeconds = 0;
    } else if (QVMain::DataAccess().OnceConnected) {
        // Asked for last, after the save and the close, so that signing in meets the new settings.
        QVSettingsEvents::Current().SignInRequested();
    }
}

// The grid's font size (and the layout it gives) and its text colour follow the options.
void frmQVSettings::ApplyToBoard(bool blnFullScreenChanged)
{
    // Without a loaded board there is nothing to restyle; the options are already saved.
    frmQVView* board = frmQVView::IfLoaded();
    if (!board)
        return;
    const QVSettings& settings = QVMain::Settings();
    // A numeric font size is enough to lay the grid out again, whether or not it changed. A switch
    // of full-screen mode asks for the new layout as well.
    if (IsNumeric(settings.ViewFontSize) || blnFullScreenChanged) {
        board->gridStatus->SetFontSize(settings.ViewFontSize.trimmed().toDouble());
        board->FormatGridSize(false);
    }
    // An empty saved colour means none was chosen, and the grid keeps the colour it has.
    if (!settings.ViewFontColor.isEmpty())
        board->gridStatus->SetForeColor(-1, -1, ColorFromValue(settings.ViewFontColor.toInt()));
}

void frmQVSettings::ApplyChatFontSize()
{
    for (frmQVChat* chat : frmQVView::chats())
        chat->ApplyChatFontSize();
}

// Stops at the first ticked box whose combo has no selection, so one message appears at a time. A
// missing status blocks OK only while the Auto Sync tab is enabled; with the tab disabled the
// answer is true either way.
bool frmQVSettings::VerifyAutoSyncStatuses()
{
    const bool result = !vstOptions->isTabEnabled(kAutoSyncTab);
    // Matched by position with AutoSyncStates(), so both lists must keep the same order and
    // length; index 2 is Busy in both.
    const QStringList names = {QStringLiteral("Free"), QStringLiteral("Tentative"),
                               QStringLiteral("Busy"), QStringLiteral("Out of Office")};
    const auto states = AutoSyncStates();
    for (int i = 0; i < states.size(); ++i) {
        const QString quoted = QStringLiteral("\"") + names[i] + QStringLiteral("\"");
        if (states[i].box->Value() == 1 && states[i].statusCombo->currentIndex() < 0) {
            dialogs::MsgBox(QStringLiteral("Sorry, you must select a ") + quoted +
                                QStringLiteral(" Status\ror uncheck Automatically Synchronize."),
                            dialogs::vbCritical, QStringLiteral("Status Not Selected"));
            focusIfPossible(states[i].box);
            return result;
        }
        if (states[i].returnBox->Value() == 1 && states[i].returnCombo->currentIndex() < 0) {
            dialogs::MsgBox(
                QStringLiteral("Sorry, you must select a ") + quoted +
                    QStringLiteral(" Return Status\ror uncheck Set Auto Return Status."),
                dialogs::vbCritical, QStringLiteral("Return Status Not Selected"));
            focusIfPossible(states[i].returnBox);
            return result;
        }
    }
    return true;
}

void frmQVSettings::cmdCheckForUpgrade_Click()
{
    const QVDataAccess& dataAccess = QVMain::DataAccess();
    QVSettings& settings = QVMain::Settings();
    const QVVersion latest = QVVersion::Latest();
    bool newer = false;
    // blnErrored is read through a reference after Latest() has run, so an error set while the
    // version was being fetched counts here. Versions are compared only with a working connection.
    if (!dataAccess.blnErrored && settings.NetworkConnected(false))
        newer = latest > QVVersion::Own();
    // A major version of 0 or less counts as no answer. Without that test it would not be newer
    // than the program's own version, and the user would be told that the program is up to date.
    if (dataAccess.blnErrored || !settings.NetworkConnected(false) || latest.Major <= 0) {
        dialogs::MsgBox(
            QStringLiteral("Sorry, you must be logged in to check for the latest version."),
            dialogs::vbInformation, QStringLiteral("Must Login to Check Version"));
        return;
    }
    if (newer) {
        frmQVUpdate::Offer();
        return;
    }
    dialogs::MsgBox(
        QStringLiteral("You are currently running the latest version.\r\rDatabase Version: ") +
            latest.Text() + QStringLiteral("\rApplication Version: ") + QVVersion::Own().Text(),
        dialogs::vbInformation, QStringLiteral("Latest Version Detected"));
}

// The help is an HTML file in the program folder; its topic for this window is anchored "10".
void frmQVSettings::cmdHelp_Click()
{
    ShowProgramHelp(QStringLiteral("10"));
}

void frmQVSettings::cmdDefaultColumns_Click()
{
    // Changes the box only, like the refresh default of 180 seconds below; both lie inside the
    // limits that OK checks, and OK stores them.
    txtMaxColumns->setText(QStringLiteral("5"));
}

void frmQVSettings::cmdDefaultRefresh_Click()
{
    txtRefreshInterval->setText(QStringLiteral("180"));
}

// Copies the board's placement into the labels, which hold it until OK saves. Without a loaded
// board the earlier values stay, but the box is ticked all the same.
void frmQVSettings::cmdSaveCurrentWindow_Click()
{
    chkUseWindowSettings->SetValue(1);
    if (frmQVView* board = frmQVView::IfLoaded()) {
        // The frame geometry includes the title bar and borders. Values are kept in twips, 1440 to
        // the inch, so at 96 dpi 100 pixels become 1500.
        const QRect frame = board->frameGeometry();
        lblWindowQVViewTop->setText(QString::number(PixelsToTwips(frame.top())));
        lblWindowQVViewLeft->setText(QString::number(PixelsToTwips(frame.left())));
        lblWindowQVViewWidth->setText(QString::number(PixelsToTwips(frame.width())));
        lblWindowQVViewHeight->setText(QString::number(PixelsToTwips(frame.height())));
        // A window minimized from the maximized state reports both states in Qt. The second test
        // stores it as "0", and "2" is kept for a board that is really shown maximized.
        lblWindowQVViewState->setText(board->isMaximized() && !board->isMinimized()
                                          ? QStringLiteral("2")
                                          : QStringLiteral("0"));
        // In other views, or with nobody signed in, the earlier group key is kept.
        if (QVMain::ActiveUser().ValidUser() && (board->ActiveView == 1 || board->ActiveView == 2))
            lblSelectedGroupKey->setText(
                board->TabGroups->tabData(board->TabGroups->currentIndex()).toString());
    }
    dialogs::MsgBox(QStringLiteral("Your Window and Group Settings have been saved successfully"),
                    dialogs::vbInformation, kViewSettingsTitle);
}

// Resets the stored placement and, if the board is open and not minimized, the board itself. The
// stored position is 0, 0, whereas the open board is centred on its screen.
void frmQVSettings::cmdLoadDefaultWindow_Click()
{
    chkUseWindowSettings->SetValue(0);
    lblWindowQVViewTop->setText(QStringLiteral("0"));
    lblWindowQVViewLeft->setText(QStringLiteral("0"));
    lblWindowQVViewWidth->setText(QStringLiteral("13110"));
    lblWindowQVViewHeight->setText(QStringLiteral("8280"));
    lblWindowQVViewState->setText(QStringLiteral("0"));
    lblSelectedGroupKey->setText(QStringLiteral("0"));
    chkFullScreenMode->SetValue(0);
    frmQVView* board = frmQVView::IfLoaded();
    if (board && !board->isMinimized()) {
        board->ShowTitleBar(true);
        // Comes before the resize, so that the new size applies to a normal window and not to a
        // maximized one.
        board->showNormal();
        board->resize(TwipsToPixels(13110), TwipsToPixels(8280));
        const QRect screen = board->screen()->geometry();
        // The screen's own origin is added so the board stays on its monitor: on a second screen
        // starting at 1920 and 1920 wide, a frame 874 wide goes to 1920 + 523 = 2443. Measuring
        // the frame after the resize counts the borders.
        board->move(screen.left() + (screen.width() - board->frameGeometry().width()) / 2,
                    screen.top() + (screen.height() - board->frameGeometry().height()) / 2);
    }
    dialogs::MsgBox(
        QStringLiteral("Your default Window and Group Settings have been saved successfully"),
        dialogs::vbInformation, kViewSettingsTitle);
    // The board was just shown again and may lie over this window, so a window not tagged MODAL is
    // brought back to the front.
    if (FormTag(this) != QLatin1String("MODAL")) {
        show();
        raise();
    }
}

void frmQVSettings::cmdViewFontColor_Click()
{
    ShowColorPicker(1);
}

void frmQVSettings::cmdChatFontColor_Click()
{
    ShowColorPicker(0);
}

// One picker serves both colour boxes and its signal carries only the colour, so the target is
// remembered here: 0 for chat, 1 for the view.
void frmQVSettings::ShowColorPicker(qint32 target)
{
    lngColorPickerTarget = target;
    ctlColorPicker->LoadColorPicker(QVMain::ActiveOrganization().OrganizationSys);
    ctlColorPicker->setGeometry(TwipsToPixels(700), 0, TwipsToPixels(5000),
                                ctlColorPicker->height());
    ctlColorPicker->setVisible(true);
    // Puts the picker over the controls that share its parent, which could otherwise cover it.
    ctlColorPicker->raise();
}

void frmQVSettings::ctlColorPicker_SelectionColor(qint32 lngColor)
{
    (lngColorPickerTarget == 0 ? txtChatFontColor : txtViewFontColor)->SetBackColor(lngColor);
    // The colour now sits in the chosen box only; it reaches the settings when OK saves.
    ctlColorPicker->setVisible(false);
}

void frmQVSettings::cmdCalendarFileBrowse_Click()
{
    const QString file = desktop::BrowseForOpenFile(this, QStringLiteral("Find Calendar File"),
                                                    QStringLiteral("iCalendar Files (*.ics)"));
    // An empty path means no file was chosen, and the earlier one is kept.
    if (!file.isEmpty())
        txtCalendarFile->setText(file);
}

void frmQVSettings::cmdEnable_Click()
{
    // Takes effect at once, without waiting for OK; the same goes for the removal below.
    modOAIQuorvane::RegisterOutlookAddin();
}

void frmQVSettings::cmdDisable_Click()
{
    modOAIQuorvane::UnregisterOfficeAddins();
}

void frmQVSettings::cmdChatSoundFileSearch_Click()
{
    const QString file = desktop::BrowseForOpenFile(this, QStringLiteral("Find Chat Sound File"),
                                                    QStringLiteral("Wave Files (*.wav)"));
    if (!file.isEmpty())
        txtChatSoundFile->setText(file);
}
