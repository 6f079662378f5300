#pragma once

#include <QString>

namespace qvserver
{

// Salted password hashes: scrypt (N 16384, r 8, p 1) with a 16-byte random salt per password,
// stored as "scrypt$N$r$p$salt$hash" (Base64).
QString HashPassword(const QString& password);
// True when the password gives the stored hash; false for any hash that cannot be read.
bool VerifyPassword(const QString& password, const QString& stored);
// Random bytes from OpenSSL's generator.
QByteArray RandomBytes(int count);

} // namespace qvserver
