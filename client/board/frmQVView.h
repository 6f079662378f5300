#pragma once

#include "QVBoardRequests.h"
#include "QVCollection.h"
#include "QVDataAccess.h"
#include "QVForm.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QVChatWindows;
class PanelStatusBar;
class QAction;
class QCheckBox;
class QColor;
class QDateEdit;
class QFrame;
class QIcon;
class QMenu;
class QPrinter;
class QRadioButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QVContact;
class QVMessageBlock;
class QVResource;
class QVStatusRow;
class QVTooltip;
class SpreadGrid;
class ctDropMenu;
class ctList;

// The status board.
class frmQVView : public QVForm<frmQVView, QMainWindow>, public QVBoardRequests
{
    Q_OBJECT

public:
    // What the board asks of the windows and handlers above it (the shell, the options and
    // administration windows); the shell answers ShellRequested.
    enum class ShellRequest {
        OpenSettings,
        Logoff,
        ExitProgram,
        Timecards,
        ReadNotes,
        HelpDesk,
        // The one-time notice that the board went to the tray (unless "DontShowMinimize").
        TrayNotice,
        // The status of that index (from 0) of the organisation's list, as the tray sets it.
        ChangeStatus,
        ChangeMultipleStatuses,
        MyCalendar,
        CalendarSync,
        ResourceCalendar,
        ResourceSchedulingWizard,
        LeaveNote,
        SendInstantMessage,
        BrowserInterface,
        NotificationManagement,
        // The administration window on one user: the argument is the contact's ContactSys.
        AdministerUser,
        Administrator,
        CustomerNoteManager,
        MasterAdmin,
        CustomerManagement,
        // Full-screen mode switched through the options window: its check box takes the
        // argument (1 on, 0 off) and its OK saves and applies the options.
        FullScreenMode,
        // The board's close for a session's end disconnects the chat first.
        ChatDisconnect,
        // The rights applied to the menus and the board's controls, once the board is loaded.
        ApplyRights,
        // The board opened in the view of the argument (1 Standard, 2 Mini, 3 Customers) as the
        // shell opens it, the window's state kept.
        ShowView,
    };
    Q_ENUM(ShellRequest)

    frmQVView();
    ~frmQVView() override;
    // Run on every new board once it is built: the shell connects its signals here.
    static void SetOnCreated(std::function<void(frmQVView&)> onCreated);

    // The one load of the grid: the statement of ActiveScreen (or strSentSQL when not
    // empty), the row collection, then the fill of ActiveView, as they are at this call. Asked
    // for while another load waits, it runs when that wait ends, unless a later one replaces it.
    void LoadGrid(qint32 lngUserSys, qint32 lngGroupSys, qint32 lngOrganizationSys,
                  qint32 lngContactSys, const QString& strSentSQL);
    void ReloadGrid(bool blnGuestFirstLoad) override;
    // Shows the user's own status as accepted (the active status and the own row's comment) on
    // the own rows of the grid, until the next load brings the server's rows.
    void ShowOwnStatus();
    void OpenCalendarRequest(const QVContact& SelectedContact, qint32 CalendarType) override;
    // Builds the group tabs (and unless blnGroupsOnly the view tabs) and restores the
    // selected group tab; with blnFirstLoad also the one saved in the options.
    void FormatTabs(bool blnGroupsOnly, bool blnFirstLoad);
    // Selects a view tab by its key as a click would; false when there is no such tab.
    bool SelectViewTab(const QString& key);
    void TabCategories_Click();
    void TabGroups_Click();
    // The width rules of the active view, in twips, and the row heights.
    void FormatGridSize(bool blnDontRedraw);
    // Rows as high as their wrapped text (blnExpand) or one line high.
    void ExpandGrid(bool blnExpand, bool blnIgnoreRedraw);
    // Lays the window out again (the marquee line takes its settings from here).
    void ResizeControls();
    void LoadMarquee();
    // Redraws the status bar's panels.
    void UpdateStatusBar();
    void UpdateCounterCell(qint32 lngRow);
    bool IsSearchActive() const;
    // Takes the title bar away (false) or gives it back with the caption from the tag.
    void ShowTitleBar(bool bState);
    // Takes the window into full-screen mode (without title bar, maximised to the screen's
    // free area) or back to the size, place and state it had before, as the setting says;
    // then lays it out for the tool bar's buttons as they are.
    void ApplyFullScreenMode();
    // A close request: Cancel 1 keeps the window (full-screen mode only ends). UnloadMode 2 is
    // the close for the end of the user's session, which disconnects the chat first.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    // The close for the end of the user's session (the desktop's log-off or shut-down): the
    // close request with UnloadMode 2, then the board unloads unless that request kept it.
    void CloseForSessionEnd();
    // Redraws the notes button from the own contact's unread count.
    void UpdateNoteCount();
    // The picture of that number (1 to 11) of the tool bar's image list.
    static QIcon ImageListMain(int image);
    // The open chat windows, the board's collection of chats; it lives below the board, so that
    // the chat windows opened without it are in it too.
    static QVChatWindows& chats();
    // Routes an incoming chat message to its chat window.
    void DisplayOutput(QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                       qint32 lngMessageColor);
    // Shows "Search All of Quorvane" to a signed-in user of the hosting organisation, or on an
    // intranet to an administrator or where searching all organisations is allowed; for all
    // others it clears and hides it.
    void ApplySearchAllRight(bool blnSignedOff);
    // Runs the contact or customer search of the search panel.
    void SearchContacts(bool blnDontChangeContactFocus);
    // Reloads the guest list with the guest panel's criteria.
    void BuildGuestLog();

