#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252 ("ANSI") text, one byte per character.
namespace text
{

// Characters that Windows-1252 cannot hold become '?' (one per character). The control
// characters U+0081, U+008D, U+008F, U+0090 and U+009D become the bytes of the same number,
// so that FromWindows1252 and ToWindows1252 round-trip every byte.
QByteArray ToWindows1252(const QString& text);

// The characters of text that ToWindows1252 cannot carry (those it writes as '?'), each once,
// in the order they first occur; a surrogate pair counts as one character. Empty when the
// whole text fits.
QStringList Windows1252Misfits(const QString& text);

// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// control characters of the same number, as Windows converts them.
QString FromWindows1252(const QByteArray& bytes);

} // namespace text
