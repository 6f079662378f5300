/*
 * Books resources through saved events and checks that a second event cannot take them for an
 * overlapping time. Each test builds a Fixture on the backend its data row names, adds resources
 * and a first booking, and then sends statements with a signed-in person's token. The overlap is
 * put to qv_CheckResourceAvailability, to the save in its insert and update forms, and to the
 * move. A refusal comes back as key 0 with the names of the taken resources, so the tests read
 * both from the same answer. One test races two threads for the same resources, where the booking
 * check and the write must act as one step.
 */
#include "Database.h"
#include "Sql.h"
#include "WizardCalls.h"

#include <QRegularExpression>
#include <QTest>
#include <barrier>
#include <thread>

using namespace qvserver;

namespace
{

// Builds the availability question for f.org. eventSys is the event whose own bookings are left
// out, 0 for an event not yet saved. A null list leaves the fifth value off, while an empty one is
// sent as '', and the two mean different things to the procedure.
QString Availability(const Fixture& f, int eventSys, const QString& start, const QString& end,
                     const QString& list)
{
    QString statement = QStringLiteral("EXEC qv_CheckResourceAvailability %1, %2, '%3', '%4'")
                            .arg(f.org)
                            .arg(eventSys)
                            .arg(start, end);
    // isNull, not isEmpty: QString() is null and gives the form with four values,
    // QStringLiteral("") is empty but not null and still adds ", ''".
    if (!list.isNull())
        statement += QStringLiteral(", '%1'").arg(list);
    return statement;
}

// A saved event of ann's booking the resources, its key.
int Book(Fixture& f, const QList<int>& resources, const QString& start, const QString& end)
{
    SaveCall call;
    // The times go into the statement as they stand here, so the SQL quotes are part of the value.
    call.start = u'\'' + start + u'\'';
    call.end = u'\'' + end + u'\'';
    call.resources = resources;
    // The key is above 0 when the event was stored and 0 when it was refused; callers check it
    // before they build on the booking.
    return FirstKey(f.Call(SaveStatement(f, f.ann, call), f.ann.token), QStringLiteral("EventSys"));
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name. The counts of events
// in the tests take it that a row starts with no event stored.
class EventBookingsTest : public QObject
{
    Q_OBJECT

private slots:
    void overlaps_data();
    void overlaps();
    void availabilityForms_data() { AddBackendRows(); }
    void availabilityForms();
    void simultaneousBookings_data() { AddBackendRows(); }
    void simultaneousBookings();
    void moveIntoABooking_data() { AddBackendRows(); }
    void moveIntoABooking();
};

// Nine time spans, each tried on two backends, make 18 rows. They probe the edges of a half-open
// span: two events clash when one starts before the other ends and ends after the other starts.
void EventBookingsTest::overlaps_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("taken");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Fills the backend column and hands the row back, so the caller streams start, end and
        // taken, in the order the columns were added. The backend in front keeps the row names
        // distinct, as in "sqlite: inside".
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        };
        // The room is booked 2030-06-03 09:00 to 10:00.
        row("the same time") << "20300603 09:00"
                             << "20300603 10:00" << true;
        row("inside") << "20300603 09:15"
                      << "20300603 09:45" << true;
        row("around") << "20300603 08:00"
                      << "20300603 11:00" << true;
        // One shared minute is enough: 09:01 is after the booking's start at 09:00.
        row("over its start") << "20300603 08:30"
                              << "20300603 09:01" << true;
        row("over its end") << "20300603 09:59"
                            << "20300603 10:30" << true;
        // Touching ends do not clash: this one ends at 09:00, which is not after the booking's
        // start at 09:00.
        row("ending as it starts") << "20300603 08:00"
                                   << "20300603 09:00" << false;
        row("starting as it ends") << "20300603 10:00"
                                   << "20300603 11:00" << false;
        row("the day before") << "20300602 09:00"
                              << "20300602 10:00" << false;
        // Begins on another day than the booking, so a check that looked only at events starting
        // on the same day would miss it.
        row("from the evening before") << "20300602 22:00"
                                       << "20300603 09:30" << true;
    }
}

