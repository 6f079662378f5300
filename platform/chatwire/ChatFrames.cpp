/*
 * Wraps a chat line in its start and end markers, and turns a payload already stripped of them
 * back into a line. Both directions take the cipher from the caller, and an unset cipher function
 * counts as one that gave the empty text.
 */
#include "ChatFrames.h"

#include "Windows1252.h"

namespace chatwire
{

QByteArray MakeFrame(const QString& line, bool enciphered, const Cipher& cipher,
                     EmptyCipherText onEmpty)
{
    QByteArray frame(StartMarker.data(), StartMarker.size());
    if (enciphered) {
        const QString cipherText = cipher.encipher ? cipher.encipher(line) : QString();
        if (cipherText.isEmpty() && onEmpty == EmptyCipherText::NoFrame)
            return {};
        frame.append(EncryptedMarker).append(cipherText.toLatin1());
    } else {
        frame.append(text::ToWindows1252(line));
    }
    return frame.append(EndMarker);
}

OpenedFrame OpenFrame(QByteArrayView payload, const Cipher& cipher)
{
    if (!payload.startsWith(EncryptedMarker))
        return {text::FromWindows1252(payload.toByteArray()), false};
    const QString cipherText = QString::fromLatin1(payload.sliced(EncryptedMarker.size()));
    return {cipher.decipher ? cipher.decipher(cipherText) : QString(), true};
}

// MakeFrame does not escape markers in a line, so this test has to come before it.
bool HoldsMarker(const QString& text)
{
    return text.contains(QLatin1StringView(StartMarker)) ||
           text.contains(QLatin1StringView(EndMarker));
}

} // namespace chatwire
