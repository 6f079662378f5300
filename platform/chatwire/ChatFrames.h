#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// The frame of the chat connection: "<MSG_STRING>" line "</MSG_STRING>", the line as
// Windows-1252 bytes, or "<ENCRYPTED>" and the line's Base64 cipher text between the markers.
namespace chatwire
{

inline constexpr QByteArrayView StartMarker = "<MSG_STRING>";
inline constexpr QByteArrayView EndMarker = "</MSG_STRING>";
inline constexpr QByteArrayView EncryptedMarker = "<ENCRYPTED>";

// The payload cipher of enciphered frames: Base64 cipher text to and from the line.
// Either function answers the empty text on failure.
struct Cipher {
    std::function<QString(const QString& line)> encipher;
    std::function<QString(const QString& cipherText)> decipher;
};

// What the writer does when enciphering gives no cipher text.
enum class EmptyCipherText {
    NoFrame, // writes nothing
    Sent,    // writes the frame with the empty cipher text
};

// The whole frame for a line; empty when it must be enciphered, that gives nothing and
// onEmpty is NoFrame.
QByteArray MakeFrame(const QString& line, bool enciphered, const Cipher& cipher,
                     EmptyCipherText onEmpty = EmptyCipherText::NoFrame);

struct OpenedFrame {
    QString line; // empty when an enciphered payload does not decipher
    bool enciphered = false;
};

// The line of a frame's payload (the bytes between the markers).
OpenedFrame OpenFrame(QByteArrayView payload, const Cipher& cipher);

// True when the text holds a start or end marker, which would cut a frame that carries it.
bool HoldsMarker(const QString& text);

} // namespace chatwire
