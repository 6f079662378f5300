/*
 * Wraps Encryption in a heap-allocated handle for C callers. Both directions run through one
 * helper, which checks the pointers, converts the text and the compression argument, calls the
 * chosen method and copies its result into malloc memory. A handle comes from one of the two
 * create functions and ends with qv_encryption_destroy; each result is released separately with
 * qv_free.
 */
#include "quorvaneencrypt.h"

#include "Encryption.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct qv_encryption {
    Encryption encryption;
};

namespace
{

// The automation argument as the C++ class takes it.
std::optional<QVariant> toVariant(const qv_variant* argument)
{
    if (!argument || argument->vt == QV_VT_ERROR)
        return std::nullopt;
    const auto low = quint16(argument->value & 0xFFFF);
    switch (argument->vt) {
    case QV_VT_BOOL:
        return QVariant(low == 1 || low == 0xFFFF);
    case QV_VT_I2:
        // fromValue keeps the 16-bit type, so CompressionRequested sees a Short, here -1 when low
        // is 0xFFFF.
        return QVariant::fromValue(qint16(low));
    case QV_VT_UI2:
        return QVariant::fromValue(low);
    case QV_VT_I4:
    case QV_VT_INT:
        return QVariant(qint32(argument->value));
    case QV_VT_UI4:
    case QV_VT_UINT:
        return QVariant(quint32(argument->value));
    // A by-reference code such as 0x400B (QV_VT_BYREF with QV_VT_BOOL) matches no case and ends
    // here as an invalid QVariant, which leaves compression off.
    default:
        return QVariant();
    }
}

using Method = QString (Encryption::*)(const QString&, const std::optional<QVariant>&) const;

// *ret_val is cleared before any work, so running out of memory leaves it null; *ret_len is
// written only on success.
int32_t call(Method method, const qv_encryption* encryption, const char* text, size_t text_len,
             const qv_variant* blnCompresssion, char** ret_val, size_t* ret_len)
{
    if (!encryption || !ret_val || (!text && text_len > 0))
        return QV_E_POINTER;
    *ret_val = nullptr;
    try {
        const QString strText = QString::fromUtf8(text, qsizetype(text_len));
        const QByteArray result =
            (encryption->encryption.*method)(strText, toVariant(blnCompresssion)).toUtf8();
        auto* copy = static_cast<char*>(std::malloc(size_t(result.size()) + 1));
        if (!copy)
            return QV_E_OUTOFMEMORY;
        // The extra byte is the terminating zero that QByteArray keeps behind its data, so an
        // empty result is still a valid one-byte allocation.
        std::memcpy(copy, result.constData(), size_t(result.size()) + 1);
        *ret_val = copy;
        if (ret_len)
            *ret_len = size_t(result.size());
        return QV_S_OK;
    } catch (const std::bad_alloc&) {
        return QV_E_OUTOFMEMORY;
    }
}

} // namespace

qv_encryption* qv_encryption_create(const char* pass_phrase)
{
    if (!pass_phrase || !*pass_phrase)
        return nullptr;
    return new (std::nothrow) qv_encryption{Encryption(QString::fromUtf8(pass_phrase))};
}

qv_encryption* qv_encryption_create_from_file(const char* path)
{
    if (!path)
        return nullptr;
    std::optional<Encryption> encryption = Encryption::FromPassPhraseFile(QString::fromUtf8(path));
    if (!encryption)
        return nullptr;
    return new (std::nothrow) qv_encryption{std::move(*encryption)};
}

void qv_encryption_destroy(qv_encryption* encryption)
{
    delete encryption;
}

int32_t qv_encrypt_sql_data(const qv_encryption* encryption, const char* text, size_t text_len,
                            const qv_variant* blnCompresssion, char** ret_val, size_t* ret_len)
{
    return call(&Encryption::EncryptSQLData, encryption, text, text_len, blnCompresssion, ret_val,
                ret_len);
}

int32_t qv_decrypt_sql_data(const qv_encryption* encryption, const char* text, size_t text_len,
                            const qv_variant* blnCompresssion, char** ret_val, size_t* ret_len)
{
    return call(&Encryption::DecryptSQLData, encryption, text, text_len, blnCompresssion, ret_val,
                ret_len);
}

void qv_free(char* p)
{
    // Must stay the counterpart of the malloc in call.
    std::free(p);
}
