#pragma once

#include <QList>
#include <QString>

namespace qvserver::procedures
{

// The keys of a list the calendars send inside one text ("4;9", "12|40|"): empty parts are
// passed over, a repeated key is taken once, and a part that is no 32-bit integer refuses the
// call.
QList<qint32> KeysOf(const QString& list, QChar separator);

} // namespace qvserver::procedures