// Asks the same question three ways for each span: the availability check, another person's save,
// and the first event's own update. The order matters, because the outcome of the update depends
// on whether the save before it was stored.
void EventBookingsTest::overlaps()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, taken);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int car = AddResource(f, f.org, QStringLiteral("Blue Car"));
    const int booked =
        Book(f, {room}, QStringLiteral("20300603 09:00"), QStringLiteral("20300603 10:00"));
    QVERIFY(booked > 0);
    // The car is free and stands first, so the answer must pick out the room and not name the
    // whole list.
    const QString list = QStringLiteral("%1;%2").arg(car).arg(room);

    const QStringList expected = taken ? QStringList{QStringLiteral("Board Room")} : QStringList{};
    QCOMPARE(Texts(f.Call(Availability(f, 0, start, end, list), f.ann.token),
                   QStringLiteral("ResourceName")),
             expected);
    // The event itself never counts.
    QCOMPARE(f.Call(Availability(f, booked, start, end, list), f.ann.token).rowset.RecordCount(),
             0);

    // The save is refused with the taken resource's name, and stores nothing.
    SaveCall call;
    call.start = u'\'' + start + u'\'';
    call.end = u'\'' + end + u'\'';
    call.resources = {car, room};
    // The lead saves here, not ann, so the clash is found across the events of different people.
    const Outcome saved = f.Call(SaveStatement(f, f.lead, call), f.lead.token);
    QCOMPARE(FirstKey(saved, QStringLiteral("EventSys")) > 0, !taken);
    QCOMPARE(Texts(saved, QStringLiteral("ResourceName")), expected);
    // A refused save leaves the first event alone; a stored one makes two.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")), taken ? 1 : 2);
    // Its own update to that time passes unless the new event has taken it.
    SaveCall own;
    own.action = 2;
    own.eventSys = booked;
    own.start = u'\'' + start + u'\'';
    own.end = u'\'' + end + u'\'';
    own.resources = {room};
    // In the row "inside" the new event was refused, so the first event may move to 09:15 within
    // its own booking and answers its key. In "the day before" the new event holds the room on 2
    // June, so the same update answers 0.
    QCOMPARE(
        FirstKey(f.Call(SaveStatement(f, f.ann, own), f.ann.token), QStringLiteral("EventSys")),
        taken ? booked : 0);
}

