/*
 * Drives the time card review wizard through its five pages and checks what it shows, sends,
 * prints and writes. The pages count from 0: employees, cards, details, export options and
 * results. A scripted server stands behind the window: AnswerCards installs a function that reads
 * each statement and answers with rows built from kCards, Contacts and DetailsOf, so sums and row
 * numbers are known beforehand. A typical test calls Open, then ListCards to reach the card page,
 * then a click handler or a key press, and compares the page, the grids, the statements and the
 * message boxes that m_fixture recorded. The answers must be in place before the window is made,
 * because it already asks for data while it opens.
 */
#include "CutCells.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "LockedFolder.h"
#include "PdfPages.h"
#include "PrinterChoice.h"
#include "QVCheckList.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "TimeCardFixture.h"
#include "frmQVStatusHistoryReview.h"
#include "frmQVTimeCardsReview.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// One canned time card. timeCardSys is the key DetailsOf looks up, and contactSys ties the card to
// a row of Contacts. The order in kCards is also the order of an employee's cards in the card
// list.
struct Card {
    qint32 timeCardSys;
    qint32 contactSys;
    const char* name;
    const char* start;
    const char* end;
};

// Ann's two cards overlap on 5 to 9 June; Bo and Cy have one each.
const Card kCards[] = {
    {501, 812, "Ann Lee", "6/3/2030", "6/9/2030"},
    {502, 812, "Ann Lee", "6/5/2030", "6/11/2030"},
    {601, 901, "Bo Day", "6/3/2030", "6/9/2030"},
    {701, 903, "Cy Moe", "6/3/2030", "6/9/2030"},
};

// The row order gives the list indexes the tests pass around: 0 is Bo (901), 1 is Ann (812), 2 is
// Cy (903).
rowset::Recordset Contacts()
{
    rowset::Recordset rows({QStringLiteral("LastName"), QStringLiteral("FirstName"),
                            QStringLiteral("ContactSys"), QStringLiteral("OrganizationSys")});
    rows.AddRow({"Day", "Bo", 901, 7});
    rows.AddRow({"Lee", "Ann", 812, 7});
    rows.AddRow({"Moe", "Cy", 903, 7});
    return rows;
}

// Picks one employee's cards out of kCards: 812 gives 501 and then 502. A key that has no card
// gives the columns with no rows, which printsTheTitleWholeAtThePagesWidth uses as an empty table
// to fill itself.
rowset::Recordset CardsOf(qint32 contactSys)
{
    rowset::Recordset rows({QStringLiteral("EmployeeName"), QStringLiteral("ContactSys"),
                            QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                            QStringLiteral("DateCreated"), QStringLiteral("CreatedByName"),
                            QStringLiteral("TimeCardSys")});
    for (const Card& card : kCards)
        if (card.contactSys == contactSys)
            rows.AddRow({card.name, card.contactSys, card.start, card.end,
                         QDateTime(QDate(2030, 6, 12), QTime(9, 30)), "Ann Lee", card.timeCardSys});
    return rows;
}

// The work entries of one card, one row for each day and payroll type. The switch has no default
// on purpose of use: a key outside the four, such as 0, gives the bare columns.
rowset::Recordset DetailsOf(qint32 timeCardSys)
{
    rowset::Recordset rows({QStringLiteral("PayrollTypeSys"), QStringLiteral("PayrollType"),
                            QStringLiteral("WorkDate"), QStringLiteral("PaidTime")});
    switch (timeCardSys) {
    case 501:
        // Card 501 sums to 8.00 + 7.50 = 15.50. The half hour of lunch on 5 June must stay out of
        // that sum, so a total of 16.00 would mean it was counted.
        rows.AddRow({17, "Regular", "6/3/2030", 8.0});
        rows.AddRow({17, "Regular", "6/5/2030", 7.5});
        rows.AddRow({4, "Lunch", "6/5/2030", 0.5});
        break;
    case 502:
        // 5 June is on card 501 too, with 7.50 hours. The different value here shows at once if an
        // entry lands in the other card's block.
        rows.AddRow({17, "Regular", "6/5/2030", 6.25});
        // The sole overtime entry in the data. It makes the details grid grow an Overtime column,
        // which has to stay empty in the block of card 501.
        rows.AddRow({18, "Overtime", "6/6/2030", 2.0});
        break;
    case 601:
        rows.AddRow({17, "Regular", "6/4/2030", 8.0});
        break;
    case 701:
        rows.AddRow({17, "Regular", "6/4/2030", 4.0});
        break;
    }
    return rows;
}

// The number after the last comma-free prefix: "EXEC qv_GetTimeCards 7,812,..." gives 812.
qint32 Argument(const QString& statement, int position)
{
    // Everything after the second space is kept, so the space inside a quoted date such as
    // '20300601 00:00' does not cut the argument list short.
    const QString arguments = statement.section(QLatin1Char(' '), 2);
    // Positions count from 0. An argument that is absent or not a number comes back as 0, which
    // matches no card and no employee.
    return arguments.section(QLatin1Char(','), position, position).toInt();
}

} // namespace

// The Review Time Cards wizard against canned rowsets: its moves, single-user mode, the card
// list with deletion, the details view and its printing.
class tst_TimeCardsReview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test and around each row of a data-driven one.
    // The other slots are tests run in the order declared here, and a slot ending in _data fills
    // the table for the test of the same name.
    void init();
    void cleanup();

    void opensOnTheEmployees();
    void theFirstKeysTickAnEmployee();
    void singleUserSeesOwnCards();
    void theSColumnTicksBySpace();
    void movesAreChecked();
    void headerClickTogglesAll();
    void rangeSentAsDates();
    void buttonsWaitDuringAMove();
    void closedWhileLoadingGoesAfterwards();
    void detailsStayInTheirCardsBlock();
    void spaceOnADayOpensItsHistory();
    void lunchColumnOnlyWhenShown_data();
    void lunchColumnOnlyWhenShown();
    void deleteCountsConfirmedDeletions_data();
    void deleteCountsConfirmedDeletions();
    void printWithoutATickPrintsNothing();
    void enterOnTheDetailsGoesOn_data();
    void enterOnTheDetailsGoesOn();
    void printsTickedCards_data();
    void printsTickedCards();
    void printsTheTitleWholeAtThePagesWidth();
    void exportsTheDetails_data();
    void exportsTheDetails();
    void exportChecks_data();
    void exportChecks();

