/*
 * Stores a board's rows in blocks of kBlockRows and keeps totals per block, so that changing one
 * row copies and totals one block and not the board. Every block but the last is full, which lets
 * a row be found by division. Code that moves rows between blocks must have the totals made again.
 */
#include "BoardSnapshot.h"

namespace qvserver
{

BoardSnapshot::RowBlocks::RowBlocks(QVector<Row>&& rows)
{
    for (Row& row : rows)
        Append() = std::move(row);
}

// Writing detaches only this block from snapshots that share it; they keep their old row.
BoardSnapshot::Row& BoardSnapshot::RowBlocks::Edit(qsizetype r)
{
    return m_blocks[r / kBlockRows][r % kBlockRows];
}

BoardSnapshot::Row& BoardSnapshot::RowBlocks::Append()
{
    if (m_size % kBlockRows == 0) {
        m_blocks.append(QVector<Row>());
        m_blocks.last().reserve(kBlockRows);
    }
    ++m_size;
    return m_blocks.last().emplace_back();
}

// Moved row by row, since the last block here may be partly filled and whole blocks would leave a
// gap.
void BoardSnapshot::RowBlocks::Append(RowBlocks&& rows)
{
    for (QVector<Row>& block : rows.m_blocks) {
        for (Row& row : block)
            Append() = std::move(row);
    }
    rows = RowBlocks();
}

void BoardSnapshot::RowBlocks::Remove(qsizetype r)
{
    // The rows after it move up: their blocks are made again.
    QVector<Row> after;
    after.reserve(m_size - r - 1);
    for (qsizetype i = r + 1; i < m_size; ++i)
        after.append((*this)[i]);
    // With blocks of 4, removing row 5 of 10 keeps one row of the second block and appends the
    // four after it again.
    const qsizetype kept = r % kBlockRows;
    m_blocks.resize(r / kBlockRows + 1);
    m_blocks.last().resize(kept);
    if (kept == 0)
        m_blocks.removeLast();
    // Set before appending, because Append() picks the block by m_size.
    m_size = r;
    for (Row& row : after)
        Append() = std::move(row);
}

void BoardSnapshot::Total()
{
    m_blockTotals.resize(m_rows.Blocks());
    for (qsizetype b = 0; b < m_rows.Blocks(); ++b)
        m_blockTotals[b] = TotalOf(b);
    TotalAgain(-1);
}

// A negative r totals no block again. A matching block count does not prove the totals current, so
// removed or reordered rows need Total().
void BoardSnapshot::TotalAgain(int r)
{
    if (m_blockTotals.size() != m_rows.Blocks()) {
        Total();
        return;
    }
    if (r >= 0)
        m_blockTotals[r / kBlockRows] = TotalOf(r / kBlockRows);
    // Summed afresh from the blocks: a shorter row can lower a column's longest, which adding
    // cannot undo.
    m_totals = QVector<rowset::ColumnShape>(m_columns.size());
    m_homeShown = QVector<rowset::ColumnShape>(m_columns.size());
    m_bytes = sizeof(*this);
    for (const BlockTotals& block : std::as_const(m_blockTotals)) {
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            m_totals[c].Add(block.totals[c]);
            m_homeShown[c].Add(block.homeShown[c]);
        }
        m_bytes += block.bytes;
    }
}

BoardSnapshot::BlockTotals BoardSnapshot::TotalOf(qsizetype block) const
{
    BlockTotals made;
    made.totals = QVector<rowset::ColumnShape>(m_columns.size());
    made.homeShown = QVector<rowset::ColumnShape>(m_columns.size());
    // Straight over the cells: half a million of them on a board of 10,000.
    const qsizetype columns = m_columns.size();
    rowset::ColumnShape* totals = made.totals.data();
    rowset::ColumnShape* homeShown = made.homeShown.data();
    const Kind* kinds = m_kinds.constData();
    for (const Row& row : m_rows.Block(block)) {
        for (qsizetype c = 0; c < columns; ++c) {
            const rowset::ColumnShape shape = row.Shape(int(c));
            totals[c].Add(shape);
            if (row.showsHome && kinds[c] == Kind::Home)
                homeShown[c].Add(shape);
        }
        made.bytes += sizeof(Row) + row.text.size() + row.cells.size() * sizeof(CellShape) +
                      row.times.size() * sizeof(QVariant);
    }
    return made;
}

} // namespace qvserver
