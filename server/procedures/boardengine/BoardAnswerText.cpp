/*
 * Lays out one viewer's answer as a head, rows and a tail, and hands that text out from a given
 * byte on. Viewers share a plain text of the board in which no row is marked as a friend's and
 * home cells stand only where the row shows them. AnswerText keeps just what its viewer changes:
 * friend rows, one own hidden row and the bytes these add, so offsets follow by arithmetic without
 * building the whole text. TextCursor walks the same order, lending unchanged rows from the shared
 * blocks and writing the others itself.
 */
#include "BoardSnapshot.h"

#include <algorithm>

namespace qvserver
{

// The head is made from the layout member because layoutOf has been moved from by then, so layout
// must stay declared before head.
BoardSnapshot::AnswerText::AnswerText(std::shared_ptr<const Layout> layoutOf, Parts partsOf,
                                      const QVector<rowset::ColumnShape>& shapes,
                                      std::shared_ptr<const Dates> datesOf,
                                      std::shared_ptr<const PlainText> plainOf)
    : layout(std::move(layoutOf)), parts(std::move(partsOf)), dates(std::move(datesOf)),
      plain(std::move(plainOf)), head(rowset::RowsetHead(layout->columns, shapes).toLatin1())
{
    if (layout->kinds.contains(Kind::Friend))
        friendExtra = layout->friendCells[1].size() - layout->friendCells[0].size();
    if (parts.ownHiddenRow >= 0) {
        const int own = parts.ownHiddenRow;
        // What the own row adds beyond its plain text, less friendExtra, which Before() already
        // counts for a friend's row. With a row of 262 bytes, a plain one of 200 and a friendExtra
        // of 2, ownExtra is 60.
        ownExtra = RowSize(own) - plain->ends[own] + plain->BeginOf(own) -
                   (IsFriend(own) ? friendExtra : 0);
    }
    size = head.size() + rowset::RowsetTail().size();
    if (parts.friendsOnly) {
        for (int k = 0; k < RowCount(); ++k)
            size += RowSize(RowAt(k));
    } else {
        // Before(RowCount()) is where the tail begins and counts the head already, so this
        // replaces the size begun above.
        size = Before(RowCount()) + rowset::RowsetTail().size();
    }
}

int BoardSnapshot::AnswerText::RowCount() const
{
    return int(parts.friendsOnly ? parts.friendRows.size() : layout->rows.size());
}

// Turns a position in the answer into a row of the board; the two differ only for friendsOnly,
// where with friend rows 2, 5 and 9 position 1 is row 5.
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
    // The length is counted by hand and must change with the literal, as must the 3 of the row's
    // end.
    out("\t<z:row", 7);
    int c = 0;
    while (c < columns) {
        const Kind kind = kinds[c];
        if (kind == Kind::Date) {
            // Date cells lie row after row apart from the row's text, since they depend on the
            // zone: with two per row, row 3's cell of dateColumn 1 is cell 7.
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
            // The cells of a run lie side by side in row.text, so one slice covers them. A run of
            // home cells is left out unless this row shows them to this viewer.
            if (kind == Kind::Fixed || home)
                out(row.text.constData() + row.BeginOf(c), row.BeginOf(end) - row.BeginOf(c));
            c = end;
        }
    }
    out("/>\n", 3);
}

// The binary search needs friendRows in ascending order, which AnswerFor sorts them into.
bool BoardSnapshot::AnswerText::IsFriend(int r) const
{
    return parts.friendsOnly ||
           std::binary_search(parts.friendRows.cbegin(), parts.friendRows.cend(), r);
}

// Whether the row's text may differ from the plain text; such a row must be written for this
// viewer and not lent from the blocks.
bool BoardSnapshot::AnswerText::IsOwn(int r) const
{
    return parts.friendsOnly || r == parts.ownHiddenRow || IsFriend(r);
}

template <class Out> void BoardSnapshot::AnswerText::WriteRow(int r, Out&& out) const
{
    WriteRowAs(*layout, *dates, r, IsFriend(r),
               layout->rows[r].showsHome || r == parts.ownHiddenRow, std::forward<Out>(out));
}

// Runs the row through the same writer with a sink that only counts, so sizes and written text
// cannot drift apart.
qsizetype BoardSnapshot::AnswerText::RowSize(int r) const
{
    qsizetype bytes = 0;
    WriteRow(r, [&](const char*, qsizetype size) { bytes += size; });
    return bytes;
}

