/*
 * Sends statements through a ServerDispatcher on a test database and checks the rowsets, cookies,
 * stored rows and log lines that result. A Server ties the session store, settings and dispatcher
 * together; its lookup tries a few procedures defined here before the server's own registry. A
 * test that needs a caller first seeds an organisation and users, then signs in for a token and
 * passes it with later calls. Some tests also change the database directly, either to reach a
 * state quickly or to see what a call left behind.
 */
#include "Arguments.h"
#include "ProcedureRegistry.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "ServerDispatcher.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// Procedures of this test only, reached through the dispatcher's lookup, to prove what the
// dispatcher does for procedures that need a session, a right, or a transaction.
rowset::Recordset WhoAmI(ProcedureContext& context, const Arguments&)
{
    // Echoes the identity the context carries, so a test can compare it with the seeded user and
    // see that the token led to the right one. There is no Result column here, which is how a
    // normal answer is told from a refusal made by Define.
    return OneRow({QStringLiteral("UserSys"), QStringLiteral("OrganizationSys")},
                  {context.UserSys(), context.OrganizationSys()});
}

// Counts its runs: a key the dispatcher refuses never reaches it.
int g_contactRuns = 0;
// Answers Result 1 where a refusal answers Result 0. The counter is shared by the whole run and
// never reset, so keysOutsideTheOrganisationAreRefused compares it before and after each call
// instead of reading its absolute value.
rowset::Recordset ContactOfMine(ProcedureContext&, const Arguments&)
{
    ++g_contactRuns;
    return OneRow({QStringLiteral("Result")}, {1});
}

// Writes first and fails afterwards, so only a rollback can bring the old organisation name back.
// How = 1 fails by a thrown Refusal, another value by a database error; refusedWritesRollBack
// takes both ways.
rowset::Recordset WriteThenFail(ProcedureContext& context, const Arguments& arguments)
{
    // Without a WHERE clause this renames whatever organisations the test has seeded, so the test
    // need not pass a key.
    Sql(context.Db(), QStringLiteral("UPDATE organizations SET org_name = 'changed'")).Exec();
    if (arguments.Int(QStringLiteral("How")) == 1)
        throw Refusal(QStringLiteral("changed my mind"));
    // A contact of an organisation that does not exist: a constraint refuses it.
    Sql(context.Db(), QStringLiteral("INSERT INTO contacts (organization_sys, date_added) "
                                     "VALUES (99999, '2024-01-01')"))
        .Exec();
    return {};
}

// Runs the change it is given, in a write transaction of the server.
rowset::Recordset Change(ProcedureContext& context, const Arguments& arguments)
{
    // The text is executed as it came. A change sent this way goes through the dispatcher like a
    // real write, whereas a test that uses Sql directly, such as
    // sessionsEndAtTheirLifetimeAndBeyondTheCap, has to invalidate the session store itself.
    Sql(context.Db(), arguments.Text(QStringLiteral("Change"))).Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

// Builds the definition that TestLookup pairs with a name and an access rule. By default a
// procedure takes no parameters and runs in autocommit; a handler that writes and may fail is
// given Storage::Transaction instead, as qv_TestWrite is.
Procedure Define(Handler handler, QVector<Parameter> parameters = {},
                 Storage storage = Storage::Autocommit)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = storage;
    procedure.handler = handler;
    // The refusal's columns and row belong together, one value for each column. Tests rely on this
    // shape: Result 0 means refused, whatever columns the handler itself would have answered with.
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

// Gives the dispatcher the test procedures first and falls back to the registry, so LoginCheck and
// the others stay reachable in the same Server. The qv_Test names keep clear of registered ones; a
// shared name would hide the registry's entry.
const RegisteredProcedure* TestLookup(const QString& name)
{
    // Static, because the function hands out pointers into this table: they have to stay valid
    // after it returns. The table is built on the first call and not changed afterwards, so an
    // entry never moves.
    static const QVector<RegisteredProcedure> procedures = {
        {QStringLiteral("qv_TestWhoAmI"), Access::AnySession(), Define(WhoAmI)},
        {QStringLiteral("qv_TestAdminOnly"), Access::AnyRight({rights::Administrator}),
         Define(WhoAmI)},
        {QStringLiteral("qv_TestContact"), Access::AnySession(),
         Define(ContactOfMine,
                {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
                 Parameter::Int(QStringLiteral("LocationSys"))
                     .Nullable()
                     .Optional()
                     .OwnedOrNone(OwnedKey::Location)})},
        {QStringLiteral("qv_TestWrite"), Access::BeforeSignIn(),
         Define(WriteThenFail, {Parameter::Int(QStringLiteral("How"))}, Storage::Transaction)},
        {QStringLiteral("qv_TestChange"), Access::BeforeSignIn(),
         Define(Change, {Parameter::Text(QStringLiteral("Change"), 500)}, Storage::Transaction)},
    };
    for (const RegisteredProcedure& procedure : procedures) {
        // Names match without regard to case, as registryListsEveryProcedureWithItsAccess demands
        // of FindProcedure for the registered ones.
        if (procedure.name.compare(name, Qt::CaseInsensitive) == 0)
            return &procedure;
    }
    return FindProcedure(name);
}

// A dispatcher over a test database, with the test procedures.
struct Server {
    // Tests about session lifetime and the cap per user pass their own limits; the others keep the
    // store's defaults. The parameter named settings hides the member and has been moved from by
    // the time the dispatcher is built, which is why the dispatcher is given this->settings.
    explicit Server(TestDatabase& db, ProcedureSettings settings = {},
                    int lifetimeSeconds = SessionStore::kDefaultLifetimeSeconds,
                    int sessionsPerUser = SessionStore::kDefaultSessionsPerUser)
        : sessions(3600, 60, lifetimeSeconds, sessionsPerUser), settings(std::move(settings)),
          dispatcher(db.database(), sessions, this->settings, {}, TestLookup)
    {
    }

    // Stands for one request. An empty token is a caller without a session, and the address
    // matters only to tests that check what is stored or limited per address.
    Outcome Call(const QString& statement, const QString& token = {},
                 const QString& address = QStringLiteral("127.0.0.1"))
    {
        // Three of the request's fields are given here. The fourth, which marks a call coming from
        // a connection's event loop, keeps its default; loginCheck fills it in by calling the
        // dispatcher itself.
        return dispatcher.Run({statement, address, token});
    }

    // Signs in; answers the session token.
    QString SignIn(const QString& user, const QString& password)
    {
        // Name and password go between quotes as they are, so a quote inside either must already
        // be doubled by the caller. Both are filled in by one arg call, so a percent sign in the
        // name cannot be taken for the password's marker.
        const Outcome outcome = Call(QStringLiteral("EXEC LoginCheck @UserName = '%1', "
                                                    "@Password = '%2'")
                                         .arg(user, password));
        // A refused sign-in sets no cookie and gives an empty token, which later calls treat like
        // no session at all. Tests therefore notice a failed sign-in at their next check rather
        // than here.
        return outcome.sessionCookie.value_or(QString());
    }

    // Members are built in the order they are declared, and the dispatcher is handed the other
    // two, so it has to stay last.
    SessionStore sessions;
    ProcedureSettings settings;
    ServerDispatcher dispatcher;
};

// Tells a column that is not there from one that is empty: the first gives "<missing>", while a
// null value gives an empty text. The FTPPassword check in versionCheck depends on that
// difference, and so do the checks that tell an answer from a refusal by its columns.
QString Text(const rowset::Recordset& rows, const QString& column)
{
    const rowset::Field* field = rows.Fields(column);
    return field ? field->Value().toString() : QStringLiteral("<missing>");
}

// The table name is joined into the statement, since a name cannot be bound as a value; callers
// pass literals only.
int Count(TestDatabase& db, const QString& table)
{
    return Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM ") + table).Scalar().toInt();
}

} // namespace

class ProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void registryListsEveryProcedureWithItsAccess();
    // Qt Test calls a slot ending in _data before the test of the same name and then runs that
    // test once for each row. AddBackendRows supplies the rows here, so the body is repeated for
    // the database backends.
    void checkNetwork_data() { AddBackendRows(); }
    void checkNetwork();
    void versionCheck_data() { AddBackendRows(); }
    void versionCheck();
    void logAnomaly_data() { AddBackendRows(); }
    void logAnomaly();
    void logAnomalyIsRateLimited_data() { AddBackendRows(); }
    void logAnomalyIsRateLimited();
    void logAnomalyCountsRepeatsAndKeepsTheNewest_data() { AddBackendRows(); }
    void logAnomalyCountsRepeatsAndKeepsTheNewest();
    void loginCheck_data() { AddBackendRows(); }
    void loginCheck();
    // Not filled by AddBackendRows alone, because each refused statement has to be tried on each
    // backend; the function builds the combinations itself.
    void loginCheckRefuses_data();
    void loginCheckRefuses();
    void setSessionOpensAndClosesOnlyTheCallersSession_data() { AddBackendRows(); }
    void setSessionOpensAndClosesOnlyTheCallersSession();
    void sessionsEndAtTheirLifetimeAndBeyondTheCap_data() { AddBackendRows(); }
    void sessionsEndAtTheirLifetimeAndBeyondTheCap();
    void sessionsAndRightsGateProcedures_data() { AddBackendRows(); }
    void sessionsAndRightsGateProcedures();
    void aChangeTakesEffectOnTheNextRequest_data();
    void aChangeTakesEffectOnTheNextRequest();
    void keysOutsideTheOrganisationAreRefused_data() { AddBackendRows(); }
    void keysOutsideTheOrganisationAreRefused();
    void refusedWritesRollBack_data() { AddBackendRows(); }
    void refusedWritesRollBack();
    // Has no data slot and opens SQLite by name, since the kind of answer is what counts here and
    // not the database behind it.
    void refusalsAreRowsetsOnlyForKnownProcedures();
    void logLinesEscapeClientText_data();
    void logLinesEscapeClientText();
};

