/*
 * Answers each statement from a list of canned replies, matched by procedure name with or without
 * EXEC, and with Success 1 when none matches. New replies go to the front and the search starts
 * there, so the latest one for a procedure wins until Reset.
 */
#include "OrgAdminGateway.h"

#include "RowsetWriter.h"

OrgAdminGateway::OrgAdminGateway()
{
    SetResponder([this](const Request& request) {
        const QString statement = RequestStatement(request);
        // The space after the name means a statement without arguments matches no entry and gets
        // the default.
        for (const auto& [procedure, plain] : m_answers)
            if (statement.startsWith(QStringLiteral("EXEC ") + procedure + QLatin1Char(' ')) ||
                statement.startsWith(procedure + QLatin1Char(' ')))
                return EncipheredAnswer(plain);
        return EncipheredAnswer(rowset::WriteRowset(Success(1)));
    });
}

void OrgAdminGateway::Answer(const QString& procedure, const rowset::Recordset& rows)
{
    m_answers.prepend({procedure, rowset::WriteRowset(rows)});
}

void OrgAdminGateway::AnswerText(const QString& procedure, const QString& plain)
{
    m_answers.prepend({procedure, plain});
}

void OrgAdminGateway::Reset()
{
    m_answers.clear();
    ClearRequests();
}

rowset::Recordset OrgAdminGateway::Success(int value)
{
    rowset::Recordset rs({QStringLiteral("Success")});
    rs.AddRow({value});
    return rs;
}
