/*
 * Keeps the program alive behind a tray icon and turns menu choices, icon clicks and timer ticks
 * into calls on the other windows. The menu is built first, because the tray icon and the fallback
 * window both carry it. Menu choices and icon clicks are held back while a modal window is up.
 * tmrReconnectNetwork doubles as the sign that the server is away: while it is active, views and
 * status changes give way to a notice. Closing this window is the way out; the gateway's
 * ExitingProgram flag marks that it has begun.
 */
#include "frmQVMain.h"

#include "DesktopRequests.h"
#include "Dialogs.h"
#include "PopupNotify.h"
#include "PrivateLogFile.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVMessageBlock.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SocketControl.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "WindowFlags.h"
#include "ctList.h"
#include "frmQVAbout.h"
#include "frmQVAdmin.h"
#include "frmQVCustomerNoteManager.h"
#include "frmQVLogin.h"
#include "frmQVNotificationManagement.h"
#include "frmQVSettings.h"
#include "frmQVStatus.h"
#include "frmQVTarquelAdmin.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"
#include "modQVMainLists.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// The parent owns the timer. One started here cannot tick before the event loop runs again, so the
// constructor may connect its handler some lines later.
QTimer* makeTimer(QObject* parent, const char* name, int interval, bool running)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    if (running)
        timer->start();
    return timer;
}

// Made stopped; whoever needs the delay calls start(), and another start() before the tick begins
// the delay anew.
QTimer* makeOneShot(QObject* parent, const char* name, int interval)
{
    QTimer* timer = makeTimer(parent, name, interval, false);
    timer->setSingleShot(true);
    return timer;
}

