// The board's view and group tabs and the reload that follows them.

#include "QVContact.h"
#include "QVFunctions.h"
#include "QVGroup.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResource.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "ctList.h"
#include "frmQVView.h"
#include "modQVMainLists.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

const QString kStandard = QStringLiteral("ViewChoiceStandard");
const QString kMini = QStringLiteral("ViewChoiceMini");
const QString kCustomers = QStringLiteral("ViewChoiceCustomers");
const QString kGuestLog = QStringLiteral("ViewChoiceGuestLog");
const QString kResources = QStringLiteral("ViewChoiceResources");

void AddTab(QTabBar* tabs, const QString& key, const QString& caption)
{
    const int index = tabs->addTab(caption);
    tabs->setTabData(index, key);
}

} // namespace

QString frmQVView::SelectedViewKey() const
{
    return TabCategories ? TabCategories->tabData(TabCategories->currentIndex()).toString()
                         : QString();
}

QString frmQVView::SelectedViewCaption() const
{
    return TabCategories ? TabCategories->tabText(TabCategories->currentIndex()) : QString();
}

bool frmQVView::SelectViewTab(const QString& key)
{
    for (int i = 0; i < TabCategories->count(); ++i) {
        if (TabCategories->tabData(i).toString() != key)
            continue;
        if (TabCategories->currentIndex() == i)
            TabCategories_Click();
        else
            TabCategories->setCurrentIndex(i);
        return true;
    }
    return false;
}

// A selection by code runs the click at once, also when the tab was selected already.
void frmQVView::SelectGroupTab(int index)
{
    blnGroupTabSetByCode = true;
    if (TabGroups->currentIndex() == index)
        TabGroups_Click();
    else
        TabGroups->setCurrentIndex(index);
    blnGroupTabSetByCode = false;
}

void frmQVView::FormatTabs(bool blnGroupsOnly, bool blnFirstLoad)
{
    const QVSettings& settings = QVMain::Settings();
    {
        const QSignalBlocker blocker(TabGroups);
        while (TabGroups->count() > 0)
            TabGroups->removeTab(0);
        AddTab(TabGroups, QStringLiteral("AllKey"), QStringLiteral("All"));
    }
    SelectGroupTab(0);
    if (SelectedViewCaption() == QLatin1String("Resources")) {
        TabCategories->setProperty("Tag", QStringLiteral("RESOURCES"));
        const QString active = QVMain::ActiveResourceType().Key();
        const auto& resources = modQVMain::colAvailableResources();
        int c = 0;
        for (int i = 1; i <= resources.Count(); ++i) {
            const auto& resource = resources.Item(i);
            if (resource->ResourceType != 1)
                continue;
            ++c;
            {
                const QSignalBlocker blocker(TabGroups);
                AddTab(TabGroups, resource->Key(), resource->ResourceName);
            }
            if (resource->Key() == active)
                SelectGroupTab(c);
        }
    } else {
        TabCategories->setProperty("Tag", QStringLiteral("GROUPS"));
        const QString active = QVMain::ActiveGroup().Key();
        const auto& groups = modQVMain::colAvailableGroups();
        for (int i = 1; i <= groups.Count(); ++i) {
            const auto& group = groups.Item(i);
            {
                const QSignalBlocker blocker(TabGroups);
                AddTab(TabGroups, group->Key(), group->Name);
            }
            if (group->Key() == active ||
                (blnFirstLoad && group->Key() == settings.SelectedGroupKey))
                SelectGroupTab(i);
        }
        {
            const QSignalBlocker blocker(TabGroups);
            AddTab(TabGroups, QStringLiteral("MyFriends"), QStringLiteral("My Friends"));
        }
        if (strTabSelected == QLatin1String("MyFriends") || ActiveScreen == 1 ||
            QVMain::ActiveGroup().GroupSys == -1)
            SelectGroupTab(TabGroups->count() - 1);
    }
    if (blnGroupsOnly)
        return;

    const bool customers = !settings.DisableMyCustomers && settings.ShowCustomerSearchTab;
    {
        const QSignalBlocker blocker(TabCategories);
        while (TabCategories->count() > 0)
            TabCategories->removeTab(0);
        AddTab(TabCategories, kStandard, QStringLiteral("Standard"));
        AddTab(TabCategories, kMini, QStringLiteral("Mini"));
        if (customers)
            AddTab(TabCategories, kCustomers, QStringLiteral("Customers"));
        if (settings.ShowGuestLogTab)
            AddTab(TabCategories, kGuestLog, QStringLiteral("Guest Log"));
        if (settings.ShowResourcesTab)
            AddTab(TabCategories, kResources, QStringLiteral("Resources"));
        TabCategories->setCurrentIndex(-1);
    }
    txtOrganization->setEnabled(customers);
}

