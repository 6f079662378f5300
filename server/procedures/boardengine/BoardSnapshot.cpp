#include "BoardSnapshot.h"

#include "ContactColumns.h"
#include "Database.h"
#include "ProcedureContext.h"
#include "ProcessMemory.h"
#include "ServerLog.h"
#include "Sql.h"

#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <future>
#include <limits>

namespace qvserver
{
namespace
{

// The board's columns dated in the client's zone, and the viewer's friend mark.
const QStringList kDateColumns = {QStringLiteral("DateReturning"), QStringLiteral("DateUpdated")};
const QString kFriendColumn = QStringLiteral("MyFriend");

// At most this many zones' dates are kept per snapshot.
constexpr int kZones = 32;

// A snapshot's kept answers hold at most this many times its rows' bytes (at least
// kLeastAnswerRoom), within its bound: a small board's viewers all fit, and a process of a
// few small boards stays small.
constexpr qsizetype kKeptBoards = 24;
constexpr qsizetype kLeastAnswerRoom = qsizetype(8) << 20;

// The room made for a row's cells at first.
constexpr qsizetype kRowBytes = 1024;

// How many shares the rows of the scope are read in: two for the whole board of an organisation
// of some size on SQLite, else one.
int SharesOf(ProcedureContext& context, const procedures::UserStatusScope& scope)
{
    if (context.dialect().backend() != Backend::SQLite || scope.wholeOrganization.isNull() ||
        QThread::idealThreadCount() < 2)
        return 1;
    const int contacts =
        Sql(context.Db(),
            QStringLiteral("SELECT COUNT(*) FROM contacts WHERE organization_sys = :org"))
            .Bind(QStringLiteral("org"), scope.wholeOrganization)
            .Scalar()
            .toInt();
    return contacts >= context.settings().boardShareContacts ? 2 : 1;
}

QStringList ColumnNames(const rowset::Recordset& rows)
{
    QStringList names;
    for (int c = 0; c < rows.ColumnCount(); ++c)
        names << rows.ColumnName(c);
    return names;
}

} // namespace

std::shared_ptr<const BoardSnapshot> BoardSnapshot::Read(ProcedureContext& context,
                                                         const procedures::UserStatusScope& scope)
{
    procedures::UserStatusScope anyViewer = scope;
    anyViewer.forAnyViewer = true;
    anyViewer.bias = QVariant();
    Sql query(context.Db(), QStringLiteral("SELECT f.user_sys, f.contact_sys FROM friends f "
                                           "JOIN contacts c ON c.contact_sys = f.contact_sys "
                                           "WHERE c.organization_sys = :org"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    QHash<qint32, QSet<qint32>> friends;
    while (query.Next())
        friends[query.Value(0).toInt()].insert(query.Value(1).toInt());
    const QTimeZone& zone = context.settings().timeZone;

    // Each row encoded as it is read, while every column's values are of one type; a column of
    // two types needs all its values before any is written. On SQLite the whole board of a
    // large organisation is read in two shares at once, the second on a thread and connection
    // of its own, while this one reads the contacts' places too (and so takes fewer rows: 4 of
    // each 9 keys).
    const bool sqlite = context.dialect().backend() == Backend::SQLite;
    const int shares = SharesOf(context, anyViewer);
    const procedures::UserStatusScope::Share keys[2] = {{0, 3, 9}, {4, 8, 9}};
    std::vector<std::shared_ptr<BoardSnapshot>> read;
    for (int share = 0; share < shares; ++share)
        read.emplace_back(new BoardSnapshot(scope, procedures::UserStatusColumns(),
                                            share == 0 ? friends : QHash<qint32, QSet<qint32>>(),
                                            zone));
    const auto readShare = [&](int share) {
        procedures::UserStatusScope ofShare = anyViewer;
        if (shares > 1)
            ofShare.share = keys[share];
        bool oneTypeEach = true;
        procedures::ForEachUserStatusCells(context, ofShare,
                                           [&](const SqliteRows* cells, const QVector<int>& sources,
                                               const QVector<QVariant>& values) {
                                               if (oneTypeEach)
                                                   oneTypeEach =
                                                       read[share]->Append(cells, sources, values);
                                           });
        // Totalled here, on the share's own thread.
        if (oneTypeEach)
            read[share]->Total();
        return oneTypeEach;
    };
    std::future<bool> second;
    if (shares > 1)
        second = std::async(std::launch::async, [&] {
            const auto closing = qScopeGuard([] { Database::CloseThreadConnections(); });
            return readShare(1);
        });
    const std::optional<QHash<qint32, int>> places =
        sqlite ? procedures::UserStatusPlaces(context, anyViewer) : std::nullopt;
    bool oneTypeEach = readShare(0);
    if (second.valid())
        oneTypeEach = second.get() && oneTypeEach;
    const std::shared_ptr<BoardSnapshot>& snapshot = read.front();
    for (int share = 1; share < shares && oneTypeEach; ++share)
        oneTypeEach = snapshot->Join(std::move(*read[share]));
    // Rows that changed between reading the places and the rows: read again in order.
    if (!oneTypeEach || (sqlite && (!places || !snapshot->Place(*places)))) {
        qCInfo(serverLog).noquote()
            << "board of organisation" << context.OrganizationSys()
            << "read again in its order (a column of two types, or rows changed while read)";
        auto again = std::make_shared<BoardSnapshot>(
            scope, procedures::UserStatusRows(context, anyViewer), std::move(friends), zone);
        again->m_answerBytes = context.settings().boardAnswerBytes;
        again->m_processBytes = context.settings().boardProcessBytes;
        return again;
    }
    if (!sqlite)
        snapshot->IndexRows();
    snapshot->m_answerBytes = context.settings().boardAnswerBytes;
    snapshot->m_processBytes = context.settings().boardProcessBytes;
    return snapshot;
}

BoardSnapshot::BoardSnapshot(procedures::UserStatusScope scope, const QStringList& columns,
                             QHash<qint32, QSet<qint32>> friends, QTimeZone zone)
    : m_scope(std::move(scope)), m_zone(std::move(zone)), m_friends(std::move(friends))
{
    const QStringList& home = procedures::ContactColumns::HomeNames();
    for (int c = 0; c < columns.size(); ++c) {
        const QString& name = columns[c];
        m_columns << name;
        const int date = int(kDateColumns.indexOf(name));
        m_dateColumn << date;
        if (date >= 0)
            m_dateColumns << c;
        m_kinds << (date >= 0               ? Kind::Date
                    : name == kFriendColumn ? Kind::Friend
                    : home.contains(name)   ? Kind::Home
                                            : Kind::Fixed);
    }
    m_contactColumn = int(m_columns.indexOf(QStringLiteral("ContactSys")));
    m_showsHomeColumn = int(m_columns.indexOf(QStringLiteral("ShowHomeInfo")));
    m_attributes = rowset::AttributeNames(m_columns);
    for (const QString& attribute : std::as_const(m_attributes))
        m_attributeBytes << attribute.toLatin1();
    const int friendColumn = int(m_columns.indexOf(kFriendColumn));
    for (int value = 0; value < 2; ++value) {
        if (friendColumn >= 0)
            m_friend[value] =
                rowset::CellAttribute(m_attributes[friendColumn], QString::number(value))
                    .toLatin1();
    }
    m_types.fill(rowset::ColumnType::String, m_columns.size());
    m_typed.fill(false, m_columns.size());
}

BoardSnapshot::BoardSnapshot(procedures::UserStatusScope scope, const rowset::Recordset& rows,
                             QHash<qint32, QSet<qint32>> friends, QTimeZone zone)
    : BoardSnapshot(std::move(scope), ColumnNames(rows), std::move(friends), std::move(zone))
{
    // Row by row, as the rows lie in memory.
    QVector<rowset::ColumnShape> types(m_columns.size());
    for (int r = 0; r < rows.RecordCount(); ++r) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QVariant& value = rows.FieldAt(r, c)->Value();
            if (!value.isNull())
                types[c].Add(rowset::TypeOfValue(value), std::nullopt);
        }
    }
    for (int c = 0; c < m_columns.size(); ++c)
        m_types[c] = types[c].type;
    for (int r = 0; r < rows.RecordCount(); ++r)
        Encode(m_rows.Append(), rows, r);
    IndexRows();
    Total();
}

bool BoardSnapshot::Append(const SqliteRows* cells, const QVector<int>& sources,
                           const QVector<QVariant>& read)
{
    // In the typed form a recordset holds them (the rows built directly pass through one); a
    // cell left in the statement is typed by what the statement holds.
    QVector<QVariant>& values = m_normalized;
    values.resize(read.size());
    m_cells.resize(read.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const int source = sources[c];
        Cell& cell = m_cells[c];
        rowset::ColumnType type = rowset::ColumnType::String;
        const std::optional<SqliteRows::Type> held =
            source >= 0 ? std::optional(cells->TypeAt(source)) : std::nullopt;
        if (held == SqliteRows::Type::Null) {
            cell = Cell::Null;
            continue;
        } else if (held == SqliteRows::Type::Integer) {
            cell = Cell::Integer;
            type = rowset::ColumnType::Integer;
        } else if (held == SqliteRows::Type::Text) {
            cell = Cell::Text;
        } else {
            cell = Cell::Value;
            values[c] = rowset::Normalized(source >= 0 ? cells->Value(source) : read[c]);
            if (values[c].isNull())
                continue;
            type = rowset::TypeOfValue(values[c]);
        }
        if (!m_typed[c]) {
            m_typed[c] = true;
            m_types[c] = type;
        } else if (m_types[c] != type) {
            return false;
        }
    }
    Row& row = m_rows.Append();
    QByteArray& text = m_text;
    QVector<rowset::ColumnShape>& shapes = m_shapes;
    Begin(row, text, shapes);
    m_ends.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        switch (m_cells[c]) {
        case Cell::Null:
            break;
        case Cell::Integer:
            row.hasHome = row.hasHome || m_kinds[c] == Kind::Home;
            AppendInteger(text, shapes[c], c, cells->Integer(sources[c]));
            break;
        case Cell::Text:
            row.hasHome =
                row.hasHome || (m_kinds[c] == Kind::Home && !cells->Utf8(sources[c]).isEmpty());
            AppendText(text, shapes[c], c, *cells, sources[c]);
            break;
        case Cell::Value:
            EncodeValue(row, text, shapes[c], c, values[c]);
            break;
        }
        m_ends[c] = quint32(text.size());
    }
    const auto value = [&](int c) {
        return c < 0 ? QVariant() : sources[c] >= 0 ? cells->Value(sources[c]) : values[c];
    };
    End(row, text, m_ends, shapes, value(m_contactColumn), value(m_showsHomeColumn));
    return true;
}