private:
    // Gives the shared window, shown, with the range set to 1 to 14 June 2030.
    frmQVTimeCardsReview& Open();
    // Ticks the employees, moves to the card list and checks the cards of the rows given.
    void ListCards(frmQVTimeCardsReview& window, const QList<int>& employees,
                   const QList<int>& cards);
    // Makes the fixture answer from the canned rows. The callback gets the key of a card to be
    // deleted and returns whether the server accepts it; without a callback every deletion is
    // accepted.
    void AnswerCards(std::function<bool(qint32 timeCardSys)> deletes = {});

    // Shared by all the tests: it holds the statements sent, the message boxes raised and the
    // reply given to them. init resets it before each run.
    TimeCardFixture m_fixture;
};

void tst_TimeCardsReview::init()
{
    // With 10000019 the wizard opens on the employee page. The tests that need single-user mode
    // reset again with 10000018 and then call AnswerCards once more.
    m_fixture.Reset({10000019});
    AnswerCards();
}

void tst_TimeCardsReview::cleanup()
{
    // The window is reached through static calls, so without this the next test could meet the
    // page and the ticks that this one left.
    frmQVTimeCardsReview::Unload();
}

void tst_TimeCardsReview::AnswerCards(std::function<bool(qint32)> deletes)
{
    // The callback is captured by value because the fixture keeps this function and calls it long
    // after AnswerCards has returned. The branches compare prefixes, and "EXEC " does not match a
    // statement that starts with "EXECUTE".
    m_fixture.AnswerBy([deletes](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return Contacts();
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCards ")))
            return CardsOf(Argument(statement, 1));
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCardDetails ")))
            return DetailsOf(Argument(statement, 0));
        if (statement.startsWith(QLatin1String("EXEC qv_TimeCardDelete ")))
            return !deletes || deletes(Argument(statement, 0)) ? TimeCardFixture::Stored()
                                                               : TimeCardFixture::Refused();
        // The export's lookup gets all three contacts, whatever keys it asked for.
        if (statement.startsWith(QLatin1String("EXEC qv_GetContactInfoFromList")))
            return Contacts();
        if (statement.startsWith(QLatin1String("EXEC qv_GetPayrollTypes")))
            return rowset::Recordset(
                {QStringLiteral("PayrollType"), QStringLiteral("PayrollTypeSys")});
        // Whatever no branch above recognises is answered with a table without rows, so an
        // unexpected statement raises no error here. Tests that care about a statement check it
        // through StatementsOf.
        return rowset::Recordset(
            {QStringLiteral("ListName"), QStringLiteral("OrganizationEmployeeListSys")});
    });
}

frmQVTimeCardsReview& tst_TimeCardsReview::Open()
{
    frmQVTimeCardsReview& window = frmQVTimeCardsReview::Form();
    // The range covers all the cards in kCards. It also shows up in the statements as 20300601 and
    // 20300614 and in the export file names as 06012030 and 06142030, so a change here has to be
    // followed there.
    window.datStart->setDate(QDate(2030, 6, 1));
    window.datEnd->setDate(QDate(2030, 6, 14));
    window.show();
    return window;
}

// The two lists count differently: employees are list indexes from 0, cards are grid rows from 1.
// With employees {0, 1} the card rows are 1 for 601, 2 for 501 and 3 for 502. At least one
// employee is needed, or the wizard refuses the move and the page check below fails.
void tst_TimeCardsReview::ListCards(frmQVTimeCardsReview& window, const QList<int>& employees,
                                    const QList<int>& cards)
{
    for (int employee : employees)
        window.lstContactNames->SetSelected(employee, true);
    // The handler is called directly, so the move has ended, with the cards loaded, by the time it
    // returns.
    window.cmdNext_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    for (int card : cards)
        window.sprTimeCards->SetValue(card, frmQVTimeCardsReview::colSelect, 1);
}

void tst_TimeCardsReview::opensOnTheEmployees()
{
    frmQVTimeCardsReview& window = Open();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 0);
    QVERIFY(!window.blnSingleUserMode);
    QCOMPARE(window.lstContactNames->count(), 3);
    QCOMPARE(window.lstContactNames->item(1)->text(), QStringLiteral("Lee, Ann"));
    QVERIFY(!window.cmdBack->isEnabled());
    QVERIFY(window.cmdNext->isEnabled());
    QVERIFY(window.cmdTCDelete->isEnabled());
    QVERIFY(window.lblLunchCalculation->isHidden());
    // The comparison is with the whole list, so it also shows that the contacts were asked for
    // once, and for organization 7.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXECUTE qv_GetContactList")),
             QStringList{QStringLiteral("EXECUTE qv_GetContactList 7")});
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetPayrollTypes")),
             QStringList{QStringLiteral("EXEC qv_GetPayrollTypes 7")});
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardsReview-contacts")));
}

// By keys alone: the window opens with the keys in the employee list, not on the page strip,
// so the first Space ticks the employee the keys are on.
void tst_TimeCardsReview::theFirstKeysTickAnEmployee()
{
    frmQVTimeCardsReview& window = Open();
    // Qt reports a focus widget only while one of the application's windows is active, so the test
    // waits for that before it asks.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus, window.lstContactNames);
    // Moving the current row does not tick it. The tick checked below can therefore come from the
    // Space key alone.
    window.lstContactNames->setCurrentRow(1);
    QTest::keyClick(focus, Qt::Key_Space);
    QVERIFY(window.lstContactNames->Selected(1));
}

