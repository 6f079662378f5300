/*
 * Checks, adds, renames and retires an organisation's groups and locations. The two differ in
 * table, columns and parameter names, which a Kind holds, so the checks and the removal are
 * written once, while adding and renaming have their own statements. The public functions build a
 * Procedure through Check or Writer, and its handler then works on the arguments and the context.
 * Writers test the key and the name before they change anything. Records are never deleted here:
 * current_value goes to 0, and the lookups by name see only rows where it is 1.
 */
#include "groupslocations.h"

#include "AdminWrites.h"
#include "ProcedureContext.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// Length limit for the description parameter as well as the names.
constexpr int kNameLength = 255;

// What differs between groups and locations.
struct Kind {
    QString table;
    QString keyColumn;    // in the table
    QString nameColumn;   // in the table
    QString key;          // parameter and answer column
    QString name;         // parameter
    QString existsColumn; // answer of the check
    // Key and Check attach this to the key parameter, and RequireLive takes from it the word for
    // its message.
    OwnedKey owned;
};

const Kind& Groups()
{
    // The initialisers follow the order of Kind's fields. Most fields are strings, so two swapped
    // ones would still compile and yield a wrong statement.
    static const Kind kind{QStringLiteral("organization_groups"),
                           QStringLiteral("group_sys"),
                           QStringLiteral("name"),
                           QStringLiteral("GroupSys"),
                           QStringLiteral("Name"),
                           QStringLiteral("OrganizationGroupExists"),
                           OwnedKey::Group};
    return kind;
}

const Kind& Locations()
{
    static const Kind kind{QStringLiteral("organization_locations"),
                           QStringLiteral("organization_location_sys"),
                           QStringLiteral("location_name"),
                           QStringLiteral("OrganizationLocationSys"),
                           QStringLiteral("LocationName"),
                           QStringLiteral("OrganizationLocationExists"),
                           OwnedKey::Location};
    return kind;
}

// The live record of the organisation with that name (without regard to case), other than
// except; 0 when there is none.
qint32 LiveNamed(ProcedureContext& context, const Kind& kind, const QString& name, qint32 except)
{
    // The table and column names put in with arg are constants from Kind; the name from the call
    // is bound as a value. For groups the text becomes SELECT group_sys FROM organization_groups,
    // with lower(name) compared. A result of 0 means no match, which relies on no record having
    // the key 0; for the same reason an except of 0 leaves out nothing.
    return Sql(context.Db(), QStringLiteral("SELECT %1 FROM %2 WHERE organization_sys = :org "
                                            "AND current_value = 1 AND lower(%3) = lower(:name) "
                                            "AND %1 <> :except")
                                 .arg(kind.keyColumn, kind.table, kind.nameColumn))
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("except"), except)
        .Scalar()
        .toInt();
}

// A name for the record except: trimmed, not empty, not another live record's.
QString FreeName(ProcedureContext& context, const Kind& kind, const Arguments& arguments,
                 qint32 except)
{
    // The trimmed name is both compared and returned, so callers must store this value and not the
    // raw argument.
    const QString name = RequiredName(arguments, kind.name);
    if (LiveNamed(context, kind, name, except) != 0)
        throw Refusal(QStringLiteral("'%1' is taken").arg(name));
    return name;
}

void RequireLive(ProcedureContext& context, const Kind& kind, qint32 key)
{
    // The organisation is part of the condition, so a key of another organisation finds no row. No
    // row gives an empty value, which converts to 0 and is refused just like a retired record.
    const QVariant live =
        Sql(context.Db(), QStringLiteral("SELECT current_value FROM %1 "
                                         "WHERE %2 = :key AND organization_sys = :org")
                              .arg(kind.table, kind.keyColumn))
            .Bind(QStringLiteral("key"), key)
            .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
            .Scalar();
    if (live.toInt() != 1)
        throw Refusal(QStringLiteral("%1 %2 is retired").arg(OwnedKeyName(kind.owned)).arg(key));
}

