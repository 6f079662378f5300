/*
 * Gives the administration's writers one answer shape and two input checks. A writer defines its
 * refusal row with the same key column it later passes on success, so both answers have the same
 * columns in the same order. The checks throw Refusal, so a handler that calls them first writes
 * nothing on bad input.
 */
#include "AdminWrites.h"

#include <QRegularExpression>

namespace qvserver::procedures
{

// With an empty keyColumn the key is ignored: Succeeded("GroupSys", 7) answers GroupSys 7, Success
// 1, while Succeeded() answers Success 1 alone.
rowset::Recordset Succeeded(const QString& keyColumn, qint32 key)
{
    if (keyColumn.isEmpty())
        return OneRow({QStringLiteral("Success")}, {1});
    return OneRow({keyColumn, QStringLiteral("Success")}, {key, 1});
}

void DefineWriterRefusal(Procedure& procedure, const QString& keyColumn)
{
    if (keyColumn.isEmpty()) {
        procedure.refusalColumns = {QStringLiteral("Success")};
        procedure.refusalRow = {0};
    } else {
        procedure.refusalColumns = {keyColumn, QStringLiteral("Success")};
        procedure.refusalRow = {0, 0};
    }
}

QString RequiredName(const Arguments& arguments, const QString& parameter)
{
    // Trimming comes before the test, so a name of blanks alone is refused as well.
    const QString name = arguments.Text(parameter).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("@%1 is empty").arg(parameter));
    return name;
}

QString ColorCode(const Arguments& arguments, const QString& parameter)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // After trimming, " ff8000 " passes and is returned as "FF8000", while "#ff8000" has seven
    // characters and is refused.
    const QString code = arguments.Text(parameter).trimmed();
    if (!hex.match(code).hasMatch())
        throw Refusal(
            QStringLiteral("@%1 is not a colour of six hexadecimal digits").arg(parameter));
    return code.toUpper();
}

} // namespace qvserver::procedures
