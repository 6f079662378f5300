/*
 * Answers the board's reads and the friends list's two writes, and declares how each can be
 * called. The reads of people describe what they want as a UserStatusScope, SQL text plus values
 * bound by name, and leave the query itself to UserStatusRows; the resource list runs its own
 * statement. The organisation comes from the session, not from the OrganizationSys argument. The
 * functions at the end join a handler to its parameters, storage mode and refusal columns. Two of
 * them also attach a board view, which must describe the same rows as the handler beside it.
 */
#include "board.h"

#include "Arguments.h"
#include "BoardSnapshot.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

// Longest search text taken; a longer one is refused.
constexpr int kSearchLength = 1000;

// A key argument, NULL for none (NULL, 0 or less).
QVariant KeyOrNull(const Arguments& arguments, const QString& name)
{
    if (arguments.IsNull(name) || arguments.Int(name) < 1)
        return {};
    // GroupSys 7 comes back as 7, while 0 and -1 come back as a null QVariant, which narrow in
    // UserStatusesScope takes as "add no condition".
    return arguments.Int(name);
}

// Throws Refusal before a friends list is read or changed for a user other than the session's. The
// two writes then bind context.UserSys() themselves, so the argument serves this check alone.
void RequireSessionUser(ProcedureContext& context, const Arguments& arguments)
{
    if (arguments.Int(QStringLiteral("UserSys")) != context.UserSys())
        throw Refusal(QStringLiteral("@UserSys %1 is not the session's user %2")
                          .arg(arguments.Int(QStringLiteral("UserSys")))
                          .arg(context.UserSys()));
}

// The starting scope of most reads here. Callers append to its where text with a leading " AND",
// so it must stay a complete condition that is not empty. The keys in values are the placeholders
// without their colon: "org" fills :org. The bias is taken from the raw argument value, since the
// offset may be NULL or left out.
UserStatusScope OwnOrganization(ProcedureContext& context, const Arguments& arguments)
{
    UserStatusScope scope;
    scope.where = BoardPeople() + QStringLiteral(" AND c.organization_sys = :org");
    scope.values = {{QStringLiteral("org"), context.OrganizationSys()}};
    scope.bias = ClientBias(arguments.Value(QStringLiteral("ClientTimeZoneOffset")));
    return scope;
}

// Adds the condition that the name (first, last, "first last" or "last, first") and the
// extension hold the texts the caller gave, when it gave them.
void AddNameAndExtension(UserStatusScope& scope, const Arguments& arguments)
{
    // A text of blanks counts as not given and adds no condition. When both texts are given, both
    // must match.
    const QString name = arguments.Text(QStringLiteral("Name")).trimmed();
    if (!name.isEmpty()) {
        // The outer parentheses make one condition of the four forms. AND binds tighter than OR,
        // so without them the last three forms would match people outside the scope's
        // organisation. "smith, j" finds John Smith through the last form alone. Both sides go
        // through lower() to ignore case, and ESCAPE names the backslash as the mark before a
        // literal wildcard.
        scope.where += QStringLiteral(
            " AND (lower(c.first_name) LIKE lower(:name) ESCAPE '\\' "
            "OR lower(c.last_name) LIKE lower(:name) ESCAPE '\\' "
            "OR lower(c.first_name || ' ' || c.last_name) LIKE lower(:name) ESCAPE '\\' "
            "OR lower(c.last_name || ', ' || c.first_name) LIKE lower(:name) ESCAPE '\\')");
        scope.values.insert(QStringLiteral("name"), ContainsPattern(name));
    }
    const QString extension = arguments.Text(QStringLiteral("Extension")).trimmed();
    if (!extension.isEmpty()) {
        scope.where += QStringLiteral(" AND lower(c.ext) LIKE lower(:extension) ESCAPE '\\'");
        scope.values.insert(QStringLiteral("extension"), ContainsPattern(extension));
    }
}

// Intranet: administrators, or everyone when the organisation allows it; hosted: the hosting
// staff, who hold the master administrator's right.
bool MaySearchAllOrganizations(ProcedureContext& context)
{
    if (!context.settings().intranet)
        return context.HasRight(rights::MasterAdministrator);
    // The right is tested first, so an administrator needs no query of the organisation's
    // settings.
    if (context.HasRight(rights::Administrator))
        return true;
    Sql allowed(context.Db(), QStringLiteral("SELECT search_all_organizations "
                                             "FROM organization_settings WHERE organization_sys "
                                             "= :org"));
    // A NULL setting converts to 0 and so does not allow the wider search; the value 1 does.
    return allowed.Bind(QStringLiteral("org"), context.OrganizationSys()).Scalar().toInt() == 1;
}

