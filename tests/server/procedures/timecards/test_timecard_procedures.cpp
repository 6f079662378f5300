/*
 * Sends the statements for time cards, payroll types, employee lists and status history as various
 * signed-in people, and checks the answered rowsets and the stored tables on SQLite and
 * PostgreSQL. The helpers write cards, types and history entries straight into the tables, so a
 * test can set up a state without needing the rights it is about to check. The statement tests
 * lead records through create, read, change and delete, where the order of calls matters; the
 * table-driven ones vary the caller, the range or the name. A refusal shows as a 0 or as no row,
 * and Text makes both easy to compare. The demo test uses no Fixture and checks the seeded demo
 * data instead.
 */
#include "DemoData.h"
#include "Sql.h"
#include "StatusFixture.h"
#include "TestDispatcher.h"

#include <QTest>

using namespace qvserver;

namespace
{

// Key of the reserved lunch type, which exists without being added by a test. A card can therefore
// use it where no payroll type of the organisation has been set up.
constexpr int kLunch = 4;

// A payroll type of the organisation, written as its administration does; its key.
int AddPayrollType(Fixture& f, int organization, const QString& name, int live = 1)
{
    // name_key holds the case-folded name, by which names are compared without regard to case:
    // "REGULAR pay" and "Regular Pay" share the key "regular pay". The name is not trimmed here,
    // so pass it without outer blanks. A live of 0 gives a deleted type, whose row stays in the
    // table. RETURNING hands back the new key from the insert itself on both backends.
    return Sql(f.db.Db(), QStringLiteral("INSERT INTO payroll_types (organization_sys, "
                                         "payroll_type, name_key, regular, current_value) "
                                         "VALUES (:o, :n, :k, 1, :v) RETURNING payroll_type_sys"))
        .Bind(QStringLiteral("o"), organization)
        .Bind(QStringLiteral("n"), name)
        .Bind(QStringLiteral("k"), name.toCaseFolded())
        .Bind(QStringLiteral("v"), live)
        .Scalar()
        .toInt();
}

// A stored card of the contact from 3 to 16 June 2024 with one detail; its key.
int AddCard(Fixture& f, const SeededUser& employee, const SeededUser& creator, int payrollType)
{
    // Written past qv_TimeCardCreate, so a card can exist for a contact whose caller may not
    // create one. The creator is a parameter of its own because adding details depends on who made
    // the card, while reading depends on whose card it is.
    const int card =
        Sql(f.db.Db(),
            QStringLiteral("INSERT INTO time_cards (organization_sys, contact_sys, start_date, "
                           "end_date, date_created, created_by_user_sys, round_time, "
                           "round_minutes, ot_daily, ot_daily_hours, ot_weekly, ot_weekly_hours, "
                           "ot_saturday, ot_sunday, dt_daily, dt_daily_hours, dt_weekly, "
                           "dt_weekly_hours, dt_saturday, dt_sunday) VALUES (:o, :c, "
                           "'2024-06-03 00:00:00', '2024-06-16 00:00:00', '2024-06-17 09:00:00', "
                           ":u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) RETURNING time_card_sys"))
            .Bind(QStringLiteral("o"), employee.organizationSys)
            .Bind(QStringLiteral("c"), employee.contactSys)
            .Bind(QStringLiteral("u"), creator.userSys)
            .Scalar()
            .toInt();
    // One detail of 8 hours on the card's first day, so that an allowed read of the details has a
    // row to answer. The payroll type must suit the card's organisation; the lunch type serves as
    // well.
    Sql(f.db.Db(), QStringLiteral("INSERT INTO time_card_details (time_card_sys, "
                                  "payroll_type_sys, work_date, paid_time) "
                                  "VALUES (:t, :p, '2024-06-03 00:00:00', 8)"))
        .Bind(QStringLiteral("t"), card)
        .Bind(QStringLiteral("p"), payrollType)
        .Exec();
    return card;
}

// A history entry of the contact, with the paid flag of its status.
void AddEntry(Fixture& f, int contactSys, int statusSys, const QString& time, int currentValue = 1)
{
    // The organisation and the paid flag are copied from the status at the moment of the insert,
    // so a test that changes statuses.paid must do so before adding entries. A status key that
    // does not exist selects nothing, and then no entry is written and no error is raised.
    Sql(f.db.Db(), QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, "
                                  "status_sys, time_stamp, paid, current_value) SELECT :c, "
                                  "organization_sys, status_sys, :t, paid, :v FROM statuses "
                                  "WHERE status_sys = :s"))
        .Bind(QStringLiteral("c"), contactSys)
        .Bind(QStringLiteral("t"), time)
        .Bind(QStringLiteral("v"), currentValue)
        .Bind(QStringLiteral("s"), statusSys)
        .Exec();
}

QString Text(const rowset::Recordset& rows, const QString& column, int row = 0)
{
    const int index = rows.ColumnIndex(column);
    if (index < 0 || row >= rows.RecordCount())
        return QStringLiteral("<none>");
    return rows.FieldAt(row, index)->Value().toString();
}

// There is no fallback as in Text: the row and the column must exist, so compare the record count
// or the column's values first.
QDateTime DateAt(const rowset::Recordset& rows, const QString& column, int row = 0)
{
    return rows.FieldAt(row, rows.ColumnIndex(column))->Value().toDateTime();
}

// Takes a whole query that answers one number, which need not be a count; the deleter's key is
// read through it too.
int Count(Fixture& f, const QString& sql)
{
    return Sql(f.db.Db(), sql).Scalar().toInt();
}

QString CardHeader(const Fixture& f, int contactSys, const SignedIn& creator)
{
    // After the dates come rounding and its minutes, then the overtime pairs and the doubletime
    // pairs in the order of the columns in AddCard: 1,15 rounds to 15 minutes, 1,8 is daily
    // overtime after 8 hours, and 0,60 is weekly doubletime switched off with 60 hours kept. The
    // creator is passed apart from the session's token, so a test can make the two disagree.
    return QStringLiteral("EXEC qv_TimeCardCreate %1,%2,%3,'20090412 00:00','20090425 00:00',"
                          "1,15,1,8,0,40,0,0,0,12,0,60,0,0")
        .arg(contactSys)
        .arg(f.org)
        .arg(creator.user.userSys);
}

SignedIn& Person(Fixture& f, const QString& name)
{
    // The map holds pointers into the fixture, so the answered reference lives as long as f. A
    // name outside these six has no entry and would dereference a null pointer; a new caller in
    // rights_data needs a line here.
    const QHash<QString, SignedIn*> people = {
        {QStringLiteral("ann"), &f.ann},       {QStringLiteral("boss"), &f.boss},
        {QStringLiteral("admin"), &f.admin},   {QStringLiteral("editor"), &f.editor},
        {QStringLiteral("viewer"), &f.viewer}, {QStringLiteral("bob"), &f.bob}};
    return *people.value(name);
}

} // namespace