void ProceduresTest::registryListsEveryProcedureWithItsAccess()
{
    // Every registered procedure, who may call it, and the keys that must be of the caller's
    // organisation. A procedure added to the registry must be added here too, so that nothing
    // is reachable without the access and the key checks it was meant to have.
    const QStringList expected = {
        QStringLiteral("qv_CheckNetwork: before sign-in"),
        QStringLiteral("qv_VersionCheck: before sign-in"),
        QStringLiteral("LogAnomaly: before sign-in"),
        QStringLiteral("LoginCheck: before sign-in"),
        QStringLiteral("qv_PasswordReminder: before sign-in"),
        QStringLiteral("qv_GetUserSecurityObjects: any session; UserSys user, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_SetStatus: any session; ContactSys contact, StatusSys status, "
                       "LocationSys location or none, AccountSys account or none"),
        QStringLiteral("qv_GetContactStatus: any session; ContactSys contact"),
        QStringLiteral("qv_GetContactInformation: any session; ContactSys contact"),
        QStringLiteral("qv_GetNotifications: any session; ContactSys contact"),
        QStringLiteral("qv_InsertUpdateNotifications: any session; ContactSys contact"),
        QStringLiteral("qv_GetPendingNotifications: any session; ContactSys contact"),
        QStringLiteral("qv_ConfirmPendingNotifications: any session; ContactSys contact"),
        QStringLiteral("qv_GetMarqueeSettings: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetMobileCarriers: any session"),
        QStringLiteral("qv_GetChatTicket: any session"),
        QStringLiteral("qv_GetContactGroups: any session; ContactSys contact"),
        QStringLiteral("qv_GetAvailableStatuses: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetAvailableStatusTypes: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetOrganizationGroups: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetOrganizationLocations: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetAccounts: any session; OrganizationSys organisation, "
                       "AccountSys account or none"),
        QStringLiteral("qv_GetOrganizationOperationHours: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_GetResourceList: any session; OrganizationSys organisation"),
        QStringLiteral("raw.Days: any session"),
        QStringLiteral("qv_SendEmail: any session; UserSys user or none"),
        QStringLiteral("SetSession: any session"),
        QStringLiteral("qv_GetContactSelectionList: any session; OrganizationSys organisation, "
                       "UserSys user or none"),
        QStringLiteral("qv_GetContactNotes: any session; ContactSys contact, UserSys user or none"),
        QStringLiteral("qv_GetContactNotesUnread: any session; ContactSys contact, "
                       "UserSys user or none, OrganizationSys organisation"),
        QStringLiteral("qv_SetNoteRead: any session; UserSys user or none"),
        QStringLiteral("qv_DeleteNote: any session; UserSys user or none"),
        QStringLiteral("qv_EventAcceptStatus: any session"),
        QStringLiteral("qv_AddContactNote: any session; ContactSys contact, UserSys user or none"),
        QStringLiteral("qv_GetUserStatuses: any session; GroupSys group or none, "
                       "ContactSys contact or none, OrganizationSys organisation, "
                       "UserSys user or none, LocationSys location or none"),
        QStringLiteral("qv_GetMyFriendsList: any session; UserSys user, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_GetResourceStatuses: any session; OrganizationSys organisation"),
        QStringLiteral("qv_SearchContacts: any session; OrganizationSys organisation, "
                       "UserSys user or none"),
        QStringLiteral("qv_SearchMyCustomers: any session; OrganizationSys organisation, "
                       "UserSys user or none"),
        QStringLiteral("qv_GetContactList: any session; OrganizationSys organisation"),
        QStringLiteral("qv_MyFriendsAdd: any session; UserSys user, ContactSys contact"),
        QStringLiteral("qv_MyFriendsRemove: any session; UserSys user, ContactSys contact"),
        QStringLiteral("qv_SearchGuests: any session; OrganizationSys organisation"),
        QStringLiteral("qv_UpdateUserID: session with right 10000000 or 10000016; UserSys user"),
        QStringLiteral("qv_GuestLogin: session with right 10000000 or 10000016; "
                       "OrganizationSys organisation, UserSys user or none, "
                       "ContactSys contact or none"),
        QStringLiteral("qv_InsertUpdateStaticComment: any session; UserSys user or none, "
                       "ContactSys contact"),
        QStringLiteral("qv_GetFutureStatuses: any session; ContactSys contact"),
        QStringLiteral("qv_SetFutureStatus: any session; ContactSys contact, StatusSys status, "
                       "ReturnStatusSys status or none, LocationSys location or none, "
                       "AccountSys account or none"),
        QStringLiteral("qv_UpdateFutureStatus: any session; ContactSys contact, "
                       "StatusSys status"),
        QStringLiteral("qv_FutureStatusRemove: any session"),
        QStringLiteral("qv_CheckFutureStatus: any session; ContactSys contact"),
        QStringLiteral("qv_FutureStatusCleanup: any session; ContactSys contact"),
        QStringLiteral("qv_GetPreviousStatus: any session; ContactSys contact"),
        QStringLiteral("qv_GetReportTimeAndAttendance: any session; ContactSys contact, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_UpdateStatusHistory: any session; ContactSys contact, "
                       "StatusSys status, AccountSys account or none, "
                       "LocationSys location or none"),
        QStringLiteral("qv_GetUserList: any session; OrgSys organisation, "
                       "ContactSys contact or none"),
        QStringLiteral("qv_CheckUserExists: any session; OrganizationSys organisation, "
                       "UserSys user or none"),
        QStringLiteral("qv_InsertUpdateUser: any session, or managing the users of "
                       "strOrganizationSys; lngUserSys user or none, "
                       "lngContactSys contact or none, strOrganizationSys organisation"),
        QStringLiteral("qv_UsersRemove: session with right 10000000; UserSys user, "
                       "ContactSys contact or none, OrganizationSys organisation"),
        QStringLiteral("qv_GetContactLocation: any session; ContactSys contact"),
        QStringLiteral("qv_GetUserSecurityGroups: any session; UserSys user, "
                       "ContactSys contact or none, OrganizationSys organisation"),
        QStringLiteral("qv_GetAvailableSecurityGroups: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("raw.ContactLocation: session with right 10000000, or managing the users of "
                       "OrganizationSys; "
                       "OrganizationLocationSys location or none, "
                       "OrganizationSys organisation, ContactSys contact"),
        QStringLiteral("qv_ContactGroupsAdd: session with right 10000000, or managing the users of "
                       "OrganizationSys; ContactSys contact, GroupSys group, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_ContactGroupsRemove: session with right 10000000, or managing the users "
                       "of OrganizationSys; ContactSys contact, GroupSys group, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_UserSecurityGroupsAdd: session with right 10000000; UserSys user, "
                       "ContactSys contact or none, OrganizationSys organisation"),
        QStringLiteral("qv_UserSecurityGroupsRemove: session with right 10000000; "
                       "UserSys user, ContactSys contact or none, OrganizationSys organisation"),
        QStringLiteral("sp_GetColorList: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetOrganizationSettings: any session; OrganizationSys organisation"),
        QStringLiteral("qv_OrganizationGroupCheckExists: any session, or managing the users of "
                       "OrganizationSys; OrganizationSys "
                       "organisation, GroupSys group or none"),
        QStringLiteral("qv_OrganizationLocationCheckExists: any session, or managing the users of "
                       "OrganizationSys; OrganizationSys "
                       "organisation, OrganizationLocationSys location or none"),
        QStringLiteral("qv_UpdateMarqueeSettings: session with right 10000000; "
                       "OrganizationSys organisation"),
        QStringLiteral("raw.OrganizationSettings: session with right 10000000; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdateStatuses: session with right 10000000; StatusSys status, "
                       "StatusTypeSys status type, OrganizationSys organisation"),
        QStringLiteral(
            "qv_OrganizationGroupAdd: session with right 10000000, or managing the users "
            "of OrganizationSys; OrganizationSys organisation"),
        QStringLiteral("qv_OrganizationGroupModify: session with right 10000000; GroupSys group, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_OrganizationGroupRemove: session with right 10000000; GroupSys group"),
        QStringLiteral("qv_OrganizationLocationAdd: session with right 10000000, or managing the "
                       "users of OrganizationSys; OrganizationSys organisation"),
        QStringLiteral("qv_OrganizationLocationModify: session with right 10000000; "
                       "OrganizationLocationSys location, OrganizationSys organisation"),
        QStringLiteral("qv_OrganizationLocationRemove: session with right 10000000; "
                       "OrganizationLocationSys location"),
        QStringLiteral("qv_InsertUpdateOrganizationOperationHours: session with right 10000000; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdateResources: session with right 10000000; "
                       "OrganizationSys organisation, UserSys user or none"),
        QStringLiteral("qv_MoveResource: session with right 10000000"),
        QStringLiteral("qv_AccountCheckExists: any session; OrganizationSys organisation, "
                       "AccountSys account or none"),
        QStringLiteral("qv_InsertUpdateAccounts: session with right 10000000 or 10000020; "
                       "AccountSys account or none, UserSys user or none, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_GetAccountRepresentatives: any session; AccountSys account"),
        QStringLiteral("qv_GetAccountRepresentativeTypes: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("raw.AccountRepresentativeType: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdateRepresentativeTypes: session with right 10000000 or "
                       "10000020; OrganizationSys organisation, UserSys user or none"),
        QStringLiteral("qv_InsertUpdateAccountReps: session with right 10000000 or 10000020; "
                       "AccountSys account or none, ContactSys contact or none"),
        QStringLiteral("qv_GetEvents: any session; OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdateEvents: any session; OrganizationSys organisation, "
                       "ContactSys contact, FutureStatusSys status or none, "
                       "AutoReturnStatusSys status or none"),
        QStringLiteral("qv_CheckResourceAvailability: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("raw.Event: any session"),
        QStringLiteral("raw.EventResources: any session"),
        QStringLiteral("raw.EventContacts: any session"),
        QStringLiteral("qv_GetCalendarHeaders: any session; OrganizationSys organisation"),
        QStringLiteral("qv_GetCalendarDetails: any session"),
        QStringLiteral("qv_GetCalendarDisplay: any session"),
        QStringLiteral("qv_InsertUpdateCalendarHeaders: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdateCalendarDetails: any session"),
        QStringLiteral("qv_TimeCardCreate: session with right 10000000 or 10000018; "
                       "ContactSys contact, OrganizationSys organisation"),
        QStringLiteral("qv_TimeCardDetailCreate: session with right 10000000 or 10000018; "
                       "PayrollTypeSys payroll type"),
        QStringLiteral("qv_GetTimeCards: any session; OrganizationSys organisation, "
                       "ContactSys contact"),
        QStringLiteral("qv_GetTimeCardDetails: any session"),
        QStringLiteral("qv_TimeCardDelete: session with right 10000000 or 10000019"),
        QStringLiteral("qv_GetPayrollTypes: any session; OrganizationSys organisation"),
        QStringLiteral("qv_PayrollTypeCheckExists: any session; OrganizationSys organisation"),
        QStringLiteral("qv_InsertUpdatePayrollTypes: session with right 10000000 or 10000018 or "
                       "10000019; OrganizationSys organisation"),
        QStringLiteral("qv_GetOrganizationEmployeeLists: any session; "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_GetOrganizationEmployeeListDetails: any session; "
                       "OrganizationEmployeeListSys employee list"),
        QStringLiteral("qv_InsertUpdateOrganizationEmployeeLists: session with right 10000000 or "
                       "10000018 or 10000019; OrganizationEmployeeListSys employee list or none, "
                       "OrganizationSys organisation"),
        QStringLiteral("qv_DeleteOrganizationEmployeeLists: session with right 10000000 or "
                       "10000018 or 10000019; OrganizationEmployeeListSys employee list"),
        QStringLiteral("qv_DeleteOrganizationEmployeeListDetails: session with right 10000000 or "
                       "10000018 or 10000019; OrganizationEmployeeListSys employee list"),
        QStringLiteral("qv_InsertOrganizationEmployeeListDetails: session with right 10000000 or "
                       "10000018 or 10000019; OrganizationEmployeeListSys employee list, "
                       "ContactSys contact"),
        QStringLiteral("qv_GetContactInfoFromList: any session"),
        QStringLiteral("qv_GetCustomerInformation: provider administrator"),
        QStringLiteral("qv_InsertUpdateTarquelCustomer: provider administrator"),
        QStringLiteral("qv_EnableDisableDeleteAccount: provider administrator"),
        QStringLiteral("qv_GetTarquelCustomerNoteTypes: provider administrator"),
        QStringLiteral("qv_GetTarquelCustomerNotes: provider administrator"),
        QStringLiteral("qv_InsertUpdateTarquelCustomerNotes: provider administrator"),
        QStringLiteral("qv_InsertUpdateTransactionHistory: provider administrator"),
        QStringLiteral("qv_GetTransactionHistory: provider administrator"),
        QStringLiteral("raw.UserPassword: any session"),
    };
    // The registry is turned into the same wording as the expected list, so access and key checks
    // are compared as plain text and a difference can be read without knowing the types.
    QStringList actual;
    for (const RegisteredProcedure& procedure : RegisteredProcedures()) {
        QStringList owned;
        for (const Parameter& parameter : procedure.definition.parameters) {
            // Only parameters with an owned key appear. A key that may be absent gets "or none"
            // added: AccountSys in qv_GetAccounts gives "AccountSys account or none".
            if (parameter.owned)
                owned << parameter.name + u' ' + OwnedKeyName(*parameter.owned) +
                             (parameter.ownedOrNone ? QStringLiteral(" or none") : QString());
        }
        // The part after the semicolon is left out when no parameter has an owned key, as in
        // "qv_GetMobileCarriers: any session".
        actual << procedure.name + QStringLiteral(": ") + procedure.access.Describe() +
                      (owned.isEmpty() ? QString() : QStringLiteral("; ") + owned.join(u", "));
        QVERIFY2(procedure.definition.handler, qPrintable(procedure.name));
        // Compares addresses, not contents: looking up the name in capitals has to lead back to
        // this very entry. Two entries whose names differ only in case would fail here, since the
        // lookup can return just one of them.
        QVERIFY2(FindProcedure(procedure.name.toUpper()) == &procedure, qPrintable(procedure.name));
    }
    // Prints the whole list before the comparison, because QCOMPARE reports only the first
    // difference between two lists. After a deliberate change to the registry, the printed lines
    // show what the expected list has to become.
    for (const QString& line : actual)
        qInfo().noquote() << line;
    // The comparison includes the order, so a procedure must be added to the expected list at the
    // same place as in the registry.
    QCOMPARE(actual, expected);
    // Only these may ever run without a session.
    const QStringList beforeSignIn = {QStringLiteral("qv_CheckNetwork"),
                                      QStringLiteral("qv_VersionCheck"),
                                      QStringLiteral("LogAnomaly"), QStringLiteral("LoginCheck"),
                                      QStringLiteral("qv_PasswordReminder")};
    // A second barrier, independent of the long list: editing an expected line to match a loosened
    // access rule is not enough to open a procedure to callers without a session. The check runs
    // one way only, so a name in beforeSignIn that requires a session would not fail here.
    for (const RegisteredProcedure& procedure : RegisteredProcedures()) {
        if (procedure.access.kind == Access::Kind::BeforeSignIn)
            QVERIFY2(beforeSignIn.contains(procedure.name), qPrintable(procedure.name));
    }
}

void ProceduresTest::checkNetwork()
{
    QV_FETCH_BACKEND(db);
    Server server(db);
    // Three spellings of one call: the usual form, a small keyword with a name in capitals and a
    // trailing blank, and the bare name without a keyword. All must lead to the same single row.
    for (const QString& statement :
         {QStringLiteral("EXEC qv_CheckNetwork"), QStringLiteral("exec QV_CHECKNETWORK "),
          QStringLiteral("qv_CheckNetwork")}) {
        const Outcome outcome = server.Call(statement);
        QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
        QCOMPARE(outcome.rowset.RecordCount(), 1);
        QCOMPARE(Text(outcome.rowset, QStringLiteral("Result")), QStringLiteral("1"));
    }
    // A known procedure called wrongly still answers its rowset: Result 0.
    const Outcome wrong = server.Call(QStringLiteral("EXEC qv_CheckNetwork 1"));
    // The extra argument refuses the call, but the kind stays Rowset; Unparsable is kept for
    // statements that name no known procedure, as refusalsAreRowsetsOnlyForKnownProcedures shows.
    QCOMPARE(wrong.kind, Outcome::Kind::Rowset);
    QCOMPARE(Text(wrong.rowset, QStringLiteral("Result")), QStringLiteral("0"));
}

void ProceduresTest::versionCheck()
{
    QV_FETCH_BACKEND(db);
    // The settings are filled in before the Server is built, because its constructor takes them
    // over; a later change to this local would not reach the dispatcher.
    ProcedureSettings settings;
    settings.ftpSite = QStringLiteral("updates.example");
    settings.ftpDirectory = QStringLiteral("/quorvane");
    settings.ftpUpdateFileName = QStringLiteral("setup.exe");
    settings.ftpUserName = QStringLiteral("anonymous");
    Server server(db, settings);

    // The test has published no version yet. The answer must still be one complete row, with a
    // version text that is not empty and a required major version of 0.
    Outcome outcome = server.Call(QStringLiteral("EXECUTE qv_VersionCheck"));
    QCOMPARE(outcome.rowset.RecordCount(), 1);
    const QStringList columns = {"VersionString",
                                 "VersionMajor",
                                 "VersionMinor",
                                 "VersionRevision",
                                 "RequiredVersionMajor",
                                 "RequiredVersionMinor",
                                 "RequiredVersionRevision",
                                 "FTPSite",
                                 "FTPDirectory",
                                 "FTPUpdateFileName",
                                 "FTPUserName",
                                 "FTPPassword"};
    // Looks each column up by name, so the order of the columns is not fixed here. The column's
    // name is the failure message, which shows at once which one is absent.
    for (const QString& column : columns)
        QVERIFY2(outcome.rowset.Fields(column), qPrintable(column));
    QVERIFY(!Text(outcome.rowset, QStringLiteral("VersionString")).isEmpty());
    QCOMPARE(Text(outcome.rowset, QStringLiteral("FTPSite")), QStringLiteral("updates.example"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("FTPUserName")), QStringLiteral("anonymous"));
    // No password was put into the settings. The column must exist all the same, and be empty: a
    // column that is not there would read "<missing>" and fail.
    QCOMPARE(Text(outcome.rowset, QStringLiteral("FTPPassword")), QString());
    QCOMPARE(Text(outcome.rowset, QStringLiteral("RequiredVersionMajor")), QStringLiteral("0"));

    // Adds one version row, deriving the version text from the three numbers so that text and
    // numbers cannot disagree. The last argument is the required flag, 1 or 0.
    const auto publish = [&](int major, int minor, int revision, int required) {
        Sql(db.Db(), QStringLiteral("INSERT INTO versions (version_major, version_minor, "
                                    "version_revision, version_string, required, released_at) "
                                    "VALUES (:a, :b, :c, :s, :r, '2024-01-01')"))
            .Bind(QStringLiteral("a"), major)
            .Bind(QStringLiteral("b"), minor)
            .Bind(QStringLiteral("c"), revision)
            .Bind(QStringLiteral("s"),
                  QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision))
            .Bind(QStringLiteral("r"), required)
            .Exec();
    };
    // Inserted out of order on purpose. The newest version is 2.10.3 although 1.9.9 goes in last.
    // The required version is the highest one flagged as required: 2.1.0, because 2.10.3 carries
    // no flag and 1.9.9 is lower.
    publish(2, 1, 0, 1);
    publish(2, 10, 3, 0);
    publish(1, 9, 9, 1);
    outcome = server.Call(QStringLiteral("EXECUTE qv_VersionCheck"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("VersionString")), QStringLiteral("2.10.3"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("VersionMinor")), QStringLiteral("10"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("RequiredVersionMajor")), QStringLiteral("2"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("RequiredVersionMinor")), QStringLiteral("1"));
}

