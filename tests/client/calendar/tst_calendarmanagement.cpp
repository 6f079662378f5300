/*
 * Runs the calendar management window in-process against a loopback gateway whose responder
 * recognises each request by the start of its SQL text and answers from fixture members of the
 * test class. initTestCase installs the state that lasts for the whole run: the responder, the
 * message box answerer and the signed-in identity. init then puts most of the mutable fixture back
 * before every test function and data row. A test builds a window, acts on it through its slots,
 * widgets or key events, and compares the exact statements sent, the boxes recorded and the state
 * of the controls. Expected values depend on the fixture's row order and keys, so changing either
 * means changing the tests.
 */
#include "ClippedTexts.h"
#include "CutCells.h"
#include "Dialogs.h"
#include "QVContactSelectionTree.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "ctList.h"
#include "ctTree.h"
#include "frmQVCalendarManagement.h"
#include "modQVErrorManagement.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// The digits of this key are also the tail of Zed's key 112, so a search for a key as plain text
// inside a list of keys would confuse the two.
constexpr qint32 kMe = 12;
using Ticks = QList<QPair<int, int>>; // node, state, in order
constexpr int kBox = QVContactSelectionTree::SelectColumn;

struct Calendar {
    qint32 key;
    QString name;
    // Kept as 0 or 1 because it goes unchanged into the header rowset and comes back as the list
    // row's cargo text.
    int global;
};

// Nodes: 0 Sales, 1 Al (21), 2 Bo (22), 3 Me (12) | 4 Support, 5 Cy (23), 6 Bo (22), 7 Zed (112)
rowset::Recordset ContactRows()
{
    rowset::Recordset rows({"blnGroup", "GroupSys", "GroupName", "ContactSys", "UserSys",
                            "FirstName", "LastName", "UserName", "ChatStatus", "EmailAddress"});
    // Row order decides the node numbers used throughout the tests, so a row inserted here shifts
    // every later node. A contact of 0 marks a group heading, and Bo stands under both groups.
    const QList<std::tuple<int, QString, int, QString>> members = {
        {5, "Sales", 0, ""},      {5, "Sales", 21, "Al"},    {5, "Sales", 22, "Bo"},
        {5, "Sales", kMe, "Me"},  {7, "Support", 0, ""},     {7, "Support", 23, "Cy"},
        {7, "Support", 22, "Bo"}, {7, "Support", 112, "Zed"}};
    // Al's entry, for instance, becomes blnGroup 0, GroupSys 5, ContactSys 21, UserSys 121 and
    // UserName "al", while the Sales heading gets blnGroup 1 and ContactSys 0.
    for (const auto& [group, groupName, contact, first] : members)
        rows.AddRow({contact == 0 ? 1 : 0, group, groupName, contact, contact + 100, first,
                     QStringLiteral("Lee"), first.toLower(), 0, QString()});
    return rows;
}

// Tests address calendars by position here (0, 1, 2) and statements by key (7, 9, 11), so a mix-up
// of row and key shows up in the expected SQL.
const QList<Calendar> kCalendars = {{7, "Board", 0}, {9, "Managers", 1}, {11, "Team", 0}};

// Collects node numbers in ascending order, whatever order they were ticked in. Group headings
// count too, and a state other than 1 counts as not ticked.
QList<int> Ticked(const ctTree& tree)
{
    QList<int> ticked;
    for (int node = 0; node < tree.NodeCount(); ++node) {
        if (tree.Check(node, kBox) == 1)
            ticked << node;
    }
    return ticked;
}

} // namespace

// The company calendar window against a loopback gateway page that answers the list, members
// and header queries from the fixture above.
class tst_CalendarManagement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openingListsTheCalendars();
    void selectingTicksEveryPlaceOfAMember();
    void saves_data();
    void saves();
    void newCalendars_data();
    void newCalendars();
    void refusedNameKeepsTheEdit();
    void closingWithARefusedSaveStillCloses();
    void globalCalendarsByRight_data();
    void globalCalendarsByRight();
    void noRowClearsTheEditControls();
    void keysChooseACalendarAsAClickDoes();
    void deleteSendsTheEditedName();
    void promptedSaveReselectsTheClickedCalendarByKey();
    void selectAllToggles();
    void screenshot();

