#include "BoardSnapshot.h"

namespace qvserver
{

BoardSnapshot::AnswerText::AnswerText(std::shared_ptr<const Layout> layoutOf, Parts partsOf,
                                      const QVector<rowset::ColumnShape>& shapes,
                                      std::shared_ptr<const Dates> datesOf)
    : layout(std::move(layoutOf)), parts(std::move(partsOf)), dates(std::move(datesOf)),
      head(rowset::RowsetHead(layout->columns, shapes).toLatin1()),
      isFriend(layout->rows.size(), parts.friendsOnly)
{
    if (!parts.friendsOnly) {
        for (const int r : std::as_const(parts.friendRows))
            isFriend[r] = true;
    }
    size = head.size() + rowset::RowsetTail().size();
    for (int k = 0; k < RowCount(); ++k)
        size += RowSize(RowAt(k));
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
template <class Out> void BoardSnapshot::AnswerText::WriteRow(int r, Out&& out) const
{
    const Row& row = layout->rows[r];
    const QVector<Kind>& kinds = layout->kinds;
    const int columns = int(kinds.size());
    const int datesPerRow = int(dates->totals.size());
    const bool home = row.showsHome || r == parts.ownHiddenRow;
    out("\t<z:row", 7);
    int c = 0;
    while (c < columns) {
        const Kind kind = kinds[c];
        if (kind == Kind::Date) {
            const QByteArrayView cell = dates->Cell(r * datesPerRow + layout->dateColumn[c]);
            out(cell.data(), cell.size());
            ++c;
        } else if (kind == Kind::Friend) {
            const QByteArray& cell = layout->friendCells[isFriend[r] ? 1 : 0];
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

qsizetype BoardSnapshot::AnswerText::RowSize(int r) const
{
    qsizetype bytes = 0;
    WriteRow(r, [&](const char*, qsizetype size) { bytes += size; });
    return bytes;
}

qsizetype BoardSnapshot::AnswerText::Before(int k) const
{
    qsizetype bytes = head.size();
    for (int i = 0; i < k; ++i)
        bytes += RowSize(RowAt(i));
    return bytes;
}

// The text from a byte on: the head, the rows and the tail, each whole, the part of the first
// that lies before the byte dropped.
class BoardSnapshot::TextCursor final : public TextPieces
{
public:
    TextCursor(std::shared_ptr<const AnswerText> text, qsizetype from) : m_text(std::move(text))
    {
        qsizetype at = m_text->head.size();
        if (from < at) {
            m_drop = from;
            return;
        }
        m_next = 0;
        for (; m_next < m_text->RowCount(); ++m_next) {
            const qsizetype row = m_text->RowSize(m_text->RowAt(m_next));
            if (at + row > from)
                break;
            at += row;
        }
        m_drop = from - at;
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