void ProceduresTest::logAnomaly()
{
    QV_FETCH_BACKEND(db);
    Server server(db);
    // Longer than what is stored: 5000 characters go in and 4000 are expected back below. An
    // oversized statement copy is thus cut, and the report is not lost because of it.
    const QString longText(5000, u'x');
    // The \r in the C++ literal is a real carriage return inside the quoted argument, and the
    // stored message has to keep it. The address passed at the end is one the client never states
    // in its report, so finding it in the row shows it came from the request.
    const Outcome outcome = server.Call(
        QStringLiteral("EXECUTE LogAnomaly 'Object not set: \r',91,'frmQVView:ReloadGrid',"
                       "'Quorvane 1.0.0',0,'%1','desk-7'")
            .arg(longText),
        {}, QStringLiteral("10.1.2.3"));
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    Sql stored(db.Db(), QStringLiteral("SELECT message, error_number, procedure_name, "
                                       "program_version, reported_contact_sys, statement_copy, "
                                       "host_name, client_address, user_sys FROM anomalies"));
    stored.Exec();
    // The query has to be moved onto its first row before values can be read; it also fails here
    // if nothing was stored.
    QVERIFY(stored.Next());
    QCOMPARE(stored.Value(0).toString(), QStringLiteral("Object not set: \r"));
    QCOMPARE(stored.Value(1).toInt(), 91);
    QCOMPARE(stored.Value(2).toString(), QStringLiteral("frmQVView:ReloadGrid"));
    QCOMPARE(stored.Value(3).toString(), QStringLiteral("Quorvane 1.0.0"));
    QCOMPARE(stored.Value(4).toInt(), 0);
    QCOMPARE(stored.Value(5).toString().size(), 4000);
    QCOMPARE(stored.Value(6).toString(), QStringLiteral("desk-7"));
    QCOMPARE(stored.Value(7).toString(), QStringLiteral("10.1.2.3"));
    // Without a session there is no user to name, so the column is NULL and not 0. The 0 checked
    // above is merely the contact key the client reported about itself.
    QVERIFY(stored.Value(8).isNull());

    // Signed in, the report is the session's user's.
    const SeededUser ann = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                    QStringLiteral("ann"), QStringLiteral("pw"));
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    // The message 'm' marks this row, so the query below finds it beside the first report. The
    // client passes a contact key, but the user compared afterwards is the one the session belongs
    // to.
    server.Call(QStringLiteral("EXECUTE LogAnomaly 'm',1,'p','v',%1,'s','h'").arg(ann.contactSys),
                token);
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT user_sys FROM anomalies WHERE message = 'm'"))
                 .Scalar()
                 .toInt(),
             ann.userSys);
}

