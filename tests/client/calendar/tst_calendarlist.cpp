#include "CalendarItemTag.h"
#include "DesktopRequests.h"
#include "Dialogs.h"
#include "MenuKey.h"
#include "NoPrinters.h"
#include "PdfPages.h"
#include "PrinterChoice.h"
#include "QVCalendarRequests.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "ctCombo.h"
#include "ctDays.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "ctMonth.h"
#include "ctTree.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QNetworkProxy>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The signed-in contact. Expected statements and hidden row texts spell the same 12 out as text,
// so a change here must be made there too.
constexpr qint32 kMe = 12;

// A comment, a resource list and a contact list longer than any page is wide.
const QString kLongWords = QStringLiteral("Harbour Room, Board Room, Projector Cart, Catering "
                                          "Trolley, Whiteboard Stand, Video Link, Flip Chart");

// The fixtures' rows, then `more` rows of long texts, each row's texts ending in its number.
rowset::Recordset StatusRows(int more = 0)
{
    rowset::Recordset rows({"FutureStatusSys", "StatusSys", "Status", "Comment", "StartDate",
                            "DateReturning", "ContactSys", "CompanyCalendar", "Processed",
                            "EventSys", "OutlookEntryID", "DateUpdated", "AutoReturnStatus",
                            "FirstName", "LastName"});
    // The user's own entry: processed, without a mail client id, and with a delimiter in its
    // comment to show that cells are not cut there.
    rows.AddRow({77, 3, "Out", "Dentist | then home", "2026-05-05 09:05", "2026-05-05 11:00", kMe,
                 0, 1, 0, "", "2026-05-01 08:00", "In", "Jane", "Smith"});
    // A colleague's entry with a mail client id. It runs from 28 May to 2 June, so that the month
    // view and the month selector meet an entry that crosses the end of a month.
    rows.AddRow({78, 3, "Out", "", "2026-05-28 14:00", "2026-06-02 10:00", 40, 0, 0, 0, "AAEE11",
                 "2026-05-01 08:00", "", "Bo", "Cole"});
    // Keys start at 101, clear of 77 and 78. Odd rows are processed and even ones are not, which
    // the print test relies on when it looks for the mark.
    for (int row = 1; row <= more; ++row)
        rows.AddRow({100 + row, 3, QStringLiteral("Away%1").arg(row),
                     kLongWords + QStringLiteral(" end%1").arg(row), "2026-05-06 09:00",
                     "2026-05-06 17:00", kMe, 0, row % 2, 0, "", "2026-05-01 08:00", "In", "Jane",
                     "Smith"});
    return rows;
}

rowset::Recordset EventRows(int more = 0)
{
    rowset::Recordset rows({"EventSys", "EventName", "EventDescription", "StartDateTime",
                            "EndDateTime", "StartDate", "DateReturning", "ContactName",
                            "FutureStatus", "AutoReturnStatus", "ResourceNameString",
                            "ContactNameString", "ContactSys"});
    // The event belongs to contact 40, not to the user. Its FutureStatus 3 has a name in the
    // status collection, while its AutoReturnStatus 0 has none.
    rows.AddRow({55, "Launch", "", "2026-05-06 10:00", "2026-05-06 11:00", "2026-05-06 10:00",
                 "2026-05-06 11:00", "Bo Cole", 3, 0, "Room A", "Al Ames, Bo Cole", 40});
    // Three texts of a row end in its number, as in Owner7, R7 and C7, so that each can be found
    // as a single word on a printed page.
    for (int row = 1; row <= more; ++row)
        rows.AddRow(
            {200 + row, QStringLiteral("Review%1").arg(row), QStringLiteral("Quarterly planning"),
             "2026-05-07 10:00", "2026-05-07 11:00", "2026-05-07 10:00", "2026-05-07 11:00",
             QStringLiteral("Owner%1").arg(row), 3, 0, kLongWords + QStringLiteral(" R%1").arg(row),
             QStringLiteral("Al Ames, Bo Cole, Cy Moe, Di Fox, Ed Gray, Flo Hart C%1").arg(row),
             40});
    return rows;
}

rowset::Recordset ResourceRows()
{
    rowset::Recordset rows({"blnResourceType", "ResourceSys", "ParentResourceSys",
                            "ResourceTypeSys", "ParentResourceTypeSys", "ResourceName"});
    // The first row is a type node and the next two are resources under type 3. Only the latter
    // carry keys that can end up in a resource selection.
    rows.AddRow({1, 0, 0, 3, 0, "Rooms"});
    rows.AddRow({0, 12, 0, 3, 0, "Room A"});
    rows.AddRow({0, 40, 0, 3, 0, "Room B"});
    return rows;
}

// Stands in for the mail client and the shell's tip: it notes each request as one line of text, in
// order, and does nothing else. Both sync methods return the id they were given, so the caller
// gets back an unchanged key.
class MailClient : public QVCalendarRequests
{
public:
    QString SyncToOutlook(const QDateTime&, const QDateTime&, const QString&, const QString&,
                          const QString& strEntryID, bool blnDelete) override
    {
        calls << QStringLiteral("Outlook ") + strEntryID + (blnDelete ? " delete" : "");
        return strEntryID;
    }
    QString SyncToGroupWise(const QDateTime&, const QDateTime&, const QString&, const QString&,
                            const QString& strEntryID, bool blnDelete) override
    {
        calls << QStringLiteral("GroupWise ") + strEntryID + (blnDelete ? " delete" : "");
        return strEntryID;
    }
    void WizardLoadEvent(qint32 lngEventSys, const QString&) override
    {
        calls << QStringLiteral("Wizard ") + QString::number(lngEventSys);
    }
    void HoverToolTip(int item, const QString& strText) override
    {
        // The item number is part of the noted text, so hiding the tip, which arrives as item -1
        // with no text, shows up as "Tip -1 ".
        calls << QStringLiteral("Tip %1 ").arg(item) + strText;
    }
    QStringList calls;
};

} // namespace