// Tests with a _data slot written out further down add the backend column themselves, because
// their rows combine the backend with a table of cases. The others need only the backend and leave
// that to AddBackendRows.
class TimeCardProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void timeCardStatements_data() { AddBackendRows(); }
    void timeCardStatements();
    void payrollTypeStatements_data() { AddBackendRows(); }
    void payrollTypeStatements();
    void employeeListStatements_data() { AddBackendRows(); }
    void employeeListStatements();
    void statusHistoryStatements_data() { AddBackendRows(); }
    void statusHistoryStatements();
    void rights_data();
    void rights();
    void cardsOverlappingTheRange_data();
    void cardsOverlappingTheRange();
    void payrollNames_data();
    void payrollNames();
    void employeeListNames_data();
    void employeeListNames();
    void hiddenTypeKeepsStoredNames_data() { AddBackendRows(); }
    void hiddenTypeKeepsStoredNames();
    void cardKeyZeroAndLunchAreRefused_data() { AddBackendRows(); }
    void cardKeyZeroAndLunchAreRefused();
    void demoHasTwoWeeksOfHistory_data() { AddBackendRows(); }
    void demoHasTwoWeeksOfHistory();
};

// Leads one card through its life: the viewer creates it and adds details, the admin lists and
// reads it, the editor deletes it. A second card then serves the refusals. The counts and the
// unfiltered queries depend on this order, so a card or detail added in between changes the
// expected numbers.
void TimeCardProceduresTest::timeCardStatements()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int regular = AddPayrollType(f, f.org, QStringLiteral("Regular Pay"));
    const int ann = f.ann.user.contactSys;
    const Outcome header = f.Call(CardHeader(f, ann, f.viewer), f.viewer.token);
    const int card = Text(header.rowset, QStringLiteral("TimeCardSys")).toInt();
    QVERIFY(card > 0);
    // Picks values from different places in the long argument list, so that an argument shifted by
    // one position shows up.
    QCOMPARE(Count(f, QStringLiteral("SELECT COUNT(*) FROM time_cards WHERE round_time = 1 AND "
                                     "round_minutes = 15 AND ot_daily_hours = 8 AND "
                                     "dt_weekly_hours = 60 AND ot_weekly = 0")),
             1);
    // An ordinary day, a lunch with the reserved key 4, a negative correction and a work day sent
    // with a shifted time. All four must be accepted; what was stored is compared further down.
    for (const QString& detail :
         {QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20090413 00:00',8.25,0")
              .arg(card)
              .arg(regular),
          QStringLiteral("EXEC qv_TimeCardDetailCreate %1,4,'20090413 00:00',0.75,0").arg(card),
          QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20090414 00:00',-1.5,0")
              .arg(card)
              .arg(regular),
          // 00:00 of 15 April for a client whose zone is ahead of the server's.
          QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20090414 19:00',2,0")
              .arg(card)
              .arg(regular)})
        QCOMPARE(Text(f.Call(detail, f.viewer.token).rowset, QStringLiteral("Result")),
                 QStringLiteral("1"));

    // Kept as a variable because the same statement is sent again after the deletion, when it must
    // answer no row.
    const QString list =
        QStringLiteral("EXEC qv_GetTimeCards %1,%2,'20090412 00:00','20090425 00:00'")
            .arg(f.org)
            .arg(ann);
    const rowset::Recordset cards = f.Call(list, f.admin.token).rowset;
    // Compares the names in order, so adding, renaming or moving a column of the answer fails
    // here.
    QCOMPARE(ColumnNames(cards),
             QStringList({QStringLiteral("EmployeeName"), QStringLiteral("ContactSys"),
                          QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                          QStringLiteral("DateCreated"), QStringLiteral("CreatedByName"),
                          QStringLiteral("TimeCardSys")}));
    QCOMPARE(cards.RecordCount(), 1);
    // The employee is written last name first, the creator further down first name first.
    QCOMPARE(Text(cards, QStringLiteral("EmployeeName")), QStringLiteral("Tester, ann"));
    QCOMPARE(Text(cards, QStringLiteral("ContactSys")).toInt(), ann);
    QCOMPARE(DateAt(cards, QStringLiteral("StartDate")), At(QStringLiteral("2009-04-12 00:00")));
    QCOMPARE(DateAt(cards, QStringLiteral("EndDate")), At(QStringLiteral("2009-04-25 00:00")));
    // The creating call passes no such date, so there is no fixed value to compare with.
    QVERIFY(DateAt(cards, QStringLiteral("DateCreated")).isValid());
    QCOMPARE(Text(cards, QStringLiteral("CreatedByName")), QStringLiteral("viewer Tester"));
    QCOMPARE(Text(cards, QStringLiteral("TimeCardSys")).toInt(), card);

    const rowset::Recordset details =
        f.Call(QStringLiteral("EXEC qv_GetTimeCardDetails %1").arg(card), f.admin.token).rowset;
    QCOMPARE(ColumnNames(details),
             QStringList({QStringLiteral("PayrollTypeSys"), QStringLiteral("PayrollType"),
                          QStringLiteral("WorkDate"), QStringLiteral("PaidTime")}));
    // In the order stored, each work day at 00:00.
    QCOMPARE(ColumnValues(details, QStringLiteral("PayrollType")),
             QStringList({QStringLiteral("Regular Pay"), QStringLiteral("Lunch"),
                          QStringLiteral("Regular Pay"), QStringLiteral("Regular Pay")}));
    QCOMPARE(ColumnValues(details, QStringLiteral("PayrollTypeSys")),
             QStringList({QString::number(regular), QStringLiteral("4"), QString::number(regular),
                          QString::number(regular)}));
    QCOMPARE(DateAt(details, QStringLiteral("WorkDate"), 0),
             At(QStringLiteral("2009-04-13 00:00")));
    QCOMPARE(DateAt(details, QStringLiteral("WorkDate"), 2),
             At(QStringLiteral("2009-04-14 00:00")));
    // Sent as 14 April 19:00, which is 5 hours before the midnight of the 15th and 19 after that
    // of the 14th. The nearer midnight wins, so the detail belongs to the 15th.
    QCOMPARE(DateAt(details, QStringLiteral("WorkDate"), 3),
             At(QStringLiteral("2009-04-15 00:00")));
    QCOMPARE(Text(details, QStringLiteral("PaidTime"), 0).toDouble(), 8.25);
    // Paid time may be negative, and the sign has to survive storing and reading.
    QCOMPARE(Text(details, QStringLiteral("PaidTime"), 2).toDouble(), -1.5);

    // Deleted once, by the session's user; the card is kept hidden.
    const QString remove =
        QStringLiteral("EXEC qv_TimeCardDelete %1,%2").arg(card).arg(f.editor.user.userSys);
    QCOMPARE(Text(f.Call(remove, f.editor.token).rowset, QStringLiteral("Result")),
             QStringLiteral("1"));
    QCOMPARE(Text(f.Call(remove, f.editor.token).rowset, QStringLiteral("Result")),
             QStringLiteral("0"));
    QCOMPARE(f.Call(list, f.admin.token).rowset.RecordCount(), 0);
    // The table holds a single card at this point, so the query needs no condition. It must stay
    // ahead of the second card's creation.
    QCOMPARE(Count(f, QStringLiteral("SELECT deleted_by_user_sys FROM time_cards")),
             f.editor.user.userSys);
    // The creator and the deleter are the session's user.
    QCOMPARE(Text(f.Call(CardHeader(f, ann, f.admin), f.viewer.token).rowset,
                  QStringLiteral("TimeCardSys")),
             QStringLiteral("0"));
    // The first card covered the same contact and the same dates; once it is deleted, an equal
    // header is accepted again.
    const int second = Text(f.Call(CardHeader(f, ann, f.viewer), f.viewer.token).rowset,
                            QStringLiteral("TimeCardSys"))
                           .toInt();
    // The editor may delete cards, as shown above. What refuses this call is the viewer's key
    // given as the deleter in the editor's session.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDelete %1,%2")
                             .arg(second)
                             .arg(f.viewer.user.userSys),
                         f.editor.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
    // Details go only onto one's own cards.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20090413 00:00',8,0")
                             .arg(second)
                             .arg(regular),
                         f.admin.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
    // A day's 00:00 moved into a server zone 23 hours behind the client's (UTC+13 against
    // UTC-10): 00:00 of 16 April arrives as 01:00 of 15 April, and the nearest midnight is the
    // day before the one meant. Days therefore go out unshifted.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20090415 01:00',3,0")
                             .arg(second)
                             .arg(regular),
                         f.viewer.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("1"));
    // 01:00 is 1 hour from the midnight of the 15th and 23 from that of the 16th, so the 15th is
    // stored although the client meant the 16th. The expected value records this limit of the
    // rounding.
    const rowset::Recordset shifted =
        f.Call(QStringLiteral("EXEC qv_GetTimeCardDetails %1").arg(second), f.admin.token).rowset;
    QCOMPARE(DateAt(shifted, QStringLiteral("WorkDate"), 0),
             At(QStringLiteral("2009-04-15 00:00")));
    // Four details of the first card and one of the second. Deleting the first card hid it but
    // left its details stored, and the admin's refused call added nothing.
    QCOMPARE(Count(f, QStringLiteral("SELECT COUNT(*) FROM time_card_details")), 5);
}

