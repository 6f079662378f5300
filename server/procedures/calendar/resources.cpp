/*
 * Keeps an organisation's tree of resource types and the resources that belong to them: lists it,
 * and adds, edits, retires and moves its nodes. The functions outside the anonymous namespace only
 * describe the procedures, with their parameters, handler and refusal columns, while the handlers
 * do the work. Deleting clears current_value and keeps the row. RequireType and RequireResource
 * then refuse a retired node, so it can be neither edited nor moved nor used as a parent. The
 * handlers that write run these checks before their statements and throw Refusal when one fails.
 */
#include "resources.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// The values of the Action argument. The switch in ExecInsertUpdateResources refuses other
// numbers.
enum Action { Add = 1, Edit = 2, Delete = 3 };

// The whole condition lies in the given statement, which must hold the placeholders :key and :org;
// a single row found means yes.
bool IsCurrent(ProcedureContext& context, const QString& sql, qint32 key)
{
    Sql query(context.Db(), sql);
    query.Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return query.Next();
}

// A type that is unknown, retired or of another organisation gets the same refusal. A key of 0 is
// not let through as "none", so callers that allow a missing type test for it first.
void RequireType(ProcedureContext& context, qint32 key)
{
    if (!IsCurrent(context,
                   QStringLiteral("SELECT 1 FROM resource_types WHERE resource_type_sys = :key "
                                  "AND organization_sys = :org AND current_value = 1"),
                   key))
        throw Refusal(QStringLiteral("resource type %1 is not a current type of organisation %2")
                          .arg(key)
                          .arg(context.OrganizationSys()));
}

// Looks at the resource's own mark and not at its type's, which is enough because Retire clears
// the mark of a type's resources along with the type.
void RequireResource(ProcedureContext& context, qint32 key)
{
    if (!IsCurrent(context,
                   QStringLiteral("SELECT 1 FROM resources WHERE resource_sys = :key "
                                  "AND organization_sys = :org AND current_value = 1"),
                   key))
        throw Refusal(QStringLiteral("resource %1 is not a current resource of organisation %2")
                          .arg(key)
                          .arg(context.OrganizationSys()));
}

// A text of a node, trimmed. The client keeps a node's texts in one "|"-separated cargo, so a
// "|" would shift every field after it.
QString NodeText(const Arguments& arguments, const QString& name)
{
    const QString text = arguments.Text(name).trimmed();
    if (text.contains(u'|'))
        throw Refusal(QStringLiteral("%1 holds a \"|\"").arg(name));
    return text;
}

// A name left out arrives as an empty text through the default in NodeTextParameter, so this is
// where an add or edit without a name is stopped. NodeText has trimmed it, so blanks alone do not
// count as a name.
QString RequiredName(const Arguments& arguments)
{
    const QString name = NodeText(arguments, QStringLiteral("ResourceName"));
    if (name.isEmpty())
        throw Refusal(QStringLiteral("a resource needs a name"));
    return name;
}

// Result 1 tells success from the refusal row of InsertUpdateResources, which holds 0 in the same
// three columns. Actions on a type answer 0 as the resource key.
rowset::Recordset Answer(qint32 resourceSys, qint32 resourceTypeSys)
{
    return OneRow({QStringLiteral("Result"), QStringLiteral("ResourceSys"),
                   QStringLiteral("ResourceTypeSys")},
                  {1, resourceSys, resourceTypeSys});
}

// Retires the type with every type beneath it, then every current resource of a retired type
// or (resourceSys) the one resource, with the resources beneath those.
void Retire(ProcedureContext& context, qint32 typeSys, qint32 resourceSys)
{
    // Starts from the type and adds its children level by level: with 7 under 3 and 9 under 7,
    // retiring 3 yields 3, 7 and 9. UNION drops types already found, so the recursion ends even if
    // the parents formed a circle. The starting key is not tested for its organisation here;
    // RequireType has done that.
    if (typeSys > 0)
        Sql(context.Db(), QStringLiteral("WITH RECURSIVE subtree (sys) AS ("
                                         "SELECT CAST(:type AS INTEGER) UNION "
                                         "SELECT t.resource_type_sys FROM resource_types t "
                                         "JOIN subtree s ON t.parent_resource_type_sys = s.sys "
                                         "WHERE t.organization_sys = :org) "
                                         "UPDATE resource_types SET current_value = 0 "
                                         "WHERE resource_type_sys IN (SELECT sys FROM subtree)"))
            .Bind(QStringLiteral("type"), typeSys)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
    // Has to run after the types, since it finds their resources by the types' cleared
    // current_value; before them it would miss the resources of the type just retired. On the way
    // for a type resourceSys is 0 and picks out no single resource. The recursive part follows
    // parent_resource_sys whatever the type: if 21 lies beneath 20 and 20 is retired, 21 goes too,
    // even if its own type stays current.
    Sql(context.Db(),
        QStringLiteral("WITH RECURSIVE retired (sys) AS ("
                       "SELECT r.resource_sys FROM resources r WHERE r.organization_sys = :org "
                       "AND r.current_value = 1 AND (r.resource_sys = :resource OR "
                       "r.resource_type_sys IN (SELECT t.resource_type_sys FROM resource_types t "
                       "WHERE t.organization_sys = :org AND t.current_value = 0)) UNION "
                       "SELECT r.resource_sys FROM resources r "
                       "JOIN retired d ON r.parent_resource_sys = d.sys) "
                       "UPDATE resources SET current_value = 0 "
                       "WHERE resource_sys IN (SELECT sys FROM retired)"))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("resource"), resourceSys)
        .Exec();
}

