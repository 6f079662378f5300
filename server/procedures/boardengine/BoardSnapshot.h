#pragma once

#include "Recordset.h"
#include "RowsetWriter.h"
#include "SharedAnswer.h"
#include "UserStatuses.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QVariant>
#include <QVector>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>

namespace qvserver
{

class ProcedureContext;
class SqliteRows;

// What of a board's answer is its viewer's own.
struct BoardViewer {
    qint32 userSys = 0;
    qint32 contactSys = 0;    // sees its own home details
    QVariant bias;            // the client's time-zone bias in minutes; NULL: the server's zone
    bool friendsOnly = false; // only the rows of the viewer's friends
};

// A board call as the snapshot serves it: which rows (the same for every viewer of the
// organisation, told apart by call), and the viewer's parts that the call names.
struct BoardView {
    QString call;
    procedures::UserStatusScope scope;
    QVariant bias;
    bool friendsOnly = false;
};

// One board of an organisation, shared by all its viewers: the rows as any viewer sees them, each
// kept with its rowset text encoded cell by cell, and the organisation's friends lists. A viewer's
// answer is written from them: its friends (MyFriend, or only their rows), its own home details,
// and its dates in its zone (the dates of each zone made once). Answers of viewers whose parts come
// out the same share one text. Answers are kept, enciphered, while they fit in its answers' bound
// (one unused for kKeptIdle makes room) and the process's resident bytes in its bound; an answer
// that does not fit is written and enciphered for each request as it is sent, never whole in
// memory. A whole board with the viewer's own parts shares its enciphered bytes up to its first own
// row with the board of a viewer without them; past it, its rows but its own are enciphered
// straight from the text of that board's rows, made once per zone (PlainText).
// Immutable but for those kept answers: a changed row makes a new snapshot (WithRow).
class BoardSnapshot : public std::enable_shared_from_this<BoardSnapshot>
{
public:
    static constexpr std::chrono::seconds kKeptIdle{10};

    // Reads the rows of the scope and the friends of the organisation.
    static std::shared_ptr<const BoardSnapshot> Read(ProcedureContext& context,
                                                     const procedures::UserStatusScope& scope);

    // rows: of UserStatusRows with forAnyViewer and a NULL bias; friends: contacts by user.
    BoardSnapshot(procedures::UserStatusScope scope, const rowset::Recordset& rows,
                  QHash<qint32, QSet<qint32>> friends, QTimeZone zone);

    // The snapshot with the contact's row read again; nullptr when it cannot be put in place
    // (a row that was not there, or a value that changes how a column is written): then the
    // board is read anew.
    std::shared_ptr<const BoardSnapshot> Reread(ProcedureContext& context, qint32 contactSys) const;
    std::shared_ptr<const BoardSnapshot> WithRow(qint32 contactSys,
                                                 const rowset::Recordset& rows) const;

    // This snapshot with the rows of the contacts taken from a fresher one (read again after
    // their changes); nullptr when they cannot be put in place.
    std::shared_ptr<const BoardSnapshot> WithRowsOf(const BoardSnapshot& fresher,
                                                    const QSet<qint32>& contacts) const;

    // The viewer's answer; nullptr when it cannot be written from the encoded rows (a column
    // whose values among the viewer's rows are of another type than among all): the caller
    // builds it directly.
    std::shared_ptr<const SharedAnswer> AnswerFor(const BoardViewer& viewer) const;

    bool SameRows(const BoardSnapshot& other) const;
    // What it holds, kept answers included.
    qsizetype Bytes() const;
    int RowCount() const { return int(m_rows.size()); }

private:
    enum class Kind : quint8 { Fixed, Home, Date, Friend };

    // A cell of a row: where it ends in the row's text, and its part of its column's schema
    // (kept small: a board holds one per cell).
    struct CellShape {
        quint32 end = 0;
        quint32 longest = 1;
        quint8 type = quint8(rowset::ColumnType::String);
        bool wide = false;
        bool typed = false;

        friend bool operator==(const CellShape&, const CellShape&) = default;
    };

    struct Row {
        qint32 contactSys = 0;
        bool showsHome = false; // to every viewer
        bool hasHome = false;   // some home detail holds a value (an empty text holds none)
        QByteArray text;        // the encoded cells, one after the other (dates and MyFriend empty)
        QVector<CellShape> cells; // one per column
        QVector<QVariant> times;  // the server's wall-clock times of the dates

