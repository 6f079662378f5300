/*
 * Drives the status window through its future-status mode and checks the controls it shows, the
 * SQL text it sends and the message boxes it raises. Tests put their inputs into the form's static
 * members and the shared settings before they call Open, which supplies the selected row and shows
 * the form. StatusFixture takes the server's place: it answers statements with canned rowsets and
 * keeps the statements and boxes for the checks. The data-driven tests pair a table of rows with a
 * method that fetches one row per run. The form is a single shared instance, so cleanup unloads it
 * before the next test or row.
 */
#include "MailCalendar.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "RegionalDateTime.h"
#include "Screens.h"
#include "StatusFixture.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The value is fixed to UTC, so a daylight-saving change in the zone of the machine running the
// tests cannot shift it.
QDateTime At(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// A FutureStatuses row: server-zone times, Lunch, customer 70 at Office B.
rowset::Recordset FutureRow(const QDateTime& returning, const QVariant& outlookId)
{
    // The column names and the values below are matched by position, so a column added here needs
    // its value at the same place in AddRow.
    rowset::Recordset rows({QStringLiteral("FutureStatusSys"), QStringLiteral("ContactSys"),
                            QStringLiteral("StatusSys"), QStringLiteral("StartDate"),
                            QStringLiteral("DateReturning"), QStringLiteral("Comment"),
                            QStringLiteral("OutlookEntryID"), QStringLiteral("CompanyCalendar"),
                            QStringLiteral("AutoReturnStatus"), QStringLiteral("ReturnStatusSys"),
                            QStringLiteral("LocationSys"), QStringLiteral("AccountSys"),
                            QStringLiteral("Processed")});
    // The tests read these values back: Lunch (3), company calendar off (0), auto return on (1) to
    // status 2, location 11 and customer 70. The return is rebuilt from its date and time, which
    // drops the UTC mark that At gives it; the start carries none either.
    rows.AddRow({345, 812, 3, QDateTime(QDate(2030, 6, 1), QTime(9, 0)),
                 QDateTime(returning.date(), returning.time()), QStringLiteral("Dentist"),
                 outlookId, 0, 1, 2, 11, 70, 0});
    return rows;
}

} // namespace

// The status window on the future-status path: switching between current and future, loading a
// stored future status, the qv_SetFutureStatus statement of both time-zone routes, the
// mail-client push without a client, and a refused store.
class tst_StatusFuture : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, and around each row of a
    // data-driven one, so no row inherits a window or recorded statements from the row before.
    void init();
    void cleanup();

    void checkBoxesSwitchTheMode();
    // QtTest finds the table of a test by its name plus "_data", so the two must be renamed
    // together.
    void storedFutureStatusOpens_data();
    void storedFutureStatusOpens();
    void statement_data();
    void statement();
    void editedRecordKeepsItsKeyAndMailId_data();
    void editedRecordKeepsItsKeyAndMailId();
    void pushWritesTheMailClientsCalendar();
    void refusedStoreKeepsTheDialogOpen_data();
    void refusedStoreKeepsTheDialogOpen();
    void screen();

private:
    // The default, 812, is the contact the tests use as the signed-in user; another number opens
    // the window for a colleague.
    frmQVStatus& Open(qint32 contactSys = 812);
    StatusFixture m_fixture;
};

void tst_StatusFuture::init()
{
    // The default return times in the checks count from this clock: 11:07 is 60 minutes after
    // 10:07, and 11:37 is 90 minutes after it.
    m_fixture.Reset(At(2030, 5, 20, 10, 7));
}

void tst_StatusFuture::cleanup()
{
    // Some tests end with the window still open, and a failed check can leave any test early.
    // Unloading here keeps such a window from being reused by the next Open.
    frmQVStatus::Unload();
}

// The row must be in place before Form() is called, because the window is opened for that row. The
// same holds for FutureStatusSys, blnOpenedByCalendar and the start and end texts, which callers
// set before Open. The reference dies with the window, so callers that save or close hold a
// QPointer instead.
frmQVStatus& tst_StatusFuture::Open(qint32 contactSys)
{
    auto row = std::make_shared<QVStatusRow>();
    row->Contact().ContactSys = contactSys;
    row->Status().StatusSys = StatusFixture::Lunch;
    frmQVStatus::SelectedStatusRow() = row;
    frmQVStatus& dialog = frmQVStatus::Form();
    dialog.show();
    return dialog;
}