    // The tool bar's button at that position (1 to 11).
    void ToolbarTop_ButtonClick(int position);
    // The help; it needs no board, so the tray opens it without one.
    static void LoadHelp();
    // Opens (or shows again) the chat window of that identity.
    void Chat(const QString& strTargetUser, const QString& strFullName);
    // Sets the own status at once, or opens the status dialog on it when it needs a comment.
    void ChangeOwnStatusQuick(qint32 lngStatusSys);
    // The legend's click areas: the own status to In, Out or Unavailable.
    void lblStatusTransIn_Click();
    void lblStatusTransOut_Click();
    void lblStatusTransUnavailable_Click();
    // The top bar's row height and help desk buttons.
    void cmdExpand_Click();
    void cmdRetract_Click();
    void cmdSupport_Click();
    // The grid's clicks; rows and columns count from 1, headers at 0.
    void gridStatus_Click(int col, int row);
    void gridStatus_RightClick(int col, int row, const QPoint& globalPos);
    void gridStatus_MouseMove(const QPoint& viewportPos);
    // True when a group key of the user's list ("12| 15| ") is a whole key of the contact's.
    static bool GroupStringCompare(const QString& strUserGroups, const QString& strContactGroups);
    // The row menu of the guest list's row (-1: no row) and the four guest actions.
    void ctGuestLog_RowMenu(int row);
    void GuestAssignID();
    void GuestClearID();
    void OpenGuestStatusHistory();
    void GuestMarkOut();
    void cmdMoreOptions_Click();
    void ctMoreOptions_ItemClick(int entry);
    void cmdCustomerManagement_Click();
    // Prints the current view on the program's current printer.
    void cmdPrintGrid_Click();
    void PrintGrid(QPrinter& printer);

    // Colours the legend from the status list.
    void LoadLegendColors();
    // Marks (" *") or unmarks the name cell of the first row of that contact in the Standard,
    // Customers and Mini views.
    void UpdateChatStatus(qint32 ContactSys, bool blnSignedIn);

