#include "QVFunctions.h"
#include "QVStatus.h"
#include "modQVMainLists.h"

#include <QTest>
#include <limits>

class tst_FunctionsComments : public QObject
{
    Q_OBJECT

private slots:
    void locationParts_data();
    void locationParts();
    void removeAccountName_data();
    void removeAccountName();
    void calculateCounterValue_data();
    void calculateCounterValue();
    void requireComment();

private:
    QVFunctions f;
};

void tst_FunctionsComments::locationParts_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("withoutLocation");
    QTest::addColumn<QString>("location");
    QTest::newRow("location and text") << "[Head Office] In a meeting"
                                       << "In a meeting"
                                       << "[Head Office]";
    QTest::newRow("location only") << "[Head Office]"
                                   << ""
                                   << "[Head Office]";
    QTest::newRow("location not at the start") << "Meeting [Head Office]"
                                               << "Meeting [Head Office]"
                                               << "";
    QTest::newRow("no closing bracket") << "[Head Office meeting"
                                        << "[Head Office meeting"
                                        << "";
    QTest::newRow("no location") << "Back soon"
                                 << "Back soon"
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("the character after the bracket goes too") << "[HQ]-x"
                                                              << "x"
                                                              << "[HQ]-";
    QTest::newRow("with a customer part") << "[HQ] Visit {Acme}"
                                          << "Visit {Acme}"
                                          << "[HQ]";
}

void tst_FunctionsComments::locationParts()
{
    QFETCH(QString, comment);
    QFETCH(QString, withoutLocation);
    QFETCH(QString, location);
    QCOMPARE(f.RemoveLocation(comment), withoutLocation);
    QCOMPARE(f.StripLocationFromComment(comment), location);
}

void tst_FunctionsComments::removeAccountName_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text and customer") << "On site {Acme Ltd}"
                                       << "On site";
    QTest::newRow("customer only") << "{Acme Ltd}"
                                   << "";
    QTest::newRow("closing before opening") << "a } b {"
                                            << "a } b {";
    QTest::newRow("no closing brace") << "On site {Acme"
                                      << "On site {Acme";
    QTest::newRow("no customer") << "Back soon"
                                 << "Back soon";
    QTest::newRow("twice, both removed") << "{Acme} call {Acme}"
                                         << "call";
    QTest::newRow("only the first part") << "x {A} y {B}"
                                         << "x  y {B}";
    QTest::newRow("location kept") << "[HQ] Lunch {Acme}"
                                   << "[HQ] Lunch";
}

void tst_FunctionsComments::removeAccountName()
{
    QFETCH(QString, comment);
    QFETCH(QString, expected);
    QCOMPARE(f.RemoveAccountName(comment), expected);
}

void tst_FunctionsComments::calculateCounterValue_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("5") << 5 << "05";
    QTest::newRow("59") << 59 << "59";
    QTest::newRow("60") << 60 << "1:00";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("3600") << 3600 << "1:00:00";
    QTest::newRow("3661") << 3661 << "1:01:01";
    QTest::newRow("-5") << -5 << "- 05";
    QTest::newRow("-90") << -90 << "- 1:30";
    QTest::newRow("-3661") << -3661 << "- 1:01:01";
    QTest::newRow("99:59:59") << 359999 << "99:59:59";
    QTest::newRow("-99:59:59") << -359999 << "- 99:59:59";
    QTest::newRow("100 hours ahead") << 360000 << "99:99:99";
    QTest::newRow("over 100 hours passed") << -400000 << "- 99:99:99";
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "99:99:99";
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "- 99:99:99";
}

void tst_FunctionsComments::calculateCounterValue()
{
    QFETCH(qint32, seconds);
    QFETCH(QString, expected);
    QCOMPARE(f.CalculateCounterValue(seconds), expected);
}

void tst_FunctionsComments::requireComment()
{
    QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    const auto add = [&](qint32 sys, qint16 requireComment) {
        auto status = std::make_shared<QVStatus>();
        status->StatusSys = sys;
        status->RequireComment = requireComment;
        statuses.Add(status, status->Key());
    };
    add(11, 1);
    add(12, 2);
    add(13, 0);
    QVERIFY(f.RequireComment(11));
    QVERIFY(!f.RequireComment(12));
    QVERIFY(!f.RequireComment(13));
    QVERIFY(!f.RequireComment(99));
    f.ClearCollection(statuses);
    QVERIFY(!f.RequireComment(11));
}

QTEST_MAIN(tst_FunctionsComments)
#include "tst_FunctionsComments.moc"
