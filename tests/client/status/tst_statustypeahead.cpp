/*
 * Drives the editable combos of the status window, the history editor and the history review with
 * keys and pastes, and compares what each holds afterwards. A table row names a window and combo,
 * a string of steps and three results: the text, the chosen item and the part left selected.
 * combos opens the named window, Act plays the steps on the combo's line edit, and the results are
 * copied out before the window closes. The other tests follow a typed text further, into Refresh,
 * Esc and Enter. The editor and the review are reached through WhenShown, which must be set before
 * the call that opens them.
 */
#include "ContactListRows.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "StatusFixture.h"
#include "WhenShown.h"
#include "frmQVStatus.h"
#include "frmQVStatusHistoryEdit.h"
#include "frmQVStatusHistoryReview.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace
{

// What a step of the table does to the combo's text box: typed keys, "<del>" the Delete key,
// "<all>" everything selected, "<end>" the caret at the end, "<paste>x" x pasted from the
// clipboard (the box's own menu; Ctrl+V reaches the type-ahead, which swallows it).
void Act(QLineEdit* edit, const QString& steps)
{
    // Steps are divided by "|", so typed text cannot contain that character. "<all>|office |<del>"
    // gives three steps: select all, type "office " with its space, press Delete.
    for (const QString& step : steps.split(u'|', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("<del>")) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else if (step == QLatin1String("<all>")) {
            // With everything selected, the next key or paste replaces the old text instead of
            // adding to it.
            edit->selectAll();
        } else if (step == QLatin1String("<end>")) {
            // The false moves the caret without selecting, so what follows is added to the present
            // text.
            edit->end(false);
        } else if (step.startsWith(QLatin1String("<paste>"))) {
            // "<paste>" is 7 characters long, so "<paste>Attic" puts "Attic" on the clipboard.
            QApplication::clipboard()->setText(step.mid(7));
            edit->paste();
        } else {
            // Sent one key at a time, so the type-ahead answers after each character. A "\b" in
            // the step is sent as Backspace.
            QTest::keyClicks(edit, step);
        }
    }
}

} // namespace

// The type-ahead of the status windows' combos, typed into the real dialogs: each key selects
// the first item that begins with what is typed and selects the rest of it; a key that matches
// nothing is swallowed where the list limits the text; and no edit leaves a limited combo
// holding text outside its list.
class tst_StatusTypeAhead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void combos_data();
    void combos();
    void employeeTypedOutsideTheListIsNoChoice();
    void escapeInAComboCancels();
    void enterInAComboPressesTheDefaultButton();

private:
    StatusFixture m_fixture;
};

void tst_StatusTypeAhead::init()
{
    m_fixture.Reset(QDateTime(QDate(2030, 6, 3), QTime(10, 7), Qt::UTC));
    QVSettings& settings = QVMain::Settings();
    settings.ShowLocationInStatusComment = true;
    settings.ShowCustomerLocationInStatusComment = true;
    QVMain::ActiveOrganization().OrganizationSys = 57;
    QVMain::ActiveUser().SetRights({10000018});
    // The contact list call gets two contacts, which fill the names the employee rows look for;
    // any other statement gets a recordset with no contacts in it.
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return TwoContactRows();
        return rowset::Recordset({QStringLiteral("Paid")});
    });
}

void tst_StatusTypeAhead::cleanup()
{
    frmQVStatus::Unload();
}