// Both rows must lie within one block, as the view covers a single byte array. The ends count from
// the board's first row, hence the block's own beginning is taken off.
QByteArrayView BoardSnapshot::PlainText::Rows(int from, int to) const
{
    const int block = from / kBlockRows;
    const qsizetype begin = BeginOf(block * kBlockRows);
    return QByteArrayView(blocks[block]).sliced(BeginOf(from) - begin, BeginOf(to) - BeginOf(from));
}

qsizetype BoardSnapshot::PlainText::Bytes() const
{
    qsizetype bytes = sizeof(*this) + ends.size() * qsizetype(sizeof(qsizetype));
    for (const QByteArray& block : blocks)
        bytes += block.size();
    return bytes;
}

std::shared_ptr<const BoardSnapshot::PlainText>
BoardSnapshot::PlainText::Make(const Layout& layout, std::shared_ptr<const Dates> dates,
                               const PlainText* before, int changed)
{
    auto made = std::make_shared<PlainText>();
    const int rows = int(layout.rows.size());
    const auto rowSize = [&](int r) {
        qsizetype bytes = 0;
        AnswerText::WriteRowAs(layout, *dates, r, false, layout.rows[r].showsHome,
                               [&](const char*, qsizetype size) { bytes += size; });
        return bytes;
    };
    // Patching relies on the changed row being the only one that differs from before; another row
    // count or an index out of range builds everything anew.
    const bool patched = before && before->ends.size() == rows && changed >= 0 && changed < rows;
    if (patched) {
        made->ends = before->ends;
        made->blocks = before->blocks;
        // The growth of the changed row, negative when it shrank. From 200 to 210 bytes, its end
        // and those of all later rows move by 10, while earlier ends stay.
        const qsizetype moved =
            rowSize(changed) - (before->ends[changed] - before->BeginOf(changed));
        qsizetype* ends = made->ends.data();
        for (int r = changed; r < rows; ++r)
            ends[r] += moved;
    } else {
        made->ends.resize(rows);
        made->blocks.resize((rows + kBlockRows - 1) / kBlockRows);
        qsizetype at = 0;
        for (int r = 0; r < rows; ++r)
            made->ends[r] = at += rowSize(r);
    }
    for (int b = 0; b < made->blocks.size(); ++b) {
        const int first = b * kBlockRows;
        // The other blocks stay shared with the text before the change, which saves both the
        // copying and the memory.
        if (patched && changed / kBlockRows != b)
            continue;
        const int last = std::min(first + kBlockRows, rows);
        QByteArray& block = made->blocks[b];
        // A patched block still holds the old rows; without this the new ones would be appended
        // after them.
        block = QByteArray();
        block.reserve(made->BeginOf(last) - made->BeginOf(first));
        for (int r = first; r < last; ++r)
            AnswerText::WriteRowAs(
                layout, *dates, r, false, layout.rows[r].showsHome,
                [&](const char* data, qsizetype size) { block.append(data, size); });
    }
    // Moved only now, as the writers above read through it. PlainTextFor compares this pointer to
    // tell whether the text still fits its zone's dates.
    made->dates = std::move(dates);
    return made;
}

// The byte at which position k begins; RowCount() gives the tail's. It grows with k, which the
// cursor's search relies on. For friendsOnly each earlier row is measured, so the cost grows with
// k.
qsizetype BoardSnapshot::AnswerText::Before(int k) const
{
    qsizetype bytes = head.size();
    if (parts.friendsOnly) {
        for (int i = 0; i < k; ++i)
            bytes += RowSize(RowAt(i));
        return bytes;
    }
    // The whole board: its rows without the viewer's parts, and what those add before row k.
    bytes += plain->BeginOf(k);
    const QVector<int>& friends = parts.friendRows;
    // Counts the friend rows strictly before k: with 2, 5 and 9 and k = 5 that is one, since row
    // 5's own mark comes after its beginning.
    bytes +=
        friendExtra * (std::lower_bound(friends.cbegin(), friends.cend(), k) - friends.cbegin());
    if (parts.ownHiddenRow >= 0 && parts.ownHiddenRow < k)
        bytes += ownExtra;
    return bytes;
}

