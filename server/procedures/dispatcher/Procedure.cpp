/*
 * Builds the parameter and access descriptions from which procedure definitions are put together.
 * The static makers start a Parameter of one type, and the modifiers each return a changed copy,
 * so calls can be chained and a shared description is never altered by them. Describe and
 * RefusalRowset turn finished definitions into a text and an answer.
 */
#include "Procedure.h"

namespace qvserver
{

Parameter Parameter::Int(const QString& name)
{
    Parameter p;
    p.name = name;
    p.type = ParamType::Int;
    return p;
}

Parameter Parameter::Number(const QString& name)
{
    // Starting from Int takes over the name and the defaults; just the type is replaced.
    Parameter p = Int(name);
    p.type = ParamType::Number;
    return p;
}

Parameter Parameter::Text(const QString& name, int maxLength)
{
    Parameter p = Int(name);
    p.type = ParamType::Text;
    p.maxLength = maxLength;
    return p;
}

Parameter Parameter::Flag(const QString& name)
{
    Parameter p = Int(name);
    p.type = ParamType::Flag;
    return p;
}

Parameter Parameter::DateTime(const QString& name)
{
    Parameter p = Int(name);
    p.type = ParamType::DateTime;
    return p;
}

Parameter Parameter::Nullable() const
{
    Parameter p = *this;
    p.nullable = true;
    return p;
}

Parameter Parameter::Optional(const QVariant& value) const
{
    Parameter p = *this;
    p.required = false;
    p.defaultValue = value;
    return p;
}

Parameter Parameter::EmptyIsNull() const
{
    Parameter p = *this;
    p.emptyIsNull = true;
    return p;
}

Parameter Parameter::Owned(OwnedKey kind) const
{
    Parameter p = *this;
    p.owned = kind;
    return p;
}

Parameter Parameter::OwnedOrNone(OwnedKey kind) const
{
    // Sets the kind through Owned, then also lets 0 or less stand for no record.
    Parameter p = Owned(kind);
    p.ownedOrNone = true;
    return p;
}

Access Access::OrUsersOf(const QString& parameter) const
{
    Access access = *this;
    access.usersOf = parameter;
    return access;
}

QString Access::Describe() const
{
    if (!usersOf.isEmpty()) {
        // The copy without usersOf describes the kind itself, and clearing it ends the recursion
        // after one step. Rights 3 and 5 with usersOf "org" give "session with right 3 or 5, or
        // managing the users of org".
        Access own = *this;
        own.usersOf.clear();
        return own.Describe() + QStringLiteral(", or managing the users of ") + usersOf;
    }
    switch (kind) {
    case Kind::BeforeSignIn:
        return QStringLiteral("before sign-in");
    case Kind::AnySession:
        return QStringLiteral("any session");
    case Kind::AnyRight: {
        QStringList numbers;
        for (qint32 right : rights)
            numbers << QString::number(right);
        return QStringLiteral("session with right ") + numbers.join(QStringLiteral(" or "));
    }
    case Kind::ProviderAdministrator:
        return QStringLiteral("provider administrator");
    }
    return {};
}

rowset::Recordset Procedure::RefusalRowset() const
{
    rowset::Recordset rows(refusalColumns);
    // With no refusal row the answer still carries its columns, with no rows.
    if (!refusalRow.isEmpty())
        rows.AddRow(refusalRow);
    return rows;
}

} // namespace qvserver