rowset::Recordset CheckExists(ProcedureContext& context, const Arguments& arguments,
                              const Kind& kind)
{
    // An empty name is answered with 0 and 0 without a query, where the writers would refuse it.
    const QString name = arguments.Text(kind.name).trimmed();
    const qint32 found =
        name.isEmpty() ? 0 : LiveNamed(context, kind, name, arguments.Int(kind.key));
    // If group 7 is called "Sales", the name " sales " answers 1 and 7. With GroupSys 7 sent
    // along, that record is left out and the answer is 0 and 0, so a record being edited does not
    // collide with itself.
    return OneRow({kind.existsColumn, kind.key}, {found != 0 ? 1 : 0, found});
}

rowset::Recordset ExecGroupCheckExists(ProcedureContext& context, const Arguments& arguments)
{
    return CheckExists(context, arguments, Groups());
}

rowset::Recordset ExecLocationCheckExists(ProcedureContext& context, const Arguments& arguments)
{
    return CheckExists(context, arguments, Locations());
}

rowset::Recordset ExecGroupAdd(ProcedureContext& context, const Arguments& arguments)
{
    // There is no record to leave out yet, so except is 0 and any live group of that name blocks
    // the new one. A retired group does not, since LiveNamed skips it.
    const QString name = FreeName(context, Groups(), arguments, 0);
    // RETURNING hands back the generated key from the insert itself, so no second query has to
    // find the new row.
    const qint32 key =
        Sql(context.Db(), QStringLiteral("INSERT INTO organization_groups (organization_sys, name, "
                                         "description) VALUES (:org, :name, :description) "
                                         "RETURNING group_sys"))
            .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("description"),
                  arguments.Text(QStringLiteral("Description")).trimmed())
            .Scalar()
            .toInt();
    return Succeeded(Groups().key, key);
}

rowset::Recordset ExecLocationAdd(ProcedureContext& context, const Arguments& arguments)
{
    // Works as for a group, but a location has no description to store.
    const QString name = FreeName(context, Locations(), arguments, 0);
    const qint32 key = Sql(context.Db(), QStringLiteral("INSERT INTO organization_locations "
                                                        "(organization_sys, location_name) VALUES "
                                                        "(:org, :name) RETURNING "
                                                        "organization_location_sys"))
                           .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
                           .Bind(QStringLiteral("name"), name)
                           .Scalar()
                           .toInt();
    return Succeeded(Locations().key, key);
}

rowset::Recordset ExecGroupModify(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 key = arguments.Int(Groups().key);
    // Tested before the name, so a retired key is refused as retired even when the name is taken
    // too.
    RequireLive(context, Groups(), key);
    // Passing the record's own key lets a group keep its name or change only its case, such as
    // "sales" to "Sales".
    const QString name = FreeName(context, Groups(), arguments, key);
    // A NULL description is bound as a null string, and COALESCE then falls back to the stored
    // value. Text that is sent replaces it, trimmed. ExecGroupAdd has no such case, as there is
    // nothing stored to keep.
    Sql(context.Db(), QStringLiteral("UPDATE organization_groups SET name = :name, "
                                     "description = COALESCE(:description, description) "
                                     "WHERE group_sys = :key AND organization_sys = :org"))
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("description"),
              arguments.IsNull(QStringLiteral("Description"))
                  ? QVariant(QMetaType::fromType<QString>())
                  : QVariant(arguments.Text(QStringLiteral("Description")).trimmed()))
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    return Succeeded(Groups().key, key);
}

rowset::Recordset ExecLocationModify(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 key = arguments.Int(Locations().key);
    // The same order as for groups: first the key must be live, then the name must be free among
    // the other locations.
    RequireLive(context, Locations(), key);
    const QString name = FreeName(context, Locations(), arguments, key);
    Sql(context.Db(), QStringLiteral("UPDATE organization_locations SET location_name = :name "
                                     "WHERE organization_location_sys = :key "
                                     "AND organization_sys = :org"))
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    return Succeeded(Locations().key, key);
}

// Retires the record after the statement that drops what refers to it (bound :key, :org).
rowset::Recordset Remove(ProcedureContext& context, const Arguments& arguments, const Kind& kind,
                         const QString& dropReferences)
{
    const qint32 key = arguments.Int(kind.key);
    // A second removal of the same key is refused here, before the references are touched.
    RequireLive(context, kind, key);
    // The statement must use both :key and :org, since both are bound. It runs in the same
    // transaction as the update below, so no live record is left without its references if the
    // update fails.
    Sql(context.Db(), dropReferences)
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    // The row stays and only leaves the live set, so LiveNamed no longer finds its name and
    // RequireLive refuses its key.
    Sql(context.Db(), QStringLiteral("UPDATE %1 SET current_value = 0 WHERE %2 = :key "
                                     "AND organization_sys = :org")
                          .arg(kind.table, kind.keyColumn))
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    // No key is returned, which matches the removal procedures: they give Writer no key column.
    return Succeeded();
}