// The long time format of the regional settings, without a time-zone part.
QString longTimeText(const QTime& time)
{
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format the letter t stands for the zone, which a bare QTime does not have.
    // "HH:mm:ss t" becomes "HH:mm:ss " and the trim below takes the blank left at the end.
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

QAction* entry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

frmQVMain::frmQVMain()
{
    setObjectName(QStringLiteral("frmQVMain"));
    setWindowTitle(QStringLiteral("Quorvane"));

    // Has to come first: SetMenu and BuildNoTrayWindow both use mnuPopupSys, which is created in
    // here.
    BuildTrayMenu();
    m_tray = new SystemTray(this);
    m_tray->SetMenu(mnuPopupSys);
    m_tray->SetClickHandler([this](bool blnDouble) { Form_MouseMove(blnDouble); });
    m_tray->SetAvailabilityHandler(
        [this](bool blnAvailable) { Tray_AvailabilityChanged(blnAvailable); });
    BuildNoTrayWindow();

    // A date control used for its value alone, by SetTempDate. The explicit hide() keeps it, and
    // ctToolTip below, off the screen when this window is shown on a desktop without a tray; a
    // child not hidden would appear with its parent.
    TempDate = new QDateTimeEdit(this);
    TempDate->setObjectName(QStringLiteral("TempDate"));
    TempDate->hide();

    // Must start stopped, since an active timer means that a reconnect is going on: sign-in, views
    // and status changes would all be turned away with the notice.
    tmrReconnectNetwork = makeTimer(this, "tmrReconnectNetwork", 10000, false);
    tmrAutoCalendarSync = makeTimer(this, "tmrAutoCalendarSync", 60000, true);
    tmrCheckNetwork = makeTimer(this, "tmrCheckNetwork", 1000, true);
    // Stopped until a sign-in succeeds; frmQVLogin::SignIn sets its interval and starts it.
    tmrMouseActivity = makeTimer(this, "tmrMouseActivity", 1000, false);
    tmrUpdateStatus = makeTimer(this, "tmrUpdateStatus", 30000, true);
    tmrChatReconnect = makeTimer(this, "tmrChatReconnect", 30000, true);
    tmrToolTip = makeOneShot(this, "tmrToolTip", 500);
    tmrToolTip->setProperty("Tag", QStringLiteral("-1"));
    ctToolTip = new QWidget(this);
    ctToolTip->setObjectName(QStringLiteral("ctToolTip"));
    ctToolTip->hide();
    tmrClosePopup = makeOneShot(this, "tmrClosePopup", 4000);
    tmrPopupMenu = makeOneShot(this, "tmrPopupMenu", 1);
    connect(tmrReconnectNetwork, &QTimer::timeout, this, &frmQVMain::tmrReconnectNetwork_Timer);
    connect(tmrPopupMenu, &QTimer::timeout, this, &frmQVMain::tmrPopupMenu_Timer);
    connect(tmrChatReconnect, &QTimer::timeout, this, &frmQVMain::tmrChatReconnect_Timer);
    connect(tmrMouseActivity, &QTimer::timeout, this, &frmQVMain::tmrMouseActivity_Timer);
    connect(tmrUpdateStatus, &QTimer::timeout, this, &frmQVMain::tmrUpdateStatus_Timer);
    connect(tmrAutoCalendarSync, &QTimer::timeout, this, &frmQVMain::tmrAutoCalendarSync_Timer);
    connect(tmrClosePopup, &QTimer::timeout, this, &frmQVMain::tmrClosePopup_Timer);
    connect(tmrToolTip, &QTimer::timeout, this, &frmQVMain::tmrToolTip_Timer);

    NotificationsPopup = new controls::PopupNotify(this);
    connect(NotificationsPopup, &controls::PopupNotify::Clicked, this,
            &frmQVMain::NotificationsPopup_Click);

    MerrowSocket = new tcp::SocketControl(this);
    MerrowSocket->setObjectName(QStringLiteral("MerrowSocket"));
    m_chatReader = std::make_unique<QVChatFrameReader>(QVMain::Functions());
    connect(MerrowSocket, &tcp::SocketControl::ConnectEvent, this,
            &frmQVMain::MerrowSocket_Connect);
    connect(MerrowSocket, &tcp::SocketControl::DataArrival, this,
            &frmQVMain::MerrowSocket_DataArrival);
    connect(MerrowSocket, &tcp::SocketControl::CloseEvent, this, &frmQVMain::MerrowSocket_Close);
    connect(MerrowSocket, &tcp::SocketControl::ErrorEvent, this, &frmQVMain::MerrowSocket_Error);
    // The board is looked up when a message is shown, not here, so building this window does not
    // bring the board into being.
    ChatOutput = [](QVMessageBlock& block, qint32 lngUserNameColor, qint32 lngMessageColor) {
        frmQVView::Form().DisplayOutput(block, lngUserNameColor, lngMessageColor);
    };
    // Held as a function value, like ChatOutput above, so the source of the activity reading can
    // be exchanged without touching the code that calls it.
    ReadDesktopActivity = &sys::ReadDesktopActivity;
}

frmQVMain::~frmQVMain() = default;

void frmQVMain::BuildTrayMenu()
{
    mnuPopupSys = new QMenu(this);
    mnuPopupSys->setObjectName(QStringLiteral("mnuPopupSys"));
    QMenu* m = mnuPopupSys;
    mnuMyStatus = entry(m, "mnuMyStatus", QStringLiteral("My Status"));
    mnuPopStatus = m->addMenu(QStringLiteral("Change Status"));
    mnuPopStatus->setObjectName(QStringLiteral("mnuPopStatus"));
    mnuChangeMultipleStatuses =
        entry(m, "mnuChangeMultipleStatuses", QStringLiteral("Change Multiple &User's Statuses"));
    m->addSeparator();
    mnuMyCalendar = entry(m, "mnuMyCalendar", QStringLiteral("My &Calendar"));
    mnuResourceCalendar = entry(m, "mnuResourceCalendar", QStringLiteral("&Resource Calendar"));
    mnuResourceSchedulingWizard =
        entry(m, "mnuResourceSchedulingWizard", QStringLiteral("Resource Scheduling Wizard"));
    mnuFindContact = entry(m, "mnuFindContact", QStringLiteral("&Find Contact"));
    m->addSeparator();
    mnuLeaveMessage = entry(m, "mnuLeaveMessage", QStringLiteral("&Leave Note"));
    mnuReadNotes = entry(m, "mnuReadNotes", QStringLiteral("Read My &Notes"));
    mnuSendInstantMessage =
        entry(m, "mnuSendInstantMessage", QStringLiteral("S&end Instant Message"));
    m->addSeparator();
    mnuNotificationManagement =
        entry(m, "mnuNotificationManagement", QStringLiteral("&Pop-up Notification Management"));
    m->addSeparator();
    mnuMiniView = entry(m, "mnuMiniView", QStringLiteral("Open &Mini View"));
    mnuStandardView = entry(m, "mnuStandardView", QStringLiteral("Open &Standard View"));
    m->addSeparator();
    mnuPopRestore = entry(m, "mnuPopRestore", QStringLiteral("Open Quorvane Browser Interface"));
    mnuPopAdmin = entry(m, "mnuPopAdmin", QStringLiteral("&Administrator"));
    mnuPopCustomerNoteManager =
        entry(m, "mnuPopCustomerNoteManager", QStringLiteral("Customer No&te Manager"));
    mnuPopTarquelAdmin = entry(m, "mnuPopTarquelAdmin", QStringLiteral("Master A&dmin"));
    m->addSeparator();
    mnuSettings = entry(m, "mnuSettings", QStringLiteral("&Settings"));
    mnuHelp = entry(m, "mnuHelp", QStringLiteral("&Help"));
    mnuAbout = entry(m, "mnuAbout", QStringLiteral("About Quorvane..."));
    m->addSeparator();
    mnuSignIn = entry(m, "mnuSignIn", QStringLiteral("Sign &In"));
    mnuSignInAs = entry(m, "mnuSignInAs", QStringLiteral("Sign In As ..."));
    mnuSignOut = entry(m, "mnuSignOut", QStringLiteral("Sign &Out"));
    m->addSeparator();
    mnuExit = entry(m, "mnuExit", QStringLiteral("E&xit"));

    // Until the rights are applied at sign-in, the rights-gated entries are away.
    mnuPopRestore->setEnabled(false);
    mnuPopAdmin->setVisible(false);
    mnuPopCustomerNoteManager->setVisible(false);
    mnuPopTarquelAdmin->setVisible(false);

    Command(mnuMyStatus, &frmQVMain::mnuMyStatus_Click);
    Command(mnuChangeMultipleStatuses, &frmQVMain::mnuChangeMultipleStatuses_Click);
    Command(mnuFindContact, &frmQVMain::mnuFindContact_Click);
    Command(mnuLeaveMessage, &frmQVMain::mnuLeaveMessage_Click);
    Command(mnuReadNotes, &frmQVMain::mnuReadNotes_Click);
    Command(mnuMyCalendar, &frmQVMain::mnuMyCalendar_Click);
    Command(mnuResourceCalendar, &frmQVMain::mnuResourceCalendar_Click);
    Command(mnuResourceSchedulingWizard, &frmQVMain::mnuResourceSchedulingWizard_Click);
    Command(mnuSendInstantMessage, &frmQVMain::mnuSendInstantMessage_Click);
    Command(mnuNotificationManagement, &frmQVMain::mnuNotificationManagement_Click);
    Command(mnuMiniView, &frmQVMain::mnuMiniView_Click);
    Command(mnuStandardView, &frmQVMain::mnuStandardView_Click);
    Command(mnuPopRestore, &frmQVMain::mnuPopRestore_Click);
    Command(mnuPopAdmin, &frmQVMain::mnuPopAdmin_Click);
    Command(mnuPopTarquelAdmin, &frmQVMain::mnuPopTarquelAdmin_Click);
    Command(mnuPopCustomerNoteManager, &frmQVMain::mnuPopCustomerNoteManager_Click);
    Command(mnuSettings, &frmQVMain::mnuSettings_Click);
    Command(mnuHelp, &frmQVMain::mnuHelp_Click);
    Command(mnuAbout, &frmQVMain::mnuAbout_Click);
    Command(mnuSignIn, &frmQVMain::mnuSignIn_Click);
    Command(mnuSignInAs, &frmQVMain::mnuSignInAs_Click);
    Command(mnuSignOut, &frmQVMain::mnuSignOut_Click);
    Command(mnuExit, &frmQVMain::mnuExit_Click);
    // Covers an end of the program that did not begin with this window, so that the closing steps
    // still run.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmQVMain::SessionQuit);
    // One connection on the submenu serves all its status entries, including any added after this
    // point. An entry is known by its object name and carries its zero-based position in the Index
    // property; without that property toInt() would give 0 and choose the first status. Because
    // the handler needs this number, Command cannot be used, and the modal check is repeated here.
    connect(mnuPopStatus, &QMenu::triggered, this, [this](QAction* item) {
        if (item->objectName() == QLatin1String("mnuPopOptions") && !BringBackModalWindow())
            mnuPopOptions_Click(item->property("Index").toInt());
    });
}

// A command of the tray menu while a modal window holds the input brings that window back, as
// a click on the icon does: the command would sign out, unload or change windows under the
// modal window's wait.
void frmQVMain::Command(QAction* item, void (frmQVMain::*handler)())
{
    connect(item, &QAction::triggered, this, [this, handler] {
        if (!BringBackModalWindow())
            (this->*handler)();
    });
}

// True means that a modal window was found and brought forward, and that the caller must drop what
// it was about to do.
bool frmQVMain::BringBackModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    desktop::BringToFront(modal);
    return true;
}

