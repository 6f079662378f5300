#include "PaidTime.h"

#include <QtTest>

namespace
{

const QDate kDay(2030, 6, 3);

QDateTime At(const QString& hhmm, QDate day = kDay)
{
    return QDateTime(day, QTime::fromString(hhmm, QStringLiteral("HH:mm")), Qt::UTC);
}

} // namespace

Q_DECLARE_METATYPE(QVector<paidtime::Entry>)
Q_DECLARE_METATYPE(std::optional<qint32>)

// The paid time of a day's or range's history: each row's interval and the total.
class tst_PaidTime : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
};

void tst_PaidTime::compute_data()
{
    using E = paidtime::Entry;
    QTest::addColumn<QVector<paidtime::Entry>>("entries");
    QTest::addColumn<std::optional<qint32>>("previousPaid");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QVector<qint64>>("rows");
    QTest::addColumn<qint64>("total");

    const QDateTime later = At(QStringLiteral("12:00"), kDay.addDays(5));
    const QVector<E> day = {{At(QStringLiteral("08:00")), 1, 1},
                            {At(QStringLiteral("12:00")), 0, 1},
                            {At(QStringLiteral("13:00")), 1, 1},
                            {At(QStringLiteral("17:00")), 0, 1}};
    QTest::newRow("in, lunch, in, out") << day << std::optional<qint32>() << later
                                        << QVector<qint64>{0, 240, 0, 240} << qint64(480);
    QTest::newRow("paid before the day counts from midnight")
        << day << std::optional<qint32>(1) << later << QVector<qint64>{480, 240, 0, 240}
        << qint64(960);
    QTest::newRow("unpaid before the day") << day << std::optional<qint32>(0) << later
                                           << QVector<qint64>{0, 240, 0, 240} << qint64(480);
    const QVector<E> stillIn = {{At(QStringLiteral("08:00")), 1, 1},
                                {At(QStringLiteral("12:00")), 0, 1},
                                {At(QStringLiteral("17:00")), 1, 1}};
    QTest::newRow("paid at the end of a past day: to 23:59 and a minute")
        << stillIn << std::optional<qint32>() << later << QVector<qint64>{0, 240, 0}
        << qint64(240 + 420);
    QTest::newRow("paid at the end of today: to now and a minute")
        << stillIn << std::optional<qint32>() << At(QStringLiteral("18:30"))
        << QVector<qint64>{0, 240, 0} << qint64(240 + 91);
    QTest::newRow("paid from later today: nothing before it starts")
        << stillIn << std::optional<qint32>() << At(QStringLiteral("16:00"))
        << QVector<qint64>{0, 240, 0} << qint64(240);
    const QVector<E> deleted = {{At(QStringLiteral("08:00")), 1, 1},
                                {At(QStringLiteral("09:00")), 0, 0},
                                {At(QStringLiteral("10:30")), 0, 1}};
    QTest::newRow("a deleted entry neither ends nor starts an interval")
        << deleted << std::optional<qint32>() << later << QVector<qint64>{0, 0, 150} << qint64(150);
    const QVector<E> lastDeleted = {{At(QStringLiteral("08:00")), 1, 1},
                                    {At(QStringLiteral("09:00")), 0, 0}};
    QTest::newRow("no closing interval after a deleted last entry")
        << lastDeleted << std::optional<qint32>() << later << QVector<qint64>{0, 0} << qint64(0);
    const QVector<E> seconds = {{At(QStringLiteral("08:00")).addSecs(50), 1, 1},
                                {At(QStringLiteral("09:30")).addSecs(5), 0, 1}};
    QTest::newRow("minute boundaries, not seconds")
        << seconds << std::optional<qint32>() << later << QVector<qint64>{0, 90} << qint64(90);
    QTest::newRow("no entries") << QVector<E>{} << std::optional<qint32>(1) << later
                                << QVector<qint64>{} << qint64(0);
}

void tst_PaidTime::compute()
{
    QFETCH(QVector<paidtime::Entry>, entries);
    QFETCH(std::optional<qint32>, previousPaid);
    QFETCH(QDateTime, now);
    QFETCH(QVector<qint64>, rows);
    QFETCH(qint64, total);
    const paidtime::Totals totals =
        paidtime::Compute(entries, previousPaid, At(QStringLiteral("00:00")),
                          At(QStringLiteral("23:59")).addSecs(59), now);
    QCOMPARE(totals.rowMinutes, rows);
    QCOMPARE(totals.totalMinutes, total);
}

QTEST_MAIN(tst_PaidTime)
#include "tst_paidtime.moc"
