#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <mutex>

namespace qvserver
{

// Token buckets by key, shared by the worker threads: each key holds up to `burst` tokens and
// regains `perSecond` of them every second.
class RateLimiter
{
public:
    RateLimiter(int burst, double perSecond);

    enum class Verdict { Allowed, Denied, FirstDenied };
    // FirstDenied is the first denial since the key last had a token: the moment to log it once.
    Verdict Take(const QString& key);

private:
    struct Bucket {
        double tokens = 0;
        qint64 updated = 0; // ms on m_clock
        bool denied = false;
    };

    const int m_burst;
    const double m_perSecond;
    std::mutex m_mutex;
    QElapsedTimer m_clock;
    QHash<QString, Bucket> m_buckets;
};

} // namespace qvserver