rowset::Recordset ExecGroupRemove(ProcedureContext& context, const Arguments& arguments)
{
    // Memberships are rows of their own and are deleted; the contacts in the group are not
    // changed.
    return Remove(context, arguments, Groups(),
                  QStringLiteral("DELETE FROM group_members WHERE group_sys = :key "
                                 "AND organization_sys = :org"));
}

rowset::Recordset ExecLocationRemove(ProcedureContext& context, const Arguments& arguments)
{
    // The contacts stay and only lose their location, so the column is set to NULL.
    return Remove(context, arguments, Locations(),
                  QStringLiteral("UPDATE contacts SET organization_location_sys = NULL "
                                 "WHERE organization_location_sys = :key "
                                 "AND organization_sys = :org"));
}

Parameter Organization()
{
    // The declared ownership ties the key to the session's organisation. The handlers do not read
    // it from the arguments; they use the context's TargetOrganizationSys.
    return Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization);
}

// Who acts is the session's user, whatever is sent.
Parameter Actor()
{
    return Parameter::Int(QStringLiteral("UserSys"));
}

Parameter Key(const Kind& kind)
{
    // Ownership says nothing about whether the record is still live, which is why the handlers
    // call RequireLive as well.
    return Parameter::Int(kind.key).Owned(kind.owned);
}

Parameter Name(const Kind& kind)
{
    return Parameter::Text(kind.name, kNameLength);
}

Parameter Description()
{
    // Nullable, because ExecGroupModify gives NULL the meaning of keeping the stored description.
    return Parameter::Text(QStringLiteral("Description"), kNameLength).Nullable();
}

Procedure Writer(Handler handler, QVector<Parameter> parameters, const QString& keyColumn = {})
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    // One transaction spans the handler's checks and its writes.
    procedure.storage = Storage::Transaction;
    procedure.handler = handler;
    // keyColumn must be the one the handler passes to Succeeded, so that a refusal has the same
    // columns as a success.
    DefineWriterRefusal(procedure, keyColumn);
    return procedure;
}

Procedure Check(Handler handler, const Kind& kind)
{
    Procedure procedure;
    // The key comes last because it may be omitted. Its default of 0 is the value LiveNamed takes
    // as leaving out no record.
    procedure.parameters = {Name(kind), Organization(),
                            Parameter::Int(kind.key).Optional(0).OwnedOrNone(kind.owned)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = handler;
    procedure.refusalColumns = {kind.existsColumn, kind.key};
    return procedure;
}

} // namespace

Procedure OrganizationGroupCheckExists()
{
    return Check(ExecGroupCheckExists, Groups());
}

Procedure OrganizationLocationCheckExists()
{
    return Check(ExecLocationCheckExists, Locations());
}

Procedure OrganizationGroupAdd()
{
    // The handler looks its arguments up by name, so each name it reads must be declared in this
    // list.
    return Writer(ExecGroupAdd, {Name(Groups()), Description(), Organization(), Actor()},
                  Groups().key);
}

Procedure OrganizationLocationAdd()
{
    return Writer(ExecLocationAdd, {Name(Locations()), Organization(), Actor()}, Locations().key);
}

Procedure OrganizationGroupModify()
{
    // The key leads the list here, while the add procedure starts with the name.
    return Writer(ExecGroupModify,
                  {Key(Groups()), Name(Groups()), Description(), Organization(), Actor()},
                  Groups().key);
}

Procedure OrganizationLocationModify()
{
    return Writer(ExecLocationModify,
                  {Key(Locations()), Name(Locations()), Organization(), Actor()}, Locations().key);
}

Procedure OrganizationGroupRemove()
{
    // Takes no organisation parameter; Remove limits its statements to the context's organisation.
    return Writer(ExecGroupRemove, {Key(Groups()), Actor()});
}

Procedure OrganizationLocationRemove()
{
    return Writer(ExecLocationRemove, {Key(Locations()), Actor()});
}

} // namespace qvserver::procedures
