// The rules that keep the options window's controls consistent with one another. A check box
// runs its rule on every change of its value, whoever made it.

#include "Dialogs.h"
#include "OptionButtonClick.h"
#include "QVCheckBox.h"
#include "QVColorPicker.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SelectAllOnFocus.h"
#include "SettingsNumbers.h"
#include "VbText.h"
#include "frmQVSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// The tab's position in vstOptions. frmQVSettingsActions.cpp has its own copy, and both must
// change if the tabs are reordered.
constexpr int kAutoSyncTab = 4;

// The filter sees key presses only. Text pasted from the menu or written by the program does not
// pass through it, which is why the boxes have value checks of their own as well.
void digitsOnly(QLineEdit* box)
{
    QVKeyPressFilter::Install(box, [](qint16& KeyAscii) {
        KeyAscii = QVMain::Functions().CheckIsNumericKeyAscii(KeyAscii, false, false, false);
    });
}

// AutoFind gets each typed key together with the combo, and the key it returns replaces the typed
// one. The lambda holds a bare pointer, so the combo must live as long as the filter.
void typeAhead(QComboBox* combo)
{
    QVKeyPressFilter::Install(combo, [combo](qint16& KeyAscii) {
        KeyAscii = QVMain::Functions().AutoFind(combo, KeyAscii, true);
    });
}

// The rule runs inside the call that changes the value, and not at all when the value stays the
// same. Rules can therefore set off other rules, and a rule must not count on another having run
// if the box already had the wanted value. The connection ends with the context object.
void onValueChange(QVCheckBox* box, QObject* context, std::function<void()> rule)
{
    QObject::connect(box, &QCheckBox::stateChanged, context, [rule = std::move(rule)] { rule(); });
}

// Tests only whether the widget is enabled, not whether its tab is in front.
void focusIfPossible(QWidget* widget)
{
    if (widget->isEnabled())
        widget->setFocus();
}

} // namespace