void frmQVMain::BuildNoTrayWindow()
{
    // Where the desktop has no tray, this window is shown and carries the menu.
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuBar"));
    // This is the same menu object as the tray's, not a copy, so entries enabled, hidden or
    // rebuilt for one show alike in the other.
    bar->addMenu(mnuPopupSys)->setText(QStringLiteral("&Quorvane"));
    layout->setMenuBar(bar);
    auto* notice = new QLabel(QStringLiteral("Quorvane is running. This desktop has no system "
                                             "tray, so its menu is here:\nopen \"Quorvane\" "
                                             "above. Closing this window ends Quorvane."),
                              this);
    notice->setObjectName(QStringLiteral("lblNoTray"));
    layout->addWidget(notice);
    setMinimumSize(layout->sizeHint());
}

// The window is on the screen just when the tray is not. It can change while the program runs, so
// both directions are handled.
void frmQVMain::Tray_AvailabilityChanged(bool blnAvailable)
{
    if (blnAvailable) {
        hide();
        return;
    }
    show();
    raise();
}

// A double click opens the preferred view and does nothing while nobody is signed in. A single
// click runs My Status if the settings allow it, a user is signed in, the network is up and the
// entry is enabled; if one of these fails it opens the menu. The user is tested before the
// network, so a signed-out click does not ask for the connection.
void frmQVMain::Form_MouseMove(bool blnDouble)
{
    // While a modal window holds the input, a click on the icon brings that window back.
    if (BringBackModalWindow())
        return;
    if (blnDouble) {
        if (QVMain::ActiveUser().ValidUser())
            ShowApplicationView(QVMain::Settings().ViewChoice, false, false);
        return;
    }
    if (!QVMain::Settings().LeftClickShowMenu && QVMain::ActiveUser().ValidUser() &&
        QVMain::Settings().NetworkConnected(true) && mnuMyStatus->isEnabled())
        mnuMyStatus->trigger();
    else
        tmrPopupMenu->start();
}

