/*
 * Drives the real calendar window against a recording gateway inside the test process and checks
 * the statements it sends and the items it shows. The responder set in initTestCase picks an
 * answer by the start of each statement and reads the m_ members at that moment, so a test sets
 * them before the action that sends the request. Open hands over the rows, opens the window and
 * selects kDay; tests then call the window's handlers directly, often after ClearRequests so that
 * the first recorded statement is the one they caused. Settings, user and gateway state are
 * process-wide and are put back by init before each test row.
 */
#include "CalendarItemTag.h"
#include "ClippedTexts.h"
#include "DesktopScreen.h"
#include "Dialogs.h"
#include "MailCalendar.h"
#include "QVCalendarRequests.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "Twips.h"
#include "ctCombo.h"
#include "ctDays.h"
#include "ctMonth.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <utility>

namespace
{

// A Wednesday. The rows' start and end texts are written around this date, so a change here means
// changing them too.
const QDate kDay(2026, 5, 20);

// One future status row as the server sends it (server times).
struct Status {
    int futureStatusSys;
    QString start;
    QString end;
    // A null comment reaches the client as a database null, while "" stays an empty text;
    // StatusRows keeps the two apart.
    QString comment;
    QString status = QStringLiteral("Meeting");
    int processed = 0;
    int eventSys = 0;
    QString entryId = {};
    // Contact 12 is also the signed-in one, so a row is the user's own unless a test says
    // otherwise.
    int contactSys = 12;
};

// The values must stand in the order of the column names. StatusSys 3 and CompanyCalendar 0 are
// the same in each row, which is why the expected tags of user 12 begin "3|12|0".
rowset::Recordset StatusRows(const QList<Status>& statuses)
{
    rowset::Recordset rows({"FutureStatusSys", "StatusSys", "Status", "Comment", "StartDate",
                            "DateReturning", "ContactSys", "CompanyCalendar", "Processed",
                            "EventSys", "OutlookEntryID", "FirstName", "LastName"});
    for (const Status& s : statuses)
        rows.AddRow({s.futureStatusSys, 3, s.status,
                     s.comment.isNull() ? QVariant() : QVariant(s.comment), s.start, s.end,
                     s.contactSys, 0, s.processed, s.eventSys,
                     s.entryId.isEmpty() ? QVariant() : QVariant(s.entryId), QStringLiteral("Ann"),
                     QStringLiteral("Smith")});
    return rows;
}

// The first event has no description and no contacts, the second has both, so the two show how the
// item text is put together with and without those parts.
rowset::Recordset EventRows()
{
    rowset::Recordset rows({"EventSys", "EventName", "EventDescription", "StartDate",
                            "DateReturning", "ResourceNameString", "ContactNameString",
                            "FutureStatus", "ContactSys", "CompanyCalendar"});
    rows.AddRow({31, QStringLiteral("Board meeting"), QVariant(),
                 QStringLiteral("2026-05-20 10:00:00"), QStringLiteral("2026-05-20 11:30:00"),
                 QStringLiteral("Room A, Projector"), QVariant(), 1, 12, 0});
    rows.AddRow({32, QStringLiteral("Review"), QStringLiteral("Quarterly"),
                 QStringLiteral("2026-05-20 14:00:00"), QStringLiteral("2026-05-20 15:00:00"),
                 QStringLiteral("Room B"), QStringLiteral("Ann Smith"), 0, 40, 0});
    return rows;
}

// One global calendar and one that is not, so that the chooser's mark can be told apart. The keys
// 5 and 6 come back as the chooser's item data.
rowset::Recordset Headers()
{
    rowset::Recordset rows({"CalendarHeaderSys", "CalendarName", "GlobalCalendar"});
    rows.AddRow({5, QStringLiteral("Management Team"), 1});
    rows.AddRow({6, QStringLiteral("Sales"), 0});
    return rows;
}

QString Answer(const rowset::Recordset& rows)
{
    return rowset::WriteRowset(rows);
}

// The mail client as the window reaches it: records each copy, answers a fixed id.
class MailClient : public QVCalendarRequests
{
public:
    // The same id comes back for any call, so a test can look for OL-1 in the statement that
    // follows. The status and the delete flag are not recorded.
    QString SyncToOutlook(const QDateTime& start, const QDateTime& end, const QString& strStatus,
                          const QString& strComment, const QString& strEntryID,
                          bool blnDelete) override
    {
        Q_UNUSED(strStatus);
        Q_UNUSED(blnDelete);
        copies.append({start, end, strComment, strEntryID});
        return QStringLiteral("OL-1");
    }
    struct Copy {
        QDateTime start;
        QDateTime end;
        QString comment;
        QString id;
    };
    // In the order of the calls, so last() is the newest copy.
    QList<Copy> copies;
};

} // namespace

// The calendar window against a loopback gateway page: what it sends to load, store and
// move items, the day view it builds from the rows, the chooser, rights and views.
class tst_CalendarWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadSendsTheChooserAndDayStatements();
    void chooserWithoutAnAnswerKeepsThePersonalEntry();
    void smallWindowIsEnlarged();
    void dayRows_data();
    void dayRows();
    void companyCalendarPrefixesTheName();
    void resourceStatement_data();
    void resourceStatement();
    void eventRows();
    void checkSecurity_data();
    void checkSecurity();
    void pendingChangeIsStoredAtEachTrigger_data();
    void pendingChangeIsStoredAtEachTrigger();
    void typedItemIsAddedAndKeyed();
    void ownItemGoesToTheMailClientInClientTime();
    void newOwnItemIsStoredBeforeItsCopy_data();
    void newOwnItemIsStoredBeforeItsCopy();
    void copysIdRefusedKeepsTheStoredChange();
    void eventMoveAndNameRetyped();
    void pendingEventIsStoredBeforeTheEditorOpens();
    void typedItemGuardTimer();
    void loadOvertakenDuringItsWaitAddsNothing();
    void viewsAndScreens();

private:
    frmQVCalendar& Open(qint32 type, const QList<Status>& statuses = {});
    // What the gateway recorded since the last ClearRequests, in the order it was sent.
    QStringList Statements() const { return m_server.Statements(); }
    QStringList StatementsStarting(const QString& prefix) const;

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // Sent for any status request whatever dates it names, so a test has to supply rows that fit
    // the day it selects. Requests for the year selector's marks get the same rows.
    QList<Status> m_statuses;
    rowset::Recordset m_events;
    // The person whose calendar is opened. The last name is Lee while the rows say Smith, so a
    // title taken from the wrong source would show.
    QVContact m_contact;
    // Runs once while the gateway page answers the next day load, as events the client's
    // wait lets in would.
    std::function<void()> m_duringLoad;
    // The chooser's request answered with no rowset.
    bool m_noHeaders = false;
    // New future statuses answered without a row; updates that record a mail-client id
    // answered with Result 0.
    bool m_refuseNew = false;
    bool m_refuseUpdates = false;
};

