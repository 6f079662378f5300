/*
 * Checks the allowance of RateLimiter per key, once with a refill too slow to matter and once with
 * real waiting.
 */
#include "RateLimiter.h"

#include <QTest>

class tst_RateLimiter : public QObject
{
    Q_OBJECT

private slots:
    void burstThenDeniedOncePerKey();
    void tokensComeBackAfterThePeriod();
};

void tst_RateLimiter::burstThenDeniedOncePerKey()
{
    using V = RateLimiter::Verdict;
    RateLimiter limiter(3, 1, 1e9); // no refill within the test
    QList<V> verdicts;
    for (int i = 0; i < 5; ++i)
        verdicts << limiter.Take(QStringLiteral("a"));
    // Three tokens cover calls one to three; the fourth is reported as the first refusal, the
    // fifth as a repeated one.
    QCOMPARE(verdicts, (QList<V>{V::Allowed, V::Allowed, V::Allowed, V::FirstDenied, V::Denied}));
    // Another key has its own tokens, although those of "a" are used up.
    QCOMPARE(limiter.Take(QStringLiteral("b")), V::Allowed);
}

void tst_RateLimiter::tokensComeBackAfterThePeriod()
{
    RateLimiter limiter(1, 1, 50); // one message every 50 ms, as the chat counts
    QCOMPARE(limiter.Take(QStringLiteral("42")), RateLimiter::Verdict::Allowed);
    QCOMPARE(limiter.Take(QStringLiteral("42")), RateLimiter::Verdict::FirstDenied);
    // Leaves 10 ms beyond the period for the token to return.
    QTest::qWait(60);
    QCOMPARE(limiter.Take(QStringLiteral("42")), RateLimiter::Verdict::Allowed);
}

QTEST_GUILESS_MAIN(tst_RateLimiter)
#include "tst_RateLimiter.moc"