void tst_StatusTypeAhead::combos_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");     // the combo's text afterwards
    QTest::addColumn<QString>("chosen");   // the item selected, "" for none
    QTest::addColumn<QString>("selected"); // the text selected in its box

    // "Office A" and "Office B" both begin with "of"; the first is taken, and the six characters
    // after the typed two stay selected.
    QTest::newRow("status location: the rest completed") << "status.cboLocation"
                                                         << "<all>|of"
                                                         << "Office A"
                                                         << "Office A"
                                                         << "fice A";
    // The text ends up in the item's own case, and nothing is selected since all of it was typed.
    QTest::newRow("status location: in another case") << "status.cboLocation"
                                                      << "<all>|office b"
                                                      << "Office B"
                                                      << "Office B"
                                                      << "";
    // "c" completes to "Customer 7"; no item begins with "cz", so the "z" changes neither the text
    // nor the selection left by the "c".
    QTest::newRow("status customer: a key matching nothing swallowed") << "status.cboAccounts"
                                                                       << "<all>|cz"
                                                                       << "Customer 7"
                                                                       << "Customer 7"
                                                                       << "ustomer 7";
    QTest::newRow("status return status") << "status.cboAutoReturnStatus"
                                          << "<all>|m"
                                          << "Meeting"
                                          << "Meeting"
                                          << "eeting";
    // "office " completes to "Office A" with the "A" selected. Delete removes the "A", and the
    // "Office " that is left is completed once more.
    QTest::newRow("status location: Delete completes again") << "status.cboLocation"
                                                             << "<all>|office |<del>"
                                                             << "Office A"
                                                             << "Office A"
                                                             << "A";
    // Every item begins with an empty text, yet an emptied box must not be completed to the first
    // one.
    QTest::newRow("status location: emptied is no choice") << "status.cboLocation"
                                                           << "<all>|<del>"
                                                           << ""
                                                           << ""
                                                           << "";
    // The combo goes back to "Office A", the item it held before the paste, not to an empty box.
    QTest::newRow("status location: pasted text outside the list taken back")
        << "status.cboLocation"
        << "<all>|<paste>Attic"
        << "Office A"
        << "Office A"
        << "";
    QTest::newRow("status location: pasted start completed") << "status.cboLocation"
                                                             << "<all>|<paste>Office B"
                                                             << "Office B"
                                                             << "Office B"
                                                             << "";
    // There is no "<all>" here because this combo opens empty, as the next row shows too.
    QTest::newRow("editor status: typed") << "editor.cboStatusOptions"
                                          << "co"
                                          << "Counted"
                                          << "Counted"
                                          << "unted";
    QTest::newRow("editor status: nothing matches, nothing chosen") << "editor.cboStatusOptions"
                                                                    << "q"
                                                                    << ""
                                                                    << ""
                                                                    << "";
    // The paste makes "<None>s", which is not in the list, so the entry held before returns.
    QTest::newRow("editor customer: pasted outside the list") << "editor.cboCustomer"
                                                              << "<end>|<paste>s"
                                                              << "<None>"
                                                              << "<None>"
                                                              << "";
    QTest::newRow("editor location: typed over the preselection") << "editor.cboLocation"
                                                                  << "<all>|office b"
                                                                  << "Office B"
                                                                  << "Office B"
                                                                  << "";
    QTest::newRow("review employee: typed") << "review.cboEmployee"
                                            << "<all>|le"
                                            << "Lee, Ann"
                                            << "Lee, Ann"
                                            << "e, Ann";
    // This list does not limit the text. Up to "lee, ann" the keys match "Lee, Ann" and take its
    // case; the "ie" is then kept, but no item stays chosen.
    QTest::newRow("review employee: text beyond the list kept, nothing chosen")
        << "review.cboEmployee"
        << "<all>|lee, annie"
        << "Lee, Annie"
        << ""
        << "";
    // "day, box" matches no item; Backspace leaves "Day, Bo", which must choose the entry again
    // although it was reached by deleting.
    QTest::newRow("review employee: back to an entry") << "review.cboEmployee"
                                                       << "<all>|day, box|\b"
                                                       << "Day, Bo"
                                                       << "Day, Bo"
                                                       << "";
}

void tst_StatusTypeAhead::combos()
{
    QFETCH(QString, combo);
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(QString, chosen);
    QFETCH(QString, selected);
    // "status.cboLocation" gives the window "status" and the name "cboLocation".
    const QString window = combo.section(u'.', 0, 0);
    const QString name = combo.section(u'.', 1);
    QString seenText;
    QString seenChosen;
    QString seenSelected;
    bool ran = false;
    // Shared by the three windows. It copies the results into locals because the combo may be gone
    // once its window closes, and it sets ran last, so a failed check inside leaves ran false.
    const auto check = [&](QComboBox* box) {
        QVERIFY(box->isEditable() && box->isVisible() && box->isEnabled());
        Act(box->lineEdit(), steps);
        seenText = box->currentText();
        // The index is read apart from the text, since a combo can show "Lee, Annie" while no item
        // is chosen.
        seenChosen = box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
        seenSelected = box->lineEdit()->selectedText();
        ran = true;
    };
    if (window == QLatin1String("status")) {
        auto row = std::make_shared<QVStatusRow>();
        row->Contact() = QVMain::ActiveContact();
        frmQVStatus::SelectedStatusRow() = row;
        frmQVStatus& dialog = frmQVStatus::Form();
        dialog.show();
        // Ticked before the check, which insists on a combo that is visible and enabled.
        dialog.chkAutoReturnStatus->SetValue(1);
        // The last arm takes any other name, so a further combo of this window needs an arm of its
        // own.
        check(name == QLatin1String("cboLocation")   ? dialog.cboLocation
              : name == QLatin1String("cboAccounts") ? dialog.cboAccounts
                                                     : dialog.cboAutoReturnStatus);
    } else if (window == QLatin1String("editor")) {
        WhenShown<frmQVStatusHistoryEdit>([&](frmQVStatusHistoryEdit& editor) {
            check(name == QLatin1String("cboStatusOptions") ? editor.cboStatusOptions
                  : name == QLatin1String("cboCustomer")    ? editor.cboCustomer
                                                            : editor.cboLocation);
            // Ends the editor without saving; the call below returns only after the window has
            // closed.
            editor.cmdCancel->click();
        });
        frmQVStatusHistoryEdit::AddStatusHistory(QStringLiteral("Lee, Ann"), 812,
                                                 QDate(2030, 6, 3));
    } else {
        WhenShown<frmQVStatusHistoryReview>([&](frmQVStatusHistoryReview& review) {
            check(review.cboEmployee);
            review.cmdClose->click();
        });
        frmQVStatusHistoryReview::LoadStatusHistoryReview(QString(), 0, QDate(2030, 6, 3), true, 0);
    }
    // Comes before the comparisons because some rows expect empty strings, which the untouched
    // locals would match.
    QVERIFY(ran);
    QCOMPARE(seenText, text);
    QCOMPARE(seenChosen, chosen);
    QCOMPARE(seenSelected, selected);
}

