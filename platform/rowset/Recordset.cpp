#include "Recordset.h"

#include "NameKey.h"
#include "RegionalDateTime.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace rowset
{
namespace
{

// A double as the platform writes it as text: up to 15 significant digits, no trailing zeros,
// a point as decimal separator, exponent form ("1E+16", "1E-05") from 1E+15 and below 1E-04.
QString DoubleText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (std::isfinite(value))
        text.replace(u'e', u'E');
    return text;
}

} // namespace

QVariant Normalized(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong: {
        quint64 v = value.toULongLong();
        if (v > quint64(std::numeric_limits<qint64>::max()))
            return QVariant(double(v));
        return QVariant(qint64(v));
    }
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QDateTime: {
        QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case QMetaType::QDate: {
        QDate date = value.toDate();
        return date.isValid() ? QVariant(text::LocalDateTime(date, QTime(0, 0))) : QVariant();
    }
    case QMetaType::QTime: {
        QTime time = value.toTime();
        return time.isValid() ? QVariant(text::LocalDateTime(text::DayZero(), time)) : QVariant();
    }
    default:
        return QVariant(value.toString());
    }
}

QString Field::Text() const
{
    switch (m_value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return m_value.toString();
    case QMetaType::Bool:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong:
        return QString::number(m_value.toLongLong());
    case QMetaType::Double:
        return DoubleText(m_value.toDouble());
    case QMetaType::QDateTime:
        return text::RegionalDateTimeText(m_value.toDateTime());
    default:
        return m_value.toString();
    }
}

size_t qHash(const FoldedName& key, size_t seed)
{
    // Every letter, folded, hashed unseeded (see NameKey.h); the seed mixed in after.
    size_t hash = 0;
    for (const QChar c : key.name) {
        const char16_t u = c.unicode();
        const char16_t folded = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A'))
                                : u < 0x80             ? u
                                                       : QChar::toCaseFolded(u);
        hash = hash * 31 + folded;
    }
    return ::qHash(hash, seed);
}

namespace
{

quint64 LengthBit(const QString& name)
{
    return quint64(1) << std::min<qsizetype>(name.size(), 63);
}

} // namespace

size_t qHash(ExactName key, size_t seed)
{
    return qHash(NameKey{key.name}, seed);
}

Recordset::Recordset(QStringList columns) : m_columns(std::move(columns))
{
    // Backwards, so that the first of two columns of one name keeps the key.
    for (qsizetype i = m_columns.size() - 1; i >= 0; --i)
        m_names.insert({m_columns.at(i)}, int(i));
    for (const QString& name : std::as_const(m_columns)) {
        m_exactNames.insert({name}, m_names.value({name}));
        m_nameLengths |= LengthBit(name);
    }
}

void Recordset::AddRow(const QVector<QVariant>& values)
{
    QVector<Field> row;
    row.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row.append(
            Field(m_columns.at(i), i < values.size() ? Normalized(values.at(i)) : QVariant()));
    m_rows.append(std::move(row));
}

int Recordset::ColumnIndex(const QString& name) const
{
    if (!(m_nameLengths & LengthBit(name)))
        return -1;
    if (const auto exact = m_exactNames.constFind({name}); exact != m_exactNames.constEnd())
        return *exact;
    return m_names.value({name}, -1);
}

const Field* Recordset::Fields(const QString& name) const
{
    return Fields(ColumnIndex(name));
}

const Field* Recordset::Fields(int index) const
{
    return FieldAt(int(m_position), index);
}

const Field* Recordset::FieldAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return nullptr;
    return &m_rows.at(row).at(column);
}

} // namespace rowset