void tst_StatusFuture::checkBoxesSwitchTheMode()
{
    frmQVStatus& dialog = Open();

    // Auto Return Status enters the future mode and offers the In status.
    dialog.chkAutoReturnStatus->SetValue(1);
    // One click on Auto Return Status is enough: the checks from here on cover what it sets, shows
    // and hides elsewhere in the window.
    QCOMPARE(dialog.chkFutureStatus->Value(), 1);
    QVERIFY(!dialog.fmeFutureStatus->isHidden());
    QVERIFY(dialog.fmeOneClick->isHidden());
    QVERIFY(dialog.chkUnknownDateTime->isHidden());
    QVERIFY(dialog.chkCounter->isHidden());
    QCOMPARE(dialog.chkCompanyCalendar->Value(), 1);
    QCOMPARE(dialog.cboAutoReturnStatus->currentText(), QStringLiteral("In"));
    // A choice in the future mode keeps the comment and the return time.
    dialog.txtComment->setPlainText(QStringLiteral("kept"));
    dialog.optStatus[3]->click(); // Break
    QCOMPARE(dialog.txtComment->toPlainText(), QStringLiteral("kept"));
    // 11:07 still belongs to Lunch, the status the window opened with. Had the click on Break
    // recomputed the return, it would read 11:37, so this value tells the two cases apart.
    QCOMPARE(dialog.returnTime->Time(), QTime(11, 7));

    // Leaving it clears both, and the option's default return time applies.
    dialog.chkFutureStatus->SetValue(0);
    // Auto return depends on the future mode and cannot stay on without it, so its box, its status
    // choice and the company calendar are all reset together.
    QCOMPARE(dialog.chkAutoReturnStatus->Value(), 0);
    QCOMPARE(dialog.cboAutoReturnStatus->currentIndex(), -1);
    QCOMPARE(dialog.chkCompanyCalendar->Value(), 0);
    QVERIFY(!dialog.chkUnknownDateTime->isHidden());
    QVERIFY(!dialog.chkCounter->isHidden());
    // Break is still the chosen option, and its default is 90 minutes: 10:07 becomes 11:37.
    QCOMPARE(dialog.returnTime->Time(), QTime(11, 37));

    // Unknown Date / Time clears the counter.
    dialog.chkCounter->SetValue(1);
    // The counter is set first, so that the change to 0 can only come from the unknown return.
    dialog.chkUnknownDateTime->SetValue(1);
    QCOMPARE(dialog.chkCounter->Value(), 0);
    QVERIFY(!dialog.returnDate->isEnabled());

    // A status whose return is fixed takes the future mode away.
    dialog.chkFutureStatus->SetValue(1);
    dialog.optStatus[5]->click(); // Fixed
    QCOMPARE(dialog.chkFutureStatus->Value(), 0);
    // The box is disabled as well as cleared, so the user cannot turn the future mode back on
    // while the fixed status is chosen.
    QVERIFY(!dialog.chkFutureStatus->isEnabled());
}

void tst_StatusFuture::storedFutureStatusOpens_data()
{
    QTest::addColumn<QDateTime>("returning"); // as the server sent it
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QDateTime>("shownReturn");

    // With the server at 300 and the client at 240, the shown time is the server's plus 300 - 240
    // = 60 minutes. 23:30 on 1 June therefore becomes 0:30 on 2 June, which checks that the date
    // moves along with the time.
    QTest::newRow("known return, an hour on in the client's zone")
        << At(2030, 6, 1, 23, 30) << false << At(2030, 6, 2, 0, 30);
    // The shown return is left invalid here, because the test does not compare it when the return
    // is unknown.
    QTest::newRow("1 January 1901 marks an unknown return")
        << At(1901, 1, 1, 0, 0) << true << QDateTime();
}

