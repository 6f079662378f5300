/*
 * Turns chat lines into marked frames and payloads back into lines. A payload is either encoded
 * text or, after the encrypted marker, cipher text carried as Latin-1 and handed to the cipher's
 * functions.
 */
#include "ChatWire.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ChatWire
{

namespace
{
constexpr const char* Codec = "windows-1252";
}

QString decodeText(QByteArrayView bytes)
{
    QStringDecoder decoder(Codec);
    return decoder.decode(bytes);
}

QByteArray encodeText(const QString& text)
{
    QStringEncoder encoder(Codec);
    return encoder.encode(text);
}

OpenedFrame openFrame(QByteArrayView payload, const ChatCipher& cipher)
{
    if (!payload.startsWith(EncryptedMarker))
        return {decodeText(payload), false};
    const QString cipherText = QString::fromLatin1(payload.sliced(EncryptedMarker.size()));
    // With no decipher function the line is empty, yet the frame still counts as enciphered.
    return {cipher.decipher ? cipher.decipher(cipherText) : QString(), true};
}

QByteArray makeFrame(const QString& line, bool enciphered, const ChatCipher& cipher)
{
    QByteArray frame(StartMarker.data(), StartMarker.size());
    if (enciphered) {
        const QString cipherText = cipher.encipher ? cipher.encipher(line) : QString();
        // An empty cipher text counts as failure: no frame is made, and the plain line is not sent
        // in its place.
        if (cipherText.isEmpty())
            return {};
        frame.append(EncryptedMarker).append(cipherText.toLatin1());
    } else {
        frame.append(encodeText(line));
    }
    return frame.append(EndMarker);
}

bool holdsMarker(const QString& text)
{
    return text.contains(QLatin1StringView(StartMarker)) ||
           text.contains(QLatin1StringView(EndMarker));
}

} // namespace ChatWire
