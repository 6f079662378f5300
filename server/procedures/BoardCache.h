#pragma once

#include "SharedAnswer.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qvserver
{

// Which answer: the caller's organisation, user and contact (the rows carry details of the
// viewer: its friends, its own home details), and the call itself (procedure and arguments,
// the view, filter, group and time-zone bias among them).
struct BoardKey {
    qint32 organizationSys = 0;
    qint32 userSys = 0;
    qint32 contactSys = 0;
    QString call;

    friend bool operator==(const BoardKey&, const BoardKey&) = default;
};
size_t qHash(const BoardKey& key, size_t seed = 0);

// Board answers kept in memory. An answer serves while its organisation's generation (see
// Database::Generation) has not moved on since it was built, for kMaxAge (which bounds what
// writes of another server on the same database leave unseen); past that age one caller builds
// it anew while the others still take the old one until the new one is there (the old one
// stays when the rows came out the same, with its enciphered text). At most
// kPerOrganization answers of one organisation and kTotal in all; beyond, the one unused longest
// goes. A missing answer is built by one caller; others asking for the same key meanwhile wait
// for it rather than build it too.
class BoardCache
{
public:
    static constexpr int kPerOrganization = 8;
    static constexpr int kTotal = 64;
    static constexpr std::chrono::milliseconds kMaxAge{1000};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Build = std::function<rowset::Recordset()>;

    // Without a clock, the steady clock.
    explicit BoardCache(Clock clock = {});

    // The answer of the key at that generation (read before the call, so a change committed
    // while building leaves the answer behind): the kept one when still good, else made by
    // build. What build throws goes to its caller; callers that waited for it then build
    // themselves.
    std::shared_ptr<const SharedAnswer> Answer(const BoardKey& key, quint64 generation,
                                               const Build& build);

    // How many answers are kept (being built counts).
    int Size() const;

private:
    struct Slot;
    bool Young(const Slot& slot) const;
    void Keep(const std::shared_ptr<Slot>& slot);
    void Evict(qint32 organizationSys);

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_built;
    QHash<BoardKey, std::shared_ptr<Slot>> m_slots;
    quint64 m_uses = 0;
};

} // namespace qvserver