void ProceduresTest::logAnomalyIsRateLimited()
{
    QV_FETCH_BACKEND(db);
    // Small bursts with almost no refill: at 0.001 reports a second a new one is earned after 1000
    // seconds, so time spent during the test does not change the counts. What gets stored is then
    // the burst alone, 3 for one address and 5 over all callers without a session.
    ProcedureSettings settings;
    settings.anomalyBurstPerAddress = 3;
    settings.anomaliesPerSecondPerAddress = 0.001;
    settings.anomalyBurstTotal = 5;
    settings.anomaliesPerSecondTotal = 0.001;
    Server server(db, settings);
    int sent = 0;
    // Numbers each message, so that no report counts as a repeat of an earlier one and a missing
    // row can only come from the limit. The answer must be a rowset even when the report is
    // dropped.
    const auto report = [&](const QString& token, const char* address) {
        const QString statement =
            QStringLiteral("EXECUTE LogAnomaly 'm%1',1,'p','v',0,'s','h'").arg(++sent);
        QCOMPARE(server.Call(statement, token, QString::fromLatin1(address)).kind,
                 Outcome::Kind::Rowset);
    };
    for (int i = 0; i < 10; ++i)
        report({}, "10.0.0.1");
    // Ten reports were sent from one address and its burst of 3 was stored.
    QCOMPARE(Count(db, QStringLiteral("anomalies")), 3);
    for (int i = 0; i < 10; ++i)
        report({}, "10.0.0.2");
    // The second address has a burst of 3 of its own, but the common limit of 5 leaves room for 2:
    // 3 + 2 = 5.
    QCOMPARE(Count(db, QStringLiteral("anomalies")), 5);

    // Signed in, reports are limited per user, and not by those without a session.
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString bob = server.SignIn(QStringLiteral("bob"), QStringLiteral("pw"));
    // Sent from the address that is already exhausted, and with the common limit used up too.
    // Three more rows, 5 + 3 = 8, show that neither holds back a signed-in user.
    for (int i = 0; i < 10; ++i)
        report(ann, "10.0.0.1");
    QCOMPARE(Count(db, QStringLiteral("anomalies")), 8);
    // Another user at the same address gets a separate allowance of 3, so the count goes from 8 to
    // 11.
    for (int i = 0; i < 10; ++i)
        report(bob, "10.0.0.1");
    QCOMPARE(Count(db, QStringLiteral("anomalies")), 11);
}

void ProceduresTest::logAnomalyCountsRepeatsAndKeepsTheNewest()
{
    QV_FETCH_BACKEND(db);
    ProcedureSettings settings;
    // Both bursts lie far above the number of reports sent in this test, so no report is held back
    // by the rate limit. Only merging and the row cap of 4 decide which rows remain.
    settings.anomalyBurstPerAddress = 100;
    settings.anomalyBurstTotal = 100;
    settings.anomalyRowCap = 4;
    Server server(db, settings);
    const QString repeated = QStringLiteral("EXECUTE LogAnomaly 'same',1,'p','v',0,'s','h'");
    const auto rows = [&] {
        Sql query(db.Db(), QStringLiteral("SELECT client_address, error_number, user_sys, "
                                          "report_count FROM anomalies ORDER BY anomaly_sys"));
        query.Exec();
        QStringList found;
        while (query.Next())
            found << QStringLiteral("%1 %2 %3 x%4")
                         .arg(query.Value(0).toString())
                         .arg(query.Value(1).toInt())
                         .arg(query.Value(2).isNull() ? QStringLiteral("-")
                                                      : QStringLiteral("user"))
                         .arg(query.Value(3).toInt());
        return found;
    };

    // The same report from the same source counts once; another address, user or text does not.
    for (int i = 0; i < 3; ++i)
        server.Call(repeated, {}, QStringLiteral("10.0.0.1"));
    server.Call(repeated, {}, QStringLiteral("10.0.0.2"));
    server.Call(QStringLiteral("EXECUTE LogAnomaly 'same',2,'p','v',0,'s','h'"), {},
                QStringLiteral("10.0.0.1"));
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
             QStringLiteral("pw"));
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    // Text, error number and address are those of the first report; only the session differs. That
    // has to start a separate row, which the second call then raises to x2.
    server.Call(repeated, ann, QStringLiteral("10.0.0.1"));
    server.Call(repeated, ann, QStringLiteral("10.0.0.1"));
    // Seven reports end up as four rows, 3 + 1 + 1 + 2. That is exactly the cap, so nothing has
    // been removed so far and the next new row is the first to push one out.
    QCOMPARE(rows(), (QStringList{"10.0.0.1 1 - x3", "10.0.0.2 1 - x1", "10.0.0.1 2 - x1",
                                  "10.0.0.1 1 user x2"}));

    // Once the window has passed, a repeat starts a row of its own; the table keeps the newest
    // reports up to its cap.
    Sql(db.Db(), QStringLiteral("UPDATE anomalies SET logged_at = '2001-01-01 00:00:00'")).Exec();
    // After all rows were dated back, this report cannot join the old x3 row and becomes a fifth
    // one. The cap of 4 then removes the oldest, which is that same x3 row, so it is absent from
    // the expected list.
    server.Call(repeated, {}, QStringLiteral("10.0.0.1"));
    QCOMPARE(rows(), (QStringList{"10.0.0.2 1 - x1", "10.0.0.1 2 - x1", "10.0.0.1 1 user x2",
                                  "10.0.0.1 1 - x1"}));
    for (int i = 0; i < 6; ++i)
        server.Call(QStringLiteral("EXECUTE LogAnomaly 'n%1',1,'p','v',0,'s','h'").arg(i), {},
                    QStringLiteral("10.0.0.3"));
    QCOMPARE(Count(db, QStringLiteral("anomalies")), 4);
    // Six different messages, n0 to n5, were sent against a cap of 4. The newest four are n2 to
    // n5, so the smallest remaining text is n2; an older row kept by mistake would show up as a
    // different minimum or count.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT MIN(message) FROM anomalies")).Scalar().toString(),
             QStringLiteral("n2"));
}