bool BoardSnapshot::Join(BoardSnapshot&& share)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!share.m_typed[c])
            continue;
        if (m_typed[c] && m_types[c] != share.m_types[c])
            return false;
        m_typed[c] = true;
        m_types[c] = share.m_types[c];
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        m_totals[c].Add(share.m_totals[c]);
        m_homeShown[c].Add(share.m_homeShown[c]);
    }
    m_bytes += share.m_bytes - qsizetype(sizeof(share));
    m_rows.Append(std::move(share.m_rows));
    m_blockTotals.clear();
    return true;
}

bool BoardSnapshot::Place(const QHash<qint32, int>& places)
{
    const qsizetype count = places.size();
    if (m_rows.size() != count)
        return false;
    QVector<int> placeOf(count);
    QVector<bool> placed(count, false);
    for (qsizetype r = 0; r < count; ++r) {
        const int place = places.value(m_rows[r].contactSys, -1);
        if (place < 0 || placed[place])
            return false;
        placed[place] = true;
        placeOf[r] = place;
    }
    QVector<Row> rows(count);
    for (qsizetype r = 0; r < count; ++r)
        rows[placeOf[r]] = std::move(m_rows.Edit(r));
    m_rows = RowBlocks(std::move(rows));
    m_blockTotals.clear();
    IndexRows();
    return true;
}

