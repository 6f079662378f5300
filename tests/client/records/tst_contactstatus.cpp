/*
 * Drives real status changes and status reads through the client's data gateway and compares the
 * SQL that arrives at a local recording server, letter for letter. The set-up for the whole run
 * fills the shared status definitions and signs a user in; the set-up before each test and data
 * row resets the settings, the gateway flags, the recorded requests and the server's answer. The
 * user's current status and the open forms are global and outlive a test, so tests set the status
 * they start from and unload the forms they open. Beyond the SQL, the tests check what a change
 * does to the status bar, tray tip and countdown, and that a refused change or one for another
 * contact leaves them alone.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "PanelStatusBar.h"
#include "QVCollection.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RegionalDateTime.h"
#include "frmQVCountdown.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Statuses of the organisation: In; Lunch without defaults; Break with a default return time of
// 30 minutes and a counter; Meeting whose default clears the return time; Busy with a counter
// but no default return time.
enum StatusKey { In = 1, Lunch = 3, Break = 4, Meeting = 5, Busy = 6 };

// The flag and the seconds are set independently, so a definition can hold one without the other.
// Meeting has the flag with 0 seconds, and Busy has 3600 seconds without the flag.
std::shared_ptr<QVStatus> Definition(qint32 statusSys, const QString& text, quint8 defaultReturn,
                                     qint32 seconds, quint8 counter)
{
    auto status = std::make_shared<QVStatus>();
    status->StatusSys = statusSys;
    status->StatusText = text;
    status->DefaultReturnTime = defaultReturn;
    status->DefaultReturnTimeDuration = seconds;
    status->Counter = counter;
    return status;
}

// The statement of the signed-in user 7 (session 991) for contact 12.
QString Expected(qint32 status, const QString& returning, const QString& comment, int watch,
                 const QString& location, const QString& account, int counter)
{
    // Each arg call fills the lowest numbered markers still left, so the calls must keep the order
    // of the numbers. The text values are inserted as given: the caller passes either NULL or a
    // value with its quotes.
    return QStringLiteral("EXEC qv_SetStatus @ContactSys = 12, @StatusSys = %1, "
                          "@ReturningDate = %2, @Comment = %3, @UserSys = 7, "
                          "@NotificationsWatch = %4, @SessionSys = 991, @LocationSys = %5, "
                          "@AccountSys = %6, @Counter = %7")
        .arg(status)
        .arg(returning, comment)
        .arg(watch)
        .arg(location, account)
        .arg(counter);
}

// Month first, as the United States locale set in initTestCase reads it: March 4, which the
// statements carry as '20300304 10:15'.
const QString kLater = QStringLiteral("3/4/2030 10:15 AM");

} // namespace

// The status change and the status reads of a contact, against a loopback page that records
// each statement the gateway sends and answers it.
class tst_ContactStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void setStatusStatement_data();
    void setStatusStatement();
    void ownStatusFollowUp();
    void colleaguesStatusLeavesOwnDisplays();
    void statusWithoutDefinitionIsSentThenReported();
    void refusedStatusIsNotShown_data();
    void refusedStatusIsNotShown();
    void readStatements();

private:
    // The return time and the counter go in as the caller's wish and come back as what was really
    // applied, so a test that makes a second change has to reset them itself.
    void Change(qint32 contact, qint32 status, QString& returning, const QString& comment,
                bool skip, bool& counter, qint32 location = 0, qint32 account = 0);

    // Serves as the working directory for the run and is deleted with the test object.
    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // The message boxes raised since init, each answered with OK without being shown.
    QList<dialogs::BoxRequest> m_boxes;
    QStringList m_reports;
};

// Sets what stays the same for the whole run. Whatever a test may alter belongs in init instead.
void tst_ContactStatus::initTestCase()
{
    ConnectClientEvents();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Keeps requests to the loopback server from being routed through a proxy configured on the
    // machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return int(dialogs::vbOK);
    });
    // The report is only kept in the list and not sent on, so it does not add to the statements
    // counted at the server.
    modQVErrorManagement::SetReportSender([this](QString& sql) { m_reports.append(sql); });
    // Return times are read and written as regional text. With a fixed locale the results do not
    // depend on the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The key is the status number as text. There is no entry for 99, which the test of a missing
    // definition relies on.
    QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    statuses.Add(Definition(In, QStringLiteral("In"), 0, 0, 0), QStringLiteral("1"));
    statuses.Add(Definition(Lunch, QStringLiteral("Lunch"), 0, 0, 0), QStringLiteral("3"));
    statuses.Add(Definition(Break, QStringLiteral("Break"), 1, 1800, 1), QStringLiteral("4"));
    statuses.Add(Definition(Meeting, QStringLiteral("Meeting"), 1, 0, 1), QStringLiteral("5"));
    statuses.Add(Definition(Busy, QStringLiteral("Busy"), 0, 3600, 1), QStringLiteral("6"));
    QVMain::ActiveUser().SetSignedIn(7, 12, 991);
    // Contact 12 is the signed-in user's own, so a change for it also updates the user's displays.
    // The name appears in the tray tip.
    QVMain::ActiveContact().ContactSys = 12;
    QVMain::ActiveContact().FirstName = QStringLiteral("Ann");
    QVMain::ActiveContact().LastName = QStringLiteral("Lee");
}

// Runs before every test function and every data row. It does not reset the active status, so that
// carries over from one test to the next.
void tst_ContactStatus::init()
{
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(m_server.Address());
    settings.InStatusSys = In;
    settings.NotificationsDisabled = 0;
    settings.ShowLocationInStatusComment = false;
    settings.ShowLocationWithStatus = false;
    settings.ShowCustomerLocationInStatusComment = false;
    settings.ShowCustomerLocationWithStatus = false;
    settings.ClientTimeZoneOffset = 0;
    settings.ServerTimeZoneOffset = 0;
    settings.SuppressAllErrors = false;
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_server.ClearRequests();
    // A row whose Result is 1 is the answer for a stored change. Tests of a refusal replace it
    // with a 0 or with no row.
    rowset::Recordset stored({QStringLiteral("Result")});
    stored.AddRow({1});
    m_server.AnswerWith(stored);
    m_boxes.clear();
    m_reports.clear();
}

// Drops the success value of the update, so tests of a refusal call the update directly. A failed
// comparison in here returns from this helper alone, and the calling test runs on.
void tst_ContactStatus::Change(qint32 contact, qint32 status, QString& returning,
                               const QString& comment, bool skip, bool& counter, qint32 location,
                               qint32 account)
{
    QVContact record;
    record.UpdateContactStatus(contact, status, returning, comment, location, account, skip,
                               counter);
    QCOMPARE(record.ContactSys, contact);
}

// The test passes location 5 and account 8 for every row, so a NULL in their place shows that the
// settings held them back.
void tst_ContactStatus::setStatusStatement_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("returning");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("counter");
    QTest::addColumn<QString>("settings"); // L location, C customer, N notifications off, Z zone
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("returningAfter"); // "{now+1800}": half an hour from now
    QTest::addColumn<bool>("counterAfter");

    // Written out in full, not built by Expected, so a mistake in that helper cannot hide in every
    // row at once.
    QTest::newRow("no return time, a comment")
        << int(Lunch) << ""
        << "At lunch" << false << false << ""
        << "EXEC qv_SetStatus @ContactSys = 12, @StatusSys = 3, @ReturningDate = NULL, "
           "@Comment = 'At lunch', @UserSys = 7, @NotificationsWatch = 1, @SessionSys = 991, "
           "@LocationSys = NULL, @AccountSys = NULL, @Counter = 0"
        << "" << false;
    // In is the status named by InStatusSys. Its definition has no counter, yet the caller's
    // counter and return time both stay, because no defaults are applied to it.
    QTest::newRow("In takes no defaults")
        << int(In) << kLater << "" << false << true << ""
        << Expected(In, "'20300304 10:15'", "NULL", 1, "NULL", "NULL", 1) << kLater << true;
    // The definition supplies both values: 1800 seconds from now as the return time, and the
    // counter, which the caller had passed as false.
    QTest::newRow("default return time and counter")
        << int(Break) << ""
        << "" << false << false << "" << Expected(Break, "{now+1800}", "NULL", 1, "NULL", "NULL", 1)
        << "{now+1800}" << true;
    // The flag with 0 seconds wipes the caller's return time. The counter then has nothing to run
    // towards and goes off, although both the caller and the definition ask for it.
    QTest::newRow("default without duration clears the return time")
        << int(Meeting) << kLater << "" << false << true << ""
        << Expected(Meeting, "NULL", "NULL", 1, "NULL", "NULL", 0) << "" << false;
    // Without the flag the definition's 3600 seconds are ignored. No return time results, and so
    // no counter.
    QTest::newRow("counter without a return time")
        << int(Busy) << ""
        << "" << false << true << "" << Expected(Busy, "NULL", "NULL", 1, "NULL", "NULL", 0) << ""
        << false;
    // Text that cannot be read as a date is sent as NULL and turns the counter off, but the
    // caller's text is left as typed.
    QTest::newRow("return text that is no date")
        << int(Busy) << "soon"
        << "" << false << true << "" << Expected(Busy, "NULL", "NULL", 1, "NULL", "NULL", 0)
        << "soon" << false;
    // With skip set, Break's half hour does not replace the caller's time. Compare the row for the
    // default return time, where it is filled in.
    QTest::newRow("caller's choice taken as given")
        << int(Break) << kLater << "" << true << true << ""
        << Expected(Break, "'20300304 10:15'", "NULL", 1, "NULL", "NULL", 1) << kLater << true;
    QTest::newRow("caller's choice for In")
        << int(In) << kLater << "" << true << true << ""
        << Expected(In, "'20300304 10:15'", "NULL", 1, "NULL", "NULL", 1) << kLater << true;
    // A comment of blanks is trimmed and sent as an empty SQL string, while a comment that was not
    // given is sent as NULL.
    QTest::newRow("comment of blanks")
        << int(Lunch) << ""
        << "   " << false << false << "" << Expected(Lunch, "NULL", "''", 1, "NULL", "NULL", 0)
        << "" << false;
    QTest::newRow("apostrophe doubled, blanks trimmed")
        << int(Lunch) << ""
        << " it's late " << false << false << ""
        << Expected(Lunch, "NULL", "'it''s late'", 1, "NULL", "NULL", 0) << "" << false;
    QTest::newRow("location and customer settings off")
        << int(Lunch) << ""
        << "" << false << false << "" << Expected(Lunch, "NULL", "NULL", 1, "NULL", "NULL", 0) << ""
        << false;
    // One setting out of each pair is switched on here, the update setting for the location and
    // the comment setting for the customer, and that is enough to send the value.
    QTest::newRow("location and customer sent")
        << int(Lunch) << ""
        << "" << false << false << "LC" << Expected(Lunch, "NULL", "NULL", 1, "5", "8", 0) << ""
        << false;
    QTest::newRow("notifications disabled")
        << int(Lunch) << ""
        << "" << false << false << "N" << Expected(Lunch, "NULL", "NULL", 0, "NULL", "NULL", 0)
        << "" << false;
    // The offsets are minutes, and the time sent is shifted by client minus server: 0 - (-60) =
    // 60, so 10:15 goes out as 11:15. The caller's text stays in local time.
    QTest::newRow("server an hour ahead")
        << int(In) << kLater << "" << true << false << "Z"
        << Expected(In, "'20300304 11:15'", "NULL", 1, "NULL", "NULL", 0) << kLater << false;
}

void tst_ContactStatus::setStatusStatement()
{
    QFETCH(int, status);
    QFETCH(QString, returning);
    QFETCH(QString, comment);
    QFETCH(bool, skip);
    QFETCH(bool, counter);
    QFETCH(QString, settings);
    QFETCH(QString, statement);
    QFETCH(QString, returningAfter);
    QFETCH(bool, counterAfter);
    QVSettings& s = QVMain::Settings();
    s.ShowLocationWithStatus = settings.contains(u'L');
    s.ShowCustomerLocationInStatusComment = settings.contains(u'C');
    s.NotificationsDisabled = settings.contains(u'N') ? -1 : 0;
    s.ServerTimeZoneOffset = settings.contains(u'Z') ? -60 : 0;

    // The clock is read on both sides of the change, so the default return time can be checked
    // against a range instead of an exact moment.
    const QDateTime before = QDateTime::currentDateTime();
    Change(12, status, returning, comment, skip, counter, 5, 8);
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList sent = m_server.Statements();
    QCOMPARE(sent.size(), 1);
    if (statement.contains(QLatin1String("{now+1800}"))) {
        // Half an hour from now, to the minute, however the clock turned meanwhile.
        const QRegularExpression date(QStringLiteral("@ReturningDate = '(\\d{8} \\d\\d:\\d\\d)'"));
        const QRegularExpressionMatch match = date.match(sent.first());
        QVERIFY2(match.hasMatch(), qPrintable(sent.first()));
        const QDateTime at =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd HH:mm"));
        // The statement drops the seconds, so the time may lie up to a minute early: a change at
        // 10:00:40 is due at 10:30:40 but is sent as 10:30. The lower bound allows for that.
        QVERIFY(at >= before.addSecs(1800 - 60) && at <= after.addSecs(1800));
        // With the real date put in for the placeholder, the whole statement can be compared below
        // like any other row's.
        statement.replace(QLatin1String("{now+1800}"),
                          QLatin1Char('\'') + match.captured(1) + QLatin1Char('\''));
        const QDateTime written = text::ParseRegionalDateTime(returning);
        // The text handed back keeps its seconds, so one second of slack for the lost fraction is
        // enough.
        QVERIFY(written >= before.addSecs(1799) && written <= after.addSecs(1801));
    } else {
        QCOMPARE(returning, returningAfter);
    }
    QCOMPARE(sent.first(), statement);
    QCOMPARE(counter, counterAfter);
}

void tst_ContactStatus::ownStatusFollowUp()
{
    // The view is opened before the change so that its status bar is there to be updated.
    frmQVView& view = frmQVView::Form();
    QString returning;
    bool counter = false;
    Change(12, Break, returning, QStringLiteral("Back soon"), false, counter);

    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(Break));
    QCOMPARE(QVMain::ActiveStatus().DefaultReturnTimeDuration, 1800);
    QCOMPARE(QVMain::ActiveStatusRow().Comment, QStringLiteral("Back soon"));
    QCOMPARE(view.StatusBarBottom->PanelText(QStringLiteral("status")),
             QStringLiteral("Status: Break"));
    QCOMPARE(frmQVMain::Form().TrayTip(), QStringLiteral("Ann Lee\rStatus set to Break"));
    frmQVCountdown* countdown = frmQVCountdown::IfLoaded();
    QVERIFY(countdown);
    // The countdown keeps its data in the form tag, split by bars: the status number, the return
    // time as handed back to the caller, a date that depends on the clock and is only checked for
    // validity, and a last part.
    const QStringList tag = FormTag(countdown).split(u'|');
    QCOMPARE(tag.size(), 4);
    QCOMPARE(tag[0], QStringLiteral("4"));
    QCOMPARE(tag[1], returning);
    QVERIFY(text::ParseRegionalDateTime(tag[2]).isValid());
    QCOMPARE(tag[3], QString());
    QVERIFY(countdown->isVisible());
    QVERIFY(!countdown->lblCountdown->text().isEmpty());

    // Without a counter the countdown closes.
    returning.clear();
    // The return time still holds Break's half hour from the first change, so it is cleared first.
    // Otherwise Lunch would be sent with it.
    Change(12, Lunch, returning, QString(), false, counter);
    QVERIFY(!frmQVCountdown::IsLoaded());
    QCOMPARE(view.StatusBarBottom->PanelText(QStringLiteral("status")),
             QStringLiteral("Status: Lunch"));
    QCOMPARE(QVMain::ActiveStatusRow().Comment, QString());
    frmQVView::Unload();
}

// Contact 13 is not the active contact. The change is sent in the name of user 7, but the user's
// own status and displays must not follow it.
void tst_ContactStatus::colleaguesStatusLeavesOwnDisplays()
{
    frmQVView& view = frmQVView::Form();
    QString returning;
    bool counter = false;
    // Gives the user a status, a comment and an open countdown first, so that an unwanted change
    // to any of them would show.
    Change(12, Break, returning, QStringLiteral("mine"), false, counter);
    QVERIFY(frmQVCountdown::IsLoaded());

    returning.clear();
    Change(13, Lunch, returning, QStringLiteral("theirs"), false, counter);
    QVERIFY(m_server.Statements().last().contains(QLatin1String("@ContactSys = 13")));
    QVERIFY(m_server.Statements().last().contains(QLatin1String("@UserSys = 7")));
    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(Break));
    QCOMPARE(QVMain::ActiveStatusRow().Comment, QStringLiteral("mine"));
    QCOMPARE(view.StatusBarBottom->PanelText(QStringLiteral("status")),
             QStringLiteral("Status: Break"));
    QVERIFY(frmQVCountdown::IsLoaded());
    // Break's countdown is still running at this point and would stay loaded for the next test.
    frmQVCountdown::Unload();
    frmQVView::Unload();
}

void tst_ContactStatus::statusWithoutDefinitionIsSentThenReported()
{
    QString returning;
    bool counter = false;
    // The active status may be left over from an earlier test, so a known one is set before the
    // failing change.
    Change(12, In, returning, QString(), false, counter);
    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(In));
    m_server.ClearRequests();

    // The definition is looked up only after the statement has gone out. The server therefore
    // receives status 99, and the error is raised afterwards, with one box and one report.
    Change(12, 99, returning, QStringLiteral("x"), false, counter);
    QCOMPARE(m_server.Statements().size(), 1);
    QVERIFY(m_server.Statements().first().startsWith(
        QLatin1String("EXEC qv_SetStatus @ContactSys = 12, "
                      "@StatusSys = 99, ")));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title,
             QStringLiteral("Anomaly Report ::QVContact:UpdateContactStatus"));
    QCOMPARE(m_reports.size(), 1);
    // Without a definition there is nothing to show, so the status and tray tip remain those of
    // the change to In.
    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(In));
    QCOMPARE(frmQVMain::Form().TrayTip(), QStringLiteral("Ann Lee\rStatus set to In"));
}

void tst_ContactStatus::refusedStatusIsNotShown_data()
{
    QTest::addColumn<QString>("answer"); // "0": a Result of 0; "": no row
    QTest::newRow("refused") << "0";
    QTest::newRow("no row") << "";
}

// A change the server did not store leaves the user's status, comment, status bar, tray tip and
// countdown as they were.
void tst_ContactStatus::refusedStatusIsNotShown()
{
    // The first change is answered with init's row and succeeds, which gives the refused one
    // something to leave untouched.
    QFETCH(QString, answer);
    frmQVView& view = frmQVView::Form();
    QString returning;
    bool counter = false;
    Change(12, Break, returning, QStringLiteral("Back soon"), false, counter);
    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(Break));
    // The tag is kept from before the refusal. Finding it equal later shows that the countdown was
    // neither restarted nor given another return time.
    const QStringList tag = FormTag(frmQVCountdown::IfLoaded()).split(u'|');

    // Without a row added, this is a recordset with a Result column and nothing in it, which must
    // count as a refusal just like a 0.
    rowset::Recordset refusal({QStringLiteral("Result")});
    if (!answer.isEmpty())
        refusal.AddRow({answer.toInt()});
    m_server.AnswerWith(refusal);
    QString lunchReturning;
    bool lunchCounter = false;
    QVContact record;
    QVERIFY(!record.UpdateContactStatus(12, Lunch, lunchReturning, QStringLiteral("lunch"), 0, 0,
                                        false, lunchCounter));

    // The refused change was sent as well, so both statements are counted.
    QCOMPARE(m_server.Statements().size(), 2);
    QCOMPARE(QVMain::ActiveStatus().StatusSys, qint32(Break));
    QCOMPARE(QVMain::ActiveStatusRow().Comment, QStringLiteral("Back soon"));
    QCOMPARE(view.StatusBarBottom->PanelText(QStringLiteral("status")),
             QStringLiteral("Status: Break"));
    QCOMPARE(frmQVMain::Form().TrayTip(), QStringLiteral("Ann Lee\rStatus set to Break"));
    QVERIFY(frmQVCountdown::IsLoaded());
    QCOMPARE(FormTag(frmQVCountdown::IfLoaded()).split(u'|'), tag);
    frmQVCountdown::Unload();
    frmQVView::Unload();
}

// The client's time zone offset goes to the server as the second argument of the status reads. It
// is changed between the two reads to show that it is taken afresh each time.
void tst_ContactStatus::readStatements()
{
    QVMain::Settings().ClientTimeZoneOffset = 300;
    rowset::Recordset rows({QStringLiteral("StatusSys"), QStringLiteral("Status"),
                            QStringLiteral("ContactSys"), QStringLiteral("FirstName"),
                            QStringLiteral("Comment"), QStringLiteral("DateReturning")});
    rows.AddRow(
        {4, QStringLiteral("Break"), 17, QStringLiteral("Bo"), QStringLiteral("tea"), QVariant()});
    // The same answer serves both reads that follow.
    m_server.AnswerWith(rows);

    QVContact contact;
    const std::shared_ptr<QVStatus> status = contact.GetContactStatus(17);
    QVERIFY(status);
    QCOMPARE(status->StatusText, QStringLiteral("Break"));
    // The recordset has no column for this value, so the 1 does not come from the server.
    QCOMPARE(status->CounterCustomizable, quint8(1));

    QVMain::Settings().ClientTimeZoneOffset = -60;
    QVStatusRow row;
    row.Contact().ContactSys = 17;
    // The statement at the end carries 17, taken from the row's own contact and not from the 0
    // passed here.
    row.GetContactStatus(0);
    QCOMPARE(row.Status().StatusSys, 4);
    QCOMPARE(row.Contact().FirstName, QStringLiteral("Bo"));
    QCOMPARE(row.Comment, QStringLiteral("tea"));

    // An answer without rows must not overwrite what the contact already holds.
    m_server.AnswerWith(rowset::Recordset({QStringLiteral("FirstName")}));
    QVContact empty;
    empty.FirstName = QStringLiteral("kept");
    // A negative number is sent to the server as 0, as the third statement below shows.
    empty.LoadContactDetails(-1);
    QCOMPARE(empty.FirstName, QStringLiteral("kept"));
    empty.LoadContactDetails(23);
    // The number asked for is taken over even though no row came back.
    QCOMPARE(empty.ContactSys, 23);

    // The texts are compared exactly and in the order sent, including the different openings EXEC,
    // EXECUTE and none at all.
    QCOMPARE(m_server.Statements(),
             (QStringList{QStringLiteral("EXEC qv_GetContactStatus 17,300"),
                          QStringLiteral("EXECUTE qv_GetContactStatus 17,-60"),
                          QStringLiteral("qv_GetContactInformation 0"),
                          QStringLiteral("qv_GetContactInformation 23")}));
}

// Creates the application object before the test object, as the forms opened here are widgets and
// cannot exist without one.
QTEST_MAIN(tst_ContactStatus)
#include "tst_contactstatus.moc"