// A name typed beyond the list is no choice: Refresh asks for one and loads nothing.
void tst_StatusTypeAhead::employeeTypedOutsideTheListIsNoChoice()
{
    // Starts at -1, so a callback that never ran cannot be taken for the expected 0 statements.
    int sent = -1;
    WhenShown<frmQVStatusHistoryReview>([&](frmQVStatusHistoryReview& review) {
        // Opening the review may already have sent statements, so only those after this count
        // belong to Refresh.
        const int before = int(m_fixture.Statements().size());
        Act(review.cboEmployee->lineEdit(), QStringLiteral("<all>|zed"));
        // Emptied just before the click, so the single message expected below can only come after
        // it.
        m_fixture.boxes.clear();
        review.cmdRefresh->click();
        sent = int(m_fixture.Statements().size()) - before;
        review.cmdClose->click();
    });
    frmQVStatusHistoryReview::LoadStatusHistoryReview(QString(), 0, QDate(2030, 6, 3), true, 0);
    QCOMPARE(sent, 0);
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes.first().prompt,
             QStringLiteral("Sorry, you must select a name before reviewing status history "
                            "information."));
}

// Esc typed into a combo is the window's Cancel, as it is anywhere else in it.
void tst_StatusTypeAhead::escapeInAComboCancels()
{
    bool closed = false;
    WhenShown<frmQVStatusHistoryEdit>([&](frmQVStatusHistoryEdit& editor) {
        // Esc may delete the editor and not just hide it; the guarded pointer then turns null, and
        // both cases count as closed.
        QPointer<frmQVStatusHistoryEdit> guard = &editor;
        QTest::keyClick(editor.cboLocation->lineEdit(), Qt::Key_Escape);
        closed = !guard || !guard->isVisible();
        // If Esc did nothing, the editor is closed here so that the test fails at its check
        // instead of waiting on the open window.
        if (!closed)
            guard->cmdCancel->click();
    });
    frmQVStatusHistoryEdit::AddStatusHistory(QStringLiteral("Lee, Ann"), 812, QDate(2030, 6, 3));
    QVERIFY(closed);
    // Cancel must not save: no update may have been sent, even though the window closed.
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")).isEmpty());
}

// Enter typed into a combo is the window's default button: in the review, Refresh loads the
// history of the employee just chosen by typing, and the window stays.
void tst_StatusTypeAhead::enterInAComboPressesTheDefaultButton()
{
    QStringList loaded;
    bool open = false;
    WhenShown<frmQVStatusHistoryReview>([&](frmQVStatusHistoryReview& review) {
        QPointer<frmQVStatusHistoryReview> guard = &review;
        const int before = int(m_fixture.Statements().size());
        // "da" is completed to "Day, Bo", so an employee is chosen before Return is pressed.
        Act(review.cboEmployee->lineEdit(), QStringLiteral("<all>|da"));
        QTest::keyClick(review.cboEmployee->lineEdit(), Qt::Key_Return);
        // Skips the statements sent before the typing and keeps those that followed it.
        loaded = m_fixture.Statements().mid(before);
        // Read before the window is closed below, to show that Return did not close it.
        open = guard && guard->isVisible();
        if (guard)
            guard->cmdClose->click();
    });
    frmQVStatusHistoryReview::LoadStatusHistoryReview(QString(), 0, QDate(2030, 6, 3), true, 0);
    QVERIFY(open);
    QCOMPARE(loaded.size(), 2);
    // The first argument, 901, is the employee chosen by typing, which shows that Refresh used the
    // new choice.
    QVERIFY2(loaded.first().startsWith(QLatin1String("EXEC qv_GetPreviousStatus 901, ")),
             qPrintable(loaded.first()));
}

QTEST_MAIN(tst_StatusTypeAhead)
#include "tst_statustypeahead.moc"