    // Panels "fullname", "chatstatus", "status", "nextrefresh", then the date and the time.
    PanelStatusBar* StatusBarBottom = nullptr;
    // Counts lngRefreshTimerSeconds up once a second toward the next timed reload.
    QTimer* tmrRefresh = nullptr;
    QTimer* tmrFlash = nullptr;
    QTimer* tmrMarqueeScroll = nullptr;
    qint32 lngRefreshTimerSeconds = 0;
    // 1 Standard, 2 Mini, 3 Customers, 4 Guest Log, 5 Resources; 0 until the shell first
    // sets it, so the window's first load selects no view tab and loads nothing.
    qint32 ActiveView = 0;
    // 0 a group or all groups, 1 My Friends, 2 My Companies, 3 resources.
    qint32 ActiveScreen = 0;
    // The group tab key the shell restores: "MyFriends", "MyCompanies" or a group key.
    QString strTabSelected;
    bool blnShowSearch = false;
    // The cursor's screen position at the idle detection's latest tick; the shell's idle tick
    // keeps it.
    QPoint IdleCursorPosition;
    bool blnTitleBarHidden = false;
    // The view tab strip; each tab's data holds its key, "ViewChoiceCustomers" marking the
    // customers view. Its "Tag" property holds the kind of group tabs built last.
    QTabBar* TabCategories = nullptr;
    QTabBar* TabGroups = nullptr;
    SpreadGrid* gridStatus = nullptr;
    QToolBar* ToolbarTop = nullptr;
    // The buttons by position (1 to 11 at 0 to 10), and the tool bar's actions that show and
    // hide them.
    QList<QToolButton*> ToolbarButtons;
    QList<QAction*> ToolbarActions;
    QFrame* fmeMain = nullptr;
    QFrame* fmeSearch = nullptr;
    QFrame* shpSearch = nullptr;
    QFrame* fmeSearchControls = nullptr;
    QFrame* fmeSearchGuests = nullptr;
    QLabel* lblSearchContact = nullptr;
    QLabel* lblSearchExtension = nullptr;
    QLabel* lblSearchCustomer = nullptr;
    QFrame* pnlAction = nullptr;
    // The guest search's grey title plate and its labels.
    QFrame* Shape1 = nullptr;
    QLabel* lblGuestLog = nullptr;
    QLabel* lblGuestName = nullptr;
    QLabel* lblGuestStartDate = nullptr;
    QLabel* lblGuestEndDate = nullptr;
    QFrame* fmeTopBar = nullptr;
    QFrame* fmeMarquee = nullptr;
    QLabel* lblMarquee = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtExtension = nullptr;
    QLineEdit* txtOrganization = nullptr;
    QLineEdit* txtGuestName = nullptr;
    QCheckBox* chkSearchAll = nullptr;
    // How many contacts the last search found.
    QLabel* lblSearchResult = nullptr;
    QPushButton* cmdAction[2] = {nullptr, nullptr};
    QPushButton* cmdCustomerManagement = nullptr;
    QDateEdit* dtGuestStart = nullptr;
    QDateEdit* dtGuestEnd = nullptr;
    QRadioButton* optGuestShowAll = nullptr;
    QRadioButton* optGuestShowIn = nullptr;
    QRadioButton* optGuestShowOut = nullptr;
    QPushButton* cmdGuestSearch = nullptr;
    QPushButton* cmdGuestClose = nullptr;
    ctList* ctGuestLog = nullptr;
    ctDropMenu* ctGuestLogMenu = nullptr;
    ctDropMenu* ctMoreOptions = nullptr;
    // The top bar: row height buttons, print, the legend with its click areas, help desk, more.
    QPushButton* cmdExpand = nullptr;
    QPushButton* cmdRetract = nullptr;
    QPushButton* cmdPrintGrid = nullptr;
    QPushButton* cmdSupport = nullptr;
    QPushButton* cmdMoreOptions = nullptr;
    QFrame* frmLegend = nullptr;
    QLabel* StatusInCircle = nullptr;
    QLabel* StatusOutCircle = nullptr;
    QLabel* StatusUnavailableCircle = nullptr;
    QLabel* lblStatusIn = nullptr;
    QLabel* lblStatusOut = nullptr;
    QLabel* lblStatusUnavailable = nullptr;
    // The legend's click areas, each a transparent area over its circle and caption.
    QWidget* lblStatusTransIn = nullptr;
    QWidget* lblStatusTransOut = nullptr;
    QWidget* lblStatusTransUnavailable = nullptr;
    // The grid's pop-up menu; each item runs its own command.
    QMenu* mnuStatusPopUp = nullptr;
    QAction* mnuStatusIn = nullptr;
    QAction* mnuStatusOut = nullptr;
    QAction* mnuStatusUnavailable = nullptr;
    QAction* mnuStatusOther = nullptr;
    QAction* mnuCalendar = nullptr;
    QAction* mnuChat = nullptr;
    QAction* mnuLeaveNote = nullptr;
    QAction* mnuViewContactDetails = nullptr;
    QAction* mnuAddMyFriends = nullptr;
    QAction* mnuNotificationsWatch = nullptr;
    QAction* mnuAdmin = nullptr;
    QAction* mnuReceptionistComment = nullptr;
    // The row the pop-up menu acts on: the one under the mouse at the last right click.
    std::shared_ptr<QVStatusRow> MenuStatusRow;

