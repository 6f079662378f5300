/*
 * Runs the payroll types window against scripted rowsets and checks its statements, messages and
 * button states. AnswerTypes supplies the type list, a type's details and the name check; Open
 * shows the window, which loads the list. The window browses or edits, and in editing the Edit and
 * Delete buttons become Save and Cancel, so the same click handler does different work depending
 * on the clicks before it. Cleanup unloads the window so that a test does not inherit that state.
 */
#include "Screens.h"
#include "TimeCardFixture.h"
#include "frmQVTimeCardPayrollTypes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace
{

// The chooser rows the tests rely on: row 0 carries key 17 and row 1 carries key 18.
rowset::Recordset Types()
{
    rowset::Recordset rows({QStringLiteral("PayrollType"), QStringLiteral("PayrollTypeSys")});
    rows.AddRow({"Regular pay", 17});
    rows.AddRow({"Overtime pay", 18});
    return rows;
}

// Details of the type with key 18: Overtime and Vacation are set. The flag columns stand in the
// same order as the last six arguments of the save statement, so this row is saved back as
// 0,1,0,0,1,0.
rowset::Recordset OneType()
{
    rowset::Recordset rows({QStringLiteral("PayrollType"), QStringLiteral("Regular"),
                            QStringLiteral("Overtime"), QStringLiteral("Doubletime"),
                            QStringLiteral("Sick"), QStringLiteral("Vacation"),
                            QStringLiteral("Holiday")});
    rows.AddRow({"Overtime pay", 0, 1, 0, 0, 1, 0});
    return rows;
}

// The flag goes in as the text "0" or "1", not as an integer like the flags in OneType.
rowset::Recordset Exists(int taken)
{
    rowset::Recordset rows({QStringLiteral("PayrollTypeExists")});
    rows.AddRow({QString::number(taken)});
    return rows;
}

} // namespace

// The payroll types window against canned rowsets: the statements it sends and its states.
class tst_PayrollTypes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensBrowsingWithTheList();
    void clickShowsTheType();
    void saveNew_data();
    void saveNew();
    void editedTypeSkipsTheNameCheck();
    void keysLoadTheTypeTheyMoveTo();
    void emptyNameStaysInEditing();
    void cancelKeepsTheTicks();
    void deleteAsksFirst_data();
    void deleteAsksFirst();

private:
    frmQVTimeCardPayrollTypes& Open();
    void AnswerTypes(int taken);

    TimeCardFixture m_fixture;
};

void tst_PayrollTypes::init()
{
    m_fixture.Reset({10000000});
    AnswerTypes(0);
}

void tst_PayrollTypes::cleanup()
{
    // The window is reached through static functions and not owned by the test, so it has to be
    // unloaded here. Tests count on Open sending the list query afresh.
    frmQVTimeCardPayrollTypes::Unload();
}

void tst_PayrollTypes::AnswerTypes(int taken)
{
    m_fixture.AnswerBy([taken](const QString& statement) {
        // The list and the details come from the same procedure and differ in the second argument.
        // The list query is compared whole, because as a prefix it would also match "EXEC
        // qv_GetPayrollTypes 7,18" and return the list where details are wanted.
        if (statement == QLatin1String("EXEC qv_GetPayrollTypes 7"))
            return Types();
        // Any key gets the row of type 18, so tests using these replies should select row 1;
        // keysLoadTheTypeTheyMoveTo scripts its own to tell two types apart.
        if (statement.startsWith(QLatin1String("EXEC qv_GetPayrollTypes 7,")))
            return OneType();
        if (statement.startsWith(QLatin1String("EXEC qv_PayrollTypeCheckExists")))
            return Exists(taken);
        return TimeCardFixture::Stored();
    });
}

frmQVTimeCardPayrollTypes& tst_PayrollTypes::Open()
{
    frmQVTimeCardPayrollTypes& window = frmQVTimeCardPayrollTypes::Form();
    window.show();
    return window;
}