void frmQVView::ReloadGrid(bool blnGuestFirstLoad)
{
    const QString key = SelectedViewKey();
    if (key == kCustomers && ActiveView == 3) {
        SearchContacts(false);
        return;
    }
    if (key == kGuestLog && ActiveView == 4) {
        if (!blnGuestFirstLoad && ctGuestLog->Tag == QLatin1String("DRAWN")) {
            BuildGuestLog();
        } else {
            txtGuestName->setFocus();
            txtGuestName->selectAll();
        }
        return;
    }
    QVMain& root = QVMain::instance();
    if (root.blnDoNotLoadGrid) {
        root.blnDoNotLoadGrid = false;
        return;
    }
    const qint32 user = QVMain::ActiveUser().UserSys();
    const qint32 organization = QVMain::ActiveOrganization().OrganizationSys;
    if (SelectedViewCaption() == QLatin1String("Resources") && ActiveView == 5) {
        LoadGrid(user, QVMain::ActiveResourceType().ResourceTypeSys, organization, 0, QString());
        return;
    }
    LoadGrid(user, QVMain::ActiveGroup().GroupSys, organization, 0, QString());
}

void frmQVView::TabCategories_Click()
{
    const QString caption = SelectedViewCaption();
    const QString tag = TabCategories->property("Tag").toString();
    if (caption == QLatin1String("Resources") && tag != QLatin1String("RESOURCES"))
        FormatTabs(true, false);
    else if (caption != QLatin1String("Resources") && tag != QLatin1String("GROUPS"))
        FormatTabs(true, false);

    QString key;
    if (SelectedViewKey() == kCustomers && ActiveView == 3) {
        const qint32 remembered = QVMain::Settings().ViewChoice;
        if (remembered == 1 || remembered == 2) {
            ActiveView = remembered;
            return;
        }
    } else {
        key = SelectedViewKey();
    }

    QToolButton* search = ToolbarButtons[2];
    gridStatus->SetScrollBars(key == kMini ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded,
                              Qt::ScrollBarAsNeeded);
    search->setEnabled(key != kGuestLog && key != kResources);
    if (blnShowSearch && !search->isChecked() && key != kGuestLog && key != kCustomers) {
        blnShowSearch = false;
        ResizeControls();
    }
    if (search->isChecked() && key == kResources) {
        search->setChecked(false);
        blnShowSearch = false;
        ResizeControls();
    }
    if (key != kGuestLog && ActiveView == 4 && gridStatus->isHidden()) {
        ctGuestLog->hide();
        gridStatus->show();
        TabGroups->show();
    }

    if (key == kMini || key == kStandard || key == kResources) {
        ActiveView = key == kMini ? 2 : key == kStandard ? 1 : 5;
        if (!blnSkipViewTabReload)
            ReloadGrid(false);
    } else if (key == kCustomers) {
        ActiveView = 3;
        search->setChecked(true);
        blnShowSearch = true;
        ResizeControls();
        if (!txtOrganization->text().isEmpty()) {
            SearchContacts(false);
        } else {
            // An empty grid with the Customers view's columns, header and title.
            QVMain::Functions().ClearCollection(colStatusRows);
            m_counterTimes.clear();
            gridStatus->SetReDraw(false);
            FormatGridHeaders();
            FillPeople();
            gridStatus->SetGridLines(true, false);
            FormatGridSize(false);
        }
        txtOrganization->setFocus();
    } else if (key == kGuestLog) {
        ActiveView = 4;
        blnShowSearch = true;
        ResizeControls();
        search->setChecked(false);
        if (!blnSkipViewTabReload) {
            if (ctGuestLog->isVisible()) {
                ReloadGrid(false);
            } else {
                txtGuestName->clear();
                {
                    const QSignalBlocker start(dtGuestStart);
                    const QSignalBlocker end(dtGuestEnd);
                    dtGuestStart->setDate(QDate::currentDate());
                    dtGuestEnd->setDate(QDate::currentDate());
                }
                optGuestShowAll->setChecked(true);
                if (ctGuestLog->Tag == QLatin1String("DRAWN"))
                    BuildGuestLog();
                ctGuestLog->show();
                gridStatus->hide();
                TabGroups->hide();
                ReloadGrid(true);
            }
        }
    }
    blnSkipViewTabReload = false;
}

void frmQVView::TabGroups_Click()
{
    if (SelectedViewCaption() != QLatin1String("Resources") && ActiveView == 3)
        TabCategories_Click();
    const QString key = TabGroups->tabData(TabGroups->currentIndex()).toString();
    const bool byCode = blnGroupTabSetByCode || blnSkipGroupTabReload;
    blnGroupTabSetByCode = false;
    blnSkipGroupTabReload = false;
    if (SelectedViewCaption() == QLatin1String("Resources")) {
        ActiveScreen = 3;
        if (byCode)
            return;
        QVMain::SetActiveResourceType(
            key == QLatin1String("AllKey")
                ? nullptr
                : modQVMain::GetCollectionItem(modQVMain::colAvailableResources(), key));
    } else if (key == QLatin1String("MyFriends")) {
        ActiveScreen = 1;
        if (byCode)
            return;
        QVMain::SetActiveGroup(nullptr);
        QVMain::ActiveGroup().GroupSys = -1;
    } else {
        ActiveScreen = 0;
        if (byCode)
            return;
        // A group no longer in the list gives nothing: all groups.
        QVMain::SetActiveGroup(
            key == QLatin1String("AllKey")
                ? nullptr
                : modQVMain::GetCollectionItem(modQVMain::colAvailableGroups(), key));
    }
    ReloadGrid(false);
}