    // The rows of the last load: QVStatusRow on the person screens, QVResource on resources.
    using BoardRow = std::variant<std::shared_ptr<QVStatusRow>, std::shared_ptr<QVResource>>;
    QVCollection<BoardRow> colStatusRows;
    // Per grid row and column, the key of the row a cell stands for.
    QVector<QStringList> strCellKeys;

    // The smallest size at which no control covers another.
    QSize SmallestSize() const;
    // The group tab's height in twips, as the layout placed it.
    int TabGroupsHeight() const { return m_tabGroupsHeight; }

signals:
    // A double-click on a status bar panel that the board does not handle itself.
    void StatusPanelDoubleClicked(const QString& key);
    void ShellRequested(frmQVView::ShellRequest request, qint32 argument);
    // The calendar of SelectedContact is to open (CalendarType 0 status, 1 resources).
    void CalendarRequested(const QVContact& SelectedContact, qint32 CalendarType);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildSearchPanel(QWidget* central);
    // A named frame drawn as a rectangle with curved corners in one colour.
    static void MakeRoundedPlate(QFrame* shape, const QColor& colour);
    void BuildGuestPanel();
    void BuildTopBar(QToolBar* toolbar);
    void BuildStatusPopUp();
    // The window's keys by key code (112 F1, 114 F3, 116 F5, 80 P, 13 Enter) and modifier
    // mask (1 Shift, 2 Ctrl, 4 Alt); the window sees each key before its controls do.
    void Form_KeyDown(int KeyCode, int Shift);
    static int KeyCode(int qtKey);
    // The search panel's buttons: 0 searches, 1 closes the panel.
    void cmdAction_Click(int Index);
    void ResetSearchButtons();
    // A click on a legend click area sets the own status; false for any other object.
    bool LegendClicked(QObject* watched);
    // The status row of a grid cell by the view's keys, nullptr where there is none.
    std::shared_ptr<QVStatusRow> RowAt(int row, int col) const;
    std::shared_ptr<QVStatusRow> RowOfKey(const QString& key) const;
    // Whether the user may change the status of that row's person.
    bool MayChangeStatus(QVStatusRow& row) const;
    // The quick change of row's person to lngStatusSys from the pop-up menu.
    void MenuStatusQuick(qint32 lngStatusSys);
    void SendStatus(QVStatusRow* row, qint32 lngStatusSys);
    void ToggleMyFriend(int row, int col, QVStatusRow& statusRow);
    void mnuStatusIn_Click();
    void mnuStatusOut_Click();
    void mnuStatusUnavailable_Click();
    void mnuStatusOther_Click();
    void mnuCalendar_Click();
    void mnuChat_Click();
    void mnuLeaveNote_Click();
    void mnuViewContactDetails_Click();
    void mnuAddMyFriends_Click();
    void mnuNotificationsWatch_Click();
    void mnuAdmin_Click();
    void mnuReceptionistComment_Click();
    void BuildGuestLogMenu();
    void ctGuestLogMenu_ItemClick(int entry);
    void FormatGuestLogColumns();
    void ctGuestLog_FirstDraw();
    void cmdGuestClose_Click();
    void cmdGuestSearch_Click();
    void dtGuestStart_Change();
    void dtGuestEnd_Change();
    // Key codes as the window's keys give them (13 Enter).
    void dtGuestStart_KeyDown(int KeyCode);
    void dtGuestEnd_KeyDown(int KeyCode);
    void txtGuestName_KeyPress(int KeyAscii);
    void optGuestShowAll_Click();
    void optGuestShowIn_Click();
    void optGuestShowOut_Click();
    QString GuestField(int field) const;
    // Sends a guest action until the server confirms it with its row (true) or the user gives
    // up after a refusal (false).
    bool SendGuestAction(const QString& statement,
                         const std::function<bool(QVDataAccess&, const RecordsetPtr&)>& confirmed);
    void BuildMoreOptionsMenu();
    void ShowSearchResult();
    // The status windows: the status dialog (preselected unless 0), the receptionist comment,
    // the status history review.
    void ShowStatusDialog(const std::shared_ptr<QVStatusRow>& row, qint32 lngPreselectStatusSys);
    void ShowStaticComment(const std::shared_ptr<QVStatusRow>& row);
    void ShowStatusHistoryReview(const QString& strName, qint32 lngContactSys, const QDate& dateIn);
    void Form_Load();
    // Any size change; minimised, the board goes to the tray.
    void Form_Resize();
    // The first place and size of a board: the one the user gave the last board of this run,
    // else the default size centred on the screen; never smaller than SmallestSize.
    void PlaceWindow();
    void KeepGeometry();
    // One load as it was asked for: its arguments, the screen and view of that moment, and
    // what runs once its rows are shown.
    struct LoadRequest {
        qint32 user = 0;
        qint32 group = 0;
        qint32 organization = 0;
        qint32 contact = 0;
        QString sql;
        qint32 screen = 0;
        qint32 view = 0;
        std::function<void()> whenFilled;
    };
    void QueueLoad(LoadRequest request);
    void LoadOnce(const LoadRequest& request);
    void FormatGridHeaders();
    void FillPeople();
    void FillMini();
    void FillResources(const RecordsetPtr& rsData, qint32 lngGroupSys);
    void SetViewTitle(const QString& title);
    void SelectGroupTab(int index);
    void tmrRefresh_Timer();
    void tmrFlash_Timer();
    void tmrMarqueeScroll_Timer();
    void StatusBarBottom_PanelDblClick(const QString& key);
    void ToggleSearch();
    QString SelectedViewKey() const;
    QString SelectedViewCaption() const;
    // The grid row's span and remaining seconds, false when its times do not read.
    bool CounterTimes(int row, double* span, double* remaining) const;
    QDateTime CounterTime(const QString& text) const;
    QString NameText(QVStatusRow& row) const;

