#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"

#include <QApplication>
#include <QLocale>
#include <QtTest>

// Runs in the New York zone (daylight saving from the second Sunday of March), en_US dates.
class tst_TimeZones : public QObject
{
    Q_OBJECT

private:
    QVFunctions& fn = QVMain::Functions();

    static void setBiases(int client, int server)
    {
        QVMain::Settings().ClientTimeZoneOffset = client;
        QVMain::Settings().ServerTimeZoneOffset = server;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void clientBiasIsTheZonesBiasNow()
    {
        const qint32 bias = fn.GetTimeZoneOffset();
        QVERIFY2(bias == 300 || bias == 240, qPrintable(QString::number(bias)));
    }

    void dateOffset_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("serverTime");
        QTest::addColumn<QDateTime>("clientTime");
        QTest::newRow("equal biases")
            << 300 << 300 << "4/24/2026 7:01 PM" << QDateTime(QDate(2026, 4, 24), QTime(19, 1));
        QTest::newRow("noon three hours west")
            << 480 << 300 << "6/1/2026 12:00 PM" << QDateTime(QDate(2026, 6, 1), QTime(9, 0));
        QTest::newRow("same day") << 480 << 300 << "12/31/2025 10:30 PM"
                                  << QDateTime(QDate(2025, 12, 31), QTime(19, 30));
        QTest::newRow("back into the old year")
            << 480 << 300 << "1/1/2026 1:00 AM" << QDateTime(QDate(2025, 12, 31), QTime(22, 0));
        QTest::newRow("wall clock across the spring change")
            << 0 << 120 << "3/8/2026 1:30 AM" << QDateTime(QDate(2026, 3, 8), QTime(3, 30));
        QTest::newRow("not a date")
            << 480 << 300 << "whenever" << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    void dateOffset()
    {
        QFETCH(int, client);
        QFETCH(int, server);
        QFETCH(QString, serverTime);
        QFETCH(QDateTime, clientTime);
        setBiases(client, server);
        QCOMPARE(fn.DateOffset(serverTime), clientTime);
    }

    void inverseDateOffset_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("clientTime");
        QTest::addColumn<QString>("serverTime");
        QTest::newRow("equal biases") << 300 << 300 << "4/24/2026 7:01 PM"
                                      << "4/24/2026 7:01:00 PM";
        QTest::newRow("three hours later") << 480 << 300 << "1/1/2026 12:30 AM"
                                           << "1/1/2026 3:30:00 AM";
        QTest::newRow("east of Greenwich") << -60 << 0 << "3/2/2026 10:00 AM"
                                           << "3/2/2026 9:00:00 AM";
        QTest::newRow("midnight gives the date alone") << 480 << 300 << "1/1/2026 9:00 PM"
                                                       << "1/2/2026";
        QTest::newRow("time alone stays a time") << 480 << 300 << "7:05 AM"
                                                 << "10:05:00 AM";
        QTest::newRow("time alone past midnight") << 480 << 300 << "11:00 PM"
                                                  << "12/31/1899 2:00:00 AM";
        QTest::newRow("time alone before midnight") << 300 << 480 << "1:00 AM"
                                                    << "12/29/1899 10:00:00 PM";
        QTest::newRow("not a date") << 480 << 300 << "later"
                                    << "";
    }
    void inverseDateOffset()
    {
        QFETCH(int, client);
        QFETCH(int, server);
        QFETCH(QString, clientTime);
        QFETCH(QString, serverTime);
        setBiases(client, server);
        QCOMPARE(fn.InverseDateOffset(clientTime), serverTime);
    }

    void roundTrip()
    {
        setBiases(480, 300);
        const QString server = fn.InverseDateOffset(QStringLiteral("10/15/2026 4:45 PM"));
        QCOMPARE(fn.DateOffset(server), QDateTime(QDate(2026, 10, 15), QTime(16, 45)));
    }

    void findEndOfMonth_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("lastDay");
        QTest::newRow("31 January") << QDateTime(QDate(2026, 1, 31), QTime(0, 0)) << "31";
        QTest::newRow("leap February") << QDateTime(QDate(2024, 2, 15), QTime(8, 0)) << "29";
        QTest::newRow("February") << QDateTime(QDate(2023, 2, 15), QTime(0, 0)) << "28";
        QTest::newRow("30 April") << QDateTime(QDate(2026, 4, 30), QTime(0, 0)) << "30";
        QTest::newRow("December") << QDateTime(QDate(2026, 12, 1), QTime(0, 0)) << "31";
        QTest::newRow("no date") << QDateTime() << "";
    }
    void findEndOfMonth()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, lastDay);
        QCOMPARE(fn.FindEndOfMonth(date), lastDay);
    }
};

int main(int argc, char* argv[])
{
    qputenv("TZ", "America/New_York");
    QApplication app(argc, argv);
    tst_TimeZones test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timezones.moc"
