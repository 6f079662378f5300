#include "RateLimiter.h"

#include <algorithm>

namespace qvserver
{
namespace
{

// Full buckets are forgotten once there are this many, so addresses cannot grow the table.
constexpr qsizetype kMaxBuckets = 10000;

} // namespace

RateLimiter::RateLimiter(int burst, double perSecond) : m_burst(burst), m_perSecond(perSecond)
{
    m_clock.start();
}

RateLimiter::Verdict RateLimiter::Take(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    const qint64 now = m_clock.elapsed();
    if (m_buckets.size() >= kMaxBuckets) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            const double refilled = it->tokens + (now - it->updated) * m_perSecond / 1000.0;
            it = refilled >= m_burst ? m_buckets.erase(it) : std::next(it);
        }
    }
    auto found = m_buckets.find(key);
    if (found == m_buckets.end())
        found = m_buckets.insert(key, Bucket{double(m_burst), now, false});
    Bucket& bucket = *found;
    bucket.tokens =
        std::min<double>(m_burst, bucket.tokens + (now - bucket.updated) * m_perSecond / 1000.0);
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

} // namespace qvserver
