/*
 * Converts bytes to and from a header followed by a bzip2 stream. Pack writes the uncompressed
 * length into the header, and Unpack checks that length before it decompresses, then uses it to
 * cap the output buffer. Neither keeps state between calls.
 */
#include "CompressedForm.h"

#include <QtEndian>
#include <bzlib.h>
#include <climits>
#include <memory>

namespace compressed_form
{
namespace
{

const QByteArray kMagic("\xE1\xA7\x94\xB3", 4);
constexpr qsizetype kHeaderSize = 8;
constexpr int kBlockSize100k = 3;
constexpr quint32 kUnpackSlack = 20;

} // namespace

std::optional<QByteArray> Pack(const QByteArray& bytes)
{
    // Half of UINT_MAX lets streamSize below be computed in 32 bits without wrapping.
    if (quint64(bytes.size()) > UINT_MAX / 2)
        return std::nullopt;
    const auto length = quint32(bytes.size());
    QByteArray packed = kMagic;
    packed.resize(kHeaderSize);
    qToLittleEndian(length, packed.data() + 4);
    if (length == 0)
        return packed;

    // bzip2's documented worst case: 1% larger plus 600 bytes.
    unsigned int streamSize = length + length / 100 + 600;
    // Room for the worst case first, 1610 bytes for 1000 of input; bzip2 then sets streamSize to
    // what it wrote, and the rest is cut off.
    packed.resize(kHeaderSize + streamSize);
    if (BZ2_bzBuffToBuffCompress(packed.data() + kHeaderSize, &streamSize,
                                 const_cast<char*>(bytes.constData()), length, kBlockSize100k, 0,
                                 0) != BZ_OK)
        return std::nullopt;
    packed.truncate(kHeaderSize + streamSize);
    return packed;
}

std::optional<QByteArray> Unpack(const QByteArray& packed)
{
    if (packed.isEmpty())
        return QByteArray();
    if (packed.size() < kHeaderSize || !packed.startsWith(kMagic))
        return std::nullopt;
    const auto storedLength = qFromLittleEndian<quint32>(packed.constData() + 4);
    if (storedLength == 0)
        return QByteArray();
    if (storedLength > kMaxUnpackedSize)
        return std::nullopt;
    const qsizetype limit = qsizetype(storedLength) + kUnpackSlack;
    const qsizetype streamSize = packed.size() - kHeaderSize;
    if (streamSize > qsizetype(UINT_MAX))
        return std::nullopt;

    bz_stream stream = {};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return std::nullopt;
    std::unique_ptr<bz_stream, decltype(&BZ2_bzDecompressEnd)> guard(&stream, BZ2_bzDecompressEnd);
    stream.next_in = const_cast<char*>(packed.constData() + kHeaderSize);
    stream.avail_in = unsigned(streamSize);

    // The buffer grows up to one byte beyond the limit, which tells an overflow apart from a
    // stream that ends exactly at the limit.
    QByteArray output(qMin(limit + 1, qMax<qsizetype>(4096, 8 * streamSize)), Qt::Uninitialized);
    qsizetype produced = 0;
    for (;;) {
        // Set anew each round, since the resize below may move the buffer.
        stream.next_out = output.data() + produced;
        stream.avail_out = unsigned(output.size() - produced);
        const int rc = BZ2_bzDecompress(&stream);
        produced = output.size() - stream.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        // BZ_OK with room left means the input ran out before the end of the stream; a full buffer
        // of limit + 1 bytes means too much output. Only a full buffer below that size grows.
        if (rc != BZ_OK || stream.avail_out != 0 || output.size() > limit)
            return std::nullopt;
        output.resize(qMin(limit + 1, output.size() * 2));
    }
    // With a stored length of 100 the limit is 120 and the buffer at most 121 bytes: a stream that
    // ends after 120 bytes passes, one that ends after 121 fails.
    if (produced > limit)
        return std::nullopt;
    output.truncate(produced);
    return output;
}

} // namespace compressed_form