void BoardSnapshot::IndexRows()
{
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        m_rowOf.insert(m_rows[r].contactSys, r);
}

// A copy of the rows alone, for a changed row.
BoardSnapshot::BoardSnapshot(const BoardSnapshot& other)
    : std::enable_shared_from_this<BoardSnapshot>(), m_scope(other.m_scope), m_zone(other.m_zone),
      m_columns(other.m_columns), m_attributes(other.m_attributes),
      m_attributeBytes(other.m_attributeBytes), m_contactColumn(other.m_contactColumn),
      m_showsHomeColumn(other.m_showsHomeColumn), m_kinds(other.m_kinds),
      m_dateColumn(other.m_dateColumn), m_dateColumns(other.m_dateColumns), m_types(other.m_types),
      m_totals(other.m_totals), m_homeShown(other.m_homeShown), m_blockTotals(other.m_blockTotals),
      m_rows(other.m_rows), m_rowOf(other.m_rowOf),
      m_friends(other.m_friends), m_friend{other.m_friend[0], other.m_friend[1]},
      m_bytes(other.m_bytes), m_answerBytes(other.m_answerBytes),
      m_processBytes(other.m_processBytes)
{
}

void BoardSnapshot::Encode(Row& row, const rowset::Recordset& rows, int index) const
{
    QVector<QVariant> values;
    values.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values << rows.FieldAt(index, c)->Value();
    Encode(row, values);
}

void BoardSnapshot::Encode(Row& row, const QVector<QVariant>& values) const
{
    QByteArray text;
    QVector<rowset::ColumnShape> shapes;
    QVector<quint32> ends(m_columns.size());
    Begin(row, text, shapes);
    for (int c = 0; c < m_columns.size(); ++c) {
        EncodeValue(row, text, shapes[c], c, values[c]);
        ends[c] = quint32(text.size());
    }
    End(row, text, ends, shapes, m_contactColumn >= 0 ? values[m_contactColumn] : QVariant(),
        m_showsHomeColumn >= 0 ? values[m_showsHomeColumn] : QVariant());
}

void BoardSnapshot::Begin(Row& row, QByteArray& text, QVector<rowset::ColumnShape>& shapes) const
{
    row = Row();
    row.times.resize(m_dateColumns.size());
    text.resize(0);
    text.reserve(kRowBytes);
    shapes.fill(rowset::ColumnShape(), m_columns.size());
}

