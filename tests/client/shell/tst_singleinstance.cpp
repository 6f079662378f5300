#include "SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Counts the socket notices being delivered.
class SocketNoticeApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;
    static inline int noticesRunning = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool notice = event->type() == QEvent::SockAct;
        noticesRunning += notice;
        const bool handled = QCoreApplication::notify(receiver, event);
        noticesRunning -= notice;
        return handled;
    }
};

} // namespace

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

    // The running instance's answer to a later start waits on events of its own (the board
    // brought up loads its rows): it runs once the socket's notice is done, so the later start's
    // socket may end and go meanwhile, and the instance hears the next start.
    void handOverIsAnsweredOutsideTheSocketsNotice()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        QVERIFY(first.Claim());
        int answered = 0;
        int answeredInNotice = 0;
        connect(&first, &SingleInstance::HandedOver, this, [&] {
            ++answered;
            answeredInNotice += SocketNoticeApplication::noticesRunning;
            QEventLoop loop;
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
            loop.exec();
        });
        for (int start = 1; start <= 2; ++start) {
            SingleInstance later(runtime.path());
            QVERIFY(!later.Claim());
            QTRY_COMPARE(answered, start);
        }
        QCOMPARE(answeredInNotice, 0);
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

int main(int argc, char** argv)
{
    SocketNoticeApplication app(argc, argv);
    tst_SingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
