/*
 * Drives EmployeeListPanel and the check list it works on through their public members, and checks
 * the statements sent, the boxes shown and the ticks left behind. Answer scripts the replies by
 * the start of each statement, and init builds a loaded panel over three employees with an empty
 * recording. A test then sets a chooser index or ticks, calls a click handler directly and
 * compares the recorded statements with the exact text expected.
 */
#include "EmployeeListPanel.h"
#include "QVCheckList.h"
#include "Screens.h"
#include "TimeCardFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QtTest>
#include <memory>

namespace
{

// Row order becomes chooser order: index 0 is list 31 and index 1 is list 32. The tests choose by
// index and expect the key in the statement.
rowset::Recordset Lists()
{
    rowset::Recordset rows(
        {QStringLiteral("ListName"), QStringLiteral("OrganizationEmployeeListSys")});
    rows.AddRow({"Day shift", 31});
    rows.AddRow({"Night shift", 32});
    return rows;
}

// The keys are out of check list order, so ticks have to be matched by key and not by position:
// 903 belongs to row 2 and 901 to row 0.
rowset::Recordset Members()
{
    rowset::Recordset rows({QStringLiteral("ContactSys")});
    rows.AddRow({903});
    rows.AddRow({999}); // not in the check list
    rows.AddRow({901});
    return rows;
}

// The reply to a save: duplicate 1 plays a name that is already taken, 0 an accepted one, and key
// is the list key handed back.
rowset::Recordset Saved(int duplicate, int key)
{
    rowset::Recordset rows(
        {QStringLiteral("DuplicateExists"), QStringLiteral("OrganizationEmployeeListSys")});
    rows.AddRow({duplicate, key});
    return rows;
}

} // namespace

// The saved employee lists beside a wizard's employee check list.
class tst_EmployeeLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsTheChooser();
    void captionsFitTheButtons();
    void choosingTicksTheMembers();
    void newList_data();
    void newList();
    void renameRefusedKeepsTheText();
    void saveSendsEveryTick();
    void saveReportsAFailure_data();
    void saveReportsAFailure();
    void deleteLeavesTheTicks();

private:
    void Answer(int duplicate);

    // Built once with the test object, so its state carries over from one test to the next until
    // init calls Reset.
    TimeCardFixture m_fixture;
    // The page is handed to the list and the panel as their parent, which is why the two pointers
    // below are raw. They must not be used after cleanup resets the page.
    std::unique_ptr<QWidget> m_page;
    QVCheckList* m_list = nullptr;
    EmployeeListPanel* m_panel = nullptr;
};

// Scripts the replies for the panel's statements. No prefix here is the start of another, so the
// order of the tests does not matter; deletes and member inserts fall through to Stored. The flag
// is captured by value because the responder runs long after this call returns.
void tst_EmployeeLists::Answer(int duplicate)
{
    m_fixture.AnswerBy([duplicate](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetOrganizationEmployeeLists")))
            return Lists();
        if (statement.startsWith(QLatin1String("EXEC qv_GetOrganizationEmployeeListDetails")))
            return Members();
        if (statement.startsWith(QLatin1String("EXECUTE qv_InsertUpdateOrganizationEmployeeLists")))
            return Saved(duplicate, 40);
        return TimeCardFixture::Stored();
    });
}

void tst_EmployeeLists::init()
{
    m_fixture.Reset({10000000});
    Answer(0);
    m_page = std::make_unique<QWidget>();
    m_page->resize(720, 420);
    m_list = new QVCheckList(m_page.get());
    m_list->setGeometry(16, 56, 360, 340);
    m_list->AddItem(QStringLiteral("Day, Bo"), 901);
    m_list->AddItem(QStringLiteral("Lee, Ann"), 812);
    m_list->AddItem(QStringLiteral("Moe, Cy"), 903);
    m_panel =
        new EmployeeListPanel(m_page.get(), m_list, EmployeeListPanel::ReportNames::ReviewWizard());
    m_panel->LoadEmployeeLists();
    // Loading the chooser has just recorded a statement. The second Reset drops it, so tests can
    // compare the whole recording with their own statements, but it also puts back the default
    // replies, hence the repeated Answer(0).
    m_fixture.Reset({10000000});
    Answer(0);
}

void tst_EmployeeLists::cleanup()
{
    m_page.reset();
}

void tst_EmployeeLists::loadsTheChooser()
{
    // The chooser was already filled by init, so a count of 2 after this second load shows that
    // loading replaces the entries and does not append to them.
    m_panel->LoadEmployeeLists();
    QCOMPARE(m_fixture.Statements(),
             QStringList{QStringLiteral("EXECUTE qv_GetOrganizationEmployeeLists 7")});
    QCOMPARE(m_panel->cboContactList->count(), 2);
    QCOMPARE(m_panel->cboContactList->itemText(1), QStringLiteral("Night shift"));
    QCOMPARE(m_panel->cboContactList->itemData(1).toInt(), 32);
    QCOMPARE(m_panel->cboContactList->currentIndex(), -1);
    m_page->show();
    QVERIFY(SaveScreen(*m_page, QStringLiteral("EmployeeListPanel")));
}