void tst_TimeCardsReview::singleUserSeesOwnCards()
{
    // init has already run with the other value, so the fixture is set up again before the window
    // is first asked for.
    m_fixture.Reset({10000018});
    AnswerCards();
    // Open is not used here: in this mode the cards are loaded while the window is being made,
    // before a range could be set from outside.
    frmQVTimeCardsReview& window = frmQVTimeCardsReview::Form();
    QVERIFY(window.blnSingleUserMode);
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXECUTE qv_GetContactList")).isEmpty());
    const QStringList requests = m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetTimeCards"));
    QCOMPARE(requests.size(), 1);
    // The dates are the window's own at this point, so the comparison stops at the quote that
    // opens the first one. 812 is sent although no employee was ticked.
    QVERIFY(requests[0].startsWith(QStringLiteral("EXEC qv_GetTimeCards 7,812,'")));
    QCOMPARE(window.sprTimeCards->MaxRows(), 2);
    QVERIFY(!window.cmdTCDelete->isEnabled());
    QVERIFY(!window.cmdBack->isEnabled());
    QVERIFY(!window.tabReviewTimeCards->TabEnabled(0));
    // The export page is closed in this mode, which is why Next is disabled on the details page
    // further down.
    QVERIFY(!window.tabReviewTimeCards->TabEnabled(3));
    window.sprTimeCards->SetValue(1, frmQVTimeCardsReview::colSelect, 1);
    window.cmdTCView_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    QVERIFY(!window.cmdNext->isEnabled());
    window.show();
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardsReview-single-user")));
}

// The S column is a check box for the keys too: Space on its cell ticks and clears the card.
void tst_TimeCardsReview::theSColumnTicksBySpace()
{
    m_fixture.Reset({10000018});
    AnswerCards();
    frmQVTimeCardsReview& window = frmQVTimeCardsReview::Form();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SpreadGrid& cards = *window.sprTimeCards;
    QCOMPARE(cards.MaxRows(), 2);
    cards.setFocus();
    // Qt's own calls count cells from 0 while Value and Text of the grid count from 1. Current
    // cell row 1 is therefore card row 2 in the checks that follow.
    cards.setCurrentCell(1, frmQVTimeCardsReview::colSelect - 1);
    QTest::keyClick(cards.viewport(), Qt::Key_Space);
    QCOMPARE(cards.Value(2, frmQVTimeCardsReview::colSelect), 1);
    // The other card has to stay as it was: the key acts on the current cell and not on the whole
    // column.
    QCOMPARE(cards.Value(1, frmQVTimeCardsReview::colSelect), 0);
    QTest::keyClick(cards.viewport(), Qt::Key_Space);
    QCOMPARE(cards.Value(2, frmQVTimeCardsReview::colSelect), 0);
}

void tst_TimeCardsReview::movesAreChecked()
{
    frmQVTimeCardsReview& window = Open();
    // Nobody is ticked yet, so the move must be refused with a box and the page must stay.
    window.cmdNext_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 0);
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("No Contact Selected"));

    ListCards(window, {0, 1}, {});
    // One request goes out for each ticked employee, in list order. As the list holds just these
    // two, it also shows that the refused move above sent none.
    const QStringList requests = m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetTimeCards"));
    QCOMPARE(requests,
             (QStringList{
                 QStringLiteral("EXEC qv_GetTimeCards 7,901,'20300601 00:00','20300614 00:00'"),
                 QStringLiteral("EXEC qv_GetTimeCards 7,812,'20300601 00:00','20300614 00:00'")}));
    // One card of Bo's and two of Ann's, appended under each other.
    QCOMPARE(window.sprTimeCards->MaxRows(), 3);
    QCOMPARE(window.sprTimeCards->Text(1, frmQVTimeCardsReview::colEmployeeName),
             QStringLiteral("Bo Day"));
    // The rowset carries 12 June with the time 9:30; the grid shows the day alone.
    QCOMPARE(window.sprTimeCards->Text(1, frmQVTimeCardsReview::colDateCreated),
             QStringLiteral("6/12/2030"));
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardsReview-cards")));

    m_fixture.boxes.clear();
    window.cmdTCView_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Select Timecard"));
    QCOMPARE(m_fixture.boxes[0].prompt,
             QStringLiteral("Sorry, you must select a timecard before continuing."));
    // A move disables the buttons while it runs, so a refused one has to give Next back or the
    // user would be stuck on this page.
    QVERIFY(window.cmdNext->isEnabled());

    // Both ends of the range count as days: one week from 1 June ends on 1 + 6 = 7 June, two weeks
    // on 1 + 13 = 14 June.
    window.cmdOneWeek_Click();
    QCOMPARE(window.datEnd->date(), QDate(2030, 6, 7));
    window.cmdTwoWeeks_Click();
    QCOMPARE(window.datEnd->date(), QDate(2030, 6, 14));
}

// While the card list loads, Next and Back take no click; afterwards they stand for page 2.
void tst_TimeCardsReview::buttonsWaitDuringAMove()
{
    frmQVTimeCardsReview& window = Open();
    window.lstContactNames->SetSelected(1, true);
    QList<bool> duringLoad;
    // Installed after Open, so the opening still got the usual answers. The function runs while
    // the window waits for its rows, which makes it the place to look at the buttons in the middle
    // of a move.
    m_fixture.AnswerBy([&window, &duringLoad](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCards ")))
            duringLoad << window.cmdNext->isEnabled() << window.cmdBack->isEnabled();
        return CardsOf(812);
    });
    window.cmdNext_Click();
    // Exactly two values are expected, one for each button, so this also shows that a single
    // request was sent for the one ticked employee.
    QCOMPARE(duringLoad, (QList<bool>{false, false}));
    QVERIFY(window.cmdNext->isEnabled());
    QVERIFY(window.cmdBack->isEnabled());
}

// The range is sent as the cards store their dates: days, without the shift between the zones.
void tst_TimeCardsReview::rangeSentAsDates()
{
    // Set before the window exists, with different values for the two sides, so that any
    // conversion between them would move the dates or the 00:00 in the statement.
    QVMain::Settings().ServerTimeZoneOffset = 300;
    QVMain::Settings().ClientTimeZoneOffset = -60;
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {1}, {});
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // the offsets would stay set.
    QVMain::Settings().ServerTimeZoneOffset = 0;
    QVMain::Settings().ClientTimeZoneOffset = 0;
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetTimeCards")),
             QStringList{
                 QStringLiteral("EXEC qv_GetTimeCards 7,812,'20300601 00:00','20300614 00:00'")});
}

