/*
 * Drives the Resources tab of the administration window through its tree, context menu, edit panel
 * and message boxes, and compares the SQL statements that reach a local gateway with expected
 * texts. Shared state is set once in initTestCase(), while init() and cleanup() run around each
 * test and data row to renew the answers and unload the window. A test usually takes the window
 * from Admin(), acts on a node through Menu(), then reads statements from m_server and messages
 * from m_boxes. The server's replies come from m_answers; m_answer decides what a message box
 * returns.
 */
#include "Dialogs.h"
#include "FramedControls.h"
#include "MenuKey.h"
#include "Pictures.h"
#include "QVDataAccess.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "ResourceFixture.h"
#include "RoutedAnswers.h"
#include "SamePicture.h"
#include "Screens.h"
#include "SecurityObjects.h"
#include "ctDropMenu.h"
#include "ctTree.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

// One menu entry as the menu holds it: text, level, enabled; a separator is "-".
using Entries = QStringList;

// Puts level and state before the text, so one string comparison covers all three: a disabled
// second-level entry reads "2 off Under Resource Type", an enabled one "2 To Root Menu".
QString Describe(const ctDropMenu& menu, int entry)
{
    if (menu.IsSeparator(entry))
        return QStringLiteral("-");
    return QString::number(menu.Level(entry)) + (menu.Enabled(entry) ? " " : " off ") +
           menu.Text(entry);
}

// Serves both as the route for the list answer and as the statement expected after a write. The 12
// is the OrganizationSys set in initTestCase(), so the two must change together.
const QString kList = QStringLiteral("EXECUTE qv_GetResourceList 12");

} // namespace

// The Resources tab of the administration window against a loopback gateway page that answers
// the list query with the fixture and each write with an accepting row.
class tst_AdminResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntries_data();
    void menuEntries();
    void theMenuKeyOpensTheMenuUnderTheNode();
    void menuActionsAndSave_data();
    void menuActionsAndSave();
    void deleting_data();
    void deleting();
    void blankNameKeepsThePanel();
    void aRefusedSaveIsToldAndKeepsThePanel();
    void theBoxesRefuseTheCargoSeparator();
    void aClickIntoABoxSelectsItsText();
    void openedForResourcesAlone();
    void screenshots();

private:
    frmQVAdmin& Admin();
    // Entry numbers start at 1 and count the separators: 2 adds a type at the root, 3 a type under
    // the node, 4 a resource; 6 edits and 7 deletes.
    void Menu(int node, qint16 entry);

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // Keeps hold of m_server, so it has to be declared after it.
    RoutedAnswers m_answers{m_server};
    // Filled by the answerer in the order the boxes come up; init() empties it.
    QList<dialogs::BoxRequest> m_boxes;
    // Read at the moment a box comes up, so a test sets it before the action that asks.
    int m_answer = dialogs::vbYes;
};

void tst_AdminResources::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // The requests go to a loopback address, and a proxy configured on the machine could otherwise
    // catch them.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    // Boxes are answered at once, since waiting for a user would hang the run. The lambda reads
    // m_answer at each call, so one installation serves all the tests.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return m_answer;
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    // The 77 comes back as the sixth argument of the add and edit statements.
    QVMain::ActiveUser().SetSignedIn(77, 88, 991);
    QVMain::ActiveUser().SetRights({rights::Administrator});
    QVMain::ActiveOrganization().OrganizationSys = 12;
}

void tst_AdminResources::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    // The gateway object outlives a single test, so an error or a lost connection would carry over
    // into the next one without this reset.
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_answers.Clear();
    m_answers.Route(kList, ResourceRows(ResourceFixture()));
    // The route gives just the start of the statement, so it covers add, edit and delete alike. A
    // row in the answer means the write was accepted.
    m_answers.Route("EXEC qv_InsertUpdateResources", Row({"Result"}, {1}));
    m_boxes.clear();
    m_answer = dialogs::vbYes;
}