void EventBookingsTest::availabilityForms()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int car = AddResource(f, f.org, QStringLiteral("Blue Car"));
    const int free = AddResource(f, f.org, QStringLiteral("Projector"));
    const int old = AddResource(f, f.org, QStringLiteral("Old Room"));
    // The old room must be booked while it is still current, as a save with a retired resource is
    // refused; it is retired just below.
    QVERIFY(Book(f, {room, car, old}, QStringLiteral("20300603 09:00"),
                 QStringLiteral("20300603 10:00")) > 0);
    Sql(db.Db(), QStringLiteral("UPDATE resources SET current_value = 0 WHERE resource_sys = :r"))
        .Bind(QStringLiteral("r"), old)
        .Exec();
    // Another organisation's booking at the same time stays its own.
    const int theirs = AddResource(f, f.otherOrg, QStringLiteral("Their Room"));
    // Written straight into the tables, so the dates take the stored form with dashes and seconds,
    // not the form a statement carries.
    Sql(db.Db(), QStringLiteral("INSERT INTO events (organization_sys, start_date, end_date, "
                                "contact_sys, date_updated) VALUES (:o, '2030-06-03 09:00:00', "
                                "'2030-06-03 10:00:00', :c, '2030-01-01 00:00:00')"))
        .Bind(QStringLiteral("o"), f.otherOrg)
        .Bind(QStringLiteral("c"), f.bob.user.contactSys)
        .Exec();
    // Finds the event just inserted by its organisation alone, which works because it is the one
    // event that organisation has.
    Sql(db.Db(), QStringLiteral("INSERT INTO event_resources (event_sys, resource_sys, "
                                "organization_sys) SELECT event_sys, :r, :o FROM events "
                                "WHERE organization_sys = :o"))
        .Bind(QStringLiteral("r"), theirs)
        .Bind(QStringLiteral("o"), f.otherOrg)
        .Exec();

    // Lies wholly inside the bookings from 09:00 to 10:00, so a resource missing from an answer is
    // missing for another reason than the time.
    const QString start = QStringLiteral("20300603 09:30");
    const QString end = QStringLiteral("20300603 09:45");
    const auto names = [&](const QString& statement, const SignedIn& who) {
        return Texts(f.Call(statement, who.token), QStringLiteral("ResourceName"));
    };
    // Four values: every current resource of the organisation that is taken.
    QCOMPARE(names(Availability(f, 0, start, end, QString()), f.ann),
             (QStringList{QStringLiteral("Blue Car"), QStringLiteral("Board Room")}));
    // The keys come in the same order as the names: the car before the room, though the room was
    // added first.
    const Outcome all = f.Call(Availability(f, 0, start, end, QString()), f.ann.token);
    QCOMPARE(Texts(all, QStringLiteral("ResourceSys")),
             (QStringList{QString::number(car), QString::number(room)}));
    // An empty list asks about nothing.
    QCOMPARE(names(Availability(f, 0, start, end, QStringLiteral("")), f.ann), QStringList{});
    // A resource that is asked about but free gives no row.
    QCOMPARE(names(Availability(f, 0, start, end, QString::number(free)), f.ann), QStringList{});
    // Another organisation's resource is never found here, nor ours there.
    QCOMPARE(names(Availability(f, 0, start, end, QString::number(theirs)), f.ann), QStringList{});
    // Availability writes f.org into the statement, so bob's question swaps that first value. The
    // procedure's name in the pattern keeps the swap from touching another number.
    QCOMPARE(names(Availability(f, 0, start, end, QString())
                       .replace(QStringLiteral("Availability %1,").arg(f.org),
                                QStringLiteral("Availability %1,").arg(f.otherOrg)),
                   f.bob),
             QStringList{QStringLiteral("Their Room")});
    // Must be announced before the call: Qt Test fails the test if the expected warning does not
    // come. Bob asks about an organisation that is not his and gets an empty answer.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^refused qv_CheckResourceAvailability")));
    QCOMPARE(names(Availability(f, 0, start, end, QString()), f.bob), QStringList{});
}

