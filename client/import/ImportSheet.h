#pragma once

#include "ImportColumns.h"
#include "ImportRowResult.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace workbook
{
class Workbook;
}

// A matched destination and the source column (1 to 52) that feeds it.
struct MatchedColumn {
    int sourceColumn = 0;
    const importcolumns::Destination* destination = nullptr;
};

// The source file of the import, opened for one step: the header row, and the data rows as
// the preview and the run read them.
class ImportSheet
{
public:
    ImportSheet();
    ~ImportSheet();

    // False when the file cannot be read; Error() then names the file and the reason.
    bool Open(const QString& path);
    QString Error() const;

    // The displayed text of a cell in source column k (1 to 52) and a sheet row.
    QString Text(int k, qint64 row) const;
    // The trimmed headings of row 1, from column A up to the first empty one (at most 52).
    QStringList Headings() const;

    // Calls onRow(sheetRow) for each data row from row 2 on: a row whose column-A cell is not
    // empty. Reading ends after five such empty cells in a row. onRow answers false to stop.
    // Answers the rows passed over that hold a value in a matched column, wherever they stand
    // among the rows read; a row blank in every matched column is not counted.
    template <class F>
    qint64 ForEachDataRow(F&& onRow, const QVector<MatchedColumn>& matching = {}) const
    {
        qint64 passedOver = 0;
        int empty = 0;
        for (qint64 row = 2; empty < 5; ++row) {
            if (Text(1, row).isEmpty()) {
                ++empty;
                if (HoldsMatchedValue(row, matching))
                    ++passedOver;
                continue;
            }
            empty = 0;
            if (!onRow(row))
                break;
        }
        return passedOver;
    }
    // Whether a matched cell of the row holds more than blanks.
    bool HoldsMatchedValue(qint64 row, const QVector<MatchedColumn>& matching) const;

    // The values of a data row, trimmed, for each matched destination.
    template <class F>
    void ForEachValue(qint64 row, const QVector<MatchedColumn>& matching, F&& onValue) const
    {
        for (const MatchedColumn& match : matching)
            onValue(*match.destination, Text(match.sourceColumn, row).trimmed());
    }
    // The refusal of a data row with a matched cell the wire cannot carry (a character outside
    // Windows-1252, or one no answer carries: U+0000 and the other C0 controls but tab, LF and
    // CR, U+FFFE, U+FFFF), after telling the user which cell; none when all can be sent.
    std::optional<ImportRowResult> UnsendableCell(qint64 row,
                                                  const QVector<MatchedColumn>& matching) const;

private:
    std::unique_ptr<workbook::Workbook> m_book;
};
