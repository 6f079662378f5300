/*
 * Prepares client text and SQL statements for log lines.
 */
#include "ServerLog.h"

#include <QDebug>

namespace qvserver
{

Q_LOGGING_CATEGORY(serverLog, "qv.server")

QString LogText(const QString& text)
{
    QString escaped;
    QDebug(&escaped).nospace() << text;
    return escaped;
}

QString StatementHead(const QString& statement)
{
    QString head = statement.left(60);
    const qsizetype quote = head.indexOf(u'\'');
    if (quote >= 0)
        head.truncate(quote);
    // Marks either cut: "SET x = 'abc'" becomes "SET x = ...".
    if (head.size() < statement.size())
        head += QStringLiteral("...");
    return head;
}

} // namespace qvserver
