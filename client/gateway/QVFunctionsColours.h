#pragma once

#include <QByteArray>
#include <QString>

// QVFunctions members: colour codes, the legacy scrambler, hexadecimal and currency texts.
class QVFunctionsColours
{
public:
    // The platform colour value (red + 256 green + 65536 blue) of a six-hex-digit "RRGGBB" code;
    // white for a code of another length, 0 for a component whose pair is not hexadecimal.
    qint32 GetBackColorValue(const QString& strColorCode) const;
    // The "RRGGBB" code, upper case, of a platform colour value.
    QString SaveColorValue(qint32 lngRGBColorValue) const;
    // The legacy password scrambler: each ANSI byte combined by exclusive or with the two keys,
    // each key cycling on its own. Applied twice it gives the input back. Empty when no keys
    // are set or configured.
    QString EncodeDecode(const QString& InString) const;
    // The text's ANSI bytes as two upper-case hexadecimal digits each, and the reverse.
    QString ConvertToHex(const QString& strInputString) const;
    QString ConvertFromHex(const QString& strInputString) const;
    // The number with two (or four) decimals, "$" in front when asked; a text that is not a
    // number comes back unchanged.
    QString FormatCurrency(const QString& strCurrency, bool blnDollarSign,
                           bool blnUseFourDecimalPlaces) const;

    // The scrambler's two keys (47 and 46 printable characters by default), an installation
    // setting: stored passwords depend on them. Until set they are read once from the
    // "legacy-scrambler-keys" file beside the program, else the build tree's copy. An empty key
    // keeps the one in use.
    static void SetEncodeDecodeKeys(const QByteArray& key47, const QByteArray& key46);
};
