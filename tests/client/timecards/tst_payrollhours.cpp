#include "PayrollHours.h"
#include "frmQVTimeCardsCreate.h"
#include "frmQVTimeRecordReview.h"

#include <QtTest>

namespace
{

using payrollhours::Rules;

// "2030-06-03 08:00:30 1 [m] [x] [LUNCH]": time stamp, Paid, then flags: m Modified 1, x
// CurrentValue 0, any other word the status name.
QVector<payrollhours::HistoryRow> rows(const QStringList& lines)
{
    QVector<payrollhours::HistoryRow> out;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        payrollhours::HistoryRow row;
        row.timeStamp = QDateTime::fromString(parts.at(0) + QLatin1Char(' ') + parts.at(1),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        row.timeStamp.setTimeSpec(Qt::UTC);
        row.paid = qint16(parts.at(2).toInt());
        for (const QString& flag : parts.mid(3)) {
            if (flag == QLatin1String("m"))
                row.modified = 1;
            else if (flag == QLatin1String("x"))
                row.currentValue = 0;
            else
                row.status = flag;
        }
        out.append(row);
    }
    return out;
}

// "otd=8 dtd=12 otw=40 dtw=60 round=15 otsat otsun dtsat dtsun"
Rules rules(const QString& text)
{
    Rules r;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = word.section(QLatin1Char('='), 0, 0);
        const double value = word.section(QLatin1Char('='), 1).toDouble();
        if (key == QLatin1String("otd"))
            r.otDaily = true, r.otDailyHours = value;
        else if (key == QLatin1String("dtd"))
            r.dtDaily = true, r.dtDailyHours = value;
        else if (key == QLatin1String("otw"))
            r.otWeekly = true, r.otWeeklyHours = value;
        else if (key == QLatin1String("dtw"))
            r.dtWeekly = true, r.dtWeeklyHours = value;
        else if (key == QLatin1String("round"))
            r.round = true, r.roundMinutes = value;
        else if (key == QLatin1String("otsat"))
            r.otSaturday = true;
        else if (key == QLatin1String("otsun"))
            r.otSunday = true;
        else if (key == QLatin1String("dtsat"))
            r.dtSaturday = true;
        else if (key == QLatin1String("dtsun"))
            r.dtSunday = true;
    }
    return r;
}

// Each day as "regular overtime doubletime lunch", with " *" when the day is marked.
QStringList days(const payrollhours::Employee& employee)
{
    QStringList out;
    for (const payrollhours::Day& day : employee.days) {
        QString text = payrollhours::FormatPaidTime(day.regular) + QLatin1Char(' ') +
                       payrollhours::FormatPaidTime(day.overtime) + QLatin1Char(' ') +
                       payrollhours::FormatPaidTime(day.doubletime) + QLatin1Char(' ') +
                       payrollhours::FormatPaidTime(day.lunch);
        if (day.marked)
            text += QStringLiteral(" *");
        out.append(text);
    }
    return out;
}

// Nine-and-a-half-hour days, 08:00 to 17:30, from 3 June 2030 (a Monday).
QStringList workdays(int count, const QString& from = QStringLiteral("08:00:00"),
                     const QString& to = QStringLiteral("17:30:00"))
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString day = QDate(2030, 6, 3).addDays(i).toString(Qt::ISODate);
        out << day + QLatin1Char(' ') + from + QStringLiteral(" 1")
            << day + QLatin1Char(' ') + to + QStringLiteral(" 0");
    }
    return out;
}

} // namespace

class tst_PayrollHours : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
    void roundTime_data();
    void roundTime();
    void formatPaidTime_data();
    void formatPaidTime();
    void cellHours_data();
    void cellHours();
    void overtimeRows();
};

