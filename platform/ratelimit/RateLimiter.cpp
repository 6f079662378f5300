#include "RateLimiter.h"

#include <algorithm>

namespace
{

// Full buckets are forgotten once there are this many, so keys cannot grow the table.
constexpr qsizetype kMaxBuckets = 10000;

} // namespace

RateLimiter::RateLimiter(int burst, double perPeriod, double periodMs)
    : m_burst(burst), m_perPeriod(perPeriod), m_periodMs(periodMs)
{
    m_clock.start();
}

double RateLimiter::Refilled(const Bucket& bucket, qint64 now) const
{
    return bucket.tokens + (now - bucket.updated) * m_perPeriod / m_periodMs;
}

RateLimiter::Verdict RateLimiter::Take(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    const qint64 now = m_clock.elapsed();
    if (m_buckets.size() >= kMaxBuckets) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();)
            it = Refilled(*it, now) >= m_burst ? m_buckets.erase(it) : std::next(it);
    }
    auto found = m_buckets.find(key);
    if (found == m_buckets.end())
        found = m_buckets.insert(key, Bucket{double(m_burst), now, false});
    Bucket& bucket = *found;
    bucket.tokens = std::min<double>(m_burst, Refilled(bucket, now));
    bucket.updated = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        bucket.denied = false;
        return Verdict::Allowed;
    }
    const bool first = !bucket.denied;
    bucket.denied = true;
    return first ? Verdict::FirstDenied : Verdict::Denied;
}