void tst_PayrollTypes::opensBrowsingWithTheList()
{
    frmQVTimeCardPayrollTypes& window = Open();
    QCOMPARE(m_fixture.Statements(), QStringList{QStringLiteral("EXEC qv_GetPayrollTypes 7")});
    QCOMPARE(window.lstPayrollTypes->count(), 2);
    QCOMPARE(window.lstPayrollTypes->item(1)->text(), QStringLiteral("Overtime pay"));
    QCOMPARE(window.lstPayrollTypes->item(1)->data(Qt::UserRole).toInt(), 18);
    // Nothing is selected after loading, and the disabled Edit, Delete and entry fields below
    // follow from that.
    QVERIFY(window.lstPayrollTypes->selectedItems().isEmpty());
    QVERIFY(window.lstPayrollTypes->isEnabled());
    QVERIFY(!window.txtPayrollType->isEnabled());
    QVERIFY(!window.chkHoliday->isEnabled());
    QVERIFY(!window.cmdEdit->isEnabled());
    QVERIFY(!window.cmdDelete->isEnabled());
    QCOMPARE(window.windowTitle(), QStringLiteral("Payroll Types"));
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardPayrollTypes")));
}

void tst_PayrollTypes::clickShowsTheType()
{
    frmQVTimeCardPayrollTypes& window = Open();
    // Changing the current row is enough to load the details; the key in the query, 18, is the one
    // stored in the item's user data.
    window.lstPayrollTypes->setCurrentRow(1);
    QCOMPARE(m_fixture.Statements().last(), QStringLiteral("EXEC qv_GetPayrollTypes 7,18"));
    QCOMPARE(window.txtPayrollType->text(), QStringLiteral("Overtime pay"));
    QVERIFY(window.chkOvertime->isChecked());
    QVERIFY(window.chkVacation->isChecked());
    QVERIFY(!window.chkRegular->isChecked());
    QVERIFY(window.cmdEdit->isEnabled());
    QVERIFY(window.cmdDelete->isEnabled());
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardPayrollTypes-shown")));
}

// In the save statement 0 is the key of a new type, 7 the organisation, 1 marks a save as opposed
// to a delete, and 12 is the signed-in user. The name and six flags follow; only the second,
// Overtime, is set because the test ticks that box. An empty save column means that the name is
// refused and no save may go out.
void tst_PayrollTypes::saveNew_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("save");
    QTest::newRow("new") << "Overtime pay" << 0 << "EXEC qv_PayrollTypeCheckExists 'Overtime pay',7"
                         << "EXEC qv_InsertUpdatePayrollTypes 0,7,1,12,'Overtime pay',0,1,0,0,0,0";
    QTest::newRow("quote")
        << "Sam's hours" << 0 << "EXEC qv_PayrollTypeCheckExists 'Sam''s hours',7"
        << "EXEC qv_InsertUpdatePayrollTypes 0,7,1,12,'Sam''s hours',0,1,0,0,0,0";
    QTest::newRow("taken") << "Regular pay" << 1 << "EXEC qv_PayrollTypeCheckExists 'Regular pay',7"
                           << "";
}