rowset::Recordset AddType(ProcedureContext& context, const Arguments& arguments)
{
    // For a type this argument holds the key of the parent type, not of a resource. Zero or less
    // puts the type at the top of the tree, stored as a NULL parent.
    const qint32 parent = arguments.Int(QStringLiteral("ParentResourceSys"));
    if (parent > 0)
        RequireType(context, parent);
    const QString name = RequiredName(arguments);
    // A refusal by NodeText while the values are bound comes before Scalar runs the statement, so
    // nothing is inserted. The column current_value is left to the table.
    const qint32 key =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO resource_types (organization_sys, "
                           "parent_resource_type_sys, name, description) VALUES (:org, :parent, "
                           ":name, :description) RETURNING resource_type_sys"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("parent"), parent > 0 ? QVariant(parent) : QVariant())
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("description"),
                  NodeText(arguments, QStringLiteral("ResourceDescription")))
            .Scalar()
            .toInt();
    return Answer(0, key);
}

rowset::Recordset AddResource(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 type = arguments.Int(QStringLiteral("ResourceTypeSys"));
    // Unlike a type, a resource cannot stand at the top of the tree: a type key of 0 is refused
    // here.
    RequireType(context, type);
    const QString name = RequiredName(arguments);
    const qint32 key =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO resources (organization_sys, resource_type_sys, name, "
                           "description, model_number, serial_number) VALUES (:org, :type, "
                           ":name, :description, :model, :serial) RETURNING resource_sys"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("type"), type)
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("description"),
                  NodeText(arguments, QStringLiteral("ResourceDescription")))
            .Bind(QStringLiteral("model"), NodeText(arguments, QStringLiteral("ModelNumber")))
            .Bind(QStringLiteral("serial"), NodeText(arguments, QStringLiteral("SerialNumber")))
            .Scalar()
            .toInt();
    return Answer(key, type);
}

// An edit changes the texts only: the keys it does not own arrive as 0 and leave the node where
// it is.
rowset::Recordset EditType(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 type = arguments.Int(QStringLiteral("ResourceTypeSys"));
    RequireType(context, type);
    // Both texts are overwritten, so the client has to send the unchanged one as well: a
    // description left out arrives as an empty text and clears the stored one.
    Sql(context.Db(),
        QStringLiteral("UPDATE resource_types SET name = :name, description = :description "
                       "WHERE resource_type_sys = :type AND organization_sys = :org"))
        .Bind(QStringLiteral("name"), RequiredName(arguments))
        .Bind(QStringLiteral("description"),
              NodeText(arguments, QStringLiteral("ResourceDescription")))
        .Bind(QStringLiteral("type"), type)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return Answer(0, type);
}

rowset::Recordset EditResource(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 resource = arguments.Int(QStringLiteral("ResourceSys"));
    RequireResource(context, resource);
    // The type in the answer is read from the stored row by RETURNING, because the argument may
    // hold 0 in an edit.
    const qint32 type =
        Sql(context.Db(),
            QStringLiteral("UPDATE resources SET name = :name, description = :description, "
                           "model_number = :model, serial_number = :serial "
                           "WHERE resource_sys = :resource AND organization_sys = :org "
                           "RETURNING resource_type_sys"))
            .Bind(QStringLiteral("name"), RequiredName(arguments))
            .Bind(QStringLiteral("description"),
                  NodeText(arguments, QStringLiteral("ResourceDescription")))
            .Bind(QStringLiteral("model"), NodeText(arguments, QStringLiteral("ModelNumber")))
            .Bind(QStringLiteral("serial"), NodeText(arguments, QStringLiteral("SerialNumber")))
            .Bind(QStringLiteral("resource"), resource)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Scalar()
            .toInt();
    return Answer(resource, type);
}

