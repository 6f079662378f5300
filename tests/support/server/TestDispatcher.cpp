/*
 * Runs statements through a dispatcher with its own session store and turns the answers into plain
 * strings for comparison. SignIn obtains a token through the LoginCheck procedure, and that token
 * is then passed to Call. The log helpers share one list: the installed message handler appends to
 * it, and CallLogged clears and reads it.
 */
#include "TestDispatcher.h"

using namespace qvserver;

// The parameter has been moved from by the time the dispatcher is built, hence this->settings.
// sessions and settings must stay declared before dispatcher, which receives both.
TestDispatcher::TestDispatcher(TestDatabase& db, ProcedureSettings settings)
    : settings(std::move(settings)), dispatcher(db.database(), sessions, this->settings)
{
}

Outcome TestDispatcher::Call(const QString& statement, const QString& token, const QString& address)
{
    return dispatcher.Run({statement, address, token});
}

QString TestDispatcher::SignIn(const QString& user, const QString& password, const QString& address)
{
    QString escaped = password;
    escaped.replace(u'\'', QStringLiteral("''"));
    // Both values are filled in by one arg call, so a "%2" inside the user name is not taken for a
    // placeholder.
    const Outcome outcome = Call(
        QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2'").arg(user, escaped), {},
        address);
    return outcome.rowset.RecordCount() == 1 ? outcome.sessionCookie.value_or(QString())
                                             : QString();
}

QString FirstValue(const rowset::Recordset& rows, const QString& column)
{
    if (rows.RecordCount() == 0)
        return QStringLiteral("<no row>");
    const int index = rows.ColumnIndex(column);
    if (index < 0)
        return QStringLiteral("<missing>");
    return rows.FieldAt(0, index)->Value().toString();
}

// Without the column the list still has one "<missing>" per row; without rows it is empty either
// way.
QStringList ColumnValues(const rowset::Recordset& rows, const QString& column)
{
    QStringList values;
    const int index = rows.ColumnIndex(column);
    for (int row = 0; row < rows.RecordCount(); ++row)
        values << (index < 0 ? QStringLiteral("<missing>")
                             : rows.FieldAt(row, index)->Value().toString());
    return values;
}

QStringList ColumnNames(const rowset::Recordset& rows)
{
    QStringList names;
    for (int i = 0; i < rows.ColumnCount(); ++i)
        names << rows.ColumnName(i);
    return names;
}

QString SqlQuoted(QString text)
{
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QStringList& ServerLogLines()
{
    static QStringList lines;
    return lines;
}

// Calls must come in pairs: a second true in a row would store the capturing handler itself as the
// previous one. While capturing, messages are not passed on.
void CaptureServerLog(bool on)
{
    static QtMessageHandler previous = nullptr;
    if (on)
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                      const QString& message) { ServerLogLines() << message; });
    else
        qInstallMessageHandler(previous);
}

// Needs CaptureServerLog(true) beforehand; otherwise no lines arrive and refused stays false.
// Clearing first keeps an earlier call's refusal out of this answer.
LoggedAnswer CallLogged(TestDispatcher& calls, const QString& statement, const QString& token)
{
    ServerLogLines().clear();
    LoggedAnswer answer{calls.Call(statement, token).rowset, false};
    for (const QString& line : ServerLogLines())
        answer.refused = answer.refused || line.startsWith(QStringLiteral("refused "));
    return answer;
}