void tst_AdminResources::cleanup()
{
    // Runs after a failed test as well, so a panel left open there does not reach the next test
    // through the shared form.
    frmQVAdmin::Unload();
}

// The order matters: the window is loaded and switched to the tab first and the requests are
// cleared last, so that later checks see what the test itself causes.
frmQVAdmin& tst_AdminResources::Admin()
{
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.EnsureLoaded();
    admin.ROZAdmin->SetCurrTab(frmQVAdmin::ResourcesTab);
    m_server.ClearRequests();
    return admin;
}

// Does in two signals what a user does with the right button: RightClicked prepares the menu for
// the node, ItemClick picks the entry. The popup is closed in between because the entry is not
// chosen through it.
void tst_AdminResources::Menu(int node, qint16 entry)
{
    frmQVAdmin& admin = frmQVAdmin::Form();
    emit admin.ucResourceTree->ResourceTree()->RightClicked(node);
    admin.ctDropResourceMenu->Menu()->close();
    emit admin.ctDropResourceMenu->ItemClick(entry);
}

void tst_AdminResources::menuEntries_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("empty space") << -1
                                 << Entries{"1 Add Resource Type",
                                            "2 To Root Menu",
                                            "2 off Under Resource Type",
                                            "1 off Add Resource",
                                            "-",
                                            "1 off Edit Resource",
                                            "1 off Delete Resource",
                                            "-",
                                            "1 Cancel"};
    // A resource takes no children from this menu, so entries 3 and 4 stay off while Edit and
    // Delete carry its name.
    QTest::newRow("a resource") << 1
                                << Entries{"1 Add Resource Type",
                                           "2 To Root Menu",
                                           "2 off Under Resource Type",
                                           "1 off Add Resource",
                                           "-",
                                           "1 Edit \"Laptop\"",
                                           "1 Delete \"Laptop\"",
                                           "-",
                                           "1 Cancel"};
    // A type can take children, so every choice is on and its name goes into entries 3, 4, 6 and
    // 7.
    QTest::newRow("a resource type") << 2
                                     << Entries{"1 Add Resource Type",
                                                "2 To Root Menu",
                                                "2 Under \"Projectors\"",
                                                "1 Add Resource Under \"Projectors\"",
                                                "-",
                                                "1 Edit \"Projectors\"",
                                                "1 Delete \"Projectors\"",
                                                "-",
                                                "1 Cancel"};
}

void tst_AdminResources::menuEntries()
{
    QFETCH(int, node);
    frmQVAdmin& admin = Admin();
    ctTree& tree = *admin.ucResourceTree->ResourceTree();
    // Node 5 is made current beforehand so that the comparison further down can tell two cases
    // apart: a right click on empty space leaves it at 5, one on node 1 or 2 moves it there.
    tree.SetCurrentNode(5);
    emit tree.RightClicked(node);
    admin.ctDropResourceMenu->Menu()->close();
    Entries entries;
    for (int entry = 1; entry <= admin.ctDropResourceMenu->Count(); ++entry)
        entries << Describe(*admin.ctDropResourceMenu, entry);
    QTEST(entries, "entries");
    // Pictures 10 and 13 of the window's own list: Add Resource Type and Delete.
    const ctDropMenu& menu = *admin.ctDropResourceMenu;
    QVERIFY(SamePicture(menu.Action(1)->icon(), desktop::Picture(QStringLiteral("folder-new"))));
    QVERIFY(SamePicture(menu.Action(7)->icon(), desktop::Picture(QStringLiteral("edit-delete"))));
    QCOMPARE(tree.CurrentNode(), node < 0 ? 5 : node);
    // Entries 1, 5, 8 and 9 only empty the panel.
    for (qint16 entry : {1, 5, 8, 9})
        emit admin.ctDropResourceMenu->ItemClick(entry);
    // Entry 1 is merely the parent of 2 and 3, entries 5 and 8 are separators and 9 is Cancel, so
    // none of them may open the panel or write to the server.
    QVERIFY(admin.fmeManageResources->isHidden());
    QVERIFY(m_server.Statements().isEmpty());
}

