/*
 * Lays down the demo data at a fixed moment, signs in as one of its staff and reads the calendars
 * through the server, once for each backend row. The steps build on each other: the calendar's key
 * from the headers goes into the display read, and the event's key from the events read goes into
 * the count of statuses and the refused removal. What the procedures don't return is read from the
 * database directly.
 */
#include "DemoData.h"
#include "Sql.h"
#include "TestDispatcher.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

class CalendarDemoTest : public QObject
{
    Q_OBJECT

private slots:
    void demoCalendarsReadThroughTheProcedures_data() { AddBackendRows(); }
    void demoCalendarsReadThroughTheProcedures();
};

void CalendarDemoTest::demoCalendarsReadThroughTheProcedures()
{
    QV_FETCH_BACKEND(db);
    // The demo dates hang on this moment, so "tomorrow" is 6 March 2024, the day named in the
    // reads below. With the current time instead, those literal dates would miss the data.
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    // The check on created makes sure this call laid the data down, with the password used to sign
    // in below.
    QVERIFY(
        EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now).created);
    TestDispatcher server(db);
    const QString daniel = server.SignIn(QStringLiteral("daniel.evans"), QStringLiteral("demo-pw"));
    QVERIFY(!daniel.isEmpty());
    const int org =
        Sql(db.Db(), QStringLiteral("SELECT organization_sys FROM organizations")).Scalar().toInt();
    const int user = Sql(db.Db(), QStringLiteral("SELECT user_sys FROM users "
                                                 "WHERE user_name = 'daniel.evans'"))
                         .Scalar()
                         .toInt();

    // A staff member sees the global company calendar and its members' items of tomorrow.
    const rowset::Recordset headers =
        server.Call(QStringLiteral("EXEC qv_GetCalendarHeaders %1, %2").arg(org).arg(user), daniel)
            .rowset;
    // The whole list is compared, so there is exactly one calendar and the first values read below
    // belong to it.
    QCOMPARE(ColumnValues(headers, QStringLiteral("CalendarName")),
             QStringList{QStringLiteral("Management Team")});
    QCOMPARE(FirstValue(headers, QStringLiteral("GlobalCalendar")), QStringLiteral("1"));
    const QString calendar = FirstValue(headers, QStringLiteral("CalendarHeaderSys"));
    const rowset::Recordset shown =
        server
            .Call(QStringLiteral("EXEC qv_GetCalendarDisplay %1, '20240306 00:00', "
                                 "'20240306 23:59'")
                      .arg(calendar),
                  daniel)
            .rowset;
    // Other items may stand on the same day, so this looks for one comment among them.
    QVERIFY(
        ColumnValues(shown, QStringLiteral("Comment")).contains(QStringLiteral("Bank meeting")));

    // Tomorrow's kickoff books two resources and invites three, who have it as a future status.
    const rowset::Recordset events =
        server
            .Call(QStringLiteral("EXEC qv_GetEvents %1, 0, '20240306 00:00', '20240306 23:59', "
                                 "NULL, NULL, 1")
                      .arg(org),
                  daniel)
            .rowset;
    // Exactly one event comes back; the first values below are therefore the kickoff's.
    QCOMPARE(ColumnValues(events, QStringLiteral("EventName")),
             QStringList{QStringLiteral("Sales kickoff")});
    QCOMPARE(FirstValue(events, QStringLiteral("ResourceNameString")),
             QStringLiteral("Board Room, Projector"));
    // Two commas part three names.
    QCOMPARE(FirstValue(events, QStringLiteral("ContactNameString")).count(u','), 2);
    const QString kickoff = FirstValue(events, QStringLiteral("EventSys"));
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM future_statuses WHERE "
                                         "event_sys = %1")
                              .arg(kickoff))
                 .Scalar()
                 .toInt(),
             3);

    // An attendee without rights may not remove another's event.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^refused qv_InsertUpdateEvents .*may not change")));
    // The refusal still answers with a row, whose key is 0 in place of the event's. The expected
    // warning has to be announced before the call, or it would not be matched.
    QCOMPARE(
        FirstValue(
            server.Call(QStringLiteral("EXEC qv_InsertUpdateEvents 3, %1").arg(kickoff), daniel)
                .rowset,
            QStringLiteral("EventSys")),
        QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(CalendarDemoTest)
#include "test_calendar_demo.moc"
