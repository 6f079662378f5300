#pragma once

// Symbols of libquorvaneencrypt that callers may use; everything else stays hidden.
#define QVENCRYPT_EXPORT __attribute__((visibility("default")))