void tst_PayrollHours::compute_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("previousPaid");
    QTest::addColumn<QString>("ruleText");
    QTest::addColumn<bool>("showLunch");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<QString>("now"); // "yyyy-MM-dd HH:mm:ss"; empty: long after the range
    QTest::addColumn<QStringList>("expected");

    const QString none;
    QTest::newRow("08:00 to 17:00 is 9.00")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 17:00:00 0"} << 0 << none << false << 1
        << none << QStringList{"9.00 0.00 0.00 0.00"};
    QTest::newRow("08:00:30 to 16:59:59 passes 539 minute boundaries: 8.98")
        << QStringList{"2030-06-03 08:00:30 1", "2030-06-03 16:59:59 0"} << 0 << none << false << 1
        << none << QStringList{"8.98 0.00 0.00 0.00"};
    QTest::newRow("a shift past midnight splits at the day boundary")
        << QStringList{"2030-06-03 22:00:00 1", "2030-06-04 06:00:00 0"} << 0 << none << false << 2
        << none << QStringList{"2.00 0.00 0.00 0.00", "6.00 0.00 0.00 0.00"};
    QTest::newRow("paid in force before the range: whole days, today to now and a minute")
        << QStringList{} << 1 << none << false << 3 << "2030-06-04 10:30:20"
        << QStringList{"24.00 0.00 0.00 0.00", "10.52 0.00 0.00 0.00", "0.00 0.00 0.00 0.00"};
    QTest::newRow("a row before the range changes the state but starts no interval")
        << QStringList{"2030-06-02 20:00:00 1", "2030-06-03 02:00:00 0"} << 0 << none << false << 1
        << none << QStringList{"2.00 0.00 0.00 0.00"};
    QTest::newRow("a paid row while paid keeps the interval start")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 10:00:00 1", "2030-06-03 12:00:00 0"}
        << 0 << none << false << 1 << none << QStringList{"4.00 0.00 0.00 0.00"};
    QTest::newRow("a deleted modified row marks its day and changes nothing")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 09:00:00 0 m x",
                       "2030-06-03 12:00:00 0"}
        << 0 << none << false << 1 << none << QStringList{"4.00 0.00 0.00 0.00 *"};
    QTest::newRow("rounding to 15 minutes: 432 minutes give 7.25")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 15:12:00 0"} << 0 << "round=15" << false
        << 1 << none << QStringList{"7.25 0.00 0.00 0.00"};
    QTest::newRow("rounding to 30 minutes: 7.25 goes to the even 7.00")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 15:15:00 0"} << 0 << "round=30" << false
        << 1 << none << QStringList{"7.00 0.00 0.00 0.00"};
    QTest::newRow("rounding to 30 minutes: 7.75 goes to the even 8.00")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 15:45:00 0"} << 0 << "round=30" << false
        << 1 << none << QStringList{"8.00 0.00 0.00 0.00"};
    QTest::newRow("a step of 0 keeps whole minutes")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 15:20:00 0"} << 0 << "round=0" << false
        << 1 << none << QStringList{"7.33 0.00 0.00 0.00"};
    QTest::newRow("daily rules on a 14-hour day: doubletime first")
        << QStringList{"2030-06-03 06:00:00 1", "2030-06-03 20:00:00 0"} << 0 << "otd=8 dtd=12"
        << false << 1 << none << QStringList{"8.00 4.00 2.00 0.00"};
    QTest::newRow("weekly overtime: the threshold passed on the day, then all hours")
        << (workdays(4) + QStringList{"2030-06-07 08:00:00 1", "2030-06-07 18:00:00 0",
                                      "2030-06-08 08:00:00 1", "2030-06-08 16:00:00 0"})
        << 0 << "otw=40" << false << 6 << none
        << QStringList{"9.50 0.00 0.00 0.00", "9.50 0.00 0.00 0.00", "9.50 0.00 0.00 0.00",
                       "9.50 0.00 0.00 0.00", "2.00 8.00 0.00 0.00", "0.00 8.00 0.00 0.00"};
    QTest::newRow("the week starts again on the eighth day")
        << workdays(8, QStringLiteral("08:00:00"), QStringLiteral("18:00:00")) << 0 << "otw=40"
        << false << 8 << none
        << QStringList{"10.00 0.00 0.00 0.00", "10.00 0.00 0.00 0.00", "10.00 0.00 0.00 0.00",
                       "10.00 0.00 0.00 0.00", "0.00 10.00 0.00 0.00", "0.00 10.00 0.00 0.00",
                       "0.00 10.00 0.00 0.00", "10.00 0.00 0.00 0.00"};
    QTest::newRow("weekly overtime takes only the regular hours above the threshold")
        << (workdays(4) + QStringList{"2030-06-07 08:00:00 1", "2030-06-07 18:00:00 0"}) << 0
        << "otd=8 otw=40" << false << 5 << none
        << QStringList{"8.00 1.50 0.00 0.00", "8.00 1.50 0.00 0.00", "8.00 1.50 0.00 0.00",
                       "8.00 1.50 0.00 0.00", "2.00 8.00 0.00 0.00"};
    QTest::newRow("weekly overtime after daily doubletime and overtime never goes negative")
        << (workdays(4) + QStringList{"2030-06-07 06:00:00 1", "2030-06-07 20:00:00 0"}) << 0
        << "otd=8 dtd=12 otw=40" << false << 5 << none
        << QStringList{"8.00 1.50 0.00 0.00", "8.00 1.50 0.00 0.00", "8.00 1.50 0.00 0.00",
                       "8.00 1.50 0.00 0.00", "2.00 10.00 2.00 0.00"};
    QTest::newRow("weekly doubletime stops weekly overtime above its threshold")
        << workdays(7, QStringLiteral("06:00:00"), QStringLiteral("18:00:00")) << 0
        << "otw=40 dtw=60" << false << 7 << none
        << QStringList{"12.00 0.00 0.00 0.00", "12.00 0.00 0.00 0.00", "12.00 0.00 0.00 0.00",
                       "4.00 8.00 0.00 0.00",  "0.00 12.00 0.00 0.00", "0.00 0.00 12.00 0.00",
                       "0.00 0.00 12.00 0.00"};
    QTest::newRow("Saturday under both rules is doubletime; Sunday overtime")
        << workdays(7, QStringLiteral("08:00:00"), QStringLiteral("12:00:00")) << 0
        << "otsat dtsat otsun" << false << 7 << none
        << QStringList{"4.00 0.00 0.00 0.00", "4.00 0.00 0.00 0.00", "4.00 0.00 0.00 0.00",
                       "4.00 0.00 0.00 0.00", "4.00 0.00 0.00 0.00", "0.00 0.00 4.00 0.00",
                       "0.00 4.00 0.00 0.00"};
    QTest::newRow("weekend rules override the daily ones")
        << QStringList{"2030-06-09 06:00:00 1", "2030-06-09 20:00:00 0"} << 0
        << "otd=8 dtd=12 dtsun" << false << 7 << none
        << QStringList{"0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00",
                       "0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00",
                       "0.00 0.00 14.00 0.00"};
    QTest::newRow("a lunch from 12:00 to 12:45 is 0.75, paid or not")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 12:00:00 1 LUNCH",
                       "2030-06-03 12:45:00 1", "2030-06-03 17:00:00 0"}
        << 0 << none << true << 1 << none << QStringList{"9.00 0.00 0.00 0.75"};
    QTest::newRow("no lunch is measured while lunch times are not shown")
        << QStringList{"2030-06-03 08:00:00 1", "2030-06-03 12:00:00 0 lunch",
                       "2030-06-03 12:45:00 1", "2030-06-03 17:00:00 0"}
        << 0 << none << false << 1 << none << QStringList{"8.25 0.00 0.00 0.00"};
    QTest::newRow("a lunch still open at midnight splits at the day boundary")
        << QStringList{"2030-06-03 23:30:00 0 Lunch", "2030-06-04 00:30:00 1",
                       "2030-06-04 01:00:00 0"}
        << 0 << none << true << 2 << none
        << QStringList{"0.00 0.00 0.00 0.50", "0.50 0.00 0.00 0.50"};
    QTest::newRow("a modified row marks the day")
        << QStringList{"2030-06-03 08:00:00 1 m", "2030-06-03 17:00:00 0"} << 0 << none << false
        << 2 << none << QStringList{"9.00 0.00 0.00 0.00 *", "0.00 0.00 0.00 0.00"};
    QTest::newRow("no day when the end is before the start")
        << QStringList{"2030-06-03 08:00:00 1"} << 0 << none << false << 0 << none << QStringList{};
}