void BoardSnapshot::EncodeValue(Row& row, QByteArray& text, rowset::ColumnShape& shape, int c,
                                const QVariant& value) const
{
    if (m_kinds[c] == Kind::Date) {
        row.times[m_dateColumn[c]] = value;
    } else if (!value.isNull()) {
        if (m_kinds[c] == Kind::Home &&
            !(value.typeId() == QMetaType::QString &&
              static_cast<const QString*>(value.constData())->isEmpty()))
            row.hasHome = true;
        const rowset::ColumnType type = m_types[c];
        if (value.typeId() == QMetaType::LongLong && type == rowset::ColumnType::Integer)
            AppendInteger(text, shape, c, value.toLongLong());
        else if (value.typeId() == QMetaType::QString && type == rowset::ColumnType::String)
            AppendString(text, shape, c, *static_cast<const QString*>(value.constData()));
        else
            AppendCell(text, shape, c, value);
    }
}

// The row's cells kept in bytes of their own size.
void BoardSnapshot::End(Row& row, const QByteArray& text, const QVector<quint32>& ends,
                        const QVector<rowset::ColumnShape>& shapes, const QVariant& contactSys,
                        const QVariant& showsHome) const
{
    row.text = QByteArray(text.constData(), text.size());
    row.cells.resize(m_columns.size());
    CellShape* cell = row.cells.data();
    for (int c = 0; c < m_columns.size(); ++c, ++cell) {
        const rowset::ColumnShape& shape = shapes[c];
        cell->end = ends[c];
        cell->longest = quint32(shape.longest);
        cell->type = quint8(shape.type);
        cell->wide = shape.wide;
        cell->typed = shape.typed;
    }
    row.contactSys = contactSys.toInt();
    row.showsHome = showsHome.toInt() == 1;
}

void BoardSnapshot::AppendCell(QByteArray& text, rowset::ColumnShape& shape, int column,
                               const QVariant& value) const
{
    const std::optional<QString> cell = rowset::CellText(value, m_types[column]);
    shape.Add(rowset::TypeOfValue(value), cell);
    if (cell && m_kinds[column] != Kind::Friend)
        rowset::AppendCellAttribute(text, m_attributeBytes[column], *cell);
}

// A string in a column of strings: what AppendCell writes, without the text made again.
void BoardSnapshot::AppendString(QByteArray& text, rowset::ColumnShape& shape, int column,
                                 QStringView value) const
{
    shape.type = rowset::ColumnType::String;
    shape.typed = true;
    shape.longest = std::max(shape.longest, value.size());
    if (m_kinds[column] != Kind::Friend)
        rowset::AppendCellAttribute(text, m_attributeBytes[column], value);
}

// A text cell of the statement in a column of strings: as it is held when it needs no escaping.
void BoardSnapshot::AppendText(QByteArray& text, rowset::ColumnShape& shape, int column,
                               const SqliteRows& cells, int source) const
{
    const QByteArrayView utf8 = cells.Utf8(source);
    if (m_kinds[column] == Kind::Friend ||
        !rowset::AppendPlainCellAttribute(text, m_attributeBytes[column], utf8)) {
        AppendString(text, shape, column, cells.Text(source));
        return;
    }
    shape.type = rowset::ColumnType::String;
    shape.typed = true;
    shape.longest = std::max(shape.longest, utf8.size());
}

// An integer in a column of integers: what AppendCell writes, without the text as a string.
void BoardSnapshot::AppendInteger(QByteArray& text, rowset::ColumnShape& shape, int column,
                                  qint64 value) const
{
    char digits[24];
    const qsizetype length = std::to_chars(digits, digits + sizeof(digits), value).ptr - digits;
    shape.type = rowset::ColumnType::Integer;
    shape.typed = true;
    shape.longest = std::max(shape.longest, length);
    shape.wide = shape.wide || value < std::numeric_limits<qint32>::min() ||
                 value > std::numeric_limits<qint32>::max();
    if (m_kinds[column] == Kind::Friend)
        return;
    rowset::AppendPlainCell(text, m_attributeBytes[column], QByteArrayView(digits, length));
}

std::shared_ptr<const BoardSnapshot> BoardSnapshot::Reread(ProcedureContext& context,
                                                           qint32 contactSys) const
{
    procedures::UserStatusScope scope = m_scope;
    scope.forAnyViewer = true;
    scope.bias = QVariant();
    scope.wholeOrganization = QVariant();
    scope.where += QStringLiteral(" AND c.contact_sys = :changed");
    scope.values.insert(QStringLiteral("changed"), contactSys);
    return WithRow(contactSys, procedures::UserStatusRows(context, scope));
}

