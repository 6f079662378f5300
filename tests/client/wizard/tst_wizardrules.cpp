#include "WizardRules.h"

#include <QLocale>
#include <QtTest>

// The wizard's time rules: default start, the day view's minutes and scroll position, the
// alternate days and the end that follows a moved start.
class tst_WizardRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void defaultStart_data();
    void defaultStart();
    void conflictMinutes_data();
    void conflictMinutes();
    void newEventMinutes_data();
    void newEventMinutes();
    void topTime_data();
    void topTime();
    void alternateDays_data();
    void alternateDays();
    void endAfterStart_data();
    void endAfterStart();
    void quotedKeyList();
};

namespace
{

QDateTime At(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

void tst_WizardRules::defaultStart_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::newRow("14:35") << At(2026, 6, 2, 14, 35) << At(2026, 6, 2, 15, 0);
    QTest::newRow("14:00 sharp") << At(2026, 6, 2, 14, 0) << At(2026, 6, 2, 15, 0);
    QTest::newRow("09:40") << At(2026, 6, 2, 9, 40) << At(2026, 6, 2, 10, 0);
    QTest::newRow("23:20 next day") << At(2026, 6, 2, 23, 20) << At(2026, 6, 3, 0, 0);
    QTest::newRow("23:05 new year") << At(2026, 12, 31, 23, 5) << At(2027, 1, 1, 0, 0);
}

void tst_WizardRules::defaultStart()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    QCOMPARE(wizard::DefaultStart(now), start);
}

void tst_WizardRules::conflictMinutes_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("startMinute");
    QTest::addColumn<int>("endMinute");
    QTest::newRow("within the day") << At(2026, 6, 2, 9, 0) << At(2026, 6, 2, 10, 30) << 540 << 630;
    QTest::newRow("from the day before")
        << At(2026, 6, 1, 22, 0) << At(2026, 6, 2, 9, 0) << 0 << 540;
    QTest::newRow("into the next day")
        << At(2026, 6, 2, 9, 0) << At(2026, 6, 3, 10, 0) << 540 << 1470;
    QTest::newRow("over the whole day")
        << At(2026, 6, 1, 9, 0) << At(2026, 6, 3, 10, 0) << 0 << 1470;
    QTest::newRow("end before start")
        << At(2026, 6, 2, 15, 0) << At(2026, 6, 2, 14, 0) << 900 << 1470;
    QTest::newRow("ends at midnight of the next day")
        << At(2026, 6, 2, 23, 0) << At(2026, 6, 3, 0, 0) << 1380 << 1470;
}

void tst_WizardRules::conflictMinutes()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    const wizard::Span span = wizard::ConflictMinutes(start, end, QDate(2026, 6, 2));
    QCOMPARE(span.start, startMinute);
    QCOMPARE(span.end, endMinute);
}

void tst_WizardRules::newEventMinutes_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("startMinute");
    QTest::addColumn<int>("endMinute");
    QTest::newRow("same day") << "6/2/2026 8:00:00 AM"
                              << "6/2/2026 9:30:00 AM" << 480 << 570;
    QTest::newRow("span over midnight") << "6/2/2026 10:00:00 PM"
                                        << "6/3/2026 1:00:00 AM" << 1320 << 1470;
    QTest::newRow("end before start") << "6/2/2026 3:00:00 PM"
                                      << "6/2/2026 2:00:00 PM" << 900 << 1470;
    QTest::newRow("no start") << ""
                              << "6/2/2026 9:30:00 AM" << 0 << 1470;
    QTest::newRow("no end") << "6/2/2026 8:00:00 AM"
                            << "soon" << 480 << 1470;
}

void tst_WizardRules::newEventMinutes()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    const wizard::Span span = wizard::NewEventMinutes(start, end);
    QCOMPARE(span.start, startMinute);
    QCOMPARE(span.end, endMinute);
}

void tst_WizardRules::topTime_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("top");
    QTest::newRow("08:00 to 07:30") << 480 << 450;
    QTest::newRow("00:20 stays") << 20 << 20;
    QTest::newRow("00:30 stays") << 30 << 30;
    QTest::newRow("00:31 to 00:01") << 31 << 1;
    QTest::newRow("midnight") << 0 << 0;
}

void tst_WizardRules::topTime()
{
    QFETCH(int, start);
    QFETCH(int, top);
    QCOMPARE(wizard::TopTimeFor(start), top);
}

