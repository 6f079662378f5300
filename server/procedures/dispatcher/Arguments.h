#pragma once

#include "Procedure.h"
#include "Statement.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace qvserver
{

// The values of one call, converted to the types of the procedure's parameters. Every
// parameter has a value: the argument's, its default, or NULL (a null QVariant).
class Arguments
{
public:
    // Binds a statement's arguments to the parameters. Answers false, with the reason in
    // *error, for too many or unknown arguments, a missing required one, a value the
    // parameter's type does not take, a NULL or empty slot where none is allowed, a text too long.
    static bool Bind(const Statement& statement, const QVector<Parameter>& parameters,
                     Arguments* arguments, QString* error);

    bool IsNull(const QString& name) const { return Value(name).isNull(); }
    // The typed value, for binding into a statement: int, double, QString, int 1/0 (Flag),
    // QDateTime (DateTime), or a null QVariant.
    QVariant Value(const QString& name) const;
    // The value as the parameter's type; NULL gives 0, "" (an empty, not a null text, so it
    // binds as ''), false or an invalid date-time.
    qint32 Int(const QString& name) const { return Value(name).toInt(); }
    double Number(const QString& name) const { return Value(name).toDouble(); }
    QString Text(const QString& name) const;
    bool Flag(const QString& name) const { return Value(name).toInt() != 0; }
    QDateTime DateTime(const QString& name) const { return Value(name).toDateTime(); }

private:
    QHash<QString, QVariant> m_values; // by case-folded name
};

} // namespace qvserver