// The four buttons have a fixed width; every caption must show whole in it.
void tst_EmployeeLists::captionsFitTheButtons()
{
    for (const QPushButton* button : {m_panel->cmdNewList, m_panel->cmdRenameList,
                                      m_panel->cmdDeleteList, m_panel->cmdSaveList}) {
        // Space taken on one side of the caption, counted twice in the check below. With a button
        // margin of 6 and a frame of 2, a caption 50 pixels wide would need a button of at least
        // 50 + 2 * 8 = 66.
        const int margin =
            button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // The ampersand marks the shortcut key and is not drawn as a character, so it must not add
        // to the width.
        const int text = button->fontMetrics().horizontalAdvance(
            QString(button->text()).remove(QLatin1Char('&')));
        QVERIFY2(text + 2 * margin <= button->width(), qPrintable(button->text()));
    }
}

void tst_EmployeeLists::choosingTicksTheMembers()
{
    // Ticks Ann Lee, who is not a member of the list, to show that choosing a list also clears
    // ticks that do not belong to it.
    m_list->SetSelected(1, true);
    // Setting the index sends nothing by itself; the member query comes from the handler called
    // next.
    m_panel->cboContactList->setCurrentIndex(1);
    m_panel->cboContactList_Click();
    QCOMPARE(m_fixture.Statements(),
             QStringList{QStringLiteral("EXEC qv_GetOrganizationEmployeeListDetails 32")});
    QVERIFY(m_list->Selected(0));
    QVERIFY(!m_list->Selected(1));
    QVERIFY(m_list->Selected(2));
}

// The sent column is the name argument expected in the save statement, empty when no save may go
// out. The shown column is the chooser text expected afterwards, empty when the save is refused.
void tst_EmployeeLists::newList_data()
{
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<int>("duplicate");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    // With typed unset the fixture leaves the box's default text alone, so the placeholder itself
    // is saved as the name.
    QTest::newRow("default") << std::optional<QString>() << 0 << "@ListName = '{Type Name of List}'"
                             << "{Type Name of List}";
    // The outer blanks are trimmed and the quote is doubled for the statement alone: the chooser
    // shows Sam's crew with one quote.
    QTest::newRow("trimmed, quote") << std::optional<QString>(QStringLiteral("  Sam's crew ")) << 0
                                    << "@ListName = 'Sam''s crew'"
                                    << "Sam's crew";
    QTest::newRow("blank") << std::optional<QString>(QStringLiteral("   ")) << 0 << ""
                           << "";
    QTest::newRow("taken") << std::optional<QString>(QStringLiteral("Day shift")) << 1
                           << "@ListName = 'Day shift'"
                           << "";
}

void tst_EmployeeLists::newList()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(int, duplicate);
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    Answer(duplicate);
    m_fixture.typed = typed;
    // This tick tells the outcomes apart: a refused save leaves it, an accepted one clears it.
    m_list->SetSelected(1, true);
    m_panel->cmdNewList_Click();
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("New List"));
    QCOMPARE(m_fixture.boxes[0].prompt, QStringLiteral("Type in the name of the list"));
    const QStringList saves =
        m_fixture.StatementsOf(QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists"));
    if (sent.isEmpty()) {
        QVERIFY(saves.isEmpty());
        return;
    }
    // Key 0 asks for a new list. The reply carries key 40, which must end up as the data of the
    // added entry.
    QCOMPARE(saves, QStringList{QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                                               "@OrganizationEmployeeListSys = 0, "
                                               "@OrganizationSys = 7, ") +
                                sent + QStringLiteral(", @IgnoreErrors = 1")});
    // Box 0 was the name prompt, so the error is the second box.
    if (shown.isEmpty()) {
        QCOMPARE(m_fixture.boxes.size(), 2);
        QCOMPARE(m_fixture.boxes[1].title, QStringLiteral("Error Saving List"));
        QCOMPARE(m_fixture.boxes[1].prompt,
                 QStringLiteral("An error occurred while saving.\rA list with this name may "
                                "already exist."));
        QCOMPARE(m_panel->cboContactList->count(), 2);
        QVERIFY(m_list->Selected(1));
        return;
    }
    QCOMPARE(m_panel->cboContactList->count(), 3);
    QCOMPARE(m_panel->cboContactList->currentIndex(), 2);
    QCOMPARE(m_panel->cboContactList->itemText(2), shown);
    QCOMPARE(m_panel->cboContactList->itemData(2).toInt(), 40);
    // Choosing the new list cleared every tick.
    QVERIFY(!m_list->Selected(1));
}

