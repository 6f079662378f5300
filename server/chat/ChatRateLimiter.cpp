#include "ChatRateLimiter.h"

#include <algorithm>

ChatRateLimiter::ChatRateLimiter(int burst, int refillMs)
    : m_burst(std::max(burst, 1)), m_refillMs(std::max(refillMs, 1))
{
    m_clock.start();
}

bool ChatRateLimiter::allow(qint32 userSys)
{
    const qint64 now = m_clock.elapsed();
    auto it = m_buckets.find(userSys);
    if (it == m_buckets.end())
        it = m_buckets.insert(userSys, {double(m_burst), now});
    Bucket& bucket = *it;
    bucket.tokens =
        std::min(double(m_burst), bucket.tokens + double(now - bucket.updatedMs) / m_refillMs);
    bucket.updatedMs = now;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}
