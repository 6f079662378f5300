#include "ContactListRows.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVUser.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "StatusTimes.h"
#include "TimeCardFixture.h"
#include "frmQVTimeRecordReview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace
{

const QDate kToday(2030, 6, 14);

// In at 08:00 and Out at 17:00 on 3 June; In at 22:00 on 4 June (modified), Out at 06:00 the
// next day; a deleted entry on 6 June that is marked modified.
rowset::Recordset History()
{
    rowset::Recordset rows({QStringLiteral("TimeStamp"), QStringLiteral("Paid"),
                            QStringLiteral("Modified"), QStringLiteral("CurrentValue")});
    rows.AddRow({QDateTime(QDate(2030, 6, 3), QTime(8, 0)), 1, 0, 1});
    rows.AddRow({QDateTime(QDate(2030, 6, 3), QTime(17, 0)), 0, 0, 1});
    rows.AddRow({QDateTime(QDate(2030, 6, 4), QTime(22, 0)), 1, 1, 1});
    rows.AddRow({QDateTime(QDate(2030, 6, 5), QTime(6, 0)), 0, 0, 1});
    rows.AddRow({QDateTime(QDate(2030, 6, 6), QTime(9, 0)), 1, 1, 0});
    return rows;
}

} // namespace

// The time record review against canned rowsets.
class tst_TimeRecordReview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ownRecordWithoutRights();
    void everyoneWithTheRight_data();
    void everyoneWithTheRight();
    void ownContactNotListedSelectsNobody();
    void rangeButtons();
    void rebuildAskedDuringABuildRunsAfterIt();
    void activationFromTheProgramRebuilds();

private:
    TimeCardFixture m_fixture;
};

void tst_TimeRecordReview::init()
{
    m_fixture.Reset({});
    statustimes::SetClock([] { return QDateTime(kToday, QTime(12, 0), Qt::UTC); });
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return TwoContactRows();
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetReportTimeAndAttendance")))
            return History();
        return rowset::Recordset({QStringLiteral("Paid")});
    });
}

void tst_TimeRecordReview::cleanup()
{
    frmQVTimeRecordReview::Unload();
}

void tst_TimeRecordReview::ownRecordWithoutRights()
{
    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    QCOMPARE(window.cboEmployee->count(), 1);
    QCOMPARE(window.cboEmployee->currentText(), QStringLiteral("Lee, Ann"));
    QVERIFY(m_fixture.Statements().isEmpty());
    QCOMPARE(window.datStart->date(), QDate(2030, 6, 1));
    window.GeneratePayrollData();
    QCOMPARE(m_fixture.Statements(),
             (QStringList{QStringLiteral("EXEC qv_GetPreviousStatus 812, '20300601 00:00', 1"),
                          QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance 812,'20300601 "
                                         "00:00', '20300614 23:59', 7")}));
    const SpreadGrid& grid = *window.sprTimeDetails;
    // Name row, 14 days, totals row.
    QCOMPARE(grid.MaxRows(), 16);
    QCOMPARE(grid.Text(1, 1), QStringLiteral("Lee, Ann"));
    QCOMPARE(grid.Text(2, 2), QStringLiteral("06/01"));
    QCOMPARE(grid.Text(2, 3), QStringLiteral("0.00"));
    QCOMPARE(grid.Text(4, 1), QStringLiteral("Mon"));
    QCOMPARE(grid.Text(4, 2), QStringLiteral("06/03"));
    QCOMPARE(grid.Text(4, 3), QStringLiteral("9.00"));
    QCOMPARE(grid.Text(5, 3), QStringLiteral("2.00*"));
    QCOMPARE(grid.BackColor(5, 3), QColor(255, 255, 0));
    QCOMPARE(grid.Text(6, 3), QStringLiteral("6.00"));
    QCOMPARE(grid.Text(7, 3), QStringLiteral("0.00*"));
    QCOMPARE(grid.Text(16, 2), QStringLiteral("Totals:"));
    QCOMPARE(grid.Text(16, 3), QStringLiteral("17.00"));
    window.show();
    // The captions of the employee box and the date pickers.
    const std::pair<QLabel*, const char*> captions[] = {
        {window.Label1, "Name:"}, {window.Label2, "Date Range:"}, {window.Label3, "to"}};
    for (const auto& [label, text] : captions) {
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QString::fromLatin1(text));
    }
    // The Close button lies whole below the grid, inside the window.
    QVERIFY(window.cmdClose->geometry().top() > window.sprTimeDetails->geometry().bottom());
    QVERIFY(window.rect().contains(window.cmdClose->geometry()));
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVTimeRecordReview")));
    // A tool window: it keeps out of the task bar.
    QCOMPARE(window.windowType(), Qt::Tool);
}

