#pragma once

#include <QString>

// QVFunctions members: payload cipher (EncryptCompress, DecryptInflate).
// AES-128-CBC, key = MD5 of the pass phrase's windows-1252 bytes, zero initial vector, PKCS#7
// padding, carried as Base64. Every call builds its cipher afresh; any failure gives "".
class QVFunctionsCipher
{
public:
    // Base64 cipher text of strUnencrypted (never compressed); "" for "" and on any failure.
    QString EncryptCompress(const QString& strUnencrypted) const;
    // Plain text of the Base64 cipher text strEncrypted; with blnUseCompression the deciphered
    // text is the compressed form (Base64 of magic, length, bzip2 stream) and is inflated.
    QString DecryptInflate(const QString& strEncrypted, bool blnUseCompression) const;

    // The pass phrase in use from now on; "" returns to the configuration file, which is read
    // once: "cipher-passphrase" beside the program, else the build tree's copy.
    static void SetPassPhrase(const QString& strPassPhrase);
};