// Closing the window while the card list waits for the server hides it; it goes once the load
// has ended.
void tst_TimeCardsReview::closedWhileLoadingGoesAfterwards()
{
    frmQVTimeCardsReview& window = Open();
    window.lstContactNames->SetSelected(0, true);
    window.lstContactNames->SetSelected(1, true);
    // The window is closed inside the first of two requests. Bo is asked for first, so Ann's
    // request still has to follow after the close.
    m_fixture.AnswerBy([&window](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCards 7,901,")))
            window.close();
        return CardsOf(Argument(statement, 1));
    });
    QPointer<frmQVTimeCardsReview> guard(&window);
    window.cmdNext_Click();
    // The window must outlive the handler that is still running on it. Only its visibility has
    // changed at this point.
    QVERIFY(guard);
    QVERIFY(!window.isVisible());
    // Closing does not break off the load: both requests were sent and all 1 + 2 cards arrived.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetTimeCards")).size(), 2);
    QCOMPARE(window.sprTimeCards->MaxRows(), 3);
    // QTRY_VERIFY runs the event loop, and that is when the window goes. Nothing may use the
    // window reference from here on.
    QTRY_VERIFY(!guard);
    QVERIFY(!frmQVTimeCardsReview::IsLoaded());
}

void tst_TimeCardsReview::headerClickTogglesAll()
{
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {1}, {});
    window.sprTimeCards_HeaderClick(1);
    QVERIFY(window.HasSelectedTimeCards());
    // Row 2 is looked at by itself to show that the click reached the last of Ann's two cards and
    // not just the first.
    QCOMPARE(window.sprTimeCards->Value(2, frmQVTimeCardsReview::colSelect), 1);
    window.sprTimeCards_HeaderClick(1);
    QVERIFY(!window.HasSelectedTimeCards());
}

void tst_TimeCardsReview::detailsStayInTheirCardsBlock()
{
    frmQVTimeCardsReview& window = Open();
    // Card rows 1 and 2 are 501 and 502, both Ann's. They share 5 to 9 June, so a day is not
    // enough to tell which block a value belongs in.
    ListCards(window, {1}, {1, 2});
    window.cmdTCView_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    const SpreadGrid& grid = *window.sprTimeCardDetails;
    // Rows: 1 keys; 2 title, 3-9 days 3-9 June, 10 TOTAL; 11 title, 12-18 days 5-11 June, 19.
    QCOMPARE(grid.MaxRows(), 19);
    // The row labels are those numbers: the first shown row, the first title, reads 2.
    QVERIFY(grid.RowHidden(1));
    // The model counts rows from 0, hence row - 1. The sample takes the first title, a day, both
    // totals and the second title.
    for (int row : {2, 3, 10, 11, 19})
        QCOMPARE(grid.model()->headerData(row - 1, Qt::Vertical).toString(), QString::number(row));
    // Row 0 holds the column headers. Column 4 is the row label, then comes one column for each
    // payroll type found on the cards, then Total. Lunch has no column because its setting is off.
    QCOMPARE(grid.Text(0, 5), QStringLiteral("Regular"));
    QCOMPARE(grid.Text(0, 6), QStringLiteral("Overtime"));
    QCOMPARE(grid.Text(0, 7), QStringLiteral("Total"));
    QCOMPARE(grid.Text(2, 4), QStringLiteral("Ann Lee for 6/3/2030 to 6/9/2030"));
    QCOMPARE(grid.Text(5, 4), QStringLiteral("Wed 06/05"));
    // The first card's 5 June keeps its own value; the second card's lands in its own block.
    QCOMPARE(grid.Text(5, 5), QStringLiteral("7.50"));
    QCOMPARE(grid.Text(12, 5), QStringLiteral("6.25"));
    QCOMPARE(grid.Text(13, 6), QStringLiteral("2.00"));
    // Row 6 is 6 June in the first block. The overtime of that day is on the second card, so this
    // cell has to be empty.
    QCOMPARE(grid.Text(6, 6), QString());
    QCOMPARE(grid.Text(10, 4), QStringLiteral("TOTAL:"));
    // 8.00 + 7.50; the lunch of 0.50 is on neither this sum nor the row total.
    QCOMPARE(grid.Text(10, 5), QStringLiteral("15.50"));
    QCOMPARE(grid.Text(10, 7), QStringLiteral("15.50"));
    QCOMPARE(grid.Text(19, 5), QStringLiteral("6.25"));
    QCOMPARE(grid.Text(19, 6), QStringLiteral("2.00"));
    // 6.25 regular + 2.00 overtime.
    QCOMPARE(grid.Text(19, 7), QStringLiteral("8.25"));
    QCOMPARE(grid.Text(13, 7), QStringLiteral("2.00"));
    // One key for each ticked card, not for each employee, so Ann is listed twice. The export
    // sends its keys in the same form.
    QCOMPARE(window.strSelectedContactSys, QStringLiteral("812,812"));
    QCOMPARE(grid.BackColor(2, 4), QColor(255, 255, 0));
    QCOMPARE(grid.BackColor(10, 4), QColor(199, 227, 248));
    QCOMPARE(grid.BackColor(10, 6), QColor(199, 227, 248));
    QCOMPARE(grid.BackColor(11, 6), QColor(255, 255, 0));
    // The first title carries no page break, as that would put an empty page in front; each later
    // card starts a page of its own.
    QVERIFY(!grid.RowPageBreak(2));
    QVERIFY(grid.RowPageBreak(11));
    QCOMPARE(grid.CellFont(2, 4).pointSize(), 12);
    QCOMPARE(grid.CellFont(3, 4).family(), QStringLiteral("Courier New"));
    QVERIFY(grid.CellFont(10, 5).bold());
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardsReview-details")));
}

