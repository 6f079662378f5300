/*
 * Enciphers and deciphers payload text with a key derived from a shared pass phrase. Each call
 * asks cipherKey for the key, which prefers a phrase set by SetPassPhrase and otherwise uses the
 * first line of the configuration file. The phrase lives in one process-wide store guarded by a
 * mutex, so a change reaches every instance at its next call.
 */
#include "QVFunctionsCipher.h"

#include "PayloadCipher.h"
#include "QVConfigFile.h"

#include <QMutex>
#include <optional>

namespace
{

const QString kPassPhraseFileName = QStringLiteral("cipher-passphrase");

struct PassPhraseStore {
    QMutex mutex;
    QString strSet;
    std::optional<QString> strFromFile;
};

PassPhraseStore& passPhraseStore()
{
    static PassPhraseStore store;
    return store;
}

QString passPhraseFromFile()
{
#ifdef QV_CIPHER_PASSPHRASE_FILE
    const QString strBuildTreeCopy = QStringLiteral(QV_CIPHER_PASSPHRASE_FILE);
#else
    const QString strBuildTreeCopy;
#endif
    const std::optional<QByteArrayList> lines =
        config::LinesBesideProgram(kPassPhraseFileName, strBuildTreeCopy);
    if (!lines) {
        qWarning("Payload cipher: no pass phrase set and no %s file found",
                 qPrintable(kPassPhraseFileName));
        return {};
    }
    return lines->isEmpty() ? QString() : QString::fromUtf8(lines->first());
}

// The 16-byte key, or nothing when no pass phrase is configured.
std::optional<QByteArray> cipherKey()
{
    PassPhraseStore& store = passPhraseStore();
    QMutexLocker lock(&store.mutex);
    QString strPassPhrase = store.strSet;
    if (strPassPhrase.isEmpty()) {
        // Even an empty result is stored, so a missing file is looked for, and warned about, only
        // once. The lock is held during the read, so two threads cannot both do it.
        if (!store.strFromFile)
            store.strFromFile = passPhraseFromFile();
        strPassPhrase = *store.strFromFile;
    }
    if (strPassPhrase.isEmpty())
        return std::nullopt;
    return cipher::KeyOf(strPassPhrase);
}

} // namespace

QString QVFunctionsCipher::EncryptCompress(const QString& strUnencrypted) const
{
    // Needed because padding would turn an empty text into one full cipher block instead of "".
    if (strUnencrypted.isEmpty())
        return {};
    const std::optional<QByteArray> key = cipherKey();
    return key ? cipher::Encipher(*key, strUnencrypted, false) : QString();
}

QString QVFunctionsCipher::DecryptInflate(const QString& strEncrypted, bool blnUseCompression) const
{
    const std::optional<QByteArray> key = cipherKey();
    return key ? cipher::Decipher(*key, strEncrypted, blnUseCompression) : QString();
}

void QVFunctionsCipher::SetPassPhrase(const QString& strPassPhrase)
{
    PassPhraseStore& store = passPhraseStore();
    QMutexLocker lock(&store.mutex);
    // Setting "" leaves strFromFile alone, so the file's phrase returns without a second read.
    store.strSet = strPassPhrase;
}
