#pragma once

#include <QString>

namespace qvserver
{

// scrypt's cost of the passwords the server stores.
inline constexpr quint64 kPasswordCost = 16384;

// Salted password hashes: scrypt (N costN, a power of two from 2 to 2^20; r 8, p 1; 16 MiB each at
// kPasswordCost) with a 16-byte random salt per password, stored as "scrypt$N$r$p$salt$hash"
// (Base64), so that VerifyPassword reads the cost back. At most PasswordHashSlots() hashes run at
// once, in the whole process; the others wait for a slot.
QString HashPassword(const QString& password, quint64 costN = kPasswordCost);
// True when the password gives the stored hash; false for any hash that cannot be read.
bool VerifyPassword(const QString& password, const QString& stored);
// How many hashes run at once: half the cores, at least 1 and at most 4 (a bound on memory).
int PasswordHashSlots();
// Random bytes from OpenSSL's generator.
QByteArray RandomBytes(int count);

} // namespace qvserver
