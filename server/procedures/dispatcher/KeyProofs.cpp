/*
 * Remembers, under one mutex so that threads may share it, which keys a session has shown to be
 * its organisation's.
 */
#include "KeyProofs.h"

namespace qvserver
{

bool KeyProofs::Proven(qint32 sessionSys, OwnedKey kind, qint32 key, quint64 generation) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_proofs.constFind(KeyOf(sessionSys, kind, key));
    return found != m_proofs.constEnd() && found->generation == generation &&
           std::chrono::steady_clock::now() - found->at < kMaxAge;
}

void KeyProofs::Prove(qint32 sessionSys, OwnedKey kind, qint32 key, quint64 generation)
{
    const std::lock_guard lock(m_mutex);
    // A full table is emptied whole; the dropped keys then count as unproven until proved again.
    if (m_proofs.size() >= kMaxProofs)
        m_proofs.clear();
    m_proofs.insert(KeyOf(sessionSys, kind, key), {generation, std::chrono::steady_clock::now()});
}

} // namespace qvserver