// The calendar window's list view, month view, selector marks, item deletes, resource filter
// and printing against a loopback gateway page that answers every read from small fixtures.
class tst_CalendarList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, but init and cleanup around every test and every data row.
    // What a row changes must therefore be set again in init or by the row itself.
    void initTestCase();
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void listCellsOneByOne();
    void companyNameColumn();
    void dateSelectionLabels();
    void buildBeforeFirstDrawDoesNothing();
    void listDeletes_data();
    void listDeletes();
    void menuKeyOpensTheRowMenuAtTheRow();
    void dayViewDeletes_data();
    void dayViewDeletes();
    void dayViewTip();
    void resourceFilter();
    void enterTwiceOnACommandButton_data();
    void enterTwiceOnACommandButton();
    void tabThroughTheOpenFilter_data();
    void tabThroughTheOpenFilter();
    void monthViewOfACompanyCalendar();
    void printsEachView();
    void printsTheListReadably_data();
    void printsTheListReadably();
    void helpOpensTheCalendarTopic();

private:
    frmQVCalendar& Open(qint32 type, int calendarEntry = 0);
    QStringList Sent(const QString& procedure) const;

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    MailClient m_mail;
    QList<dialogs::BoxRequest> m_boxes;
    // The answer to yes/no questions other than the mail client's, which has its own below, so
    // that a test can agree to a delete and still keep the mail client's copy.
    int m_answer = dialogs::vbYes;
    int m_mailAnswer = dialogs::vbYes;
    // Rows of long texts that the list answers carry after the fixtures' own.
    int m_moreRows = 0;
};

void tst_CalendarList::initTestCase()
{
    UsePrintSystemWithoutPrinters();
    // Relative paths now lead into the temporary folder, which is removed with the test object.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Expected texts such as "5/5/2026 9:05:00 AM" depend on this locale; the machine's own would
    // change the order of day and month.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A proxy set on the machine must not come between the window and the loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    // No box waits for a user: each is recorded and answered at once, which lets the tests count
    // boxes and compare their titles and prompts.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        // This question is told apart by its title before the general rule for yes/no boxes can
        // answer it.
        if (box.title == QLatin1String("Delete From Mail Client?"))
            return m_mailAnswer;
        // The mask keeps the button set and drops the icon bits. With Visual Basic's constants a
        // yes/no box with a question mark has flags 4 + 32 = 36, and 36 & 7 = 4.
        return (box.flags & 7) == dialogs::vbYesNo ? m_answer : int(dialogs::vbOK);
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(345, kMe, 991);
    QVMain::ActiveContact().ContactSys = kMe;
    QVMain::ActiveOrganization().OrganizationSys = 12;
    // The one status the window can look up: key 3 in an event row shows as "Meeting" because of
    // this entry.
    auto meeting = std::make_shared<QVStatus>();
    meeting->StatusSys = 3;
    meeting->StatusText = QStringLiteral("Meeting");
    modQVMain::colAvailableStatuses().Add(meeting, meeting->Key());
    // Answers are chosen by how the statement begins, so the spelling counts: the resource list is
    // asked for with EXECUTE, the other reads with EXEC. The row count is read at each request, so
    // a test can raise m_moreRows after init and before it builds the list.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString sql = RequestStatement(request);
        const auto answer = [](const rowset::Recordset& rows) {
            return EncipheredAnswer(rowset::WriteRowset(rows));
        };
        if (sql.startsWith(QLatin1String("EXEC qv_GetCalendarHeaders"))) {
            rowset::Recordset rows({"CalendarHeaderSys", "CalendarName", "GlobalCalendar"});
            rows.AddRow({7, "Board", 0});
            return answer(rows);
        }
        // Personal and company calendars get the same rows; the tests tell them apart by the
        // statement sent and by the columns shown.
        if (sql.startsWith(QLatin1String("EXEC qv_GetFutureStatuses")) ||
            sql.startsWith(QLatin1String("EXEC qv_GetCalendarDisplay")))
            return answer(StatusRows(m_moreRows));
        if (sql.startsWith(QLatin1String("EXEC qv_GetEvents")))
            return answer(EventRows(m_moreRows));
        if (sql.startsWith(QLatin1String("EXECUTE qv_GetResourceList")))
            return answer(ResourceRows());
        // Anything else, the deletes among them, gets a rowset with one column and no rows.
        return answer(rowset::Recordset({"Result"}));
    });
}

// Puts the process-wide settings back before each test. The zone offsets in particular must return
// to 0, since one row of statements sets the server's to -300 and would shift the dates of later
// tests.
void tst_CalendarList::init()
{
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(m_server.Address());
    settings.ServerTimeZoneOffset = 0;
    settings.ClientTimeZoneOffset = 0;
    settings.SyncToMailClient = false;
    settings.blnGroupWiseSync = false;
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    // No rights by default. Tests that need some set them before they call Open, so that they
    // already hold while the window loads.
    QVMain::ActiveUser().SetRights({});
    QVCalendarRequests::Install(&m_mail);
    m_mail.calls.clear();
    m_boxes.clear();
    m_answer = dialogs::vbYes;
    m_moreRows = 0;
}

void tst_CalendarList::cleanup()
{
    frmQVCalendar::Unload();
    QVCalendarRequests::Install(nullptr);
}

// Opens the window for the test user, with type 0 for statuses and type 1 for resources. A
// calendarEntry above 0 picks that entry of the calendar list; entry 1 is the Board calendar with
// key 7 from the server's answer. The value 0 leaves the choice made at load.
frmQVCalendar& tst_CalendarList::Open(qint32 type, int calendarEntry)
{
    QVContact me;
    me.ContactSys = kMe;
    me.UserSys = 345;
    me.OrganizationSys = 12;
    me.FirstName = QStringLiteral("Ann");
    me.LastName = QStringLiteral("Lee");
    frmQVCalendar& window = frmQVCalendar::Open(me, type);
    if (calendarEntry > 0)
        window.cboCalendarName->SetListIndex(calendarEntry);
    // The dates are set after the window has opened, so they replace whatever range it chose for
    // itself.
    window.dateStart->setDate(QDate(2026, 5, 4));
    window.dateEnd->setDate(QDate(2026, 5, 10));
    window.show();
    // Cleared last, so that Sent reports only what the test itself causes and not the reads of
    // opening.
    m_server.ClearRequests();
    return window;
}