void tst_StatusFuture::storedFutureStatusOpens()
{
    QFETCH(QDateTime, returning);
    QFETCH(bool, unknown);
    QFETCH(QDateTime, shownReturn);
    QVSettings& settings = QVMain::Settings();
    // The offsets must be set before the window opens, since the stored times are converted while
    // it loads.
    settings.ServerTimeZoneOffset = 300;
    settings.ClientTimeZoneOffset = 240;
    settings.ShowLocationWithStatus = true;
    settings.ShowCustomerLocationWithStatus = true;
    // Every statement gets the same row, which is enough because opening the window sends just
    // one.
    m_fixture.AnswerBy([&](const QString&) { return FutureRow(returning, QVariant()); });
    frmQVStatus::FutureStatusSys = 345;
    frmQVStatus::blnOpenedByCalendar = true;

    frmQVStatus& dialog = Open();

    // The request names the contact and the key of the record; the two arguments between them stay
    // NULL.
    QCOMPARE(m_fixture.Statements(),
             QStringList{QStringLiteral("EXEC qv_GetFutureStatuses 812,NULL,NULL,345")});
    QCOMPARE(dialog.chkFutureStatus->Value(), 1);
    QVERIFY(!dialog.fmeFutureStatus->isHidden());
    QCOMPARE(dialog.startDate->date(), QDate(2030, 6, 1));
    // The row starts at 9:00 server time, and the 60 minutes between the zones make it 10:00.
    QCOMPARE(dialog.startTime->Time(), QTime(10, 0));
    QCOMPARE(dialog.chkUnknownDateTime->Value() == 1, unknown);
    QCOMPARE(dialog.returnDate->isEnabled(), !unknown);
    // An unknown return has its date field disabled, so what the fields hold then is not checked.
    if (!unknown) {
        QCOMPARE(dialog.returnDate->date(), shownReturn.date());
        QCOMPARE(dialog.returnTime->Time(), shownReturn.time());
    }
    QVERIFY(dialog.optStatus[2]->isChecked()); // Lunch
    // Opening a stored record must take its own values, not the defaults of the future mode.
    // Entering the mode by hand offers "In" and ticks the company calendar, while this record has
    // "Out" and no company calendar.
    QCOMPARE(dialog.chkAutoReturnStatus->Value(), 1);
    QCOMPARE(dialog.cboAutoReturnStatus->currentText(), QStringLiteral("Out"));
    QCOMPARE(dialog.chkCompanyCalendar->Value(), 0);
    QCOMPARE(dialog.txtComment->toPlainText(), QStringLiteral("Dentist"));
    QCOMPARE(dialog.cboLocation->currentText(), QStringLiteral("Office B"));
    QCOMPARE(dialog.cboAccounts->currentText(), QStringLiteral("Customer 7"));

    // Closing forgets the record: the next opening loads none.
    dialog.close();
    // The window goes away only once the event loop runs, so the check is repeated until it holds.
    // The static members are read after that.
    QTRY_VERIFY(!frmQVStatus::IsLoaded());
    QCOMPARE(frmQVStatus::FutureStatusSys, 0);
    QVERIFY(!frmQVStatus::blnOpenedByCalendar);
}

// Each row gives the route, the two zone offsets in minutes, the settings, the exact statement
// expected and the expected box as "title|prompt", empty for none.
void tst_StatusFuture::statement_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("settings"); // L location and C customer in the comment, S push
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("box");

    // This part is the same in all rows: a new record has no key and no mail-client id, so both go
    // as NULL, and the company calendar is on by default in the future mode.
    const QString tail = QStringLiteral(
        ", @UserSys = 77, @FutureStatusSys = NULL, @OutlookEntryID = NULL, @CompanyCalendar = 1, "
        "@AutoReturnStatus = 0, @ReturnStatusSys = 0, @SessionSys = 4711, ");
    // From 1 June 23:30 to 2 June 00:00, as entered.
    QTest::newRow("same zone: the return at midnight ends at 23:59")
        << false << 0 << 0 << ""
        << "EXEC qv_SetFutureStatus @ContactSys = 812, @StatusSys = 3, "
           "@StartDate = '20300601 23:30', @ReturningDate = '20300601 23:59', @Comment = ''" +
               tail + "@LocationSys = 0, @AccountSys = 0"
        << "";
    // A return at midnight is first pulled back to 23:59 on 1 June, and then both times move by
    // 480 - 300 = 180 minutes. So 23:30 becomes 02:30 and 23:59 becomes 02:59, both on 2 June.
    QTest::newRow("client 480, server 300: the literal moves the times")
        << false << 480 << 300 << ""
        << "EXEC qv_SetFutureStatus @ContactSys = 812, @StatusSys = 3, "
           "@StartDate = '20300602 02:30', @ReturningDate = '20300602 02:59', @Comment = ''" +
               tail + "@LocationSys = 0, @AccountSys = 0"
        << "";
    // Here the 180 minutes are added before the midnight check. 00:00 on 2 June is already 03:00
    // when it is examined, so no minute is taken off, unlike the 02:59 of the row above.
    QTest::newRow("calendar route: moved first, so midnight is no longer midnight")
        << true << 480 << 300 << ""
        << "EXEC qv_SetFutureStatus @ContactSys = 812, @StatusSys = 3, "
           "@StartDate = '20300602 02:30', @ReturningDate = '20300602 03:00', @Comment = ''" +
               tail + "@LocationSys = 0, @AccountSys = 0"
        << "";
    // The location goes in front of the comment in square brackets and the customer behind it in
    // braces; their keys, 11 and 70, are sent as well.
    QTest::newRow("decorated comment and keys")
        << false << 0 << 0 << "LC"
        << "EXEC qv_SetFutureStatus @ContactSys = 812, @StatusSys = 3, "
           "@StartDate = '20300601 23:30', @ReturningDate = '20300601 23:59', "
           "@Comment = '[Office B] Visit {Customer 7}'" +
               tail + "@LocationSys = 11, @AccountSys = 70"
        << "";
    // A push that finds no client does not stop the store: the statement goes out with a NULL id,
    // and the user gets the box.
    QTest::newRow("push without a mail client")
        << false << 0 << 0 << "S"
        << "EXEC qv_SetFutureStatus @ContactSys = 812, @StatusSys = 3, "
           "@StartDate = '20300601 23:30', @ReturningDate = '20300601 23:59', @Comment = ''" +
               tail + "@LocationSys = 0, @AccountSys = 0"
        << "No Outlook Client Found|Sorry, you must have Outlook installed to synchronize your "
           "calendars.";
}