private:
    // Returns just the statements caused by the action, leaving out those sent while the window
    // was being built.
    QStringList StatementsAfter(const std::function<void()>& action);

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    QList<Calendar> m_calendars;
    // List that replaces m_calendars once a header save is accepted. Empty means a save leaves the
    // served list as it was.
    QList<Calendar> m_calendarsAfterSave;
    // Contact keys by calendar key. A calendar without an entry is served as having no members.
    QHash<qint32, QList<qint32>> m_members;
    // Nonzero makes the server refuse each header save as a name that is already taken.
    int m_headerExists = 0;
    // Key answered to an accepted header save, for updates as well as new calendars. init does not
    // reset it, so a test that changes it has to put it back.
    qint32 m_newKey = 15;
    QList<dialogs::BoxRequest> m_boxes;
    // Reply given to Yes/No boxes only; other boxes are answered with OK.
    int m_answer = dialogs::vbYes;
};

void tst_CalendarManagement::initTestCase()
{
    // Relative paths used during the run resolve inside the temporary folder, which is removed
    // along with the test object.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Keeps a proxy configured on the machine from catching the requests meant for the loopback
    // server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    // Boxes are recorded and answered at once, so no modal dialog blocks the run. The low three
    // bits of the flags hold the button set: vbYesNo + vbQuestion is 4 + 32 = 36, and 36 & 7 is 4,
    // so it gets m_answer.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return (box.flags & 7) == dialogs::vbYesNo ? m_answer : int(dialogs::vbOK);
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(345, kMe, 991);
    QVMain::ActiveContact().ContactSys = kMe;
    QVMain::ActiveOrganization().OrganizationSys = 12;
    // The fixture members are read when a request arrives, not when the responder is installed, so
    // a test can change them before or during a window's life.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString sql = RequestStatement(request);
        if (sql.startsWith(QLatin1String("EXECUTE qv_GetContactSelectionList")))
            return EncipheredAnswer(rowset::WriteRowset(ContactRows()));
        if (sql.startsWith(QLatin1String("EXEC qv_GetCalendarHeaders"))) {
            rowset::Recordset rows({"CalendarHeaderSys", "CalendarName", "GlobalCalendar"});
            for (const Calendar& c : m_calendars)
                rows.AddRow({c.key, c.name, c.global});
            return EncipheredAnswer(rowset::WriteRowset(rows));
        }
        // Splitting at spaces puts the key in the third part: "EXECUTE qv_GetCalendarDetails 7"
        // gives "7", which looks up Board's members.
        if (sql.startsWith(QLatin1String("EXECUTE qv_GetCalendarDetails "))) {
            rowset::Recordset rows({"ContactSys"});
            for (const qint32 contact : m_members.value(sql.section(' ', 2).toInt()))
                rows.AddRow({contact});
            return EncipheredAnswer(rowset::WriteRowset(rows));
        }
        // The last argument separates a save (1) from a delete (0), which uses the same procedure.
        // A delete falls through to the general answer below.
        if (sql.startsWith(QLatin1String("EXEC qv_InsertUpdateCalendarHeaders")) &&
            sql.endsWith(QLatin1String(", 1"))) {
            rowset::Recordset rows({"CalHeaderExists", "CalendarHeaderSys"});
            // An accepted save is answered as {0, 15} with the default key, a refused one as {1,
            // 0}.
            rows.AddRow({m_headerExists, m_headerExists ? 0 : m_newKey});
            // The swap happens before the answer goes out, so the next header query already sees
            // the new order and names. A refused save leaves the list alone.
            if (m_headerExists == 0 && !m_calendarsAfterSave.isEmpty())
                m_calendars = m_calendarsAfterSave;
            return EncipheredAnswer(rowset::WriteRowset(rows));
        }
        // Member updates, deletes and other unmatched statements get a rowset with one column and
        // no rows.
        return EncipheredAnswer(rowset::WriteRowset(rowset::Recordset({"Result"})));
    });
}

// QtTest calls this before each test function and again for each data row, so changes made by one
// row do not reach the next.
void tst_CalendarManagement::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    // The data access object outlives the windows, so connection or error flags left by an earlier
    // test would otherwise carry over.
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    QVMain::ActiveUser().SetRights({});
    m_calendars = kCalendars;
    m_calendarsAfterSave.clear();
    // Board's two contacts fill three nodes because Bo (22) appears twice. Team has no members,
    // which makes it the calendar for checks that need an empty tree.
    m_members = {{7, {22, 112}}, {9, {21, 23}}, {11, {}}};
    m_headerExists = 0;
    m_answer = dialogs::vbYes;
    m_server.ClearRequests();
    m_boxes.clear();
}