void tst_CalendarWindow::initTestCase()
{
    // Files written under a relative name land in the temporary folder, which goes away with the
    // test object.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // The gateway listens on this machine; a proxy set up on the desktop must not come between it
    // and the client.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_server.Start());
    // The lambda reads the members through this on every request, so a flag changed in the middle
    // of a test takes effect with the next statement.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString statement = RequestStatement(request);
        if (statement.startsWith(QStringLiteral("EXEC qv_GetCalendarHeaders ")))
            return EncipheredAnswer(m_noHeaders ? QStringLiteral("no rowset") : Answer(Headers()));
        if (statement.startsWith(QStringLiteral("EXEC qv_GetFutureStatuses ")) ||
            statement.startsWith(QStringLiteral("EXEC qv_GetCalendarDisplay "))) {
            // Copied before the hook runs, because the hook may replace m_statuses. The request
            // being answered still gets the rows that held when it arrived.
            const QList<Status> rows = m_statuses;
            // The hook is emptied before it is called. It may itself cause a load, and that inner
            // request must not run it a second time.
            if (auto during = std::exchange(m_duringLoad, nullptr))
                during();
            return EncipheredAnswer(Answer(StatusRows(rows)));
        }
        if (statement.startsWith(QStringLiteral("EXEC qv_GetEvents ")))
            return EncipheredAnswer(Answer(m_events));
        if (statement.startsWith(QStringLiteral("EXEC qv_SetFutureStatus "))) {
            rowset::Recordset rows({QStringLiteral("FutureStatusSys")});
            // A refusal is a rowset with the column but no row. Otherwise the new item gets key
            // 900, which later updates must name.
            if (!m_refuseNew)
                rows.AddRow({900});
            return EncipheredAnswer(Answer(rows));
        }
        if (statement.startsWith(QStringLiteral("EXEC qv_UpdateFutureStatus "))) {
            rowset::Recordset rows({QStringLiteral("Result")});
            // Refused: the updates that record a mail-client id.
            const bool withId = !statement.contains(QStringLiteral("@OutlookEntryID = '',"));
            // An update with an empty id succeeds even while updates are refused. The change
            // itself is thus stored, and just the later statement carrying the new id gets Result
            // 0.
            rows.AddRow({m_refuseUpdates && withId ? 0 : 1});
            return EncipheredAnswer(Answer(rows));
        }
        if (statement.startsWith(QStringLiteral("EXEC qv_InsertUpdateEvents 4, "))) {
            rowset::Recordset rows({QStringLiteral("EventSys")});
            // Sends back the event key named in the statement: split at ", ", "EXEC
            // qv_InsertUpdateEvents 4, 32, 1" has 32 as part 1.
            rows.AddRow({statement.section(QStringLiteral(", "), 1, 1).toInt()});
            return EncipheredAnswer(Answer(rows));
        }
        // Statements without a case of their own get a rowset with no rows.
        return EncipheredAnswer(Answer(rowset::Recordset({QStringLiteral("Result")})));
    });
    // Boxes are answered at once, since a modal box would hold up the run. Tests that want to see
    // the boxes put in their own answerer and restore this one.
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveOrganization().OrganizationSys = 1;
    m_contact.ContactSys = 12;
    m_contact.UserSys = 7;
    m_contact.OrganizationSys = 1;
    m_contact.FirstName = QStringLiteral("Ann");
    m_contact.LastName = QStringLiteral("Lee");
}

// Qt Test runs this before each data row as well as each plain test. m_noHeaders is not reset
// here; the one test that sets it puts it back itself, and m_duringLoad empties itself when used.
void tst_CalendarWindow::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    // These three numbers return in the expected statements as @UserSys = 7, @ContactSys = 12 and
    // @SessionSys = 991.
    QVMain::ActiveUser().SetSignedIn(7, 12, 991);
    QVMain::ActiveUser().SetRights({});
    QVMain::ActiveContact().ContactSys = 12;
    QVSettings& settings = QVMain::Settings();
    // With both offsets 0, client and server times are equal, so most tests can read the
    // statements without converting.
    settings.ClientTimeZoneOffset = 0;
    settings.ServerTimeZoneOffset = 0;
    settings.blnGroupWiseSync = false;
    settings.SyncToMailClient = false;
    settings.DisableEditDeleteFutureStatus = false;
    // The status a newly typed item receives; its tag then begins with 2 and its insert says
    // @StatusSys = 2.
    settings.OutStatusSys = 2;
    m_statuses.clear();
    m_refuseNew = false;
    m_refuseUpdates = false;
    m_events = EventRows();
    m_server.ClearRequests();
}

// The installed handler is a local object of the test that set it, so the pointer is dropped
// before another test begins.
void tst_CalendarWindow::cleanup()
{
    frmQVCalendar::Unload();
    QVCalendarRequests::Install(nullptr);
}

// The rows are set first because opening the window and selecting the day already send requests.
// Those requests stay in the record, so tests interested in later ones clear it afterwards.
frmQVCalendar& tst_CalendarWindow::Open(qint32 type, const QList<Status>& statuses)
{
    m_statuses = statuses;
    frmQVCalendar& window = frmQVCalendar::Open(m_contact, type);
    window.resize(1200, 800);
    window.ctYear->SetSelected(kDay);
    return window;
}

// Keeps the order of sending, so value(0) is the first match, or an empty text if there was none.
QStringList tst_CalendarWindow::StatementsStarting(const QString& prefix) const
{
    QStringList found;
    for (const QString& statement : Statements())
        if (statement.startsWith(prefix))
            found.append(statement);
    return found;
}

