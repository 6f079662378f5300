#pragma once

#include <QList>
#include <QString>

namespace qvserver
{
class Sql;
}

namespace qvserver::procedures
{

// The keys of a list the calendars send inside one text ("4;9", "12|40|"): empty parts are
// passed over, a repeated key is taken once, and a part that is no 32-bit integer refuses the
// call.
QList<qint32> KeysOf(const QString& list, QChar separator);

// "IN (:k0, :k1, …)" over count keys named prefix0, prefix1, …, bound by BindKeys.
QString InList(const QString& prefix, qsizetype count);
void BindKeys(Sql& query, const QString& prefix, const QList<qint32>& keys);

} // namespace qvserver::procedures