// Follows two types from creation to the deletion of one of them. The editor writes and ann, who
// may not, reads, so the listing is shown to need no writing right.
void TimeCardProceduresTest::payrollTypeStatements()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString user = QString::number(f.editor.user.userSys);
    const QString org = QString::number(f.org);
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_PayrollTypeCheckExists 'Overtime pay',") + org,
                         f.ann.token)
                      .rowset,
                  QStringLiteral("PayrollTypeExists")),
             QStringLiteral("0"));
    // Key 0 inserts. The 1 after the organisation marks the type as live, then follow the saving
    // user, the name and six flags in the order regular, overtime, doubletime, sick, vacation,
    // holiday.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes 0,") + org +
                             QStringLiteral(",1,") + user +
                             QStringLiteral(",'Overtime pay',0,1,0,0,0,0"),
                         f.editor.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("1"));
    // The doubled quote is SQL's escape inside a literal; the name must come back with a single
    // one.
    f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes 0,") + org + QStringLiteral(",1,") +
               user + QStringLiteral(",'Holiday O''Day',0,0,0,0,0,1"),
           f.editor.token);
    const rowset::Recordset all =
        f.Call(QStringLiteral("EXEC qv_GetPayrollTypes ") + org, f.ann.token).rowset;
    // Listed by name and not by insertion, which is why the overtime type is taken from row 1
    // below. The reserved lunch type is not part of this list, although a read by its key answers
    // it.
    QCOMPARE(ColumnValues(all, QStringLiteral("PayrollType")),
             QStringList({QStringLiteral("Holiday O'Day"), QStringLiteral("Overtime pay")}));
    const QString overtime = Text(all, QStringLiteral("PayrollTypeSys"), 1);
    // The name was saved as 'Overtime pay'; capitals make no difference to whether it is taken.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_PayrollTypeCheckExists 'OVERTIME PAY',") + org,
                         f.ann.token)
                      .rowset,
                  QStringLiteral("PayrollTypeExists")),
             QStringLiteral("1"));

    // A second argument narrows the answer to the type with that key.
    const rowset::Recordset one =
        f.Call(QStringLiteral("EXEC qv_GetPayrollTypes ") + org + u',' + overtime, f.ann.token)
            .rowset;
    QStringList flags;
    for (const char* flag : {"Regular", "Overtime", "Doubletime", "Sick", "Vacation", "Holiday"})
        flags << Text(one, QLatin1StringView(flag));
    QCOMPARE(Text(one, QStringLiteral("PayrollType")), QStringLiteral("Overtime pay"));
    // Only the second flag was sent as 1, so a mix-up in the order of the flags would move the 1.
    QCOMPARE(flags.join(u','), QStringLiteral("0,1,0,0,0,0"));

    // A save of an existing type, then its deletion with the four values.
    f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes ") + overtime + u',' + org +
               QStringLiteral(",1,") + user + QStringLiteral(",'Overtime Pay',0,1,1,0,0,0"),
           f.editor.token);
    // Overtime was sent as 1 along with doubletime, so a type may carry more than one flag.
    QCOMPARE(
        Text(f.Call(QStringLiteral("EXEC qv_GetPayrollTypes ") + org + u',' + overtime, f.ann.token)
                 .rowset,
             QStringLiteral("Doubletime")),
        QStringLiteral("1"));
    // The 0 in the third place deletes the type. Name and flags are left out in this form, so the
    // procedure has to accept the shorter argument list.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes ") + overtime + u',' +
                             org + QStringLiteral(",0,") + user,
                         f.editor.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("1"));
    QCOMPARE(
        ColumnValues(f.Call(QStringLiteral("EXEC qv_GetPayrollTypes ") + org, f.ann.token).rowset,
                     QStringLiteral("PayrollType")),
        QStringList({QStringLiteral("Holiday O'Day")}));
    // Another organisation's types are not listed, and its key is refused.
    QCOMPARE(f.Call(QStringLiteral("EXEC qv_GetPayrollTypes %1").arg(f.org), f.bob.token)
                 .rowset.RecordCount(),
             0);
}