void tst_CalendarWindow::loadSendsTheChooserAndDayStatements()
{
    frmQVCalendar& window = Open(0);
    // Comparing the whole list proves that the chooser was asked for just once, with organization
    // 1 and user 7.
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_GetCalendarHeaders ")),
             QStringList{QStringLiteral("EXEC qv_GetCalendarHeaders 1, 7")});
    // The year selector's marks ask for their three months too.
    QVERIFY(StatementsStarting(QStringLiteral("EXEC qv_GetFutureStatuses "))
                .contains(QStringLiteral(
                    "EXEC qv_GetFutureStatuses 12, '20260520 00:00', '20260520 23:59'")));
    QCOMPARE(window.cboCalendarName->EntryCount(), 3);
    // EntryText is the stored entry with the mark behind the line feed. The personal entry carries
    // the mark too, Sales does not.
    QCOMPARE(window.cboCalendarName->EntryText(0), QStringLiteral("Ann Lee Personal Calendar\nx"));
    QCOMPARE(window.cboCalendarName->EntryText(1), QStringLiteral("Management Team\nx"));
    QCOMPARE(window.cboCalendarName->EntryText(2), QStringLiteral("Sales"));
    // The box shows the names without the Global mark.
    QCOMPARE(window.cboCalendarName->itemText(1), QStringLiteral("Management Team"));
    // The personal calendar has no header row on the server, so its data is -1 where the others
    // hold their CalendarHeaderSys.
    QCOMPARE(window.cboCalendarName->ItemData(0), -1);
    QCOMPARE(window.cboCalendarName->ItemData(2), 6);
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Calendar - Ann Lee"));
    QCOMPARE(window.cmdDayTitle->text(), QStringLiteral("Wednesday, May 20, 2026"));
    QVERIFY(!window.blnCompanyCalendar);
}

void tst_CalendarWindow::chooserWithoutAnAnswerKeepsThePersonalEntry()
{
    m_noHeaders = true;
    QVMain::DataAccess().OnceConnected = false;
    frmQVCalendar& window = Open(0);
    // Put back before the first check, because a failing check leaves the function at once and
    // init does not reset this flag.
    m_noHeaders = false;
    QCOMPARE(window.cboCalendarName->EntryCount(), 1);
    QCOMPARE(window.cboCalendarName->EntryText(0), QStringLiteral("Ann Lee Personal Calendar\nx"));
    QCOMPARE(window.cboCalendarName->ItemData(0), -1);
    // No entry is selected, yet the box must still show the calendar's name as its text.
    QCOMPARE(window.cboCalendarName->ListIndex(), -1);
    QCOMPARE(window.cboCalendarName->Text(), QStringLiteral("Ann Lee Personal Calendar"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Calendar - Ann Lee"));
}

void tst_CalendarWindow::smallWindowIsEnlarged()
{
    frmQVCalendar& window = Open(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The resize takes effect through events, so the width is polled below instead of being read
    // once.
    window.resize(300, 700);
    // As wide as 8000 twips; taller only where the desktop's font needs more room.
    QTRY_COMPARE(window.width(), TwipsToPixels(8000));
    QVERIFY(window.height() >= 700);
}

void tst_CalendarWindow::dayRows_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<Status>("row");
    QTest::addColumn<bool>("groupWise");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("tag");

    // Times are minutes from midnight. On the first day 22:00 is 1320 and the end is 1470, half an
    // hour past 1440; on the second the item runs from 0 to 360, 06:00. Both parts are locked,
    // which the tag repeats as True.
    const Status overnight{41, "2026-05-20 22:00:00", "2026-05-21 06:00:00", "Flight"};
    QTest::newRow("overnight, first day")
        << kDay << overnight << false << 1320 << 1470 << "Flight"
        << "Meeting" << 0 << true << "3|12|0||True|0|0|<MsgID></MsgID>|";
    QTest::newRow("overnight, second day")
        << kDay.addDays(1) << overnight << false << 0 << 360 << "Flight"
        << "Meeting" << 0 << true << "3|12|0||True|0|0|<MsgID></MsgID>|";
    // An end at exactly 00:00 of the next day is treated like one that crosses midnight: the item
    // ends at 1470 and is locked.
    QTest::newRow("ends at midnight")
        << kDay << Status{42, "2026-05-20 20:00:00", "2026-05-21 00:00:00", "Late"} << false << 1200
        << 1470 << "Late"
        << "Meeting" << 0 << true << "3|12|0||True|0|0|<MsgID></MsgID>|";
    // With no comment, an item of up to 30 minutes shows its status as the main text. One minute
    // more, in the next row, and the main text is empty while the status stays in the second.
    QTest::newRow("30 minutes, no comment")
        << kDay << Status{43, "2026-05-20 09:00:00", "2026-05-20 09:30:00", QString()} << false
        << 540 << 570 << "Meeting"
        << "Meeting" << 0 << false << "3|12|0||False|0|0|<MsgID></MsgID>|";
    QTest::newRow("31 minutes, no comment")
        << kDay << Status{44, "2026-05-20 09:00:00", "2026-05-20 09:31:00", QString()} << false
        << 540 << 571 << ""
        << "Meeting" << 0 << false << "3|12|0||False|0|0|<MsgID></MsgID>|";
    Status unaccepted{45, "2026-05-20 11:00:00", "2026-05-20 12:00:00", "Offsite"};
    // Processed 2 adds the notice to the second text and gives marker 3. Both numbers go into the
    // tag, as 2|31 before the message id.
    unaccepted.processed = 2;
    unaccepted.eventSys = 31;
    QTest::newRow("unaccepted event status")
        << kDay << unaccepted << false << 660 << 720 << "Offsite"
        << "Meeting - UNACCEPTED EVENT" << 3 << false << "3|12|0||False|2|31|<MsgID></MsgID>|";
    Status synced{46, "2026-05-20 13:00:00", "2026-05-20 14:00:00", "Dentist"};
    // The stored id makes this a mail-client copy. The same row gets marker 1, or 2 when GroupWise
    // is the mail client, and the tag is the same either way.
    synced.entryId = QStringLiteral("AAA1");
    synced.processed = 1;
    QTest::newRow("outlook copy") << kDay << synced << false << 780 << 840 << "Dentist"
                                  << "Meeting" << 1 << false
                                  << "3|12|0||False|1|0|<MsgID>AAA1</MsgID>|";
    QTest::newRow("groupwise copy")
        << kDay << synced << true << 780 << 840 << "Dentist"
        << "Meeting" << 2 << false << "3|12|0||False|1|0|<MsgID>AAA1</MsgID>|";
}

void tst_CalendarWindow::dayRows()
{
    QFETCH(QDate, day);
    QFETCH(Status, row);
    QFETCH(bool, groupWise);
    // Set before the window opens, since the markers are chosen while the rows are loaded.
    QVMain::Settings().blnGroupWiseSync = groupWise;
    frmQVCalendar& window = Open(0, {row});
    // Open has already loaded kDay; this loads the day the row asks for, which differs for the
    // second day of the overnight item.
    window.ctYear->SetSelected(day);
    const ::ctDays& days = *window.ctDays;
    // The day view counts its items from 1.
    QCOMPARE(days.ItemCount(), 1);
    QTEST(days.ItemStart(1), "start");
    QTEST(days.ItemEnd(1), "end");
    QTEST(days.ItemText(1), "text");
    QTEST(days.ItemText2(1), "text2");
    QTEST(days.ItemMarker(1), "marker");
    QTEST(days.ItemLock(1), "locked");
    QTEST(days.ItemLock2(1), "locked");
    QTEST(days.ItemTag(1), "tag");
    // The key is the server's FutureStatusSys as text; a later change names the row by it.
    QCOMPARE(days.ItemKey(1), QString::number(row.futureStatusSys));
}

void tst_CalendarWindow::companyCalendarPrefixesTheName()
{
    frmQVCalendar& window =
        Open(0, {Status{47, "2026-05-20 09:00:00", "2026-05-20 10:00:00", "Dentist"}});
    m_server.ClearRequests();
    // Entry 1 is Management Team, whose key 5 becomes the first argument of the statement expected
    // below.
    window.cboCalendarName->SetListIndex(1);
    QVERIFY(window.blnCompanyCalendar);
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Company Calendar - Management Team"));
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_GetCalendarDisplay ")).value(0),
             QStringLiteral("EXEC qv_GetCalendarDisplay 5, '20260520 00:00', '20260520 23:59'"));
    QCOMPARE(window.ctDays->ItemText(1), QStringLiteral("Smith, Ann - Dentist"));
    // The prefix is kept in the tag, so that storing the item can tell the added name from the
    // comment.
    QCOMPARE(CalendarItemTag::Parse(window.ctDays->ItemTag(1)).Prefix,
             QStringLiteral("Smith, Ann - "));

    // Stored back, the prefix is taken off the comment again.
    window.ctDays->SetItemText(1, QStringLiteral("Smith, Ann - Dentist at 9"));
    // This call only notes the change; the statement goes out when the edit ends.
    window.ctDays_ItemChanged(1, 0);
    window.ctDays_ItemEditEnds(1);
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_UpdateFutureStatus ")).value(0),
             QStringLiteral("EXEC qv_UpdateFutureStatus @ContactSys = 12, @StatusSys = 3, "
                            "@StartDate = '20260520 09:00', @ReturningDate = '20260520 10:00', "
                            "@Comment = 'Dentist at 9', @UserSys = 7, @FutureStatusSys = 47, "
                            "@CompanyCalendar = 0, @OutlookEntryID = '', @SessionSys = 991"));
}