void tst_WizardRules::alternateDays_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("one day") << At(2026, 6, 2, 10, 0) << At(2026, 6, 2, 11, 0)
                             << QStringList{"5/31", "6/1", "6/3", "6/4"}
                             << QStringList{"5/31/2026|5/31/2026", "6/1/2026|6/1/2026",
                                            "6/3/2026|6/3/2026", "6/4/2026|6/4/2026"};
    QTest::newRow("over midnight")
        << At(2026, 6, 2, 22, 0) << At(2026, 6, 3, 1, 0)
        << QStringList{"5/31 to 6/1", "6/1 to 6/2", "6/3 to 6/4", "6/4 to 6/5"}
        << QStringList{"5/31/2026|6/1/2026", "6/1/2026|6/2/2026", "6/3/2026|6/4/2026",
                       "6/4/2026|6/5/2026"};
    QTest::newRow("several days") << At(2026, 3, 7, 9, 0) << At(2026, 3, 9, 17, 0)
                                  << QStringList{"3/5 to 3/7", "3/6 to 3/8", "3/8 to 3/10",
                                                 "3/9 to 3/11"}
                                  << QStringList{"3/5/2026|3/7/2026", "3/6/2026|3/8/2026",
                                                 "3/8/2026|3/10/2026", "3/9/2026|3/11/2026"};
    QTest::newRow("1 March") << At(2026, 3, 1, 9, 0) << At(2026, 3, 1, 10, 0)
                             << QStringList{"2/27", "2/28", "3/2", "3/3"}
                             << QStringList{"2/27/2026|2/27/2026", "2/28/2026|2/28/2026",
                                            "3/2/2026|3/2/2026", "3/3/2026|3/3/2026"};
    QTest::newRow("1 March of a leap year")
        << At(2028, 3, 1, 9, 0) << At(2028, 3, 1, 10, 0)
        << QStringList{"2/28", "2/29", "3/2", "3/3"}
        << QStringList{"2/28/2028|2/28/2028", "2/29/2028|2/29/2028", "3/2/2028|3/2/2028",
                       "3/3/2028|3/3/2028"};
}

void tst_WizardRules::alternateDays()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, tags);
    const QList<wizard::AlternateDay> days = wizard::AlternateDays(start, end);
    QCOMPARE(days.size(), 4);
    const int shifts[] = {-2, -1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(days[i].label, labels[i]);
        QCOMPARE(days[i].tag, tags[i]);
        // The times of day stay; the whole period moves, across midnight too.
        QCOMPARE(days[i].start, start.addDays(shifts[i]));
        QCOMPARE(days[i].end, end.addDays(shifts[i]));
    }
}

void tst_WizardRules::endAfterStart_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDate>("endDate");
    QTest::addColumn<QTime>("endTime");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<bool>("moveEnd");
    QTest::addColumn<QDate>("newEndDate");
    QTest::addColumn<bool>("moveTime");
    QTest::addColumn<QTime>("newEndTime");
    QTest::newRow("start day past the end day, earlier hour")
        << At(2026, 6, 2, 10, 0) << QDate(2026, 6, 1) << QTime(11, 0) << false << true
        << QDate(2026, 6, 2) << false << QTime();
    QTest::newRow("23:30 moves the end into the next day")
        << At(2026, 6, 2, 23, 30) << QDate(2026, 6, 1) << QTime(10, 0) << false << true
        << QDate(2026, 6, 3) << true << QTime(0, 30);
    QTest::newRow("14:30 over 09:00")
        << At(2026, 6, 2, 14, 30) << QDate(2026, 6, 1) << QTime(9, 0) << false << true
        << QDate(2026, 6, 2) << true << QTime(15, 30);
    QTest::newRow("09:30 over 09:00 keeps the time")
        << At(2026, 6, 2, 9, 30) << QDate(2026, 6, 1) << QTime(9, 0) << false << true
        << QDate(2026, 6, 2) << false << QTime();
    QTest::newRow("later start on the end's own day")
        << At(2026, 6, 2, 15, 0) << QDate(2026, 6, 2) << QTime(11, 0) << false << false << QDate()
        << false << QTime();
    QTest::newRow("All Day keeps 11:59 PM")
        << At(2026, 6, 5, 9, 0) << QDate(2026, 6, 2) << QTime(23, 59) << true << true
        << QDate(2026, 6, 5) << false << QTime();
    QTest::newRow("All Day with a later clock hour")
        << At(2026, 6, 5, 14, 0) << QDate(2026, 6, 2) << QTime(9, 0) << true << true
        << QDate(2026, 6, 5) << false << QTime();
    QTest::newRow("leap day") << At(2028, 2, 29, 23, 15) << QDate(2028, 2, 28) << QTime(8, 0)
                              << false << true << QDate(2028, 3, 1) << true << QTime(0, 15);
}

void tst_WizardRules::endAfterStart()
{
    QFETCH(QDateTime, start);
    QFETCH(QDate, endDate);
    QFETCH(QTime, endTime);
    QFETCH(bool, allDay);
    QFETCH(bool, moveEnd);
    QFETCH(QDate, newEndDate);
    QFETCH(bool, moveTime);
    QFETCH(QTime, newEndTime);
    const wizard::EndAfterStart move = wizard::EndAfterStartChange(start, endDate, endTime, allDay);
    QCOMPARE(move.moveEnd, moveEnd);
    QCOMPARE(move.moveTime, moveTime);
    if (moveEnd)
        QCOMPARE(move.endDate, newEndDate);
    if (moveTime)
        QCOMPARE(move.endTime, newEndTime);
}

void tst_WizardRules::quotedKeyList()
{
    QCOMPARE(wizard::QuotedKeyList({}), QStringLiteral("''"));
    QCOMPARE(wizard::QuotedKeyList({12}), QStringLiteral("'12'"));
    QCOMPARE(wizard::QuotedKeyList({12, 40, 7}), QStringLiteral("'12;40;7'"));
}

QTEST_APPLESS_MAIN(tst_WizardRules)
#include "tst_wizardrules.moc"