// Takes one list through creating, renaming, filling, emptying and deleting, with the viewer
// writing and ann reading. The steps build on each other through the key in `list`.
void TimeCardProceduresTest::employeeListStatements()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString org = QString::number(f.org);
    // Key 0 creates a list. The answer carries the new key beside DuplicateExists, and the
    // following calls need both.
    const rowset::Recordset created =
        f.Call(QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                              "@OrganizationEmployeeListSys = 0, @OrganizationSys = ") +
                   org + QStringLiteral(", @ListName = 'Night shift', @IgnoreErrors = 1"),
               f.viewer.token)
            .rowset;
    QCOMPARE(Text(created, QStringLiteral("DuplicateExists")), QStringLiteral("0"));
    const QString list = Text(created, QStringLiteral("OrganizationEmployeeListSys"));
    QVERIFY(list.toInt() > 0);
    // The same procedure with the list's key renames it. DuplicateExists stays 0, as no other list
    // bears the name.
    const rowset::Recordset renamed =
        f.Call(QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                              "@OrganizationEmployeeListSys = ") +
                   list + QStringLiteral(", @OrganizationSys = ") + org +
                   QStringLiteral(", @ListName = 'Day shift', @IgnoreErrors = 1"),
               f.viewer.token)
            .rowset;
    QCOMPARE(Text(renamed, QStringLiteral("DuplicateExists")), QStringLiteral("0"));

    // Members are saved by clearing the list and then inserting them one by one. On a new list the
    // clearing finds nothing to remove.
    f.Call(QStringLiteral("EXEC qv_DeleteOrganizationEmployeeListDetails ") + list, f.viewer.token);
    // Ann is sent twice and is answered 1 both times, yet the members read below name her once.
    // Boss goes first, so that the order of the answer, ann before boss, is not just the order of
    // the inserts.
    for (const SignedIn* member : {&f.boss, &f.ann, &f.ann})
        QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails ") +
                                 list + u',' + QString::number(member->user.contactSys),
                             f.viewer.token)
                          .rowset,
                      QStringLiteral("Result")),
                 QStringLiteral("1"));
    // Every user of the organisation sees the organisation's lists and their members.
    const rowset::Recordset lists =
        f.Call(QStringLiteral("EXECUTE qv_GetOrganizationEmployeeLists ") + org, f.ann.token)
            .rowset;
    QCOMPARE(ColumnValues(lists, QStringLiteral("ListName")),
             QStringList({QStringLiteral("Day shift")}));
    QCOMPARE(Text(lists, QStringLiteral("OrganizationEmployeeListSys")), list);
    // Reused after later changes, and with bob's token to show that his organisation gets no
    // members.
    const QString members = QStringLiteral("EXEC qv_GetOrganizationEmployeeListDetails ") + list;
    QCOMPARE(ColumnValues(f.Call(members, f.ann.token).rowset, QStringLiteral("ContactSys")),
             QStringList({QString::number(f.ann.user.contactSys),
                          QString::number(f.boss.user.contactSys)}));
    // Saving again replaces the members.
    f.Call(QStringLiteral("EXEC qv_DeleteOrganizationEmployeeListDetails ") + list, f.viewer.token);
    QCOMPARE(f.Call(members, f.ann.token).rowset.RecordCount(), 0);
    // A member of another organisation is refused, and so is its list to that organisation.
    f.Call(QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails ") + list + u',' +
               QString::number(f.bob.user.contactSys),
           f.viewer.token);
    QCOMPARE(f.Call(members, f.ann.token).rowset.RecordCount(), 0);
    QCOMPARE(f.Call(members, f.bob.token).rowset.RecordCount(), 0);
    // Puts a member back first, so that the deletion below has something to take along; on the
    // emptied list the count of 0 at the end would prove nothing.
    f.Call(QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails ") + list + u',' +
               QString::number(f.ann.user.contactSys),
           f.viewer.token);
    f.Call(QStringLiteral("EXEC qv_DeleteOrganizationEmployeeLists ") + list, f.viewer.token);
    QCOMPARE(f.Call(QStringLiteral("EXECUTE qv_GetOrganizationEmployeeLists ") + org, f.ann.token)
                 .rowset.RecordCount(),
             0);
    // Deleting a list removes its member rows too. A single list existed, so the whole table must
    // be empty.
    QCOMPARE(Count(f, QStringLiteral("SELECT COUNT(*) FROM organization_employee_list_members")),
             0);

    // The contacts of a list of keys, each once; a key of another organisation refuses the call.
    const rowset::Recordset contacts =
        f.Call(QStringLiteral("EXEC qv_GetContactInfoFromList '%1,%2,%1'")
                   .arg(f.ann.user.contactSys)
                   .arg(f.boss.user.contactSys),
               f.ann.token)
            .rowset;
    QCOMPARE(contacts.RecordCount(), 2);
    QCOMPARE(ColumnValues(contacts, QStringLiteral("FirstName")),
             QStringList({QStringLiteral("ann"), QStringLiteral("boss")}));
    QCOMPARE(ColumnValues(contacts, QStringLiteral("LastName")),
             QStringList({QStringLiteral("Tester"), QStringLiteral("Tester")}));
    // Ann's key alone would be fine; bob's makes the whole call answer nothing, rather than the
    // part that is allowed.
    QCOMPARE(f.Call(QStringLiteral("EXEC qv_GetContactInfoFromList '%1,%2'")
                        .arg(f.ann.user.contactSys)
                        .arg(f.bob.user.contactSys),
                    f.ann.token)
                 .rowset.RecordCount(),
             0);
}

// Checks the limits of the reports: the last status before a moment, and the entries of one day.
// The entries lie just outside or close to the day's ends, so moving a time by a minute can change
// the expected rows.
void TimeCardProceduresTest::statusHistoryStatements()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int in = f.StatusOf(f.org, 1), out = f.StatusOf(f.org, 2), lunch = f.StatusOf(f.org, 3);
    // Makes the first status the only paid one in the organisation. This must run before AddEntry,
    // which copies the flag into the entry.
    Sql(db.Db(), QStringLiteral("UPDATE statuses SET paid = CASE WHEN status_sys = :s THEN 1 "
                                "ELSE 0 END WHERE organization_sys = :o"))
        .Bind(QStringLiteral("s"), in)
        .Bind(QStringLiteral("o"), f.org)
        .Exec();
    const int ann = f.ann.user.contactSys;
    // The evening before the reported day: it answers the question about the previous status and
    // must not show in the day's report.
    AddEntry(f, ann, in, QStringLiteral("2024-06-02 18:00:00"));
    // Stored out of order, answered in ascending time.
    AddEntry(f, ann, out, QStringLiteral("2024-06-03 23:59:30"));
    AddEntry(f, ann, in, QStringLiteral("2024-06-03 08:00:00"));
    // The last argument stores current_value 0, so the report has to show such an entry too, with
    // its own value.
    AddEntry(f, ann, lunch, QStringLiteral("2024-06-03 12:00:00"), 0);
    // Midnight of the next day, the first moment the report must leave out.
    AddEntry(f, ann, in, QStringLiteral("2024-06-04 00:00:00"));

    const rowset::Recordset previous =
        f.Call(QStringLiteral("EXEC qv_GetPreviousStatus %1, '20240603 00:00', 1").arg(ann),
               f.viewer.token)
            .rowset;
    // The latest entry before 3 June 00:00 is that of 2 June 18:00, whose status is paid.
    QCOMPARE(Text(previous, QStringLiteral("Paid")), QStringLiteral("1"));

    const rowset::Recordset rows =
        f.Call(QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance %1,'20240603 00:00', "
                              "'20240603 23:59', %2")
                   .arg(ann)
                   .arg(f.org),
               f.viewer.token)
            .rowset;
    // Of the five entries, those of 3 June at 08:00, 12:00 and 23:59:30 remain. The end is given
    // as 23:59, so its whole minute counts; a plain comparison would lose the third entry.
    QCOMPARE(rows.RecordCount(), 3);
    QCOMPARE(Text(rows, QStringLiteral("ContactSys")).toInt(), ann);
    // Gathers one text per row, so that a single comparison covers the order, the time, the
    // status, the paid flag and the current value.
    QStringList seen;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        // Text turns a null into an empty text, so these columns are checked for null on their
        // own. The column's name is the message on failure.
        for (const char* column : {"Paid", "Modified", "CurrentValue"})
            QVERIFY2(
                !rows.FieldAt(row, rows.ColumnIndex(QLatin1StringView(column)))->Value().isNull(),
                column);
        seen
            << DateAt(rows, QStringLiteral("TimeStamp"), row).toString(QStringLiteral("HH:mm:ss")) +
                   u' ' + Text(rows, QStringLiteral("Status"), row) + u' ' +
                   Text(rows, QStringLiteral("Paid"), row) +
                   Text(rows, QStringLiteral("CurrentValue"), row);
    }
    // Reads the status names from the database, so the expected rows do not depend on what the
    // fixture calls them.
    const auto name = [&](int status) {
        return Sql(db.Db(), QStringLiteral("SELECT status FROM statuses WHERE status_sys = :s"))
            .Bind(QStringLiteral("s"), status)
            .Scalar()
            .toString();
    };
    // The two digits are paid and current value: 11 is paid and current, 00 the unpaid lunch
    // stored with current_value 0, 01 the unpaid but current last entry.
    QCOMPARE(seen, QStringList({QStringLiteral("08:00:00 ") + name(in) + QStringLiteral(" 11"),
                                QStringLiteral("12:00:00 ") + name(lunch) + QStringLiteral(" 00"),
                                QStringLiteral("23:59:30 ") + name(out) + QStringLiteral(" 01")}));

    // The viewer's contact list must offer ann, whose key the calls above use, and a UserSys
    // column.
    const rowset::Recordset contacts =
        f.Call(QStringLiteral("EXECUTE qv_GetContactList %1").arg(f.org), f.viewer.token).rowset;
    QVERIFY(ColumnValues(contacts, QStringLiteral("ContactSys")).contains(QString::number(ann)));
    QVERIFY(ColumnNames(contacts).contains(QStringLiteral("UserSys")));
}

