/* libquorvaneencrypt: the payload cipher as a plain C interface, for gateway pages that load the
   library with dlopen. Texts are UTF-8 with an explicit length; results are allocated by the
   library and released with qv_free. */
#pragma once

#include "EncryptExport.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results, numbered as the automation interface numbers them. */
#define QV_S_OK ((int32_t)0)
#define QV_E_POINTER ((int32_t)0x80004003)
#define QV_E_OUTOFMEMORY ((int32_t)0x8007000E)

/* Type codes of the optional compression argument, numbered as an automation VARIANT numbers
   them; QV_VT_BYREF is or-ed into the code of an argument passed by reference. */
enum {
    QV_VT_EMPTY = 0,
    QV_VT_I2 = 2,
    QV_VT_I4 = 3,
    QV_VT_BSTR = 8,
    QV_VT_ERROR = 10,
    QV_VT_BOOL = 11,
    QV_VT_UI2 = 18,
    QV_VT_UI4 = 19,
    QV_VT_INT = 22,
    QV_VT_UINT = 23,
    QV_VT_BYREF = 0x4000
};

/* The optional argument blnCompresssion: its type code and its 32-bit value (VARIANT_TRUE is
   -1). A null pointer, or the type QV_VT_ERROR, means the argument was omitted. Compression is
   asked only by a Boolean or 16/32-bit integer passed by value whose low 16 bits are 1 or -1. */
typedef struct qv_variant {
    uint16_t vt;
    int32_t value;
} qv_variant;

typedef struct qv_encryption qv_encryption;

/* A cipher over the given pass phrase (UTF-8), or over the first line of a pass phrase file.
   NULL when the pass phrase is missing or empty or the file cannot be read. */
QVENCRYPT_EXPORT qv_encryption* qv_encryption_create(const char* pass_phrase);
QVENCRYPT_EXPORT qv_encryption* qv_encryption_create_from_file(const char* path);
QVENCRYPT_EXPORT void qv_encryption_destroy(qv_encryption* encryption);

/* EncryptSQLData / DecryptSQLData: *ret_val receives the result (empty on a cipher failure) and
   *ret_len its length in bytes when ret_len is not NULL. Answers QV_S_OK; QV_E_POINTER for a
   missing encryption, ret_val, or text with a non-zero length; QV_E_OUTOFMEMORY when a string
   cannot be allocated. */
QVENCRYPT_EXPORT int32_t qv_encrypt_sql_data(const qv_encryption* encryption, const char* text,
                                             size_t text_len, const qv_variant* blnCompresssion,
                                             char** ret_val, size_t* ret_len);
QVENCRYPT_EXPORT int32_t qv_decrypt_sql_data(const qv_encryption* encryption, const char* text,
                                             size_t text_len, const qv_variant* blnCompresssion,
                                             char** ret_val, size_t* ret_len);
QVENCRYPT_EXPORT void qv_free(char* p);

#ifdef __cplusplus
}
#endif
