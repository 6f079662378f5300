#include "BoardCache.h"

namespace qvserver
{

struct BoardCache::Slot {
    BoardKey key;
    quint64 generation = 0;
    std::chrono::steady_clock::time_point built;
    quint64 lastUse = 0;
    std::shared_ptr<const SharedAnswer> answer; // null while it is built
    bool failed = false;
    bool renewing = false; // past its age, being built anew by one caller
};

namespace
{

bool SameRows(const rowset::Recordset& a, const rowset::Recordset& b)
{
    if (a.ColumnCount() != b.ColumnCount() || a.RecordCount() != b.RecordCount())
        return false;
    for (int column = 0; column < a.ColumnCount(); ++column) {
        if (a.ColumnName(column) != b.ColumnName(column))
            return false;
    }
    for (int row = 0; row < a.RecordCount(); ++row) {
        for (int column = 0; column < a.ColumnCount(); ++column) {
            if (a.FieldAt(row, column)->Value() != b.FieldAt(row, column)->Value())
                return false;
        }
    }
    return true;
}

} // namespace

size_t qHash(const BoardKey& key, size_t seed)
{
    return qHashMulti(seed, key.organizationSys, key.userSys, key.contactSys, key.call);
}

BoardCache::BoardCache(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
}

bool BoardCache::Young(const Slot& slot) const
{
    return m_clock() - slot.built < kMaxAge;
}

std::shared_ptr<const SharedAnswer> BoardCache::Answer(const BoardKey& key, quint64 generation,
                                                       const Build& build)
{
    std::unique_lock lock(m_mutex);
    std::shared_ptr<Slot> renewed; // the kept answer past its age that this call builds anew
    for (;;) {
        const auto found = m_slots.constFind(key);
        if (found == m_slots.constEnd() || (*found)->generation < generation)
            break;
        const std::shared_ptr<Slot> slot = *found;
        slot->lastUse = ++m_uses;
        if (Young(*slot)) {
            m_built.wait(lock, [&] { return slot->answer || slot->failed; });
            if (slot->answer)
                return slot->answer;
            continue;
        }
        if (slot->answer && slot->renewing)
            return slot->answer;
        if (slot->answer) {
            slot->renewing = true;
            renewed = slot;
        }
        break;
    }

    auto slot = std::make_shared<Slot>();
    slot->key = key;
    slot->generation = generation;
    slot->built = m_clock();
    slot->lastUse = ++m_uses;
    if (!renewed)
        Keep(slot);
    lock.unlock();
    std::shared_ptr<const SharedAnswer> answer;
    try {
        rowset::Recordset rows = build();
        // A renewal that finds the same rows keeps the old answer, enciphered already.
        answer = renewed && SameRows(renewed->answer->Rows(), rows)
                     ? renewed->answer
                     : std::make_shared<const SharedAnswer>(std::move(rows));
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
    lock.lock();
    slot->answer = answer;
    // A renewal takes the old answer's place unless a newer one took it meanwhile.
    if (renewed && m_slots.value(key) == renewed)
        m_slots.insert(key, slot);
    m_built.notify_all();
    return answer;
}

int BoardCache::Size() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_slots.size());
}

// Puts the slot in the place of any older one of its key, making room first.
void BoardCache::Keep(const std::shared_ptr<Slot>& slot)
{
    m_slots.remove(slot->key);
    Evict(slot->key.organizationSys);
    m_slots.insert(slot->key, slot);
}

// Drops the slots unused longest until one more of the organisation fits.
void BoardCache::Evict(qint32 organizationSys)
{
    for (;;) {
        int ofOrganization = 0;
        auto oldest = m_slots.end();
        auto oldestOfOrganization = m_slots.end();
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            const Slot& slot = **it;
            if (oldest == m_slots.end() || slot.lastUse < (*oldest)->lastUse)
                oldest = it;
            if (slot.key.organizationSys != organizationSys)
                continue;
            ++ofOrganization;
            if (oldestOfOrganization == m_slots.end() ||
                slot.lastUse < (*oldestOfOrganization)->lastUse)
                oldestOfOrganization = it;
        }
        if (ofOrganization >= kPerOrganization)
            m_slots.erase(oldestOfOrganization);
        else if (m_slots.size() >= kTotal)
            m_slots.erase(oldest);
        else
            return;
    }
}

} // namespace qvserver