void tst_StatusFuture::statement()
{
    QFETCH(bool, calendar);
    QFETCH(int, client);
    QFETCH(int, server);
    QFETCH(QString, settings);
    QFETCH(QString, statement);
    QFETCH(QString, box);
    QVSettings& s = QVMain::Settings();
    s.ClientTimeZoneOffset = client;
    s.ServerTimeZoneOffset = server;
    s.ShowLocationInStatusComment = settings.contains(u'L');
    s.ShowCustomerLocationInStatusComment = settings.contains(u'C');
    s.SyncToMailClient = settings.contains(u'S');
    frmQVStatus::blnOpenedByCalendar = calendar;
    // The two texts are set in every row; rows without the calendar route then enter the same
    // times by hand below, so both routes start from the same input.
    frmQVStatus::strStartDateTime = text::RegionalDateTimeText(At(2030, 6, 1, 23, 30));
    frmQVStatus::strEndDateTime = text::RegionalDateTimeText(At(2030, 6, 2, 0, 0));
    QPointer<frmQVStatus> dialog = &Open();
    if (calendar) {
        // The calendar route opens in the future mode with Out chosen, not the status of the
        // selected row. The click on Lunch makes @StatusSys 3, as in the other rows.
        QVERIFY(dialog->optStatus[1]->isChecked()); // Out
        QCOMPARE(dialog->chkFutureStatus->Value(), 1);
        dialog->optStatus[2]->click();
    } else {
        dialog->chkFutureStatus->SetValue(1);
        dialog->startDate->setDate(QDate(2030, 6, 1));
        dialog->startTime->SetText(QStringLiteral("23:30"));
        dialog->returnDate->setDate(QDate(2030, 6, 2));
        dialog->returnTime->SetText(QStringLiteral("00:00"));
    }
    // The row with "LC" is the one that gets here. Index 2 is Office B (key 11) and index 1 is
    // Customer 7 (key 70), the keys its statement expects.
    if (!settings.isEmpty() && settings != QLatin1String("S")) {
        dialog->txtComment->setPlainText(QStringLiteral("Visit"));
        dialog->cboLocation->setCurrentIndex(2);
        dialog->cboAccounts->setCurrentIndex(1);
    }
    QCOMPARE(dialog->chkSyncToMailClient->Value() == 1, s.SyncToMailClient);

    dialog->cmdOK->click();

    // Opening a window without a stored record sends nothing, so the store is the one statement
    // recorded.
    QCOMPARE(m_fixture.Statements().size(), 1);
    QVERIFY2(m_fixture.Statements().first() == statement,
             qPrintable(m_fixture.Statements().first()));
    if (box.isEmpty()) {
        QVERIFY(m_fixture.boxes.isEmpty());
    } else {
        QCOMPARE(m_fixture.boxes.size(), 1);
        QCOMPARE(m_fixture.boxes.first().title + u'|' + m_fixture.boxes.first().prompt, box);
    }
    // The pointer clears itself when the window is destroyed, which shows that a successful store
    // closed it, box or no box.
    QTRY_VERIFY(!dialog);
}

