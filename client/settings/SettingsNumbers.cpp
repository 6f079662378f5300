#include "SettingsNumbers.h"

#include "QVError.h"
#include "VbText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace settingsnumbers
{

namespace
{

constexpr qint32 kTypeMismatch = 13;
constexpr qint32 kOverflow = 6;

double wholeNumber(const QString& text)
{
    if (!IsNumeric(text))
        throw QVError(kTypeMismatch, QStringLiteral("Type mismatch"));
    return std::nearbyint(text.trimmed().toDouble());
}

template <class T> T inRange(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<T>::min() && rounded <= std::numeric_limits<T>::max()))
        throw QVError(kOverflow, QStringLiteral("Overflow"));
    return T(rounded);
}

} // namespace

bool IsNumeric(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)? *$"));
    return number.match(text).hasMatch();
}

qint32 ToLong(const QString& text)
{
    return inRange<qint32>(wholeNumber(text));
}

qint16 ToInteger(const QString& text)
{
    return inRange<qint16>(wholeNumber(text));
}

qint16 ToInteger(double value)
{
    return inRange<qint16>(value);
}

QString NumberText(const QString& text)
{
    const double value = vb::Val(text);
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

qint32 ValLong(const QString& text)
{
    const double value = std::nearbyint(vb::Val(text));
    if (!(value >= std::numeric_limits<qint32>::min() &&
          value <= std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(value);
}

int StateNumber(const QString& text)
{
    const double value = vb::Val(text);
    if (value == 0)
        return 0;
    return value == 2 ? 2 : 1;
}

} // namespace settingsnumbers
