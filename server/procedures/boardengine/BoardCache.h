#pragma once

#include "BoardSnapshot.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qvserver
{

// Which board: the caller's organisation and the call's rows (the view, filter and group, not
// the viewer).
struct BoardKey {
    qint32 organizationSys = 0;
    QString call;

    friend bool operator==(const BoardKey&, const BoardKey&) = default;
};
size_t qHash(const BoardKey& key, size_t seed = 0);

// Board snapshots kept in memory, one per organisation and call for all viewers. A snapshot
// serves while its organisation's generation (see Database::Generation) has not moved on since
// it was read, for kMaxAge (which bounds what writes of another server on the same database
// leave unseen); past that age one caller reads it anew while the others still take the old one
// until the new one is there (the old one stays when the rows came out the same, with its kept
// answers). A change of one contact's row (RowChanged) puts the row read again in place, without
// moving the generation. Snapshots of one organisation hold at most Limits::perOrganization
// bytes, all of them Limits::total; beyond, the one unused longest goes. Those bytes are the
// snapshots' own count; the process's resident bytes (ResidentBytes) are held against
// Limits::process too: beyond, the snapshots unused longest go until their bytes make up the
// excess (the one just kept stays). A missing snapshot is
// read by one caller; others asking for the same key meanwhile wait for it rather than read it
// too.
class BoardCache
{
public:
    static constexpr std::chrono::milliseconds kMaxAge{1000};

    struct Limits {
        qsizetype perOrganization = 112 << 20;
        qsizetype total = 256 << 20;
        qsizetype process = 0; // resident bytes of the whole process; 0: no bound
    };

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Snapshot = std::shared_ptr<const BoardSnapshot>;
    using Read = std::function<Snapshot()>;
    // The snapshot with one contact's row read again; nullptr when it must be read anew.
    using Reread = std::function<Snapshot(const BoardSnapshot& snapshot)>;

    // Without a clock, the steady clock.
    explicit BoardCache(Clock clock = {});
    BoardCache(Clock clock, Limits limits);

    // The snapshot of the key at that generation (read before the call, so a change committed
    // while reading leaves the snapshot behind): the kept one when still good, else made by
    // read. What read throws goes to its caller; callers that waited for it then read
    // themselves.
    Snapshot Get(const BoardKey& key, quint64 generation, const Read& read);
    // Whether Get would answer at once: neither read nor wait for another caller's read.
    bool Ready(const BoardKey& key, quint64 generation) const;

    // The committed change of a contact's row in every kept snapshot of the organisation, one
    // change at a time (so that rows read again land in the order of their commits). A snapshot
    // being read meanwhile is not kept, but a renewal takes the changed rows from the kept one;
    // one that cannot take the row goes. Readers do not wait for it: they take the snapshot
    // before the change until the changed one is in place.
    void RowChanged(qint32 organizationSys, qint32 contactSys, const Reread& reread);

    // How many snapshots are kept (being read counts), and their bytes.
    int Size() const;
    qsizetype Bytes() const;

private:
    struct Slot;
    bool Young(const Slot& slot) const;
    // Those it drops go to released.
    void Evict(const std::shared_ptr<Slot>& kept, std::vector<std::shared_ptr<Slot>>& released);

    Clock m_clock;
    const Limits m_limits;
    mutable std::mutex m_mutex;
    std::mutex m_changes;
    std::condition_variable m_built;
    QHash<BoardKey, std::shared_ptr<Slot>> m_slots;
    quint64 m_uses = 0;
};

} // namespace qvserver