// Answers a further start of the program: the sign-in if nobody is signed in, the board opened if
// it is off the screen, or the board brought to the front.
void frmQVMain::SecondStart()
{
    if (!QVMain::ActiveUser().ValidUser()) {
        frmQVLogin::Form().Login(false);
        return;
    }
    frmQVView* board = frmQVView::IfLoaded();
    // A minimised board counts as being on the screen, so it goes to BringToFront below and keeps
    // its view and layout.
    if (!board || (!board->isVisible() && !board->isMinimized())) {
        // Off the screen (in the tray, or never shown): opened in the view it has.
        const bool known = board && board->ActiveView >= 1 && board->ActiveView <= 3;
        ShowApplicationView(known ? board->ActiveView : QVMain::Settings().ViewChoice, false,
                            false);
        return;
    }
    desktop::BringToFront(board);
}

void frmQVMain::ChangeSystemTray(SystemTray::Image image, const QString& strTip)
{
    m_tray->Show(image, strTip);
}

void frmQVMain::SetToolTipText(const QString& strText)
{
    ctToolTip->setToolTip(strText);
    if (strText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), strText);
}

// Shows the text waiting in ctToolTip's tag. Line ends are made uniform first, "a\r\nb" becoming
// "a\nb", and the result is stored back, so the tag and the shown text agree.
void frmQVMain::tmrToolTip_Timer()
{
    const QString strTip = FormTag(ctToolTip).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    SetFormTag(ctToolTip, strTip);
    SetToolTipText(strTip);
    tmrToolTip->stop();
}

