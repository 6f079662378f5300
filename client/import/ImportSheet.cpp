#include "ImportSheet.h"

#include "Workbook.h"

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