// With no resource ticked the statement has NULL for the list and one more argument, 1. Ticked
// keys are joined with semicolons, and that last argument is gone.
void tst_CalendarWindow::resourceStatement_data()
{
    QTest::addColumn<QList<int>>("resources");
    QTest::addColumn<QString>("statement");
    QTest::newRow("none ticked") << QList<int>{}
                                 << "EXEC qv_GetEvents 1, 0, '20260520 00:00', '20260520 23:59', "
                                    "NULL, NULL, 1";
    QTest::newRow("4 and 9") << QList<int>{4, 9}
                             << "EXEC qv_GetEvents 1, 0, '20260520 00:00', '20260520 23:59', "
                                "NULL, '4;9'";
}

void tst_CalendarWindow::resourceStatement()
{
    QFETCH(QList<int>, resources);
    frmQVCalendar& window = Open(1);
    // The window owns this list through a unique pointer. Replacing it stands in for ticking
    // resources by hand, and an empty list is the "none ticked" case.
    window.colSelectedResources = std::make_unique<QList<QVEventResource>>();
    for (int key : resources) {
        QVEventResource resource;
        resource.ResourceSys = key;
        window.colSelectedResources->append(resource);
    }
    m_server.ClearRequests();
    window.RefreshDayView();
    QTEST(StatementsStarting(QStringLiteral("EXEC qv_GetEvents ")).value(0), "statement");
    // A refresh of the day must not load the chooser again.
    QVERIFY(StatementsStarting(QStringLiteral("EXEC qv_GetCalendarHeaders ")).isEmpty());
}

void tst_CalendarWindow::eventRows()
{
    frmQVCalendar& window = Open(1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Resource Calendar"));
    QCOMPARE(window.lblName->text(), QStringLiteral("Scheduled Events and Resources"));
    const ::ctDays& days = *window.ctDays;
    QCOMPARE(days.ItemCount(), 2);
    // Description and contacts are null in this row, so no empty line may stand before or after
    // the resources.
    QCOMPARE(days.ItemText(1), QStringLiteral("Resources: Room A, Projector"));
    QCOMPARE(days.ItemText2(1), QStringLiteral("Board meeting"));
    // An event's tag has NULL where a status has its Processed value, then the event key 31, and
    // no message id.
    QCOMPARE(days.ItemTag(1), QStringLiteral("1|12|0||False|NULL|31"));
    QCOMPARE(days.ItemMarker(1), int(::ctDays::EventMarker));
    // All parts are present here: description, resources and contacts, each on its own line.
    QCOMPARE(days.ItemText(2),
             QStringLiteral("Quarterly\r\nResources: Room B\r\nContacts: Ann Smith"));
    // 10:00 is 600 minutes and 11:30 is 690.
    QCOMPARE(days.ItemStart(1), 600);
    QCOMPARE(days.ItemEnd(1), 690);
}

void tst_CalendarWindow::checkSecurity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<bool>("locking");
    QTest::addColumn<int>("contact");
    QTest::addColumn<int>("index");
    // -1 stands for an item typed in the window, whose tag has no Processed value at all.
    QTest::addColumn<int>("processed"); // of the item asked about
    QTest::addColumn<bool>("allowed");
    const QList<int> none;
    const QList<int> manager{10000016};
    const QList<int> admin{10000000};
    QTest::newRow("own, index 0") << 0 << none << false << 12 << 0 << 0 << true;
    QTest::newRow("colleague, no rights") << 0 << none << false << 40 << 0 << 0 << false;
    QTest::newRow("colleague, manager") << 0 << manager << false << 40 << 0 << 0 << true;
    QTest::newRow("colleague, administrator") << 0 << admin << false << 40 << 0 << 0 << true;
    // Index 1 asks about the item in the day view; index 0, used further down, asks about none, so
    // the item's lock does not count.
    QTest::newRow("processed, own, locked") << 0 << none << true << 12 << 1 << 1 << false;
    // The manager right opens colleagues' items but does not lift the lock on processed ones; the
    // administrator right does both.
    QTest::newRow("processed, manager, locked") << 0 << manager << true << 12 << 1 << 1 << false;
    QTest::newRow("processed, administrator") << 0 << admin << true << 12 << 1 << 1 << true;
    QTest::newRow("processed, index 0") << 0 << none << true << 12 << 0 << 1 << true;
    QTest::newRow("processed, lock off") << 0 << none << false << 12 << 1 << 1 << true;
    // The lock applies to Processed 1; the value 2 of an unaccepted event leaves the item open.
    QTest::newRow("unaccepted is not locked") << 0 << none << true << 12 << 1 << 2 << true;
    QTest::newRow("typed item is not processed") << 0 << none << true << 12 << 1 << -1 << true;
    QTest::newRow("resource calendar reads no tag") << 1 << none << true << 12 << 1 << 1 << true;
}

