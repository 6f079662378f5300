#pragma once

#include <QHashFunctions>
#include <QStringView>

namespace rowset
{

// An attribute or column name as the key of a QHash or QSet. Qt's seeded string hash costs
// over 100 ns for a short name on some processors (its AES path), far more than the look-up
// it serves; so the name is hashed unseeded (a few ns) and the seed mixed into that hash.
struct NameKey {
    QStringView name; // the text lives as long as the key

    friend bool operator==(NameKey a, NameKey b) { return a.name == b.name; }
};

inline size_t qHash(NameKey key, size_t seed)
{
    return ::qHash(qHashBits(key.name.data(), size_t(key.name.size()) * sizeof(QChar)), seed);
}

} // namespace rowset
