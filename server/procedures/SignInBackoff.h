#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <mutex>

namespace qvserver
{

// Failed sign-ins, counted in memory per (user name, client address) and per client address.
// Past a few free failures each further one doubles a waiting time (from one second, capped)
// during which a sign-in of that pair, or from that address, is refused at once without a
// password check. Another address is never held back by them, so no one can keep a user out
// from elsewhere. A quiet key is forgotten; the table is pruned before it grows past its cap.
// Safe to share between threads.
class SignInBackoff
{
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    static constexpr int kFreePerPair = 3;
    static constexpr int kFreePerAddress = 20;
    static constexpr qint64 kFirstWaitMs = 1000;
    static constexpr qint64 kLongestWaitMs = 15 * 60 * 1000;
    static constexpr qint64 kForgetAfterMs = 60 * 60 * 1000; // after the last failure and wait
    // Beyond this many keys, those that hold nobody back are pruned.
    static constexpr int kMostKeys = 100000;

    explicit SignInBackoff(Clock clock = {});

    // Replaces the clock (tests move time with their own).
    void SetClock(Clock clock);

    // True while a sign-in of this user name from this address must wait.
    bool MustWait(const QString& userName, const QString& address);
    void Failed(const QString& userName, const QString& address);
    // A sign-in succeeded: the pair's failures are forgotten (the address's stay).
    void Succeeded(const QString& userName, const QString& address);

private:
    struct Failures {
        int count = 0;
        qint64 last = 0;
        qint64 waitUntil = 0;
    };

    void Count(const QString& key, int free, qint64 now);
    void Prune(qint64 now);

    Clock m_clock;
    std::mutex m_mutex;
    QHash<QString, Failures> m_failures;
};

} // namespace qvserver