    QVTooltip* GridTooltip = nullptr;
    // The contact whose tip is up, 0 when none.
    qint32 m_tipContactSys = 0;
    // Each More Options entry's command by its number, as the last build numbered them.
    QHash<int, std::function<void()>> m_moreOptionsCommands;
    // Each guest menu entry's command by its number.
    QHash<int, std::function<void()>> m_guestMenuCommands;
    bool m_buildingGuestLog = false;
    QStringList m_savedCounterTexts;
    mutable QHash<QString, QDateTime> m_counterTimes;
    bool blnSkipViewTabReload = false;
    bool blnGroupTabSetByCode = false;
    // Set by a contact search that leaves its view: the next group tab click skips its group
    // change and reload.
    bool blnSkipGroupTabReload = false;
    bool m_loading = false;
    std::optional<LoadRequest> m_pendingLoad;
    // What a load let go (the rows before it, its answer): released once the board is idle,
    // not while the user waits for the grid.
    void ReleaseWhenIdle(std::shared_ptr<const void> retired);
    void ReleaseRetired();
    std::vector<std::shared_ptr<const void>> m_retired;
    bool m_inRefreshTick = false;
    int m_tabGroupsHeight = 0;
    int m_marqueeLeft = 0;
    // The window as it was before full-screen mode: normal geometry and whether maximised.
    QRect m_geometryBeforeFullScreen;
    bool m_maximizedBeforeFullScreen = false;
};