void tst_CalendarWindow::checkSecurity()
{
    QFETCH(int, type);
    QFETCH(QList<int>, rights);
    QFETCH(bool, locking);
    QFETCH(int, contact);
    QFETCH(int, index);
    QFETCH(int, processed);
    QVMain::ActiveUser().SetRights(rights);
    QVMain::Settings().DisableEditDeleteFutureStatus = locking;
    frmQVCalendar& window = Open(type);
    // Clearing makes the added item number 1, the one the rows with index 1 ask about.
    window.ctDays->ClearItems();
    const int item = window.ctDays->AddItem(540, 600, QStringLiteral("x"), QStringLiteral("50"));
    // The Processed value goes into the sixth field of the tag, or a typed item's tag is used,
    // which leaves that field empty.
    window.ctDays->SetItemTag(
        item, processed < 0 ? CalendarItemTag::TypedStatus(2, 12).Text()
                            : QStringLiteral("3|12|0||False|%1|0|<MsgID></MsgID>|").arg(processed));
    QTEST(window.CheckSecurity(contact, qint16(index)), "allowed");
}

void tst_CalendarWindow::pendingChangeIsStoredAtEachTrigger_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("edit ends") << "edit ends";
    QTest::newRow("another day") << "another day";
    QTest::newRow("month view") << "month view";
    QTest::newRow("list view") << "list view";
    QTest::newRow("calendar chosen") << "calendar chosen";
    QTest::newRow("window closed") << "window closed";
}

void tst_CalendarWindow::pendingChangeIsStoredAtEachTrigger()
{
    QFETCH(QString, trigger);
    frmQVCalendar& window =
        Open(0, {Status{51, "2026-05-20 09:00:00", "2026-05-20 10:00:00", "Call"}});
    m_server.ClearRequests();
    window.ctDays->SetItemText(1, QStringLiteral("Call back"));
    window.ctDays_ItemChanged(1, 0);
    QVERIFY(window.blnItemChanged);
    QCOMPARE(window.intChangedItem, qint16(1));
    // Noting a change must send nothing, otherwise the check below could not tell which action
    // stored it.
    QVERIFY(Statements().isEmpty());

    // Each branch leaves the edited item in another way, and the pending change has to go out
    // first in all of them, before a reload replaces the item.
    if (trigger == QLatin1String("edit ends"))
        window.ctDays_ItemEditEnds(1);
    else if (trigger == QLatin1String("another day"))
        window.ctYear->SetSelected(kDay.addDays(1));
    else if (trigger == QLatin1String("month view"))
        window.optMonthView_Click();
    else if (trigger == QLatin1String("list view"))
        window.optListView_Click();
    else if (trigger == QLatin1String("calendar chosen"))
        window.cboCalendarName->SetListIndex(2);
    else
        window.close();

    const QString update =
        QStringLiteral("EXEC qv_UpdateFutureStatus @ContactSys = 12, @StatusSys = 3, "
                       "@StartDate = '20260520 09:00', @ReturningDate = '20260520 10:00', "
                       "@Comment = 'Call back', @UserSys = 7, @FutureStatusSys = 51, "
                       "@CompanyCalendar = 0, @OutlookEntryID = '', @SessionSys = 991");
    // Stored once, before anything the trigger reads.
    QCOMPARE(Statements().value(0), update);
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_UpdateFutureStatus ")).size(), 1);
    // After closing there may be no window left to ask. Where there is one, -1 in intChangedItem
    // means that no item is waiting.
    if (frmQVCalendar* open = frmQVCalendar::IfLoaded()) {
        QVERIFY(!open->blnItemChanged);
        QCOMPARE(open->intChangedItem, qint16(-1));
    }
}

void tst_CalendarWindow::typedItemIsAddedAndKeyed()
{
    frmQVCalendar& window = Open(0);
    ::ctDays& days = *window.ctDays;
    // The item is put into the day view without a key, as the control has it before the window has
    // dealt with the typing.
    const int item = days.AddItem(600, 660, QStringLiteral("Lunch with Bo"), QString());
    window.ctDays_ItemTyped(item, 600, 660, 0);
    // Key 0 means not yet on the server. The tag holds the out status 2, contact 12 and company
    // flag 1, with the fields that only a stored row can fill left empty.
    QCOMPARE(days.ItemKey(item), QStringLiteral("0"));
    QCOMPARE(days.ItemTag(item), QStringLiteral("2|12|1|||||<MsgID></MsgID>|"));
    m_server.ClearRequests();
    // Because the key is 0, storing sends an insert with @FutureStatusSys = NULL instead of an
    // update.
    window.ctDays_ItemChanged(item, 0);
    window.ctDays_ItemEditEnds(item);
    QCOMPARE(Statements().value(0),
             QStringLiteral("EXEC qv_SetFutureStatus @ContactSys = 12, @StatusSys = 2, "
                            "@StartDate = '20260520 10:00', @ReturningDate = '20260520 11:00', "
                            "@Comment = 'Lunch with Bo', @UserSys = 7, @FutureStatusSys = NULL, "
                            "@OutlookEntryID = '', @CompanyCalendar = 1, @AutoReturnStatus = 0, "
                            "@ReturnStatusSys = NULL, @SessionSys = 991"));
    // The key from the answer replaces 0; without this the next change would insert the item a
    // second time.
    QCOMPARE(days.ItemKey(item), QStringLiteral("900"));
    QCOMPARE(window.ctYear->DayStyle(5, 20), 2);
    QCOMPARE(days.ItemMarker(item), int(::ctDays::NoMarker));

    // Its next change is an update of the stored key; an end past midnight is 23:59.
    m_server.ClearRequests();
    int nIndex = item;
    // 1380 is 23:00 and 1470 is 00:30 on the next day; the end is cut so that the item stays on
    // its own day.
    window.UpdateAppointment(nIndex, 1380, 1470, false);
    QVERIFY(Statements().value(0).contains(
        QStringLiteral("@StartDate = '20260520 23:00', @ReturningDate = '20260520 23:59'")));
    QVERIFY(Statements().value(0).contains(QStringLiteral("@FutureStatusSys = 900,")));
}