        qsizetype BeginOf(int column) const { return column == 0 ? 0 : cells[column - 1].end; }
        rowset::ColumnShape Shape(int column) const
        {
            const CellShape& cell = cells[column];
            rowset::ColumnShape shape;
            shape.type = rowset::ColumnType(cell.type);
            shape.longest = cell.longest;
            shape.wide = cell.wide;
            shape.typed = cell.typed;
            return shape;
        }
    };

    // The rows, and the text of nobody's rows (PlainText), are kept in blocks of this many rows.
    static constexpr int kBlockRows = 32;

    // The rows in blocks, each shared with the snapshots made from this one until a row of it
    // changes: a changed row copies its block, not all rows.
    class RowBlocks
    {
    public:
        RowBlocks() = default;
        explicit RowBlocks(QVector<Row>&& rows);

        qsizetype size() const { return m_size; }
        const Row& operator[](qsizetype r) const
        {
            return m_blocks[r / kBlockRows][r % kBlockRows];
        }
        const QVector<Row>& Block(qsizetype block) const { return m_blocks[block]; }
        qsizetype Blocks() const { return m_blocks.size(); }
        // The row, its block no longer shared.
        Row& Edit(qsizetype r);
        Row& Append();
        void Append(RowBlocks&& rows);
        void Remove(qsizetype r);

    private:
        QVector<QVector<Row>> m_blocks;
        qsizetype m_size = 0;
    };

    // The shapes of a block of rows' columns, and its bytes.
    struct BlockTotals {
        QVector<rowset::ColumnShape> totals;
        QVector<rowset::ColumnShape> homeShown;
        qsizetype bytes = 0;
    };

    // The dates of every row in one zone: encoded, with their shapes.
    struct Dates {
        QByteArray text;       // the cells, row by row, one per date column
        QVector<quint32> ends; // where each cell ends in text
        QVector<rowset::ColumnShape> shapes;
        QVector<rowset::ColumnShape> totals;
        QVector<rowset::ColumnType> types;

        qsizetype BeginOf(qsizetype cell) const { return cell == 0 ? 0 : ends[cell - 1]; }
        QByteArrayView Cell(qsizetype cell) const
        {
            return QByteArrayView(text.constData() + BeginOf(cell), ends[cell] - BeginOf(cell));
        }
    };

    // The parts of a viewer that change its answer's text.
    struct Parts {
        QVariant bias;
        bool friendsOnly = false;
        QVector<int> friendRows;
        int ownHiddenRow = -1; // its own row, whose home details others do not see
        // The home columns' shapes its head declares (HomeShapes), when they are not those of
        // the rows shown to all: a board of nobody's parts under the head of viewers whose own
        // hidden rows widen them, which their answers share their bytes with.
        QByteArray homeShapes;
        friend bool operator==(const Parts&, const Parts&) = default;
        friend size_t qHash(const Parts& parts, size_t seed = 0)
        {
            return qHashMulti(seed, ZoneKey(parts.bias), parts.friendsOnly, parts.friendRows,
                              parts.ownHiddenRow, parts.homeShapes);
        }
    };