void ProceduresTest::loginCheck()
{
    QV_FETCH_BACKEND(db);
    // The user name is stored in mixed case and the password contains a quote. The statements
    // below write the name in small letters and the quote doubled, so the sign-in covers both
    // matching and unescaping.
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    const SeededUser ann =
        SeedUser(db.Db(), org, QStringLiteral("Ann.Smith"), QStringLiteral("s3cret'pw"));
    ProcedureSettings settings;
    // A named zone makes the expected offset independent of the machine the test runs on.
    settings.timeZone = QTimeZone(QByteArrayLiteral("America/New_York"));
    settings.intranet = false;
    Server server(db, settings);

    const Outcome outcome = server.Call(
        QStringLiteral("EXEC LoginCheck @UserName = 'ann.smith', @Password = 's3cret''pw', "
                       "@WindowsAuthentication = 0"),
        {}, QStringLiteral("10.0.0.9"));
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    QCOMPARE(outcome.rowset.RecordCount(), 1);
    QCOMPARE(Text(outcome.rowset, QStringLiteral("UserSys")), QString::number(ann.userSys));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("ContactSys")), QString::number(ann.contactSys));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("OrganizationSys")), QString::number(org));
    // The answer gives the stored spelling of the name, not the small letters typed by the client.
    QCOMPARE(Text(outcome.rowset, QStringLiteral("UserName")), QStringLiteral("Ann.Smith"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("OrgName")), QStringLiteral("Harbour Ltd"));
    QCOMPARE(Text(outcome.rowset, QStringLiteral("Intranet")), QStringLiteral("0"));
    // The answer counts minutes from local time to UTC, so the sign is turned round. New York is
    // 18000 seconds behind UTC in winter, giving 300, and 14400 in summer, giving 240.
    const int bias = -settings.timeZone.offsetFromUtc(QDateTime::currentDateTimeUtc()) / 60;
    // Checks the test's own value: a zone the machine does not know has an offset of 0, and the
    // comparison below could then agree on a meaningless number.
    QVERIFY(bias == 300 || bias == 240);
    QCOMPARE(Text(outcome.rowset, QStringLiteral("ServerTimeZoneOffset")), QString::number(bias));
    // The client is given status keys along with its identity; a value of 0 or an absent column
    // would both convert to 0 and fail here.
    QVERIFY(Text(outcome.rowset, QStringLiteral("InStatusSys")).toInt() > 0);
    QVERIFY(Text(outcome.rowset, QStringLiteral("OutStatusSys")).toInt() > 0);
    // Walks through all columns and not just known ones, so a column added later that exposes the
    // password is caught. The search for "scrypt" in the values catches a stored hash under a
    // harmless column name.
    for (int i = 0; i < outcome.rowset.ColumnCount(); ++i) {
        QVERIFY(!outcome.rowset.ColumnName(i).contains(QStringLiteral("Password"),
                                                       Qt::CaseInsensitive));
        QVERIFY(!outcome.rowset.Fields(i)->Value().toString().contains(QStringLiteral("scrypt")));
    }

    // The answer sets the cookie of a session opened for this user from this address.
    QVERIFY(outcome.sessionCookie);
    const QString token = *outcome.sessionCookie;
    // Looks the token up in the store as a later request would. The session it finds must match
    // both the SessionSys in the answer and the address the sign-in came from.
    const auto session = server.sessions.Find(db.Db(), token);
    QVERIFY(session);
    QCOMPARE(Text(outcome.rowset, QStringLiteral("SessionSys")),
             QString::number(session->sessionSys));
    QCOMPARE(session->clientAddress, QStringLiteral("10.0.0.9"));

    // Positional form; signing in again gives up the session the client held.
    const Outcome again =
        server.Call(QStringLiteral("EXEC LoginCheck 'Ann.Smith','s3cret''pw'"), token);
    QCOMPARE(again.rowset.RecordCount(), 1);
    // The old token was sent along with the sign-in. The client must end up with a different
    // token, the old one finding nothing and the new one finding a session; otherwise repeated
    // sign-ins would leave sessions open.
    QVERIFY(again.sessionCookie && *again.sessionCookie != token);
    QVERIFY(!server.sessions.Find(db.Db(), token));
    QVERIFY(server.sessions.Find(db.Db(), *again.sessionCookie));

    // Sent from a connection's event loop, the sign-in is handed back, not run.
    const int sessions = Count(db, QStringLiteral("sessions"));
    // The same correct name and password as before, with the fourth field set to true. Had it been
    // run it would have succeeded, so the missing cookie and the unchanged number of sessions show
    // that nothing was done yet.
    const Outcome deferred =
        server.dispatcher.Run({QStringLiteral("EXEC LoginCheck 'Ann.Smith','s3cret''pw'"),
                               QStringLiteral("10.0.0.9"),
                               {},
                               true});
    QCOMPARE(deferred.kind, Outcome::Kind::Deferred);
    QVERIFY(!deferred.sessionCookie);
    QCOMPARE(Count(db, QStringLiteral("sessions")), sessions);
}

void ProceduresTest::sessionsEndAtTheirLifetimeAndBeyondTheCap()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    // A lifetime of 8 hours, 28800 seconds, and at most 2 open sessions for each user. Both limits
    // are set here so that the test does not depend on the store's defaults.
    Server server(db, {}, 8 * 3600, 2);
    // Asks for a procedure open to any session. One row means the token was accepted; a refusal of
    // this procedure holds no row.
    const auto served = [&](const QString& token) {
        return server.Call(QStringLiteral("EXEC qv_GetChatTicket"), token).rowset.RecordCount() ==
               1;
    };
    // Bob signs in first, which makes his session the oldest of all. If the cap removed the oldest
    // session regardless of its user, his would be the one to go and the checks below would fail.
    const QString bob = server.SignIn(QStringLiteral("bob"), QStringLiteral("pw"));
    QStringList ann;
    for (int i = 0; i < 3; ++i) {
        ann << server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
        // Each new session is used at once, so a sign-in that failed shows up here and not as a
        // wrong result of the cap.
        QVERIFY(served(ann.last()));
    }
    // The third sign-in closed the oldest of that user's sessions only.
    QVERIFY(!served(ann[0]));
    QVERIFY(served(ann[1]) && served(ann[2]) && served(bob));

    // Opened longer ago than the lifetime: refused, though used a moment ago.
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET opened_at = opened_at - :age "
                                "WHERE session_sys = :s"))
        .Bind(QStringLiteral("age"), 8 * 3600)
        .Bind(QStringLiteral("s"), server.sessions.Find(db.Db(), ann[1])->sessionSys)
        .Exec();
    // The opening time was changed directly in the database and not through the dispatcher, so the
    // store has to be told before the next lookup. Without this the check could still see the
    // session as it was before the change.
    server.sessions.Invalidate();
    QVERIFY(!served(ann[1]));
    // Ann's newer session and Bob's were not dated back and must go on working: the lifetime is
    // counted for each session, not for the user.
    QVERIFY(served(ann[2]) && served(bob));
}

void ProceduresTest::setSessionOpensAndClosesOnlyTheCallersSession()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    Server server(db);
    // Ann has two sessions and Bob one. With them the test can tell "another user's session" from
    // "another session of the same user"; SetSession must refuse both.
    const QString annToken = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString annOtherToken = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString bobToken = server.SignIn(QStringLiteral("bob"), QStringLiteral("pw"));
    // Gives the key of the token's session, or 0 when there is none. The 0 lets the same helper
    // serve as a yes-or-no check further down.
    const auto sessionOf = [&](const QString& token) {
        const auto session = server.sessions.Find(db.Db(), token);
        return session ? session->sessionSys : 0;
    };
    const qint32 annSession = sessionOf(annToken);
    const qint32 annOther = sessionOf(annOtherToken);
    const qint32 bobSession = sessionOf(bobToken);
    QVERIFY(annSession > 0 && annOther > 0 && bobSession > 0);
    // Separates an answer without a row from a Result of 0. SetSession refuses with Result 0,
    // while a refused qv_GetChatTicket gives no row at all.
    const auto result = [&](const QString& statement, const QString& token) {
        const Outcome outcome = server.Call(statement, token);
        if (outcome.kind != Outcome::Kind::Rowset || outcome.rowset.RecordCount() != 1)
            return QStringLiteral("<no row>");
        return Text(outcome.rowset, QStringLiteral("Result"));
    };
    // Templates with the session key left open, so each case can pair any key with any token.
    const QString open = QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 1, "
                                        "@HostName = 'desk-7', @ClientVersion = '2.4.1'");
    const QString close = QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 0");

    // Another session's key, the user's own other one included, an unknown action, no session.
    for (const qint32 other : {bobSession, annOther, annSession + bobSession + 100}) {
        // The keys tried are Bob's, Ann's other one and a number above both of the added keys. The
        // answer is 0 in all cases, so a caller cannot learn from it whether a session with that
        // key exists.
        QCOMPARE(result(open.arg(other), annToken), QStringLiteral("0"));
        QCOMPARE(result(close.arg(other), annToken), QStringLiteral("0"));
    }
    // The caller's own key, so only the action 2 can be the reason for the refusal.
    QCOMPARE(result(QStringLiteral("EXEC SetSession %1, 2").arg(annSession), annToken),
             QStringLiteral("0"));
    // The key belongs to an open session, but no token comes with it. Knowing a key is not enough
    // to close a session.
    QCOMPARE(result(close.arg(annSession), QString()), QStringLiteral("0"));
    // An answer of 0 alone would not show that nothing happened, so all three sessions are looked
    // up again after the refused attempts.
    QVERIFY(sessionOf(bobToken) && sessionOf(annOtherToken) && sessionOf(annToken));

    QCOMPARE(result(open.arg(annSession), annToken), QStringLiteral("1"));
    Sql row(db.Db(), QStringLiteral("SELECT confirmed_at, host_name, client_version "
                                    "FROM sessions WHERE session_sys = :s"));
    row.Bind(QStringLiteral("s"), annSession).Exec();
    QVERIFY(row.Next());
    // The time is stored in seconds since the epoch. Five seconds of slack allow for a slow run.
    QVERIFY(row.Value(0).toLongLong() >= QDateTime::currentSecsSinceEpoch() - 5);
    QCOMPARE(row.Value(1).toString(), QStringLiteral("desk-7"));
    QCOMPARE(row.Value(2).toString(), QStringLiteral("2.4.1"));
    // Ends the SELECT before the server writes again. A statement left open can keep a lock on an
    // SQLite database, and this object lives until the end of the test.
    row.Query().finish();

    // Closing ends the session at once and clears the cookie; the others stay.
    const Outcome closed = server.Call(close.arg(annSession), annToken);
    QCOMPARE(Text(closed.rowset, QStringLiteral("Result")), QStringLiteral("1"));
    // The expected value is an optional that holds an empty text, which clears the client's
    // cookie. An optional without a value, as a refused sign-in returns, would mean that no cookie
    // is set.
    QCOMPARE(closed.sessionCookie, std::optional<QString>(QString()));
    QCOMPARE(result(QStringLiteral("EXEC qv_GetChatTicket"), annToken), QStringLiteral("<no row>"));
    // A closed session cannot be opened again with its old token, even with the right key.
    QCOMPARE(result(open.arg(annSession), annToken), QStringLiteral("0"));
    QVERIFY(sessionOf(bobToken) && sessionOf(annOtherToken));
    // The session that remains still belongs to Ann, so closing one did not mix up the identity
    // behind the other.
    QCOMPARE(ann.userSys, server.sessions.Find(db.Db(), annOtherToken)->userSys);
}