// Needs the controls to exist already, since they are the senders. It must run once only: a second
// run would connect everything twice, and each click would then act twice.
void frmQVSettings::ConnectRules()
{
    onValueChange(chkAutoDetectActivity, this, [this] { EnableIdleControls(false); });
    onValueChange(chkSuppressAllErrors, this, [this] { chkSuppressAllErrors_Click(); });
    onValueChange(chkAutoLogin, this, [this] { chkAutoLogin_Click(); });
    onValueChange(chkWindowsAuthentication, this, [this] { chkWindowsAuthentication_Click(); });
    onValueChange(chkAutoStatusIn, this, [this] { EnableAutoStatusControls(); });
    onValueChange(chkPromptBeforeAutoStatus, this, [this] { EnableAutoStatusControls(); });
    onValueChange(chkAutoStatusTimeout, this, [this] { chkAutoStatusTimeout_Click(); });
    onValueChange(chkAutoSyncCalendar, this, [this] { chkAutoSyncCalendar_Click(); });
    const auto states = AutoSyncStates();
    for (int i = 0; i < states.size(); ++i) {
        // The lambdas keep the index and not a reference, because the local list is gone when this
        // method returns. Each click builds the list afresh, and that temporary lives until the
        // handler is done.
        onValueChange(states[i].box, this, [this, i] { AutoSyncStateClick(AutoSyncStates()[i]); });
        onValueChange(states[i].returnBox, this,
                      [this, i] { AutoSyncReturnClick(AutoSyncStates()[i]); });
        typeAhead(states[i].statusCombo);
        typeAhead(states[i].returnCombo);
    }
    typeAhead(cboLocation);

    controls::ConnectOptionClick(optGroupwise, this, &frmQVSettings::optGroupwise_Click);
    controls::ConnectOptionClick(optOutlook, this, &frmQVSettings::optOutlook_Click);
    // Also fires when the program changes the tab, as Form_Activate does; vstOptions_Switch
    // ignores every tab but Auto Sync.
    connect(vstOptions, &QTabWidget::currentChanged, this, &frmQVSettings::vstOptions_Switch);

    connect(cmdOK, &QPushButton::clicked, this, &frmQVSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVSettings::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmQVSettings::cmdHelp_Click);
    connect(cmdCheckForUpgrade, &QPushButton::clicked, this,
            &frmQVSettings::cmdCheckForUpgrade_Click);
    connect(cmdDefaultColumns, &QPushButton::clicked, this,
            &frmQVSettings::cmdDefaultColumns_Click);
    connect(cmdDefaultRefresh, &QPushButton::clicked, this,
            &frmQVSettings::cmdDefaultRefresh_Click);
    connect(cmdSaveCurrentWindow, &QPushButton::clicked, this,
            &frmQVSettings::cmdSaveCurrentWindow_Click);
    connect(cmdLoadDefaultWindow, &QPushButton::clicked, this,
            &frmQVSettings::cmdLoadDefaultWindow_Click);
    connect(cmdViewFontColor, &QPushButton::clicked, this, &frmQVSettings::cmdViewFontColor_Click);
    connect(cmdChatFontColor, &QPushButton::clicked, this, &frmQVSettings::cmdChatFontColor_Click);
    connect(cmdChatSoundFileSearch, &QPushButton::clicked, this,
            &frmQVSettings::cmdChatSoundFileSearch_Click);
    connect(cmdCalendarFileBrowse, &QPushButton::clicked, this,
            &frmQVSettings::cmdCalendarFileBrowse_Click);
    connect(cmdEnable, &QPushButton::clicked, this, &frmQVSettings::cmdEnable_Click);
    connect(cmdDisable, &QPushButton::clicked, this, &frmQVSettings::cmdDisable_Click);
    connect(ctlColorPicker, &QVColorPicker::SelectionColor, this,
            &frmQVSettings::ctlColorPicker_SelectionColor);
    // Cancelling only hides the picker, and the colour box keeps its colour.
    connect(ctlColorPicker, &QVColorPicker::SelectionCancel, this,
            [this] { ctlColorPicker->setVisible(false); });
}

void frmQVSettings::ConnectTextBoxRules()
{
    // The text is selected on entry, and the given rule runs when the focus leaves. That rule
    // deals with an emptied box, which the change rule lets pass.
    focusrule::SelectAllOnFocus(txtAutoStatusTimeoutDuration,
                                [this] { txtAutoStatusTimeoutDuration_LostFocus(); });
    digitsOnly(txtAutoStatusTimeoutDuration);
    // Fires for the program's own writes too, so the rule is called again by the default it writes
    // itself.
    connect(txtAutoStatusTimeoutDuration, &QLineEdit::textChanged, this,
            [this] { txtAutoStatusTimeoutDuration_Change(); });
    focusrule::SelectAllOnFocus(txtAutoSyncCalendarFrequency,
                                [this] { txtAutoSyncCalendarFrequency_LostFocus(); });
    digitsOnly(txtAutoSyncCalendarFrequency);
    digitsOnly(txtChatServerPort);
    for (QLineEdit* box :
         {txtMaxColumns, txtRefreshInterval, txtViewFontSize, txtUserName, txtPassword})
        focusrule::SelectAllOnFocus(box);
    // Listens to every change, including the shortened name that OK writes back.
    connect(txtChatServer, &QLineEdit::textChanged, this, &frmQVSettings::ShowChatOffReason);
    // Typing a new address clears both suppress boxes; the program's own writes do not.
    connect(txtWebAddress, &QLineEdit::textEdited, this, [this] {
        // Unticking this box runs its own rule, which enables the connection errors box but leaves
        // it ticked; hence the separate reset below.
        chkSuppressAllErrors->SetValue(0);
        chkSuppressConnectionErrors->SetValue(0);
    });
}

