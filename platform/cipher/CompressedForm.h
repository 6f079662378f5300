#pragma once

#include <QByteArray>
#include <optional>

// The compressed form of a text's bytes: magic E1 A7 94 B3, the number of uncompressed bytes
// (32-bit little-endian), then a bzip2 stream of block size 3, absent when there are no bytes.
namespace compressed_form
{

// Largest uncompressed size accepted when unpacking.
constexpr quint32 kMaxUnpackedSize = 64 * 1024 * 1024;

std::optional<QByteArray> Pack(const QByteArray& bytes);
// Empty input and a stored length of 0 give no bytes; no magic, a broken stream, a stored
// length above kMaxUnpackedSize, or more output than the stored length plus 20 give nothing.
std::optional<QByteArray> Unpack(const QByteArray& packed);

} // namespace compressed_form