// Picks the recorded statements that mention the procedure anywhere, so EXEC and EXECUTE forms
// both count. An empty list means that the window sent no such statement.
QStringList tst_CalendarList::Sent(const QString& procedure) const
{
    QStringList sent;
    for (const QString& statement : m_server.Statements()) {
        if (statement.contains(procedure))
            sent << statement;
    }
    return sent;
}

void tst_CalendarList::statements_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<qint32>>("resources");
    QTest::addColumn<int>("serverOffset"); // minutes
    QTest::addColumn<QString>("statement");
    QTest::newRow("personal") << 0 << 0 << QList<qint32>{} << 0
                              << "EXEC qv_GetFutureStatuses 12, '20260504 00:00', "
                                 "'20260510 23:59'";
    QTest::newRow("company") << 0 << 1 << QList<qint32>{} << 0
                             << "EXEC qv_GetCalendarDisplay 7, '20260504 00:00', "
                                "'20260510 23:59'";
    // With nothing ticked both list arguments are NULL and a further argument 1 follows. With
    // resources 12 and 40 ticked the last argument is '12;40' and the 1 is absent.
    QTest::newRow("resources, none ticked")
        << 1 << 0 << QList<qint32>{} << 0
        << "EXEC qv_GetEvents 12, 0, '20260504 00:00', '20260510 23:59', NULL, NULL, 1";
    QTest::newRow("resources 12 and 40")
        << 1 << 0 << QList<qint32>{12, 40} << 0
        << "EXEC qv_GetEvents 12, 0, '20260504 00:00', '20260510 23:59', NULL, '12;40'";
    QTest::newRow("resource 7") << 1 << 0 << QList<qint32>{7} << 0
                                << "EXEC qv_GetEvents 12, 0, '20260504 00:00', "
                                   "'20260510 23:59', NULL, '7'";
    // Both dates converted from the client's zone to the server's.
    QTest::newRow("zones 300 minutes apart")
        << 0 << 0 << QList<qint32>{} << -300
        << "EXEC qv_GetFutureStatuses 12, '20260504 05:00', '20260511 04:59'";
}

void tst_CalendarList::statements()
{
    QFETCH(qint32, type);
    QFETCH(int, entry);
    QFETCH(QList<qint32>, resources);
    QFETCH(int, serverOffset);
    QFETCH(QString, statement);
    frmQVCalendar& window = Open(type, entry);
    // Replaces the selection made while loading, so that the statement names exactly the row's
    // resources, or none.
    window.colSelectedResources = std::make_unique<QList<QVEventResource>>();
    for (const qint32 key : resources) {
        QVEventResource resource;
        resource.ResourceSys = key;
        window.colSelectedResources->append(resource);
    }
    // With the client at 0 and the server at -300 minutes, each date moves 300 minutes later: 4
    // May 00:00 becomes 05:00, and 10 May 23:59 becomes 04:59 on 11 May.
    QVMain::Settings().ServerTimeZoneOffset = serverOffset;
    // The time of day is set on purpose. The statement must still begin at 00:00, and the picker
    // itself must be back at midnight afterwards.
    window.dateStart->setDateTime(QDateTime(QDate(2026, 5, 4), QTime(15, 30)));
    window.optListView_Click();
    QVERIFY(window.blnListBuilt);
    // The second word of the expected statement is the procedure's name, for example qv_GetEvents.
    const QString procedure = statement.section(' ', 1, 1);
    QCOMPARE(Sent(procedure), QStringList{statement});
    QCOMPARE(window.dateStart->time(), QTime(0, 0));
    // Refresh must send the same statement once more, and exactly once. Without the clearing, the
    // first one would be counted again.
    m_server.ClearRequests();
    window.cmdRefresh_Click();
    QCOMPARE(Sent(procedure), QStringList{statement});
    QVERIFY(window.cmdRefresh->isEnabled());
}

// A "|" in a comment stays in its cell; the keys and hidden texts follow the rows.
void tst_CalendarList::listCellsOneByOne()
{
    // Columns count from 1 and rows from 0 in the list's own methods, so with nine columns the
    // comment is column 9.
    frmQVCalendar& window = Open(0);
    window.optListView_Click();
    const ctList& list = *window.ctEventList;
    QCOMPARE(list.ColumnCount(), 9);
    QCOMPARE(list.RowCount(), 2);
    QCOMPARE(list.ColumnTitle(9), QStringLiteral("Comment"));
    QCOMPARE(list.CellText(0, 9), QStringLiteral("Dentist | then home"));
    QCOMPARE(list.CellText(0, 7), QStringLiteral("Out"));
    QCOMPARE(list.CellText(0, 8), QStringLiteral("In"));
    QCOMPARE(list.CellText(0, 5), QStringLiteral("5/5/2026 9:05:00 AM"));
    QCOMPARE(list.RowNumber(0), 77);
    // The hidden text is the owner's contact key, a delimiter and the mail client id, which is
    // empty for the first row.
    QCOMPARE(list.RowHiddenText(0), QStringLiteral("12|"));
    QCOMPARE(list.RowHiddenText(1), QStringLiteral("40|AAEE11"));
    // The tree widget counts columns from 0, so icon 2 belongs to the third column, the Processed
    // mark. Row 77 is processed and row 78 is not.
    QVERIFY(!list.topLevelItem(0)->icon(2).isNull());
    QVERIFY(list.topLevelItem(1)->icon(2).isNull());
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVCalendar-list")));
    // Titles sort by their text; the image columns do not.
    window.ctEventList_ColumnClick(9);
    // The empty comment of row 78 sorts before "Dentist", so the rows change places. The key and
    // the hidden text must move with the cells, or a later click would act on the wrong entry.
    QCOMPARE(list.RowNumber(0), 78);
    QCOMPARE(list.RowHiddenText(0), QStringLiteral("40|AAEE11"));
    window.ctEventList_ColumnClick(3);
    QCOMPARE(list.RowNumber(0), 78);
    window.ctEventList_ColumnClick(7);
    QCOMPARE(list.SortColumn(), 7);

    frmQVCalendar& resources = Open(1);
    resources.optListView_Click();
    QCOMPARE(resources.ctEventList->ColumnCount(), 10);
    // The event's name is followed by a line break even though its description is empty. The
    // delete prompt quotes the cell with that break.
    QCOMPARE(resources.ctEventList->CellText(0, 3), QStringLiteral("Launch\r\n"));
    QCOMPARE(resources.ctEventList->CellText(0, 10), QStringLiteral("Al Ames, Bo Cole"));
    // The event's status keys show as the statuses' names; 0 shows nothing.
    QCOMPARE(resources.ctEventList->CellText(0, 7), QStringLiteral("Meeting"));
    QCOMPARE(resources.ctEventList->CellText(0, 8), QString());
    QCOMPARE(resources.ctEventList->RowHiddenText(0), QStringLiteral("40|"));
}