// The three idle controls follow the detection box. OK passes true to open them for correcting a
// bad value while detection is unticked; the next change of the box goes by the tick alone again.
void frmQVSettings::EnableIdleControls(bool blnForceEnable)
{
    const bool enable = chkAutoDetectActivity->Value() != 0 || blnForceEnable;
    lblIdleTime->setEnabled(enable);
    txtIdleTime->setEnabled(enable);
    lblIdleTimeMinutes->setEnabled(enable);
}

void frmQVSettings::chkSuppressAllErrors_Click()
{
    if (chkSuppressAllErrors->Value() == 1) {
        // Suppressing all errors takes in the connection errors, so that box is ticked and locked.
        // Unticking unlocks it but leaves its tick in place.
        chkSuppressConnectionErrors->SetValue(1);
        chkSuppressConnectionErrors->setEnabled(false);
    } else {
        chkSuppressConnectionErrors->setEnabled(true);
    }
}

// Only opens or closes the two boxes; a name or password already entered stays when the login is
// unticked.
void frmQVSettings::chkAutoLogin_Click()
{
    const bool checked = chkAutoLogin->Value() == 1;
    txtUserName->setEnabled(checked);
    txtPassword->setEnabled(checked);
}

void frmQVSettings::chkWindowsAuthentication_Click()
{
    if (chkWindowsAuthentication->Value() == 1) {
        // Windows authentication implies automatic login, so that box is ticked and locked, and
        // the stored name and password are cleared.
        chkAutoLogin->SetValue(1);
        chkAutoLogin->setEnabled(false);
        txtUserName->setText(QString());
        txtPassword->setText(QString());
    } else {
        // The earlier state of the automatic login is not restored: it is unticked, and the user
        // may tick it again.
        chkAutoLogin->SetValue(0);
        chkAutoLogin->setEnabled(true);
    }
    // Has to come last. Ticking chkAutoLogin above runs its rule, which enables both boxes; this
    // closes them again. If its value did not change, no rule ran, and the boxes are closed here
    // all the same.
    txtUserName->setEnabled(false);
    txtPassword->setEnabled(false);
}

// Four boxes form a chain: automatic status, prompt, timeout, accept. Each may be ticked only
// while the one before it is. The tests run from the top down so that each sees what the earlier
// one cleared: unticking the first clears the other three, and the later tests then disable the
// timeout, the accept box and the duration.
void frmQVSettings::EnableAutoStatusControls()
{
    // The writes below change boxes whose rules lead back here. Without this guard each change
    // would start a nested run in the middle of the outer one.
    if (m_inEnableAutoStatusControls)
        return;
    m_inEnableAutoStatusControls = true;
    if (chkAutoStatusIn->Value() == 1) {
        chkPromptBeforeAutoStatus->setEnabled(true);
    } else {
        chkPromptBeforeAutoStatus->setEnabled(false);
        chkPromptBeforeAutoStatus->SetValue(0);
        chkAutoStatusTimeout->SetValue(0);
        chkAutoStatusTimeoutAccept->SetValue(0);
    }
    if (chkPromptBeforeAutoStatus->Value() == 1) {
        chkAutoStatusTimeout->setEnabled(true);
    } else {
        chkAutoStatusTimeout->setEnabled(false);
        chkAutoStatusTimeout->SetValue(0);
        chkAutoStatusTimeoutAccept->SetValue(0);
    }
    if (chkAutoStatusTimeout->Value() == 1) {
        chkAutoStatusTimeoutAccept->setEnabled(true);
        txtAutoStatusTimeoutDuration->setEnabled(true);
    } else {
        chkAutoStatusTimeoutAccept->setEnabled(false);
        txtAutoStatusTimeoutDuration->setEnabled(false);
        chkAutoStatusTimeoutAccept->SetValue(0);
    }
    // The only place where the guard is lifted. A return added above it would leave the guard set,
    // and the rule would never run again for this window.
    m_inEnableAutoStatusControls = false;
}

