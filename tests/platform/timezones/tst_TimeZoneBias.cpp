#include "TimeZoneBias.h"

#include <QTest>

class tst_TimeZoneBias : public QObject
{
    Q_OBJECT

private slots:
    void bias_data();
    void bias();
};

void tst_TimeZoneBias::bias_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<qint32>("bias");
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    QTest::newRow("New York, winter") << QByteArray("America/New_York") << winter << 300;
    QTest::newRow("New York, summer") << QByteArray("America/New_York") << summer << 240;
    QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin") << summer << -120;
    QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu") << winter << -345;
    QTest::newRow("Newfoundland, winter") << QByteArray("America/St_Johns") << winter << 210;
    QTest::newRow("UTC") << QByteArray("UTC") << summer << 0;
    QTest::newRow("no such zone") << QByteArray("Nowhere/Atlantis") << summer << 0;
}

void tst_TimeZoneBias::bias()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, at);
    QTEST(tz::Bias(QTimeZone(zone), at), "bias");
}

QTEST_GUILESS_MAIN(tst_TimeZoneBias)
#include "tst_TimeZoneBias.moc"