void tst_PayrollHours::compute()
{
    QFETCH(QStringList, history);
    QFETCH(int, previousPaid);
    QFETCH(QString, ruleText);
    QFETCH(bool, showLunch);
    QFETCH(int, dayCount);
    QFETCH(QString, now);
    QFETCH(QStringList, expected);

    payrollhours::Input input;
    input.firstDay = QDate(2030, 6, 3);
    input.lastDay = input.firstDay.addDays(dayCount - 1);
    input.now = now.isEmpty() ? QDateTime(QDate(2031, 1, 1), QTime(12, 0), Qt::UTC)
                              : QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    input.now.setTimeSpec(Qt::UTC);
    input.showLunch = showLunch;
    input.rules = rules(ruleText);
    input.previousPaid = previousPaid;
    input.rows = rows(history);

    const payrollhours::Employee employee = payrollhours::Compute(input);
    QCOMPARE(days(employee), expected);
    double sum = 0;
    for (const payrollhours::Day& day : employee.days) {
        QVERIFY(day.regular >= 0 && day.overtime >= 0 && day.doubletime >= 0);
        QCOMPARE(day.regular + day.overtime + day.doubletime, day.hours);
        sum += day.regular;
    }
    QCOMPARE(employee.totalRegular, sum);
}

void tst_PayrollHours::roundTime_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expected");
    QTest::newRow("quarter hours") << 7.2 << 15.0 << 7.25;
    QTest::newRow("half up to even") << 7.75 << 30.0 << 8.0;
    QTest::newRow("half down to even") << 7.25 << 30.0 << 7.0;
    QTest::newRow("tenths") << 7.33 << 6.0 << 7.3;
    QTest::newRow("step that does not divide 60") << 1.0 << 25.0 << 50.0 / 60.0;
    QTest::newRow("step 0: whole minutes") << 7.0 + 20.4 / 60.0 << 0.0 << 7.0 + 20.0 / 60.0;
}