// Goes through three renames: with no list chosen nothing is asked, with a taken name the chooser
// keeps its text, and with an accepted name the text changes.
void tst_EmployeeLists::renameRefusedKeepsTheText()
{
    Answer(1);
    m_fixture.typed = QStringLiteral("Evening shift");
    m_panel->cmdRenameList_Click();
    QVERIFY(m_fixture.boxes.isEmpty()); // no list chosen
    m_panel->cboContactList->setCurrentIndex(0);
    m_panel->cmdRenameList_Click();
    // The short prefix would also catch the query that loads the lists, so a single match shows
    // that the refused rename did not reload the chooser. The save carries the existing key 31
    // where a new list sends 0.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXECUTE")),
             QStringList{QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                                        "@OrganizationEmployeeListSys = 31, @OrganizationSys = 7, "
                                        "@ListName = 'Evening shift', @IgnoreErrors = 1")});
    QCOMPARE(m_panel->cboContactList->itemText(0), QStringLiteral("Day shift"));
    Answer(0);
    m_panel->cmdRenameList_Click();
    QCOMPARE(m_panel->cboContactList->itemText(0), QStringLiteral("Evening shift"));
}

void tst_EmployeeLists::saveSendsEveryTick()
{
    m_panel->cboContactList->setCurrentIndex(1);
    m_list->SetSelected(0, true);
    m_list->SetSelected(2, true);
    m_panel->cmdSaveList_Click();
    // The stored members are cleared before the ticked ones are inserted one by one in row order;
    // clearing last would remove what was just added. Row 1 is not ticked, so 812 is not sent.
    QCOMPARE(m_fixture.Statements(),
             (QStringList{QStringLiteral("EXEC qv_DeleteOrganizationEmployeeListDetails 32"),
                          QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails 32,901"),
                          QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails 32,903")}));
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].prompt, QStringLiteral("Employee list saved successfully!"));
    QCOMPARE(m_fixture.boxes[0].flags, int(dialogs::vbInformation));
}

// The sent column counts statements up to and including the refused one. A refused clearing stops
// the save at 1; refusing 903 gives 3, after the clearing and the insert of 901. That prefix
// includes the key so that 901 still succeeds.
void tst_EmployeeLists::saveReportsAFailure_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("sent");
    QTest::newRow("members cleared") << "EXEC qv_DeleteOrganizationEmployeeListDetails" << 1;
    QTest::newRow("second member") << "EXEC qv_InsertOrganizationEmployeeListDetails 32,903" << 3;
}

void tst_EmployeeLists::saveReportsAFailure()
{
    QFETCH(QString, refused);
    QFETCH(int, sent);
    m_fixture.AnswerBy([refused](const QString& statement) {
        return statement.startsWith(refused) ? TimeCardFixture::Refused()
                                             : TimeCardFixture::Stored();
    });
    m_panel->cboContactList->setCurrentIndex(1);
    m_list->SetSelected(0, true);
    m_list->SetSelected(2, true);
    m_panel->cmdSaveList_Click();
    QCOMPARE(m_fixture.Statements().size(), sent);
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Error Saving List"));
    QCOMPARE(m_fixture.boxes[0].flags, int(dialogs::vbCritical));
}

void tst_EmployeeLists::deleteLeavesTheTicks()
{
    m_panel->cboContactList->setCurrentIndex(0);
    m_list->SetSelected(2, true);
    // Answering No must leave the recording empty, so the later comparison sees the statement of
    // the confirmed delete alone.
    m_fixture.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbNo); };
    m_panel->cmdDeleteList_Click();
    QCOMPARE(m_fixture.boxes[0].prompt,
             QStringLiteral("Are you sure you want to delete this list: Day shift?"));
    QVERIFY(m_fixture.Statements().isEmpty());
    m_fixture.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbYes); };
    m_panel->cmdDeleteList_Click();
    QCOMPARE(m_fixture.Statements(),
             QStringList{QStringLiteral("EXEC qv_DeleteOrganizationEmployeeLists 31")});
    QCOMPARE(m_panel->cboContactList->count(), 1);
    QCOMPARE(m_panel->cboContactList->currentIndex(), -1);
    QVERIFY(m_list->Selected(2));
    // The delete left no list chosen. Both earlier questions are dropped here so that an empty
    // list of boxes proves that a further click asks nothing.
    m_fixture.boxes.clear();
    m_panel->cmdDeleteList_Click();
    QVERIFY(m_fixture.boxes.isEmpty());
}

QTEST_MAIN(tst_EmployeeLists)
#include "tst_employeelists.moc"
