/*
 * Sets record fields directly and checks the texts computed from them, with no record set
 * involved. Contact keys and names depend on the contact alone, but a status row also looks
 * outside itself: its key depends on the active view and tab of frmQVView, and its return columns
 * on InStatusSys in the shared settings and on the current date. The expected dates are therefore
 * computed from today, and init sets InStatusSys to 1 before each run.
 */
#include "ClientEvents.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "RegionalDateTime.h"
#include "frmQVView.h"

#include <QTabBar>
#include <QtTest>

// The texts the records compute: keys, names, and the board's return columns.
class tst_RecordTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ConnectClientEvents(); }
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVMain::Settings().InStatusSys = 1;
    }

    void contactKey_data();
    void contactKey();
    void names_data();
    void names();
    void statusRowKey();
    void returningColumns_data();
    void returningColumns();
    void dayOfWeek();
};

void tst_RecordTexts::contactKey_data()
{
    QTest::addColumn<int>("contactSys");
    QTest::addColumn<int>("groupSys");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("key");
    // P marks a contact number above 0. The number and the group follow, giving P9 and G3.
    QTest::newRow("person") << 9 << 3 << 0 << "P9G3";
    QTest::newRow("group row") << 9 << 3 << 1 << "G3";
    // Zero takes the letter N here, whereas an organization numbered 0 has the key P0.
    QTest::newRow("no contact") << 0 << 2 << 0 << "N0G2";
    // The sign is looked at before the group flag: a negative contact keeps its part of the key,
    // where 9 in the same group gives just G3.
    QTest::newRow("negative, even on a group row") << -5 << 3 << 1 << "N5G3";
}

void tst_RecordTexts::contactKey()
{
    QFETCH(int, contactSys);
    QFETCH(int, groupSys);
    QFETCH(int, group);
    QVContact contact;
    contact.ContactSys = contactSys;
    contact.GroupSys = groupSys;
    contact.Group = quint8(group);
    QTEST(contact.Key(), "key");
}

void tst_RecordTexts::names_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("lastFirst");
    QTest::newRow("both") << "Ann"
                          << "Smith"
                          << "Ann Smith"
                          << "Smith, Ann";
    // FullName joins the parts with a blank even when one is empty, hence the blank at the end.
    // LastNameFirstName leaves out the comma and the missing part.
    QTest::newRow("no last name") << "Ann"
                                  << ""
                                  << "Ann "
                                  << "Ann";
    // FullName does not trim, so two blanks and the joining one make three. For LastNameFirstName
    // a blank name counts as missing.
    QTest::newRow("blank first name") << "  "
                                      << "Smith"
                                      << "   Smith"
                                      << "Smith";
    QTest::newRow("no first name") << ""
                                   << "Smith"
                                   << " Smith"
                                   << "Smith";
}

void tst_RecordTexts::names()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QVContact contact;
    contact.FirstName = first;
    contact.LastName = last;
    QTEST(contact.FullName(), "fullName");
    QTEST(contact.LastNameFirstName(), "lastFirst");
}

void tst_RecordTexts::statusRowKey()
{
    QVStatusRow row;
    row.Contact().ContactSys = 12;
    row.Contact().AccountRepresentativeSys = QStringLiteral("44");
    QCOMPARE(row.Key(), QStringLiteral("12"));
    QCOMPARE(row.KeyValue(), 12);

    frmQVView& view = frmQVView::Form();
    QTabBar tabs;
    tabs.addTab(QStringLiteral("Standard"));
    tabs.setTabData(0, QStringLiteral("ViewChoiceStandard"));
    tabs.addTab(QStringLiteral("Customers"));
    tabs.setTabData(1, QStringLiteral("ViewChoiceCustomers"));
    tabs.setCurrentIndex(1);
    // The form only borrows this local tab bar, so the pointer is cleared below before the bar is
    // destroyed.
    view.TabCategories = &tabs;
    view.ActiveView = 3;
    // The account representative becomes the key only when view 3 is active and the current tab
    // carries ViewChoiceCustomers. The checks after this one take away one condition at a time,
    // and the key returns to the contact number 12.
    QCOMPARE(row.Key(), QStringLiteral("44"));
    view.ActiveView = 1;
    QCOMPARE(row.Key(), QStringLiteral("12"));
    view.ActiveView = 3;
    tabs.setCurrentIndex(0);
    QCOMPARE(row.Key(), QStringLiteral("12"));
    view.TabCategories = nullptr;
    frmQVView::Unload();
}

