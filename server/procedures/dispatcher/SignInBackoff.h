#pragma once

#include "SessionStore.h"

#include <QHash>
#include <QString>
#include <functional>
#include <mutex>

namespace qvserver
{

// Failed sign-ins, counted in memory per (user name, client address), per client address and
// per user name across addresses. Past a few free failures each further one doubles a waiting
// time (from one second, capped) during which a sign-in of that pair, from that address, or of
// that name is refused at once without a password check. The name's wait is shorter and never
// holds back an address the user signed in from lately (the caller knows them from the stored
// sessions, so a restart forgets none), so guessing one user from many addresses slows down
// while the user still gets in; an address is never held back by another address's failures of
// its own. A quiet key is forgotten; the table is pruned before it grows past its cap. Safe to
// share between threads.
class SignInBackoff
{
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back
    // Whether the user of the name signed in from the address within kKnownForMs.
    using KnownAddress = std::function<bool()>;

    static constexpr int kFreePerPair = 3;
    static constexpr int kFreePerAddress = 20;
    static constexpr int kFreePerUser = 10;
    static constexpr qint64 kFirstWaitMs = 1000;
    static constexpr qint64 kLongestWaitMs = 15 * 60 * 1000;
    static constexpr qint64 kLongestUserWaitMs = 5 * 60 * 1000;
    // An address the user signed in from is known to that user this long after: as long as an
    // ended session is kept.
    static constexpr qint64 kKnownForMs = SessionStore::kKeptAfterEndSeconds * 1000;
    static constexpr qint64 kForgetAfterMs = 60 * 60 * 1000; // after the last failure and wait
    // Beyond this many keys, those that hold nobody back are pruned.
    static constexpr int kMostKeys = 100000;

    explicit SignInBackoff(Clock clock = {});

    // Replaces the clock (tests move time with their own).
    void SetClock(Clock clock);

    // True while a sign-in of this user name from this address must wait. `known` is asked
    // only when the name's wait alone would hold the sign-in back.
    bool MustWait(const QString& userName, const QString& address, const KnownAddress& known);
    void Failed(const QString& userName, const QString& address);
    // A sign-in succeeded: the pair's failures are forgotten (the address's and the name's
    // stay).
    void Succeeded(const QString& userName, const QString& address);

private:
    struct Failures {
        int count = 0;
        qint64 last = 0;
        qint64 waitUntil = 0;
    };

    void Count(const QString& key, int free, qint64 longest, qint64 now);
    void Prune(qint64 now);

    Clock m_clock;
    std::mutex m_mutex;
    QHash<QString, Failures> m_failures;
};

} // namespace qvserver
