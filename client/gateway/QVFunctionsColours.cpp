#include "QVFunctionsColours.h"

#include "QVColorValue.h"
#include "VbText.h"
#include "Windows1252.h"

namespace
{

struct EncodeDecodeKeys {
    QByteArray key47 = QByteArrayLiteral("KP.lv/S)4b<6%T]~%Cp/{odkhyj1YOUGCksqj:lCKMN*Rx_");
    QByteArray key46 = QByteArrayLiteral("5&}U,-~n0v&%d5xl5zlqr(3tn5d$yp-iJUEC2_Uz^)BLRW");
};

EncodeDecodeKeys& Keys()
{
    static EncodeDecodeKeys keys;
    return keys;
}

// The value of a pair of hexadecimal digits, or 0 when it is not one.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int HexPair(const QString& pair)
{
    if (pair.size() != 2 || !IsHexDigit(pair[0]) || !IsHexDigit(pair[1]))
        return 0;
    return pair.toInt(nullptr, 16);
}

} // namespace

qint32 QVFunctionsColours::GetBackColorValue(const QString& strColorCode) const
{
    if (strColorCode.size() != 6)
        return ColorValue(255, 255, 255);
    return ColorValue(HexPair(strColorCode.mid(0, 2)), HexPair(strColorCode.mid(2, 2)),
                      HexPair(strColorCode.mid(4, 2)));
}

QString QVFunctionsColours::SaveColorValue(qint32 lngRGBColorValue) const
{
    const QString hex = QString::number(static_cast<quint32>(lngRGBColorValue), 16)
                            .toUpper()
                            .rightJustified(6, u'0');
    // The digits of the value read blue, green, red: red comes first in the code.
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QString QVFunctionsColours::EncodeDecode(const QString& InString) const
{
    const QByteArray& key47 = Keys().key47;
    const QByteArray& key46 = Keys().key46;
    QByteArray bytes = text::ToWindows1252(InString);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key47[i % key47.size()] ^ key46[i % key46.size()]);
    return text::FromWindows1252(bytes);
}

QString QVFunctionsColours::ConvertToHex(const QString& strInputString) const
{
    return QString::fromLatin1(text::ToWindows1252(strInputString).toHex().toUpper());
}

QString QVFunctionsColours::ConvertFromHex(const QString& strInputString) const
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < strInputString.size(); i += 2)
        bytes += static_cast<char>(HexPair(strInputString.mid(i, 2)));
    return text::FromWindows1252(bytes);
}

QString QVFunctionsColours::FormatCurrency(const QString& strCurrency, bool blnDollarSign,
                                           bool blnUseFourDecimalPlaces) const
{
    bool isNumber = false;
    const double value = strCurrency.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return strCurrency;
    const QString number = vb::FixedDecimals(value, blnUseFourDecimalPlaces ? 4 : 2);
    return blnDollarSign ? "$" + number : number;
}

void QVFunctionsColours::SetEncodeDecodeKeys(const QByteArray& key47, const QByteArray& key46)
{
    if (!key47.isEmpty())
        Keys().key47 = key47;
    if (!key46.isEmpty())
        Keys().key46 = key46;
}