// A company calendar shows several people's entries, so a Name column comes in at 4 and the later
// ones move up by one: Comment goes from 9 to 10. The name is the last name and an initial, "Smith
// J." for Jane Smith.
void tst_CalendarList::companyNameColumn()
{
    frmQVCalendar& window = Open(0, 1);
    window.optListView_Click();
    const ctList& list = *window.ctEventList;
    QCOMPARE(list.ColumnCount(), 10);
    QCOMPARE(list.ColumnTitle(4), QStringLiteral("Name"));
    QCOMPARE(list.CellText(0, 4), QStringLiteral("Smith J."));
    QCOMPARE(list.ColumnTitle(10), QStringLiteral("Comment"));
    QCOMPARE(list.CellText(0, 10), QStringLiteral("Dentist | then home"));
}

void tst_CalendarList::dateSelectionLabels()
{
    frmQVCalendar& window = Open(0);
    window.optListView_Click();
    // Children are returned in the order they were added to the frame, so the start label has to
    // be created before the end label. Any further label in the frame would fail the comparison
    // below.
    const QList<QLabel*> labels = window.fmeDateSelection->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    QCOMPARE(texts, QStringList({QStringLiteral("Start Date:"), QStringLiteral("End Date:")}));
    // Each label stands just before its picker, none over another control.
    QCOMPARE(labels[0]->geometry().right() < window.dateStart->x(), true);
    QCOMPARE(window.dateStart->geometry().right() < labels[1]->x(), true);
    QCOMPARE(labels[1]->geometry().right() < window.dateEnd->x(), true);
    QCOMPARE(window.dateEnd->geometry().right() < window.cmdRefresh->x(), true);
    QVERIFY(window.fmeDateSelection->rect().contains(window.cmdRefresh->geometry()));
}

void tst_CalendarList::buildBeforeFirstDrawDoesNothing()
{
    // The list counts as built only once the list view has been shown. Until then a rebuild sends
    // no read and leaves the flag unset.
    frmQVCalendar& window = Open(0);
    window.BuildListEvents();
    QCOMPARE(Sent(QStringLiteral("qv_GetFutureStatuses")).size(), 0);
    QVERIFY(!window.blnListBuilt);
}

// The menu key opens the list's menu at the selected row, not at the pointer.
void tst_CalendarList::menuKeyOpensTheRowMenuAtTheRow()
{
    frmQVCalendar& window = Open(1);
    window.optListView_Click();
    // The menu's place is compared with the row's place on the screen, so the window has to be
    // shown by the system first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ctList& list = *window.ctEventList;
    QVERIFY(list.RowCount() > 0);
    list.setFocus();
    list.SetSelectedRow(0);
    PressMenuKey(list);
    QMenu* menu = window.ctDropMenu->Menu();
    // The check repeats while events are processed, since the menu need not be open when the key
    // press returns.
    QTRY_VERIFY(menu->isVisible());
    // The distance is the horizontal plus the vertical offset in pixels; under 40 leaves room for
    // small differences between styles, yet not for a menu at some other place.
    QVERIFY(
        (menu->geometry().topLeft() - BelowRow(list, list.model()->index(0, 0))).manhattanLength() <
        40);
    // An open popup takes the mouse and keyboard, which would disturb the tests that follow.
    menu->close();
}

void tst_CalendarList::listDeletes_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QList<qint32>>("rights");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("mail");
    QTest::newRow("own status without a copy") << 0 << QList<qint32>{} << 0 << int(dialogs::vbYes)
                                               << QStringList{"EXECUTE qv_FutureStatusRemove 77"}
                                               << QStringList{"Delete Event?"} << QStringList{};
    // The refusal comes before the question: the only box is "Access Denied", and nothing is sent.
    QTest::newRow("colleague's status, no right")
        << 0 << QList<qint32>{} << 1 << int(dialogs::vbYes) << QStringList{}
        << QStringList{"Access Denied"} << QStringList{};
    // The right allows the delete, but the stored id AAEE11 belongs to the colleague's mail
    // client, so no mail request is expected.
    QTest::newRow("colleague's status with a copy, 10000016: no mail client")
        << 0 << QList<qint32>{10000016} << 1 << int(dialogs::vbYes)
        << QStringList{"EXECUTE qv_FutureStatusRemove 78"} << QStringList{"Delete Event?"}
        << QStringList{};
    QTest::newRow("answer No") << 0 << QList<qint32>{} << 0 << int(dialogs::vbNo) << QStringList{}
                               << QStringList{"Delete Event?"} << QStringList{};
    QTest::newRow("event of a colleague, administrator")
        << 1 << QList<qint32>{10000000} << 0 << int(dialogs::vbYes)
        << QStringList{"EXECUTE qv_InsertUpdateEvents 3, 55"} << QStringList{"Delete Event?"}
        << QStringList{};
}

