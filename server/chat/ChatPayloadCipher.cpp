#include "ChatPayloadCipher.h"

#include "Encryption.h"

chatwire::Cipher chatPayloadCipher(const Encryption& encryption)
{
    chatwire::Cipher cipher;
    cipher.encipher = [encryption](const QString& line) { return encryption.EncryptSQLData(line); };
    cipher.decipher = [encryption](const QString& cipherText) {
        return encryption.DecryptSQLData(cipherText);
    };
    return cipher;
}
