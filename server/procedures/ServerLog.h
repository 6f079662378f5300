#pragma once

#include <QLoggingCategory>
#include <QString>

namespace qvserver
{

Q_DECLARE_LOGGING_CATEGORY(serverLog)

// The head of a statement for a log line: up to its first quote (so no literal, and with it no
// password, is ever logged) and at most 60 characters, control characters shown as "?".
QString StatementHead(const QString& statement);

} // namespace qvserver
