// The payload decipher: any text deciphers to a text or to "" without harm, and so does any
// compressed form inside a well enciphered text; what is enciphered deciphers back.
// The first byte picks the way: 0 the text as cipher text, 1 the rest as a compressed form
// (enciphered first, so that it reaches the unpacking), 2 the rest as ASCII text enciphered
// with compression and deciphered again.
#include "Encryption.h"
#include "FuzzCheck.h"

namespace
{

const Encryption& Cipher()
{
    static const Encryption encryption(QStringLiteral("fuzz pass phrase"));
    return encryption;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    switch (data[0] % 3) {
    case 0:
        Cipher().DecryptSQLData(QString::fromLatin1(rest));
        Cipher().DecryptSQLData(QString::fromLatin1(rest), QVariant(true));
        break;
    case 1: {
        const QString cipherText = Cipher().EncryptSQLData(QString::fromLatin1(rest.toBase64()));
        FuzzCheck(rest.isEmpty() || !cipherText.isEmpty(), "Base64 text enciphers");
        Cipher().DecryptSQLData(cipherText, QVariant(true));
        break;
    }
    default: {
        QByteArray ascii = rest;
        for (char& c : ascii)
            c = char(c & 0x7F);
        const QString text = QString::fromLatin1(ascii);
        const QString cipherText = Cipher().EncryptSQLData(text, QVariant(true));
        FuzzCheck(Cipher().DecryptSQLData(cipherText, QVariant(true)) == text,
                  "a compressed text deciphers back", text);
    }
    }
    return 0;
}