QStringList tst_CalendarManagement::StatementsAfter(const std::function<void()>& action)
{
    // The list is read back as soon as the action returns, so the action must have sent its
    // requests by then.
    m_server.ClearRequests();
    action();
    return m_server.Statements();
}

void tst_CalendarManagement::openingListsTheCalendars()
{
    frmQVCalendarManagement window;
    // Needs no clearing first, because init emptied the request log just before the window was
    // built.
    QCOMPARE(m_server.Statements(), (QStringList{"EXEC qv_GetCalendarHeaders 12, 345",
                                                 "EXECUTE qv_GetContactSelectionList 12, 345, 1"}));
    QCOMPARE(window.windowTitle(), QStringLiteral("Calendar Management"));
    const ctList& list = *window.ctlCalendarName;
    QCOMPARE(list.RowCount(), 3);
    QCOMPARE(list.SelectedRow(), -1);
    const QList<QStringList> rows = {{"Board", "", "0"}, {"Managers", "x", "1"}, {"Team", "", "0"}};
    for (int row = 0; row < 3; ++row) {
        // Column 2 shows "x" for a global calendar, while the cargo carries the same flag as "0"
        // or "1". The row number holds the calendar key rather than a position.
        QCOMPARE((QStringList{list.CellText(row, 1), list.CellText(row, 2), list.RowCargo(row)}),
                 rows[row]);
        QCOMPARE(list.RowNumber(row), kCalendars[row].key);
    }
    // With no calendar selected there is nothing to edit, so only Add and Close may be available.
    QVERIFY(!window.txtCalendarName->isEnabled());
    QVERIFY(!window.chkGlobalCalendar->isEnabled());
    QVERIFY(!window.ucContactSelectionTree->ContactTree()->isEnabled());
    QVERIFY(!window.cmdSave->isEnabled() && !window.cmdDelete->isEnabled() &&
            !window.cmdSelectAll->isEnabled());
    QVERIFY(window.cmdAdd->isEnabled() && window.cmdClose->isEnabled());
    QCOMPARE(window.txtCalendarName->maxLength(), 35);
}

void tst_CalendarManagement::selectingTicksEveryPlaceOfAMember()
{
    frmQVCalendarManagement window;
    const QStringList sent = StatementsAfter([&] { window.ctlCalendarName_ItemClick(0); });
    QCOMPARE(sent, QStringList{"EXECUTE qv_GetCalendarDetails 7"});
    const ctTree& tree = *window.ucContactSelectionTree->ContactTree();
    // Contact 22 sits at nodes 2 and 6 and contact 112 at node 7. Ticking only the first match
    // would miss node 6.
    QCOMPARE(Ticked(tree), (QList<int>{2, 6, 7}));
    for (const int node : {2, 6, 7})
        QVERIFY(tree.DataText(node).endsWith(QLatin1String("|1")));
    QVERIFY(!tree.DataText(1).endsWith(QLatin1String("|1")));
    QCOMPARE(window.txtCalendarName->text(), QStringLiteral("Board"));
    QVERIFY(!window.chkGlobalCalendar->isChecked());
    QVERIFY(window.txtCalendarName->isEnabled() && window.cmdSave->isEnabled());
    // Loading fills the name and ticks the boxes from code, and that must not count as a change
    // made by the user.
    QVERIFY(!window.blnPromptToSave);
}

