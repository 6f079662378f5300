/*
 * Gives the resource wizard's tests a signed-in client whose requests are answered in-process from
 * small fixed rowsets. InitTestCase() does the one-time work of redirecting the registry, message
 * boxes and error reports, while Init() restores the responder, user, settings and canned answers,
 * and Cleanup() deletes the form. The responder reads the fixture's members when a request
 * arrives, so a test can change an answer after Init() and even between two requests. Open() and
 * Tick() then drive the form, and StatementsStarting() shows what it sent.
 */
#include "WizardFixture.h"

#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "Registry.h"
#include "RowsetWriter.h"
#include "ctTree.h"
#include "frmQVResourceWizard.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"
#include "modQVRegistry.h"

#include <QDir>
#include <QLocale>
#include <QNetworkProxy>
#include <QtTest>

namespace wizardtest
{

// A row with blnResourceType 1 is a type heading and has ResourceSys 0; the rows after it with the
// same ResourceTypeSys are its resources. Type 3 holds 40 and 41, type 1 holds 12 and 7, and only
// 7 is marked unavailable.
rowset::Recordset Resources()
{
    rowset::Recordset rs({"blnResourceType", "ResourceSys", "ParentResourceSys", "ResourceTypeSys",
                          "ParentResourceTypeSys", "ResourceName", "ResourceDescription",
                          "ModelNumber", "SerialNumber", "InColorCode", "OutColorCode",
                          "Unavailable"});
    rs.AddRow({1, 0, 0, 3, 0, "Rooms", "", "", "", "", "", 0});
    rs.AddRow({0, 40, 0, 3, 0, "Hall", "", "", "", "", "", 0});
    rs.AddRow({0, 41, 0, 3, 0, "Board Room", "", "", "", "", "", 0});
    rs.AddRow({1, 0, 0, 1, 0, "Equipment", "", "", "", "", "", 0});
    rs.AddRow({0, 12, 0, 1, 0, "Projector", "", "", "", "", "", 0});
    rs.AddRow({0, 7, 0, 1, 0, "Laptop", "", "", "", "", "", 1});
    return rs;
}

// One group row, then its two contacts with the same GroupSys. The second is the signed-in user:
// kMe and user 7 match what Init() passes to SetSignedIn().
rowset::Recordset Contacts()
{
    rowset::Recordset rows({"blnGroup", "GroupSys", "GroupName", "ContactSys", "UserSys",
                            "FirstName", "LastName", "UserName", "ChatStatus", "EmailAddress"});
    rows.AddRow({1, 5, "Sales", 0, 0, "", "", "", 0, ""});
    rows.AddRow({0, 5, "Sales", 21, 121, "Al", "Ames", "al", 0, "al@x.org"});
    rows.AddRow({0, 5, "Sales", kMe, 7, "Ann", "Lee", "ann", 0, "ann@x.org"});
    return rows;
}

// An eventSys of 0 or more adds a leading EventSys column; a negative one leaves it out.
// Names({"Hall"}, 900) gives the row 900, 40, "Hall". Every name gets resource 40, and an empty
// list gives columns without rows.
rowset::Recordset Names(const QStringList& names, qint32 eventSys)
{
    QStringList columns{"ResourceSys", "ResourceName"};
    if (eventSys >= 0)
        columns.prepend("EventSys");
    rowset::Recordset rows(columns);
    for (const QString& name : names) {
        if (eventSys >= 0)
            rows.AddRow({eventSys, 40, name});
        else
            rows.AddRow({40, name});
    }
    return rows;
}

rowset::Recordset Key(qint32 eventSys)
{
    rowset::Recordset rows({"EventSys"});
    rows.AddRow({eventSys});
    return rows;
}

QString Rows(const rowset::Recordset& rows)
{
    return rowset::WriteRowset(rows);
}

// Callers have to check the result before using it as a node; Tick() accepts only values above 0.
int NodeOf(QVResourceTree* tree, qint32 resourceSys)
{
    return tree->ResourceTree()->FindItemData(resourceSys);
}

} // namespace wizardtest

using namespace wizardtest;

void WizardFixture::InitTestCase()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Both hives are moved into the temporary folder before anything is written, so the tests
    // leave the real user's and machine's settings alone.
    registry::setHiveRoot(registry::Hive::CurrentUser, m_folder.filePath(QStringLiteral("user")));
    registry::setHiveRoot(registry::Hive::LocalMachine,
                          m_folder.filePath(QStringLiteral("machine")));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // A fixed locale keeps date and number texts the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_server.Start());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes << box.title + QStringLiteral(": ") + box.prompt;
        // The low three bits of flags hold the button set, and icon bits lie above them: with VB's
        // values, yes/no plus a question icon is 4 + 32 = 36, and 36 & 7 is 4. Questions get
        // m_answer, which a test can change; other boxes get OK.
        return (box.flags & 7) == dialogs::vbYesNo || (box.flags & 7) == dialogs::vbYesNoCancel
                   ? m_answer
                   : int(dialogs::vbOK);
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveOrganization().OrganizationSys = 1;
    // The list of statuses is shared by the process, so it is filled here once and not in Init().
    for (const auto& [sys, text] : {std::pair{3, "Meeting"}, std::pair{4, "In"}}) {
        auto status = std::make_shared<QVStatus>();
        status->StatusSys = sys;
        status->StatusText = QString::fromLatin1(text);
        modQVMain::colAvailableStatuses().Add(status, status->Key());
    }
}