void frmQVSettings::chkAutoStatusTimeout_Click()
{
    EnableAutoStatusControls();
    // Tested after the chain rule, which may have unticked the box again because the prompt is
    // off. If it is still ticked, the duration is selected so that typing replaces it.
    if (chkAutoStatusTimeout->Value() == 1 && chkAutoStatusTimeout->isEnabled() &&
        txtAutoStatusTimeoutDuration->isEnabled())
        QVMain::Functions().SelectAllText(txtAutoStatusTimeoutDuration, false);
}

// Enabling opens only what the ticks allow: a status combo needs its box ticked, a return combo
// its return box. It closes nothing, so the controls of an unticked box stay as they were.
// Disabling keeps the ticks, and turning the sync on again brings back the same picture.
void frmQVSettings::EnableAutoSyncControls(bool blnSyncEnabled)
{
    for (const AutoSyncState& state : AutoSyncStates()) {
        if (blnSyncEnabled) {
            state.frame->setEnabled(true);
            state.box->setEnabled(true);
            if (state.box->Value() == 1) {
                state.statusCombo->setEnabled(true);
                state.returnBox->setEnabled(true);
            }
            if (state.returnBox->Value() == 1)
                state.returnCombo->setEnabled(true);
        } else {
            // A widget disabled by itself stays disabled in Qt when its parent is enabled. Each
            // control is therefore closed singly and waits for its own condition above. The casts
            // give the list one element type.
            for (QWidget* w :
                 {static_cast<QWidget*>(state.frame), static_cast<QWidget*>(state.box),
                  static_cast<QWidget*>(state.statusCombo), static_cast<QWidget*>(state.returnBox),
                  static_cast<QWidget*>(state.returnCombo)})
                w->setEnabled(false);
        }
    }
}

void frmQVSettings::chkAutoSyncCalendar_Click()
{
    if (chkAutoSyncCalendar->Value() != 1) {
        EnableAutoSyncControls(false);
        return;
    }
    // Turning the sync on always ticks Out of Office, so at least one state takes part.
    chkAutoSyncOutOfOffice->SetValue(1);
    if (cboAutoSyncOutOfOfficeStatusSys->currentIndex() < 0) {
        const QVSettings& settings = QVMain::Settings();
        // Used only when no status is selected yet. A saved status above 0 wins, otherwise the
        // general out status is taken: with 0 saved and OutStatusSys 7, status 7 is asked for.
        QVMain::Functions().cboSetStatus(cboAutoSyncOutOfOfficeStatusSys,
                                         settings.AutoSyncOutOfOfficeStatusSys > 0
                                             ? settings.AutoSyncOutOfOfficeStatusSys
                                             : settings.OutStatusSys,
                                         false);
    }
    // Still needed after the tick above: if Out of Office was already ticked, its rule did not
    // run, and the other states need their controls opened too.
    EnableAutoSyncControls(true);
    // Last on purpose: the Out of Office rule may have moved the focus to its status combo.
    focusIfPossible(txtAutoSyncCalendarFrequency);
}

void frmQVSettings::AutoSyncStateClick(const AutoSyncState& state)
{
    if (state.box->Value() == 1) {
        state.statusCombo->setEnabled(true);
        state.returnBox->setEnabled(true);
        focusIfPossible(state.statusCombo);
    } else {
        state.statusCombo->setEnabled(false);
        // Unticking the return box runs AutoSyncReturnClick, which closes the return combo. The
        // selections in both combos are kept.
        state.returnBox->SetValue(0);
        state.returnBox->setEnabled(false);
    }
}

void frmQVSettings::AutoSyncReturnClick(const AutoSyncState& state)
{
    if (state.returnBox->Value() == 1) {
        state.returnCombo->setEnabled(true);
        focusIfPossible(state.returnCombo);
    } else {
        // Closes the combo without clearing its selection, so ticking the box again shows the same
        // status.
        state.returnCombo->setEnabled(false);
    }
}