// Changes to the stored calendar "Board" (members Bo 22 in two places and Zed 112), then Save.
void tst_CalendarManagement::saves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<QStringList>("sent");
    const QString list = QStringLiteral("EXEC qv_GetCalendarHeaders 12, 345");
    // The member statement lists contacts whose tick differs from the stored one, not the
    // resulting membership. Ticking Al (21) and unticking Zed (112) gives '21|112|'. The header
    // statement is left out because the name and global flag are unchanged.
    QTest::newRow("members only") << "Board" << Ticks{{1, 1}, {7, 0}}
                                  << QStringList{"EXECUTE qv_InsertUpdateCalendarDetails 7, "
                                                 "'21|112|'",
                                                 list};
    QTest::newRow("nothing changed") << "Board" << Ticks{} << QStringList{list};
    // What counts is the final tick against the stored one, so a change that was taken back sends
    // nothing.
    QTest::newRow("ticked and unticked again")
        << "Board" << Ticks{{5, 1}, {5, 0}} << QStringList{list};
    // Nodes 2 and 6 are both contact 22, so clearing both must name the key once.
    QTest::newRow("one contact in two places")
        << "Board" << Ticks{{2, 0}, {6, 0}}
        << QStringList{"EXECUTE qv_InsertUpdateCalendarDetails 7, '22|'", list};
    // Both keys must appear although "12|" is also the end of "112|", so a duplicate test on plain
    // text would drop one of them.
    QTest::newRow("keys 12 and 112") << "Board" << Ticks{{3, 1}, {7, 0}}
                                     << QStringList{"EXECUTE qv_InsertUpdateCalendarDetails "
                                                    "7, '12|112|'",
                                                    list};
    // The name comparison is case-sensitive, so "board" counts as a rename. The list is read once
    // after the accepted header save and once more at the end of the whole save.
    QTest::newRow("letter case only")
        << "board" << Ticks{}
        << QStringList{"EXEC qv_InsertUpdateCalendarHeaders 7, 12, 345, 'board', 0, 1", list, list};
    // The apostrophe is doubled to stay inside the SQL string. The member statement uses 15, the
    // key in the server's answer, instead of 7, the key the calendar was loaded with.
    QTest::newRow("renamed with an apostrophe and members")
        << "Bo's" << Ticks{{1, 1}}
        << QStringList{"EXEC qv_InsertUpdateCalendarHeaders 7, 12, 345, 'Bo''s', 0, 1", list,
                       "EXECUTE qv_InsertUpdateCalendarDetails 15, '21|'", list};
}

void tst_CalendarManagement::saves()
{
    QFETCH(QString, name);
    QFETCH(Ticks, ticks);
    QFETCH(QStringList, sent);
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(0);
    window.txtCalendarName->setText(name);
    ctTree& tree = *window.ucContactSelectionTree->ContactTree();
    // Applied in the given order, so {5, 1} followed by {5, 0} leaves node 5 unticked.
    for (const auto& [node, state] : ticks)
        tree.SetCheck(node, kBox, state);
    QCOMPARE(StatementsAfter([&] { window.cmdSave_Click(); }), sent);
    // Browsing afterwards: nothing selected, edit controls off, the tree unticked.
    QCOMPARE(window.ctlCalendarName->SelectedRow(), -1);
    QVERIFY(!window.txtCalendarName->isEnabled());
    QCOMPARE(Ticked(tree), QList<int>{});
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("&Delete"));
    QVERIFY(!window.blnPromptToSave);
    QVERIFY(m_boxes.isEmpty());
}

void tst_CalendarManagement::newCalendars_data()
{
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QStringList>("sent");
    // A new calendar is sent with key -1, and the name arrives without the blanks typed around it.
    const QString header = "EXEC qv_InsertUpdateCalendarHeaders -1, 12, 345, 'Night', 0, 1";
    const QString list = QStringLiteral("EXEC qv_GetCalendarHeaders 12, 345");
    QTest::newRow("no member") << QList<int>{} << QStringList{header, list, list};
    // Nodes 5 and 7 are Cy (23) and Zed (112). Their statement needs key 15, so it can only follow
    // the header answer.
    QTest::newRow("two members")
        << QList<int>{5, 7}
        << QStringList{header, list, "EXECUTE qv_InsertUpdateCalendarDetails 15, '23|112|'", list};
}

void tst_CalendarManagement::newCalendars()
{
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, sent);
    frmQVCalendarManagement window;
    // Managers is global and has members, so a global tick or member left over after Add would
    // show in the checks below.
    window.ctlCalendarName_ItemClick(1);
    window.cmdAdd_Click();
    QVERIFY(!window.ctlCalendarName->isEnabled() && !window.cmdAdd->isEnabled());
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("Ca&ncel"));
    QVERIFY(!window.chkGlobalCalendar->isChecked());
    QCOMPARE(Ticked(*window.ucContactSelectionTree->ContactTree()), QList<int>{});
    window.txtCalendarName->setText(QStringLiteral("  Night "));
    QVERIFY(window.blnPromptToSave);
    for (const int node : ticks)
        window.ucContactSelectionTree->ContactTree()->SetCheck(node, kBox, 1);
    QCOMPARE(StatementsAfter([&] { window.cmdSave_Click(); }), sent);
    QVERIFY(window.ctlCalendarName->isEnabled() && window.cmdAdd->isEnabled());
}