void ProceduresTest::loginCheckRefuses_data()
{
    // The backend column is declared here because the rows are built by hand. Two backends and
    // eight statements give sixteen rows.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("statement");
    const QStringList backends = {QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    const QList<std::pair<const char*, const char*>> cases = {
        {"wrong password", "EXEC LoginCheck @UserName = 'ann', @Password = 'wrong'"},
        {"password in other case", "EXEC LoginCheck @UserName = 'ann', @Password = 'PW'"},
        {"empty password", "EXEC LoginCheck @UserName = 'ann', @Password = ''"},
        {"unknown user", "EXEC LoginCheck @UserName = 'nobody', @Password = 'pw'"},
        {"disabled user", "EXEC LoginCheck @UserName = 'gone', @Password = 'pw'"},
        {"name-only sign-in",
         "EXEC LoginCheck @UserName = 'ann', @Password = '', @WindowsAuthentication = 1"},
        {"password missing", "EXEC LoginCheck @UserName = 'ann'"},
        {"password NULL", "EXEC LoginCheck @UserName = 'ann', @Password = NULL"},
    };
    for (const QString& backend : backends) {
        // The row name joins both parts, such as "sqlite, wrong password", so a failure names the
        // backend and the case.
        for (const auto& [name, statement] : cases)
            QTest::addRow("%s, %s", qPrintable(backend), name)
                << backend << QString::fromLatin1(statement);
    }
}

void ProceduresTest::loginCheckRefuses()
{
    QFETCH(QString, statement);
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    SeedUser(db.Db(), org, QStringLiteral("gone"), QStringLiteral("pw"));
    // The password of this user is correct in the test data, so being disabled is the only reason
    // left for the refusal.
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = 'gone'"))
        .Exec();
    Server server(db);
    const Outcome outcome = server.Call(statement);
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    // No row, yet the columns are there, so a client can look them up as after a good sign-in. All
    // eight cases must give this same answer, which keeps an unknown name from being told apart
    // from a wrong password.
    QCOMPARE(outcome.rowset.RecordCount(), 0);
    QVERIFY(outcome.rowset.ColumnIndex(QStringLiteral("UserSys")) >= 0);
    QVERIFY(!outcome.sessionCookie);
    // No session may be opened and then merely kept from the client, so the table itself has to be
    // empty.
    QCOMPARE(Count(db, QStringLiteral("sessions")), 0);
}

void ProceduresTest::sessionsAndRightsGateProcedures()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    // Ann belongs to no security group and the other user to the administrators; both are in the
    // same organisation, so only the right separates them.
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser boss = SeedUser(db.Db(), org, QStringLiteral("boss"), QStringLiteral("pw"),
                                     {rights::groups::Administrators});
    Server server(db);
    // Works because WhoAmI answers without a Result column: a call that did run reads "<missing>"
    // here and does not count as refused.
    const auto refused = [](const Outcome& outcome) {
        return outcome.kind == Outcome::Kind::Rowset &&
               Text(outcome.rowset, QStringLiteral("Result")) == QStringLiteral("0");
    };

    QVERIFY(refused(server.Call(QStringLiteral("EXEC qv_TestWhoAmI"))));
    // A made-up token that no session was opened with must count the same as no token.
    QVERIFY(refused(server.Call(QStringLiteral("EXEC qv_TestWhoAmI"), QString(43, u'A'))));

    const QString annToken = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const Outcome me = server.Call(QStringLiteral("EXEC qv_TestWhoAmI"), annToken);
    QCOMPARE(Text(me.rowset, QStringLiteral("UserSys")), QString::number(ann.userSys));
    QCOMPARE(Text(me.rowset, QStringLiteral("OrganizationSys")), QString::number(org));
    // The token was accepted one call earlier, so the refusal comes from the missing right and not
    // from the session.
    QVERIFY(refused(server.Call(QStringLiteral("EXEC qv_TestAdminOnly"), annToken)));

    const QString bossToken = server.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    const Outcome admin = server.Call(QStringLiteral("EXEC qv_TestAdminOnly"), bossToken);
    QCOMPARE(Text(admin.rowset, QStringLiteral("UserSys")), QString::number(boss.userSys));

    // Disabling the user ends its session at once.
    server.Call(QStringLiteral(
                    "EXEC qv_TestChange 'UPDATE users SET current_value = 0 WHERE user_sys = %1'")
                    .arg(boss.userSys));
    // The user never signed out and the token was good for the same procedure just before, so the
    // refusal must come from the state of the user.
    QVERIFY(refused(server.Call(QStringLiteral("EXEC qv_TestAdminOnly"), bossToken)));
}

void ProceduresTest::aChangeTakesEffectOnTheNextRequest_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("change"); // %1 the user, %2 the organisation; empty: sign in anew
    const QList<std::pair<const char*, const char*>> cases = {
        {"user disabled", "UPDATE users SET current_value = 0 WHERE user_sys = %1"},
        {"organisation disabled",
         "UPDATE organizations SET current_value = 0 WHERE organization_sys = %2"},
        {"right revoked", "DELETE FROM user_security_groups WHERE user_sys = %1"},
        {"session closed", "UPDATE sessions SET closed_at = 1 WHERE user_sys = %1"},
        {"signed in anew", ""},
    };
    // Two backends and five changes give ten rows.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        for (const auto& [name, change] : cases)
            QTest::addRow("%s, %s", qPrintable(backend), name)
                << backend << QString::fromLatin1(change);
    }
}

