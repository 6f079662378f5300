#pragma once

#include "ChatSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The frame of the chat connection: "<MSG_STRING>" line "</MSG_STRING>", or with
// "<ENCRYPTED>" and the enciphered line between the markers. Text is Windows-1252.
namespace ChatWire
{

inline constexpr QByteArrayView StartMarker = "<MSG_STRING>";
inline constexpr QByteArrayView EndMarker = "</MSG_STRING>";
inline constexpr QByteArrayView EncryptedMarker = "<ENCRYPTED>";

QString decodeText(QByteArrayView bytes);
QByteArray encodeText(const QString& text);

struct OpenedFrame {
    QString line; // empty when an enciphered payload does not decipher
    bool enciphered = false;
};

// The line of a frame's payload (the bytes between the markers).
OpenedFrame openFrame(QByteArrayView payload, const ChatCipher& cipher);

// The whole frame for a line; empty when it must be enciphered and that fails.
QByteArray makeFrame(const QString& line, bool enciphered, const ChatCipher& cipher);

// True when the text holds a start or end marker, which would cut a relayed frame.
bool holdsMarker(const QString& text);

} // namespace ChatWire