// Takes a row of the board, not a position. For friendsOnly it gives the beginning of the first
// friend row at or after r: with 2, 5 and 9, r = 6 gives that of row 9.
qsizetype BoardSnapshot::AnswerText::BeforeRow(int r) const
{
    if (!parts.friendsOnly)
        return Before(r);
    const QVector<int>& rows = parts.friendRows;
    return Before(int(std::lower_bound(rows.cbegin(), rows.cend(), r) - rows.cbegin()));
}

// The text from a byte on: the head, the rows and the tail. The rows of the whole board that are
// not the viewer's own are held, in the plain text's blocks; the others are written each whole,
// the part of the first that lies before the byte dropped.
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
            // Rounded up, so that low = middle always advances: from 3 and 4 the middle is 4,
            // where rounding down would repeat 3 for ever.
            const int middle = low + (high - low + 1) / 2;
            if (m_text->Before(middle) <= from)
                low = middle;
            else
                high = middle - 1;
        }
        m_next = low;
        m_drop = from - m_text->Before(low);
    }

    // Appends whole pieces until atLeast bytes are added or a held row is next. True means text
    // remains, even if nothing was appended: Held() then has the bytes and Skip() moves past them.
    bool Next(QByteArray& out, qsizetype atLeast) override
    {
        const qsizetype had = out.size();
        const auto append = [&](const char* data, qsizetype size) { out.append(data, size); };
        const int rows = m_text->RowCount();
        while (m_next <= rows && out.size() - had < atLeast) {
            if (IsHeld())
                return true;
            const qsizetype before = out.size();
            if (m_next < 0)
                out += m_text->head;
            else if (m_next < rows)
                m_text->WriteRow(m_text->RowAt(m_next), append);
            else
                out += rowset::RowsetTail();
            ++m_next;
            // Only the first piece after a start or a Skip() is cut, and from its own beginning,
            // as out may hold earlier bytes.
            if (m_drop > 0) {
                out.remove(before, m_drop);
                m_drop = 0;
            }
        }
        return m_next <= rows;
    }

    QByteArrayView Held() const override
    {
        if (!IsHeld())
            return {};
        // A view into the shared block, not a copy; it lasts while the answer text is alive.
        return m_text->plain->Rows(m_next, HeldEnd()).sliced(m_drop);
    }

    void Skip(qsizetype bytes) override
    {
        const QVector<qsizetype>& ends = m_text->plain->ends;
        // Valid only at a held row and for no more bytes than Held() gave. With ends 100, 200,
        // 300, at row 0 with 30 dropped, skipping 70 gives byte 100, so row 1 with nothing
        // dropped.
        const qsizetype at = m_text->plain->BeginOf(m_next) + m_drop + bytes;
        // The row the byte lies in, or the one after the held rows.
        m_next = int(std::upper_bound(ends.cbegin() + m_next, ends.cbegin() + HeldEnd(), at) -
                     ends.cbegin());
        m_drop = at - m_text->plain->BeginOf(m_next);
    }

private:
    bool IsHeld() const
    {
        // For friendsOnly every row is the viewer's own, so wherever this holds, the position
        // m_next is also the board's row.
        return m_next >= 0 && m_next < m_text->RowCount() && !m_text->IsOwn(m_next);
    }

    // The end of the held rows from m_next on: the next row of the viewer's own, or of another
    // block.
    int HeldEnd() const
    {
        const Parts& parts = m_text->parts;
        int end = std::min((m_next / kBlockRows + 1) * kBlockRows, m_text->RowCount());
        const auto friendRow =
            std::upper_bound(parts.friendRows.cbegin(), parts.friendRows.cend(), m_next);
        if (friendRow != parts.friendRows.cend())
            end = std::min(end, *friendRow);
        if (parts.ownHiddenRow > m_next)
            end = std::min(end, parts.ownHiddenRow);
        return end;
    }

    const std::shared_ptr<const AnswerText> m_text;
    int m_next = -1; // the head, then the rows, then the tail
    // Bytes of the piece at m_next that are already passed.
    qsizetype m_drop = 0;
};

std::unique_ptr<TextPieces> BoardSnapshot::TextFrom(std::shared_ptr<const AnswerText> text,
                                                    qsizetype from)
{
    return std::make_unique<TextCursor>(std::move(text), from);
}

} // namespace qvserver