void tst_PayrollTypes::saveNew()
{
    QFETCH(QString, name);
    QFETCH(int, taken);
    QFETCH(QString, check);
    QFETCH(QString, save);
    AnswerTypes(taken);
    frmQVTimeCardPayrollTypes& window = Open();
    // New hides its own button and turns Edit into Save, so the cmdEdit_Click below saves. The
    // list is locked meanwhile, which keeps the selection from changing under the edit.
    window.cmdNew_Click();
    QVERIFY(window.cmdNew->isHidden());
    QCOMPARE(window.cmdEdit->text(), QStringLiteral("&Save"));
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("C&ancel"));
    QVERIFY(!window.lstPayrollTypes->isEnabled());
    window.txtPayrollType->setText(name);
    window.chkOvertime->setChecked(true);
    m_fixture.boxes.clear();
    window.cmdEdit_Click();
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_PayrollTypeCheckExists")),
             QStringList{check});
    const QStringList saves =
        m_fixture.StatementsOf(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes"));
    // On a taken name the window stays in editing with the whole name selected, ready to be typed
    // over.
    if (save.isEmpty()) {
        QVERIFY(saves.isEmpty());
        QCOMPARE(m_fixture.boxes.size(), 1);
        QCOMPARE(m_fixture.boxes[0].prompt,
                 QStringLiteral("Sorry, that payroll name already exists.\rPlease enter a new "
                                "payroll name."));
        QCOMPARE(window.cmdEdit->text(), QStringLiteral("&Save"));
        QCOMPARE(window.txtPayrollType->selectedText(), name);
        return;
    }
    QCOMPARE(saves, QStringList{save});
    // A successful save ends with a fresh list query. The reload leaves no type selected, so Edit
    // is back under its own caption but disabled.
    QCOMPARE(m_fixture.Statements().last(), QStringLiteral("EXEC qv_GetPayrollTypes 7"));
    QVERIFY(m_fixture.boxes.isEmpty());
    QVERIFY(!window.cmdNew->isHidden());
    QCOMPARE(window.cmdEdit->text(), QStringLiteral("&Edit"));
    QVERIFY(!window.cmdEdit->isEnabled());
    QVERIFY(window.lstPayrollTypes->isEnabled());
}

void tst_PayrollTypes::editedTypeSkipsTheNameCheck()
{
    frmQVTimeCardPayrollTypes& window = Open();
    window.lstPayrollTypes->setCurrentRow(1);
    window.cmdEdit_Click();
    QCOMPARE(window.txtPayrollType->selectedText(), QStringLiteral("Overtime pay"));
    // The new name is one the list already holds, so this shows that the name check is tied to new
    // types: an edit goes straight to the save. The statement has key 18 in place of 0 and keeps
    // the Overtime and Vacation flags that were loaded.
    window.txtPayrollType->setText(QStringLiteral("Regular pay"));
    window.cmdEdit_Click();
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_PayrollTypeCheckExists")).isEmpty());
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes")),
             QStringList{QStringLiteral(
                 "EXEC qv_InsertUpdatePayrollTypes 18,7,1,12,'Regular pay',0,1,0,0,1,0")});
}

// The keys move the current type as a click does: Down from the first type loads the second,
// and its edit saves the second type's own name and flags under its own key.
void tst_PayrollTypes::keysLoadTheTypeTheyMoveTo()
{
    // AnswerTypes gives the same details for both keys and could not show which type was loaded.
    // Here 17 has Regular and Holiday set while 18 has Overtime and Vacation, so a stale field
    // shows up.
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement == QLatin1String("EXEC qv_GetPayrollTypes 7"))
            return Types();
        if (statement == QLatin1String("EXEC qv_GetPayrollTypes 7,17")) {
            rowset::Recordset rows({QStringLiteral("PayrollType"), QStringLiteral("Regular"),
                                    QStringLiteral("Overtime"), QStringLiteral("Doubletime"),
                                    QStringLiteral("Sick"), QStringLiteral("Vacation"),
                                    QStringLiteral("Holiday")});
            rows.AddRow({"Regular pay", 1, 0, 0, 0, 0, 1});
            return rows;
        }
        if (statement == QLatin1String("EXEC qv_GetPayrollTypes 7,18"))
            return OneType();
        return TimeCardFixture::Stored();
    });
    frmQVTimeCardPayrollTypes& window = Open();
    // The test sends real mouse and key events, which need the window on screen and its items laid
    // out before a click position is taken.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget& list = *window.lstPayrollTypes;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(0)).center());
    QCOMPARE(window.txtPayrollType->text(), QStringLiteral("Regular pay"));
    QVERIFY(window.chkHoliday->isChecked());
    // Moves from row 0 to row 1. Holiday has to go off and Vacation on, so the second type's flags
    // must replace the first's and not be added to them.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(window.txtPayrollType->text(), QStringLiteral("Overtime pay"));
    QVERIFY(!window.chkHoliday->isChecked() && window.chkVacation->isChecked());
    // The first click starts editing and the second saves. Unlike a direct handler call, click()
    // does nothing on a disabled button, so this also shows that the key press left Edit enabled.
    window.cmdEdit->click();
    window.cmdEdit->click();
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes")),
             QStringList{QStringLiteral(
                 "EXEC qv_InsertUpdatePayrollTypes 18,7,1,12,'Overtime pay',0,1,0,0,1,0")});
}