void tst_CalendarWindow::ownItemGoesToTheMailClientInClientTime()
{
    MailClient mail;
    // Installed before any change is made, because the window hands each copy to the installed
    // handler.
    QVCalendarRequests::Install(&mail);
    QVSettings& settings = QVMain::Settings();
    // The client is two hours behind the server (biases in minutes).
    settings.ClientTimeZoneOffset = 120;
    settings.ServerTimeZoneOffset = 0;
    settings.SyncToMailClient = true;
    Status own{61, "2026-05-20 11:00:00", "2026-05-20 12:00:00", "Gym"};
    Status colleague{62, "2026-05-20 13:00:00", "2026-05-20 14:00:00", "Call"};
    // Another contact and an id of its own: this row has a copy, but in someone else's mail
    // client. The right set below lets the user change it all the same.
    colleague.contactSys = 40;
    colleague.entryId = QStringLiteral("THEIRS");
    QVMain::ActiveUser().SetRights({10000016});
    frmQVCalendar& window = Open(0, {own, colleague});
    // The year selector's marks ask for their three months too.
    QVERIFY(StatementsStarting(QStringLiteral("EXEC qv_GetFutureStatuses "))
                .contains(QStringLiteral(
                    "EXEC qv_GetFutureStatuses 12, '20260520 02:00', '20260521 01:59'")));
    // 11:00 on the server is 09:00 for the client, 540 minutes. In the same way the client's day
    // from 00:00 to 23:59 is asked for as 02:00 to 01:59 of the next day.
    QCOMPARE(window.ctDays->ItemStart(1), 540);

    m_server.ClearRequests();
    int first = 1;
    // The new times are client times. 600 and 660 reach the mail client as 10:00 and 11:00, and
    // the server as 12:00 and 13:00.
    window.UpdateAppointment(first, 600, 660, false);
    QCOMPARE(mail.copies.size(), 1);
    QCOMPARE(mail.copies[0].start, QDateTime(kDay, QTime(10, 0)));
    QCOMPARE(mail.copies[0].end, QDateTime(kDay, QTime(11, 0)));
    QVERIFY(Statements().value(0).contains(
        QStringLiteral("@StartDate = '20260520 12:00', @ReturningDate = '20260520 13:00'")));
    // The copy is written once the server stored the change; its new id is stored after it.
    QVERIFY(Statements().value(0).contains(QStringLiteral("@OutlookEntryID = ''")));
    QVERIFY(Statements().value(1).contains(QStringLiteral("@OutlookEntryID = 'OL-1'")));
    QCOMPARE(CalendarItemTag::Parse(window.ctDays->ItemTag(1)).MsgId, QStringLiteral("OL-1"));

    // A colleague's item never reaches the user's mail client; its id goes out as it was.
    m_server.ClearRequests();
    int second = 2;
    window.UpdateAppointment(second, 660, 720, false);
    // Still the one copy from the first item.
    QCOMPARE(mail.copies.size(), 1);
    QVERIFY(Statements().value(0).contains(QStringLiteral("@OutlookEntryID = 'THEIRS'")));

    // A new item late in the client's day is marked on that day of the year selector, though
    // the server keeps it on the next.
    window.ctYear->ClearMarks();
    // 1380 is 23:00 on the 20th for the client and 01:00 on the 21st for the server.
    const int typed = window.ctDays->AddItem(1380, 1410, QStringLiteral("Late call"), QString());
    window.ctDays_ItemTyped(typed, 1380, 1410, 0);
    m_server.ClearRequests();
    int index = typed;
    window.UpdateAppointment(index, 1380, 1410, false);
    QVERIFY(Statements().value(0).contains(QStringLiteral("@StartDate = '20260521 01:00'")));
    QCOMPARE(window.ctYear->DayStyle(5, 20), 2);
    QCOMPARE(window.ctYear->DayStyle(5, 21), 0);
    QCOMPARE(mail.copies.last().start, QDateTime(kDay, QTime(23, 0)));
}

void tst_CalendarWindow::newOwnItemIsStoredBeforeItsCopy_data()
{
    QTest::addColumn<bool>("refuseNew");
    QTest::addColumn<bool>("refuseUpdate");
    QTest::addColumn<QString>("box"); // the title shown, "" for none
    QTest::addColumn<int>("copies");  // appointments in the calendar file afterwards
    QTest::addColumn<QString>("key");
    QTest::newRow("stored, then its copy's id") << false << false << "" << 1 << "900";
    // A refused insert stops the chain: the box is shown, the file gets no appointment and the
    // item keeps key 0.
    QTest::newRow("refused: said, and no copy") << true << false << "Change Not Saved" << 0 << "0";
    // Here the insert and the copy both succeeded and just the second statement failed, so the key
    // 900 stands.
    QTest::newRow("the copy's id refused: the change is stored")
        << false << true << "Mail-Client Id Not Recorded" << 1 << "900";
}