// The double click on a day has a key: Space on the day's cell opens that day's history for the
// card's employee; on a title row it opens nothing.
void tst_TimeCardsReview::spaceOnADayOpensItsHistory()
{
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {1}, {1});
    window.cmdTCView_Click();
    SpreadGrid& grid = *window.sprTimeCardDetails;
    QList<QDate> opened;
    // The review waits in its own loop: it is closed once it shows.
    QTimer closer;
    // The key press does not return until the review has closed, so the closing must come from a
    // timer that is already running. It notes the day first, since the review's fields are of use
    // only while it is there.
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, [&] {
        frmQVStatusHistoryReview* review = frmQVStatusHistoryReview::IfLoaded();
        if (review && review->isVisible()) {
            opened << review->datStart->date();
            review->cmdClose->click();
        }
    });
    closer.start();
    // Takes a grid row counted from 1 and puts the current cell on its label column. Row 5 is the
    // third day under the title in row 2: 3 June is row 3, so 5 June is row 5.
    const auto press = [&](int row) {
        grid.setFocus(Qt::TabFocusReason);
        grid.setCurrentCell(row - 1, frmQVTimeCardsReview::colDetailLabel - 1);
        QTest::keyClick(&grid, Qt::Key_Space);
        QCoreApplication::processEvents();
    };
    press(5); // Wed 06/05
    QCOMPARE(opened, QList<QDate>{QDate(2030, 6, 5)});
    press(2); // the card's title
    // The count is unchanged, so the title row opened no second review.
    QCOMPARE(opened.size(), 1);
}

void tst_TimeCardsReview::lunchColumnOnlyWhenShown_data()
{
    QTest::addColumn<int>("showLunch");
    // Holds the header expected in column 6. When lunch is hidden, Total moves up into that place.
    QTest::addColumn<QString>("fifthDay"); // the headers after "Regular"
    QTest::newRow("shown") << 1 << "Lunch*";
    QTest::newRow("hidden") << 0 << "Total";
}

void tst_TimeCardsReview::lunchColumnOnlyWhenShown()
{
    QFETCH(int, showLunch);
    QFETCH(QString, fifthDay);
    // Must be set before Open: the label about lunch is checked as soon as the window is there.
    QVMain::Settings().ShowLunchTimes = qint16(showLunch);
    frmQVTimeCardsReview& window = Open();
    // isHidden tells whether the label itself was hidden. isVisible would also be false when just
    // the page around it is not showing.
    QCOMPARE(!window.lblLunchCalculation->isHidden(), showLunch == 1);
    ListCards(window, {1}, {1});
    window.cmdTCView_Click();
    const SpreadGrid& grid = *window.sprTimeCardDetails;
    QCOMPARE(grid.Text(0, 6), fifthDay);
    // 5 June: 7.50 regular, and the lunch never counts in the row total.
    QCOMPARE(grid.Text(5, grid.MaxCols()), QStringLiteral("7.50"));
    if (showLunch == 1) {
        QCOMPARE(grid.Text(5, 6), QStringLiteral("0.50"));
        // The lunch column still gets a sum of its own in the TOTAL row.
        QCOMPARE(grid.Text(10, 6), QStringLiteral("0.50"));
    }
}

void tst_TimeCardsReview::deleteCountsConfirmedDeletions_data()
{
    // The keys of the cards whose deletion the server turns down. Three cards are ticked, so
    // refusing 502 leaves a count of 2, and refusing all three brings the error box instead of a
    // count.
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("all") << QList<int>{} << dialogs::DefaultTitle()
                         << "You successfully deleted 3 timecard(s).";
    QTest::newRow("one refused") << QList<int>{502} << dialogs::DefaultTitle()
                                 << "You successfully deleted 2 timecard(s).";
    QTest::newRow("all refused") << QList<int>{501, 502, 601} << "Timecard Deletion Error"
                                 << "An error occurred.  Please try again.";
}

void tst_TimeCardsReview::deleteCountsConfirmedDeletions()
{
    QFETCH(QList<int>, refused);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    AnswerCards([refused](qint32 key) { return !refused.contains(key); });
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {0, 1}, {});
    // Nothing is ticked yet. The window has to say so and send no deletion; the full list of
    // statements compared below would show one.
    window.cmdTCDelete_Click();
    QCOMPARE(m_fixture.boxes.last().prompt,
             QStringLiteral("You must select at least one row before selecting delete."));
    for (int card : {1, 2, 3})
        window.sprTimeCards->SetValue(card, frmQVTimeCardsReview::colSelect, 1);
    m_fixture.boxes.clear();
    // Answers Yes to whichever box comes up; without it the question before the deletion would not
    // be confirmed by the test.
    m_fixture.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbYes); };
    window.cmdTCDelete_Click();
    // The same three statements are expected in every data row: a refused card does not stop the
    // ones after it.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_TimeCardDelete")),
             (QStringList{QStringLiteral("EXEC qv_TimeCardDelete 601,12"),
                          QStringLiteral("EXEC qv_TimeCardDelete 501,12"),
                          QStringLiteral("EXEC qv_TimeCardDelete 502,12")}));
    // One question and one result, however many cards were deleted or refused.
    QCOMPARE(m_fixture.boxes.size(), 2);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Confirm Delete"));
    QCOMPARE(m_fixture.boxes[1].title, title);
    QCOMPARE(m_fixture.boxes[1].prompt, prompt);
    QVERIFY(window.cmdTCDelete->isEnabled());
}

// Print with no card ticked is refused by the move and leaves no request behind: ticking a card
// and pressing View then shows the sheet without printing it.
void tst_TimeCardsReview::printWithoutATickPrintsNothing()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("timesheet.pdf"));
    QPrinter& printer = desktop::CurrentPrinter();
    // The wizard prints on this shared printer. Sent to a file, a print leaves a trace, and the
    // tests can tell from the file's existence whether anything was printed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {1}, {});
    window.cmdTCPrint_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    QCOMPARE(m_fixture.boxes.last().prompt,
             QStringLiteral("Sorry, you must select a timecard before continuing."));
    window.sprTimeCards->SetValue(1, frmQVTimeCardsReview::colSelect, 1);
    // This move succeeds. Had the refused print left its request standing, the sheet would be
    // printed now and the file would appear.
    window.cmdTCView_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    QVERIFY(!QFileInfo::exists(pdf));

    // The details page's own Print with no card ticked goes back to the list.
    window.sprTimeCards->SetValue(1, frmQVTimeCardsReview::colSelect, 0);
    m_fixture.boxes.clear();
    window.cmdPrintTimeCard_Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Print Timecard"));
    QCOMPARE(m_fixture.boxes[0].prompt,
             QStringLiteral("Sorry, you must select a timecard to print."));
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