void tst_PayrollHours::roundTime()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, expected);
    QCOMPARE(payrollhours::RoundTime(value, step), expected);
    // The wizard's own member gives the same.
    QCOMPARE(frmQVTimeCardsCreate::RoundTime(value, step), expected);
}

void tst_PayrollHours::formatPaidTime_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << 8.5 << "8.50";
    QTest::newRow("a digit before the point") << 0.25 << "0.25";
    QTest::newRow("an exact half goes to the even digit") << 8.125 << "8.12";
    QTest::newRow("negative") << -2.0 << "-2.00";
    QTest::newRow("no minus zero") << -0.001 << "0.00";
    QTest::newRow("539 minutes") << 539.0 / 60.0 << "8.98";
}

void tst_PayrollHours::formatPaidTime()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The point is "." whatever the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(payrollhours::FormatPaidTime(value), expected);
    QCOMPARE(frmQVTimeCardsCreate::FormatPaidTime(value), expected);
    QCOMPARE(frmQVTimeRecordReview::FormatPaidTime(value), expected);
    QLocale::setDefault(QLocale::c());
}

void tst_PayrollHours::cellHours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("marked") << "7.50*" << 7.5;
    QTest::newRow("typed") << "7.5" << 7.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("leading number of a text") << " 6.25 h" << 6.25;
    QTest::newRow("comma is not a point") << "7,5" << 7.0;
    QTest::newRow("negative") << "-1.5" << -1.5;
}

void tst_PayrollHours::cellHours()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(payrollhours::CellHours(text), expected);
}

// Doubletime alone still asks for an overtime row; overtime alone asks for no doubletime row.
void tst_PayrollHours::overtimeRows()
{
    payrollhours::Input input;
    input.firstDay = QDate(2030, 6, 3);
    input.lastDay = QDate(2030, 6, 4);
    input.now = QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC);
    input.rows = rows({"2030-06-03 06:00:00 1", "2030-06-03 20:00:00 0"});
    input.rules = rules(QStringLiteral("dtd=12"));
    payrollhours::Employee employee = payrollhours::Compute(input);
    QVERIFY(employee.hasOvertime);
    QVERIFY(employee.hasDoubletime);
    QCOMPARE(employee.totalDoubletime, 2.0);

    input.rules = rules(QStringLiteral("otd=8"));
    employee = payrollhours::Compute(input);
    QVERIFY(employee.hasOvertime);
    QVERIFY(!employee.hasDoubletime);
    QCOMPARE(employee.totalHours, 14.0);
}

QTEST_GUILESS_MAIN(tst_PayrollHours)
#include "tst_payrollhours.moc"
