#pragma once

#include "QVDataAccess.h"

#include <QString>
#include <QVariant>
#include <optional>

// The two ways a record copies the current row of a recordset into its fields by column name.
// Every column is handled on its own; nothing is ever reported to the caller.
namespace recordfill
{

// Conversions of the guarded fill: no value when the value does not convert.
std::optional<qint32> Integer(const QVariant& value);
std::optional<qint16> Integer16(const QVariant& value);
std::optional<quint8> Byte(const QVariant& value);
// The value's text form: numbers in decimal, dates and times in the regional form.
std::optional<QString> Text(const QVariant& value);
std::optional<QString> TrimmedText(const QVariant& value);
// 1 when the trimmed text form reads as the number 1 or is "True", else 0.
std::optional<quint8> Flag(const QVariant& value);
// A non-zero number or "True" (any case) is true, 0 or "False" false; other texts fail.
std::optional<bool> Truth(const QVariant& value);

// Guarded fill: a NULL value, a missing column or a row past the end leaves the field, unless
// the column has a NULL rule (onNull) or a missing rule (onMissing); a value that does not
// convert leaves the field too.
class GuardedFill
{
public:
    explicit GuardedFill(const RecordsetPtr& rsData) : m_rs(rsData) {}

    template <class T, class Convert>
    GuardedFill& Column(const QString& column, T& field, Convert convert,
                        std::optional<T> onNull = std::nullopt,
                        std::optional<T> onMissing = std::nullopt)
    {
        if (!m_rs)
            return *this;
        const int index = m_rs->ColumnIndex(column);
        if (index < 0) {
            if (onMissing)
                field = *onMissing;
            return *this;
        }
        const rowset::Field* value = m_rs->Fields(index);
        if (!value)
            return *this;
        if (value->IsNull()) {
            if (onNull)
                field = *onNull;
            return *this;
        }
        if (const auto converted = convert(value->Value()))
            field = *converted;
        return *this;
    }

private:
    RecordsetPtr m_rs;
};

// Direct fill: each field takes what a field reader of QVDataAccess gives for its column, so a
// NULL value gives 0, empty text or false; a missing column leaves the field. On a row past the
// end the readers give their defaults too.
class DirectFill
{
public:
    explicit DirectFill(const RecordsetPtr& rsData);

    DirectFill& Str(const QString& column, QString& field);
    DirectFill& Long(const QString& column, qint32& field);
    DirectFill& Byte(const QString& column, quint8& field);
    DirectFill& Boolean(const QString& column, bool& field);

    // The reader's result passed through a further conversion; a conversion without a result
    // leaves the field.
    template <class T, class Convert>
    DirectFill& Converted(const QString& column, T& field, Convert convert)
    {
        const int index = IndexOf(column);
        if (index < 0)
            return *this;
        if (const auto converted = convert(m_da, m_rs->Fields(index)))
            field = *converted;
        return *this;
    }

private:
    // The column's place, -1 when it is missing (or there is no recordset).
    int IndexOf(const QString& column) const { return m_rs ? m_rs->ColumnIndex(column) : -1; }

    RecordsetPtr m_rs;
    const QVDataAccess& m_da;
};

} // namespace recordfill
