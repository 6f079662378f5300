#include "RecordFill.h"

#include "QVMain.h"
#include "VbText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace recordfill
{
namespace
{

// A number as a whole: a numeric value, or a text that is a number apart from blanks around
// it. Booleans count as the platform's -1 and 0.
std::optional<double> Numeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The nearest whole number in [low, high], an exact half going to the even neighbour.
template <class T> std::optional<T> Whole(const QVariant& value, double low, double high)
{
    const std::optional<double> number = Numeric(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double rounded = std::nearbyint(*number);
    if (rounded < low || rounded > high)
        return std::nullopt;
    return T(rounded);
}

} // namespace

std::optional<qint32> Integer(const QVariant& value)
{
    return Whole<qint32>(value, std::numeric_limits<qint32>::min(),
                         std::numeric_limits<qint32>::max());
}

std::optional<qint16> Integer16(const QVariant& value)
{
    return Whole<qint16>(value, std::numeric_limits<qint16>::min(),
                         std::numeric_limits<qint16>::max());
}

std::optional<quint8> Byte(const QVariant& value)
{
    return Whole<quint8>(value, 0, 255);
}

std::optional<QString> Text(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return rowset::Field(QString(), value).Text();
}

std::optional<QString> TrimmedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return vb::Trim(*static_cast<const QString*>(value.constData()));
    return vb::Trim(rowset::Field(QString(), value).Text());
}

std::optional<quint8> Flag(const QVariant& value)
{
    return QVMain::DataAccess().DBOByte(QVariant(*TrimmedText(value)));
}

std::optional<bool> Truth(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = vb::Trim(value.toString());
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> number = Numeric(value);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

DirectFill::DirectFill(const RecordsetPtr& rsData) : m_rs(rsData), m_da(QVMain::DataAccess()) {}

DirectFill& DirectFill::Str(const QString& column, QString& field)
{
    if (const int index = IndexOf(column); index >= 0)
        field = m_da.DBOStr(m_rs->Fields(index));
    return *this;
}

DirectFill& DirectFill::Long(const QString& column, qint32& field)
{
    if (const int index = IndexOf(column); index >= 0)
        field = m_da.DBOLong(m_rs->Fields(index));
    return *this;
}

DirectFill& DirectFill::Byte(const QString& column, quint8& field)
{
    if (const int index = IndexOf(column); index >= 0)
        field = m_da.DBOByte(m_rs->Fields(index));
    return *this;
}

DirectFill& DirectFill::Boolean(const QString& column, bool& field)
{
    if (const int index = IndexOf(column); index >= 0)
        field = m_da.DBOBoolean(m_rs->Fields(index));
    return *this;
}

} // namespace recordfill