    // The columns alone, no rows yet.
    BoardSnapshot(procedures::UserStatusScope scope, const QStringList& columns,
                  QHash<qint32, QSet<qint32>> friends, QTimeZone zone);
    BoardSnapshot(const BoardSnapshot& other);
    // A row read (as ForEachUserStatusCells gives it), encoded at once; false when a column's
    // value is of another type than the column's values before.
    bool Append(const SqliteRows* cells, const QVector<int>& sources,
                const QVector<QVariant>& read);
    // The rows another snapshot of the same columns appended, after these, both totalled;
    // false when a column's values there are of another type than here.
    bool Join(BoardSnapshot&& share);
    // The rows appended put in their places, by contact (a place for each row, once each);
    // false when they are not.
    bool Place(const QHash<qint32, int>& places);
    // Each row found by its contact.
    void IndexRows();
    void Encode(Row& row, const rowset::Recordset& rows, int index) const;
    void Encode(Row& row, const QVector<QVariant>& values) const;
    // A row's cells encoded in text one after the other, then kept by End.
    void Begin(Row& row, QByteArray& text, QVector<rowset::ColumnShape>& shapes) const;
    void EncodeValue(Row& row, QByteArray& text, rowset::ColumnShape& shape, int column,
                     const QVariant& value) const;
    // Each column's cell of the row ends at ends[column], whose shape is shapes[column].
    void End(Row& row, const QByteArray& text, const QVector<quint32>& ends,
             const QVector<rowset::ColumnShape>& shapes, const QVariant& contactSys,
             const QVariant& showsHome) const;
    void AppendCell(QByteArray& text, rowset::ColumnShape& shape, int column,
                    const QVariant& value) const;
    void AppendString(QByteArray& text, rowset::ColumnShape& shape, int column,
                      QStringView value) const;
    void AppendText(QByteArray& text, rowset::ColumnShape& shape, int column,
                    const SqliteRows& cells, int source) const;
    void AppendInteger(QByteArray& text, rowset::ColumnShape& shape, int column,
                       qint64 value) const;
    void Total();
    // With the block of row r totalled again, the others' totals as they were.
    void TotalAgain(int r);
    BlockTotals TotalOf(qsizetype block) const;
    std::shared_ptr<const SharedAnswer> KeptAnswer(const Parts& parts) const;
    // The home columns' shapes with the row's own, encoded for Parts::homeShapes; empty when
    // they are those of the rows shown to all.
    QByteArray HomeShapes(int row) const;
    // A viewer's answer shares its bytes with this one (nobody's parts, the viewer's head).
    std::shared_ptr<const SharedAnswer> BaseFor(const Parts& parts,
                                                const std::shared_ptr<const Dates>& dates) const;
    std::shared_ptr<const SharedAnswer> MakeAnswer(const Parts& parts,
                                                   const std::shared_ptr<const Dates>& dates,
                                                   std::shared_ptr<const SharedAnswer> base) const;
    std::shared_ptr<const Dates> DatesFor(const QVariant& bias) const;
    static QString ZoneKey(const QVariant& bias);
    // The dates of a zone with one row changed (or removed); nullptr when a column's type
    // changes.
    std::shared_ptr<const Dates> PatchDates(const Dates& old, const QVariant& bias, int index,
                                            bool changed) const;
    Dates MakeDates(const QVariant& bias) const;
    // What writing an answer needs, shared with the snapshot's containers but not holding the
    // snapshot (whose kept answers hold it).
    struct Layout {
        QStringList columns;
        QVector<Kind> kinds;
        QVector<int> dateColumn;
        RowBlocks rows;
        QByteArray friendCells[2];
    };
    // A zone's whole board without a viewer's parts (MyFriend 0, home details only where shown
    // to all), its rows' text made once per snapshot: in blocks of kBlockRows rows (a changed
    // row's block made again, the others shared with the snapshot before), and where each row
    // ends, the head not counted. Every viewer's answer but for its own rows is these bytes.
    struct PlainText {
        std::shared_ptr<const Dates> dates;
        QVector<qsizetype> ends;
        QVector<QByteArray> blocks;

        qsizetype BeginOf(int r) const { return r == 0 ? 0 : ends[r - 1]; }
        // Rows from..to-1, all in one block.
        QByteArrayView Rows(int from, int to) const;
        qsizetype Bytes() const;
        // Made of the layout's rows; with before (of as many rows), only the block of the
        // changed row is written.
        static std::shared_ptr<const PlainText> Make(const Layout& layout,
                                                     std::shared_ptr<const Dates> dates,
                                                     const PlainText* before = nullptr,
                                                     int changed = -1);
    };
    // A viewer's answer as it is written: its head, its rows and its length.
    struct AnswerText {
        AnswerText(std::shared_ptr<const Layout> layout, Parts parts,
                   const QVector<rowset::ColumnShape>& shapes, std::shared_ptr<const Dates> dates,
                   std::shared_ptr<const PlainText> plain);
        int RowCount() const;
        int RowAt(int k) const; // the row written k-th
        bool IsFriend(int r) const;
        // Whether the board's row r is written for the viewer, not taken from the plain text.
        bool IsOwn(int r) const;
        template <class Out>
        static void WriteRowAs(const Layout& layout, const Dates& dates, int r, bool isFriend,
                               bool home, Out&& out);
        template <class Out> void WriteRow(int r, Out&& out) const;
        qsizetype RowSize(int r) const;
        qsizetype Before(int k) const;    // the bytes before the row written k-th
        qsizetype BeforeRow(int r) const; // the bytes before the board's row r, or its place