// By keys alone: the menu key on a resource opens its menu under the resource's row, with
// its Edit and Delete; the pointer is away in the window's corner.
void tst_AdminResources::theMenuKeyOpensTheMenuUnderTheNode()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    ctTree& tree = *admin.ucResourceTree->ResourceTree();
    tree.SetCurrentNode(1);
    PressMenuKey(*tree.View());
    QMenu& menu = *admin.ctDropResourceMenu->Menu();
    // The event loop gets time to run, as the menu may not be up the moment the key has been sent.
    QTRY_VERIFY(menu.isVisible());
    const QPoint under = BelowRow(*tree.View(), tree.View()->currentIndex());
    // The distance is the sum of the horizontal and vertical offsets, so less than 40 pixels
    // allows for margins but not for a menu opened elsewhere in the window.
    QVERIFY((menu.geometry().topLeft() - under).manhattanLength() < 40);
    QCOMPARE(Describe(*admin.ctDropResourceMenu, 6), QStringLiteral("1 Edit \"Laptop\""));
    menu.close();
}

void tst_AdminResources::menuActionsAndSave_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shown"); // name, description, model, serial as loaded
    QTest::addColumn<QStringList>("typed"); // the same, as typed before Save ("" leaves it)
    // The arguments run: 1 to add or 2 to edit, 1 for a type or 0 for a resource, resource key,
    // type key, organization, user, name, description, parent type, model number, serial number.
    QTest::addColumn<QString>("statement");

    QTest::newRow("a type at the root")
        << -1 << 2 << "Add Resource Type to Root" << QStringList{"", "", "", ""}
        << QStringList{"Buildings", "", "", ""}
        << "EXEC qv_InsertUpdateResources 1, 1, 0, 0, 12, 77, 'Buildings', '', 0, '', ''";
    // The spaces around the name are trimmed off, and the parent's key 2 goes into the ninth
    // argument; at the root that argument is 0.
    QTest::newRow("a type under a type")
        << 2 << 3 << "Add Resource Type Under \"Projectors\"" << QStringList{"", "", "", ""}
        << QStringList{"  Short throw  ", "", "", ""}
        << "EXEC qv_InsertUpdateResources 1, 1, 0, 0, 12, 77, 'Short throw', '', 2, '', ''";
    // For a resource, the type it belongs to goes into the fourth argument instead, and the ninth
    // stays 0.
    QTest::newRow("a resource under a type")
        << 2 << 4 << "Add Resource Under \"Projectors\"" << QStringList{"", "", "", ""}
        << QStringList{"Projector", "", "X-100", ""}
        << "EXEC qv_InsertUpdateResources 1, 0, 0, 2, 12, 77, 'Projector', '', 0, 'X-100', ''";
    // Apostrophes are doubled so that they do not end the SQL string. The boxes left alone go back
    // with their loaded values.
    QTest::newRow("editing a resource")
        << 1 << 6 << "Edit Resource"
        << QStringList{"Laptop", "Laptop notes", "M-Laptop", "S-Laptop"}
        << QStringList{"O'Brien's laptop", "", "", ""}
        << "EXEC qv_InsertUpdateResources 2, 0, 2, 0, 12, 77, 'O''Brien''s laptop', "
           "'Laptop notes', 0, 'M-Laptop', 'S-Laptop'";
    QTest::newRow("editing a type")
        << 5 << 6 << "Edit Resource Type" << QStringList{"Rooms", "", "", ""}
        << QStringList{"", "Meeting rooms", "", ""}
        << "EXEC qv_InsertUpdateResources 2, 1, 0, 3, 12, 77, 'Rooms', 'Meeting rooms', 0, '', "
           "''";
}

