/*
 * Carries what the gateway, records, settings, messages, calendar and wizard announce or ask for
 * to the windows, the tray menu and the timers. Each class implements one interface, and
 * ConnectClientEvents installs one lasting object of each. These objects keep no state: they read
 * the loaded windows, the tray tip, the timers and the active user at the moment of the call. In
 * an outage the handlers stop polling, rebuild the menu and start the reconnect timer, and
 * ConnectionBack undoes this. Where a window may be absent, IfLoaded is tested for null.
 */
#include "ClientEvents.h"

#include "BoardRequests.h"
#include "Dialogs.h"
#include "PanelStatusBar.h"
#include "QVApplication.h"
#include "QVCalendarRequests.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVRecordEvents.h"
#include "QVSettingsEvents.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "QVWizardShellRequests.h"
#include "RegionalDateTime.h"
#include "UserImportOpener.h"
#include "frmQVAdmin.h"
#include "frmQVCountdown.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVResourceWizard.h"
#include "frmQVSettings.h"
#include "frmQVStatus.h"
#include "frmQVTarquelAdmin.h"
#include "frmQVView.h"
#include "frmQVWarningSysTray.h"
#include "modQVMain.h"

#include <QDateTimeEdit>
#include <QTabBar>
#include <QTimer>

namespace
{

class GatewayEvents final : public QVGatewayEvents
{
public:
    // With no main window loaded the line is dropped, so tracing never depends on that window.
    void DebugLine(const QString& strLine) override
    {
        if (frmQVMain* main = frmQVMain::IfLoaded())
            main->LogDebugInfo(strLine);
    }

    void FirstFailure() override
    {
        const QString cr = QStringLiteral("\r");
        const QString strMessage =
            QStringLiteral("Quorvane is unable to contact the server.") + cr + cr +
            QStringLiteral("Please click OK to check the connection settings or click Cancel "
                           "to exit Quorvane.") +
            cr + cr +
            QStringLiteral("Once in the settings, you can check \"Suppress Connection Error "
                           "Messages\"") +
            cr + QStringLiteral("to not show this message again.");
        const int answer = dialogs::MsgBox(strMessage, dialogs::vbCritical + dialogs::vbOKCancel,
                                           QStringLiteral("Quorvane Server Not Available"));
        // Cancel unloads the main window and must return here, otherwise the settings would still
        // open for a user who chose to exit. Any other answer goes on to the settings.
        if (answer == dialogs::vbCancel) {
            QVFunctionsOpenForms::UnloadForm(frmQVMain::IfLoaded());
            return;
        }

        // The cursor is restored and the forms are closed before ShowModal, because nothing after
        // a modal call runs until its window is closed.
        QVWaitCursor::RestoreDefault();
        QVMain::Functions().CloseForms(true);
        frmQVSettings::Form().ShowModal();
    }

    void ConnectionLost() override { modQVMain::StopPolling(); }

    void OutageNoticed() override { modQVMain::BuildMenuItems(true); }

    // This timer is also the record of a reconnect in progress: Reconnecting reads whether it is
    // active, and ConnectionBack stops it.
    void ReconnectStarted() override { frmQVMain::Form().tmrReconnectNetwork->start(); }

    // Ends the program only when the main window is not among the open forms; with that window
    // open nothing is done here.
    void ExitDuringReconnect() override
    {
        if (!QVMain::Functions().CheckForOpenForm(QStringLiteral("frmQVMain")))
            modQVMain::EndProgram();
    }

    // The reconnect timer stops in every case, but the rest runs only if the tray showed an
    // outage. A connection that comes back unnoticed therefore causes no menu rebuild and no
    // reload.
    void ConnectionBack() override
    {
        if (frmQVMain* main = frmQVMain::IfLoaded())
            main->tmrReconnectNetwork->stop();
        if (!OutageShown())
            return;
        // OutageShown reads the tray tip, so it has to be asked before this rebuild, which may
        // change the tip.
        modQVMain::BuildMenuItems(false);
        // With nobody signed in, the menu is restored but the board and polling are left alone.
        if (!QVMain::ActiveUser().ValidUser())
            return;
        frmQVView& board = frmQVView::Form();
        board.LoadLegendColors();
        modQVMain::StartPolling();
        // The board shows the server's rows again at once, once the answer that ended the
        // outage has been handled.
        QTimer::singleShot(0, &board, [] {
            // The call is queued, so the board may be unloaded or the user signed out before it
            // runs; both are tested again. The board as context object also drops the call if it
            // is destroyed first.
            if (frmQVView* view = frmQVView::IfLoaded(); view && QVMain::ActiveUser().ValidUser())
                view->ReloadGrid(false);
        });
    }

    void DateRead(const QDateTime& value) override
    {
        frmQVMain::Form().TempDate->setDateTime(value);
    }