// Who may do what, as a table: each call by a holder of a right, a user without it, on one's
// own records, a colleague's and another organisation's.
void TimeCardProceduresTest::rights_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("target"); // own, colleague (ann, or boss for ann), other (bob)
    QTest::addColumn<bool>("allowed");
    // A plain table type of text literals; they are turned into QString only when the rows are
    // added.
    struct Case {
        const char* call;
        const char* caller;
        const char* target;
        bool allowed;
    };
    // The target is relative to the caller and is resolved in rights(). A new word in the first
    // column needs a branch there that builds its statement, and a new caller needs an entry in
    // Person.
    const Case cases[] = {
        // Creating cards: 10000018 or 10000000.
        {"create", "viewer", "colleague", true},
        {"create", "admin", "colleague", true},
        {"create", "editor", "colleague", false},
        {"create", "ann", "own", false},
        {"create", "boss", "colleague", false},
        {"create", "admin", "other", false},
        {"detail", "viewer", "own", true},
        {"detail", "editor", "own", false},
        // Reading records: one's own always; others' with 10000018 or 10000000.
        {"history", "ann", "own", true},
        {"history", "ann", "colleague", false},
        {"history", "viewer", "colleague", true},
        {"history", "admin", "colleague", true},
        {"history", "admin", "other", false},
        {"previous", "ann", "own", true},
        {"previous", "ann", "colleague", false},
        {"previous", "viewer", "colleague", true},
        // Reading cards: one's own always; others' with 10000019 or 10000000.
        {"cards", "ann", "own", true},
        {"cards", "ann", "colleague", false},
        {"cards", "viewer", "colleague", false},
        {"cards", "editor", "colleague", true},
        {"cards", "admin", "colleague", true},
        {"cards", "admin", "other", false},
        {"details", "ann", "own", true},
        {"details", "ann", "colleague", false},
        {"details", "viewer", "colleague", false},
        {"details", "editor", "colleague", true},
        {"details", "admin", "other", false},
        // Deleting any card: 10000019 or 10000000.
        {"delete", "editor", "colleague", true},
        {"delete", "admin", "colleague", true},
        {"delete", "viewer", "colleague", false},
        {"delete", "ann", "own", false},
        {"delete", "admin", "other", false},
        // Writing payroll types and lists: 10000000, 10000018 or 10000019.
        {"payroll", "admin", "own", true},
        {"payroll", "viewer", "own", true},
        {"payroll", "editor", "own", true},
        {"payroll", "ann", "own", false},
        {"payroll", "boss", "own", false},
        {"list", "admin", "own", true},
        {"list", "viewer", "own", true},
        {"list", "editor", "own", true},
        {"list", "ann", "own", false},
        {"member", "editor", "colleague", true},
        {"member", "ann", "colleague", false},
        {"member", "editor", "other", false},
    };
    // A row is named like "sqlite: create by viewer, colleague". The name identifies the case in a
    // failure, so no two cases should share call, caller and target.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const Case& c : cases)
            QTest::newRow(
                qPrintable(QStringLiteral("%1: %2 by %3, %4")
                               .arg(backend, QLatin1StringView(c.call), QLatin1StringView(c.caller),
                                    QLatin1StringView(c.target))))
                << backend << QString::fromLatin1(c.call) << QString::fromLatin1(c.caller)
                << QString::fromLatin1(c.target) << c.allowed;
}

