#pragma once

#include "OwnedKey.h"

#include <QHash>
#include <chrono>
#include <mutex>

namespace qvserver
{

// Keys that a session has shown to be of its organisation, so that its board reads, sent
// again and again with the same keys, ask the database once: a proof holds while the
// organisation's generation has not moved on, for kMaxAge. At most kMaxProofs are kept.
class KeyProofs
{
public:
    static constexpr std::chrono::seconds kMaxAge{60};
    static constexpr int kMaxProofs = 100000;

    bool Proven(qint32 sessionSys, OwnedKey kind, qint32 key, quint64 generation) const;
    void Prove(qint32 sessionSys, OwnedKey kind, qint32 key, quint64 generation);

private:
    struct Proof {
        quint64 generation = 0;
        std::chrono::steady_clock::time_point at;
    };
    // The session and the kind, then the key.
    using Key = std::pair<quint64, qint32>;
    static Key KeyOf(qint32 sessionSys, OwnedKey kind, qint32 key)
    {
        return {quint64(quint32(sessionSys)) << 8 | quint64(kind), key};
    }

    mutable std::mutex m_mutex;
    QHash<Key, Proof> m_proofs;
};

} // namespace qvserver