void frmQVMain::ChangeToolTip(const QString& strTip)
{
    m_tray->SetTip(strTip);
}

// The two directions differ on purpose of use: false greys everything that needs a user and leaves
// the sign-in entries alone; true with a user enables the list and the status submenu; true
// without a user enables just the two sign-in entries and leaves the rest as it was.
void frmQVMain::EnableMenu(bool blnEnable)
{
    // The entries enabled here once a user is signed in; three more are only disabled here.
    const QList<QAction*> withUser = {
        mnuMyStatus,    mnuResourceCalendar, mnuResourceSchedulingWizard,
        mnuFindContact, mnuLeaveMessage,     mnuReadNotes,
        mnuSignOut,     mnuMiniView,         mnuStandardView};
    if (!blnEnable) {
        for (QAction* action : withUser)
            action->setEnabled(false);
        mnuPopStatus->setEnabled(false);
        mnuChangeMultipleStatuses->setEnabled(false);
        mnuNotificationManagement->setEnabled(false);
        mnuSendInstantMessage->setEnabled(false);
        return;
    }
    if (QVMain::ActiveUser().ValidUser()) {
        for (QAction* action : withUser)
            action->setEnabled(true);
        mnuPopStatus->setEnabled(true);
        return;
    }
    mnuSignIn->setEnabled(true);
    mnuSignInAs->setEnabled(true);
}

// Returns the line exactly as it was logged, so a caller can show the same text. The stamp is the
// time of day without a date, in the form "14:05:09 - text" where the regional format is HH:mm:ss.
QString frmQVMain::LogDebugInfo(const QString& strData, bool blnNoTimeStamp)
{
    const QString line = blnNoTimeStamp
                             ? strData
                             : longTimeText(QTime::currentTime()) + QStringLiteral(" - ") + strData;
    sys::AppendPrivateLogLine(QStringLiteral("DebugInfo.txt"), line);
    return line;
}

void frmQVMain::ShowReconnectNotice()
{
    const QString cr = QStringLiteral("\r");
    ShowNotificationsPopup(nullptr,
                           QStringLiteral("Quorvane") + cr + QStringLiteral("Connection Lost") +
                               cr + QString(22, QLatin1Char('_')) + cr +
                               QStringLiteral("Reconnect in Progress. Please wait while Quorvane "
                                              "reconnects to the server."),
                           QStringLiteral("Reconnect in Progress"), QString(), 0);
}

// Goes to the target through the first of a month, so that no step between meets a day its month
// lacks. From 31 January 2024 to 2023, 2, 15 the control passes 1 January 2024, 1 January 2023 and
// 1 February 2023 before the 15th. With day 30 the last step is impossible and 1 February 2023
// stays. With month 13 the month step fails and the day is set in January.
void frmQVMain::SetTempDate(qint16 intYear, qint16 intMonth, qint16 intDay)
{
    // Each step is applied on its own; a date the step cannot make leaves the value as it was.
    const auto step = [this](int year, int month, int day) {
        const QDate date(year, month, day);
        if (date.isValid())
            TempDate->setDate(date);
    };
    const QDate before = TempDate->date();
    step(before.year(), before.month(), 1);
    step(TempDate->date().year(), 1, 1);
    step(intYear, 1, 1);
    step(intYear, intMonth, 1);
    step(TempDate->date().year(), TempDate->date().month(), intDay);
}

