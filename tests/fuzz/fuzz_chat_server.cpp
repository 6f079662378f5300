// The chat framing as the server reads it (text outside frames held against the cap): the
// frames of a stream do not depend on how it is cut into reads; the reader never holds more
// than its cap; a payload's line, framed again, reads back.
#include "ChatFrameReader.h"
#include "ChatFrames.h"
#include "ChatLine.h"
#include "ChatPayloadCipher.h"
#include "Encryption.h"
#include "FuzzCheck.h"

#include <QByteArrayList>

namespace
{

using chatwire::FrameReader;

const chatwire::Cipher& Cipher()
{
    static const Encryption encryption(QStringLiteral("fuzz pass phrase"));
    static const chatwire::Cipher cipher = chatPayloadCipher(encryption);
    return cipher;
}

// Reads as a connection does, at most room() at a time; false once the cap is reached, when a
// connection is dropped.
bool Cut(FrameReader& cutter, const char* data, qsizetype length, QByteArrayList& payloads)
{
    while (length > 0) {
        if (cutter.Full())
            return false;
        const qsizetype taken = qMin(length, cutter.Room());
        cutter.Append(QByteArrayView(data, taken));
        FuzzCheck(cutter.Room() >= 0, "never more than the cap");
        data += taken;
        length -= taken;
        while (const auto payload = cutter.Next())
            payloads.append(*payload);
    }
    return !cutter.Full();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const qsizetype length = qsizetype(size);

    FrameReader whole(length + 1, FrameReader::Unframed::Held);
    QByteArrayList payloads;
    Cut(whole, bytes, length, payloads);

    FrameReader pieces(length + 1, FrameReader::Unframed::Held);
    QByteArrayList piecePayloads;
    ForEachPiece(bytes, length, [&](const char* piece, qsizetype pieceLength) {
        Cut(pieces, piece, pieceLength, piecePayloads);
    });
    FuzzCheck(piecePayloads == payloads, "the same frames however the stream is cut");
    FuzzCheck(pieces.TakeBuffer() == whole.TakeBuffer(), "the same text left over");

    // A small cap, as on a connection before its request: what it cuts, the large one cut too.
    FrameReader small(64, FrameReader::Unframed::Held);
    QByteArrayList smallPayloads;
    bool open = true;
    ForEachPiece(bytes, length, [&](const char* piece, qsizetype pieceLength) {
        open = open && Cut(small, piece, pieceLength, smallPayloads);
    });
    FuzzCheck(smallPayloads == payloads.mid(0, smallPayloads.size()), "a prefix of the frames");

    for (const QByteArray& payload : std::as_const(payloads)) {
        const chatwire::OpenedFrame frame = chatwire::OpenFrame(payload, Cipher());
        ChatLine::parse(frame.line).type();
        if (chatwire::HoldsMarker(frame.line))
            continue;
        const QByteArray again = chatwire::MakeFrame(frame.line, frame.enciphered, Cipher());
        if (again.isEmpty())
            continue; // an empty line is not enciphered
        FrameReader reread(again.size(), FrameReader::Unframed::Held);
        reread.Append(again);
        const auto payloadAgain = reread.Next();
        FuzzCheck(payloadAgain.has_value(), "a frame of its own making is cut");
        FuzzCheck(chatwire::OpenFrame(*payloadAgain, Cipher()).line == frame.line,
                  "a line framed again reads back", frame.line);
    }
    return 0;
}
