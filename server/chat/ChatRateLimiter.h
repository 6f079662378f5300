#pragma once

#include <QElapsedTimer>
#include <QHash>

// Per-user token buckets: a burst of messages, then one more per refill interval.
class ChatRateLimiter
{
public:
    ChatRateLimiter(int burst, int refillMs);

    // Takes one token of the user's bucket; false when it is empty.
    bool allow(qint32 userSys);

private:
    struct Bucket {
        double tokens = 0;
        qint64 updatedMs = 0;
    };

    int m_burst;
    int m_refillMs;
    QElapsedTimer m_clock;
    QHash<qint32, Bucket> m_buckets;
};