// Prepares the board in a fixed order: saved place and group, view number, window state, tabs, and
// then the showing. With blnNoShow it stops before the showing, so the board is set up but not
// opened here. Without a signed-in user or a connection nothing happens and nothing is said;
// during a reconnect the notice appears instead.
void frmQVMain::ShowApplicationView(qint32 SelectedViewType, bool blnNoShow,
                                    bool blnSkipWindowResize)
{
    if (tmrReconnectNetwork->isActive()) {
        ShowReconnectNotice();
        return;
    }
    QVSettings& settings = QVMain::Settings();
    if (!QVMain::ActiveUser().ValidUser() || !settings.NetworkConnected(false))
        return;
    frmQVView& board = frmQVView::Form();
    if (settings.UseWindowSettings) {
        // The saved rectangle is used only when both sizes are above 0; a width of 0 with a height
        // of 600 leaves the board where it is. Left and top are not tested, as a screen to the
        // left of or above the main one gives negative values.
        if (settings.WindowQVViewWidth > 0 && settings.WindowQVViewHeight > 0)
            board.setGeometry(TwipsToPixels(settings.WindowQVViewLeft),
                              TwipsToPixels(settings.WindowQVViewTop),
                              TwipsToPixels(settings.WindowQVViewWidth),
                              TwipsToPixels(settings.WindowQVViewHeight));
        // The saved key decides the screen: MyFriends gives 1, MyCompanies 2, everything else 0 as
        // the key of a group. If no available group has that key, the active group stays, but the
        // board still takes the key as its selected tab.
        const QString& key = settings.SelectedGroupKey;
        if (key == QLatin1String("MyFriends")) {
            board.strTabSelected = key;
            board.ActiveScreen = 1;
        } else if (key == QLatin1String("MyCompanies")) {
            board.strTabSelected = key;
            board.ActiveScreen = 2;
        } else {
            if (auto group = modQVMain::colAvailableGroups().Find(key))
                QVMain::SetActiveGroup(group);
            board.strTabSelected = key;
            board.ActiveScreen = 0;
        }
    }
    board.ActiveView = SelectedViewType;
    if (!blnSkipWindowResize) {
        // The saved state is 2 for maximised and 1 for minimised; other values give a normal
        // window. Callers that must not disturb the present state pass blnSkipWindowResize.
        if (settings.WindowQVViewState == 2)
            board.setWindowState(Qt::WindowMaximized);
        else if (settings.WindowQVViewState == 1)
            board.setWindowState(Qt::WindowMinimized);
        else
            board.setWindowState(Qt::WindowNoState);
    }
    board.FormatTabs(false, false);
    board.raise();
    // A view number other than 2 or 3 selects the standard tab, although ActiveView above keeps
    // the number as it was passed.
    switch (SelectedViewType) {
    case 2:
        board.SelectViewTab(QStringLiteral("ViewChoiceMini"));
        break;
    case 3:
        board.SelectViewTab(QStringLiteral("ViewChoiceCustomers"));
        break;
    default:
        board.SelectViewTab(QStringLiteral("ViewChoiceStandard"));
        break;
    }
    if (blnNoShow)
        return;
    // The guest log takes the place of the status grid and the group tabs, so opening a view puts
    // those two back. The control may not exist yet, hence the first test.
    if (board.ctGuestLog && board.ctGuestLog->isVisible()) {
        board.ctGuestLog->hide();
        board.gridStatus->show();
        board.TabGroups->show();
    }
    // show() does not lift the minimised state, so a board whose saved state is 1 opens minimised.
    if (board.isMinimized()) {
        board.show();
        board.raise();
        board.activateWindow();
    } else {
        // A modal box still up (About, as a later start of the program brings the board up)
        // stays above it with the keys.
        desktop::BringToFront(&board);
    }
    modQVMain::ApplyViewOptions();
}