void tst_PayrollTypes::emptyNameStaysInEditing()
{
    frmQVTimeCardPayrollTypes& window = Open();
    window.cmdNew_Click();
    window.cmdEdit_Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].prompt, QStringLiteral("You must enter a payroll name."));
    QCOMPARE(m_fixture.boxes[0].flags, int(dialogs::vbCritical));
    QCOMPARE(m_fixture.boxes[0].title, dialogs::DefaultTitle());
    QCOMPARE(window.cmdEdit->text(), QStringLiteral("&Save"));
    // The one statement is the list query from opening the window: an empty name is refused before
    // the name check is sent.
    QCOMPARE(m_fixture.Statements().size(), 1);
}

void tst_PayrollTypes::cancelKeepsTheTicks()
{
    frmQVTimeCardPayrollTypes& window = Open();
    window.cmdNew_Click();
    window.txtPayrollType->setText(QStringLiteral("Sick days"));
    window.chkSick->setChecked(true);
    // While editing, this handler cancels and does not delete. The typed name is cleared, but the
    // Sick box keeps its tick and is merely disabled.
    window.cmdDelete_Click();
    QVERIFY(window.txtPayrollType->text().isEmpty());
    QVERIFY(window.chkSick->isChecked());
    QVERIFY(!window.chkSick->isEnabled());
    QCOMPARE(window.cmdDelete->text(), QStringLiteral("&Delete"));
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes")).isEmpty());
}

// A delete goes through the save procedure with 0 in third place and without name or flags: 18 is
// the type, 7 the organisation and 12 the user.
void tst_PayrollTypes::deleteAsksFirst_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("yes") << int(dialogs::vbYes)
                         << QStringList{"EXEC qv_InsertUpdatePayrollTypes 18,7,0,12"};
    QTest::newRow("no") << int(dialogs::vbNo) << QStringList{};
}

void tst_PayrollTypes::deleteAsksFirst()
{
    QFETCH(int, button);
    QFETCH(QStringList, sent);
    frmQVTimeCardPayrollTypes& window = Open();
    // The window opens with Delete disabled. It is enabled by hand to try the handler's own check
    // for a missing selection, which shows a message and no question.
    window.cmdDelete->setEnabled(true);
    window.cmdDelete_Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].prompt,
             QStringLiteral("You must select a payroll name to delete."));

    window.lstPayrollTypes->setCurrentRow(1);
    // Drops that message so that the confirmation is boxes[0]. The answer is set before the click
    // because the box is answered while the handler runs.
    m_fixture.boxes.clear();
    m_fixture.answer = [button](const dialogs::BoxRequest&) { return button; };
    window.cmdDelete_Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Confirm Deletion"));
    QCOMPARE(m_fixture.boxes[0].prompt,
             QStringLiteral("Are you sure you want to permanately delete the payroll name "
                            "'Overtime pay'?\r\rThis action cannot be undone!\r\rThis payroll "
                            "name will no longer be available."));
    QCOMPARE(m_fixture.boxes[0].flags, int(dialogs::vbCritical + dialogs::vbYesNo));
    // Statements were not cleared after the first attempt, so the "no" row also proves that
    // deleting with nothing selected sent nothing.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_InsertUpdatePayrollTypes")), sent);
}

QTEST_MAIN(tst_PayrollTypes)
#include "tst_payrolltypes.moc"
