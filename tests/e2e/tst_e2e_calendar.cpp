#include "ClientAgainstServer.h"
#include "PeerClient.h"
#include "QVContact.h"
#include "QVMain.h"
#include "ctDays.h"
#include "ctYear.h"
#include "frmQVCalendar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

// The calendar window against the real server: the user types a future status into the day
// view, drags it, stretches it and retypes it; each change is stored, and a second client's
// calendar window shows it.
class tst_E2ECalendar : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    PeerClient m_peer;
    const QDate m_day = QDate::currentDate().addDays(2);

    static QPoint TopBarOf(const ::ctDays& days, int item)
    {
        const QRect box = days.ItemRect(item);
        return {box.center().x(), box.top() + days.BarHeight() / 2};
    }
    static QPoint BottomBarOf(const ::ctDays& days, int item)
    {
        const QRect box = days.ItemRect(item);
        return {box.center().x(), box.bottom() - days.BarHeight() / 2};
    }
    static void Drag(::ctDays& days, QPoint from, int rows)
    {
        const QPoint to = from + QPoint(0, rows * days.RowRect(0).height());
        QTest::mousePress(days.viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, days.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(days.viewport(), &move);
        QTest::mouseRelease(days.viewport(), Qt::LeftButton, {}, to);
    }
    // The day as the second client's calendar window shows it.
    QString SeenAside()
    {
        return m_peer.Ask(QStringLiteral("calendar %1 %2")
                              .arg(QVMain::ActiveContact().ContactSys)
                              .arg(m_day.toString(Qt::ISODate)));
    }
    QString Stored() const
    {
        return m_client
            .Scalar(QStringLiteral("SELECT comment FROM future_statuses WHERE contact_sys = %1 "
                                   "AND start_date LIKE '%2%'")
                        .arg(QVMain::ActiveContact().ContactSys)
                        .arg(m_day.toString(Qt::ISODate)))
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVERIFY(m_peer.Start());
        QCOMPARE(m_peer.Ask(QStringLiteral("signin %1 liam.moreau").arg(m_client.Server().Port())),
                 QStringLiteral("ok"));
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
    }

    void cleanupTestCase()
    {
        frmQVCalendar::Unload();
        m_peer.Ask(QStringLiteral("quit"), 5000);
        m_client.SignOut();
    }

    void typedDraggedStretchedRetyped()
    {
        frmQVCalendar& calendar = frmQVCalendar::Open(QVMain::ActiveContact(), 0);
        calendar.resize(1400, 950);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        calendar.ctYear->SetSelected(m_day);
        ::ctDays& days = *calendar.ctDays;
        QCOMPARE(days.ItemCount(), 0);

        // Typed into the empty row at 10:00, left by a click elsewhere.
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(600).center());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dentist"));
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(1020).center());
        QCOMPARE(days.ItemCount(), 1);
        QVERIFY(days.ItemKey(1).toInt() > 0);
        QCOMPARE(Stored(), QStringLiteral("Dentist"));
        QCOMPARE(SeenAside(), QStringLiteral("600-630 Dentist"));

        // Dragged by its top bar an hour later.
        Drag(days, TopBarOf(days, 1), 2);
        QCOMPARE(days.ItemStart(1), 660);
        QCOMPARE(SeenAside(), QStringLiteral("660-690 Dentist"));

        // Stretched by its bottom bar to an hour and a half.
        Drag(days, BottomBarOf(days, 1), 2);
        QCOMPARE(days.ItemEnd(1), 750);
        QCOMPARE(SeenAside(), QStringLiteral("660-750 Dentist"));

        // Retyped in place.
        days.SetSelectedItem(1);
        QTest::keyClick(&days, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" at 11"));
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(1020).center());
        QCOMPARE(days.ItemText(1), QStringLiteral("Dentist at 11"));
        QCOMPARE(Stored(), QStringLiteral("Dentist at 11"));
        QCOMPARE(SeenAside(), QStringLiteral("660-750 Dentist at 11"));
        QVERIFY(!calendar.blnItemChanged);
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join(u'\n')));
    }
};

QTEST_MAIN(tst_E2ECalendar)
#include "tst_e2e_calendar.moc"
