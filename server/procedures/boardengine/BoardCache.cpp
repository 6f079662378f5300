#include "BoardCache.h"

#include "ProcessMemory.h"
#include "ServerLog.h"

#include <utility>

namespace qvserver
{

struct BoardCache::Slot {
    BoardKey key;
    quint64 generation = 0;
    std::chrono::steady_clock::time_point built;
    quint64 lastUse = 0;
    Snapshot snapshot; // null while it is read
    bool failed = false;
    bool renewing = false; // past its age, being read anew by one caller
    bool stale = false;    // a row changed while it was read: what is read is not kept
    QSet<qint32> changed;  // the contacts whose rows changed while it was renewed
};

size_t qHash(const BoardKey& key, size_t seed)
{
    return qHashMulti(seed, key.organizationSys, key.call);
}

BoardCache::BoardCache(Clock clock) : BoardCache(std::move(clock), Limits()) {}

BoardCache::BoardCache(Clock clock, Limits limits) : m_clock(std::move(clock)), m_limits(limits)
{
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
}

bool BoardCache::Young(const Slot& slot) const
{
    return m_clock() - slot.built < kMaxAge;
}

BoardCache::Snapshot BoardCache::Get(const BoardKey& key, quint64 generation, const Read& read)
{
    // What the call lets go of goes after the lock is released: a board's rows take
    // milliseconds to free, and other boards' readers would wait.
    std::vector<std::shared_ptr<Slot>> released;
    std::vector<Snapshot> dropped;
    std::shared_ptr<Slot> renewed; // the kept snapshot past its age that this call reads anew
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto found = m_slots.constFind(key);
        if (found == m_slots.constEnd() || (*found)->generation < generation)
            break;
        const std::shared_ptr<Slot> slot = *found;
        slot->lastUse = ++m_uses;
        if (Young(*slot)) {
            m_built.wait(lock, [&] { return slot->snapshot || slot->failed; });
            if (slot->snapshot)
                return slot->snapshot;
            continue;
        }
        if (slot->snapshot && slot->renewing)
            return slot->snapshot;
        if (slot->snapshot) {
            slot->renewing = true;
            slot->stale = false;
            slot->changed.clear();
            renewed = slot;
        }
        break;
    }

    auto slot = std::make_shared<Slot>();
    slot->key = key;
    slot->generation = generation;
    slot->built = m_clock();
    slot->lastUse = ++m_uses;
    if (!renewed) {
        released.push_back(m_slots.value(key));
        m_slots.insert(key, slot);
    }
    lock.unlock();
    released.clear();
    Snapshot snapshot;
    try {
        snapshot = read();
    } catch (...) {
        lock.lock();
        if (renewed)
            renewed->renewing = false;
        slot->failed = true;
        if (m_slots.value(key) == slot)
            m_slots.remove(key);
        m_built.notify_all();
        throw;
    }
    // Not while a changed row is put in place: it would miss what is kept now.
    const std::lock_guard changes(m_changes);
    lock.lock();
    if (renewed) {
        // A renewal that finds the same rows keeps the old snapshot and its answers; one that
        // a changed row overtook is dropped, the changed one stays.
        renewed->renewing = false;
        if (m_slots.value(key) != renewed)
            return snapshot;
        if (renewed->stale) {
            // Rows changed meanwhile: those the kept snapshot has read again since.
            Snapshot merged = snapshot->WithRowsOf(*renewed->snapshot, renewed->changed);
            if (!merged)
                return snapshot;
            dropped.push_back(std::exchange(snapshot, std::move(merged)));
        }
        if (renewed->snapshot->SameRows(*snapshot))
            dropped.push_back(std::exchange(snapshot, renewed->snapshot));
        slot->snapshot = snapshot;
        released.push_back(m_slots.value(key));
        m_slots.insert(key, slot);
    } else {
        slot->snapshot = snapshot;
        if (slot->stale && m_slots.value(key) == slot)
            m_slots.remove(key);
        m_built.notify_all();
    }
    if (m_slots.value(key) == slot)
        Evict(slot, released);
    return snapshot;
}

bool BoardCache::Ready(const BoardKey& key, quint64 generation) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_slots.constFind(key);
    if (found == m_slots.constEnd() || (*found)->generation < generation || !(*found)->snapshot)
        return false;
    return Young(**found) || (*found)->renewing;
}

void BoardCache::RowChanged(qint32 organizationSys, qint32 contactSys, const Reread& reread)
{
    const std::lock_guard changes(m_changes);
    QVector<std::pair<std::shared_ptr<Slot>, Snapshot>> kept;
    {
        const std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<Slot>& slot : std::as_const(m_slots)) {
            if (slot->key.organizationSys != organizationSys)
                continue;
            if (!slot->snapshot || slot->renewing) {
                slot->stale = true;
                slot->changed.insert(contactSys);
            }
            if (slot->snapshot)
                kept.append({slot, slot->snapshot});
        }
    }
    for (const auto& [slot, snapshot] : std::as_const(kept)) {
        Snapshot changed;
        try {
            changed = reread(*snapshot);
        } catch (const std::exception& failure) {
            qCWarning(serverLog).noquote()
                << "board row not read again, the board is -" << failure.what();
        }
        const std::lock_guard lock(m_mutex);
        if (m_slots.value(slot->key) != slot || slot->snapshot != snapshot)
            continue;
        if (changed)
            slot->snapshot = changed;
        else
            m_slots.remove(slot->key);
    }
}

int BoardCache::Size() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_slots.size());
}

qsizetype BoardCache::Bytes() const
{
    const std::lock_guard lock(m_mutex);
    qsizetype bytes = 0;
    for (const std::shared_ptr<Slot>& slot : m_slots) {
        if (slot->snapshot)
            bytes += slot->snapshot->Bytes();
    }
    return bytes;
}

// Drops the snapshots unused longest, other than the one just kept, until the organisation's
// and all fit their bounds, and until those dropped make up what the process holds beyond its
// own (it lets go of them after the call).
void BoardCache::Evict(const std::shared_ptr<Slot>& kept,
                       std::vector<std::shared_ptr<Slot>>& released)
{
    qsizetype beyondProcess = m_limits.process > 0 ? ResidentBytes() - m_limits.process : 0;
    for (;;) {
        qsizetype ofOrganization = 0;
        qsizetype all = 0;
        auto oldest = m_slots.end();
        auto oldestOfOrganization = m_slots.end();
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            const Slot& slot = **it;
            const qsizetype bytes = slot.snapshot ? slot.snapshot->Bytes() : 0;
            all += bytes;
            if (slot.key.organizationSys == kept->key.organizationSys)
                ofOrganization += bytes;
            if (*it == kept || !slot.snapshot)
                continue;
            if (oldest == m_slots.end() || slot.lastUse < (*oldest)->lastUse)
                oldest = it;
            if (slot.key.organizationSys == kept->key.organizationSys &&
                (oldestOfOrganization == m_slots.end() ||
                 slot.lastUse < (*oldestOfOrganization)->lastUse))
                oldestOfOrganization = it;
        }
        auto evicted = m_slots.end();
        if (ofOrganization > m_limits.perOrganization && oldestOfOrganization != m_slots.end())
            evicted = oldestOfOrganization;
        else if ((all > m_limits.total || beyondProcess > 0) && oldest != m_slots.end())
            evicted = oldest;
        else
            return;
        beyondProcess -= (*evicted)->snapshot->Bytes();
        released.push_back(*evicted);
        m_slots.erase(evicted);
    }
}

} // namespace qvserver
