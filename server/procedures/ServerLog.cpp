#include "ServerLog.h"

namespace qvserver
{

Q_LOGGING_CATEGORY(serverLog, "qv.server")

QString StatementHead(const QString& statement)
{
    QString head = statement.left(60);
    const qsizetype quote = head.indexOf(u'\'');
    if (quote >= 0)
        head.truncate(quote);
    for (QChar& c : head) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    if (head.size() < statement.size())
        head += QStringLiteral("...");
    return head;
}

} // namespace qvserver