std::shared_ptr<const BoardSnapshot> BoardSnapshot::WithRow(qint32 contactSys,
                                                            const rowset::Recordset& rows) const
{
    const int index = m_rowOf.value(contactSys, -1);
    if (rows.ColumnCount() != m_columns.size() || rows.RecordCount() > 1 ||
        (index < 0 && rows.RecordCount() == 1))
        return nullptr;
    if (index < 0)
        return shared_from_this();
    std::shared_ptr<BoardSnapshot> next(new BoardSnapshot(*this));
    if (rows.RecordCount() == 1) {
        Encode(next->m_rows.Edit(index), rows, 0);
        if (next->m_rows[index].contactSys != contactSys)
            return nullptr;
        next->TotalAgain(index);
    } else {
        next->m_rows.Remove(index);
        next->IndexRows();
        next->Total();
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        if (next->m_totals[c].typed && next->m_totals[c].type != m_types[c])
            return nullptr;
    }
    // The dates of each zone made already: the changed row's made again.
    const std::lock_guard lock(m_mutex);
    for (auto it = m_dates.constBegin(); it != m_dates.constEnd(); ++it) {
        const QVariant bias = it.key().isEmpty() ? QVariant() : QVariant(it.key().toInt());
        if (auto dates = next->PatchDates(**it, bias, index, rows.RecordCount() == 1))
            next->m_dates.insert(it.key(), dates);
    }
    // So are the plain texts of those zones but for the changed row's block.
    for (const Plain& plain : m_plain) {
        const auto dates = next->m_dates.constFind(plain.zone);
        if (rows.RecordCount() == 1 && dates != next->m_dates.constEnd() &&
            plain.text->dates == m_dates.value(plain.zone))
            next->m_plain.push_back(
                {plain.zone, PlainText::Make(*next->LayoutOf(), *dates, plain.text.get(), index)});
    }
    if (rows.RecordCount() == 1 && ResidentBytes() <= m_processBytes) {
        // The rows before the changed one are as they were: so are the answers of the same
        // parts up to it, where their zone's dates were patched (not made anew in other types).
        // Enciphered kept answers (they hold bytes only then) and those this one had from before;
        // none while the process holds more than its bound.
        const auto carry = [&](const Parts& parts,
                               const std::shared_ptr<const SharedAnswer>& answer,
                               const QByteArray& head, int row) {
            if (!next->m_dates.contains(ZoneKey(parts.bias)))
                return;
            for (const Earlier& earlier : std::as_const(next->m_earlier)) {
                if (earlier.parts == parts)
                    return;
            }
            next->m_earlier.push_back({parts, answer, head, std::min(row, index)});
        };
        for (const Kept& kept : m_answers) {
            if (kept.answer->Bytes() > 0)
                carry(kept.parts, kept.answer, kept.text->head, index);
        }
        for (const Earlier& earlier : m_earlier)
            carry(earlier.parts, earlier.answer, earlier.head, earlier.row);
    }
    return next;
}

std::shared_ptr<const BoardSnapshot::Dates>
BoardSnapshot::PatchDates(const Dates& old, const QVariant& bias, int index, bool changed) const
{
    const int dates = int(m_dateColumns.size());
    auto patched = std::make_shared<Dates>(old);
    // The row's cells, made again or none.
    const qsizetype first = qsizetype(index) * dates;
    const qsizetype begin = old.BeginOf(first);
    const qsizetype end = old.ends[first + dates - 1];
    QByteArray cells;
    QVector<quint32> ends;
    if (changed) {
        for (int k = 0; k < dates; ++k) {
            const QVariant value = procedures::InClientZone(m_rows[index].times[k], bias, m_zone);
            rowset::ColumnShape shape;
            if (!value.isNull()) {
                const std::optional<QString> text = rowset::CellText(value, old.types[k]);
                shape.Add(rowset::TypeOfValue(value), text);
                if (text)
                    rowset::AppendCellAttribute(cells, m_attributeBytes[m_dateColumns[k]], *text);
            }
            ends << quint32(begin + cells.size());
            patched->shapes[first + k] = shape;
        }
    } else {
        patched->shapes.remove(first, dates);
    }
    patched->text = old.text.first(begin) + cells + old.text.sliced(end);
    patched->ends = old.ends.first(first) + ends + old.ends.sliced(first + dates);
    const qint64 moved = qint64(cells.size()) - (end - begin);
    for (qsizetype i = first + ends.size(); i < patched->ends.size(); ++i)
        patched->ends[i] = quint32(patched->ends[i] + moved);
    patched->totals = QVector<rowset::ColumnShape>(dates);
    for (qsizetype i = 0; i < patched->shapes.size(); ++i)
        patched->totals[i % dates].Add(patched->shapes[i]);
    for (int k = 0; k < dates; ++k) {
        if (patched->totals[k].typed && patched->totals[k].type != old.types[k])
            return nullptr;
    }
    return patched;
}