void tst_StatusFuture::editedRecordKeepsItsKeyAndMailId_data()
{
    QTest::addColumn<bool>("groupWise");
    QTest::addColumn<int>("push");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("caption");

    // The id contains a quote, AB'12, so it also shows that quotes are doubled in the SQL literal:
    // 'AB''12'.
    QTest::newRow("Outlook keeps the id it was given") << false << 1 << "'AB''12'"
                                                       << "Synchronize to Outlook";
    QTest::newRow("GroupWise has none without a client") << true << 1 << "NULL"
                                                         << "Synchronize to GroupWise";
    // Clearing the box unlinks the record from its mail-client item, so the stored id is replaced
    // by NULL.
    QTest::newRow("no push: the id goes") << false << 0 << "NULL"
                                          << "Synchronize to Outlook";
}

void tst_StatusFuture::editedRecordKeepsItsKeyAndMailId()
{
    QFETCH(bool, groupWise);
    QFETCH(int, push);
    QFETCH(QString, id);
    QFETCH(QString, caption);
    QVMain::Settings().blnGroupWiseSync = groupWise;
    // Opening and saving send different statements and need different answers: the first must
    // bring the record, the second must report success, or the window would stay open.
    m_fixture.AnswerBy([](const QString& statement) {
        return statement.startsWith(QLatin1String("EXEC qv_GetFutureStatuses"))
                   ? FutureRow(At(2030, 6, 1, 17, 0), QStringLiteral("AB'12"))
                   : StatusFixture::Stored();
    });
    frmQVStatus::FutureStatusSys = 345;
    QPointer<frmQVStatus> dialog = &Open();
    QCOMPARE(dialog->chkSyncToMailClient->text(), caption);
    QCOMPARE(dialog->chkSyncToMailClient->Value(), 1); // it has a mail-client item
    dialog->chkSyncToMailClient->SetValue(push);

    dialog->cmdOK->click();

    const QStringList stored = m_fixture.StatementsOf(QStringLiteral("EXEC qv_SetFutureStatus"));
    QCOMPARE(stored.size(), 1);
    // Key 345 makes the store replace the record instead of adding one. The calendar and
    // auto-return values are those of FutureRow, so they show that an untouched field goes back as
    // it came.
    QVERIFY2(stored.first().contains(QStringLiteral("@FutureStatusSys = 345, @OutlookEntryID = ") +
                                     id +
                                     QStringLiteral(", @CompanyCalendar = 0, "
                                                    "@AutoReturnStatus = 1, "
                                                    "@ReturnStatusSys = 2, ")),
             qPrintable(stored.first()));
    QTRY_VERIFY(!dialog);
}

// With a calendar file, the push of the mail-client layer writes the appointment and its id is
// the one stored; the given id no longer names an item, so Outlook makes a new one.
void tst_StatusFuture::pushWritesTheMailClientsCalendar()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.ics"));
    {
        // The calendar starts without an event, so an event found at the end was written by the
        // push. The inner block closes the file before the window uses it.
        QFile ics(file);
        QVERIFY(ics.open(QIODevice::WriteOnly));
        ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n"
                  "END:VCALENDAR\r\n");
    }
    mailclient::SetCalendarFile(file);
    QVMain::Settings().blnGroupWiseSync = false;
    m_fixture.AnswerBy([](const QString& statement) {
        return statement.startsWith(QLatin1String("EXEC qv_GetFutureStatuses"))
                   ? FutureRow(At(2030, 6, 1, 17, 0), QStringLiteral("AB'12"))
                   : StatusFixture::Stored();
    });
    frmQVStatus::FutureStatusSys = 345;
    QPointer<frmQVStatus> dialog = &Open();
    dialog->chkSyncToMailClient->SetValue(1);
    dialog->cmdOK->click();
    // The calendar file is shared by the whole process. It is reset before the checks, because a
    // failed check returns at once and would leave it set for later tests.
    mailclient::SetCalendarFile(QString());

    const QStringList stored = m_fixture.StatementsOf(QStringLiteral("EXEC qv_SetFutureStatus"));
    QCOMPARE(stored.size(), 1);
    // The pattern stops at the first quote, so the old id, sent as 'AB''12', would be captured as
    // AB. That is the value the check below rules out.
    const QRegularExpression id(QStringLiteral("@OutlookEntryID = '([^']+)'"));
    const QRegularExpressionMatch match = id.match(stored.first());
    QVERIFY2(match.hasMatch(), qPrintable(stored.first()));
    QVERIFY(match.captured(1) != QLatin1String("AB"));
    QFile ics(file);
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray written = ics.readAll();
    QVERIFY(written.contains("BEGIN:VEVENT"));
    // The id in the statement must be the one in the file, or the stored record would not lead
    // back to its appointment.
    QVERIFY(written.contains(match.captured(1).toUtf8()));
    QTRY_VERIFY(!dialog);
}

