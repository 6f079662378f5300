#pragma once

#include "QVError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// A keyed collection of shared records, in insertion order: items are reached by position
// (from 1) or by an optional text key, compared without regard to case. Copies share the
// records, they do not duplicate them.
//
// Failures throw QVError: 9 for a position outside 1..Count(), 5 for a key that is not in the
// collection, 457 for a key that is already taken.
template <class T> class QVCollection
{
public:
    using Pointer = std::shared_ptr<T>;

    int Count() const { return static_cast<int>(m_items.size()); }

    // Adds the record at the end, or before the record at position `before` when it is not 0.
    void Add(Pointer item, const QString& key = QString(), int before = 0)
    {
        const QString folded = Fold(key);
        if (!key.isEmpty() && m_byKey.contains(folded))
            throw QVError(457, "This key is already associated with an element of this collection");
        if (before != 0)
            CheckIndex(before);
        const qsizetype at = before == 0 ? m_items.size() : before - 1;
        m_items.insert(at, item);
        m_keys.insert(at, folded);
        if (!key.isEmpty())
            m_byKey.insert(folded, item);
    }

    const Pointer& Item(int index) const
    {
        CheckIndex(index);
        return m_items.at(index - 1);
    }

    const Pointer& Item(const QString& key) const
    {
        const auto it = m_byKey.constFind(Fold(key));
        if (key.isEmpty() || it == m_byKey.constEnd())
            throw QVError(5, "Invalid procedure call or argument");
        return it.value();
    }

    // The record under the key, or nullptr when the key is not in the collection.
    Pointer Find(const QString& key) const
    {
        return key.isEmpty() ? nullptr : m_byKey.value(Fold(key));
    }

    bool Contains(const QString& key) const
    {
        return !key.isEmpty() && m_byKey.contains(Fold(key));
    }

    void Remove(int index)
    {
        CheckIndex(index);
        const QString folded = m_keys.at(index - 1);
        m_items.removeAt(index - 1);
        m_keys.removeAt(index - 1);
        if (!folded.isEmpty())
            m_byKey.remove(folded);
    }

    void Remove(const QString& key)
    {
        const qsizetype at = key.isEmpty() ? -1 : m_keys.indexOf(Fold(key));
        if (at < 0)
            throw QVError(5, "Invalid procedure call or argument");
        Remove(static_cast<int>(at) + 1);
    }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    static QString Fold(const QString& key) { return key.toCaseFolded(); }

    void CheckIndex(int index) const
    {
        if (index < 1 || index > Count())
            throw QVError(9, "Subscript out of range");
    }

    QList<Pointer> m_items;
    QList<QString> m_keys; // folded key of each item, empty when it has none
    QHash<QString, Pointer> m_byKey;
};
