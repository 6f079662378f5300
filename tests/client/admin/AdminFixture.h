/*
 * Lets tests drive the administration window with no real server and nobody at the screen:
 * statements go to a local gateway double and message boxes are answered in code. A test starts
 * the gateway, calls Reset for a known administrator and a standard set of answers, then adds or
 * replaces answers of its own. The answer table is searched afresh for each request, so a change
 * counts from the next statement on. Afterwards the test reads what happened from the recorded
 * statements and boxes. User, settings and connection flags live in QVMain, outside the fixture,
 * so Reset writes them again for each run.
 */
#pragma once

#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "RowsetWriter.h"
#include "SecurityObjects.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <functional>

// The columns of the user list answer, in the server's order.
inline QStringList UserListColumns()
{
    // UserList fills its rows by position, so a column added, dropped or moved here needs the same
    // change there.
    return {"LastName",
            "FirstName",
            "UserName",
            "CurrentValue",
            "Phone",
            "Ext",
            "Fax",
            "Cell",
            "EmailAddress",
            "Position",
            "ContactSys",
            "Pager",
            "UserID",
            "UserPIN",
            "MSNAccountName",
            "AIMAccountName",
            "HomeAddress",
            "HomeCity",
            "HomeState",
            "HomeZip",
            "HomePhone",
            "HomeFax",
            "HomeEMail",
            "StaticComment",
            "ShowHomeInfo",
            "MobileCarrierSys",
            "UserSys",
            "Guest"};
}

// One user of the answer: the names, keys and flags the tests vary; the rest filled in.
struct ListedUser {
    QString last, first, userName;
    // Tests fill this struct by position: the user key comes before the contact key, although the
    // answer's columns have them the other way round.
    qint32 userSys, contactSys;
    // A QVariant, so that a test can also list a user whose CurrentValue is null or text.
    QVariant enabled = 1;
    int guest = 0;
    // Key 2 is Sprint in the carrier list that Reset answers with.
    int carrier = 2;
};

inline rowset::Recordset UserList(const QList<ListedUser>& users)
{
    rowset::Recordset rs(UserListColumns());
    for (const ListedUser& u : users)
        rs.AddRow({u.last,
                   u.first,
                   u.userName,
                   u.enabled,
                   "555-1234",
                   "12",
                   "",
                   "",
                   u.userName + "@example.com",
                   "Clerk",
                   u.contactSys,
                   "",
                   "ID" + u.userName,
                   "",
                   "",
                   "",
                   "1 Main St",
                   "Springfield",
                   "IL",
                   "62701",
                   "",
                   "",
                   "",
                   "At desk",
                   1,
                   u.carrier,
                   u.userSys,
                   u.guest});
    return rs;
}

// With no rows given, the answer still carries its column names.
inline rowset::Recordset Rows(const QStringList& columns, const QList<QVector<QVariant>>& rows)
{
    rowset::Recordset rs(columns);
    for (const QVector<QVariant>& row : rows)
        rs.AddRow(row);
    return rs;
}