// Runs one case of the table. The database is seeded so that the call would succeed or find a row
// if rights did not matter, then the statement is built, sent as the caller and reduced to one
// answer, yes or no.
void TimeCardProceduresTest::rights()
{
    QFETCH(QString, call);
    QFETCH(QString, caller);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const SignedIn& who = Person(f, caller);
    // Resolves the target: "own" is the caller, "other" is bob. What remains is a colleague, who
    // is boss when ann calls and ann otherwise, so a colleague is never the caller: for "create by
    // boss, colleague" it is ann.
    const SeededUser& whose = target == QLatin1StringView("own")     ? who.user
                              : target == QLatin1StringView("other") ? f.bob.user
                              : caller == QLatin1StringView("ann")   ? f.boss.user
                                                                     : f.ann.user;
    // Both organisations get a type of the same name, because bob's card has to carry one of his
    // own organisation.
    const int type = AddPayrollType(f, f.org, QStringLiteral("Regular Pay"));
    const int otherType = AddPayrollType(f, f.otherOrg, QStringLiteral("Regular Pay"));
    // The caller is stored as the card's creator whoever it belongs to. Details go only onto cards
    // one has created, so a refusal of "detail by editor" comes from the missing right and not
    // from another creator.
    const int card = AddCard(f, whose, who.user, whose.organizationSys == f.org ? type : otherType);
    // The entry lies within the day asked for by "history" and before the moment asked for by
    // "previous", so an allowed read has a row to answer. The status is one of the target's own
    // organisation.
    AddEntry(f, whose.contactSys, f.StatusOf(whose.organizationSys, 1),
             QStringLiteral("2024-06-03 08:00:00"));
    const QString user = QString::number(who.user.userSys);
    const QString org = QString::number(f.org);
    const QString contact = QString::number(whose.contactSys);

    // An empty column marks a read, which is judged by its rows. Writes name the column that holds
    // their key or Result.
    QString statement;
    QString column;
    // The organisation sent is the caller's even when the contact is bob, so "create by admin,
    // other" tries to place a foreign contact into one's own organisation.
    if (call == QLatin1StringView("create")) {
        statement = QStringLiteral("EXEC qv_TimeCardCreate ") + contact + u',' + org + u',' + user +
                    QStringLiteral(",'20240603 00:00','20240616 00:00',0,0,0,8,0,40,0,0,0,"
                                   "12,0,60,0,0");
        column = QStringLiteral("TimeCardSys");
    } else if (call == QLatin1StringView("detail")) {
        statement = QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20240604 00:00',8,0")
                        .arg(card)
                        .arg(type);
        column = QStringLiteral("Result");
    } else if (call == QLatin1StringView("history")) {
        statement = QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance ") + contact +
                    QStringLiteral(",'20240603 00:00', '20240603 23:59', ") + org;
    } else if (call == QLatin1StringView("previous")) {
        statement = QStringLiteral("EXEC qv_GetPreviousStatus ") + contact +
                    QStringLiteral(", '20240604 00:00', 1");
    } else if (call == QLatin1StringView("cards")) {
        // June as a whole surrounds the seeded card of 3 to 16 June, so the range cannot be the
        // reason for an empty answer.
        statement = QStringLiteral("EXEC qv_GetTimeCards ") + org + u',' + contact +
                    QStringLiteral(",'20240601 00:00','20240630 00:00'");
    } else if (call == QLatin1StringView("details")) {
        statement = QStringLiteral("EXEC qv_GetTimeCardDetails %1").arg(card);
    } else if (call == QLatin1StringView("delete")) {
        statement = QStringLiteral("EXEC qv_TimeCardDelete %1,").arg(card) + user;
        column = QStringLiteral("Result");
    } else if (call == QLatin1StringView("payroll")) {
        // The type has a name the organisation does not use yet. 'Regular Pay' would be refused as
        // taken, whatever the rights.
        statement = QStringLiteral("EXEC qv_InsertUpdatePayrollTypes 0,") + org +
                    QStringLiteral(",1,") + user + QStringLiteral(",'Overtime Pay',0,1,0,0,0,0");
        column = QStringLiteral("Result");
    } else if (call == QLatin1StringView("list")) {
        statement = QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                                   "@OrganizationEmployeeListSys = 0, @OrganizationSys = ") +
                    org + QStringLiteral(", @ListName = 'Night shift', @IgnoreErrors = 1");
        column = QStringLiteral("OrganizationEmployeeListSys");
    } else if (call == QLatin1StringView("member")) {
        // The list is written directly, so that adding a member is tested alone; through the
        // procedure, ann could not even create the list. Its name_key is the case-folded name, as
        // in AddPayrollType.
        const int list = Sql(db.Db(), QStringLiteral("INSERT INTO organization_employee_lists "
                                                     "(organization_sys, list_name, name_key) "
                                                     "VALUES (:o, 'Crew', 'crew') RETURNING "
                                                     "organization_employee_list_sys"))
                             .Bind(QStringLiteral("o"), f.org)
                             .Scalar()
                             .toInt();
        statement =
            QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails %1,").arg(list) + contact;
        column = QStringLiteral("Result");
    }
    const rowset::Recordset rows = f.Call(statement, who.token).rowset;
    // Reads answer the seeded row when allowed and no row when refused; writes answer their key
    // or Result, 0 (or no row) when refused.
    const bool answered =
        column.isEmpty() ? rows.RecordCount() > 0 : Text(rows, column).toInt() > 0;
    // For "cards by viewer, colleague" no row comes back, so answered is false and matches the
    // table.
    QCOMPARE(answered, allowed);
}

// Both ends of the range count as whole days, so touching the card's first or last day is enough
// to list it. The ranges sent from other zones must first be brought to the midnight they were
// meant as.
void TimeCardProceduresTest::cardsOverlappingTheRange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("listed");
    // The card runs from 3 to 16 June 2024.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool listed;
    };
    // 16 June 19:00 is 5 hours from the midnight of the 17th and so means the 17th, after the
    // card's last day; 15 June 19:00 means the 16th, which still touches it. 2 June 05:00 goes
    // back to the 2nd, a day before the card begins.
    const Case cases[] = {
        {"before", "20240520 00:00", "20240602 00:00", false},
        {"ends on its first day", "20240520 00:00", "20240603 00:00", true},
        {"inside", "20240605 00:00", "20240606 00:00", true},
        {"around", "20240501 00:00", "20240731 00:00", true},
        {"starts on its last day", "20240616 00:00", "20240630 00:00", true},
        {"after", "20240617 00:00", "20240630 00:00", false},
        // A client east of the server sends its midnight as the evening before.
        {"after, sent for a zone ahead", "20240616 19:00", "20240629 19:00", false},
        {"last day, sent for a zone ahead", "20240615 19:00", "20240629 19:00", true},
        // And one west of it as the morning of the day.
        {"before, sent for a zone behind", "20240520 05:00", "20240602 05:00", false},
    };
    // Pairs both backends with the same ranges, since the comparison of dates has to agree on
    // either of them.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1StringView(c.name)))
                << backend << QString::fromLatin1(c.from) << QString::fromLatin1(c.to) << c.listed;
}

void TimeCardProceduresTest::cardsOverlappingTheRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, listed);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The lunch type saves adding a payroll type, as the details play no part here. Ann reads her
    // own card, so no further right is involved.
    AddCard(f, f.ann.user, f.viewer.user, kLunch);
    // The two dates are filled in by one arg call after the numbers, taking %3 and %4.
    const rowset::Recordset cards = f.Call(QStringLiteral("EXEC qv_GetTimeCards %1,%2,'%3','%4'")
                                               .arg(f.org)
                                               .arg(f.ann.user.contactSys)
                                               .arg(from, to),
                                           f.ann.token)
                                        .rowset;
    // Only one card exists, so an answer has either one row or none.
    QCOMPARE(cards.RecordCount(), listed ? 1 : 0);
}

