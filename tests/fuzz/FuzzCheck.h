#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A property of a fuzz target: when it does not hold, the input is reported like a crash.
inline void FuzzCheck(bool holds, const char* what, const QString& detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

// The lengths of the pieces a stream arrives in, taken from its own bytes, so that every input
// also tries one way of cutting itself: 1 to 16 bytes per piece.
template <typename Piece> void ForEachPiece(const char* data, qsizetype size, Piece piece)
{
    for (qsizetype at = 0; at < size;) {
        const qsizetype length = qMin<qsizetype>(1 + (uchar(data[at]) * 7 + at) % 16, size - at);
        piece(data + at, length);
        at += length;
    }
}
