/*
 * Turns a text of separated keys into numbers and binds them to a matching list of numbered
 * placeholders.
 */
#include "CalendarKeys.h"

#include "Procedure.h"
#include "Sql.h"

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
        // Keeps the order of first appearance: "4;9;4" gives 4, 9.
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

QString InList(const QString& prefix, qsizetype count)
{
    // A count of 0 gives "IN ()", so callers handle an empty list before they come here. Prefix
    // and count must match those given to BindKeys.
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
    return QStringLiteral("IN (") + names.join(QStringLiteral(", ")) + u')';
}

void BindKeys(Sql& query, const QString& prefix, const QList<qint32>& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i)
        query.Bind(prefix + QString::number(i), keys[i]);
}

} // namespace qvserver::procedures