void tst_TimeCardsReview::enterOnTheDetailsGoesOn_data()
{
    QTest::addColumn<bool>("byPrint");
    QTest::newRow("after Next") << false;
    QTest::newRow("after a print from the card list") << true;
}

// By keys alone: Enter on the card list goes on to the details, and Enter there goes on to the
// export page and prints nothing, whether the details came by Next or by a print; the focus
// after a page change is never on a push button.
void tst_TimeCardsReview::enterOnTheDetailsGoesOn()
{
    QFETCH(bool, byPrint);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("timesheet.pdf"));
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    frmQVTimeCardsReview& window = Open();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sends Return to whatever has the focus, as a user without a mouse would. A push button may
    // have the focus only if it is cmdNext, since Return on another button would press that one
    // instead of going on.
    const auto enter = [] {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!qobject_cast<QPushButton*>(focus) || focus->objectName() == "cmdNext",
                 qPrintable(focus->objectName()));
        QTest::keyClick(focus, Qt::Key_Return);
    };
    window.lstContactNames->SetSelected(1, true);
    enter();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 1);
    window.sprTimeCards->SetValue(1, frmQVTimeCardsReview::colSelect, 1);
    if (byPrint) {
        window.cmdTCPrint->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.cmdTCPrint, Qt::Key_Return);
        QVERIFY(QFileInfo::exists(pdf));
        // The wanted print is removed again, so a file found at the end can come only from an
        // Enter that printed by mistake.
        QVERIFY(QFile::remove(pdf));
    } else {
        enter();
    }
    // Both ways lead to the same page; from here on the two data rows run the same steps.
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    enter();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 3);
    QVERIFY(!QFileInfo::exists(pdf));
}

void tst_TimeCardsReview::printsTickedCards_data()
{
    QTest::addColumn<QList<int>>("ticked"); // rows of the card list: Bo, Ann, Ann, Cy
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("absent");
    // Rows 1 and 4 are Bo and Cy, so Ann's name may not appear at all. In the second set row 3 is
    // her later card, 502, so just the title of the earlier one, starting 6/3/2030, must be
    // missing.
    QTest::newRow("two") << QList<int>{1, 4} << 2 << QStringList{"Ann Lee"};
    QTest::newRow("three") << QList<int>{1, 3, 4} << 3 << QStringList{"Ann Lee for 6/3/2030"};
}

void tst_TimeCardsReview::printsTickedCards()
{
    QFETCH(QList<int>, ticked);
    QFETCH(int, pages);
    QFETCH(QStringList, absent);
    // The printed file is read back with external tools, so without them the test is skipped and
    // not failed.
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("timesheet.pdf"));
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    frmQVTimeCardsReview& window = Open();
    ListCards(window, {0, 1, 2}, ticked);
    QCOMPARE(window.sprTimeCards->MaxRows(), 4);
    // Taken before printing, as the footer carries the date of the print. The time of day is
    // checked by its form alone, because it has moved on by then.
    const QDateTime started = QDateTime::currentDateTime();
    window.cmdTCPrint_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    QVERIFY(window.cmdTCPrint->isEnabled());
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(pdfpages::Title(pdf), QStringLiteral("Quorvane Timesheet"));
    QCOMPARE(printer.docName(), QString()); // the job's name was the job's alone

    const QStringList sheets = pdfpages::PageTexts(pdf);
    // A form feed between the pages keeps the end of one page from running into the start of the
    // next when the text is searched.
    const QString text = sheets.join(QLatin1Char('\f'));
    // Each ticked card takes one page. The check also has to come before sheets[0] and
    // sheets.last() below, which need a page to exist.
    QCOMPARE(sheets.size(), pages);
    const QString footer =
        QStringLiteral("Printed ") + QLocale().toString(started.date(), QLocale::LongFormat);
    for (const QString& sheet : sheets) {
        QVERIFY2(sheet.contains(QStringLiteral("Quorvane Timesheet")),
                 qPrintable(sheet.left(2000)));
        QVERIFY2(sheet.contains(footer), qPrintable(sheet));
        // The long time, without a zone name.
        QVERIFY2(sheet.contains(QRegularExpression(
                     QRegularExpression::escape(footer) +
                     QStringLiteral(R"( \d{1,2}:\d{2}:\d{2} [AP]M(?! ?[A-Za-z]))"))),
                 qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("Work Date")));
    }
    QVERIFY(sheets[0].contains(QStringLiteral("Bo Day for 6/3/2030 to 6/9/2030")));
    QVERIFY(sheets.last().contains(QStringLiteral("Cy Moe for 6/3/2030 to 6/9/2030")));
    for (const QString& gone : absent)
        QVERIFY2(!text.contains(gone), qPrintable(gone));

    // Black and white only, although the screen shows yellow titles and blue totals.
    const QList<QImage> images = pdfpages::PageImages(pdf, folder.path(), 60);
    QCOMPARE(images.size(), pages);
    for (const QImage& image : images) {
        QVERIFY(!image.isNull());
        QVERIFY(!pdfpages::AnyColour(image));
    }
    // The first page, for a reviewer to look at.
    const QString screens =
        qEnvironmentVariable("QV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screens");
    QDir().mkpath(screens);
    images.first().save(screens + QStringLiteral("/timesheet-") + QTest::currentDataTag() +
                        QStringLiteral(".png"));
}

