#pragma once

#include "Dispatcher.h"

#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qvserver
{

// Runs a statement once per request identity (the id a client sends with every try of one
// call) within a session: a try of the same statement whose identity has run gets the first
// run's outcome, and one that arrives while that run goes on waits for it. Outcomes are kept
// for a while and up to a count; one that ran nothing (deferred, the database unreachable), one
// of many rows (a read, run again rather than held) or a run that failed is not kept, so the
// next try runs. Safe to call from any thread.
class RequestReplay
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kKeep = std::chrono::minutes(5);
    static constexpr std::size_t kMost = 256;
    // The longest identity taken; a longer one is not an identity.
    static constexpr qsizetype kLongestId = 64;
    static constexpr int kMostRows = 500;

    explicit RequestReplay(Clock::duration keep = kKeep, std::size_t most = kMost,
                           std::function<Clock::time_point()> now = &Clock::now);

    // The outcome of run for this identity: run's own when it is the first, else the kept one.
    // While another thread runs the identity, waits for it when mayWait, else answers Deferred
    // at once. An empty or overlong id runs run without any of this.
    Outcome Run(const QString& session, QByteArrayView id, const QString& statement, bool mayWait,
                const std::function<Outcome()>& run);

private:
    struct Entry {
        bool done = false;
        Outcome outcome;
    };
    void Prune(Clock::time_point now);

    const Clock::duration m_keep;
    const std::size_t m_most;
    const std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::unordered_map<QString, Entry> m_entries;
    // The kept identities in the order they finished, so the oldest is dropped first.
    std::deque<std::pair<Clock::time_point, QString>> m_order;
};

} // namespace qvserver