void tst_CalendarManagement::refusedNameKeepsTheEdit()
{
    m_headerExists = 1;
    frmQVCalendarManagement window;
    window.cmdAdd_Click();
    window.txtCalendarName->setText(QStringLiteral("Managers"));
    window.ucContactSelectionTree->ContactTree()->SetCheck(1, kBox, 1);
    window.blnPromptToSave = true;
    // The refusal stops the save after the header statement: Al's tick is not sent and the list is
    // not read again.
    QCOMPARE(StatementsAfter([&] { window.cmdSave_Click(); }),
             QStringList{"EXEC qv_InsertUpdateCalendarHeaders -1, 12, 345, 'Managers', 0, 1"});
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt, QStringLiteral("Sorry, that Calendar Name already exists for "
                                               "you\ror is a global calendar for your "
                                               "organization.\r\rPlease enter a new Calendar "
                                               "Name."));
    QCOMPARE(m_boxes[0].title, QStringLiteral("Calendar Name Exists"));
    QCOMPARE(m_boxes[0].flags, dialogs::vbOKOnly + dialogs::vbCritical);
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("Ca&ncel"));
    QVERIFY(!window.ctlCalendarName->isEnabled());
    QVERIFY(window.blnPromptToSave);
    QCOMPARE(window.txtCalendarName->selectedText(), QStringLiteral("Managers"));

    // An empty name, or one of blanks alone as typed, is refused before anything is sent.
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        window.txtCalendarName->clear();
        // An empty string types nothing and leaves the field cleared, while the blanks go in as
        // key presses.
        QTest::keyClicks(window.txtCalendarName, typed);
        m_boxes.clear();
        QCOMPARE(StatementsAfter([&] { window.cmdSave_Click(); }), QStringList{});
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].prompt, QStringLiteral("You must enter a Calendar Name before saving"));
        QCOMPARE(m_boxes[0].title, QStringLiteral("Save Calendar Name"));
        // The field keeps what was typed, blanks included, and selects it so that the next key
        // replaces it.
        QCOMPARE(window.txtCalendarName->selectedText(), typed);
    }

    // Cancel with the changes dropped goes back to browsing.
    m_answer = dialogs::vbNo;
    // While a calendar is being added this button acts as Cancel, so no delete statement is
    // involved.
    window.cmdDelete_Click();
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("&Delete"));
    QVERIFY(window.ctlCalendarName->isEnabled() && !window.blnPromptToSave);
}

void tst_CalendarManagement::closingWithARefusedSaveStillCloses()
{
    m_headerExists = 1;
    frmQVCalendarManagement window;
    QSignalSpy unloaded(&window, &frmQVCalendarManagement::Unloaded);
    window.show();
    window.ctlCalendarName_ItemClick(2);
    window.txtCalendarName->setText(QStringLiteral("Board"));
    QVERIFY(window.blnPromptToSave);
    // The default Yes answer starts a save, which the server refuses. The two boxes are therefore
    // the question and then the refusal, and the window must close regardless.
    window.cmdClose->click();
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes[0].prompt,
             QStringLiteral("Changes have been made.  Would you like to save before exiting?"));
    QCOMPARE(m_boxes[0].title, QStringLiteral("Save Changes?"));
    QCOMPARE(m_boxes[0].flags, dialogs::vbYesNo + dialogs::vbQuestion);
    QCOMPARE(m_boxes[1].title, QStringLiteral("Calendar Name Exists"));
    QVERIFY(!window.isVisible());
    QCOMPARE(unloaded.count(), 1);
}

// A global calendar can be edited only with right 10000000, and 10000016 alone is not enough. A
// calendar of one's own can be edited without rights, but its Global box still needs 10000000.
void tst_CalendarManagement::globalCalendarsByRight_data()
{
    QTest::addColumn<QList<qint32>>("rights");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("globalBox");
    QTest::newRow("global, no right") << QList<qint32>{} << 1 << false << false;
    QTest::newRow("global, 10000016 only") << QList<qint32>{10000016} << 1 << false << false;
    QTest::newRow("global, administrator") << QList<qint32>{10000000} << 1 << true << true;
    QTest::newRow("own, no right") << QList<qint32>{} << 0 << true << false;
    QTest::newRow("own, administrator") << QList<qint32>{10000000} << 0 << true << true;
}

