#include "BoardSnapshot.h"

#include <algorithm>

namespace qvserver
{

BoardSnapshot::AnswerText::AnswerText(std::shared_ptr<const Layout> layoutOf, Parts partsOf,
                                      const QVector<rowset::ColumnShape>& shapes,
                                      std::shared_ptr<const Dates> datesOf,
                                      std::shared_ptr<const RowEnds> plainEndsOf)
    : layout(std::move(layoutOf)), parts(std::move(partsOf)), dates(std::move(datesOf)),
      plainEnds(std::move(plainEndsOf)),
      head(rowset::RowsetHead(layout->columns, shapes).toLatin1()),
      isFriend(layout->rows.size(), parts.friendsOnly)
{
    if (!parts.friendsOnly) {
        for (const int r : std::as_const(parts.friendRows))
            isFriend[r] = true;
    }
    if (layout->kinds.contains(Kind::Friend))
        friendExtra = layout->friendCells[1].size() - layout->friendCells[0].size();
    if (parts.ownHiddenRow >= 0) {
        const int own = parts.ownHiddenRow;
        ownExtra = RowSize(own) - plainEnds->at(own) + (own > 0 ? plainEnds->at(own - 1) : 0) -
                   (isFriend[own] ? friendExtra : 0);
    }
    size = head.size() + rowset::RowsetTail().size();
    if (parts.friendsOnly) {
        for (int k = 0; k < RowCount(); ++k)
            size += RowSize(RowAt(k));
    } else {
        size = Before(RowCount()) + rowset::RowsetTail().size();
    }
}

int BoardSnapshot::AnswerText::RowCount() const
{
    return int(parts.friendsOnly ? parts.friendRows.size() : layout->rows.size());
}

int BoardSnapshot::AnswerText::RowAt(int k) const
{
    return parts.friendsOnly ? parts.friendRows[k] : k;
}

// The row's text in its parts, each given to out(data, size).
template <class Out>
void BoardSnapshot::AnswerText::WriteRowAs(const Layout& layout, const Dates& dates, int r,
                                           bool isFriend, bool home, Out&& out)
{
    const Row& row = layout.rows[r];
    const QVector<Kind>& kinds = layout.kinds;
    const int columns = int(kinds.size());
    const int datesPerRow = int(dates.totals.size());
    out("\t<z:row", 7);
    int c = 0;
    while (c < columns) {
        const Kind kind = kinds[c];
        if (kind == Kind::Date) {
            const QByteArrayView cell = dates.Cell(r * datesPerRow + layout.dateColumn[c]);
            out(cell.data(), cell.size());
            ++c;
        } else if (kind == Kind::Friend) {
            const QByteArray& cell = layout.friendCells[isFriend ? 1 : 0];
            out(cell.constData(), cell.size());
            ++c;
        } else {
            // A run of columns of the kind, written at once.
            int end = c + 1;
            while (end < columns && kinds[end] == kind)
                ++end;
            if (kind == Kind::Fixed || home)
                out(row.text.constData() + row.BeginOf(c), row.BeginOf(end) - row.BeginOf(c));
            c = end;
        }
    }
    out("/>\n", 3);
}

template <class Out> void BoardSnapshot::AnswerText::WriteRow(int r, Out&& out) const
{
    WriteRowAs(*layout, *dates, r, isFriend[r],
               layout->rows[r].showsHome || r == parts.ownHiddenRow, std::forward<Out>(out));
}

qsizetype BoardSnapshot::AnswerText::RowSize(int r) const
{
    qsizetype bytes = 0;
    WriteRow(r, [&](const char*, qsizetype size) { bytes += size; });
    return bytes;
}

std::shared_ptr<const BoardSnapshot::RowEnds>
BoardSnapshot::AnswerText::PlainEnds(const Layout& layout, const Dates& dates)
{
    auto ends = std::make_shared<RowEnds>(layout.rows.size());
    qsizetype at = 0;
    for (int r = 0; r < layout.rows.size(); ++r) {
        WriteRowAs(layout, dates, r, false, layout.rows[r].showsHome,
                   [&](const char*, qsizetype size) { at += size; });
        (*ends)[r] = at;
    }
    return ends;
}

qsizetype BoardSnapshot::AnswerText::Before(int k) const
{
    qsizetype bytes = head.size();
    if (parts.friendsOnly) {
        for (int i = 0; i < k; ++i)
            bytes += RowSize(RowAt(i));
        return bytes;
    }
    // The whole board: its rows without the viewer's parts, and what those add before row k.
    if (k > 0)
        bytes += plainEnds->at(k - 1);
    const QVector<int>& friends = parts.friendRows;
    bytes +=
        friendExtra * (std::lower_bound(friends.cbegin(), friends.cend(), k) - friends.cbegin());
    if (parts.ownHiddenRow >= 0 && parts.ownHiddenRow < k)
        bytes += ownExtra;
    return bytes;
}

qsizetype BoardSnapshot::AnswerText::BeforeRow(int r) const
{
    if (!parts.friendsOnly)
        return Before(r);
    const QVector<int>& rows = parts.friendRows;
    return Before(int(std::lower_bound(rows.cbegin(), rows.cend(), r) - rows.cbegin()));
}

// The text from a byte on: the head, the rows and the tail, each whole, the part of the first
// that lies before the byte dropped.
class BoardSnapshot::TextCursor final : public TextPieces
{
public:
    TextCursor(std::shared_ptr<const AnswerText> text, qsizetype from) : m_text(std::move(text))
    {
        if (from < m_text->head.size()) {
            m_drop = from;
            return;
        }
        // The last row written that begins at or before the byte (the tail past them all).
        int low = 0;
        int high = m_text->RowCount();
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (m_text->Before(middle) <= from)
                low = middle;
            else
                high = middle - 1;
        }
        m_next = low;
        m_drop = from - m_text->Before(low);
    }

    bool Next(QByteArray& out, qsizetype atLeast) override
    {
        const qsizetype had = out.size();
        const auto append = [&](const char* data, qsizetype size) { out.append(data, size); };
        const int rows = m_text->RowCount();
        while (m_next <= rows && out.size() - had < atLeast + m_drop) {
            const qsizetype before = out.size();
            if (m_next < 0)
                out += m_text->head;
            else if (m_next < rows)
                m_text->WriteRow(m_text->RowAt(m_next), append);
            else
                out += rowset::RowsetTail();
            ++m_next;
            if (m_drop > 0) {
                out.remove(before, m_drop);
                m_drop = 0;
            }
        }
        return m_next <= rows;
    }

private:
    const std::shared_ptr<const AnswerText> m_text;
    int m_next = -1; // the head, then the rows, then the tail
    qsizetype m_drop = 0;
};

std::unique_ptr<TextPieces> BoardSnapshot::TextFrom(std::shared_ptr<const AnswerText> text,
                                                    qsizetype from)
{
    return std::make_unique<TextCursor>(std::move(text), from);
}

} // namespace qvserver
