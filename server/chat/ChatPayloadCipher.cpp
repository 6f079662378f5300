#include "ChatPayloadCipher.h"

#include "Encryption.h"

ChatCipher chatPayloadCipher(const Encryption& encryption)
{
    ChatCipher cipher;
    cipher.encipher = [encryption](const QString& line) { return encryption.EncryptSQLData(line); };
    cipher.decipher = [encryption](const QString& cipherText) {
        return encryption.DecryptSQLData(cipherText);
    };
    return cipher;
}