// Sets the user's status from a Change Status entry. A status that needs a comment goes to the
// status window, the others are stored at once, and the menu is rebuilt on either way, also when
// storing failed.
void frmQVMain::mnuPopOptions_Click(int Index)
{
    // While the server is away nothing is sent: the notice says why.
    if (tmrReconnectNetwork->isActive()) {
        ShowReconnectNotice();
        return;
    }
    const auto& statuses = modQVMain::colAvailableStatuses();
    // Index counts from 0 and the list from 1, so entry 0 is Item(1). With five statuses, Index 4
    // passes and 5 is turned away; a menu older than the list can therefore not reach past its
    // end.
    if (Index < 0 || Index + 1 > statuses.Count())
        return;
    const auto status = statuses.Item(Index + 1);
    if (QVMain::Functions().RequireComment(status->StatusSys)) {
        // The status window takes a shared pointer, but the active row belongs to QVMain. The
        // empty deleter lends it: releasing the last pointer does not delete the row.
        frmQVStatus::ShowForRow(
            std::shared_ptr<QVStatusRow>(&QVMain::ActiveStatusRow(), [](QVStatusRow*) {}),
            status->StatusSys);
        modQVMain::BuildMenuItems(false);
        return;
    }
    const QVUser& user = QVMain::ActiveUser();
    // Decides the comment and the location number together, so that one is not sent without the
    // other. With the location "North" the comment is "[North]"; without a location it is an empty
    // text and 0.
    const bool withLocation =
        QVMain::Settings().ShowLocationInStatusComment && !user.OrganizationLocation.isEmpty();
    QString strDateTimeReturning;
    bool blnUseCounter = false;
    const bool stored = QVMain::ActiveContact().UpdateContactStatus(
        user.ContactSys(), status->StatusSys, strDateTimeReturning,
        withLocation ? QLatin1Char('[') + user.OrganizationLocation + QLatin1Char(']') : QString(),
        withLocation ? user.OrganizationLocationSys() : 0, 0, false, blnUseCounter);
    if (!stored)
        QVContact::ReportStatusNotChanged();
    modQVMain::BuildMenuItems(false);
}

void frmQVMain::mnuNotificationManagement_Click()
{
    desktop::BringToFront(&frmQVNotificationManagement::Form());
}

void frmQVMain::mnuMiniView_Click()
{
    ShowApplicationView(2, false, false);
}

void frmQVMain::mnuStandardView_Click()
{
    ShowApplicationView(1, false, false);
}

void frmQVMain::mnuPopRestore_Click()
{
    // The user's name only: the password never goes into a link.
    desktop::OpenDocument(QUrl(QVMain::Settings().WebAddress() +
                               QStringLiteral("/browse?UserName=") +
                               QVMain::Functions().URLEncode(QVMain::ActiveUser().UserName)));
}

void frmQVMain::mnuPopAdmin_Click()
{
    desktop::BringToFront(&frmQVAdmin::Form());
}

void frmQVMain::mnuPopTarquelAdmin_Click()
{
    // The check of the rights lies in ShowConsole, which returns false when the console is not to
    // be opened; hiding the menu entry is not relied on.
    if (!frmQVTarquelAdmin::ShowConsole())
        dialogs::MsgBox(QStringLiteral("Sorry, you do not have the proper security\r\nto access "
                                       "the Master Administrator."),
                        dialogs::vbCritical, QStringLiteral("Access Denied"));
}

void frmQVMain::mnuPopCustomerNoteManager_Click()
{
    // The entry's visibility is not enough here either: for any other organisation the choice does
    // nothing, and gives no message.
    if (QVMain::ActiveOrganization().OrganizationSys == QVInstallation::VendorOrganizationSys())
        frmQVCustomerNoteManager::ShowManager();
}

