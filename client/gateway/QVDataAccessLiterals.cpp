#include "QVDataAccess.h"
#include "QVFunctionsTimeZones.h"
#include "QVGatewayEvents.h"
#include "RegionalDateTime.h"
#include "VbText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace
{

// The plain decimal text of a number: up to 15 significant digits, a point as decimal
// separator, no trailing zeros; exponent form ("1E+16", "1E-05") from 1E+15 up and below
// 0.0001.
QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15).toUpper();
}

// A text that is a number as a whole (blanks around it allowed).
bool strictNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

QString fieldText(const QVariant& value)
{
    return rowset::Field(QString(), value).Text();
}

qint32 longOf(const QString& text)
{
    const double rounded = std::nearbyint(vb::Val(text));
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(rounded);
}

bool booleanOf(const QString& text)
{
    return text == QLatin1String("True") || vb::Val(text) == 1;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString QVDataAccess::DBIn(const QString& strValue, bool NullsOK, bool blnWildCard) const
{
    QString body = vb::Trim(strValue);
    if (body.isEmpty())
        return NullsOK ? QStringLiteral("NULL") : QStringLiteral("''");
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + body + (blnWildCard ? QStringLiteral("%'") : QStringLiteral("'"));
}

QString QVDataAccess::DBInNum(const QString& numValue, bool NullsOK) const
{
    QString text = numValue;
    text.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    double value = 0;
    if (text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')'))) {
        text.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        if (!strictNumber(text, &value))
            return QStringLiteral("NULL");
        value = -value;
    } else if (text == QLatin1String("True")) {
        value = 1;
    } else if (text == QLatin1String("False")) {
        value = 0;
    } else {
        value = vb::Val(text);
    }
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    const QString written = numberText(value);
    if (written == QLatin1String("-999999") || (NullsOK && written == QLatin1String("0")))
        return QStringLiteral("NULL");
    return written;
}

QString QVDataAccess::DBInDate(const QString& strValue, bool NullsOK, bool blnWildCard,
                               bool blnTimeOnly, bool blnSkipOffset) const
{
    QString text = vb::Trim(strValue);
    if (text.isEmpty())
        return NullsOK ? QStringLiteral("NULL") : QStringLiteral("''");
    if (!blnSkipOffset) {
        text = QVFunctionsTimeZones().InverseDateOffset(text);
        if (text.isEmpty())
            return QString();
    }
    bool ok = false;
    const QDateTime value = text::ParseRegionalDateTime(text, &ok);
    if (!ok)
        return QString();
    QVGatewayEvents::Current().DateRead(value);
    const QString time =
        twoDigits(value.time().hour()) + QLatin1Char(':') + twoDigits(value.time().minute());
    const QString body = blnTimeOnly ? time : GetIsoDate(value.date()) + QLatin1Char(' ') + time;
    return DBIn(body, false, blnWildCard);
}

QString QVDataAccess::GetIsoDate(const QDate& sDate) const
{
    return QString::number(sDate.year()) + twoDigits(sDate.month()) + twoDigits(sDate.day());
}

QString QVDataAccess::DBOStr(const rowset::Field* vntValue) const
{
    return vntValue ? DBOStr(vntValue->Value()) : QString();
}

qint32 QVDataAccess::DBOLong(const rowset::Field* vntValue) const
{
    return vntValue ? DBOLong(vntValue->Value()) : 0;
}

double QVDataAccess::DBODouble(const rowset::Field* vntValue) const
{
    return vntValue ? DBODouble(vntValue->Value()) : 0;
}

bool QVDataAccess::DBOBoolean(const rowset::Field* vntValue) const
{
    return vntValue && DBOBoolean(vntValue->Value());
}

quint8 QVDataAccess::DBOByte(const rowset::Field* vntValue) const
{
    return vntValue ? DBOByte(vntValue->Value()) : 0;
}

QString QVDataAccess::DBOStr(const QVariant& vntValue) const
{
    return vntValue.isNull() ? QString() : vb::Trim(fieldText(vntValue));
}

qint32 QVDataAccess::DBOLong(const QVariant& vntValue) const
{
    return vntValue.isNull() ? 0 : longOf(fieldText(vntValue));
}

double QVDataAccess::DBODouble(const QVariant& vntValue) const
{
    if (vntValue.isNull())
        return 0;
    const double value = vb::Val(fieldText(vntValue));
    return std::isfinite(value) ? value : 0;
}

bool QVDataAccess::DBOBoolean(const QVariant& vntValue) const
{
    return !vntValue.isNull() && booleanOf(fieldText(vntValue));
}

quint8 QVDataAccess::DBOByte(const QVariant& vntValue) const
{
    return DBOBoolean(vntValue) ? 1 : 0;
}

bool QVDataAccess::CheckColumnExistsInRecordset(const RecordsetPtr& rsTemp,
                                                const QString& ColumnName) const
{
    if (!rsTemp)
        return false;
    return rsTemp->Fields(ColumnName) != nullptr;
}
