#pragma once

#include "Statement.h"

#include <QString>
#include <optional>

namespace qvserver
{

struct ParseResult {
    std::optional<Statement> statement;
    // The procedure the statement names, whenever its head could be read, even when its
    // arguments could not: a refusal of a known procedure still answers that procedure's rowset.
    QString procedure;
    QString error; // why the statement was refused; empty on success
};

// Reads one statement: "[EXEC|EXECUTE] name [arguments]" with positional or @Name = value
// arguments, or one of the raw statements of RawStatements.h. Nothing else is accepted.
ParseResult ParseStatement(const QString& text, const StatementLimits& limits = {});

} // namespace qvserver