void frmQVMain::mnuHelp_Click()
{
    frmQVView::LoadHelp();
}

void frmQVMain::mnuAbout_Click()
{
    // A temporary that lives until exec() returns. Timers go on ticking meanwhile, and
    // BringBackModalWindow finds this box if the icon or the menu is used.
    frmQVAbout().exec();
}

void frmQVMain::mnuSignIn_Click()
{
    frmQVLogin::Form().Login(false);
}

void frmQVMain::mnuSignInAs_Click()
{
    frmQVLogin::Form().Login(true);
}

// The menu is rebuilt after the logout, so that it is made for the signed-out state, and the board
// goes last. IfLoaded is used rather than Form because there may be no board.
void frmQVMain::mnuSignOut_Click()
{
    QVMain::ActiveUser().Logout();
    modQVMain::BuildMenuItems(false);
    QVFunctionsOpenForms::UnloadForm(frmQVView::IfLoaded());
}

void frmQVMain::mnuSettings_Click()
{
    // Clears the minimised bit alone; a window both minimised and maximised comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    desktop::BringToFront(&frmQVSettings::Form());
}

void frmQVMain::mnuExit_Click()
{
    // Set before close() so that SessionQuit, which runs when the application quits, sees that the
    // closing has begun and does not start it again.
    QVMain::DataAccess().ExitingProgram = true;
    close();
}

void frmQVMain::SessionQuit()
{
    if (!QVMain::DataAccess().ExitingProgram)
        close();
}

void frmQVMain::tmrPopupMenu_Timer()
{
    // On Windows a tray menu opened while its program is not in the foreground can stay open when
    // the user clicks elsewhere, so this window is activated first.
    activateWindow();
    mnuPopupSys->popup(QCursor::pos());
}

// Asks the server for a sign of life and stops the timer, which ends the reconnect for the whole
// program, only on a Result of 1. No recordset, an empty one, another value or an error leaves it
// active for the next try.
void frmQVMain::tmrReconnectNetwork_Timer()
{
    RunWithErrorFrame(QStringLiteral("frmQVMain:tmrReconnectNetwork"), [this] {
        // Comes before the query because Login may have started the timer with 0. Left so, it
        // would fire again on each pass of the event loop whenever the probe fails or throws.
        tmrReconnectNetwork->setInterval(10000);
        g_strSQL = QStringLiteral("EXEC qv_CheckNetwork");
        qint32 lngEstimatedQueryTime = 0;
        QVDataAccess& gateway = QVMain::DataAccess();
        const RecordsetPtr rsResult = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        // No answer: the probe failed; the timer stays on and tries again.
        if (!rsResult)
            return;
        if (rsResult->Eof())
            return;
        const rowset::Field* result = rsResult->Fields(QStringLiteral("Result"));
        // A row without the Result column is an error, not a failed probe, and goes to the error
        // frame around this code.
        if (!result)
            throw QVError(3265, QStringLiteral("Item cannot be found in the collection "
                                               "corresponding to the requested name or ordinal."));
        if (gateway.DBOLong(result) == 1)
            tmrReconnectNetwork->stop();
    });
}

// First half of the closing: the flag is raised and the chat disconnected while the user is still
// signed in. Neither argument is used, so the close is not refused here.
void frmQVMain::Form_QueryUnload(int&, int)
{
    QVMain::DataAccess().ExitingProgram = true;
    modQVMain::ChatDisconnect();
}

// Second half of the closing. The icon goes first, so no click can start a command while the rest
// is taken down; then the user is logged out, and the other forms are unloaded after that.
void frmQVMain::Form_Unload(int&)
{
    m_tray->Remove();
    QVMain::ActiveUser().Logout();
    QVFunctionsOpenForms::UnloadAllForms(this);
    QVMain::Functions().HideMouseCursor(false);
    // During a reconnect the gateway's wait ends the program once it finds this window gone.
    if (!tmrReconnectNetwork->isActive())
        QCoreApplication::quit();
}