// The rows of qv_GetUserStatuses, and the call's rows as a text that tells them apart.
UserStatusScope UserStatusesScope(ProcedureContext& context, const Arguments& arguments,
                                  QString* call = nullptr)
{
    // The organisation's scope comes first, and the three keys below can only narrow it, as their
    // conditions are joined with AND.
    UserStatusScope scope = OwnOrganization(context, arguments);
    // Handles one optional key: records it in the call text, then adds its condition and value.
    // The placeholder name must be the one written in the condition, or the value has nothing to
    // bind to.
    const auto narrow = [&](const char* name, const char* placeholder, const QString& condition) {
        const QVariant key = KeyOrNull(arguments, QString::fromLatin1(name));
        // Runs before the early return below, so an absent key still takes its place as "|N".
        // Group 5 alone gives "board|5|N|N" and location 5 alone gives "board|N|N|5"; without the
        // filler both would read "board|5".
        if (call)
            *call += key.isNull() ? QStringLiteral("|N") : u'|' + key.toString();
        if (key.isNull())
            return;
        scope.where += condition;
        scope.values.insert(QString::fromLatin1(placeholder), key);
    };
    // EXISTS tests membership without joining, so group_members cannot multiply a person's rows.
    // The order of these three calls fixes the order of the keys in the call text, and both view
    // functions spell out "board|N|N|N"; a further key means changing those literals too.
    narrow("GroupSys", "group",
           QStringLiteral(" AND EXISTS (SELECT 1 FROM group_members g "
                          "WHERE g.contact_sys = c.contact_sys AND g.group_sys = :group)"));
    narrow("ContactSys", "contact", QStringLiteral(" AND c.contact_sys = :contact"));
    narrow("LocationSys", "location",
           QStringLiteral(" AND c.organization_location_sys = :location"));
    return scope;
}

rowset::Recordset ExecGetUserStatuses(ProcedureContext& context, const Arguments& arguments)
{
    return UserStatusRows(context, UserStatusesScope(context, arguments));
}

rowset::Recordset ExecGetMyFriendsList(ProcedureContext& context, const Arguments& arguments)
{
    RequireSessionUser(context, arguments);
    UserStatusScope scope = OwnOrganization(context, arguments);
    // The alias f, like c and u elsewhere, is not defined here: the statement built by
    // UserStatusRows has to supply it. A person without a matching f row is dropped by this
    // condition.
    scope.where += QStringLiteral(" AND f.contact_sys IS NOT NULL");
    return UserStatusRows(context, scope);
}

// The board's views that the refresh timer reads again and again, answered from the
// organisation's snapshot: the rows of the call without the viewer's parts.
BoardView UserStatusesView(ProcedureContext& context, const Arguments& arguments)
{
    BoardView view;
    view.call = QStringLiteral("board");
    // Appends the three key parts to the "board" already in view.call, so the prefix has to be set
    // first.
    view.scope = UserStatusesScope(context, arguments, &view.call);
    // No key narrowed the call, so the scope covers the entire organisation and is marked with its
    // key. With a group, contact or location the mark stays at its default.
    if (view.call == QLatin1String("board|N|N|N"))
        view.scope.wholeOrganization = context.OrganizationSys();
    // The call text holds neither the organisation nor the client's offset. Two clients in
    // different zones produce the same text and differ in this field.
    view.bias = view.scope.bias;
    return view;
}

// The friends list: the whole board's rows, of the viewer's friends only.
BoardView MyFriendsListView(ProcedureContext& context, const Arguments& arguments)
{
    // The view is a separate route to the friends list from ExecGetMyFriendsList, so it has to
    // make the same check itself.
    RequireSessionUser(context, arguments);
    BoardView view;
    // Must equal the text UserStatusesView builds for a call without keys, because both stand for
    // the same set of rows.
    view.call = QStringLiteral("board|N|N|N");
    view.scope = OwnOrganization(context, arguments);
    view.scope.wholeOrganization = context.OrganizationSys();
    view.bias = view.scope.bias;
    // The restriction to friends is a flag here and not an " AND f.contact_sys IS NOT NULL" in the
    // scope. Such a condition would make the scope differ from the whole board's while the call
    // text stayed the same.
    view.friendsOnly = true;
    return view;
}