std::shared_ptr<const BoardSnapshot> BoardSnapshot::WithRowsOf(const BoardSnapshot& fresher,
                                                               const QSet<qint32>& contacts) const
{
    if (fresher.m_columns != m_columns || fresher.m_types != m_types)
        return nullptr;
    std::shared_ptr<BoardSnapshot> next(new BoardSnapshot(*this));
    for (const qint32 contact : contacts) {
        const int index = m_rowOf.value(contact, -1);
        const int from = fresher.m_rowOf.value(contact, -1);
        if ((index < 0) != (from < 0))
            return nullptr;
        if (index >= 0)
            next->m_rows.Edit(index) = fresher.m_rows[from];
    }
    next->Total();
    return next;
}

BoardSnapshot::Dates BoardSnapshot::MakeDates(const QVariant& bias) const
{
    const int dates = int(m_dateColumns.size());
    Dates made;
    QVector<QVariant> values;
    values.reserve(m_rows.size() * dates);
    QVector<rowset::ColumnShape> types(dates);
    procedures::ClientZone inClientZone(bias, m_zone);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        for (int k = 0; k < dates; ++k) {
            values << inClientZone(row.times[k]);
            if (!values.last().isNull())
                types[k].Add(rowset::TypeOfValue(values.last()), std::nullopt);
        }
    }
    for (const rowset::ColumnShape& type : types)
        made.types << type.type;
    made.totals.resize(dates);
    made.ends.resize(values.size());
    made.shapes.resize(values.size());
    qsizetype likely = 0;
    for (int k = 0; k < dates; ++k)
        likely += m_attributeBytes[m_dateColumns[k]].size() + 28;
    made.text.reserve(likely * m_rows.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int k = int(i % dates);
        const QVariant& value = values[i];
        if (!value.isNull()) {
            const std::optional<QString> text = rowset::CellText(value, made.types[k]);
            made.shapes[i].Add(rowset::TypeOfValue(value), text);
            made.totals[k].Add(made.shapes[i]);
            if (text)
                rowset::AppendCellAttribute(made.text, m_attributeBytes[m_dateColumns[k]], *text);
        }
        made.ends[i] = quint32(made.text.size());
    }
    return made;
}

QString BoardSnapshot::ZoneKey(const QVariant& bias)
{
    return bias.isNull() ? QString() : QString::number(bias.toInt());
}

// Under m_mutex.
std::shared_ptr<const BoardSnapshot::Dates> BoardSnapshot::DatesFor(const QVariant& bias) const
{
    const QString key = ZoneKey(bias);
    if (const auto found = m_dates.constFind(key); found != m_dates.constEnd())
        return *found;
    if (m_dates.size() >= kZones)
        m_dates.clear();
    return *m_dates.insert(key, std::make_shared<const Dates>(MakeDates(bias)));
}

std::shared_ptr<const SharedAnswer> BoardSnapshot::AnswerFor(const BoardViewer& viewer) const
{
    Parts parts;
    parts.bias = viewer.bias;
    parts.friendsOnly = viewer.friendsOnly;
    const QSet<qint32> friends = m_friends.value(viewer.userSys);
    for (const qint32 contact : friends) {
        if (const int row = m_rowOf.value(contact, -1); row >= 0)
            parts.friendRows << row;
    }
    std::sort(parts.friendRows.begin(), parts.friendRows.end());
    const int own = m_rowOf.value(viewer.contactSys, -1);
    if (own >= 0 && !m_rows[own].showsHome && m_rows[own].hasHome &&
        (!viewer.friendsOnly || friends.contains(viewer.contactSys)))
        parts.ownHiddenRow = own;
    // One answer per parts: a viewer that asks while it is made waits for it.
    const std::lock_guard lock(m_mutex);
    if (auto kept = KeptAnswer(parts))
        return kept;
    const std::shared_ptr<const Dates> dates = DatesFor(viewer.bias);
    std::shared_ptr<const SharedAnswer> base;
    if (!parts.friendsOnly && (!parts.friendRows.isEmpty() || parts.ownHiddenRow >= 0))
        base = BaseFor(parts, dates);
    return MakeAnswer(parts, dates, base);
}

// Under m_mutex. The whole board of a viewer with friends or its own hidden row begins as the
// board of a viewer with neither under the same head, whose enciphered bytes it shares as far as
// they are the same. The snapshot's first answer is not held up by enciphering that board as
// well (the next viewer's makes it), unless that board is made again from before a change, which
// takes little. A head that own hidden rows widen is shared by the viewers whose rows widen it
// alike: its board is made once a second of them asks.
std::shared_ptr<const SharedAnswer>
BoardSnapshot::BaseFor(const Parts& parts, const std::shared_ptr<const Dates>& dates) const
{
    Parts plain;
    plain.bias = parts.bias;
    if (parts.ownHiddenRow >= 0)
        plain.homeShapes = HomeShapes(parts.ownHiddenRow);
    if (auto kept = KeptAnswer(plain))
        return kept;
    const bool before = std::any_of(m_earlier.cbegin(), m_earlier.cend(),
                                    [&](const Earlier& earlier) { return earlier.parts == plain; });
    bool asked = !m_answers.empty() || !m_asked.isEmpty();
    if (!plain.homeShapes.isEmpty()) {
        const auto first = m_headAsked.constFind(plain);
        asked = first != m_headAsked.constEnd() && *first != parts;
        if (first == m_headAsked.constEnd())
            m_headAsked.insert(plain, parts);
    }
    if (!before && !asked)
        return nullptr;
    MakeAnswer(plain, dates, nullptr);
    return KeptAnswer(plain);
}