void tst_CalendarList::listDeletes()
{
    QFETCH(qint32, type);
    QFETCH(QList<qint32>, rights);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, mail);
    QVMain::ActiveUser().SetRights(rights);
    m_answer = answer;
    frmQVCalendar& window = Open(type);
    window.optListView_Click();
    // Counted before the click, so the last check can ask for exactly one row fewer after a delete
    // and for no change after a refusal or a No.
    const int rows = window.ctEventList->RowCount();
    m_server.ClearRequests();
    // Column 2 is the Delete picture, so this is a click on the row's delete mark.
    window.ctEventList_ItemClick(row, 2);
    // Status and event deletes use different procedures. Gathering both also shows that a delete
    // of one kind does not send the other.
    QStringList writes = Sent(QStringLiteral("qv_FutureStatusRemove"));
    writes << Sent(QStringLiteral("qv_InsertUpdateEvents"));
    QCOMPARE(writes, sent);
    QStringList shown;
    for (const auto& box : m_boxes)
        shown << box.title;
    QCOMPARE(shown, titles);
    QCOMPARE(m_mail.calls, mail);
    QCOMPARE(window.ctEventList->RowCount(), sent.isEmpty() ? rows : rows - 1);
    // The prompt repeats the name cell as it stands, with the line break behind "Launch" inside
    // the quotation marks.
    if (type == 1 && !sent.isEmpty())
        QCOMPARE(
            m_boxes[0].prompt,
            QStringLiteral("Are you sure you wish to delete this event named\r\"Launch\r\n\"?"));
}

void tst_CalendarList::dayViewDeletes_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint32>("contact");
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<int>("answer"); // to the mail-client question
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("mail");
    QTest::addColumn<int>("questions");
    // Two questions are expected, the delete itself and then the mail client's copy, although init
    // has switched the synchronisation off. A No to the second keeps the copy but does not stop
    // the delete.
    QTest::newRow("own status with a copy, the copy kept")
        << 0 << "61" << kMe << "ABC" << int(dialogs::vbNo)
        << QStringList{"EXECUTE qv_FutureStatusRemove 61"} << QStringList{} << 2;
    QTest::newRow("own status with a copy, the copy deleted")
        << 0 << "61" << kMe << "ABC" << int(dialogs::vbYes)
        << QStringList{"EXECUTE qv_FutureStatusRemove 61"} << QStringList{"Outlook ABC delete"}
        << 2;
    QTest::newRow("colleague's status never touches a mail client")
        << 0 << "62" << 40 << "THEIRS" << int(dialogs::vbYes)
        << QStringList{"EXECUTE qv_FutureStatusRemove 62"} << QStringList{} << 1;
    // Key 0 stands for an entry typed in the day view that has no stored record, so there is no
    // statement to send.
    QTest::newRow("typed, not stored: removed here only")
        << 0 << "0" << kMe << "" << int(dialogs::vbYes) << QStringList{} << QStringList{} << 1;
    // The day view sends this delete with EXEC where the list view uses EXECUTE. Statements are
    // compared as whole texts, so the two spellings must not be mixed up.
    QTest::newRow("event") << 1 << "55" << 40 << "" << int(dialogs::vbYes)
                           << QStringList{"EXEC qv_InsertUpdateEvents 3, 55"} << QStringList{} << 1;
}

void tst_CalendarList::dayViewDeletes()
{
    QFETCH(qint32, type);
    QFETCH(QString, key);
    QFETCH(qint32, contact);
    QFETCH(QString, msgId);
    QFETCH(int, answer);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, mail);
    QFETCH(int, questions);
    // The right is given to every row, so the rows differ in owner, id and answer and not in
    // permission.
    QVMain::ActiveUser().SetRights({10000016});
    frmQVCalendar& window = Open(type);
    ::ctDays& days = *window.ctDays;
    // Items drawn from the server's answer are dropped, so the one added next is alone. The count
    // of 0 at the end depends on that.
    days.ClearItems();
    const int item = days.AddItem(540, 600, QStringLiteral("Gym"), key);
    // The window learns the owner and the mail client id from the item's tag text, so the test
    // writes the tag through the same class that reads it.
    CalendarItemTag tag;
    tag.form = type == 1 ? CalendarItemTag::Form::Event : CalendarItemTag::Form::FutureStatus;
    tag.StatusSys = 3;
    tag.ContactSys = contact;
    tag.CompanyCalendar = 0;
    tag.Processed = 0;
    tag.EventSys = 0;
    // Only status tags carry the id part; the event form ends before it.
    tag.WithMsgId = type == 0;
    tag.MsgId = msgId;
    days.SetItemTag(item, tag.Text());
    // The menu's delete takes no argument and acts on the selected item, so the selection has to
    // be set first.
    days.SetSelectedItem(item);
    m_mailAnswer = answer;
    m_server.ClearRequests();
    window.mnuDeleteEvent_Click();
    QStringList writes = Sent(QStringLiteral("qv_FutureStatusRemove"));
    writes << Sent(QStringLiteral("qv_InsertUpdateEvents"));
    QCOMPARE(writes, sent);
    QCOMPARE(m_mail.calls, mail);
    QCOMPARE(m_boxes.size(), questions);
    QCOMPARE(m_boxes[0].prompt,
             QStringLiteral("Are you sure you wish to delete the event labeled:\r\r'Gym'"));
    // The typed entry must leave the view at once, without a round trip to the server.
    if (key == QLatin1String("0")) {
        QVERIFY(window.blnItemRemoved);
        QCOMPARE(days.ItemCount(), 0);
    }
}

// The day view's hover goes to the shell's tip: the second text over the text; a pressed button
// or empty time hides it.
void tst_CalendarList::dayViewTip()
{
    frmQVCalendar& window = Open(0);
    ::ctDays& days = *window.ctDays;
    days.ClearItems();
    const int item = days.AddItem(540, 600, QStringLiteral("Gym"), QStringLiteral("61"));
    days.SetItemText2(item, QStringLiteral("Out"));
    // The item has to lie within the visible hours. Otherwise it has no rectangle to point at,
    // which the check two lines further on would reveal.
    days.SetTopTime(480);
    const QPoint at = days.ItemRect(item).center();
    QVERIFY(!at.isNull());
    const auto move = [&](QPoint point, int button) {
        // The handler is given the point at 15 units to a pixel, so a point at 100 pixels goes in
        // as 1500.
        window.ctDays_MouseMove(button, 0, float(point.x() * 15), float(point.y() * 15));
    };
    // Requests from opening the window and placing the item are dropped, so only the two moves are
    // compared.
    m_mail.calls.clear();
    move(at, 0);
    move(at, 1);
    // The first move shows the second text above the text, "Out" over "Gym". The second move is at
    // the same point, but its pressed button hides the tip.
    QCOMPARE(m_mail.calls, (QStringList{"Tip 1 Out\nGym", "Tip -1 "}));
}