void frmQVSettings::optGroupwise_Click()
{
    fmeOutlookAddIn->setVisible(false);
    chkSyncToMailClient->setText(QStringLiteral("Add Quorvane Future Status to GroupWise"));
    chkSyncToMailClient->setToolTip(
        QStringLiteral("If checked, when you add a Future Status in Quorvane the event will be "
                       "added to your GroupWise Calendar."));
    // These options are offered for Outlook only. They are unticked as well as hidden, so that no
    // option the user cannot see stays on.
    for (QVCheckBox* box : {chkPromptForCalendarFolder, chkMaskConfidentialEvents,
                            chkMaskPersonalEvents, chkShowOutlookLocationInComment}) {
        box->setVisible(false);
        box->SetValue(0);
    }
    for (const AutoSyncState& state : AutoSyncStates())
        state.frame->setVisible(true);
}

void frmQVSettings::optOutlook_Click()
{
    fmeOutlookAddIn->setVisible(false);
    chkSyncToMailClient->setText(QStringLiteral("Add Quorvane Future Status to Outlook"));
    chkSyncToMailClient->setToolTip(
        QStringLiteral("If checked, when you add a Future Status in Quorvane the event will be "
                       "added to your Outlook Calendar."));
    // The boxes come back unticked if GroupWise was chosen in between; their earlier ticks are not
    // restored.
    for (QVCheckBox* box : {chkPromptForCalendarFolder, chkMaskConfidentialEvents,
                            chkMaskPersonalEvents, chkShowOutlookLocationInComment})
        box->setVisible(true);
    for (const AutoSyncState& state : AutoSyncStates())
        state.frame->setVisible(true);
}

// Runs at every keystroke, so an empty box is let through while the user retypes; the default is
// filled in when the focus leaves. With the timeout ticked, "301" brings the message and selects
// the text for retyping.
void frmQVSettings::txtAutoStatusTimeoutDuration_Change()
{
    const QString text = vb::Trim(txtAutoStatusTimeoutDuration->text());
    if (text.isEmpty())
        return;
    const double value = vb::Val(text);
    if (value > 0 && value <= 300)
        return;
    if (chkAutoStatusTimeout->Value() == 1) {
        dialogs::MsgBox(QStringLiteral("Please enter a timeout duration between 1 and 300\ror "
                                       "uncheck the timeout setting."),
                        dialogs::vbCritical, QStringLiteral("Invalid Timeout Value"));
        QVMain::Functions().SelectAllText(txtAutoStatusTimeoutDuration, false);
    } else {
        // With the timeout unticked the value is corrected without a message. This write calls the
        // rule again, which ends at once because 15 is in range.
        txtAutoStatusTimeoutDuration->setText(QStringLiteral("15"));
    }
}

void frmQVSettings::txtAutoStatusTimeoutDuration_LostFocus()
{
    if (vb::Trim(txtAutoStatusTimeoutDuration->text()).isEmpty())
        txtAutoStatusTimeoutDuration->setText(QStringLiteral("15"));
}

// Checked on leaving and not while typing. Empty or non-numeric text becomes 15 and "0" becomes 1;
// there is no upper limit here.
void frmQVSettings::txtAutoSyncCalendarFrequency_LostFocus()
{
    const QString text = txtAutoSyncCalendarFrequency->text();
    if (vb::Trim(text).isEmpty() || !settingsnumbers::IsNumeric(text)) {
        txtAutoSyncCalendarFrequency->setText(QStringLiteral("15"));
        return;
    }
    if (vb::Val(text) < 1) {
        // With the tab disabled the value is still corrected, but without a message about a page
        // the user cannot open.
        if (vstOptions->isTabEnabled(kAutoSyncTab))
            dialogs::MsgBox(QStringLiteral("Sorry, the minimum Auto Sync frequency is 1 minute."),
                            dialogs::vbCritical, QStringLiteral("Invalid Auto Sync Frequency"));
        txtAutoSyncCalendarFrequency->setText(QStringLiteral("1"));
    }
}
