/*
 * Makes sign-ins wait after repeated failures. Each failure is counted under three keys (name with
 * address, address alone, name alone) in one map guarded by a mutex. Failed sets the waits,
 * MustWait reads them, and Succeeded clears the pair's entry.
 */
#include "SignInBackoff.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace qvserver
{
namespace
{

QString PairKey(const QString& userName, const QString& address)
{
    // Trimmed and case-folded, so " Bob" and "bob" share one count.
    return QStringLiteral("p:") + address + u'\n' + userName.trimmed().toCaseFolded();
}

QString AddressKey(const QString& address)
{
    return QStringLiteral("a:") + address;
}

QString UserKey(const QString& userName)
{
    return QStringLiteral("u:") + userName.trimmed().toCaseFolded();
}

qint64 SteadyMs()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

SignInBackoff::SignInBackoff(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadyMs)) {}

void SignInBackoff::SetClock(Clock clock)
{
    const std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

bool SignInBackoff::MustWait(const QString& userName, const QString& address,
                             const KnownAddress& known)
{
    bool nameWaits = false;
    {
        const std::lock_guard lock(m_mutex);
        const qint64 now = m_clock();
        const auto waiting = [&](const QString& key) {
            const auto found = m_failures.constFind(key);
            return found != m_failures.cend() && found->waitUntil > now;
        };
        // A wait on the pair or the address is final; one on the name alone can be lifted by a
        // known address.
        if (waiting(PairKey(userName, address)) || waiting(AddressKey(address)))
            return true;
        nameWaits = waiting(UserKey(userName));
    }
    // Asked outside the lock: it reads the database.
    return nameWaits && !(known && known());
}

void SignInBackoff::Failed(const QString& userName, const QString& address)
{
    const std::lock_guard lock(m_mutex);
    const qint64 now = m_clock();
    if (m_failures.size() >= kMostKeys)
        Prune(now);
    Count(PairKey(userName, address), kFreePerPair, kLongestWaitMs, now);
    Count(AddressKey(address), kFreePerAddress, kLongestWaitMs, now);
    Count(UserKey(userName), kFreePerUser, kLongestUserWaitMs, now);
}

void SignInBackoff::Succeeded(const QString& userName, const QString& address)
{
    const std::lock_guard lock(m_mutex);
    // The address and name counts stay, so one good sign-in does not reset what failures on other
    // pairs added.
    m_failures.remove(PairKey(userName, address));
}

void SignInBackoff::Count(const QString& key, int free, qint64 longest, qint64 now)
{
    Failures& failures = m_failures[key];
    // Age runs from the later of the last failure and the wait's end, so an entry is not forgotten
    // while its wait still runs.
    if (failures.count > 0 && now - std::max(failures.last, failures.waitUntil) > kForgetAfterMs)
        failures = {};
    ++failures.count;
    failures.last = now;
    const int beyond = failures.count - free;
    if (beyond > 0) {
        // The first failure beyond the free ones waits kFirstWaitMs, the third four times that, up
        // to longest. Capping the doublings at 30 bounds the shift.
        const int doublings = std::min(beyond - 1, 30);
        const qint64 wait = std::min(kFirstWaitMs << doublings, longest);
        failures.waitUntil = now + wait;
    }
}

void SignInBackoff::Prune(qint64 now)
{
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = now - std::max(it->last, it->waitUntil) > kForgetAfterMs ? m_failures.erase(it)
                                                                      : std::next(it);
    // Still full: the keys that hold nobody back now make room, oldest failure first.
    while (m_failures.size() >= kMostKeys) {
        auto oldest = m_failures.end();
        for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
            if (it->waitUntil <= now && (oldest == m_failures.end() || it->last < oldest->last))
                oldest = it;
        }
        // Every key left is still waiting: none is dropped, and the map may grow past kMostKeys.
        if (oldest == m_failures.end())
            break;
        m_failures.erase(oldest);
    }
}

} // namespace qvserver