// A long name over sixteen days and one payroll type, a title far wider than the sheet's columns
// on the screen: the title row prints whole on one line of the first page, and the sheet is as
// wide as the page between its margins.
void tst_TimeCardsReview::printsTheTitleWholeAtThePagesWidth()
{
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    // Replaces the answers from init before Open, since the contact list is asked for as the
    // window opens.
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList"))) {
            rowset::Recordset rows({QStringLiteral("LastName"), QStringLiteral("FirstName"),
                                    QStringLiteral("ContactSys"),
                                    QStringLiteral("OrganizationSys")});
            rows.AddRow({"Featherstonehaugh", "Alexandrina", 905, 7});
            return rows;
        }
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCards "))) {
            // 0 matches no card, so this gives the right columns with no rows, and the long-named
            // card is then the only one.
            rowset::Recordset rows = CardsOf(0);
            rows.AddRow({"Featherstonehaugh, Alexandrina", 905, "12/1/2026", "12/16/2026",
                         QDateTime(QDate(2026, 12, 17), QTime(9, 30)), "Ann Lee", 801});
            return rows;
        }
        if (statement.startsWith(QLatin1String("EXEC qv_GetTimeCardDetails "))) {
            // The same use of key 0: the columns of the details without any entries.
            rowset::Recordset rows = DetailsOf(0);
            rows.AddRow({17, "Regular", "12/1/2026", 8.0});
            rows.AddRow({17, "Regular", "12/2/2026", 7.5});
            return rows;
        }
        return rowset::Recordset(
            {QStringLiteral("ListName"), QStringLiteral("OrganizationEmployeeListSys")});
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("timesheet.pdf"));
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Set here so that the width checks below do not depend on an orientation left by earlier use
    // of the printer.
    printer.setPageOrientation(QPageLayout::Portrait);
    frmQVTimeCardsReview& window = Open();
    // Open has set June; the card lies in December. The range must be changed before ListCards,
    // which sends it.
    window.datStart->setDate(QDate(2026, 12, 1));
    window.datEnd->setDate(QDate(2026, 12, 16));
    ListCards(window, {0}, {1});
    window.cmdTCPrint_Click();
    QCOMPARE(pdfpages::Title(pdf), QStringLiteral("Quorvane Timesheet"));
    // Fitting the sheet to the page may shrink the type, but not below 7.
    QCOMPARE_GE(pdfpages::SmallestType(pdf), 7);

    const QString title = window.sprTimeCardDetails->Text(2, frmQVTimeCardsReview::colDetailLabel);
    QVERIFY2(title.endsWith(QLatin1String(" for 12/1/2026 to 12/16/2026")), qPrintable(title));
    const QList<pdfpages::Word> words = pdfpages::Words(pdf);
    // Returns the first word with exactly this text. When there is none, the result has page -1
    // and an empty text, which the checks below take as not printed.
    const auto find = [&](const QString& text) {
        for (const pdfpages::Word& word : words)
            if (word.text == text)
                return word;
        return pdfpages::Word{-1, {}, {}, {}};
    };
    const pdfpages::Word first = find(title.section(QLatin1Char(' '), 0, 0));
    // Each word of the title has to be on the first page, which is page 0, and at the same height
    // as the first word. A title that wraps would give some words a larger top, and a cut one
    // would lose words.
    for (const QString& word : title.split(QLatin1Char(' '))) {
        const pdfpages::Word printed = find(word);
        QVERIFY2(printed.page == 0, qPrintable(word));
        QCOMPARE(qRound(printed.box.top()), qRound(first.box.top()));
    }
    // The Total column's title is centred in the last column, which ends at the right margin
    // (750 twips, 37.5 points): the title lies in the right part of the page.
    const pdfpages::Word total = find(QStringLiteral("Total"));
    // Confirms that the page really is portrait; on a wide page the position check after it would
    // mean something else.
    QVERIFY(total.pageSize.width() < total.pageSize.height());
    // On a page 600 points wide, for example, the word would have to start beyond 450.
    QVERIFY2(total.box.left() > total.pageSize.width() * 3 / 4,
             qPrintable(QString::number(total.box.left())));
    // The number is padded to two digits, so day 1 is looked up as 12/01. That is the form of the
    // row labels, and the title's 12/1/2026 cannot be mistaken for it.
    for (int day = 1; day <= 16; ++day)
        QVERIFY(!find(QStringLiteral("12/%1").arg(day, 2, 10, QLatin1Char('0'))).text.isEmpty());

    // On screen the title shows whole too, across the columns it spans.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettlePendingEvents();
    SpreadGrid& grid = *window.sprTimeCardDetails;
    QVERIFY(grid.isVisible());
    // Model row 1 is grid row 2, the title; the model counts from 0.
    QVERIFY2(CellShowsWhole(grid, grid.model()->index(1, frmQVTimeCardsReview::colDetailLabel - 1)),
             qPrintable(title));
    // The columns together are no wider than the visible area, so nobody has to scroll sideways to
    // read the sheet.
    QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());
}

void tst_TimeCardsReview::exportsTheDetails_data()
{
    QTest::addColumn<bool>("quickbooks");
    QTest::addColumn<QString>("delimiter"); // typed under Other
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("golden");
    // The delimiter is not used in this row, as the test types it only for the other payroll
    // system.
    QTest::newRow("iif") << true << ""
                         << "qb_payroll_import_06012030_06142030.iif"
                         << "review.iif";
    QTest::newRow("semicolon") << false << " ; "
                               << "qv_payroll_import_06012030_06142030.txt"
                               << "review_semicolon.txt";
}

