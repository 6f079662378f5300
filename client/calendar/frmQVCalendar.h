#pragma once

#include "QVContact.h"
#include "QVEvent.h"
#include "QVForm.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPushButton;
class QToolButton;
class QTimer;
class QVResourceTree;
class QVTooltip;
class ctCombo;
class ctDays;
class ctDropMenu;
class ctList;
class ctMonth;
class ctYear;

// The calendar window: one contact's personal calendar, a company calendar or the resource
// calendar, each in a day, month and list view. The opener sets SelectedContact and
// CurrentCalendarType, then shows the window; constructing it runs the load. A day-view change
// is kept pending (blnItemChanged, intChangedItem) and stored by UpdateAppointment at the next
// trigger. Each area lives in its own file: the shell, chooser and layout here; the day view's
// loading (Day), storing (Store), editors (Editors), interaction (DayEvents), views and
// navigation (Views), rights and tags (Rights), the list view (List), the month view and the
// selector's marks (Month), delete and edit (Items), print, help and manage (Commands), the
// resource filter (Resources) and the mail-client entry (Sync).
class frmQVCalendar : public QVForm<frmQVCalendar, QWidget>
{
    Q_OBJECT

public:
    frmQVCalendar();
    ~frmQVCalendar() override;

    // Set by the opener before the window is shown.
    QVContact SelectedContact;
    // 1 the resource calendar; any other value a status calendar (openers pass 0).
    qint32 CurrentCalendarType = 0;

    // Unloads an open calendar window (storing its pending change), then opens a new one of
    // that kind for SelectedContact, shown modeless.
    static frmQVCalendar& Open(const QVContact& SelectedContact, qint32 CalendarType);

    // --- window, chooser, caption, layout, keys, closing
    void Form_Load();
    void FillCalendarName(bool blnRefreshCalendar);
    void cboCalendarName_SelectionChange(int entry);
    void Form_Resize();
    void PlaceResourceButtons();
    void PlaceCalendarChooser();
    void PlaceBesideChooser();
    void PlaceName();
    // The resource filter tree over the day view's place, from its own corner.
    void SizeResourceTree();
    void CoverViews(bool blnCovered);
    void Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void cmdClose_Click();
    void tmrAddingEvent_Timer();

    // --- day view loading
    void ctYear_DateChange(int unused, int intDay, int intMonth, int intYear);
    void RefreshDayView();

    // --- storing day-view changes
    void UpdateAppointment(int& nIndex, int intStartMinute, int intEndMinute, bool blnNoRefresh);
    qint32 AddAppointment(int& nIndex, int intStartMinute, int intEndMinute);

    // --- item editors
    void OpenItemEditor(bool blnNoRefresh, int nIndex, qint32& lngEventSys, bool blnNewEvent);
    void OpenStatusScreen(int nIndex, bool blnNewStatus);
    void cmdAddEvent_Click();

    // --- day-view interaction
    void ctDays_FirstDraw();
    void ctDays_KeyPress(int& keyCode);
    void ctDays_MouseDown(int& button, int shift, float x, float y);
    void ctDays_MouseMove(int& button, int shift, float x, float y);
    void ctDays_ItemSelected(int item);
    void ctDays_ItemDblClick(int item);
    void ctDays_ItemEditBegins(int item);
    void ctDays_ItemChanged(int item, int what);
    void ctDays_ItemEditEnds(int item);
    void ctDays_ItemMoved(int item, const QString& text, int startMinute, int endMinute);
    void ctDays_ItemTyped(int item, int startMinute, int endMinute, int flag);

    // --- views and navigation
    void optDayView_Click();
    void optMonthView_Click();
    void optListView_Click();
    void cmdLastYear_Click();
    void cmdLastMonth_Click();
    void cmdToday_Click();
    void cmdNextMonth_Click();
    void cmdNextYear_Click();
    void ctmMonthView_DblClick(int day);
    void ctmMonthView_DateChange(int unused, int intDay, int intMonth, int intYear);
    void ctmMonthView_Hover(int day);

    // --- rights and tags
    bool CheckSecurity(qint32 lngContactSys, qint16 intIndex);

    // --- list view
    void BuildListEvents();
    void ctEventList_FirstDraw();
    void ctEventList_Change(int row);
    // A click on a column title sorts the rows by that column's text; image columns do not sort.
    void ctEventList_ColumnClick(int column);

    // --- month view and the selector's marks
    void LoadMonthView(const QString& strSelectedDateTime);
    void UpdateMonthSelector();

    // --- deleting and editing items
    void ctEventList_ItemClick(int row, qint16 column);
    void ctEventList_DblClick(int row, qint16 column);
    void ctEventList_RightClick(int row);
    void ctDropMenu_ItemClick(qint16 item);
    void mnuEditEvent_Click();
    void mnuDeleteEvent_Click();
    void mnuCancelClick_Click();

