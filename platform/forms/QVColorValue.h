#pragma once

#include <QColor>

// The platform colour value: red + 256 x green + 65536 x blue (0x00BBGGRR), as the settings,
// the server's colour codes and the chat colours carry it.
constexpr qint32 ColorValue(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

inline QColor ColorFromValue(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline qint32 ValueFromColor(const QColor& color)
{
    return ColorValue(color.red(), color.green(), color.blue());
}
