#pragma once

#include <QLoggingCategory>
#include <QString>

namespace qvserver
{

Q_DECLARE_LOGGING_CATEGORY(serverLog)

// A text that may hold what a client sent, as a log line writes it: quoted, with control
// characters, quotes and backslashes escaped (QDebug's quoting), so it cannot forge a line.
QString LogText(const QString& text);

// The head of a statement for a log line: up to its first quote (so no literal, and with it no
// password, is ever logged) and at most 60 characters. Write it through LogText.
QString StatementHead(const QString& statement);

} // namespace qvserver
