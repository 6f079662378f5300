#pragma once

#include "QVCollection.h"
#include "QVWaitCursor.h"
#include "VbText.h"

#include <QVariant>
#include <algorithm>
#include <optional>

// Reads a record's field by its name at run time: the record's own
// `QVariant FieldValue(const QString& name) const`, an invalid QVariant for a field it lacks.
struct QVRecordField {
    template <class T> QVariant operator()(const T& record, const QString& name) const
    {
        return record.FieldValue(name);
    }
};

// A record's own key: its `Key()` method or its `Key` field.
template <class T> QString QVRecordKey(const T& record)
{
    if constexpr (requires { record.Key(); })
        return record.Key();
    else
        return record.Key;
}

// QVFunctions members: record collections. The collections hold shared records: a copy or a
// sorted collection shares them with the input.
class QVFunctionsCollections
{
public:
    // Empties the collection.
    template <class T> void ClearCollection(QVCollection<T>& colCollection) const
    {
        for (int n = colCollection.Count(); n > 0; --n)
            colCollection.Remove(1);
    }

    // A new collection of the same records in the same order, each under its own key;
    // a missing record or one whose key is already taken is left out.
    template <class T> QVCollection<T> CopyCollection(const QVCollection<T>& colCollection) const
    {
        QVCollection<T> copy;
        for (const auto& record : colCollection) {
            if (!record)
                continue;
            const QString key = QVRecordKey(*record);
            if (!copy.Contains(key))
                copy.Add(record, key);
        }
        return copy;
    }

    // A new collection of the records sorted by the field strPropertyName (as a number when
    // blnCompareNumeric, else as upper-case text), records of equal value in their input order,
    // each under the text of its field strSysName. A record whose key is already taken is left
    // out. No collection when a record lacks one of the fields.
    template <class T, class Field = QVRecordField>
    std::optional<QVCollection<T>>
    SortItemCollection(const QVCollection<T>& colCollection, const QString& strPropertyName,
                       const QString& strSysName, bool blnCompareNumeric, Field field = {}) const
    {
        QVWaitCursor hourglass;
        struct Entry {
            typename QVCollection<T>::Pointer record;
            QString key;
            QString text; // upper case, for text order
            double number = 0;
        };
        QList<Entry> entries;
        QVCollection<T> seen; // the keys taken, compared as the collection compares them
        for (const auto& record : colCollection) {
            if (!record)
                return std::nullopt;
            const QVariant value = field(*record, strPropertyName);
            const QVariant key = field(*record, strSysName);
            if (!value.isValid() || !key.isValid())
                return std::nullopt;
            const QString keyText = key.toString();
            if (seen.Contains(keyText))
                continue;
            seen.Add(record, keyText);
            const QString text = value.toString();
            entries.append({record, keyText, blnCompareNumeric ? QString() : text.toUpper(),
                            blnCompareNumeric ? vb::Val(text) : 0});
        }
        // Sorted once rather than placed one by one: equal values keep their input order.
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            return blnCompareNumeric ? a.number < b.number : a.text < b.text;
        });
        QVCollection<T> sorted;
        for (const Entry& entry : std::as_const(entries))
            sorted.Add(entry.record, entry.key);
        return sorted;
    }
};