// Two people book the same pair of resources at the same moment, round after round. In each round
// exactly one may win, and the opposite order of their lists must not leave the two saves waiting
// for each other.
void EventBookingsTest::simultaneousBookings()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    const int car = AddResource(f, f.org, QStringLiteral("Blue Car"));
    constexpr int kRounds = 20;
    SignedIn* people[2] = {&f.ann, &f.lead};
    // Each worker writes its own column w and the main thread reads after the join, so the arrays
    // need no lock.
    int answers[kRounds][2] = {};
    QStringList names[kRounds][2];
    std::barrier sync(2);
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        // w is captured by value because the loop changes it while the first thread is already
        // running.
        workers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                SaveCall call;
                // Each round has a day of its own, so rounds do not clash with one another: round
                // 0 gives '20300701 and round 19 gives '20300720. The opening quote is here, the
                // closing one follows the time.
                const QString day = QStringLiteral("'203007%1 ").arg(round + 1, 2, 10, QChar(u'0'));
                call.start = day + QStringLiteral("09:00'");
                call.end = day + QStringLiteral("10:00'");
                // Both book the room, listed in different orders with the car.
                call.resources = w == 0 ? QList<int>{room, car} : QList<int>{car, room};
                const QString statement = SaveStatement(f, *people[w], call);
                // The statement is built before the barrier, so the two calls start as close
                // together as possible.
                sync.arrive_and_wait();
                const Outcome outcome = f.Call(statement, people[w]->token);
                answers[round][w] = FirstKey(outcome, QStringLiteral("EventSys"));
                names[round][w] = Texts(outcome, QStringLiteral("ResourceName"));
            }
            // A Qt database connection belongs to the thread that opened it, so the worker closes
            // its own before it ends.
            Database::CloseThreadConnections();
        });
    }
    // The checks wait for the join: a failing QCOMPARE returns from the function, and destroying a
    // thread that is still joinable ends the program.
    for (std::thread& worker : workers)
        worker.join();
    for (int round = 0; round < kRounds; ++round) {
        // Either worker may win. If worker 0 has no key the winner must be worker 1, and the next
        // check fails when neither has one.
        const int stored = answers[round][0] > 0 ? 0 : 1;
        QVERIFY2(answers[round][stored] > 0, qPrintable(QString::number(round)));
        QCOMPARE(answers[round][1 - stored], 0);
        // The loser is told both names, so the winner's two bookings were in place together.
        QCOMPARE(names[round][1 - stored],
                 (QStringList{QStringLiteral("Blue Car"), QStringLiteral("Board Room")}));
    }
    // 20 events and 40 booked resources: the losing saves left no rows behind.
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM events")), kRounds);
    QCOMPARE(Scalar(f, QStringLiteral("SELECT COUNT(*) FROM event_resources")), 2 * kRounds);
}

// Tries the move, action 4, which carries times but no resource list, so the clash must be found
// from the resources the event already holds. The second allowed move, 10:30 to 10:45, lies inside
// the 10:00 to 11:00 that the first one has just stored.
void EventBookingsTest::moveIntoABooking()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int room = AddResource(f, f.org, QStringLiteral("Board Room"));
    QVERIFY(Book(f, {room}, QStringLiteral("20300603 09:00"), QStringLiteral("20300603 10:00")) >
            0);
    const int later =
        Book(f, {room}, QStringLiteral("20300603 13:00"), QStringLiteral("20300603 14:00"));
    QVERIFY(later > 0);
    const QString move = QStringLiteral("EXEC qv_InsertUpdateEvents 4, %1, %2, 'Planning', "
                                        "'Planning', '%3', '%4', %5");
    const Outcome refused =
        f.Call(move.arg(later)
                   .arg(f.org)
                   .arg(QStringLiteral("20300603 09:30"), QStringLiteral("20300603 10:30"))
                   .arg(f.ann.user.userSys),
               f.ann.token);
    QCOMPARE(FirstKey(refused, QStringLiteral("EventSys")), 0);
    QCOMPARE(Texts(refused, QStringLiteral("ResourceName")),
             QStringList{QStringLiteral("Board Room")});
    // Read from the table, since the answer alone would not show that the event stayed at 13:00.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT start_date FROM events WHERE event_sys = :e"))
                 .Bind(QStringLiteral("e"), later)
                 .Scalar()
                 .toString(),
             Sql::DateTimeText(At(QStringLiteral("2030-06-03 13:00"))));
    // Up to the other booking's start is free; so is a move within its own time.
    for (const auto& [start, end] :
         {std::pair{QStringLiteral("20300603 10:00"), QStringLiteral("20300603 11:00")},
          std::pair{QStringLiteral("20300603 10:30"), QStringLiteral("20300603 10:45")}})
        QCOMPARE(FirstKey(f.Call(move.arg(later).arg(f.org).arg(start, end).arg(f.ann.user.userSys),
                                 f.ann.token),
                          QStringLiteral("EventSys")),
                 later);
}

// Runs the tests without a GUI. The moc file is included below because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(EventBookingsTest)
#include "test_event_bookings.moc"