void tst_CalendarList::resourceFilter()
{
    // Granted before Open because the tree and the selection are checked just as loading left
    // them.
    QVMain::ActiveUser().SetRights({10000000});
    frmQVCalendar& window = Open(1);
    // Built at load with every resource ticked; the type node adds nothing.
    QVERIFY(window.ucResourceTree);
    QVERIFY(window.colSelectedResources);
    QList<qint32> held;
    for (const QVEventResource& resource : *window.colSelectedResources)
        held << resource.ResourceSys;
    QCOMPARE(held, (QList<qint32>{12, 40}));

    // The same button opens the filter and later closes it and reads again; its caption tells
    // which comes next. The Manage button is hidden while the filter is open.
    window.cmdFilterResources_Click();
    QCOMPARE(window.cmdFilterResources->text(), QStringLiteral("&Refresh Calendar"));
    QVERIFY(window.ucResourceTree->isVisible() && !window.cmdManage->isVisible());
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVCalendar-resource-filter")));
    window.cmdUnselectAll_Click();
    QVERIFY(window.colSelectedResources->isEmpty());
    // Ticking one twice keeps one entry.
    int node = window.ucResourceTree->ResourceTree()->FindItemData(40);
    // The node is looked up by resource key 40 and passed to the handler directly, as if its box
    // had been ticked.
    window.ManageSelectedResourcesCollection(node, false);
    window.ManageSelectedResourcesCollection(node, false);
    QCOMPARE(window.colSelectedResources->size(), 1);
    m_server.ClearRequests();
    window.cmdFilterResources_Click();
    QCOMPARE(window.cmdFilterResources->text(), QStringLiteral("&Filter Resources"));
    QVERIFY(!window.ucResourceTree->isVisible() && window.cmdManage->isVisible());
    const QStringList reads = Sent(QStringLiteral("qv_GetEvents"));
    // Checked before the loop, since a loop over no statements would pass without showing
    // anything.
    QVERIFY(!reads.isEmpty());
    for (const QString& statement : reads)
        QVERIFY2(statement.endsWith(QLatin1String(", NULL, '40'")), qPrintable(statement));
}

void tst_CalendarList::enterTwiceOnACommandButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint32>("type");
    QTest::newRow("the list's Refresh") << "cmdRefresh" << 0;
    QTest::newRow("Filter Resources, then Refresh Calendar") << "cmdFilterResources" << 1;
}

// A button that is disabled while its command runs keeps the focus: the second Enter runs the
// same button again (never Print nor Close, where disabling moved the focus).
void tst_CalendarList::enterTwiceOnACommandButton()
{
    QFETCH(QString, button);
    QVMain::ActiveUser().SetRights({10000000});
    QFETCH(qint32, type);
    frmQVCalendar& window = Open(type);
    // Refresh belongs to the list view, so that view has to be shown before its button can take
    // the focus. The filter button is there in the view the window opens with.
    if (button == QLatin1String("cmdRefresh"))
        window.optListView_Click();
    window.show();
    window.activateWindow();
    // Key presses and focus are reliable only in the active window, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPushButton* pressed =
        button == QLatin1String("cmdRefresh") ? window.cmdRefresh : window.cmdFilterResources;
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pressed, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), pressed);
    // Cleared between the two presses, so the read found below can only come from the second
    // Enter.
    m_server.ClearRequests();
    QTest::keyClick(pressed, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), pressed);
    // Either read will do, since the status window and the resource window use different
    // procedures. For the filter button the first Enter opens the filter and the second closes it
    // and reads the events.
    QVERIFY(!Sent(QStringLiteral("qv_GetEvents")).isEmpty() ||
            !Sent(QStringLiteral("qv_GetFutureStatuses")).isEmpty());
    // Had the focus slipped to another button, that command might have shown a box.
    QVERIFY(m_boxes.isEmpty());
}

void tst_CalendarList::tabThroughTheOpenFilter_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("day view") << 0;
    QTest::newRow("list view") << 2;
}

// The open resource filter lies over the views: a round of Tab from Unselect All reaches the tree
// and never stops on a view the tree covers; once the filter closes the view takes the focus.
void tst_CalendarList::tabThroughTheOpenFilter()
{
    QFETCH(int, view);
    QVMain::ActiveUser().SetRights({10000000});
    frmQVCalendar& window = Open(1);
    if (view == 2)
        window.optListView_Click();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The two controls have different classes, so one is cast to their common base to give the
    // conditional a single type; the other then converts by itself.
    QWidget* shown = view == 2 ? static_cast<QWidget*>(window.ctEventList) : window.ctDays;
    window.cmdFilterResources->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.cmdFilterResources, Qt::Key_Return);
    QVERIFY(window.ucResourceTree->isVisible());
    window.cmdUnselectAll->setFocus(Qt::TabFocusReason);
    bool treeReached = false;
    // The limit ends the loop if the focus never returns to its start. The comparison after the
    // loop tells that case from a completed round.
    for (int stop = 0; stop < 40; ++stop) {
        // The key goes to whichever control holds the focus now, so each pass moves one stop
        // further, as a user would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (focused == window.cmdUnselectAll)
            break;
        // All three views are checked, not just the shown one, since the tree lies over the place
        // they share.
        for (QWidget* covered : {window.fmeDayView, window.fmeMonthView, window.fmeListView})
            QVERIFY(!covered->isAncestorOf(focused));
        treeReached = treeReached || window.ucResourceTree->isAncestorOf(focused);
    }
    QCOMPARE(QApplication::focusWidget(), window.cmdUnselectAll);
    QVERIFY(treeReached);

    window.cmdFilterResources_Click();
    // Setting the focus succeeds only if the view has become reachable again, so this shows that
    // closing the filter undid what opening it had blocked.
    shown->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), shown);
}

