// The client's chat frame reader: the lines of a stream do not depend on how it is cut into
// arrivals, and reading never keeps more than its limit.
#include "FuzzCheck.h"
#include "QVFunctionsChat.h"
#include "QVFunctionsCipher.h"
#include "Windows1252.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVFunctionsCipher::SetPassPhrase(QStringLiteral("fuzz pass phrase"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const QVFunctionsCipher cipher;

    QVChatFrameReader whole(cipher);
    const QStringList lines =
        whole.Read(text::FromWindows1252(QByteArray::fromRawData(bytes, qsizetype(size))));

    QVChatFrameReader pieces(cipher);
    QStringList pieceLines;
    ForEachPiece(bytes, qsizetype(size), [&](const char* piece, qsizetype length) {
        pieceLines += pieces.Read(text::FromWindows1252(QByteArray::fromRawData(piece, length)));
    });
    FuzzCheck(pieceLines == lines, "the same lines however the stream is cut",
              pieceLines.join(u'\n') + QStringLiteral("\n---\n") + lines.join(u'\n'));
    return 0;
}