// The user's own new item, kept in step with the mail client: the server stores it first; only
// then does the calendar file get its copy, whose id is stored after it.
void tst_CalendarWindow::newOwnItemIsStoredBeforeItsCopy()
{
    QFETCH(bool, refuseNew);
    QFETCH(bool, refuseUpdate);
    QFETCH(QString, box);
    QFETCH(int, copies);
    QFETCH(QString, key);
    const QString file = m_folder.filePath(QStringLiteral("own.ics"));
    {
        // The inner block closes the file, so its contents are on disk before the window works
        // with it. It starts with no appointment, which makes the count below exact.
        QFile ics(file);
        QVERIFY(ics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n"
                  "END:VCALENDAR\r\n");
    }
    mailclient::SetCalendarFile(file);
    QVMain::Settings().SyncToMailClient = true;
    m_refuseNew = refuseNew;
    m_refuseUpdates = refuseUpdate;
    QStringList boxes;
    // The answerer holds a reference to the local list, so it must be replaced before this
    // function ends.
    dialogs::SetAnswerer([&boxes](const dialogs::BoxRequest& request) {
        boxes.append(request.title);
        return int(dialogs::vbOK);
    });
    frmQVCalendar& window = Open(0);
    ::ctDays& days = *window.ctDays;
    const int item = days.AddItem(600, 660, QStringLiteral("Dentist"), QString());
    window.ctDays_ItemTyped(item, 600, 660, 0);
    m_server.ClearRequests();
    window.ctDays_ItemChanged(item, 0);
    window.ctDays_ItemEditEnds(item);
    // Restored before the checks, because a failing QCOMPARE returns from the function at once.
    // The calendar file is reset here for the same reason.
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
    mailclient::SetCalendarFile(QString());

    QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(days.ItemKey(item), key);
    QFile ics(file);
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray written = ics.readAll();
    QCOMPARE(int(written.count("BEGIN:VEVENT")), copies);
    const QStringList sent = Statements();
    QVERIFY(sent.value(0).startsWith(QStringLiteral("EXEC qv_SetFutureStatus ")));
    QVERIFY(sent.value(0).contains(QStringLiteral("@OutlookEntryID = ''")));
    // After a refusal the insert is the single statement sent, and there is no id to look for.
    if (refuseNew) {
        QCOMPARE(sent.size(), 1);
        return;
    }
    // The copy's id follows, under the key the server gave; the item keeps it in its tag.
    const QString id = CalendarItemTag::Parse(days.ItemTag(item)).MsgId;
    // The id is made by the code under test, so it is read from the tag and then looked for in the
    // file and in the update.
    QVERIFY(!id.isEmpty());
    QVERIFY(written.contains(id.toUtf8()));
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_UpdateFutureStatus ")).size(), 1);
    QVERIFY(sent.value(1).contains(QStringLiteral("@FutureStatusSys = 900,")));
    // The closing quote is part of the text, so a longer id that merely begins the same would not
    // match.
    QVERIFY(sent.value(1).contains(QStringLiteral("@OutlookEntryID = '") + id + u'\''));
    QCOMPARE(days.ItemMarker(item), int(::ctDays::OutlookMarker));
}

// A change stored whose new mail-client id the server then refuses: the user hears that only
// the id was not recorded, the day is not reloaded, and the item keeps the id for next time.
void tst_CalendarWindow::copysIdRefusedKeepsTheStoredChange()
{
    MailClient mail;
    QVCalendarRequests::Install(&mail);
    QVMain::Settings().SyncToMailClient = true;
    // The first update has an empty id and is granted; the second carries OL-1 and gets Result 0.
    m_refuseUpdates = true;
    QStringList boxes;
    dialogs::SetAnswerer([&boxes](const dialogs::BoxRequest& request) {
        boxes.append(request.title + u'|' + request.prompt);
        return int(dialogs::vbOK);
    });
    frmQVCalendar& window = Open(0, {{61, "2026-05-20 11:00:00", "2026-05-20 12:00:00", "Gym"}});
    m_server.ClearRequests();
    int item = 1;
    window.UpdateAppointment(item, 600, 660, false);
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });

    QCOMPARE(boxes, QStringList{QStringLiteral("Mail-Client Id Not Recorded|Your change to this "
                                               "calendar item was saved.\rOnly the id of its "
                                               "copy in your mail client was not recorded; it "
                                               "is sent again with the item's next change.")});
    const QStringList updates = StatementsStarting(QStringLiteral("EXEC qv_UpdateFutureStatus "));
    QCOMPARE(updates.size(), 2);
    QVERIFY(updates[1].contains(QStringLiteral("@OutlookEntryID = 'OL-1'")));
    // Reloading the day would bring back the row without its new id and lose the one kept in the
    // tag.
    QVERIFY(StatementsStarting(QStringLiteral("EXEC qv_GetFutureStatuses ")).isEmpty());
    QCOMPARE(window.ctDays->ItemCount(), 1);
    QCOMPARE(CalendarItemTag::Parse(window.ctDays->ItemTag(1)).MsgId, QStringLiteral("OL-1"));
    // The change counts as stored, so no later trigger may send it again.
    QVERIFY(!window.blnItemChanged);
}

void tst_CalendarWindow::eventMoveAndNameRetyped()
{
    QVMain::ActiveUser().SetRights({10000000});
    frmQVCalendar& window = Open(1);
    ::ctDays& days = *window.ctDays;
    // Selecting an event puts its name into the main text for editing and empties the second text.
    // The details must come back when the edit ends.
    window.ctDays_ItemSelected(2);
    QVERIFY(window.blnEventNameShown);
    QCOMPARE(days.ItemText(2), QStringLiteral("Review"));
    QCOMPARE(days.ItemText2(2), QString());
    // The apostrophe checks the quoting: it has to be doubled inside the SQL text, as 'Review''s
    // end'.
    days.SetItemText(2, QStringLiteral("Review's end"));
    window.ctDays_ItemChanged(2, 0);
    m_server.ClearRequests();
    window.ctDays_ItemEditEnds(2);
    QVERIFY(!window.blnEventNameShown);
    QCOMPARE(days.ItemText2(2), QStringLiteral("Review's end"));
    QCOMPARE(Statements().value(0),
             QStringLiteral("EXEC qv_InsertUpdateEvents 4, 32, 1, 'Review''s end', "
                            "'Quarterly\r\nResources: Room B\r\nContacts: Ann Smith', "
                            "'20260520 14:00', '20260520 15:00', 7"));

    m_server.ClearRequests();
    // A move is stored at once, without the end of an edit. 630 and 720 minutes are 10:30 and
    // 12:00.
    window.ctDays_ItemMoved(1, QString(), 630, 720);
    QCOMPARE(
        Statements().value(0),
        QStringLiteral("EXEC qv_InsertUpdateEvents 4, 31, 1, 'Board meeting', "
                       "'Resources: Room A, Projector', '20260520 10:30', '20260520 12:00', 7"));
}