void tst_StatusFuture::refusedStoreKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("the server refuses") << true;
    QTest::newRow("no answer, the connection lost") << false;
}

// A store that fails keeps the dialog open for the retry; the refusal is said only when the
// server answered: with the connection lost the user hears of that alone, once.
void tst_StatusFuture::refusedStoreKeepsTheDialogOpen()
{
    QFETCH(bool, answered);
    struct UserActions : QVGatewayEvents {
        quint64 UserAction() const override { return action; }
        quint64 action = 0;
    } events;
    // The counter is static because this function runs once per row; no two clicks, in either row
    // or in the retry, share a user action.
    static quint64 lastAction = 0;
    events.action = ++lastAction;
    QVGatewayEvents::Install(&events);
    // The installed pointer refers to a local object. The guard removes it on every way out,
    // including a failed check, and runs before the object is destroyed.
    const auto uninstall = qScopeGuard([] { QVGatewayEvents::Install(nullptr); });
    // A rowset with the key column but no row is an answer without a stored key, which the window
    // must take as a refusal.
    m_fixture.AnswerBy([](const QString& statement) {
        return statement.startsWith(QLatin1String("EXEC qv_GetFutureStatuses"))
                   ? FutureRow(At(2030, 6, 1, 17, 0), QVariant())
                   : rowset::Recordset({QStringLiteral("FutureStatusSys")});
    });
    frmQVStatus::FutureStatusSys = 345;
    QPointer<frmQVStatus> dialog = &Open(813); // a colleague: no mail-client box
    QVERIFY(dialog->chkSyncToMailClient->isHidden());

    if (!answered)
        m_fixture.NoAnswerTo(QStringLiteral("EXEC qv_SetFutureStatus"));
    dialog->cmdOK->click();
    // One box in both cases: with the connection lost, the notice of that must not be followed by
    // "Future Status Not Saved".
    QCOMPARE(m_fixture.boxes.size(), 1);
    if (answered) {
        QCOMPARE(m_fixture.boxes.first().title, QStringLiteral("Future Status Not Saved"));
    } else {
        QVERIFY(m_fixture.boxes.first().prompt.startsWith(
            QStringLiteral("Quorvane has lost its connection")));
        m_fixture.NoAnswerTo(QString());
    }
    // A window that is closing is destroyed later, from the event loop. Without this wait the next
    // check would pass even if the failed store had closed it.
    QTest::qWait(20);
    QVERIFY(dialog);
    QVERIFY(dialog->cmdOK->isEnabled());
    // The retry still replaces the same record.
    QCOMPARE(frmQVStatus::FutureStatusSys, 345);
    events.action = ++lastAction;
    // The count is taken just before the second click, so the check measures the retry alone.
    const int sent = m_fixture.StatementsOf(QStringLiteral("EXEC qv_SetFutureStatus")).size();
    dialog->cmdOK->click();
    const QStringList stored = m_fixture.StatementsOf(QStringLiteral("EXEC qv_SetFutureStatus"));
    QCOMPARE(stored.size(), sent + 1);
    QVERIFY(stored.last().contains(QLatin1String("@FutureStatusSys = 345,")));
}

void tst_StatusFuture::screen()
{
    frmQVStatus& dialog = Open();
    dialog.chkAutoReturnStatus->SetValue(1);
    // The picture is taken in the future mode, with the auto-return controls visible.
    QVERIFY(SaveScreen(dialog, QStringLiteral("frmQVStatus-future")));
}

QTEST_MAIN(tst_StatusFuture)
#include "tst_statusfuture.moc"
