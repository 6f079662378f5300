#pragma once

#include "QVCollection.h"
#include "QVWaitCursor.h"
#include "VbText.h"

#include <QVariant>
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
        QVCollection<T> sorted;
        QList<QString> values; // the sort value of each record of `sorted`, in its order
        for (const auto& record : colCollection) {
            if (!record)
                return std::nullopt;
            const QVariant value = field(*record, strPropertyName);
            const QVariant key = field(*record, strSysName);
            if (!value.isValid() || !key.isValid())
                return std::nullopt;
            const QString text = value.toString();
            const QString keyText = key.toString();
            if (sorted.Contains(keyText))
                continue;
            qsizetype at = 0;
            while (at < values.size() && !SortsAfter(values[at], text, blnCompareNumeric))
                ++at;
            sorted.Add(record, keyText, at < values.size() ? static_cast<int>(at) + 1 : 0);
            values.insert(at, text);
        }
        return sorted;
    }

private:
    // Whether a record already placed with the value `placed` goes after one with `value`.
    static bool SortsAfter(const QString& placed, const QString& value, bool blnCompareNumeric)
    {
        if (blnCompareNumeric)
            return vb::Val(placed) > vb::Val(value);
        return placed.toUpper() > value.toUpper();
    }
};