void tst_TimeRecordReview::everyoneWithTheRight_data()
{
    QTest::addColumn<qint32>("right");
    QTest::newRow("time records") << 10000018;
    QTest::newRow("administrator") << 10000000;
}

void tst_TimeRecordReview::everyoneWithTheRight()
{
    QFETCH(qint32, right);
    QVMain::ActiveUser().SetRights({right});
    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    QCOMPARE(m_fixture.Statements(), QStringList{QStringLiteral("EXECUTE qv_GetContactList 7")});
    QCOMPARE(window.cboEmployee->count(), 2);
    QCOMPARE(window.cboEmployee->currentIndex(), 1);
    window.cboEmployee->setCurrentIndex(0);
    window.cboEmployee_Click();
    QVERIFY(m_fixture.Statements().last().startsWith(
        QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance 901,")));
}

// With the right but without a contact of the own among the rows, no employee is selected, and
// the first one listed is not built.
void tst_TimeRecordReview::ownContactNotListedSelectsNobody()
{
    QVMain::ActiveUser().SetRights({10000018});
    QVMain::ActiveContact().ContactSys = 5;
    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    QCOMPARE(window.cboEmployee->count(), 2);
    QCOMPARE(window.cboEmployee->currentIndex(), -1);
    QCOMPARE(window.cboEmployee->currentText(), QString());
    window.GeneratePayrollData();
    QCOMPARE(m_fixture.Statements(), QStringList{QStringLiteral("EXECUTE qv_GetContactList 7")});
}

void tst_TimeRecordReview::rangeButtons()
{
    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    window.datStart->setDate(QDate(2030, 6, 1));
    const auto builds = [this] {
        return m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetPreviousStatus")).size();
    };
    const qsizetype before = builds();
    window.cmdOneWeek_Click();
    QCOMPARE(builds(), before + 1);
    QCOMPARE(window.datEnd->date(), QDate(2030, 6, 7));
    QCOMPARE(window.sprTimeDetails->MaxRows(), 9);
    window.cmdTwoWeeks_Click();
    QCOMPARE(window.datEnd->date(), QDate(2030, 6, 14));
    QCOMPARE(window.sprTimeDetails->MaxRows(), 16);
}

// A refresh asked for while the history is on its way runs once the build has ended, and its
// answer is what the table shows.
void tst_TimeRecordReview::rebuildAskedDuringABuildRunsAfterIt()
{
    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    int histories = 0;
    m_fixture.AnswerBy([&window, &histories](const QString& statement) {
        if (!statement.startsWith(QLatin1String("EXECUTE qv_GetReportTimeAndAttendance")))
            return rowset::Recordset({QStringLiteral("Paid")});
        if (++histories == 1) {
            window.cmdRefresh_Click();
            return rowset::Recordset({QStringLiteral("TimeStamp"), QStringLiteral("Paid"),
                                      QStringLiteral("Modified"), QStringLiteral("CurrentValue")});
        }
        return History();
    });
    window.GeneratePayrollData();
    QCOMPARE(histories, 2);
    QCOMPARE(m_fixture.Statements().size(), 4);
    QCOMPARE(window.sprTimeDetails->Text(16, 3), QStringLiteral("17.00"));
}

// The table is built when the window becomes active after loading and when the focus comes back
// from another window of the program; a return from another application asks nothing.
void tst_TimeRecordReview::activationFromTheProgramRebuilds()
{
    QWidget board;
    auto* search = new QLineEdit(&board);
    board.show();
    board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    search->setFocus();
    const auto histories = [this] {
        return m_fixture.StatementsOf(QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance"))
            .size();
    };

    frmQVTimeRecordReview& window = frmQVTimeRecordReview::Form();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(histories(), 1);

    board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(histories(), 2);

    // Another application takes the focus and gives it back.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::focusWidget());
    QApplication::setActiveWindow(&window);
    QVERIFY(window.isActiveWindow());
    QCOMPARE(histories(), 2);

    // Away to another application, back through the board: the board's focus counts.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&board);
    search->setFocus();
    QApplication::setActiveWindow(&window);
    QCOMPARE(histories(), 3);
    QCOMPARE(window.sprTimeDetails->Text(16, 3), QStringLiteral("17.00"));
}

QTEST_MAIN(tst_TimeRecordReview)
#include "tst_timerecordreview.moc"
