#include "ImportSheet.h"

#include "Dialogs.h"
#include "TypedText.h"
#include "UncarriedCharacters.h"
#include "Workbook.h"

#include <algorithm>

namespace
{

// The characters of a text that no answer carries, each once, as "U+000B".
QStringList Uncarried(const QString& text)
{
    QStringList codes;
    for (const QChar c : text) {
        if (!rowset::IsUncarried(c))
            continue;
        const QString code = rowset::CodePointName(c);
        if (!codes.contains(code))
            codes << code;
    }
    return codes;
}

} // namespace

ImportSheet::ImportSheet() : m_book(std::make_unique<workbook::Workbook>()) {}

ImportSheet::~ImportSheet() = default;

bool ImportSheet::Open(const QString& path)
{
    return m_book->open(path);
}

QString ImportSheet::Error() const
{
    return m_book->errorString();
}

QString ImportSheet::Text(int k, qint64 row) const
{
    if (row < 1 || row > std::numeric_limits<int>::max())
        return {};
    return m_book->activeSheet().text(importcolumns::ColumnLetters(k), int(row));
}

QStringList ImportSheet::Headings() const
{
    QStringList headings;
    for (int k = 1; k <= importcolumns::kMaxSourceColumns; ++k) {
        const QString heading = Text(k, 1).trimmed();
        if (heading.isEmpty())
            break;
        headings << heading;
    }
    return headings;
}

bool ImportSheet::HoldsMatchedValue(qint64 row, const QVector<MatchedColumn>& matching) const
{
    return std::any_of(matching.cbegin(), matching.cend(), [&](const MatchedColumn& match) {
        return !Text(match.sourceColumn, row).trimmed().isEmpty();
    });
}

std::optional<ImportRowResult>
ImportSheet::UnsendableCell(qint64 row, const QVector<MatchedColumn>& matching) const
{
    for (const MatchedColumn& match : matching) {
        const QString value = Text(match.sourceColumn, row).trimmed();
        const QString cell = QStringLiteral("cell %1%2 (%3)")
                                 .arg(importcolumns::ColumnLetters(match.sourceColumn))
                                 .arg(row)
                                 .arg(match.destination->heading);
        const QStringList uncarried = Uncarried(value);
        if (!uncarried.isEmpty()) {
            const bool one = uncarried.size() == 1;
            const QString why = cell +
                                (one ? QStringLiteral(" holds the character ")
                                     : QStringLiteral(" holds the characters ")) +
                                uncarried.join(QStringLiteral(", "));
            dialogs::MsgBox(QStringLiteral("Sorry, ") + why +
                                QStringLiteral(", which cannot be sent.\r\rPlease remove ") +
                                (one ? QStringLiteral("it") : QStringLiteral("them")) +
                                QStringLiteral(" and try again."),
                            dialogs::vbExclamation + dialogs::vbOKOnly,
                            QStringLiteral("Characters Not Supported"));
            return ImportRowResult::Refusal(why);
        }
        if (!TypedTextCanBeSent(value, cell))
            return ImportRowResult::Refusal(
                cell + QStringLiteral(" holds characters that cannot be sent"));
    }
    return std::nullopt;
}