// Bo's card, then Ann's two: the lunch column is left out, each day row of each block gives its
// entries, Ann's neighbouring cards count once.
void tst_TimeCardsReview::exportsTheDetails()
{
    QFETCH(bool, quickbooks);
    QFETCH(QString, delimiter);
    QFETCH(QString, file);
    QFETCH(QString, golden);
    // Lunch is switched on so that the details grid does contain its column. Only then does the
    // test show that the export leaves it out.
    QVMain::Settings().ShowLunchTimes = 1;
    QTemporaryDir folder;
    frmQVTimeCardsReview& window = Open();
    ListCards(window, {0, 1}, {1, 2, 3});
    window.cmdNext_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 2);
    window.cmdNext_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 3);
    ExportOptionsGroup& options = *window.fmeExportOptions;
    if (quickbooks) {
        // The payroll system is chosen first because it enables or disables the delimiter choices,
        // and click() on a disabled button does nothing.
        options.optPayrollSystemQuickbooks->click();
    } else {
        options.optPayrollSystemOther->click();
        options.optDelimiterOther->click();
        options.txtDelimiter->setText(delimiter);
    }
    // The payroll system enables the delimiter choices for a delimited file only.
    for (const QRadioButton* choice :
         {options.optDelimiterComma, options.optDelimiterTab, options.optDelimiterOther})
        QCOMPARE(choice->isEnabled(), !quickbooks);
    options.txtExportLocation->setText(folder.path());
    m_fixture.boxes.clear();
    // The export asks whether to create the timecards; Yes lets it go on.
    m_fixture.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbYes); };
    window.cmdNext_Click();
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 4);
    QCOMPARE(window.cmdNext->text(), QStringLiteral("&Finish"));
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, QStringLiteral("Create Timecards?"));
    QFile written(folder.filePath(file));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The expected files lie in the golden folder, found by Qt relative to the test's sources.
    // Neither file is opened in text mode, so line endings are compared as well.
    QFile expected(QFINDTESTDATA(QStringLiteral("golden/") + golden));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected.readAll());
    // The five entries are Bo's one, two from card 501 and two from card 502; lunch would have
    // made six. Three cards give two employees because Ann's two stand next to each other.
    QCOMPARE(window.vseExportFile->lblStatus->text(),
             QStringLiteral("Payroll data exported successfully!\r\n2 employee(s) processed\r\n"
                            "5 payroll entries created"));
    QVERIFY(window.vseExportFile->lblExportLocation->text().contains(folder.filePath(file)));
    if (!quickbooks)
        QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetContactInfoFromList")),
                 QStringList{QStringLiteral("EXEC qv_GetContactInfoFromList '901,812,812'")});
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeCardsReview-results")));
}

void tst_TimeCardsReview::exportChecks_data()
{
    // FILE and LOCKED in the locations are placeholders. The temporary folder does not exist yet
    // when this table is filled, so exportChecks puts the real paths in.
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt"); // its start; "" not compared
    QTest::newRow("blank delimiter") << "  "
                                     << "."
                                     << "No Delimiter Specified"
                                     << "";
    QTest::newRow("quote in delimiter") << "\""
                                        << ""
                                        << "No Delimiter Specified"
                                        << "";
    QTest::newRow("blank location") << ";"
                                    << " "
                                    << "No Export Location Specified"
                                    << "";
    QTest::newRow("a file, not a folder") << ";"
                                          << "FILE"
                                          << "Invalid Export Location Specified"
                                          << "The Export Location you selected does not exist.";
    QTest::newRow("missing folder") << ";"
                                    << "/nonexistent/folder"
                                    << "Invalid Export Location Specified"
                                    << "The Export Location you selected does not exist.";
    // Nothing can be there, whatever the rights: the same as a missing folder.
    QTest::newRow("a path through a file") << ";"
                                           << "FILE/folder"
                                           << "Invalid Export Location Specified"
                                           << "The Export Location you selected does not exist.";
    const QString noAccess = QStringLiteral("You do not have access to the Export Location you "
                                            "selected.\rPlease select a valid Export Location.");
    // The row is added only where the lock takes effect, as the expected message depends on the
    // folder being closed to the test.
    if (LockedFolder::Locks())
        QTest::newRow("a folder inside one that cannot be entered")
            << ";"
            << "LOCKED/folder"
            << "Invalid Export Location Specified" << noAccess;
    // A name longer than a folder's entries may be cannot be looked up, even by root.
    QTest::newRow("a name too long") << ";" << QDir::tempPath() + u'/' + QString(300, u'x')
                                     << "Invalid Export Location Specified" << noAccess;
    // The kernel's settings folder exists but takes no file, even from root.
    if (!QFileInfo(QStringLiteral("/proc/sys")).isWritable())
        QTest::newRow("a folder without access") << ";"
                                                 << "/proc/sys"
                                                 << "Invalid Export Location Specified" << noAccess;
}

void tst_TimeCardsReview::exportChecks()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, location);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Declared after folder, so it is destroyed before folder removes its contents.
    const LockedFolder locked(folder.path(), QStringLiteral("locked"));
    location.replace(QLatin1String("FILE"), plain.fileName())
        .replace(QLatin1String("LOCKED"), locked.path());
    frmQVTimeCardsReview& window = Open();
    // Goes straight to the export options, without ticking an employee or loading a card. The
    // option checks have to refuse before any card data is needed.
    window.tabReviewTimeCards->SetCurrTab(3);
    ExportOptionsGroup& options = *window.fmeExportOptions;
    options.optPayrollSystemOther->click();
    options.optDelimiterOther->click();
    options.txtDelimiter->setText(delimiter);
    options.txtExportLocation->setText(location);
    m_fixture.boxes.clear();
    window.cmdNext_Click();
    // A refusal keeps the page and raises one box, so the first problem found ends the checks.
    QCOMPARE(window.tabReviewTimeCards->CurrTab(), 3);
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes[0].title, title);
    QVERIFY2(m_fixture.boxes[0].prompt.startsWith(prompt), qPrintable(m_fixture.boxes[0].prompt));
    // No export file may have been started before the refusal. The locked folder does not show up,
    // as only files are listed.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files) == QStringList{QStringLiteral("plain.txt")});
    // After a blank location the wizard leaves a path in the field, so the user is not returned to
    // an empty one.
    if (title == QLatin1String("No Export Location Specified"))
        QVERIFY(!options.txtExportLocation->text().trimmed().isEmpty());
}

// Makes the main function, with an application object that allows widgets. The class is declared
// in a .cpp file, so its generated meta-object code has to be included after it.
QTEST_MAIN(tst_TimeCardsReview)
#include "tst_timecardsreview.moc"