    void SessionEnded() override
    {
        // Copied before the user is told of the session's end, since that call may clear the
        // record, and the name is needed below to sign the same user in again.
        const QString userName = QVMain::ActiveUser().UserName;
        QVMain::ActiveUser().SessionEndedByServer();
        dialogs::MsgBox(QStringLiteral("The server has ended your Quorvane session: you were "
                                       "signed out elsewhere, your account was disabled, or the "
                                       "session expired. Please sign in again."),
                        dialogs::vbExclamation, QStringLiteral("Session Ended"));
        frmQVLogin::Form().SignInAgain(userName);
    }

    // A number above 0 ties a request to the click or key that led to it; 0 means it came from a
    // timer, a queued call or the network.
    quint64 UserAction() const override { return QVApplication::CurrentAction(); }

    // The outage is not kept as a flag but recognised by the text in the tray tip. If the tip
    // stopped containing ServerUnavailableTip, ConnectionBack would return early and polling would
    // not restart. Without a main window the answer is false.
    bool OutageShown() const override
    {
        const frmQVMain* main = frmQVMain::IfLoaded();
        return main && main->TrayTip().contains(modQVMain::ServerUnavailableTip());
    }

    bool Reconnecting() const override
    {
        const frmQVMain* main = frmQVMain::IfLoaded();
        return main && main->tmrReconnectNetwork->isActive();
    }

    qint32 ActiveContactSys() const override { return QVMain::ActiveContact().ContactSys; }

    // Null while the main window is not loaded, so callers must test the result.
    tcp::SocketControl* ChatSocket() const override
    {
        frmQVMain* main = frmQVMain::IfLoaded();
        return main ? main->MerrowSocket : nullptr;
    }
};

class RecordEvents final : public QVRecordEvents
{
public:
    void StatusSent() override { modQVMain::BuildMenuItems(false); }

    // A status text of "In" fills the panel with "Status: In". Without a loaded board there is
    // nothing to update.
    void OwnStatusShown(const QString& strStatusText) override
    {
        if (frmQVView* view = frmQVView::IfLoaded()) {
            view->StatusBarBottom->SetPanelText(QStringLiteral("status"),
                                                QStringLiteral("Status: ") + strStatusText);
            view->ShowOwnStatus();
        }
    }

    // The countdown window follows the counter flag of the user's own new status.
    void OwnStatusChanged(qint32 lngStatusSys, const QString& strDateTimeReturning,
                          bool blnUseCounter) override
    {
        // Unloaded before the flag is tested: a status without a counter must not leave the
        // previous countdown running, and one with a counter starts from a fresh window.
        frmQVCountdown::Unload();
        if (!blnUseCounter)
            return;
        frmQVCountdown::Form().LoadForm(QString::number(lngStatusSys), strDateTimeReturning,
                                        text::RegionalDateTimeText(QDateTime::currentDateTime()));
        // The board is activated again after the countdown has loaded, but a minimised board is
        // left as it is.
        if (frmQVView* view = frmQVView::IfLoaded(); view && !view->isMinimized())
            view->activateWindow();
    }