void WizardFixture::InstallResponder()
{
    // Statements are told apart by their opening text, and the space after each name keeps a
    // longer name from matching. One that fits no branch gets a rowset without rows, so the client
    // still receives a well-formed answer.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString statement = RequestStatement(request);
        if (statement.startsWith(QStringLiteral("EXECUTE qv_GetResourceList ")))
            return EncipheredAnswer(Rows(Resources()));
        if (statement.startsWith(QStringLiteral("EXECUTE qv_GetContactSelectionList ")))
            return EncipheredAnswer(Rows(Contacts()));
        if (statement.startsWith(QStringLiteral("EXEC qv_CheckResourceAvailability "))) {
            // Splitting "EXEC qv_CheckResourceAvailability a, b, c" leaves the name together with
            // a in piece 0, so value(2) is the third argument, c. Entries in m_busyStarts have to
            // match its text in the statement exactly, including any quotes. With fewer arguments
            // value(2) is an empty string.
            const QStringList args = statement.split(QStringLiteral(", "));
            const bool busy = m_busyStarts.contains(args.value(2));
            return EncipheredAnswer(Rows(busy ? Names({QStringLiteral("Hall")}) : Names({})));
        }
        if (statement.startsWith(QStringLiteral("EXEC qv_GetEvents ")))
            return EncipheredAnswer(Rows(m_events));
        if (statement.startsWith(QStringLiteral("EXEC qv_InsertUpdateEvents "))) {
            // The hook runs while the client still waits for its save to be answered. It is taken
            // out of the member first, so it runs once, even if it triggers another save itself.
            if (auto during = std::exchange(m_duringSave, nullptr))
                during();
            return EncipheredAnswer(m_saveAnswer);
        }
        return EncipheredAnswer(Rows(rowset::Recordset({QStringLiteral("Result")})));
    });
}

void WizardFixture::Init()
{
    // Installed anew each time, so a test that put in its own responder does not affect the next
    // one.
    InstallResponder();
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    QVMain::ActiveUser().SetSignedIn(7, kMe, 991);
    QVMain::ActiveUser().SetRights({});
    QVContact& me = QVMain::ActiveContact();
    me.ContactSys = kMe;
    me.FirstName = QStringLiteral("Ann");
    me.LastName = QStringLiteral("Lee");
    QVSettings& settings = QVMain::Settings();
    settings.ClientTimeZoneOffset = 0;
    settings.ServerTimeZoneOffset = 0;
    settings.FutureStatusDisabled = false;
    // These switches live in the registry and outlast the form, so they are rewritten here before
    // a form is opened.
    const QString path = modQVRegistry::GetRegistryPath();
    modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER, path,
                                     QStringLiteral("ResourceSkipWelcome"), QStringLiteral("1"));
    modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER, path,
                                     QStringLiteral("ResourceSkipWizard"), QStringLiteral("0"));
    modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER, path,
                                     QStringLiteral("ResourceSelectResourceFirst"),
                                     QStringLiteral("0"));
    m_boxes.clear();
    m_answer = dialogs::vbYes;
    m_busyStarts.clear();
    // A save is answered with event key 900 unless the test sets another answer.
    m_saveAnswer = Rows(Key(900));
    m_events = rowset::Recordset(QStringList{"EventSys"});
    // Comes last so that anything sent during the setup does not count among the test's
    // statements.
    m_server.ClearRequests();
}

void WizardFixture::Cleanup()
{
    // Set before the delete, so that a yes/no question raised while the form goes away is answered
    // with No.
    m_answer = dialogs::vbNo;
    if (frmQVResourceWizard* w = frmQVResourceWizard::IfLoaded())
        delete w;
}

frmQVResourceWizard& WizardFixture::Open(const QString& start, const QString& end,
                                         const QString& name)
{
    frmQVResourceWizard& w = frmQVResourceWizard::Form();
    // LoadForm() takes the name first, whereas Open() takes it last.
    w.LoadForm(name, start, end);
    return w;
}

// Keeps the order of Statements(). The prefix has to begin with the statement's first word, such
// as EXEC or EXECUTE.
QStringList WizardFixture::StatementsStarting(const QString& prefix) const
{
    QStringList found;
    for (const QString& statement : m_server.Statements())
        if (statement.startsWith(prefix))
            found << statement;
    return found;
}

void WizardFixture::Tick(frmQVResourceWizard& w, qint32 resourceSys, bool advanced)
{
    QVResourceTree* tree = advanced ? w.ucResourceTree : w.ucResourceTreeWizard;
    const int node = NodeOf(tree, resourceSys);
    // A failed QVERIFY leaves only this function; the test that called it carries on, with the
    // failure recorded.
    QVERIFY(node > 0);
    tree->ResourceTree()->SetCheck(node, 1, 1);
    // The form is told only after the box is checked. The first argument has to go with the tree
    // the node came from: 3 for ucResourceTree, 2 for ucResourceTreeWizard.
    w.ManageEventResourcesCollection(advanced ? 3 : 2, node, false);
}
