/*
 * Builds the shared data and the fake gateway that the status tests run against. The constructor
 * fills the global lists of statuses, locations and accounts once and signs a user in; Reset()
 * then puts settings, rights, recorded requests, boxes and clock back to a known state. Because
 * the constructor sets neither the clock nor a responder, Reset() has to run before the first test
 * too. Requests reach the responder set by AnswerBy(), which turns a statement into a rowset, and
 * StatementsOf() reads back what was sent.
 */
#include "StatusFixture.h"

#include "QVAccounts.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVLocation.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RowsetWriter.h"
#include "StatusTimes.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QLocale>
#include <QNetworkProxy>
#include <QtTest>

namespace
{

// Puts one status into the global list under its own Key(). Only key 1 gets type 1, all others get
// type 2.
void AddStatus(qint32 sys, const QString& text, quint8 defaultReturn, qint32 seconds,
               quint8 customizable, quint8 counter, quint8 counterCustomizable,
               qint16 requireComment = 0)
{
    auto status = std::make_shared<QVStatus>();
    status->StatusSys = sys;
    status->StatusTypeSys = sys == 1 ? 1 : 2;
    status->StatusText = text;
    status->DefaultReturnTime = defaultReturn;
    status->DefaultReturnTimeDuration = seconds;
    status->DefaultReturnTimeCustomizable = customizable;
    status->Counter = counter;
    status->CounterCustomizable = counterCustomizable;
    status->RequireComment = requireComment;
    modQVMain::colAvailableStatuses().Add(status, status->Key());
}

} // namespace

StatusFixture::StatusFixture()
{
    // Keeps requests to the loopback gateway from being routed through a proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Fixes the default locale, so text formatted with it does not vary with the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // qFatal ends the program here, since without a port no test could reach the gateway.
    if (!m_server.Start())
        qFatal("no loopback port for the recording gateway");
    // The answerer holds a pointer to this fixture, so the fixture must outlive any code that can
    // still raise a box.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        boxes.append(box);
        return int(dialogs::vbOK);
    });
    // Error reports are dropped, so they do not add to the statements a test counts.
    modQVErrorManagement::SetReportSender([](QString&) {});

    AddStatus(In, QStringLiteral("In"), 0, 0, 1, 0, 1);
    AddStatus(Out, QStringLiteral("Out"), 0, 0, 1, 0, 1);
    AddStatus(Lunch, QStringLiteral("Lunch"), 0, 0, 1, 0, 1);
    // A default return after 5400 seconds: set at 10:00, that is 11:30.
    AddStatus(Break, QStringLiteral("Break"), 1, 5400, 1, 0, 1);
    AddStatus(Meeting, QStringLiteral("Meeting"), 1, 0, 1, 0, 1);
    // The one status where neither the return time nor the counter is customizable; its 7200
    // seconds are two hours.
    AddStatus(Fixed, QStringLiteral("Fixed"), 1, 7200, 0, 1, 0);
    AddStatus(Counted, QStringLiteral("Counted"), 0, 0, 1, 1, 1);
    // The trailing 1 is requireComment, which the calls above leave at 0.
    AddStatus(Visit, QStringLiteral("Visit"), 0, 0, 1, 0, 1, 1);
    // The lists are keyed by the number as text, so Office A is found under "10".
    for (const auto& [sys, name] : {std::pair{10, "Office A"}, std::pair{11, "Office B"}}) {
        auto location = std::make_shared<QVLocation>();
        location->OrganizationLocationSys = sys;
        location->LocationName = QString::fromLatin1(name);
        modQVMain::colAvailableLocations().Add(location, QString::number(sys));
    }
    for (const auto& [sys, name] : {std::pair{70, "Customer 7"}, std::pair{80, "Customer 8"}}) {
        auto account = std::make_shared<QVAccounts>();
        account->AccountSys = sys;
        account->AccountName = QString::fromLatin1(name);
        modQVMain::colAvailableAccounts().Add(account, QString::number(sys));
    }
    QVUser& user = QVMain::ActiveUser();
    user.SetSignedIn(77, 812, 4711);
    user.SetLocation(10, QStringLiteral("Office A"));
    QVContact& contact = QVMain::ActiveContact();
    contact.ContactSys = 812;
    contact.FirstName = QStringLiteral("Ann");
    contact.LastName = QStringLiteral("Lee");
}

void StatusFixture::Reset(const QDateTime& now)
{
    QVSettings& settings = QVMain::Settings();
    // The address exists only after Start() has succeeded in the constructor.
    settings.SetWebAddress(m_server.Address());
    settings.InStatusSys = In;
    settings.OutStatusSys = Out;
    settings.ShowLocationInStatusComment = false;
    settings.ShowLocationWithStatus = false;
    settings.ShowCustomerLocationInStatusComment = false;
    settings.ShowCustomerLocationWithStatus = false;
    settings.RoundReturnTimeDB = false;
    settings.RoundReturnTimeReg = false;
    settings.FutureStatusDisabled = false;
    settings.AllowAutoFutureStatusUpdate = true;
    settings.EnableStatusCounter = true;
    settings.SyncToMailClient = false;
    settings.blnGroupWiseSync = false;
    settings.ClientTimeZoneOffset = 0;
    settings.ServerTimeZoneOffset = 0;
    settings.SetOrganizationLocationSys(0);
    settings.DisableStatusHistoryModifications = 0;
    settings.SuppressAllErrors = false;
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    QVMain::ActiveUser().SetRights({});
    m_server.ClearRequests();
    // Cleared along with the responder, or a prefix set by the last test would go on failing
    // statements.
    m_noAnswer.clear();
    AnswerBy([](const QString&) { return Stored(); });
    boxes.clear();
    // The time is captured by value and stands still until the next Reset(), so expected times can
    // be exact.
    statustimes::SetClock([now] { return now; });
}

void StatusFixture::AnswerBy(std::function<rowset::Recordset(const QString&)> answer)
{
    // The function is copied into the responder, but m_noAnswer is read at each request, so
    // NoAnswerTo() also works after this call.
    m_server.SetResponder([this, answer](const LocalHttpServer::Request& request) {
        const QString statement = RequestStatement(request);
        // The empty test is needed because every text starts with the empty string, which would
        // fail all statements.
        if (!m_noAnswer.isEmpty() && statement.startsWith(m_noAnswer))
            return EncipheredAnswer(QStringLiteral("no rowset"));
        return EncipheredAnswer(rowset::WriteRowset(answer(statement)));
    });
}

rowset::Recordset StatusFixture::Stored()
{
    rowset::Recordset rows({QStringLiteral("Result")});
    rows.AddRow({1});
    return rows;
}

// A valid rowset with the Result column but no row, unlike the unreadable answer that NoAnswerTo()
// brings about.
rowset::Recordset StatusFixture::Refused()
{
    return rowset::Recordset({QStringLiteral("Result")});
}

// Keeps the order of Statements(); the match is case-sensitive, and no match gives an empty list.
QStringList StatusFixture::StatementsOf(const QString& start) const
{
    QStringList found;
    for (const QString& statement : m_server.Statements())
        if (statement.startsWith(start))
            found.append(statement);
    return found;
}