    // The tab is recognised by its data, not by its position or caption, so reordering or renaming
    // tabs does not matter. With no current tab the data is empty and the answer is false.
    bool CustomersViewShown() const override
    {
        const frmQVView* view = frmQVView::IfLoaded();
        return view && view->ActiveView == 3 && view->TabCategories &&
               view->TabCategories->tabData(view->TabCategories->currentIndex()).toString() ==
                   QLatin1String("ViewChoiceCustomers");
    }
};

class SettingsEvents final : public QVSettingsEvents
{
public:
    void ViewOptionsChanged() override { modQVMain::ApplyViewOptions(); }
    // Passes false, where the board's Logoff passes true to have the sign-in window shown empty
    // whatever the automatic sign-in says.
    void SignInRequested() override { frmQVLogin::Form().Login(false); }
};

class MessagesRequests final : public QVMessagesRequests
{
public:
    void ShowChatOptions() override
    {
        frmQVSettings& options = frmQVSettings::Form();
        // The tab is chosen before the window is shown, so it appears on the right page; raise and
        // activateWindow bring forward one that is already open.
        options.vstOptions->setCurrentIndex(kChatOptionsTab);
        options.show();
        options.raise();
        options.activateWindow();
    }
    void UpdateNoteCountFromDatabase() override { frmQVMain::Form().UpdateNoteCountFromDatabase(); }
    void ChangeMultipleStatuses(const QVCollection<QVContact>& contacts) override
    {
        // A dialog open on one person is closed first: its state must not carry over.
        frmQVStatus::Unload();
        // Both members are static and are set between Unload and Form, so the new dialog finds
        // them when it is created. The collection is the dialog's own, not a reference to the
        // caller's.
        frmQVStatus::colContactsSelected = std::make_unique<QVCollection<QVContact>>(contacts);
        frmQVStatus::blnMultipleSend = true;
        frmQVStatus& dialog = frmQVStatus::Form();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    }

private:
    // Counted from 0, so this is the sixth tab; inserting a tab before it means changing the
    // number.
    static constexpr int kChatOptionsTab = 5;
};

// The calendar's synchronisation run by hand holds the automatic one off; its trace goes to
// the debug log; the day views' tips go to the main window's shared tip.
class CalendarRequests : public QVCalendarRequests
{
public:
    void SuspendAutoSync() override
    {
        frmQVMain& main = frmQVMain::Form();
        main.tmrAutoCalendarSync->stop();
        // Time already counted is discarded, so after ResumeAutoSync the wait begins again from
        // zero.
        main.lngCalSyncTimeElapsed = 0;
    }
    void ResumeAutoSync() override { frmQVMain::Form().tmrAutoCalendarSync->start(); }
    bool WizardLoaded() override { return frmQVResourceWizard::IsLoaded(); }
    // Asked as the user's close, which the wizard's changes may keep open.
    bool UnloadWizard() override
    {
        frmQVResourceWizard* wizard = frmQVResourceWizard::IfLoaded();
        // True means no wizard is in the way: none was loaded, or it agreed to close. False means
        // it stayed open, and the caller must not go on as if it were gone.
        return !wizard || wizard->UnloadForm(forms::vbFormControlMenu);
    }
    void WizardLoadForm(const QString& strEventName, const QDateTime& start,
                        const QDateTime& end) override
    {
        frmQVResourceWizard& wizard = frmQVResourceWizard::Form();
        // Tagged before loading, so the tag is already in place for whatever the load reads or
        // shows.
        SetFormTag(&wizard, QStringLiteral("MODAL"));
        wizard.LoadForm(strEventName, text::RegionalDateTimeText(start),
                        text::RegionalDateTimeText(end));
    }
    void WizardLoadEvent(qint32 lngEventSys, const QString& strEventName) override
    {
        frmQVResourceWizard& wizard = frmQVResourceWizard::Form();
        SetFormTag(&wizard, QStringLiteral("MODAL"));
        wizard.LoadEvent(lngEventSys, strEventName);
    }
    void LogDebugInfo(const QString& strData, bool blnNoTimeStamp) override
    {
        frmQVMain::Form().LogDebugInfo(strData, blnNoTimeStamp);
    }
    // The timer's tag holds the item last hovered, so repeated moves over one item do not restart
    // the delay. Items 4, 4, 7 start the timer at the first 4 and again at 7. An item of 0 or less
    // clears the text and sets the tag to -1, so coming back to 7 starts the timer again.
    void HoverToolTip(int item, const QString& strText) override
    {
        frmQVMain& main = frmQVMain::Form();
        if (item > 0) {
            SetFormTag(main.ctToolTip, strText);
            if (main.tmrToolTip->property("Tag").toString() != QString::number(item))
                main.tmrToolTip->start();
            main.tmrToolTip->setProperty("Tag", QString::number(item));
        } else {
            main.tmrToolTip->setProperty("Tag", QStringLiteral("-1"));
            SetFormTag(main.ctToolTip, QString());
            main.SetToolTipText(QString());
        }
    }
};

// The wizard's welcome notice, shown modally before the wizard.
class WizardShellRequests final : public QVWizardShellRequests
{
public:
    void ShowWelcomeNotice() override
    {
        frmQVWarningSysTray& notice = frmQVWarningSysTray::Form();
        // Type 1 selects the welcome text, where the tray notice uses 0; it is set on each use
        // because both share this one window.
        notice.SetWarningMessageType(1);
        SetFormTag(&notice, QStringLiteral("MODAL"));
        notice.ShowNotice();
    }
};

} // namespace

void ConnectClientEvents()
{
    // Static because Install receives only their addresses, which must stay valid for the whole
    // run. A second call installs the same objects again.
    static GatewayEvents gateway;
    static RecordEvents records;
    static SettingsEvents settings;
    static MessagesRequests messages;
    static CalendarRequests calendar;
    static WizardShellRequests wizard;
    QVGatewayEvents::Install(&gateway);
    QVRecordEvents::Install(&records);
    QVSettingsEvents::Install(&settings);
    QVMessagesRequests::Install(&messages);
    QVCalendarRequests::Install(&calendar);
    QVWizardShellRequests::Install(&wizard);
    ConnectBoardRequests();
    InstallUserImport();
    // The administration window is looked up when the console is opened, not now, when it need not
    // be loaded.
    frmQVAdmin::ConsoleOpener() = [] { frmQVTarquelAdmin::ShowConsole(frmQVAdmin::IfLoaded()); };
}