// The signed-in administrator Anna Becker (user 45, contact 12 of organisation 3), the
// gateway double answering each statement by the longest matching start, every message box
// recorded and answered by the test.
class AdminFixture
{
public:
    AdminFixture()
    {
        ConnectClientEvents();
        // Applies to the whole application, so that requests to the local gateway are not sent
        // through a proxy set on the machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Error reports end here instead of being sent.
        modQVErrorManagement::SetReportSender([](QString&) {});
        // The box is recorded before the test's function runs, so that function already finds the
        // current request last in the list. Without a function the reply is vbOK, which keeps a
        // test from waiting on a box.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& request) {
            boxes.append(request);
            return answer ? answer(request) : int(dialogs::vbOK);
        });
        gateway.SetResponder([this](const LocalHttpServer::Request& request) {
            const QString statement = RequestStatement(request);
            // Two different starts of equal length cannot both match, so the order of the map does
            // not matter. With "EXEC qv_CheckUserExists " and "EXEC qv_CheckUserExists 3,'bcole'"
            // both present, a check for bcole gets the second. If nothing matches, best stays
            // empty and the lookup falls back to m_empty.
            QString best;
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                if (statement.startsWith(it.key()) && it.key().size() > best.size())
                    best = it.key();
            // This local hides the member of the same name, which answers message boxes.
            LocalHttpServer::Answer answer = EncipheredAnswer(answers.value(best, m_empty));
            answer.delayMs = answerDelayMs;
            return answer;
        });
    }
    // The answerer holds a pointer to this fixture, so it must be gone before the fixture is.
    ~AdminFixture() { dialogs::SetAnswerer({}); }

    bool Start() { return gateway.Start(); }

    // A fresh run: the window unloaded, the administrator signed in with the given rights,
    // the usual answers, nothing recorded.
    void Reset(const QList<qint32>& rights = {rights::Administrator})
    {
        // Comes first, so that the old window closes under the state it ran with; statements and
        // boxes it may cause are wiped at the end.
        Unload();
        // 45 and 12 are also the keys of Anna Becker's row in the user list below; change them
        // together.
        QVMain::ActiveUser().SetSignedIn(45, 12, 991);
        QVMain::ActiveUser().SetRights(rights);
        QVMain::ActiveContact().ContactSys = 12;
        QVMain::ActiveContact().UserSys = 45;
        QVMain::ActiveContact().OrganizationSys = 3;
        QVMain::ActiveOrganization().OrganizationSys = 3;
        QVSettings& settings = QVMain::Settings();
        settings.SetWebAddress(gateway.Address());
        settings.Intranet = false;
        settings.DisableMyCustomers = false;
        settings.AllowReceptionistCommentEdit = false;
        QVDataAccess& data = QVMain::DataAccess();
        data.ConnectionEnabled = true;
        data.OnceConnected = true;
        data.blnErrored = false;
        answers.clear();
        answerDelayMs = 0;
        // The starts end in a blank so that they cannot match a longer procedure name. The
        // arguments are not looked at: a search gets these same three users. Cole is the disabled
        // one (enabled 0), Dunn the guest.
        Answer("EXEC qv_GetUserList ", UserList({{"Becker", "Anna", "abecker", 45, 12},
                                                 {"Cole", "Ben", "bcole", 46, 13, 0},
                                                 {"Dunn", "Cara", "cdunn", 47, 14, 1, 1}}));
        Answer("EXEC qv_GetMobileCarriers ",
               Rows({"MobileCarrierSys", "MobileCarrierName", "MobileCarrierEmailDomain"},
                    {{1, "Alltel", "a.example"},
                     {2, "Sprint", "s.example"},
                     {3, "Verizon", "v.example"}}));
        // The third group has an empty name, to show how the window deals with one.
        Answer("EXEC qv_GetOrganizationGroups ",
               Rows({"Name", "GroupSys"}, {{"Sales", 21}, {"Support", 22}, {"", 23}}));
        Answer("EXEC qv_GetOrganizationLocations ",
               Rows({"LocationName", "OrganizationLocationSys"},
                    {{"Chicago", "31"}, {"Denver", "32"}}));
        Answer("EXEC qv_GetAvailableSecurityGroups ",
               Rows({"SecurityGroup", "SecurityGroupSys"},
                    {{"Administrator Security Group", "10000000"},
                     {"Master Administrator Security Group", "10000006"},
                     {"Calendar Managers", "10000016"}}));
        Answer("EXEC qv_GetContactLocation ", Rows({"LocationName"}, {{"Denver"}}));
        Answer("EXEC qv_GetContactGroups ", Rows({"GroupName"}, {{"Support"}}));
        Answer("EXEC qv_GetUserSecurityGroups ",
               Rows({"SecurityGroup"}, {{"Administrator Security Group"}}));
        Answer("EXEC qv_CheckUserExists ", Rows({"UserIDExists", "UserExists"}, {{0, 0}}));
        // The keys for a saved user, 48 and 15, follow the highest ones in the list, 47 and 14,
        // and so clash with no listed user.
        Answer("EXEC qv_InsertUpdateUser ", Rows({"UserSys", "ContactSys"}, {{48, 15}}));
        Answer("EXEC qv_UsersRemove ", Rows({"Success"}, {{1}}));
        gateway.ClearRequests();
        boxes.clear();
        answer = {};
    }

    void Answer(const QString& start, const rowset::Recordset& rows)
    {
        // The rows are turned into text now, and an answer already stored under the same start is
        // replaced. To override a usual answer, give its exact start, trailing blank included, or
        // a longer one.
        answers[start] = rowset::WriteRowset(rows);
    }

    static void Unload()
    {
        // Carries out pending deleteLater calls without waiting for the event loop. Deleting a
        // null pointer does nothing, so this also works when no window is loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frmQVAdmin::IfLoaded();
    }

    // The statements sent that begin with `start`.
    QStringList Sent(const QString& start = QString()) const
    {
        // The anchor keeps out statements that merely contain the text, and escaping makes
        // brackets or dots count as plain characters. An empty start returns the whole list.
        return gateway.Statements().filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
    }

    RecordingGateway gateway;
    // The answer to a statement without one of its own: no rows.
    const QString m_empty = rowset::WriteRowset(rowset::Recordset(QStringList{"Nothing"}));
    QMap<QString, QString> answers;
    // Milliseconds before each answer goes out.
    int answerDelayMs = 0;
    QList<dialogs::BoxRequest> boxes;
    std::function<int(const dialogs::BoxRequest&)> answer;
};