void tst_RecordTexts::returningColumns_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("statusSys");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dialogText");

    const QDate today = QDate::currentDate();
    // Writes a moment in the regional form that the row is expected to store and show.
    const auto at = [](const QDate& day, int hour, int minute) {
        return text::RegionalDateTimeText(QDateTime(day, QTime(hour, minute)));
    };
    const QString todayAt = at(today, 15, 5);
    QTest::newRow("today") << todayAt << 2 << "TODAY"
                           << "3:05 PM" << todayAt;
    // Status 1 equals the InStatusSys set in init. Both board columns go blank, while the dialog
    // text still shows the stored moment.
    QTest::newRow("In status shows nothing") << todayAt << 1 << ""
                                             << "" << todayAt;
    QTest::newRow("tomorrow") << at(today.addDays(1), 9, 0) << 2 << "TOMORROW"
                              << "9:00 AM" << at(today.addDays(1), 9, 0);
    // From two to six days ahead the board shows the weekday. The expected name comes from
    // GetDayOfWeek, which dayOfWeek checks against fixed texts.
    for (int days = 2; days <= 6; ++days) {
        const QDate day = today.addDays(days);
        QTest::newRow(qPrintable(QStringLiteral("%1 days ahead").arg(days)))
            << at(day, 12, 30) << 2 << QVStatusRow::GetDayOfWeek(qint16(day.dayOfWeek()))
            << "12:30 PM" << at(day, 12, 30);
    }
    // Seven days ahead falls on today's weekday again, so a name would be ambiguous and the short
    // date is shown.
    const QDate week = today.addDays(7);
    QTest::newRow("a week ahead") << at(week, 0, 15) << 2
                                  << QLocale().toString(week, QLocale::ShortFormat) << "12:15 AM"
                                  << at(week, 0, 15);
    // Past days get no word of their own, not even the day before today.
    const QDate yesterday = today.addDays(-1);
    QTest::newRow("yesterday") << at(yesterday, 8, 0) << 2
                               << QLocale().toString(yesterday, QLocale::ShortFormat) << "8:00 AM"
                               << at(yesterday, 8, 0);
    QTest::newRow("2001 placeholder") << "01/01/01 12:00AM" << 2 << "Unspecified"
                                      << ""
                                      << "Unspecified";
    // The two texts differ for this placeholder: the board column says Unspecified and the dialog
    // Unknown.
    QTest::newRow("2000 placeholder") << "01/01/00 12:00AM" << 2 << "Unspecified"
                                      << ""
                                      << "Unknown";
    // For 1900 the board says Unknown, not Unspecified as for 1901 below, and the dialog shows the
    // stored text as it is. The time of 10:00 is not shown on the board.
    QTest::newRow("1900 placeholder") << "1/1/1900 10:00 AM" << 2 << "Unknown"
                                      << ""
                                      << "1/1/1900 10:00 AM";
    QTest::newRow("1901 placeholder") << "1/1/1901" << 2 << "Unspecified"
                                      << ""
                                      << "1/1/1901";
    // The day decides and not the spelling: another format and a time other than midnight still
    // count as the placeholder.
    QTest::newRow("2001 day in another form") << "2001-01-01 09:00" << 2 << "Unspecified"
                                              << ""
                                              << "Unspecified";
    // Text that is no date leaves the time column empty but reaches the dialog unchanged.
    QTest::newRow("not a date") << "soon" << 2 << "Unspecified"
                                << ""
                                << "soon";
    QTest::newRow("empty") << "" << 2 << "Unspecified"
                           << ""
                           << "";
}

void tst_RecordTexts::returningColumns()
{
    QFETCH(QString, stored);
    QFETCH(int, statusSys);
    QVStatusRow row;
    row.Status().StatusSys = statusSys;
    // One stored text feeds all three readers below; the status set before it matters to the two
    // board columns.
    row.SetReturningText(stored);
    QTEST(row.ReturningDate(), "date");
    QTEST(row.ReturningTime(), "time");
    QTEST(row.ReturningText(), "dialogText");
}

void tst_RecordTexts::dayOfWeek()
{
    // Days count from Monday as 1, as QDate::dayOfWeek does, and numbers outside 1 to 7 give an
    // empty text.
    QCOMPARE(QVStatusRow::GetDayOfWeek(1), QStringLiteral("MONDAY"));
    QCOMPARE(QVStatusRow::GetDayOfWeek(7), QStringLiteral("SUNDAY"));
    QCOMPARE(QVStatusRow::GetDayOfWeek(0), QString());
    QCOMPARE(QVStatusRow::GetDayOfWeek(8), QString());
}

QTEST_MAIN(tst_RecordTexts)
#include "tst_recordtexts.moc"
