/*
 * Converts between colour codes and platform colour values, scrambles text with two keys, and
 * formats hexadecimal and currency texts. The scrambler takes its keys from a process-wide store
 * behind a mutex, where keys that were set win over those of the file. The text conversions work
 * on Windows-1252 bytes, so one such character makes two hexadecimal digits.
 */
#include "QVFunctionsColours.h"

#include "QVColorValue.h"
#include "QVConfigFile.h"
#include "VbText.h"
#include "Windows1252.h"

#include <QMutex>
#include <optional>
#include <utility>

namespace
{

const QString kKeysFileName = QStringLiteral("legacy-scrambler-keys");

struct ScramblerKeyStore {
    QMutex mutex;
    QByteArray key47Set;
    QByteArray key46Set;
    std::optional<std::pair<QByteArray, QByteArray>> fromFile;
};

ScramblerKeyStore& scramblerKeyStore()
{
    static ScramblerKeyStore store;
    return store;
}

// The first two lines of the keys file; empty keys (and a warning) when there is none.
std::pair<QByteArray, QByteArray> keysFromFile()
{
#ifdef QV_SCRAMBLER_KEYS_FILE
    const QString strBuildTreeCopy = QStringLiteral(QV_SCRAMBLER_KEYS_FILE);
#else
    const QString strBuildTreeCopy;
#endif
    const std::optional<QByteArrayList> lines =
        config::LinesBesideProgram(kKeysFileName, strBuildTreeCopy);
    // The file counts only when both lines are filled; with one key missing, the other is not used
    // either.
    if (!lines || lines->size() < 2 || lines->at(0).isEmpty() || lines->at(1).isEmpty()) {
        qWarning("Legacy scrambler: no keys set and no %s file with two keys found",
                 qPrintable(kKeysFileName));
        return {};
    }
    return {lines->at(0), lines->at(1)};
}

// The keys in use: those set, else those of the keys file, read once.
std::pair<QByteArray, QByteArray> scramblerKeys()
{
    ScramblerKeyStore& store = scramblerKeyStore();
    QMutexLocker lock(&store.mutex);
    // The file is needed as soon as either key is unset, so a set key can be paired with one from
    // the file. When both are set, fromFile may hold nothing, and the lines below then never touch
    // it.
    if ((store.key47Set.isEmpty() || store.key46Set.isEmpty()) && !store.fromFile)
        store.fromFile = keysFromFile();
    return {store.key47Set.isEmpty() ? store.fromFile->first : store.key47Set,
            store.key46Set.isEmpty() ? store.fromFile->second : store.key46Set};
}

// The value of a pair of hexadecimal digits, or 0 when it is not one.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int HexPair(const QString& pair)
{
    // The digits are checked first because toInt also accepts a sign: "+5" would otherwise count
    // as 5.
    if (pair.size() != 2 || !IsHexDigit(pair[0]) || !IsHexDigit(pair[1]))
        return 0;
    return pair.toInt(nullptr, 16);
}

} // namespace

// "0000FF" has red 0, green 0 and blue 255, giving 16711680.
qint32 QVFunctionsColours::GetBackColorValue(const QString& strColorCode) const
{
    if (strColorCode.size() != 6)
        return ColorValue(255, 255, 255);
    return ColorValue(HexPair(strColorCode.mid(0, 2)), HexPair(strColorCode.mid(2, 2)),
                      HexPair(strColorCode.mid(4, 2)));
}

QString QVFunctionsColours::SaveColorValue(qint32 lngRGBColorValue) const
{
    // Padding keeps the three pairs in place: red alone is 255, "FF", padded to "0000FF" and
    // returned as "FF0000".
    const QString hex = QString::number(static_cast<quint32>(lngRGBColorValue), 16)
                            .toUpper()
                            .rightJustified(6, u'0');
    // The digits of the value read blue, green, red: red comes first in the code.
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QString QVFunctionsColours::EncodeDecode(const QString& InString) const
{
    const auto [key47, key46] = scramblerKeys();
    if (key47.isEmpty() || key46.isEmpty())
        return {};
    QByteArray bytes = text::ToWindows1252(InString);
    // Each key wraps at its own length. With lengths 47 and 46, byte 46 meets the last byte of the
    // first key and the first byte of the second, and the combined pattern repeats only after 2162
    // bytes.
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
    // A last unpaired digit is ignored: "414" gives "A". A pair that is not hexadecimal becomes a
    // zero byte rather than being skipped, so later characters keep their positions.
    for (qsizetype i = 0; i + 1 < strInputString.size(); i += 2)
        bytes += static_cast<char>(HexPair(strInputString.mid(i, 2)));
    return text::FromWindows1252(bytes);
}

QString QVFunctionsColours::FormatCurrency(const QString& strCurrency, bool blnDollarSign,
                                           bool blnUseFourDecimalPlaces) const
{
    bool isNumber = false;
    // Parsing follows the C locale whatever the user's settings: "1,234" is not a number here and
    // comes back as it is, without a dollar sign.
    const double value = strCurrency.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return strCurrency;
    const QString number = vb::FixedDecimals(value, blnUseFourDecimalPlaces ? 4 : 2);
    return blnDollarSign ? "$" + number : number;
}

// The keys are replaced independently, so passing one empty changes only the other. Text scrambled
// under the earlier keys can no longer be restored with the new ones.
void QVFunctionsColours::SetEncodeDecodeKeys(const QByteArray& key47, const QByteArray& key46)
{
    ScramblerKeyStore& store = scramblerKeyStore();
    QMutexLocker lock(&store.mutex);
    if (!key47.isEmpty())
        store.key47Set = key47;
    if (!key46.isEmpty())
        store.key46Set = key46;
}
