#pragma once

#include "LoadedForm.h"
#include "QVBoardRequests.h"
#include "QVCollection.h"
#include "QVDataAccess.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <variant>

class PanelStatusBar;
class QFrame;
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
class SpreadGrid;

// The status board.
class frmQVView : public QMainWindow, public LoadedForm<frmQVView>, public QVBoardRequests
{
    Q_OBJECT

public:
    frmQVView();
    ~frmQVView() override;

    // The one load of the grid: the statement of ActiveScreen (or strSentSQL when not
    // empty), the row collection, then the fill of ActiveView.
    void LoadGrid(qint32 lngUserSys, qint32 lngGroupSys, qint32 lngOrganizationSys,
                  qint32 lngContactSys, const QString& strSentSQL);
    void ReloadGrid(bool blnGuestFirstLoad) override;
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
    // Redraws the notes button from the own contact's unread count.
    void UpdateNoteCount();
    // Routes an incoming chat message to its chat window.
    void DisplayOutput(QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                       qint32 lngMessageColor);
    // Runs the contact or customer search of the search panel.
    void SearchContacts(bool blnDontChangeContact);
    void BuildGuestLog();

    // Colours the legend from the status list.
    void LoadLegendColors();
    // Marks (or unmarks) a contact as signed into chat, on its name cell too.
    void UpdateChatStatus(qint32 ContactSys, bool blnSignedIn);
    bool IsSignedIntoChat(qint32 ContactSys) const { return m_chatContacts.contains(ContactSys); }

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
    bool blnTitleBarHidden = false;
    // The view tab strip; each tab's data holds its key, "ViewChoiceCustomers" marking the
    // customers view. Its "Tag" property holds the kind of group tabs built last.
    QTabBar* TabCategories = nullptr;
    QTabBar* TabGroups = nullptr;
    SpreadGrid* gridStatus = nullptr;
    QToolBar* ToolbarTop = nullptr;
    QList<QToolButton*> ToolbarButtons;
    QFrame* fmeMain = nullptr;
    QFrame* fmeSearch = nullptr;
    QFrame* fmeSearchControls = nullptr;
    QFrame* fmeSearchGuests = nullptr;
    QFrame* fmeTopBar = nullptr;
    QFrame* fmeMarquee = nullptr;
    QLabel* lblMarquee = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtExtension = nullptr;
    QLineEdit* txtOrganization = nullptr;
    QLineEdit* txtGuestName = nullptr;
    QPushButton* cmdAction[2] = {nullptr, nullptr};
    QTreeWidget* ctGuestLog = nullptr;

    // The rows of the last load: QVStatusRow on the person screens, QVResource on resources.
    using BoardRow = std::variant<std::shared_ptr<QVStatusRow>, std::shared_ptr<QVResource>>;
    QVCollection<BoardRow> colStatusRows;
    // Per grid row and column, the key of the row a cell stands for.
    QVector<QStringList> strCellKeys;

    // The group tab's height in twips, as the layout placed it.
    int TabGroupsHeight() const { return m_tabGroupsHeight; }

signals:
    // A double-click on a status bar panel that the board does not handle itself.
    void StatusPanelDoubleClicked(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Form_Load();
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

    QSet<qint32> m_chatContacts;
    QStringList m_savedCounterTexts;
    mutable QHash<QString, QDateTime> m_counterTimes;
    bool blnSkipViewTabReload = false;
    bool blnGroupTabSetByCode = false;
    bool m_loading = false;
    bool m_inRefreshTick = false;
    int m_tabGroupsHeight = 0;
    int m_marqueeLeft = 0;
};
