#include "SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// One instance per user and display: the second start hands over to the first and ends.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsOver()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        QVERIFY(first.Claim());
        QSignalSpy handedOver(&first, &SingleInstance::HandedOver);

        SingleInstance second(runtime.path());
        QVERIFY(!second.Claim());
        QTRY_COMPARE(handedOver.size(), 1);

        // Another user's runtime folder is another world: its start is a first start, and
        // the running instance hears nothing of it.
        QTemporaryDir otherUser;
        SingleInstance other(otherUser.path());
        QVERIFY(other.Claim());
        QTest::qWait(100);
        QCOMPARE(handedOver.size(), 1);
    }

    void aLockLeftByAnEndedInstanceIsTakenOver()
    {
        QTemporaryDir runtime;
        {
            SingleInstance ended(runtime.path());
            QVERIFY(ended.Claim());
        }
        SingleInstance next(runtime.path());
        QVERIFY(next.Claim());
    }
};

QTEST_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