    // --- printing, help, management
    void cmdPrint_Click();
    void cmdHelp_Click();
    void cmdManage_Click();
    // Prints the shown view, with its title and "Printed on " line, onto the device.
    bool PrintShownView(QPagedPaintDevice& device);

    // --- resource filter
    void cmdFilterResources_Click();
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();
    void ManageSelectedResourcesCollection(int& nIndex, bool blnRemove);
    void cmdRefresh_Click();
    // Creates the filter tree (tree type 4) on first use, builds it and ticks every resource,
    // each tick reported to ManageSelectedResourcesCollection.
    void BuildResourceFilter();

    // --- mail-client synchronisation
    void LoadCalendarSync(bool& blnAutoSync);
    void cmdOutlookSync_Click();
    void cmdGroupWiseSync_Click();

    // Controls.
    QPushButton* optDayView = nullptr;
    QPushButton* optMonthView = nullptr;
    QPushButton* optListView = nullptr;
    QPushButton* cmdAddEvent = nullptr;
    QPushButton* cmdLastYear = nullptr;
    QPushButton* cmdLastMonth = nullptr;
    QPushButton* cmdToday = nullptr;
    QPushButton* cmdNextMonth = nullptr;
    QPushButton* cmdNextYear = nullptr;
    ::ctYear* ctYear = nullptr;
    QToolButton* cmdOutlookSync = nullptr;
    QToolButton* cmdGroupWiseSync = nullptr;
    QToolButton* cmdHelp = nullptr;
    QLabel* lblInstructions = nullptr;
    ctCombo* cboCalendarName = nullptr;
    QPushButton* cmdFilterResources = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdUnselectAll = nullptr;
    QPushButton* cmdManage = nullptr;
    QLabel* lblName = nullptr;
    QPushButton* cmdPrint = nullptr;
    QFrame* fmeDayView = nullptr;
    QPushButton* cmdDayTitle = nullptr;
    ::ctDays* ctDays = nullptr;
    QFrame* fmeMonthView = nullptr;
    ctMonth* ctmMonthView = nullptr;
    QFrame* fmeListView = nullptr;
    ctList* ctEventList = nullptr;
    QFrame* fmeDateSelection = nullptr;
    QDateEdit* dateStart = nullptr;
    QDateEdit* dateEnd = nullptr;
    QPushButton* cmdRefresh = nullptr;
    // The resource filter's tree (tree type 4); built by the resource filter.
    QVResourceTree* ucResourceTree = nullptr;
    QPushButton* cmdClose = nullptr;
    // One-shot guard while a typed item is set up (400 ms, off when idle).
    QTimer* tmrAddingEvent = nullptr;
    ::ctDropMenu* ctDropMenu = nullptr;
    QMenu* mnuCalendarPopup = nullptr;
    QAction* mnuEditEvent = nullptr;
    QAction* mnuDeleteEvent = nullptr;
    QAction* mnuCancelClick = nullptr;

    // Window state, shared by the areas.
    std::unique_ptr<QVTooltip> objTooltip;
    qint32 lngCurrentView = 0;
    qint16 intCurrentDay = 0;
    qint16 intCurrentMonth = 0;
    qint16 intCurrentYear = 0;
    bool blnCompanyCalendar = false;
    bool blnReloadDayView = false;
    bool blnFillingCalendarNames = false;
    bool blnSelectingFirstCalendar = false;
    bool blnItemChanged = false;
    qint16 intChangedItem = -1;
    bool blnLoadingMonthView = false;
    // Created on first use by the resource filter.
    std::unique_ptr<QList<QVEventResource>> colSelectedResources;
    std::unique_ptr<QVEventResource> objEventResource;
    QString strColorResourceLight;
    QString strColorResourceDark;
    QString strColorStatusLight;
    QString strColorStatusDark;
    bool blnShowPopupMenu = false;
    bool blnEventNameShown = false;
    QString strSavedDescription;
    bool blnItemRemoved = false;
    bool blnSavingItem = false;
    bool blnListBuilt = false;
    bool blnOpeningEditor = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The chooser grown to its text takes Manage and the name along.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every way out stores the day view's pending change.
    void Form_Unload(int& Cancel) override;

private:
    void SetCalendarCaption();
    void SetViewInstructions();
    QString StripMsgIDTags(const QString& text) const;
    // The pending day-view change stored, as every trigger but the item's own events does.
    void StorePendingChange();
    // The request for the shown calendar's items from first 00:00 to last 23:59 (client time):
    // events of the selected resources, the personal calendar's or the company calendar's
    // future statuses.
    QString ItemsStatement(QDate first, QDate last) const;
    QString MonthViewDateText() const;
    void BuildControls();
    void ConnectControls();

    // Counts the day loads begun: a load that a newer one overtook while it waited for the
    // server adds no rows.
    quint32 m_dayLoads = 0;
};