// One procedure serves types and resources: the ResourceType flag chooses between them and Action
// says what happens to the node.
rowset::Recordset ExecInsertUpdateResources(ProcedureContext& context, const Arguments& arguments)
{
    const bool type = arguments.Flag(QStringLiteral("ResourceType"));
    switch (arguments.Int(QStringLiteral("Action"))) {
    case Add:
        return type ? AddType(context, arguments) : AddResource(context, arguments);
    case Edit:
        return type ? EditType(context, arguments) : EditResource(context, arguments);
    case Delete: {
        const qint32 typeSys = arguments.Int(QStringLiteral("ResourceTypeSys"));
        const qint32 resourceSys = arguments.Int(QStringLiteral("ResourceSys"));
        // Only the key of the chosen kind is checked and used; Retire gets 0 for the other, which
        // switches off that side of its work.
        if (type) {
            RequireType(context, typeSys);
            Retire(context, typeSys, 0);
            return Answer(0, typeSys);
        }
        RequireResource(context, resourceSys);
        Retire(context, 0, resourceSys);
        // The type key goes back as the client sent it, since Retire does not read one.
        return Answer(resourceSys, typeSys);
    }
    default:
        throw Refusal(
            QStringLiteral("unknown action %1").arg(arguments.Int(QStringLiteral("Action"))));
    }
}

rowset::Recordset ExecMoveResource(ProcedureContext& context, const Arguments& arguments)
{
    // SelectedSys is the node that moves and DraggedSys is the type it ends up under.
    const qint32 selected = arguments.Int(QStringLiteral("SelectedSys"));
    const qint32 target = arguments.Int(QStringLiteral("DraggedSys"));
    const qint32 org = context.OrganizationSys();
    if (arguments.Flag(QStringLiteral("SelectedType"))) {
        RequireType(context, selected);
        // A target of zero or less moves the type to the top of the tree. It has no types above it
        // there, so no cycle can arise and the check is skipped.
        if (target > 0) {
            RequireType(context, target);
            // The target and the types above it: the moved type among them would close a
            // cycle, and a cycle drops its types and all beneath them from every tree.
            Sql above(context.Db(),
                      QStringLiteral("WITH RECURSIVE above (sys) AS ("
                                     "SELECT CAST(:target AS INTEGER) UNION "
                                     "SELECT t.parent_resource_type_sys FROM resource_types t "
                                     "JOIN above a ON t.resource_type_sys = a.sys "
                                     "WHERE t.parent_resource_type_sys IS NOT NULL) "
                                     "SELECT 1 FROM above WHERE sys = :selected"));
            // With 7 under 3 and 9 under 7, moving 3 under 9 collects 9, 7 and 3, finds 3 and
            // refuses. Moving 9 under 3 collects only 3 and its own parents and passes. The target
            // itself is in the list, so a type cannot be moved under itself either.
            above.Bind(QStringLiteral("target"), target)
                .Bind(QStringLiteral("selected"), selected)
                .Exec();
            if (above.Next())
                throw Refusal(QStringLiteral("resource type %1 is %2 or beneath it")
                                  .arg(target)
                                  .arg(selected));
        }
        // Only the moved type's own row changes; the types and resources beneath it refer to its
        // key and so come along.
        Sql(context.Db(), QStringLiteral("UPDATE resource_types SET parent_resource_type_sys = "
                                         ":target WHERE resource_type_sys = :selected "
                                         "AND organization_sys = :org"))
            .Bind(QStringLiteral("target"), target > 0 ? QVariant(target) : QVariant())
            .Bind(QStringLiteral("selected"), selected)
            .Bind(QStringLiteral("org"), org)
            .Exec();
    } else {
        RequireResource(context, selected);
        // There is no way around the target here: a resource needs a current type, so 0 is
        // refused.
        RequireType(context, target);
        // The parent resource is cleared because it stays behind under its own type; keeping the
        // link would tie the moved resource to two places in the tree.
        Sql(context.Db(),
            QStringLiteral("UPDATE resources SET resource_type_sys = :target, "
                           "parent_resource_sys = NULL WHERE resource_sys = :selected "
                           "AND organization_sys = :org"))
            .Bind(QStringLiteral("target"), target)
            .Bind(QStringLiteral("selected"), selected)
            .Bind(QStringLiteral("org"), org)
            .Exec();
    }
    return OneRow({QStringLiteral("Result")}, {1});
}

