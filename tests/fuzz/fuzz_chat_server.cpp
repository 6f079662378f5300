// The server's chat framing: the frames of a stream do not depend on how it is cut into
// reads; the cutter never holds more than its cap; a payload's line, framed again, reads back.
#include "ChatFrameCutter.h"
#include "ChatLine.h"
#include "ChatPayloadCipher.h"
#include "ChatWire.h"
#include "Encryption.h"
#include "FuzzCheck.h"

#include <QByteArrayList>

namespace
{

const ChatCipher& Cipher()
{
    static const Encryption encryption(QStringLiteral("fuzz pass phrase"));
    static const ChatCipher cipher = chatPayloadCipher(encryption);
    return cipher;
}

// Reads as a connection does, at most room() at a time; false once the cap is reached, when a
// connection is dropped.
bool Cut(ChatFrameCutter& cutter, const char* data, qsizetype length, QByteArrayList& payloads)
{
    while (length > 0) {
        if (cutter.full())
            return false;
        const qsizetype taken = qMin(length, cutter.room());
        cutter.append(QByteArrayView(data, taken));
        FuzzCheck(cutter.room() >= 0, "never more than the cap");
        data += taken;
        length -= taken;
        while (const auto payload = cutter.next())
            payloads.append(*payload);
    }
    return !cutter.full();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const qsizetype length = qsizetype(size);

    ChatFrameCutter whole(length + 1);
    QByteArrayList payloads;
    Cut(whole, bytes, length, payloads);

    ChatFrameCutter pieces(length + 1);
    QByteArrayList piecePayloads;
    ForEachPiece(bytes, length, [&](const char* piece, qsizetype pieceLength) {
        Cut(pieces, piece, pieceLength, piecePayloads);
    });
    FuzzCheck(piecePayloads == payloads, "the same frames however the stream is cut");
    FuzzCheck(pieces.takeBuffer() == whole.takeBuffer(), "the same text left over");

    // A small cap, as on a connection before its request: what it cuts, the large one cut too.
    ChatFrameCutter small(64);
    QByteArrayList smallPayloads;
    bool open = true;
    ForEachPiece(bytes, length, [&](const char* piece, qsizetype pieceLength) {
        open = open && Cut(small, piece, pieceLength, smallPayloads);
    });
    FuzzCheck(smallPayloads == payloads.mid(0, smallPayloads.size()), "a prefix of the frames");

    for (const QByteArray& payload : std::as_const(payloads)) {
        const ChatWire::OpenedFrame frame = ChatWire::openFrame(payload, Cipher());
        ChatLine::parse(frame.line).type();
        if (ChatWire::holdsMarker(frame.line))
            continue;
        const QByteArray again = ChatWire::makeFrame(frame.line, frame.enciphered, Cipher());
        if (again.isEmpty())
            continue; // an empty line is not enciphered
        ChatFrameCutter reread(again.size());
        reread.append(again);
        const auto payloadAgain = reread.next();
        FuzzCheck(payloadAgain.has_value(), "a frame of its own making is cut");
        FuzzCheck(ChatWire::openFrame(*payloadAgain, Cipher()).line == frame.line,
                  "a line framed again reads back", frame.line);
    }
    return 0;
}