rowset::Recordset ExecSearchContacts(ProcedureContext& context, const Arguments& arguments)
{
    UserStatusScope scope = OwnOrganization(context, arguments);
    // The flag is tested first, so the rights and settings are looked up just for callers who ask.
    // One who may not search further is not refused, but keeps the own organisation's scope.
    if (arguments.Flag(QStringLiteral("SearchAll")) && MaySearchAllOrganizations(context)) {
        // Replaces the where text, since an added condition could not widen the search beyond the
        // own organisation. :org stays bound from OwnOrganization and keeps the own organisation
        // in, even if it is hidden. NOT EXISTS lets an organisation without a settings row count
        // as not hidden.
        scope.where = BoardPeople() +
                      QStringLiteral(" AND (c.organization_sys = :org OR (o.current_value = 1 "
                                     "AND NOT EXISTS (SELECT 1 FROM organization_settings hs "
                                     "WHERE hs.organization_sys = o.organization_sys "
                                     "AND hs.hide_organization_from_search = 1)))");
        // Groups the people by organisation ahead of the usual order; the key keeps two
        // organisations of the same name apart.
        scope.orderBy = QStringLiteral("o.org_name, o.organization_sys, ") + scope.orderBy;
    }
    // Has to follow the replacement of scope.where above, which would otherwise discard the name
    // and extension conditions.
    AddNameAndExtension(scope, arguments);
    return UserStatusRows(context, scope);
}

rowset::Recordset ExecSearchMyCustomers(ProcedureContext& context, const Arguments& arguments)
{
    // One row per customer and representative: the Customers view keys its rows by the
    // representative.
    UserStatusScope scope = OwnOrganization(context, arguments);
    // These are inner joins: a contact who represents no enabled customer drops out, and one who
    // represents two customers appears twice.
    scope.joins =
        QStringLiteral("JOIN account_representatives ar ON ar.contact_sys = c.contact_sys "
                       "JOIN accounts ca ON ca.account_sys = ar.account_sys "
                       "AND ca.current_value = 1");
    scope.customerColumns = QStringLiteral(
        "ca.account_sys AS \"CustomerAccountSys\", "
        "ca.account_name AS \"CustomerAccountName\", "
        "CAST(ar.account_representative_sys AS TEXT) AS \"AccountRepresentativeSys\"");
    // Unlike Name and Extension, the customer condition is added even when the text is blank.
    scope.where += QStringLiteral(" AND lower(ca.account_name) LIKE lower(:customer) ESCAPE '\\'");
    scope.values.insert(QStringLiteral("customer"),
                        ContainsPattern(arguments.Text(QStringLiteral("Customer")).trimmed()));
    // Sorts by customer, then in the usual order, then by representative key, so that rows alike
    // in everything before it still come in a fixed order.
    scope.orderBy = QStringLiteral("ca.account_name, ca.account_sys, ") + scope.orderBy +
                    QStringLiteral(", ar.account_representative_sys");
    AddNameAndExtension(scope, arguments);
    return UserStatusRows(context, scope);
}

rowset::Recordset ExecGetContactList(ProcedureContext& context, const Arguments& arguments)
{
    // Starts from an empty scope instead of OwnOrganization, because the Guest flag has to choose
    // between staff and guests. The call takes no client offset, so scope.bias keeps its default.
    UserStatusScope scope;
    scope.where = QStringLiteral("c.organization_sys = :org AND c.current_value = 1 "
                                 "AND u.current_value = 1 AND u.guest = :guest");
    scope.values = {{QStringLiteral("org"), context.OrganizationSys()},
                    {QStringLiteral("guest"), arguments.Flag(QStringLiteral("Guest")) ? 1 : 0}};
    return UserStatusRows(context, scope);
}

