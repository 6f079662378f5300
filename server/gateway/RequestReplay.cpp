#include "RequestReplay.h"

#include <QCryptographicHash>

namespace qvserver
{

RequestReplay::RequestReplay(Clock::duration keep, std::size_t most,
                             std::function<Clock::time_point()> now)
    : m_keep(keep), m_most(most), m_now(std::move(now))
{
}

void RequestReplay::Prune(Clock::time_point now)
{
    while (!m_order.empty() && (m_order.front().first + m_keep <= now || m_order.size() > m_most)) {
        m_entries.erase(m_order.front().second);
        m_order.pop_front();
    }
}

Outcome RequestReplay::Run(const QString& session, QByteArrayView id, const QString& statement,
                           bool mayWait, const std::function<Outcome()>& run)
{
    if (id.isEmpty() || id.size() > kLongestId)
        return run();
    const QString key =
        session + QChar(u'\n') + QString::fromLatin1(id) + QChar(u'\n') +
        QString::fromLatin1(
            QCryptographicHash::hash(statement.toUtf8(), QCryptographicHash::Sha256).toHex());

    std::unique_lock lock(m_mutex);
    for (;;) {
        Prune(m_now());
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            break;
        if (found->second.done)
            return found->second.outcome;
        if (!mayWait) {
            Outcome deferred;
            deferred.kind = Outcome::Kind::Deferred;
            return deferred;
        }
        m_finished.wait(lock);
    }
    m_entries.emplace(key, Entry{});
    lock.unlock();

    const auto forget = [&] {
        const std::lock_guard relock(m_mutex);
        m_entries.erase(key);
        m_finished.notify_all();
    };
    Outcome outcome;
    try {
        outcome = run();
    } catch (...) {
        forget();
        throw;
    }
    if (outcome.kind == Outcome::Kind::Deferred || outcome.kind == Outcome::Kind::Unavailable ||
        outcome.rowset.RecordCount() > kMostRows) {
        forget();
        return outcome;
    }
    lock.lock();
    Entry& entry = m_entries[key];
    entry.done = true;
    entry.outcome = outcome;
    m_order.emplace_back(m_now(), key);
    Prune(m_order.back().first);
    m_finished.notify_all();
    return outcome;
}

} // namespace qvserver