void tst_CalendarWindow::pendingEventIsStoredBeforeTheEditorOpens()
{
    QVMain::ActiveUser().SetRights({10000000});
    frmQVCalendar& window = Open(1);
    // The waiting change belongs to item 1, event 31, while the editor is opened for event 32. The
    // statement for 31 shows that the old change was stored.
    window.ctDays_ItemChanged(1, 0);
    m_server.ClearRequests();
    qint32 lngEventSys = 32;
    window.OpenItemEditor(true, 0, lngEventSys, false);
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_InsertUpdateEvents 4, 31, ")).size(), 1);
    QVERIFY(!window.blnItemChanged);
    // The flag must be down again once the call returns.
    QVERIFY(!window.blnOpeningEditor);
}

void tst_CalendarWindow::typedItemGuardTimer()
{
    frmQVCalendar& window = Open(0);
    ::ctDays& days = *window.ctDays;
    const int first = days.AddItem(600, 630, QStringLiteral("a"), QString());
    window.ctDays_ItemTyped(first, 600, 630, 0);
    const int second = days.AddItem(700, 730, QStringLiteral("b"), QString());
    // Comes while the guard timer of the first item is still running, so it is ignored and the
    // second item gets neither key nor tag.
    window.ctDays_ItemTyped(second, 700, 730, 0);
    QCOMPARE(days.ItemKey(first), QStringLiteral("0"));
    QCOMPARE(days.ItemTag(second), QString());
    // Waits up to a second for the timer to stop; the same call is then accepted.
    QTRY_VERIFY_WITH_TIMEOUT(!window.tmrAddingEvent->isActive(), 1000);
    window.ctDays_ItemTyped(second, 700, 730, 0);
    QCOMPARE(days.ItemKey(second), QStringLiteral("0"));
}

void tst_CalendarWindow::loadOvertakenDuringItsWaitAddsNothing()
{
    frmQVCalendar& window = Open(0);
    // Set after Open, so the window starts with an empty day and any item seen later comes from
    // the two loads below.
    m_statuses = {Status{81, "2026-05-21 09:00:00", "2026-05-21 10:00:00", "Old day"}};
    // Runs inside the answer to the load of the 21st: the rows change and the 22nd is selected.
    // The older answer is sent after that, and its rows must be dropped.
    m_duringLoad = [this, &window] {
        m_statuses = {Status{82, "2026-05-22 11:00:00", "2026-05-22 12:00:00", "New day"}};
        window.ctYear->SetSelected(kDay.addDays(2));
    };
    window.ctYear->SetSelected(kDay.addDays(1));
    // The later selection wins in the year selector, the item list and the title alike.
    QCOMPARE(window.ctYear->Selected(), kDay.addDays(2));
    QCOMPARE(window.ctDays->ItemCount(), 1);
    QCOMPARE(window.ctDays->ItemText(1), QStringLiteral("New day"));
    QCOMPARE(window.cmdDayTitle->text(), QStringLiteral("Friday, May 22, 2026"));
}

void tst_CalendarWindow::viewsAndScreens()
{
    frmQVCalendar& window =
        Open(0, {Status{71, "2026-05-20 09:00:00", "2026-05-20 10:30:00", "Dentist"},
                 Status{72, "2026-05-20 13:00:00", "2026-05-20 14:00:00", "Client visit"}});
    window.show();
    // Positions and visibility mean little until the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ctYear->SetSelected(kDay);
    QCOMPARE(window.lngCurrentView, 0);
    QVERIFY(window.lblInstructions->text().startsWith(QStringLiteral("Add an Event: ")));
    // Lets outstanding layout work finish, so that the texts and geometry below are measured in
    // their final state.
    SettlePendingEvents();
    // The chooser shows the whole name of the calendar, Manage beside it.
    QCOMPARE(window.cboCalendarName->currentText(), QStringLiteral("Ann Lee Personal Calendar"));
    const QStringList clipped = ClippedTexts(window);
    // A failure prints the clipped texts themselves.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    QVERIFY(!window.cboCalendarName->geometry().intersects(window.cmdManage->geometry()));
    QVERIFY(!window.cmdManage->geometry().intersects(window.lblName->geometry()));
    QVERIFY(SaveScreen(window, QStringLiteral("calendar-day")));
    // New stands clear of the day frame; the sync button shows its picture above its caption
    // (the program's own on a desktop without an icon theme) and keeps clear of Help; shown
    // restored, the window stands in the middle of the screen at its design size.
    QVERIFY(!window.cmdAddEvent->geometry().intersects(window.fmeDayView->geometry()));
    QVERIFY(window.cmdOutlookSync->isVisible());
    QVERIFY(!window.cmdOutlookSync->icon().availableSizes().isEmpty());
    QCOMPARE(window.cmdOutlookSync->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!window.cmdOutlookSync->geometry().intersects(window.cmdHelp->geometry()));
    const QPoint middle = window.screen()->availableGeometry().center();
    // Open resized the window to 1200 by 800, so the middle is worked out from its position and
    // the design size of 12000 by 9390 twips. Two pixels are allowed for rounding.
    const QRect restored(window.pos(), QSize(TwipsToPixels(12000), TwipsToPixels(9390)));
    QVERIFY((restored.center() - middle).manhattanLength() <= 2);

    window.optMonthView_Click();
    QCOMPARE(window.lngCurrentView, 1);
    QVERIFY(window.fmeMonthView->isVisible());
    QVERIFY(!window.fmeDayView->isVisible());
    SettlePendingEvents();
    QVERIFY(SaveScreen(window, QStringLiteral("calendar-month")));

    // A double click on a day of the month view selects it and shows the day view.
    window.ctmMonthView_DblClick(22);
    QCOMPARE(window.lngCurrentView, 0);
    QCOMPARE(window.ctYear->Selected(), QDate(2026, 5, 22));

    window.optListView_Click();
    QCOMPARE(window.lngCurrentView, 2);
    QVERIFY(window.fmeListView->isVisible());
    SettlePendingEvents();
    QVERIFY(SaveScreen(window, QStringLiteral("calendar-list")));

    // From the list view the day view reloads.
    m_server.ClearRequests();
    window.optDayView_Click();
    // Exactly one request: the day itself is loaded again, but not the year selector's marks.
    QCOMPARE(StatementsStarting(QStringLiteral("EXEC qv_GetFutureStatuses ")).size(), 1);

    window.cmdNextMonth_Click();
    // From May 22 the step leads into June.
    QCOMPARE(window.ctYear->Selected().month(), 6);
    window.cmdToday_Click();
    QCOMPARE(window.ctYear->Selected(), QDate::currentDate());
}

QV_DESKTOP_SCREEN_MAIN(tst_CalendarWindow)
#include "tst_calendarwindow.moc"