// Lists which names a payroll type may take. A name is compared trimmed and without regard to
// case, against the organisation's live types and the reserved lunch, and a type being renamed
// does not stand in its own way.
void TimeCardProceduresTest::payrollNames_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("name");  // as the statement carries it
    QTest::addColumn<bool>("existing"); // saved over the type "Night Pay" rather than as new
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("stored");
    // stored is the name that must be listed after the call, in exactly this spelling. A refused
    // new name leaves it empty, as there is nothing to look for; a refused rename expects the old
    // "Night Pay".
    struct Case {
        const char* label;
        const char* name;
        bool existing;
        bool saved;
        const char* stored;
    };
    // The organisation has "Regular Pay" and "Night Pay" and a deleted "Old Pay".
    const Case cases[] = {
        {"new", "'Weekend Pay'", false, true, "Weekend Pay"},
        {"trimmed", "'  Weekend Pay '", false, true, "Weekend Pay"},
        {"taken", "'Regular Pay'", false, false, ""},
        {"taken in another case", "'REGULAR pay'", false, false, ""},
        {"taken once trimmed", "' regular pay'", false, false, ""},
        {"reserved lunch", "'lunch'", false, false, ""},
        {"blank", "''", false, false, ""},
        {"blanks", "'   '", false, false, ""},
        {"a deleted type's name", "'Old Pay'", false, true, "Old Pay"},
        {"quote", "'Night''s Pay'", false, true, "Night's Pay"},
        {"renamed in another case", "'NIGHT PAY'", true, true, "NIGHT PAY"},
        {"renamed to another's name", "'regular pay'", true, false, "Night Pay"},
        {"renamed to lunch", "'Lunch'", true, false, "Night Pay"},
        {"renamed blank", "' '", true, false, "Night Pay"},
    };
    // The labels become part of the row names, so they need to stay distinct.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1StringView(c.label)))
                << backend << QString::fromLatin1(c.name) << c.existing << c.saved
                << QString::fromLatin1(c.stored);
}

// Sets up the three types the table counts on, asks whether a new name is taken, saves it and
// lists the types. The check and the save have to agree about a new name.
void TimeCardProceduresTest::payrollNames()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(bool, saved);
    QFETCH(QString, stored);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    AddPayrollType(f, f.org, QStringLiteral("Regular Pay"));
    const int night = AddPayrollType(f, f.org, QStringLiteral("Night Pay"));
    // Stored as deleted, so its name is free again: 'Old Pay' can be saved as a new type.
    AddPayrollType(f, f.org, QStringLiteral("Old Pay"), 0);
    // The same names in another organisation take nothing here.
    AddPayrollType(f, f.otherOrg, QStringLiteral("Weekend Pay"));
    // The check gets a name but no key, so it could not tell a type's own name from another's;
    // renames therefore skip it. Blank names and the reserved lunch count as existing here, so the
    // expected answer is simply the opposite of saved.
    if (!existing)
        QCOMPARE(
            Text(f.Call(QStringLiteral("EXEC qv_PayrollTypeCheckExists %1,%2").arg(name).arg(f.org),
                        f.ann.token)
                     .rowset,
                 QStringLiteral("PayrollTypeExists")),
            saved ? QStringLiteral("0") : QStringLiteral("1"));
    // The key decides between a rename of "Night Pay" and, with 0, a new type. The name goes in
    // with the quotes it has in the table of cases.
    const rowset::Recordset answer =
        f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes %1,%2,1,%3,%4,1,0,0,0,0,0")
                   .arg(existing ? night : 0)
                   .arg(f.org)
                   .arg(f.admin.user.userSys)
                   .arg(name),
               f.admin.token)
            .rowset;
    QCOMPARE(Text(answer, QStringLiteral("Result")),
             saved ? QStringLiteral("1") : QStringLiteral("0"));
    const QStringList names = ColumnValues(
        f.Call(QStringLiteral("EXEC qv_GetPayrollTypes %1").arg(f.org), f.ann.token).rowset,
        QStringLiteral("PayrollType"));
    // Two live types to begin with. Only an accepted new one makes three; a rename or a refusal
    // keeps two, and the deleted "Old Pay" is not counted.
    QCOMPARE(names.size(), existing || !saved ? 2 : 3);
    // contains() heeds case, so "NIGHT PAY" proves that the new spelling was stored and not just
    // accepted.
    if (!stored.isEmpty())
        QVERIFY2(names.contains(stored), qPrintable(names.join(u'|')));
}

void TimeCardProceduresTest::employeeListNames_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rename");       // of "Day shift" rather than a new list
    QTest::addColumn<QString>("duplicate"); // DuplicateExists, or "<none>" without a row
    // Here duplicate alone tells the outcome, since only "0" means that the list was saved.
    struct Case {
        const char* label;
        const char* name;
        bool rename;
        const char* duplicate;
    };
    // The organisation has "Day shift" and "Night shift".
    const Case cases[] = {
        {"new", "'Weekend crew'", false, "0"},
        {"taken", "'Night shift'", false, "1"},
        {"taken in another case", "'NIGHT SHIFT'", false, "1"},
        {"taken once trimmed", "' night shift '", false, "1"},
        {"blank", "''", false, "<none>"},
        {"renamed to its own name in another case", "'DAY SHIFT'", true, "0"},
        {"renamed to another's name", "'night shift'", true, "1"},
        {"renamed blank", "'  '", true, "<none>"},
    };
    // The names keep their SQL quotes, because the test puts them into the statement as they are.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1StringView(c.label)))
                << backend << QString::fromLatin1(c.name) << c.rename
                << QString::fromLatin1(c.duplicate);
}

// Creates the two lists through the procedure itself, then saves the case's name as a new list or
// over "Day shift" and looks at what is listed.
void TimeCardProceduresTest::employeeListNames()
{
    QFETCH(QString, name);
    QFETCH(bool, rename);
    QFETCH(QString, duplicate);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Expects the name with its quotes, ready for the statement. List 0 creates; another key
    // renames that list.
    const auto save = [&](int list, const QString& listName) {
        return f
            .Call(QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                                 "@OrganizationEmployeeListSys = %1, @OrganizationSys = %2, "
                                 "@ListName = %3, @IgnoreErrors = 1")
                      .arg(list)
                      .arg(f.org)
                      .arg(listName),
                  f.admin.token)
            .rowset;
    };
    // The key is needed for the renames, so the answer of the first save is read, while that of
    // the second is not.
    const int day =
        Text(save(0, QStringLiteral("'Day shift'")), QStringLiteral("OrganizationEmployeeListSys"))
            .toInt();
    save(0, QStringLiteral("'Night shift'"));
    const rowset::Recordset answer = save(rename ? day : 0, name);
    QCOMPARE(Text(answer, QStringLiteral("DuplicateExists")), duplicate);
    const QStringList names = ColumnValues(
        f.Call(QStringLiteral("EXECUTE qv_GetOrganizationEmployeeLists %1").arg(f.org), f.ann.token)
            .rowset,
        QStringLiteral("ListName"));
    // Three lists only when a new name was accepted, that is with answer "0" and no rename. A
    // duplicate, a blank name and a rename leave two.
    QCOMPARE(names.size(), !rename && duplicate == QLatin1StringView("0") ? 3 : 2);
    // The one accepted rename changes nothing but the case, so the list is looked for under its
    // new spelling.
    if (rename && duplicate == QLatin1StringView("0"))
        QVERIFY(names.contains(QStringLiteral("DAY SHIFT")));
}