// Per home column: its type, whether wide, whether typed, then its longest in 4 bytes.
QByteArray BoardSnapshot::HomeShapes(int row) const
{
    QByteArray shapes;
    bool widened = false;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_kinds[c] != Kind::Home)
            continue;
        const rowset::ColumnShape& shown = m_homeShown[c];
        rowset::ColumnShape shape = shown;
        shape.Add(m_rows[row].Shape(c));
        // As the head declares them.
        widened = widened || shape.type != shown.type || shape.longest != shown.longest ||
                  shape.wide != shown.wide;
        const quint32 longest = quint32(shape.longest);
        shapes.append(char(shape.type)).append(char(shape.wide)).append(char(shape.typed));
        shapes.append(reinterpret_cast<const char*>(&longest), sizeof(longest));
    }
    return widened ? shapes : QByteArray();
}

const std::shared_ptr<const BoardSnapshot::Layout>& BoardSnapshot::LayoutOf() const
{
    if (!m_layout)
        m_layout = std::make_shared<const Layout>(
            Layout{m_columns, m_kinds, m_dateColumn, m_rows, {m_friend[0], m_friend[1]}});
    return m_layout;
}

std::shared_ptr<const BoardSnapshot::PlainText>
BoardSnapshot::PlainTextFor(const QVariant& bias, const std::shared_ptr<const Dates>& dates) const
{
    const QString zone = ZoneKey(bias);
    for (auto it = m_plain.begin(); it != m_plain.end(); ++it) {
        if (it->zone == zone) {
            if (it->text->dates != dates)
                it->text = PlainText::Make(*LayoutOf(), dates);
            m_plain.splice(m_plain.begin(), m_plain, it);
            return m_plain.front().text;
        }
    }
    if (m_plain.size() >= kPlainZones)
        m_plain.pop_back();
    m_plain.push_front({zone, PlainText::Make(*LayoutOf(), dates)});
    return m_plain.front().text;
}

// Under m_mutex.
std::shared_ptr<const SharedAnswer> BoardSnapshot::KeptAnswer(const Parts& parts) const
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->parts == parts) {
            it->used = std::chrono::steady_clock::now();
            m_answers.splice(m_answers.begin(), m_answers, it);
            return m_answers.front().answer;
        }
    }
    return nullptr;
}