void tst_AdminResources::menuActionsAndSave()
{
    QFETCH(int, node);
    QFETCH(int, entry);
    QFETCH(QStringList, typed);
    frmQVAdmin& admin = Admin();
    // What a cancelled earlier edit left in the panel is emptied first.
    Menu(1, 6);
    // Closes the panel on Laptop's values; the rows that expect four empty texts then prove that
    // these are gone.
    admin.cmdResourceCancel_Click();
    Menu(node, qint16(entry));
    QTEST(admin.fmeManageResources->title(), "title");
    QVERIFY(admin.fmeManageResources->isVisibleTo(&admin));
    const QStringList shown = {
        admin.txtResourceName->text(), admin.txtResourceDescription->toPlainText(),
        admin.txtResourceModelNumber->text(), admin.txtResourceSerialNumber->text()};
    QTEST(shown, "shown");
    // The label tells which kind the panel is open for. A type has no model number, so that box
    // must be hidden for it.
    const bool type = admin.lblResourceName->text() == QLatin1String("Resource Type Name");
    QCOMPARE(admin.txtResourceModelNumber->isVisibleTo(&admin), !type);
    // The panel locks the tree, every tab and the Close button.
    QVERIFY(!admin.ucResourceTree->ResourceTree()->isEnabled());
    QVERIFY(!admin.cmdClose->isEnabled());
    for (int tab = 0; tab < admin.ROZAdmin->TabCount(); ++tab)
        QVERIFY(!admin.ROZAdmin->TabEnabled(tab));
    QCOMPARE(admin.CancelButton(), admin.cmdResourceCancel);

    if (!typed.at(0).isEmpty())
        admin.txtResourceName->setText(typed.at(0));
    if (!typed.at(1).isEmpty())
        admin.txtResourceDescription->setPlainText(typed.at(1));
    if (!typed.at(2).isEmpty())
        admin.txtResourceModelNumber->setText(typed.at(2));
    m_server.ClearRequests();
    admin.cmdResourceSave->click();
    QFETCH(QString, statement);
    // Exactly one write followed by one fresh read of the list; a second write or a missing reload
    // fails here.
    QCOMPARE(m_server.Statements(), (QStringList{statement, kList}));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(admin.fmeManageResources->isHidden());
    QVERIFY(admin.ucResourceTree->ResourceTree()->isEnabled());
    // After the reload even the node that was right-clicked is no longer current.
    QCOMPARE(admin.ucResourceTree->ResourceTree()->CurrentNode(), -1);
    QVERIFY(admin.cmdClose->isEnabled());
    QVERIFY(admin.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
}

void tst_AdminResources::deleting_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("statements");
    // The sentence about things beneath belongs to a type with nodes below it. The statement has
    // four arguments: 3 for delete, 1 for a type, no resource key, and type key 2.
    QTest::newRow("a type with nodes below it")
        << 2 << int(dialogs::vbYes)
        << "You are about to delete \"Projectors\".\rThis will delete any Resources and Resource "
           "Types beneath it.\r\rAre you sure you want to do this?"
        << "Delete Resource Type?"
        << QStringList{"EXEC qv_InsertUpdateResources 3, 1, 0, 2", kList};
    // Resource 13 is sent together with the key of its type, 3.
    QTest::newRow("a leaf")
        << 6 << int(dialogs::vbYes)
        << "You are about to delete \"Hall\".\r\rAre you sure you want to do this?"
        << "Delete Resource?" << QStringList{"EXEC qv_InsertUpdateResources 3, 0, 13, 3", kList};
    // The expected list is empty because a refusal by the user brings no reload either.
    QTest::newRow("answered No")
        << 6 << int(dialogs::vbNo)
        << "You are about to delete \"Hall\".\r\rAre you sure you want to do this?"
        << "Delete Resource?" << QStringList{};
}

void tst_AdminResources::deleting()
{
    QFETCH(int, node);
    QFETCH(int, answer);
    frmQVAdmin& admin = Admin();
    m_answer = answer;
    // The question is answered inside this call, so m_answer must be set by now.
    Menu(node, 7);
    // A single box means that an accepted delete passes without a further message.
    QCOMPARE(m_boxes.size(), 1);
    QTEST(m_boxes.first().prompt, "question");
    QTEST(m_boxes.first().title, "title");
    QCOMPARE(m_boxes.first().flags, int(dialogs::vbYesNo));
    QTEST(m_server.Statements(), "statements");
    QVERIFY(admin.ucResourceTree->ResourceTree()->isEnabled());
    QVERIFY(admin.fmeManageResources->isHidden());
}