rowset::Recordset ExecGetResourceList(ProcedureContext& context, const Arguments&)
{
    // Types and resources come as one rowset, with 0 or an empty text where a column does not
    // apply to the kind. The column names come from the first SELECT, and the second has to list
    // its values in the same order. Types come first, by their key, then resources by theirs:
    // types 3 and 7 and then resource 20. A moved type can have a parent with a higher key, so a
    // reader cannot count on parents coming before their children.
    Sql query(
        context.Db(),
        QStringLiteral(
            "SELECT 1 AS \"blnResourceType\", 0 AS \"ResourceSys\", 0 AS \"ParentResourceSys\", "
            "resource_type_sys AS \"ResourceTypeSys\", "
            "COALESCE(parent_resource_type_sys, 0) AS \"ParentResourceTypeSys\", "
            "name AS \"ResourceName\", description AS \"ResourceDescription\", "
            "'' AS \"ModelNumber\", '' AS \"SerialNumber\", in_color_code AS \"InColorCode\", "
            "out_color_code AS \"OutColorCode\", 0 AS \"Unavailable\" "
            "FROM resource_types WHERE organization_sys = :org AND current_value = 1 "
            "UNION ALL "
            "SELECT 0, r.resource_sys, COALESCE(r.parent_resource_sys, 0), r.resource_type_sys, "
            "0, r.name, r.description, r.model_number, r.serial_number, t.in_color_code, "
            "t.out_color_code, r.unavailable FROM resources r "
            "JOIN resource_types t ON t.resource_type_sys = r.resource_type_sys "
            "WHERE r.organization_sys = :org AND r.current_value = 1 AND t.current_value = 1 "
            "ORDER BY \"blnResourceType\" DESC, \"ResourceSys\", \"ResourceTypeSys\""));
    query.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    return RowsetOf(query);
}

// An omitted text becomes an empty one, so a delete need not send texts. That an add or edit has a
// name is checked by RequiredName and not by the parameter.
Parameter NodeTextParameter(const char* name, int maxLength)
{
    return Parameter::Text(QString::fromLatin1(name), maxLength).Optional(QStringLiteral(""));
}

} // namespace

// The handler ignores its arguments and takes the organisation from the context; the parameter is
// declared for the callers that send it. No storage is set, as the handler only reads.
Procedure GetResourceList()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization)};
    procedure.handler = ExecGetResourceList;
    procedure.refusalColumns = {QStringLiteral("blnResourceType"), QStringLiteral("ResourceSys"),
                                QStringLiteral("ResourceTypeSys")};
    return procedure;
}

Procedure InsertUpdateResources()
{
    Procedure procedure;
    // One list serves adding, editing and deleting of both kinds, so whatever only some of them
    // use is optional. ParentResourceSys defaults to 0, which AddType takes as a type at the top.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("Action")),
        Parameter::Flag(QStringLiteral("ResourceType")),
        Parameter::Int(QStringLiteral("ResourceSys")),
        Parameter::Int(QStringLiteral("ResourceTypeSys")),
        Parameter::Int(QStringLiteral("OrganizationSys"))
            .Nullable()
            .Optional()
            .Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("UserSys")).Nullable().Optional().OwnedOrNone(OwnedKey::User),
        NodeTextParameter("ResourceName", 100),
        NodeTextParameter("ResourceDescription", 255),
        Parameter::Int(QStringLiteral("ParentResourceSys")).Optional(0),
        NodeTextParameter("ModelNumber", 100),
        NodeTextParameter("SerialNumber", 100)};
    // Retiring a type takes two updates, which must hold together: with the first alone, current
    // resources would be left under retired types.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateResources;
    procedure.refusalColumns = {QStringLiteral("Result"), QStringLiteral("ResourceSys"),
                                QStringLiteral("ResourceTypeSys")};
    // Matches the three columns that Answer fills, with Result 0 in place of 1.
    procedure.refusalRow = {0, 0, 0};
    return procedure;
}

Procedure MoveResource()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Flag(QStringLiteral("SelectedType")),
                            Parameter::Int(QStringLiteral("SelectedSys")),
                            Parameter::Int(QStringLiteral("DraggedSys"))};
    // Puts the search for a cycle and the update that relies on it into one transaction.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecMoveResource;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