// Under m_mutex. Kept while they fit in AnswerRoom() (what each holds once enciphered, until
// then what it is likely to).
std::shared_ptr<const SharedAnswer>
BoardSnapshot::MakeAnswer(const Parts& parts, const std::shared_ptr<const Dates>& dates,
                          std::shared_ptr<const SharedAnswer> base) const
{
    QVector<rowset::ColumnShape> shapes(m_columns.size());
    if (!parts.friendsOnly) {
        const char* home = parts.homeShapes.constData();
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_kinds[c] == Kind::Date) {
                shapes[c] = dates->totals[m_dateColumn[c]];
            } else if (m_kinds[c] == Kind::Home && !parts.homeShapes.isEmpty()) {
                shapes[c].type = rowset::ColumnType(home[0]);
                shapes[c].wide = home[1] != 0;
                shapes[c].typed = home[2] != 0;
                quint32 longest = 0;
                std::memcpy(&longest, home + 3, sizeof(longest));
                shapes[c].longest = longest;
                home += 3 + sizeof(longest);
            } else if (m_kinds[c] == Kind::Home) {
                shapes[c] = m_homeShown[c];
                if (parts.ownHiddenRow >= 0)
                    shapes[c].Add(m_rows[parts.ownHiddenRow].Shape(c));
            } else {
                shapes[c] = m_totals[c];
            }
        }
    } else {
        const int datesPerRow = int(m_dateColumns.size());
        for (const int r : std::as_const(parts.friendRows)) {
            const Row& row = m_rows[r];
            for (int c = 0; c < m_columns.size(); ++c) {
                if (m_kinds[c] == Kind::Date)
                    shapes[c].Add(dates->shapes[r * datesPerRow + m_dateColumn[c]]);
                else if (m_kinds[c] != Kind::Home || row.showsHome || r == parts.ownHiddenRow)
                    shapes[c].Add(row.Shape(c));
            }
        }
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        const rowset::ColumnType written =
            m_kinds[c] == Kind::Date ? dates->types[m_dateColumn[c]] : m_types[c];
        if (shapes[c].typed && shapes[c].type != written)
            return nullptr;
    }

    auto text = std::make_shared<const AnswerText>(LayoutOf(), parts, shapes, dates,
                                                   PlainTextFor(parts.bias, dates));
    // An answer based on another is written as it up to its first own row.
    qsizetype common = 0;
    std::shared_ptr<const AnswerText> baseText;
    if (base) {
        for (const Kept& kept : m_answers) {
            if (kept.answer == base)
                baseText = kept.text;
        }
    }
    if (baseText && baseText->head == text->head) {
        const int rows = int(m_rows.size());
        const int first = std::min(parts.friendRows.isEmpty() ? rows : parts.friendRows.front(),
                                   parts.ownHiddenRow >= 0 ? parts.ownHiddenRow : rows);
        common = text->Before(first);
    } else if (baseText) {
        common = std::mismatch(text->head.cbegin(), text->head.cend(), baseText->head.cbegin(),
                               baseText->head.cend())
                     .first -
                 text->head.cbegin();
    }
    // Kept while there is room for its cipher text (of its own): the answers from before rows
    // changed make room first, then an answer unused for long; one asked for again does not, so
    // that viewers in turn do not each push out the answer the next one asks for. A viewer's
    // own answer is kept only once it is asked for again from this snapshot: where rows change
    // faster than viewers refresh, an answer kept for one read would only hold memory. Any answer
    // is kept only while the process holds little enough with it, for what no bound of the
    // snapshots counts: the answers of snapshots that writes replaced live on in the connections
    // still sending them, one each. Beyond, the answers from before rows changed go as well.
    const qsizetype likely = (text->size - common) * 4 / 3 + 64;
    const bool own = parts.friendsOnly || !parts.friendRows.isEmpty() || parts.ownHiddenRow >= 0;
    bool wanted = !own || m_asked.contains(parts);
    if (own && !wanted)
        m_asked.insert(parts);
    const bool processRoom = ResidentBytes() + likely <= m_processBytes;
    if (!processRoom)
        m_earlier.clear();
    wanted = wanted && processRoom;
    const auto now = std::chrono::steady_clock::now();
    const qsizetype room = AnswerRoom();
    while (wanted && !m_earlier.empty() && KeptBytes() + likely > room)
        m_earlier.pop_back();
    while (wanted && !m_answers.empty() && now - m_answers.back().used >= kKeptIdle &&
           KeptBytes() + likely > room)
        m_answers.pop_back();
    const bool kept = wanted && KeptBytes() + likely <= room;
    // The same viewer's answer before rows changed, for a kept one: as far as the texts agree.
    std::shared_ptr<const SharedAnswer> earlier;
    qsizetype earlierCommon = 0;
    for (auto it = m_earlier.begin(); kept && it != m_earlier.end(); ++it) {
        if (it->parts == parts) {
            if (it->head == text->head) {
                earlier = it->answer;
                earlierCommon = text->BeforeRow(it->row);
            }
            m_earlier.erase(it);
            break;
        }
    }
    auto answer = std::make_shared<const SharedAnswer>(
        text->size, [text](qsizetype from) { return TextFrom(text, from); },
        baseText ? std::move(base) : nullptr, common, kept, std::move(earlier), earlierCommon);
    if (kept)
        m_answers.push_front({parts, answer, text, likely, now});
    return answer;
}

bool BoardSnapshot::SameRows(const BoardSnapshot& other) const
{
    if (m_columns != other.m_columns || m_friends != other.m_friends ||
        m_rows.size() != other.m_rows.size())
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& a = m_rows[r];
        const Row& b = other.m_rows[r];
        if (a.contactSys != b.contactSys || a.showsHome != b.showsHome || a.text != b.text ||
            a.cells != b.cells || a.times != b.times)
            return false;
    }
    return true;
}

qsizetype BoardSnapshot::AnswerRoom() const
{
    return std::min(m_answerBytes, std::max(kKeptBoards * m_bytes, kLeastAnswerRoom));
}

qsizetype BoardSnapshot::KeptBytes() const
{
    qsizetype bytes = 0;
    // An earlier answer holds its base's bytes too, which may be no answer of this snapshot's:
    // each base counted once.
    QSet<const SharedAnswer*> counted;
    for (const Kept& kept : m_answers) {
        bytes += std::max(kept.answer->Bytes(), kept.likely);
        counted.insert(kept.answer.get());
    }
    for (const Earlier& earlier : m_earlier) {
        bytes += earlier.answer->Bytes();
        const SharedAnswer* base = earlier.answer->Base();
        if (base && !counted.contains(base)) {
            counted.insert(base);
            bytes += base->Bytes();
        }
    }
    return bytes;
}

qsizetype BoardSnapshot::Bytes() const
{
    const std::lock_guard lock(m_mutex);
    qsizetype bytes = m_bytes + KeptBytes();
    for (const Plain& plain : m_plain)
        bytes += plain.text->Bytes();
    return bytes;
}

} // namespace qvserver