void tst_AdminResources::blankNameKeepsThePanel()
{
    frmQVAdmin& admin = Admin();
    // Each tuple holds the node, the menu entry and the word used in the message. Entry 2 adds a
    // type at the root even when a resource was clicked.
    for (const auto& [node, entry, kind] : {std::tuple{2, 4, QStringLiteral("Resource")},
                                            std::tuple{1, 2, QStringLiteral("Resource Type")}}) {
        m_boxes.clear();
        Menu(node, qint16(entry));
        // Blanks alone count as no name.
        admin.txtResourceName->setText(QStringLiteral("   "));
        admin.cmdResourceSave_Click();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().prompt, "Sorry, the " + kind + " cannot be blank.");
        QCOMPARE(m_boxes.first().title, "No " + kind + " Specified");
        QCOMPARE(m_boxes.first().flags, int(dialogs::vbOKOnly));
        QVERIFY(admin.fmeManageResources->isVisibleTo(&admin));
        // An open panel locks the tree, so it is closed before the next round opens its own.
        admin.cmdResourceCancel_Click();
    }
    QVERIFY(m_server.Statements().isEmpty());
}

void tst_AdminResources::aRefusedSaveIsToldAndKeepsThePanel()
{
    frmQVAdmin& admin = Admin();
    // Takes the place of the accepting row from init(): a result with a column but no row means
    // refusal.
    m_answers.Route("EXEC qv_InsertUpdateResources", rowset::Recordset({"Result"}));
    Menu(2, 4);
    admin.txtResourceName->setText(QStringLiteral("Projector"));
    admin.cmdResourceSave_Click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt,
             QStringLiteral("Sorry, the server did not save the Resource."));
    QVERIFY(admin.fmeManageResources->isVisibleTo(&admin));
    QCOMPARE(admin.txtResourceName->text(), QStringLiteral("Projector"));
    // A refused delete is told too, and the tree is read again.
    admin.cmdResourceCancel_Click();
    m_boxes.clear();
    m_server.ClearRequests();
    Menu(6, 7);
    // The first box is the question, answered Yes through m_answer; the second tells of the
    // refusal.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes.last().prompt,
             QStringLiteral("Sorry, the server did not delete the Resource."));
    QCOMPARE(m_server.Statements().last(), kList);
}

void tst_AdminResources::theBoxesRefuseTheCargoSeparator()
{
    frmQVAdmin& admin = Admin();
    // Entry 4 opens the panel for a resource, where the model and serial number boxes show too; a
    // hidden box could not take the focus.
    Menu(2, 4);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    for (QWidget* box : std::initializer_list<QWidget*>{
             admin.txtResourceName, admin.txtResourceDescription, admin.txtResourceModelNumber,
             admin.txtResourceSerialNumber}) {
        box->setFocus();
        // Sent as key events, since the rule concerns what a user types. The tree keeps a node's
        // fields in one text divided by |, so that sign inside a name would shift the fields after
        // it.
        QTest::keyClicks(box, QStringLiteral("a|b"));
    }
    QCOMPARE(admin.txtResourceName->text(), QStringLiteral("ab"));
    QCOMPARE(admin.txtResourceDescription->toPlainText(), QStringLiteral("ab"));
    QCOMPARE(admin.txtResourceModelNumber->text(), QStringLiteral("ab"));
    QCOMPARE(admin.txtResourceSerialNumber->text(), QStringLiteral("ab"));
    admin.cmdResourceCancel_Click();
    admin.hide();
}