void ProceduresTest::aChangeTakesEffectOnTheNextRequest()
{
    QFETCH(QString, change);
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser boss =
        SeedUser(db.Db(), org, QStringLiteral("boss"), QStringLiteral("pw"), {10000000});
    Server server(db);
    const QString token = server.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    // Looks for the caller's own key in the answer. A refusal has no UserSys column and reads
    // "<missing>", so it can never equal the key.
    const auto admitted = [&] {
        return Text(server.Call(QStringLiteral("EXEC qv_TestAdminOnly"), token).rowset,
                    QStringLiteral("UserSys")) == QString::number(boss.userSys);
    };
    // Asked twice before the change. The second request may be answered from what the first left
    // in memory, and the change has to take effect against that as well.
    QVERIFY(admitted());
    QVERIFY(admitted());
    if (change.isEmpty()) {
        // The old token goes along with the new sign-in, which is what gives the old session up.
        // The variable token is left as it is, so the last check asks with the token that should
        // no longer work.
        const Outcome again = server.Call(
            QStringLiteral("EXEC LoginCheck @UserName = 'boss', @Password = 'pw'"), token);
        QVERIFY(again.sessionCookie && *again.sessionCookie != token);
    } else {
        // The change travels inside a quoted argument, so a quote in it would have to be doubled;
        // the cases contain none. Result 1 shows that the statement was run and not refused,
        // without which the last check would prove little.
        const Outcome changed = server.Call(
            QStringLiteral("EXEC qv_TestChange '%1'").arg(change.arg(boss.userSys).arg(org)));
        QCOMPARE(Text(changed.rowset, QStringLiteral("Result")), QStringLiteral("1"));
    }
    QVERIFY(!admitted());
}

void ProceduresTest::keysOutsideTheOrganisationAreRefused()
{
    QV_FETCH_BACKEND(db);
    // Two organisations with one user each: the caller's keys come from the first, the forbidden
    // ones from the second.
    const SeededUser ann = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Mine")),
                                    QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser eve = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Theirs")),
                                    QStringLiteral("eve"), QStringLiteral("pw"));
    Server server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    // A location of the other organisation. RETURNING gives its new key in the same statement, so
    // no second query has to find it.
    const int location = Sql(db.Db(), QStringLiteral("INSERT INTO organization_locations "
                                                     "(organization_sys, location_name) VALUES "
                                                     "(:o, 'Office') RETURNING "
                                                     "organization_location_sys"))
                             .Bind(QStringLiteral("o"), eve.organizationSys)
                             .Scalar()
                             .toInt();
    const auto result = [&](const QString& arguments) {
        return Text(server.Call(QStringLiteral("EXEC qv_TestContact ") + arguments, token).rowset,
                    QStringLiteral("Result"));
    };
    const QString mine = QString::number(ann.contactSys);
    // The foreign contact and the number 424242 expect the same answer, so a refusal does not
    // reveal whether a key exists elsewhere. In the last case the contact is the caller's own and
    // only the optional location is foreign, which shows that each owned key given is checked.
    const struct {
        QString arguments;
        bool runs;
    } cases[] = {
        {mine, true},
        {QString::number(eve.contactSys), false},
        {QStringLiteral("424242"), false},
        {QStringLiteral("0"), false},            // only a key declared "or none" may be 0
        {mine + QStringLiteral(", NULL"), true}, // NULL names no record: the handler decides
        {mine + QStringLiteral(", 0"), true},
        {mine + QStringLiteral(", -1"), true},
        {mine + QStringLiteral(", ") + QString::number(location), false},
    };
    for (const auto& call : cases) {
        // Noted before the call, because the counter keeps the runs of the earlier cases.
        const int runsBefore = g_contactRuns;
        QCOMPARE(result(call.arguments), call.runs ? QStringLiteral("1") : QStringLiteral("0"));
        // Result 0 alone could also come from a handler that failed half-way. An unchanged counter
        // shows that the key was refused before the handler was called.
        QCOMPARE(g_contactRuns - runsBefore, call.runs ? 1 : 0);
    }
}

void ProceduresTest::refusedWritesRollBack()
{
    QV_FETCH_BACKEND(db);
    SeedOrganization(db.Db(), QStringLiteral("Original"));
    Server server(db);
    // 1 makes the handler throw a Refusal and 2 makes the database reject an INSERT. The UPDATE
    // has already run in both, so reading "Original" afterwards shows that the transaction was
    // undone and not just that the answer was a refusal.
    for (int how : {1, 2}) {
        const Outcome outcome = server.Call(QStringLiteral("EXEC qv_TestWrite %1").arg(how));
        QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
        QCOMPARE(Text(outcome.rowset, QStringLiteral("Result")), QStringLiteral("0"));
        QCOMPARE(
            Sql(db.Db(), QStringLiteral("SELECT org_name FROM organizations")).Scalar().toString(),
            QStringLiteral("Original"));
    }
    // The connection is still good for the next request.
    QCOMPARE(server.Call(QStringLiteral("EXECUTE qv_VersionCheck")).rowset.RecordCount(), 1);
}

void ProceduresTest::refusalsAreRowsetsOnlyForKnownProcedures()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    Server server(db);
    // None of these names a known procedure, so there is no set of columns to answer with and the
    // kind must be Unparsable. The empty text belongs here too and must not lead to an error of
    // another sort.
    const QStringList unparsable = {
        QStringLiteral("EXEC qv_NoSuchProcedure 1"),
        QStringLiteral("'; DROP TABLE users --"),
        QStringLiteral("SELECT * FROM users"),
        QStringLiteral("SELECT * FROM Events WHERE EventSys = 1 OR 1 = 1"),
        QString(),
    };
    for (const QString& statement : unparsable)
        QCOMPARE(server.Call(statement).kind, Outcome::Kind::Unparsable);
    // Here the procedure can be recognised although the rest of the statement is wrong. The client
    // then gets the procedure's own refusal, which for LoginCheck is a rowset without rows and not
    // Result 0.
    const QStringList refusedKnown = {
        QStringLiteral("EXEC LoginCheck 'ann'; DROP TABLE users"),
        QStringLiteral("EXEC LoginCheck @UserName = 'a', 'b'"),
        QStringLiteral("EXEC LoginCheck 'a', 'b', 7"),
    };
    for (const QString& statement : refusedKnown) {
        const Outcome outcome = server.Call(statement);
        QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
        QCOMPARE(outcome.rowset.RecordCount(), 0);
    }
    // Two of the statements carry a DROP TABLE behind a semicolon. The table still being there
    // shows that such a tail is never executed.
    QVERIFY(db.Tables().contains(QStringLiteral("users")));
}

// Kept outside the test function because a Qt message handler is a plain function pointer: the
// lambda that fills the list cannot capture a local variable.
QStringList g_logLines;

void ProceduresTest::logLinesEscapeClientText_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("escaped");
    // The statement holds a real carriage return and line feed, while the escaped text holds a
    // backslash and a letter for each. Written out raw, the second half would look like a log line
    // of its own.
    QTest::newRow("sign-in user name")
        << QStringLiteral("EXEC LoginCheck @UserName = 'x\r\nqv.server: forged', "
                          "@Password = 'pw', @WindowsAuthentication = 0")
        << QStringLiteral("x\\r\\nqv.server: forged");
    QTest::newRow("head of an unknown statement")
        << QStringLiteral("EXEC qv_Nothing\r\nqv.server: forged\t\x1b[2J")
        << QStringLiteral("qv_Nothing\\r\\nqv.server: forged\\t\\u001B[2J");
}

void ProceduresTest::logLinesEscapeClientText()
{
    QFETCH(QString, statement);
    QFETCH(QString, escaped);
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    Server server(db);
    // The list outlives a single row of test data, so it is emptied before each call.
    g_logLines.clear();
    // Installed only around the one call, after the database and the server were set up, so that
    // messages from the setup do not reach the list and upset the count.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) { g_logLines << line; });
    server.Call(statement);
    // Restored before the first check, because a failing check leaves the function at once and
    // would otherwise keep the handler in place for whatever runs next.
    qInstallMessageHandler(previous);

    // Exactly one line for each statement. A second one would mean that client text had broken out
    // of its line or that something else was logged with it.
    QCOMPARE(g_logLines.size(), 1);
    const QString line = g_logLines.constFirst();
    QVERIFY2(line.contains(escaped), qPrintable(line));
    // Goes beyond the expected text: nowhere in the line may a character below 0x20 or the delete
    // character 0x7f remain, including parts the escaped column does not cover.
    for (const QChar c : line)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, qPrintable(line));
}

QTEST_GUILESS_MAIN(ProceduresTest)
#include "test_procedures.moc"
