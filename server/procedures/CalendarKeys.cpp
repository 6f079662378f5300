#include "CalendarKeys.h"

#include "Procedure.h"

namespace qvserver::procedures
{

QList<qint32> KeysOf(const QString& list, QChar separator)
{
    QList<qint32> keys;
    for (const QStringView part : QStringView(list).split(separator, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 key = part.trimmed().toInt(&ok);
        if (!ok)
            throw Refusal(QStringLiteral("key list '%1' holds '%2', no key")
                              .arg(list.left(200), part.left(20)));
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace qvserver::procedures