// A click into each of the four boxes selects its whole text once the click is done (the click
// does not put the caret back in it), and Tab leaves the description with its text.
void tst_AdminResources::aClickIntoABoxSelectsItsText()
{
    frmQVAdmin& admin = Admin();
    Menu(2, 4);
    admin.show();
    admin.activateWindow();
    // Keyboard focus needs an active window, not merely an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(&admin));
    admin.txtResourceName->setText(QStringLiteral("Projector"));
    admin.txtResourceDescription->setPlainText(QStringLiteral("Ceiling mount"));
    admin.txtResourceModelNumber->setText(QStringLiteral("X1"));
    admin.txtResourceSerialNumber->setText(QStringLiteral("S-9"));
    for (QLineEdit* box :
         {admin.txtResourceName, admin.txtResourceModelNumber, admin.txtResourceSerialNumber}) {
        // A click this near the left edge would normally set the caret near the start and select
        // nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        // The selection follows once the click is over, so the comparison is repeated until it
        // holds or time runs out.
        QTRY_COMPARE(box->selectedText(), box->text());
    }
    // The description is a scrolling text widget, whose mouse events arrive at its viewport.
    QTest::mouseClick(admin.txtResourceDescription->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_COMPARE(admin.txtResourceDescription->textCursor().selectedText(),
                 QStringLiteral("Ceiling mount"));
    // With the whole text selected, a tab character typed into the box would replace it, so both
    // the focus and the text are checked.
    QTest::keyClick(admin.txtResourceDescription, Qt::Key_Tab);
    QVERIFY(!admin.txtResourceDescription->hasFocus());
    QCOMPARE(admin.txtResourceDescription->toPlainText(), QStringLiteral("Ceiling mount"));
    admin.cmdResourceCancel_Click();
    admin.hide();
}

void tst_AdminResources::openedForResourcesAlone()
{
    // Admin() is not used here, so that LoadResourceManagementTab() does the loading and the
    // choice of tab itself.
    frmQVAdmin& admin = frmQVAdmin::Form();
    // The states are collected and compared after the window has closed: a failing QCOMPARE in the
    // lambda would leave just the lambda, and the modal window would stay open.
    QList<bool> atFirst, afterCancel;
    bool closeEnabled = false;
    // Acts once the window is shown modally, not while a load waits before that.
    QTimer poll;
    poll.setInterval(10);
    // Runs inside the modal loop of LoadResourceManagementTab(), which returns after the window
    // closes. The timer is stopped first so the steps run once, and the final click on Close lets
    // the call return.
    connect(&poll, &QTimer::timeout, &admin, [&] {
        if (QApplication::activeModalWidget() != &admin)
            return;
        poll.stop();
        for (int tab = 0; tab < admin.ROZAdmin->TabCount(); ++tab)
            atFirst << admin.ROZAdmin->TabEnabled(tab);
        Menu(2, 4);
        admin.cmdResourceCancel_Click();
        for (int tab = 0; tab < admin.ROZAdmin->TabCount(); ++tab)
            afterCancel << admin.ROZAdmin->TabEnabled(tab);
        closeEnabled = admin.cmdClose->isEnabled();
        admin.cmdClose->click();
    });
    poll.start();
    admin.LoadResourceManagementTab();
    // Of the six tabs the last alone is on at first; after the cancelled panel none is, while
    // Close is on.
    QCOMPARE(atFirst, (QList<bool>{false, false, false, false, false, true}));
    QCOMPARE(afterCancel, (QList<bool>(6, false)));
    QVERIFY(closeEnabled);
}

void tst_AdminResources::screenshots()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.ucResourceTree->ResourceTree()->SetCurrentNode(3);
    QVERIFY(SaveScreen(admin, QStringLiteral("frmQVAdmin-Resources")));
    // The legend's pictures and names under its caption.
    QCOMPARE(ControlsOutsideTheirFrames(admin).join(QStringLiteral(", ")), QString());
    // The second picture shows the panel open on node 3 with the tree locked beside it.
    Menu(3, 6);
    QVERIFY(SaveScreen(admin, QStringLiteral("frmQVAdmin-Resources-Edit")));
    admin.cmdResourceCancel_Click();
}

// The widgets need the application object this macro creates. The moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_AdminResources)
#include "tst_admin_resources.moc"