void tst_CalendarManagement::globalCalendarsByRight()
{
    QFETCH(QList<qint32>, rights);
    QFETCH(int, row);
    QFETCH(bool, editable);
    QFETCH(bool, globalBox);
    // Set before the window is built, so the rights apply whether it reads them on opening or on
    // selection.
    QVMain::ActiveUser().SetRights(rights);
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(row);
    // Name, Global tick and members show either way.
    QCOMPARE(window.txtCalendarName->text(), kCalendars[row].name);
    QCOMPARE(window.chkGlobalCalendar->isChecked(), kCalendars[row].global == 1);
    // Holds for rows 0 and 1, which both have members. Row 2 would fail here.
    QVERIFY(!Ticked(*window.ucContactSelectionTree->ContactTree()).isEmpty());
    QCOMPARE(window.txtCalendarName->isEnabled(), editable);
    QCOMPARE(window.cmdSave->isEnabled(), editable);
    QCOMPARE(window.cmdDelete->isEnabled(), editable);
    QCOMPARE(window.ucContactSelectionTree->ContactTree()->isEnabled(), editable);
    QCOMPARE(window.chkGlobalCalendar->isEnabled(), globalBox);
}

void tst_CalendarManagement::noRowClearsTheEditControls()
{
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(0);
    // Row -1 stands for no row and must undo everything the first selection loaded.
    window.ctlCalendarName_ItemClick(-1);
    QCOMPARE(window.CalendarHeaderSys(), -1);
    QVERIFY(window.txtCalendarName->text().isEmpty());
    QVERIFY(!window.txtCalendarName->isEnabled());
    QCOMPARE(Ticked(*window.ucContactSelectionTree->ContactTree()), QList<int>{});
}

// The keys that choose a row load its calendar once, as a click does, and ask once about
// changes made to the calendar before.
void tst_CalendarManagement::keysChooseACalendarAsAClickDoes()
{
    frmQVCalendarManagement window;
    window.show();
    window.activateWindow();
    // Key events depend on focus, which the list gets only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ctList& list = *window.ctlCalendarName;
    list.setFocus();
    struct Step {
        Qt::Key key;
        QString name;
        qint32 calendar;
    };
    // Each step starts from the row the previous one reached: none to 0, then 2, 1 and back to 0.
    // Reordering the steps changes the expected calendars.
    const QList<Step> steps = {{Qt::Key_Space, "Board", 7},
                               {Qt::Key_End, "Team", 11},
                               {Qt::Key_Up, "Managers", 9},
                               {Qt::Key_Home, "Board", 7}};
    for (const Step& step : steps) {
        const QStringList sent = StatementsAfter([&] { QTest::keyClick(&list, step.key); });
        // The whole list is compared, so loading the calendar twice for one key press would fail.
        QCOMPARE(sent, QStringList{
                           QStringLiteral("EXECUTE qv_GetCalendarDetails %1").arg(step.calendar)});
        QCOMPARE(window.txtCalendarName->text(), step.name);
        QCOMPARE(window.CalendarHeaderSys(), step.calendar);
    }
    window.txtCalendarName->setText(QStringLiteral("Boards"));
    m_answer = dialogs::vbNo;
    // Down moves from Board to Managers. Answering No drops "Boards", so no header statement comes
    // before the member query.
    const QStringList sent = StatementsAfter([&] { QTest::keyClick(&list, Qt::Key_Down); });
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(sent, QStringList{"EXECUTE qv_GetCalendarDetails 9"});
    QCOMPARE(window.txtCalendarName->text(), QStringLiteral("Managers"));
}

void tst_CalendarManagement::deleteSendsTheEditedName()
{
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(2);
    window.txtCalendarName->setText(QStringLiteral("Team B"));
    m_answer = dialogs::vbNo;
    // Answering No sends nothing and leaves the edited name in place for the second attempt.
    QCOMPARE(StatementsAfter([&] { window.cmdDelete_Click(); }), QStringList{});
    m_answer = dialogs::vbYes;
    // The statement and the question both use the name in the edit field, "Team B", not the stored
    // "Team". The final 0 marks the delete.
    QCOMPARE(StatementsAfter([&] { window.cmdDelete_Click(); }),
             (QStringList{"EXEC qv_InsertUpdateCalendarHeaders 11, 12, 345, 'Team B', 0, 0",
                          "EXEC qv_GetCalendarHeaders 12, 345"}));
    QCOMPARE(m_boxes.last().prompt, QStringLiteral("Are you sure you want to delete 'Team B'?\r\r"
                                                   "This action CANNOT be undone."));
    QCOMPARE(m_boxes.last().title, QStringLiteral("Confirm Delete"));
    QCOMPARE(m_boxes.last().flags, int(dialogs::vbYesNo));
    QVERIFY(!window.blnPromptToSave);
}

