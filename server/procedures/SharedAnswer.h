#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>

namespace qvserver
{

// An answer that many requests share: its rowset, and its enciphered text made once per cipher
// key and then reused. The keys are told apart by a fingerprint, never the key itself.
class SharedAnswer
{
public:
    using Encipher = std::function<QByteArray(const rowset::Recordset& rows)>;

    explicit SharedAnswer(rowset::Recordset rows) : m_rows(std::move(rows)) {}

    const rowset::Recordset& Rows() const { return m_rows; }
    // The text enciphered with the key of the fingerprint: made by encipher on first use (other
    // callers wait for it), the same bytes afterwards.
    QByteArray Enciphered(const QByteArray& keyFingerprint, const Encipher& encipher) const;

private:
    const rowset::Recordset m_rows;
    mutable std::mutex m_mutex;
    mutable QHash<QByteArray, QByteArray> m_enciphered; // by key fingerprint
};

} // namespace qvserver