rowset::Recordset ExecMyFriendsAdd(ProcedureContext& context, const Arguments& arguments)
{
    RequireSessionUser(context, arguments);
    // A contact already on the list hits the table's uniqueness rule; DO NOTHING keeps the
    // existing entry, and the answer is still Result 1.
    Sql(context.Db(),
        QStringLiteral("INSERT INTO friends (user_sys, contact_sys, organization_sys) "
                       "VALUES (:user, :contact, :org) ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

rowset::Recordset ExecMyFriendsRemove(ProcedureContext& context, const Arguments& arguments)
{
    RequireSessionUser(context, arguments);
    // Removing a contact who is not on the list deletes nothing and still answers Result 1.
    Sql(context.Db(),
        QStringLiteral("DELETE FROM friends WHERE user_sys = :user AND contact_sys = :contact"))
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

// The ORDER BY numbers are positions in the select list: type name, type key, type row before
// resources (1 before 0), resource name, resource key. The type key in second place keeps two
// types of the same name from mixing their resources. A booking from 9:00 to 10:00 makes its
// resource unavailable at 9:00 but no longer at 10:00. A resource whose type is disabled is left
// out.
rowset::Recordset ExecGetResourceStatuses(ProcedureContext& context, const Arguments& arguments)
{
    // Each type's row, then its resources; one type, or all (0). A resource is unavailable
    // while an event books it at the server's now, as well as by its own flag.
    Sql query(context.Db(),
              QStringLiteral(
                  "SELECT 1 AS \"blnResourceType\", 0 AS \"ResourceSys\", "
                  "t.resource_type_sys AS \"ResourceTypeSys\", t.name AS \"ResourceName\", "
                  "t.description AS \"ResourceDescription\", t.in_color_code AS \"InColorCode\", "
                  "t.out_color_code AS \"OutColorCode\", 0 AS \"Unavailable\", "
                  "t.name AS type_name, '' AS resource_name "
                  "FROM resource_types t WHERE t.organization_sys = :org AND t.current_value = 1 "
                  "AND (:type < 1 OR t.resource_type_sys = :type) "
                  "UNION ALL "
                  "SELECT 0, r.resource_sys, r.resource_type_sys, r.name, r.description, "
                  "t.in_color_code, t.out_color_code, "
                  "CASE WHEN EXISTS (SELECT 1 FROM event_resources b JOIN events e ON "
                  "e.event_sys = b.event_sys WHERE b.resource_sys = r.resource_sys AND "
                  "e.organization_sys = :org AND e.start_date <= :now AND e.end_date > :now) "
                  "THEN 1 ELSE r.unavailable END, t.name, r.name "
                  "FROM resources r JOIN resource_types t ON t.resource_type_sys = "
                  "r.resource_type_sys WHERE r.organization_sys = :org AND r.current_value = 1 "
                  "AND t.current_value = 1 "
                  "AND (:type < 1 OR r.resource_type_sys = :type) "
                  "ORDER BY 9, 3, 1 DESC, 10, 2"));
    // A type below 1 switches off the type condition in both halves of the UNION. The server's
    // time is compared directly with the stored dates, so its text must have their format.
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("type"), arguments.Int(QStringLiteral("ResourceTypeSys")))
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Exec();
    // The loop below reads by position, so these names must keep the order of the select list. The
    // query's last two columns, type_name and resource_name, serve the sorting and are not copied
    // into the answer.
    static const QStringList columns = {
        QStringLiteral("blnResourceType"),     QStringLiteral("ResourceSys"),
        QStringLiteral("ResourceTypeSys"),     QStringLiteral("ResourceName"),
        QStringLiteral("ResourceDescription"), QStringLiteral("InColorCode"),
        QStringLiteral("OutColorCode"),        QStringLiteral("Unavailable")};
    rowset::Recordset rows(columns);
    while (query.Next()) {
        QVector<QVariant> values;
        for (int i = 0; i < columns.size(); ++i)
            values << query.Value(i);
        rows.AddRow(values);
    }
    return rows;
}

// The defaults suit the reads: autocommit and no refusal row. The friends writes pass
// Storage::Transaction and the row {0}, so a refusal has Result 0 where success has 1.
Procedure Define(Handler handler, QVector<Parameter> parameters, QStringList refusalColumns,
                 Storage storage = Storage::Autocommit, QVector<QVariant> refusalRow = {})
{
    Procedure procedure;
    procedure.refusalRow = std::move(refusalRow);
    procedure.parameters = std::move(parameters);
    procedure.storage = storage;
    procedure.handler = handler;
    procedure.refusalColumns = std::move(refusalColumns);
    return procedure;
}

// Adds the view to a finished definition and leaves its handler in place, so the procedure carries
// both ways of answering.
Procedure OnBoard(Procedure procedure, BoardView (*view)(ProcedureContext&, const Arguments&))
{
    procedure.boardView = view;
    return procedure;
}

// Shared by the procedures whose handlers call OwnOrganization, which reads the argument under
// exactly this name.
Parameter Offset()
{
    return Parameter::Int(QStringLiteral("ClientTimeZoneOffset")).Nullable().Optional();
}

// The name given here must match the one the handler passes to arguments.Text.
Parameter Search(const char* name)
{
    return Parameter::Text(QString::fromLatin1(name), kSearchLength).Nullable().Optional();
}

// Initialised at program start, so the functions below must not be called from another file's
// static initialisers.
const QStringList kBoardRefusal = {QStringLiteral("ContactSys"), QStringLiteral("StatusSys")};

} // namespace

// The parameters stand in the order of a positional call, so reordering them changes what callers
// mean. The handler and the view read GroupSys, ContactSys, LocationSys and the offset;
// OrganizationSys, UserSys and Reserved do not affect which rows are chosen.
Procedure GetUserStatuses()
{
    return OnBoard(
        Define(
            ExecGetUserStatuses,
            {Parameter::Int(QStringLiteral("GroupSys")).Nullable().OwnedOrNone(OwnedKey::Group),
             Parameter::Int(QStringLiteral("ContactSys")).Nullable().OwnedOrNone(OwnedKey::Contact),
             Parameter::Int(QStringLiteral("OrganizationSys"))
                 .Nullable()
                 .Owned(OwnedKey::Organization),
             Parameter::Int(QStringLiteral("UserSys")).Nullable().OwnedOrNone(OwnedKey::User),
             Parameter::Int(QStringLiteral("LocationSys"))
                 .Nullable()
                 .OwnedOrNone(OwnedKey::Location),
             Parameter::Int(QStringLiteral("Reserved")).Nullable().Optional(), Offset()},
            kBoardRefusal),
        UserStatusesView);
}

// UserSys may not be NULL here, unlike in GetUserStatuses, because the handler and the view both
// compare it with the session's user.
Procedure GetMyFriendsList()
{
    return OnBoard(
        Define(ExecGetMyFriendsList,
               {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
                Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                Parameter::Int(QStringLiteral("Reserved")).Nullable().Optional(), Offset()},
               kBoardRefusal),
        MyFriendsListView);
}

// Leaving out ResourceTypeSys gives 0, which the query takes as all types.
Procedure GetResourceStatuses()
{
    return Define(ExecGetResourceStatuses,
                  {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                   Parameter::Int(QStringLiteral("ResourceTypeSys")).Nullable().Optional(0)},
                  {QStringLiteral("blnResourceType"), QStringLiteral("ResourceSys"),
                   QStringLiteral("ResourceTypeSys")});
}

// SearchAll defaults to 0, so a caller who leaves it out searches the own organisation. UserSys is
// accepted but not read by the handler.
Procedure SearchContacts()
{
    return Define(ExecSearchContacts,
                  {Search("Name"),
                   Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                   Search("Extension"),
                   Parameter::Int(QStringLiteral("UserSys")).Nullable().OwnedOrNone(OwnedKey::User),
                   Offset(), Parameter::Flag(QStringLiteral("SearchAll")).Optional(0)},
                  kBoardRefusal);
}

// Customer comes before Name in a positional call; the rest follows the order of SearchContacts,
// without SearchAll.
Procedure SearchMyCustomers()
{
    return Define(ExecSearchMyCustomers,
                  {Search("Customer"), Search("Name"),
                   Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                   Search("Extension"),
                   Parameter::Int(QStringLiteral("UserSys")).Nullable().OwnedOrNone(OwnedKey::User),
                   Offset()},
                  kBoardRefusal);
}

// Guest defaults to 0, which lists staff. A refusal names this list's own four columns instead of
// kBoardRefusal.
Procedure GetContactList()
{
    return Define(ExecGetContactList,
                  {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                   Parameter::Flag(QStringLiteral("Guest")).Optional(0)},
                  {QStringLiteral("LastName"), QStringLiteral("FirstName"),
                   QStringLiteral("ContactSys"), QStringLiteral("UserSys")});
}

// ContactSys has to be an owned contact, with no "none" form as in the board's reads, since the
// key goes straight into the new friends row.
Procedure MyFriendsAdd()
{
    return Define(ExecMyFriendsAdd,
                  {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
                   Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
                  {QStringLiteral("Result")}, Storage::Transaction, {0});
}

// Takes the same two keys as MyFriendsAdd and answers in the same form, Result 1 when done and 0
// in the refusal row.
Procedure MyFriendsRemove()
{
    return Define(ExecMyFriendsRemove,
                  {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
                   Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
                  {QStringLiteral("Result")}, Storage::Transaction, {0});
}

} // namespace qvserver::procedures
