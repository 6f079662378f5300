#include "LocalZone.h"

#include <QTest>
#include <ctime>

namespace
{

// The UTC moments of wall-clock times in winter and summer, as the C library converts them in
// the zone it has now.
QList<std::time_t> Moments()
{
    QList<std::time_t> moments;
    for (const int month : {0, 6}) {
        std::tm wall = {};
        wall.tm_year = 124;
        wall.tm_mon = month;
        wall.tm_mday = 15;
        wall.tm_hour = 12;
        wall.tm_isdst = -1;
        moments << std::mktime(&wall);
    }
    return moments;
}

} // namespace

// The local zone named for the C library is the one it read without a name; a zone the
// environment names is left as it is.
class tst_LocalZone : public QObject
{
    Q_OBJECT

private slots:
    void namesTheSystemZone()
    {
        qunsetenv("TZ");
        tzset();
        const QList<std::time_t> unnamed = Moments();
        tz::NameLocalZone();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(Moments(), unnamed);
    }

    void keepsAZoneNamedBefore()
    {
        qputenv("TZ", "America/St_Johns");
        tzset();
        tz::NameLocalZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("America/St_Johns"));
        // 12:00 in Newfoundland's winter is 15:30 UTC.
        QCOMPARE(Moments().first() % 86400, std::time_t(15 * 3600 + 30 * 60));
    }
};

QTEST_GUILESS_MAIN(tst_LocalZone)
#include "tst_LocalZone.moc"