// The save renames the selected calendar and moves it behind the clicked one: the clicked
// calendar is still the one loaded, found by its key, not whatever sits at the clicked position.
void tst_CalendarManagement::promptedSaveReselectsTheClickedCalendarByKey()
{
    // Managers moves from row 1 to row 0 and Team takes row 1. Reusing the clicked position would
    // load key 11 instead of 9.
    m_calendarsAfterSave = {{9, "Managers", 1}, {11, "Team", 0}, {7, "Zulu", 0}};
    // The save is a rename, so the server has to answer with the calendar's own key.
    m_newKey = 7;
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(0);
    window.txtCalendarName->setText(QStringLiteral("Zulu"));
    QVERIFY(window.blnPromptToSave);
    const QStringList sent = StatementsAfter([&] { window.ctlCalendarName_ItemClick(1); });
    // Put back before the first comparison, because a failing QCOMPARE returns from the function
    // and would leave 7 for later tests.
    m_newKey = 15;
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt, QStringLiteral("Changes have been made.  Would you like to save "
                                               "before continuing?"));
    QCOMPARE(sent.first(),
             QStringLiteral("EXEC qv_InsertUpdateCalendarHeaders 7, 12, 345, 'Zulu', 0, 1"));
    QCOMPARE(sent.last(), QStringLiteral("EXECUTE qv_GetCalendarDetails 9"));
    QCOMPARE(window.CalendarHeaderSys(), 9);
    QCOMPARE(window.txtCalendarName->text(), QStringLiteral("Managers"));
    QCOMPARE(window.ctlCalendarName->SelectedRow(), 0);
    QVERIFY(!window.blnPromptToSave);
}

void tst_CalendarManagement::selectAllToggles()
{
    frmQVCalendarManagement window;
    window.ctlCalendarName_ItemClick(0);
    window.cmdSelectAll_Click();
    // All eight nodes are ticked, the two group headings included.
    QCOMPARE(Ticked(*window.ucContactSelectionTree->ContactTree()).size(), 8);
    QCOMPARE(window.cmdSelectAll->text(), QStringLiteral("Dese&lect All"));
    QVERIFY(window.blnPromptToSave);
    m_answer = dialogs::vbNo;
    window.ctlCalendarName_ItemClick(2);
    // Team starts with no ticks, so an empty tree here shows that the button still deselects after
    // the switch. Had the switch reset it, this click would have ticked all eight.
    window.cmdSelectAll_Click();
    QCOMPARE(Ticked(*window.ucContactSelectionTree->ContactTree()), QList<int>{});
    QCOMPARE(window.cmdSelectAll->text(), QStringLiteral("Se&lect All"));
}

void tst_CalendarManagement::screenshot()
{
    QVMain::ActiveUser().SetRights({10000000});
    frmQVCalendarManagement window;
    window.show();
    // The click slot is called directly rather than through the list, so the row is highlighted
    // separately for the picture.
    window.ctlCalendarName->SetSelectedRow(0);
    window.ctlCalendarName_ItemClick(0);
    ctTree& tree = *window.ucContactSelectionTree->ContactTree();
    // Contacts under a collapsed group are not drawn, so every node is opened before the text
    // checks.
    for (int node = 0; node < tree.NodeCount(); ++node)
        tree.SetExpanded(node, true);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettlePendingEvents();
    // The contacts' columns, their titles and their names show whole in the window.
    const QStringList clipped = ClippedTexts(window);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    // A header wider than its viewport would need horizontal scrolling. The casts give the two
    // different view classes one common type for the loop.
    for (QTreeView* view :
         {static_cast<QTreeView*>(tree.View()), static_cast<QTreeView*>(window.ctlCalendarName)})
        QVERIFY(view->header()->length() <= view->viewport()->width());
    QTreeWidget& view = *tree.View();
    const QStringList unreadable = UnreadableCells(view);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(" | "))));
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVCalendarManagement")));
}

// Supplies a main that creates the application object and runs the private slots. The moc output
// is included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_CalendarManagement)
#include "tst_calendarmanagement.moc"
