/*
 * Runs the resource filter, a tree laid over the calendar's views, and keeps the list of resources
 * whose events are shown. The tree reports its changes through the installed
 * CalendarResourceReports object to ManageSelectedResourcesCollection, which maintains
 * colSelectedResources; the resource calendar's query is built from that list. One button opens
 * and closes the filter, and closing it reloads the views. BuildResourceFilter has to run before
 * the tree can be shown; until then the other methods skip the tree.
 */
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVResourceTree.h"
#include "QVResourceTreeRequests.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "Twips.h"
#include "ctMonth.h"
#include "ctTree.h"
#include "frmQVCalendar.h"

#include <QFrame>
#include <QPushButton>

namespace
{

// The filter tree's reports, handed to the window that hosts the tree; taken out with it.
class CalendarResourceReports : public QObject, public QVCalendarResourceRequests
{
public:
    // Being a child of the calendar window, the object is deleted by Qt along with it, which is
    // why BuildResourceFilter keeps no pointer to it.
    explicit CalendarResourceReports(frmQVCalendar& calendar)
        : QObject(&calendar), m_calendar(calendar)
    {
        QVCalendarResourceRequests::Install(this);
    }
    ~CalendarResourceReports() override
    {
        // Takes out the installed object just when it is still this one, so that one installed
        // later stays in place. As a child, this object dies in a base-class destructor of the
        // window, when the window's own members are gone; m_calendar must not be used here.
        if (&QVCalendarResourceRequests::Current() == this)
            QVCalendarResourceRequests::Install(nullptr);
    }
    void ManageSelectedResourcesCollection(qint32 nIndex, bool blnRemove) override
    {
        // The window's method takes a reference to int, so it gets a copy; a change to it would
        // not travel back to the tree.
        int node = nIndex;
        m_calendar.ManageSelectedResourcesCollection(node, blnRemove);
    }

private:
    frmQVCalendar& m_calendar;
};

} // namespace

void frmQVCalendar::BuildResourceFilter()
{
    // The tree and its report object are made once; later calls refill the same tree. The report
    // object is installed before the tree is filled and selected, so that reports made during
    // those steps reach the window.
    if (!ucResourceTree) {
        ucResourceTree = new QVResourceTree(this);
        ucResourceTree->setObjectName(QStringLiteral("ucResourceTree"));
        ucResourceTree->move(TwipsToPixels(2550), TwipsToPixels(420));
        SizeResourceTree();
        ucResourceTree->hide();
        new CalendarResourceReports(*this);
    }
    ucResourceTree->ResourceTreeType = 4;
    ucResourceTree->BuildResourceTree(false);
    ucResourceTree->SelectAllResources(true);
}

void frmQVCalendar::SizeResourceTree()
{
    // The tree is 150 twips narrower than the day frame: 8000 gives 7850, and a frame narrower
    // than 150 gives 0 instead of a negative width.
    if (ucResourceTree)
        ucResourceTree->resize(TwipsToPixels(std::max(PixelsToTwips(fmeDayView->width()) - 150, 0)),
                               fmeDayView->height());
}

void frmQVCalendar::cmdFilterResources_Click()
{
    // The button stays disabled until the end, so a second click cannot start the opposite switch
    // while this one is still loading.
    cmdFilterResources->setEnabled(false);
    // The Tag names what the next click does: SHOW opens the filter, and another value closes it.
    if (cmdFilterResources->property("Tag").toString() == QLatin1String("SHOW")) {
        cmdFilterResources->setProperty("Tag", QStringLiteral("HIDE"));
        cmdFilterResources->setText(QStringLiteral("&Refresh Calendar"));
        cmdFilterResources->setToolTip(
            QStringLiteral("Click to refresh the Calendar for the selected Resources"));
        cmdManage->hide();
        cmdSelectAll->show();
        cmdUnselectAll->show();
        PlaceResourceButtons();
        if (ucResourceTree) {
            ucResourceTree->show();
            ucResourceTree->raise();
        }
        CoverViews(true);
    } else {
        cmdFilterResources->setProperty("Tag", QStringLiteral("SHOW"));
        cmdFilterResources->setText(QStringLiteral("&Filter Resources"));
        cmdFilterResources->setToolTip(
            QStringLiteral("Click to select the Resources to display on the Calendar"));
        cmdManage->setVisible(QVMain::ActiveUser().CheckSecurity(QVUser::Administrator));
        cmdSelectAll->hide();
        cmdUnselectAll->hide();
        PlaceResourceButtons();
        CoverViews(false);
        // The list or the month is reloaded just when it is the current view; the day view and the
        // year selector are reloaded whichever view is shown.
        if (lngCurrentView == 2)
            BuildListEvents();
        else if (lngCurrentView == 1)
            LoadMonthView(MonthViewDateText());
        RefreshDayView();
        UpdateMonthSelector();
        if (ucResourceTree)
            ucResourceTree->hide();
    }
    cmdFilterResources->setEnabled(true);
}

// The open filter lies over the views: what it covers takes no key until it closes again.
void frmQVCalendar::CoverViews(bool blnCovered)
{
    for (QFrame* frame : {fmeDayView, fmeMonthView, fmeListView})
        frame->setEnabled(!blnCovered);
}

// The day the month view shows, at 00:00, as text.
QString frmQVCalendar::MonthViewDateText() const
{
    return text::RegionalDateTimeText(text::LocalDateTime(
        QDate(ctmMonthView->Year(), ctmMonthView->Month(), ctmMonthView->Day()), QTime(0, 0)));
}

void frmQVCalendar::cmdSelectAll_Click()
{
    // The views are not reloaded here; that waits for the click that closes the filter.
    if (ucResourceTree)
        ucResourceTree->SelectAllResources(true);
}

void frmQVCalendar::cmdUnselectAll_Click()
{
    if (ucResourceTree)
        ucResourceTree->SelectAllResources(false);
}

void frmQVCalendar::ManageSelectedResourcesCollection(int& nIndex, bool blnRemove)
{
    if (!ucResourceTree)
        return;
    const QString strData = ucResourceTree->ResourceTree()->DataText(nIndex);
    // Part 1 of the node's data decides whether the node is skipped, and part 2 is the resource's
    // key.
    const QVFunctions& functions = QVMain::Functions();
    if (functions.ParseString(strData, QStringLiteral("|"), 1).toString() == QLatin1String("1"))
        return;
    if (!colSelectedResources)
        colSelectedResources = std::make_unique<QList<QVEventResource>>();
    objEventResource = std::make_unique<QVEventResource>();
    objEventResource->ResourceSys = functions.ParseString(strData, QStringLiteral("|"), 2).toInt();
    // A key is held at most once: adding a held one or removing an absent one changes nothing, so
    // add 37, add 37, remove 37 leaves no 37.
    const auto held = std::find_if(colSelectedResources->begin(), colSelectedResources->end(),
                                   [&](const QVEventResource& resource) {
                                       return resource.ResourceSys == objEventResource->ResourceSys;
                                   });
    if (blnRemove) {
        if (held != colSelectedResources->end())
            colSelectedResources->erase(held);
    } else if (held == colSelectedResources->end()) {
        colSelectedResources->append(*objEventResource);
    }
    // The member serves as scratch space for this call; the list has its own copy by now.
    objEventResource.reset();
}

void frmQVCalendar::cmdRefresh_Click()
{
    cmdRefresh->setEnabled(false);
    BuildListEvents();
    cmdRefresh->setEnabled(true);
}