void tst_CalendarList::monthViewOfACompanyCalendar()
{
    frmQVCalendar& window = Open(0, 1);
    // The selected day decides the month: 14 May leads to a read from 1 to 31 May, whatever the
    // date pickers say.
    window.ctYear->SetSelected(QDate(2026, 5, 14));
    m_server.ClearRequests();
    window.optMonthView_Click();
    QCOMPARE(Sent(QStringLiteral("qv_GetCalendarDisplay")),
             QStringList{"EXEC qv_GetCalendarDisplay 7, '20260501 00:00', '20260531 23:59'"});
    QCOMPARE(window.ctmMonthView->Month(), 5);
    // On its first day an entry shows its start time, here 9:05 AM on the 5th.
    QCOMPARE(window.ctmMonthView->CellText(5), QStringLiteral("-9:05 AM\r\n Smith J."));
    // The colleague's entry began on the 28th, so on the 31st it shows "Prior Date" in place of a
    // time. The 1st lies in neither entry and stays empty.
    QCOMPARE(window.ctmMonthView->CellText(31), QStringLiteral("-Prior Date\r\n Cole B."));
    QVERIFY(window.ctmMonthView->CellText(1).isEmpty());
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVCalendar-month")));

    m_server.ClearRequests();
    // The selector's marks need a wider read than the month view: three whole months, from 1 May
    // to 31 July.
    window.UpdateMonthSelector();
    QCOMPARE(Sent(QStringLiteral("qv_GetCalendarDisplay")),
             QStringList{"EXEC qv_GetCalendarDisplay 7, '20260501 00:00', '20260731 23:59'"});
    // The arguments are month and day. The entry that ends on 2 June at 10:00 still marks that
    // day, and 3 June is the first day without a mark.
    QCOMPARE(window.ctYear->DayStyle(5, 5), 2);
    QCOMPARE(window.ctYear->DayStyle(6, 2), 2);
    QCOMPARE(window.ctYear->DayStyle(6, 3), 0);
}

void tst_CalendarList::printsEachView()
{
    // This printer is shared with the window, so the format and file name set here are what its
    // Print command uses.
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    frmQVCalendar& window = Open(1);
    // A month far from the fixtures' dates, so that "March, 2009" in the month title can only come
    // from this selection.
    window.ctYear->SetSelected(QDate(2009, 3, 14));
    const QList<std::function<void()>> views = {[&] { window.optDayView_Click(); },
                                                [&] { window.optMonthView_Click(); },
                                                [&] { window.optListView_Click(); }};
    const QStringList names = {"day", "month", "list"};
    for (int view = 0; view < 3; ++view) {
        views[view]();
        const QString file =
            QDir(QString::fromLocal8Bit(qgetenv("QV_BINARY_DIR")))
                .filePath(QStringLiteral("screens/calendar-%1.pdf").arg(names[view]));
        QDir().mkpath(QFileInfo(file).path());
        // A file left by an earlier run would otherwise satisfy the size check even if nothing
        // were printed now.
        QFile::remove(file);
        // Without a printer (what Qt leaves where the system has none) the user is told.
        printer.setOutputFileName(QString());
        m_boxes.clear();
        window.cmdPrint_Click();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].prompt,
                 QStringLiteral("The page could not be printed because no printer is available."));
        QCOMPARE(m_boxes[0].flags, dialogs::vbOKOnly + dialogs::vbExclamation);
        // The same command again, now with a file to print to: this time there must be a page and
        // no box.
        printer.setOutputFileName(file);
        m_boxes.clear();
        window.cmdPrint_Click();
        QVERIFY2(QFileInfo(file).size() > 1000, qPrintable(file));
        QVERIFY(m_boxes.isEmpty());
        // Short dates with four-digit years, the time without a zone name.
        const QString page = pdfpages::PageTexts(file).value(0);
        // The part after AM or PM refuses a letter, with or without a space before it, so "3:05:09
        // PM CET" does not match while "3:05:09 PM" does.
        const QRegularExpression printedOn(QStringLiteral(
            R"(Printed on \d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2}:\d{2} [AP]M(?! ?[A-Za-z]))"));
        QVERIFY2(printedOn.match(page).hasMatch(), qPrintable(page));
        if (names[view] == QLatin1String("list"))
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral(
                         R"(Calendar Items From \d{1,2}/\d{1,2}/\d{4} To \d{1,2}/\d{1,2}/\d{4})"))),
                     qPrintable(page));
        // The list prints as text: its headings and its rows.
        if (names[view] == QLatin1String("list"))
            QVERIFY2(page.contains(QLatin1String("Start Date/Time")) &&
                         page.contains(QLatin1String("Launch")) &&
                         page.contains(QLatin1String("5/6/2026 10:00:00 AM")),
                     qPrintable(page));
    }
    // The titles stay on the controls after printing, so they can be checked once the loop is
    // over.
    QVERIFY(window.ctDays->ReportTitle.startsWith(
        QStringLiteral("Quorvane Resource Calendar Day View for ")));
    QCOMPARE(window.ctmMonthView->ReportTitle,
             QStringLiteral("Quorvane Resource Calendar Month View for March, 2009"));
    QVERIFY(window.ctmMonthView->ReportSubTitle.startsWith(QStringLiteral("Printed on ")));
    QCOMPARE(window.ctmMonthView->PrintOption, 5);
}