        std::shared_ptr<const Layout> layout;
        Parts parts;
        std::shared_ptr<const Dates> dates;
        std::shared_ptr<const PlainText> plain;
        QByteArray head;
        qsizetype friendExtra = 0; // a friend's row's bytes beyond a row of MyFriend 0
        qsizetype ownExtra = 0;    // the own hidden row's bytes beyond its row without them
        qsizetype size = 0;
    };
    // Of the layout and the zone's dates now. Under m_mutex.
    std::shared_ptr<const PlainText> PlainTextFor(const QVariant& bias,
                                                  const std::shared_ptr<const Dates>& dates) const;
    // Under m_mutex.
    const std::shared_ptr<const Layout>& LayoutOf() const;
    class TextCursor;
    static std::unique_ptr<TextPieces> TextFrom(std::shared_ptr<const AnswerText> text,
                                                qsizetype from);

    procedures::UserStatusScope m_scope;
    QTimeZone m_zone;
    QStringList m_columns;
    QStringList m_attributes;
    QByteArrayList m_attributeBytes;
    int m_contactColumn = -1;
    int m_showsHomeColumn = -1;
    QVector<Kind> m_kinds;
    QVector<int> m_dateColumn; // by column: which date, -1 for none
    QVector<int> m_dateColumns;
    QVector<rowset::ColumnType> m_types; // each column's type among all rows
    QVector<bool> m_typed;               // while rows are appended: a value was seen
    QVector<QVariant> m_normalized;      // while rows are appended: the row's values
    enum class Cell : quint8 { Null, Integer, Text, Value };
    QVector<Cell> m_cells;   // while rows are appended: how each cell of the row is written
    QByteArray m_text;       // while rows are appended: the row's cells
    QVector<quint32> m_ends; // while rows are appended: where they end
    QVector<rowset::ColumnShape> m_shapes;    // while rows are appended: their shapes
    QVector<rowset::ColumnShape> m_totals;    // each column's shape among all rows
    QVector<rowset::ColumnShape> m_homeShown; // the home columns' among the rows that show them
    // Of each block of rows, once totalled block by block (not after rows were joined or
    // placed): a changed row's block is totalled again, the others' totals kept.
    QVector<BlockTotals> m_blockTotals;
    RowBlocks m_rows;
    QHash<qint32, int> m_rowOf; // by contact
    QHash<qint32, QSet<qint32>> m_friends;
    QByteArray m_friend[2]; // MyFriend's cell, 0 and 1
    qsizetype m_bytes = 0;
    qsizetype m_answerBytes = qsizetype(80) << 20;   // the kept answers' bound
    qsizetype m_processBytes = qsizetype(224) << 20; // the process's, for kept answers

    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<const Dates>> m_dates; // by bias ("" for NULL)
    struct Kept {
        Parts parts;
        std::shared_ptr<const SharedAnswer> answer;
        std::shared_ptr<const AnswerText> text;
        qsizetype likely = 0; // its bytes once enciphered, as far as they can be told before
        std::chrono::steady_clock::time_point used;
    };
    mutable std::list<Kept> m_answers; // used last first
    // The kept answers of the snapshot this one was made from by changing rows, from row on:
    // their viewers' next answers take their enciphered bytes before it.
    struct Earlier {
        Parts parts;
        std::shared_ptr<const SharedAnswer> answer;
        QByteArray head;
        int row = 0;
    };
    mutable std::list<Earlier> m_earlier;
    mutable QSet<Parts> m_asked; // viewers' own parts asked for once, their answers not kept
    // Boards of nobody's parts under a widened head (Parts::homeShapes): the viewer that asked
    // for one first.
    mutable QHash<Parts, Parts> m_headAsked;
    // How many bytes the kept and earlier answers hold. Under m_mutex.
    qsizetype KeptBytes() const;
    // How many they may hold: within m_answerBytes, a number of times the rows' own bytes.
    qsizetype AnswerRoom() const;
    mutable std::shared_ptr<const Layout> m_layout;
    // The plain texts of the zones asked for last (at most kPlainZones), used last first.
    static constexpr int kPlainZones = 4;
    struct Plain {
        QString zone; // as m_dates
        std::shared_ptr<const PlainText> text;
    };
    mutable std::list<Plain> m_plain;
};

} // namespace qvserver