// Deleting a payroll type hides it from the list and from new details, but its row stays, so that
// cards already stored can still show its name.
void TimeCardProceduresTest::hiddenTypeKeepsStoredNames()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int type = AddPayrollType(f, f.org, QStringLiteral("Night Pay"));
    // The card must use the type before it is deleted, since afterwards no detail can be added
    // with it.
    const int card = AddCard(f, f.ann.user, f.viewer.user, type);
    // The 0 after the organisation deletes the type; the call ends after the user's key.
    f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes %1,%2,0,%3")
               .arg(type)
               .arg(f.org)
               .arg(f.admin.user.userSys),
           f.admin.token);
    QCOMPARE(f.Call(QStringLiteral("EXEC qv_GetPayrollTypes %1").arg(f.org), f.ann.token)
                 .rowset.RecordCount(),
             0);
    // The stored card still names it; a new card cannot use it, nor can it be saved again.
    QCOMPARE(
        Text(f.Call(QStringLiteral("EXEC qv_GetTimeCardDetails %1").arg(card), f.ann.token).rowset,
             QStringLiteral("PayrollType")),
        QStringLiteral("Night Pay"));
    // The viewer created this card and may add details, so the refusal can only come from the
    // hidden type.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,'20240604 00:00',8,0")
                             .arg(card)
                             .arg(type),
                         f.viewer.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
    // Saving under the deleted type's key does not bring it back, even with its old name. The name
    // itself is free, as payrollNames shows, but only for a new type with a new key.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes %1,%2,1,%3,'Night "
                                        "Pay',1,0,0,0,0,0")
                             .arg(type)
                             .arg(f.org)
                             .arg(f.admin.user.userSys),
                         f.admin.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
}

// Key 0 means "new" to the saving procedures but names no card, and key 4 belongs to the reserved
// lunch. The admin makes the writing calls, so a missing right is not what refuses them.
void TimeCardProceduresTest::cardKeyZeroAndLunchAreRefused()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString admin = QString::number(f.admin.user.userSys);
    // The lunch type would be valid on a real card, so the card's key 0 is what is refused.
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDetailCreate 0,4,'20240604 00:00',8,0"),
                         f.admin.token)
                      .rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
    QCOMPARE(Text(f.Call(QStringLiteral("EXEC qv_TimeCardDelete 0,") + admin, f.admin.token).rowset,
                  QStringLiteral("Result")),
             QStringLiteral("0"));
    QCOMPARE(
        f.Call(QStringLiteral("EXEC qv_GetTimeCardDetails 0"), f.admin.token).rowset.RecordCount(),
        0);
    // Reads the table as well, so a detail stored under card 0 despite the answer would be
    // noticed.
    QCOMPARE(Count(f, QStringLiteral("SELECT COUNT(*) FROM time_card_details")), 0);

    // Key 4 is the reserved lunch type: readable, never changed or deleted.
    const rowset::Recordset lunch =
        f.Call(QStringLiteral("EXEC qv_GetPayrollTypes %1,4").arg(f.org), f.ann.token).rowset;
    QCOMPARE(Text(lunch, QStringLiteral("PayrollType")), QStringLiteral("Lunch"));
    // Tries a rename in the full form and a deletion in the short one. Each statement has its own
    // placeholders for the organisation and the user, filled in as it is sent.
    for (const QString& change :
         {QStringLiteral("EXEC qv_InsertUpdatePayrollTypes 4,%1,1,%2,'Break',1,0,0,0,0,0"),
          QStringLiteral("EXEC qv_InsertUpdatePayrollTypes 4,%1,0,%2")})
        QCOMPARE(Text(f.Call(change.arg(f.org).arg(admin), f.admin.token).rowset,
                      QStringLiteral("Result")),
                 QStringLiteral("0"));
    // The row itself must still have its name and be live, so neither refused call changed it
    // halfway.
    QCOMPARE(Count(f, QStringLiteral("SELECT COUNT(*) FROM payroll_types WHERE "
                                     "payroll_type_sys = 4 AND payroll_type = 'Lunch' "
                                     "AND current_value = 1")),
             1);
    // New types take keys after it.
    QVERIFY(AddPayrollType(f, f.org, QStringLiteral("Regular Pay")) > kLunch);
}

// Seeds the demo data at a fixed moment and checks that the history agrees with the current
// statuses. It reads the tables directly, with no signed-in user.
void TimeCardProceduresTest::demoHasTwoWeeksOfHistory()
{
    QV_FETCH_BACKEND(db);
    // A fixed moment instead of the clock keeps the weekdays, and with them the expected number of
    // working days, the same on any day the test runs.
    const QDateTime now = At(QStringLiteral("2024-06-19 10:30")); // a Wednesday
    QVERIFY(
        EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now).created);
    // Every member of staff and the administrator: the ten working days of the two weeks
    // before, and today up to the current status, whose change is the last entry.
    Sql people(db.Db(), QStringLiteral("SELECT c.contact_sys, cs.status_sys, cs.date_updated "
                                       "FROM contacts c JOIN users u ON u.contact_sys = "
                                       "c.contact_sys JOIN contact_statuses cs ON cs.contact_sys "
                                       "= c.contact_sys WHERE u.guest = 0"));
    people.Exec();
    // The people are read to the end before the loop, so the queries made for each person do not
    // run in the middle of this one.
    QVector<QVector<QVariant>> rows;
    while (people.Next())
        rows.append({people.Value(0), people.Value(1), people.Value(2)});
    // Fixes the number of people who are not guests, so the checks in the loop cannot pass by
    // having nobody to look at.
    QCOMPARE(rows.size(), 26);
    for (const QVector<QVariant>& person : rows) {
        // The first ten characters of the time stamp are its date, so several entries on one day
        // count once. From 5 June up to but not including 19 June are 14 days with two weekends: 3
        // working days, then 5, then 2, which makes 10.
        Sql days(db.Db(), QStringLiteral("SELECT COUNT(DISTINCT substr(time_stamp, 1, 10)) FROM "
                                         "status_history WHERE contact_sys = :c AND time_stamp "
                                         ">= '2024-06-05' AND time_stamp < '2024-06-19'"));
        QCOMPARE(days.Bind(QStringLiteral("c"), person[0]).Scalar().toInt(), 10);
        // The time stamps are text with year, month and day first, so sorting them as text puts
        // the latest first.
        Sql last(db.Db(), QStringLiteral("SELECT status_sys, time_stamp FROM status_history "
                                         "WHERE contact_sys = :c ORDER BY time_stamp DESC "
                                         "LIMIT 1"));
        last.Bind(QStringLiteral("c"), person[0]).Exec();
        QVERIFY(last.Next());
        // The newest entry must have the current status and exactly the time of its last change,
        // or the history and the status board would tell different stories.
        QCOMPARE(last.Value(0).toInt(), person[1].toInt());
        QCOMPARE(last.Value(1).toString(), person[2].toString());
    }
    // The reserved lunch has no organisation and is left out by the first condition. The sum of 1
    // asks for exactly one of the three flags, so a type marked both overtime and doubletime would
    // not count.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM payroll_types WHERE "
                                         "organization_sys IS NOT NULL AND regular + overtime + "
                                         "doubletime = 1"))
                 .Scalar()
                 .toInt(),
             3);
}

QTEST_GUILESS_MAIN(TimeCardProceduresTest)
#include "test_timecard_procedures.moc"
