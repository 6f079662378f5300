#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// The recordset the callers read: an XML-persisted rowset (the ADO persistence format),
// opened from text, read column by column on the current row.
namespace rowset
{

// One value of the current row. A NULL value and a missing column are different things:
// a missing column is Recordset::Fields() returning nullptr.
class Field
{
public:
    Field() = default;
    Field(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString& Name() const { return m_name; }
    bool IsNull() const { return m_value.isNull(); }
    // The typed value: QString, qint64, double, bool, QDateTime, or a null QVariant.
    // Date-times read from a rowset carry the local zone's UTC offset of their moment
    // (Qt::OffsetFromUTC, Qt::UTC for 0): the local wall-clock time and moment, quick to
    // build; toLocalTime() gives Qt::LocalTime where arithmetic must follow daylight saving.
    const QVariant& Value() const { return m_value; }
    // The text form: numbers with a point as decimal separator, true as "True",
    // false as "False", date-times as the regional date-time text; NULL as "".
    QString Text() const;

private:
    QString m_name;
    QVariant m_value;
};

// A column name as a key that matches it in any case.
struct FoldedName {
    QString name;

    friend bool operator==(const FoldedName& a, const FoldedName& b)
    {
        return a.name == b.name || a.name.compare(b.name, Qt::CaseInsensitive) == 0;
    }
};
size_t qHash(const FoldedName& key, size_t seed);

// A column name as written, as a key of the usual look-up (the text lives in the recordset).
struct ExactName {
    QStringView name;

    friend bool operator==(ExactName a, ExactName b) { return a.name == b.name; }
};
size_t qHash(ExactName key, size_t seed);

class Recordset
{
public:
    // Reads a rowset text. Answers nullptr (and the reason in *error) for text that is not
    // a rowset; never a half-filled recordset. A new recordset stands on its first row.
    static std::shared_ptr<Recordset> Open(const QString& xml, QString* error = nullptr);

    int ColumnCount() const { return int(m_columns.size()); }
    QString ColumnName(int index) const { return m_columns.value(index); }
    // Column index by name, without regard to case; -1 when there is no such column.
    // Of two columns with the same name, the first one is found; both keep their index.
    int ColumnIndex(const QString& name) const;

    int RecordCount() const { return int(m_rows.size()); }
    bool Eof() const { return m_position >= m_rows.size(); }
    bool Bof() const { return m_rows.isEmpty() || m_position < 0; }
    void MoveFirst() { m_position = 0; }
    void MoveNext()
    {
        if (m_position < m_rows.size())
            ++m_position;
    }
    int AbsolutePosition() const { return int(m_position); }

    // The field of the current row; nullptr when the column is missing or at end of rows.
    const Field* Fields(const QString& name) const;
    const Field* Fields(int index) const;
    // The field of any row, wherever the current row stands; nullptr outside the table.
    const Field* FieldAt(int row, int column) const;

    // Building, for the writer's callers and for tests. AddRow stores each value in the typed
    // form of Field::Value (other integer types as qint64, float as double, a QDate at
    // midnight, a QTime on day zero, anything else as its text); a row shorter than the
    // columns is filled up with NULLs, a longer one is cut.
    Recordset() = default;
    explicit Recordset(QStringList columns);
    void AddRow(const QVector<QVariant>& values);

private:
    QStringList m_columns;
    // Each column's name, in any case, to the first column of that name.
    QHash<FoldedName, int> m_names;
    // Each column's name as written to the same column: the usual look-up, without folding.
    QHash<ExactName, int> m_exactNames;
    // One bit for each length of a column name (63 for any longer): a name of another length,
    // in any case, is no column, which answers the many look-ups of absent columns at once.
    quint64 m_nameLengths = 0;
    QVector<QVector<Field>> m_rows;
    qsizetype m_position = 0;
};

// A value in the typed form Recordset::AddRow stores it in.
QVariant Normalized(const QVariant& value);

} // namespace rowset
