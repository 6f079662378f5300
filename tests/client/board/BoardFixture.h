#pragma once

#include "BoardRows.h"
#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVGroup.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResource.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QNetworkProxy>

// The signed-in user (Anna Becker, user 45, contact 12 of organisation 3), one group and one
// resource type, as the board's tests share them.
namespace boardfixture
{

inline void SignIn()
{
    ConnectClientEvents();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    modQVErrorManagement::SetReportSender([](QString&) {});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVMain::ActiveUser().SetSignedIn(45, 12, 991);
    QVMain::ActiveContact().ContactSys = 12;
    QVMain::ActiveContact().OrganizationSys = 3;
    QVMain::ActiveContact().FirstName = QStringLiteral("Anna");
    QVMain::ActiveContact().LastName = QStringLiteral("Becker");
    QVMain::ActiveOrganization().OrganizationSys = 3;
    QVMain::ActiveStatus().StatusText = QStringLiteral("In");
    auto group = std::make_shared<QVGroup>();
    group->GroupSys = 12;
    group->Name = QStringLiteral("Sales");
    modQVMain::colAvailableGroups().Add(group, group->Key());
    auto type = std::make_shared<QVResource>();
    type->ResourceType = 1;
    type->ResourceTypeSys = 4;
    type->ResourceName = QStringLiteral("Rooms");
    modQVMain::colAvailableResources().Add(type, type->Key());
}

// The settings of each test, the gateway at the server's address.
inline void Reset(RecordingGateway& server)
{
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(server.Address());
    settings.ClientTimeZoneOffset = -5;
    settings.SetOrganizationLocationSys(-1);
    settings.SortByFirstName = false;
    settings.ShowCounterCol = true;
    settings.FullScreenMode = false;
    settings.HideMyFriendsColumn = false;
    settings.RefreshInterval = 30;
    settings.SetMaxColumns(5);
    settings.ViewChoice = 1;
    settings.ShowCustomerSearchTab = true;
    settings.ShowGuestLogTab = true;
    settings.ShowResourcesTab = true;
    settings.DisableMyCustomers = false;
    settings.MarqueeText.clear();
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    QVMain::SetActiveGroup(nullptr);
    QVMain::SetActiveResourceType(nullptr);
    server.ClearRequests();
    server.AnswerWith(boardrows::Staff(3));
}

} // namespace boardfixture