void tst_CalendarList::printsTheListReadably_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("marks"); // the titles of the picture columns
    QTest::addColumn<QString>("rowWord");   // a word of one line in each long row, then its number
    QTest::addColumn<QStringList>("ends");  // the last words of its long texts
    // The words match what EventRows adds: Owner7 is the contact name of row 7, while R7 and C7
    // end its resource and contact texts.
    QTest::newRow("resources") << 1 << "Quorvane Resource Calendar Items From 5/4/2026 To 5/10/2026"
                               << QStringList{"Edit", "Delete"} << "Owner" << QStringList{"R", "C"};
    // Here the words come from StatusRows: Away7 is the status of row 7, and end7 closes its
    // comment. This list has a third picture column, Processed.
    QTest::newRow("statuses") << 0 << "Quorvane Calendar Items From 5/4/2026 To 5/10/2026"
                              << QStringList{"Edit", "Delete", "Processed"} << "Away"
                              << QStringList{"end"};
}

// The list view with long resource, contact and comment texts prints in the list's own size or
// a readable one: every column's title on every page, every row once with each long text
// whole, each picture in its cell (the Processed mark on the processed rows alone); the report
// title names the job.
void tst_CalendarList::printsTheListReadably()
{
    QFETCH(qint32, type);
    QFETCH(QString, title);
    QFETCH(QStringList, marks);
    QFETCH(QString, rowWord);
    QFETCH(QStringList, ends);
    // The checks below read the printed file with these tools, so without them the test is skipped
    // and does not fail.
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    constexpr int kRows = 60;
    constexpr int kDpi = 60;
    // Set before the list is built, because the server reads the count when it answers.
    m_moreRows = kRows;
    frmQVCalendar& window = Open(type);
    window.optListView_Click();
    // The fixtures' own rows come on top of the 60: one event, or two statuses.
    QCOMPARE(window.ctEventList->RowCount(), kRows + (type == 1 ? 1 : 2));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(window.PrintShownView(printer));
    QCOMPARE(pdfpages::Title(pdf), title);
    QCOMPARE(printer.docName(), QString()); // the job's name was the job's alone
    QCOMPARE_GE(pdfpages::SmallestType(pdf), 7);

    const QList<pdfpages::Word> words = pdfpages::Words(pdf);
    const QList<QImage> pages = pdfpages::PageImages(pdf, folder.path(), kDpi);
    // With a single page, the check that titles repeat on every page would prove nothing.
    QVERIFY(pages.size() >= 2);
    // Finds whole words only, so Away1 does not also match Away10. A negative page searches all
    // pages.
    const auto find = [&](const QString& text, int page) {
        QList<pdfpages::Word> found;
        for (const pdfpages::Word& word : words)
            if (word.text == text && (page < 0 || word.page == page))
                found << word;
        return found;
    };
    // The file is read word by word, so a title such as "Start Date/Time" is split and each part
    // has to be on each page.
    for (int page = 0; page < pages.size(); ++page)
        for (int column = 1; column <= window.ctEventList->ColumnCount(); ++column)
            for (const QString& word :
                 window.ctEventList->ColumnTitle(column).split(QLatin1Char(' ')))
                QVERIFY2(!find(word, page).isEmpty(), qPrintable(word));
    // Exactly one match per row shows that no row is lost or printed twice where a page ends.
    // Finding the closing words as well shows that the long texts were not cut off.
    for (int row = 1; row <= kRows; ++row) {
        const QList<pdfpages::Word> found = find(rowWord + QString::number(row), -1);
        QCOMPARE(found.size(), 1);
        for (const QString& end : ends)
            QCOMPARE(find(end + QString::number(row), -1).size(), 1);
        // Each picture centred on the row, in its column.
        const pdfpages::Word& word = found[0];
        for (const QString& mark : marks) {
            // The title is taken from the row's own page, since the headings are printed again on
            // each.
            const pdfpages::Word column = find(mark, word.page).value(0);
            const QPointF centre(column.box.center().x(), word.box.center().y());
            const qreal scale = kDpi / 72.0;
            // Words are measured in points and pages in pixels, so the square is scaled by 60/72.
            // Around a centre of (100, 200) it starts at (97, 197), which becomes pixel (81, 164),
            // and its 7 points become 6 pixels.
            const QRect box(((centre - QPointF(3, 3)) * scale).toPoint(), QSize(7, 7) * scale);
            // Edit and Delete must be drawn in every long row, Processed only in the odd ones. An
            // even row therefore has to show an empty cell there.
            const bool drawn = mark != QLatin1String("Processed") || row % 2 == 1;
            QVERIFY2(pdfpages::AnyInk(pages[word.page], box) == drawn,
                     qPrintable(mark + QString::number(row)));
        }
    }
    // The first page, for a reviewer to look at.
    const QString screens =
        qEnvironmentVariable("QV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screens");
    // Without QV_BINARY_DIR the picture goes to the current directory, which initTestCase has made
    // the temporary folder. The row's name is part of the file name, so the two rows do not
    // overwrite each other.
    QDir().mkpath(screens);
    pages.first().save(screens + QStringLiteral("/calendar-list-print-") + QTest::currentDataTag() +
                       QStringLiteral(".png"));
}

void tst_CalendarList::helpOpensTheCalendarTopic()
{
    frmQVCalendar& window = Open(0);
    QList<QUrl> shown;
    // Requests to open a page are caught here and no browser starts. The handler refers to a local
    // list, so it has to be taken out again before the test ends.
    desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
        shown << request.url;
        return QString();
    });
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    // The first click must find no help at all, so a folder left by an earlier run is removed.
    QDir(folder).removeRecursively();
    window.cmdHelp_Click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt, QStringLiteral("The Help has not been installed on this system."));
    QVERIFY(shown.isEmpty());

    QVERIFY(QDir().mkpath(folder));
    QFile help(folder + QStringLiteral("/Quorvane.html"));
    // An empty file is enough, since the window only opens its address.
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    window.cmdHelp_Click();
    QDir(folder).removeRecursively();
    desktop::SetAnswerer({});
    // Still the one box of the first click: the second opened the page and showed no message. The
    // topic travels as the fragment of the address.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].fragment(), QStringLiteral("18"));
    QVERIFY(shown[0].path().endsWith(QLatin1String("/help/Quorvane.html")));
}

// The tests use widgets, focus and painting, so they need the full application object and its
// event loop.
QTEST_MAIN(tst_CalendarList)
#include "tst_calendarlist.moc"
