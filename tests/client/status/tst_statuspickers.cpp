/*
 * Types dates and times into the real status window and history editor, clicks their buttons and
 * compares the SQL text the fixture recorded. Each _data function lists rows of a picker flag, the
 * typed text and the expected part of the statement, and its partner runs once for each row. The
 * status window is filled and clicked directly, while the editor is driven by a callback set with
 * WhenShown before the call that opens it. A row starts from a fixed moment and an unloaded status
 * window, so nothing typed by an earlier row carries over.
 */
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "StatusFixture.h"
#include "TypedPicker.h"
#include "WhenShown.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"
#include "frmQVStatusHistoryEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace
{

// The rows that keep the date spell this day out as 20300314, so a change here must be made there
// too.
const QDate kDay(2030, 3, 14);

} // namespace

// The date pickers of the status window and the date and time pickers of the history editor
// take what is typed in the form they show (the US short date "M/d/yyyy", the time
// "hh:mm AM"), and the statement sent carries it; what they cannot read leaves the value they
// held.
class tst_StatusPickers : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture.Reset(QDateTime(kDay, QTime(10, 7), Qt::UTC)); }
    void cleanup() { frmQVStatus::Unload(); }

    void statusWindowDates_data();
    void statusWindowDates();
    void historyEditorDateAndTime_data();
    void historyEditorDateAndTime();

private:
    StatusFixture m_fixture;
};

void tst_StatusPickers::statusWindowDates_data()
{
    QTest::addColumn<bool>("future"); // typed into the start of a future status, else the return
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("return date") << false << "3/20/2030"
                                 << "@ReturningDate = '20300320 20:07'";
    QTest::newRow("return date, two-digit month") << false << "12/05/2030"
                                                  << "@ReturningDate = '20301205 20:07'";
    // The two-digit year must land in this century: 30 is read as 2030, not 1930.
    QTest::newRow("return date, two-digit year") << false << "4/1/30"
                                                 << "@ReturningDate = '20300401 20:07'";
    QTest::newRow("return month 13 keeps the date") << false << "13/20/2030"
                                                    << "@ReturningDate = '20300314 20:07'";
    // Each part is in range by itself, but the day does not exist; it must be refused, not rolled
    // over to 2 March.
    QTest::newRow("return on 30 February keeps the date") << false << "2/30/2030"
                                                          << "@ReturningDate = '20300314 20:07'";
    QTest::newRow("start date") << true << "6/1/2030"
                                << "@StartDate = '20300601 09:00'";
    QTest::newRow("start date, letters keep the date") << true << "June 1"
                                                       << "@StartDate = '20300314 09:00'";
}

void tst_StatusPickers::statusWindowDates()
{
    QFETCH(bool, future);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    auto row = std::make_shared<QVStatusRow>();
    row->Contact().ContactSys = 812;
    row->Status().StatusSys = StatusFixture::Lunch;
    // The window gets its contact and status from this shared row, so it is set before Form() is
    // called.
    frmQVStatus::SelectedStatusRow() = row;
    QPointer<frmQVStatus> dialog = &frmQVStatus::Form();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Typing waits until this timer has stopped, so that its handler cannot run in the middle of
    // the keys.
    QTRY_VERIFY(!dialog->tmrSetFocus->isActive());
    QCOMPARE(dialog->returnDate->displayFormat(), QStringLiteral("M/d/yyyy"));
    dialog->returnTime->SetText(QStringLiteral("20:07"));
    // The return is moved to the last day of the year so that it stays after the typed start, 1
    // June 2030.
    if (future) {
        dialog->chkFutureStatus->SetValue(1);
        dialog->startTime->SetText(QStringLiteral("09:00"));
        dialog->returnDate->setDate(QDate(2030, 12, 31));
    }
    QVERIFY(TypeIntoPicker(future ? dialog->startDate : dialog->returnDate, typed));
    dialog->cmdOK->click();
    // The two procedures take different date parameters, so the filter must match the branch taken
    // above.
    const QStringList statements = m_fixture.StatementsOf(
        future ? QStringLiteral("EXEC qv_SetFutureStatus") : QStringLiteral("EXEC qv_SetStatus"));
    QCOMPARE(statements.size(), 1);
    QVERIFY2(statements.first().contains(sent), qPrintable(statements.first()));
}

void tst_StatusPickers::historyEditorDateAndTime_data()
{
    QTest::addColumn<bool>("time"); // typed into the time picker, else the date picker
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("date") << false << "6/10/2030"
                          << "'20300610 12:00'";
    QTest::newRow("date, leading zeros") << false << "06/09/2030"
                                         << "'20300609 12:00'";
    // June has 30 days, so the picker keeps the 3rd, the date the entry was opened with.
    QTest::newRow("day 31 of June keeps the date") << false << "6/31/2030"
                                                   << "'20300603 12:00'";
    QTest::newRow("time afternoon") << true << "03:15 PM"
                                    << "'20300603 15:15'";
    QTest::newRow("time one-digit hour") << true << "9:05 AM"
                                         << "'20300603 09:05'";
    // A lone "p" is enough for the afternoon: 7:30 becomes 19:30.
    QTest::newRow("time marker alone") << true << "7:30p"
                                       << "'20300603 19:30'";
    QTest::newRow("hour 13 keeps the time") << true << "13:00 PM"
                                            << "'20300603 12:00'";
    QTest::newRow("letters keep the time") << true << "noon"
                                           << "'20300603 12:00'";
}

void tst_StatusPickers::historyEditorDateAndTime()
{
    QFETCH(bool, time);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    // Stays false if the callback never runs or the typing fails, and is checked after the editor
    // has closed.
    bool typedIn = false;
    WhenShown<frmQVStatusHistoryEdit>([&](frmQVStatusHistoryEdit& editor) {
        QCOMPARE(editor.datActionTime->displayFormat(), QStringLiteral("hh:mm AP"));
        // The cast gives both arms of the conditional one type, as pointers to a time picker and a
        // date picker do not convert to each other.
        typedIn = TypeIntoPicker(
            time ? static_cast<QDateTimeEdit*>(editor.datActionTime) : editor.datActionDate, typed);
        editor.cmdAddUpdate->click();
    });
    // The entry opens at 3 June 2030, 12:00, which is the value a refused text must leave in the
    // statement.
    frmQVStatusHistoryEdit::EditStatusHistory(QStringLiteral("Lee, Ann"), 812, 9002,
                                              QDateTime(QDate(2030, 6, 3), QTime(12, 0)), 3,
                                              QStringLiteral("x"), 0, 0);
    QVERIFY(typedIn);
    // The whole list is compared, so a second update or a change in any other argument fails the
    // row as well.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")),
             QStringList{QStringLiteral("EXEC qv_UpdateStatusHistory 2, 9002, 812, 3, ") + sent +
                         QStringLiteral(", 'x', 77, 0, 0")});
}

QTEST_MAIN(tst_StatusPickers)
#include "tst_statuspickers.moc"
