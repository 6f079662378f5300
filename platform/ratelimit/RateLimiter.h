#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <mutex>

// Token buckets by key, safe to share between threads: each key holds up to `burst` tokens and
// regains `perPeriod` of them every `periodMs` milliseconds.
class RateLimiter
{
public:
    RateLimiter(int burst, double perPeriod, double periodMs = 1000);

    enum class Verdict { Allowed, Denied, FirstDenied };
    // Takes one token of the key's bucket. FirstDenied is the first denial since the key last
    // had a token: the moment to log it once.
    Verdict Take(const QString& key);

private:
    struct Bucket {
        double tokens = 0;
        qint64 updated = 0; // ms on m_clock
        bool denied = false;
    };

    double Refilled(const Bucket& bucket, qint64 now) const;

    const int m_burst;
    const double m_perPeriod;
    const double m_periodMs;
    std::mutex m_mutex;
    QElapsedTimer m_clock;
    QHash<QString, Bucket> m_buckets;
};
