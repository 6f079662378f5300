/*
 * Opens each time-card window, leaves it in a changed state, closes it with Esc or reject(), and
 * checks that the window is gone and that a second opening shows first-time values. The four
 * dialog classes are reached through Window, a set of callbacks that Of() fills from a class's
 * static functions and WindowNamed() picks by the text of a data row. Each test goes the same way:
 * open, show, change, close, let pending deletes run, then ask loaded and fresh. Every path ends
 * with unload, because the opened form is held statically by its class and would otherwise carry
 * its state into the next row.
 */
#include "ContactListRows.h"
#include "EmployeeListPanel.h"
#include "QVCheckList.h"
#include "QVDatePicker.h"
#include "QVIndexTab.h"
#include "StatusTimes.h"
#include "TimeCardFixture.h"
#include "frmQVTimeCardPayrollTypes.h"
#include "frmQVTimeCardsCreate.h"
#include "frmQVTimeCardsReview.h"
#include "frmQVTimeRecordReview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace
{

// Fed to the status clock in init(). With this date the time record review starts at 1 June 2030,
// which its fresh check expects.
const QDate kToday(2030, 6, 14);
// Lies years before the fixed clock, so a newly opened wizard does not start on it. The wizards'
// fresh checks only ask whether the start date differs from this one.
const QDate kLongAgo(2021, 2, 3);

// One of the windows: how it is opened, left in a state of its own, where Esc is pressed
// (a plain box and, where it has one, a filtered box), and whether its state is the first one.
struct Window {
    std::function<QDialog&()> open;
    std::function<bool()> loaded;
    std::function<void()> unload;
    // Must leave the window in a state for which fresh returns false; escape() verifies this
    // before it presses the key.
    std::function<void(QDialog&)> change;
    // The flag asks for the filtered box; a window with a single box ignores it.
    std::function<QWidget*(QDialog&, bool filtered)> box;
    std::function<bool(QDialog&)> fresh;
};

// Turns callbacks written for one dialog class into callbacks on QDialog. The static_casts are
// valid only for a dialog that came from the same Window's open. The lambdas hold copies of the
// given functions, so the result can outlive the arguments.
template <class T>
Window Of(std::function<void(T&)> change, std::function<QWidget*(T&, bool filtered)> box,
          std::function<bool(T&)> fresh)
{
    // The return type has to be spelled out: a deduced one would drop the reference and try to
    // copy the dialog, which Qt forbids.
    return {[]() -> QDialog& { return T::Form(); },
            [] { return T::IsLoaded(); },
            [] { T::Unload(); },
            [change](QDialog& w) { change(static_cast<T&>(w)); },
            [box](QDialog& w, bool filtered) { return box(static_cast<T&>(w), filtered); },
            [fresh](QDialog& w) { return fresh(static_cast<T&>(w)); }};
}

Window WindowNamed(const QString& name)
{
    // The date moves 40 days back from 14 June to 5 May 2030, away from the 1 June that counts as
    // fresh.
    if (name == QLatin1String("time record review"))
        return Of<frmQVTimeRecordReview>(
            [](frmQVTimeRecordReview& w) { w.datStart->setDate(kToday.addDays(-40)); },
            [](frmQVTimeRecordReview& w, bool filtered) -> QWidget* {
                // The two widgets have unrelated pointer types, so one is cast to QWidget* to give
                // the conditional a common type.
                return filtered ? static_cast<QWidget*>(w.cboEmployee) : w.datStart;
            },
            [](frmQVTimeRecordReview& w) { return w.datStart->date() == QDate(2030, 6, 1); });
    if (name == QLatin1String("payroll types"))
        return Of<frmQVTimeCardPayrollTypes>(
            [](frmQVTimeCardPayrollTypes& w) { w.cmdNew_Click(); },
            [](frmQVTimeCardPayrollTypes& w, bool) -> QWidget* { return w.lstPayrollTypes; },
            [](frmQVTimeCardPayrollTypes& w) {
                // A click on New must upset at least one of these two conditions, or the window
                // would still count as fresh after the change.
                return !w.txtPayrollType->isEnabled() && w.cmdNew->isEnabled();
            });
    if (name == QLatin1String("create time cards"))
        return Of<frmQVTimeCardsCreate>(
            [](frmQVTimeCardsCreate& w) { w.datStart->setDate(kLongAgo); },
            [](frmQVTimeCardsCreate& w, bool filtered) -> QWidget* {
                return filtered ? static_cast<QWidget*>(w.employeeLists->cboContactList)
                                : w.lstContactNames;
            },
            [](frmQVTimeCardsCreate& w) { return w.datStart->date() != kLongAgo; });
    // Any name not matched above ends up here, so a further window needs its own branch before
    // this return.
    return Of<frmQVTimeCardsReview>(
        [](frmQVTimeCardsReview& w) { w.datStart->setDate(kLongAgo); },
        [](frmQVTimeCardsReview& w, bool filtered) -> QWidget* {
            return filtered ? static_cast<QWidget*>(w.employeeLists->cboContactList)
                            : w.lstContactNames;
        },
        [](frmQVTimeCardsReview& w) { return w.datStart->date() != kLongAgo; });
}

void ProcessDeferredDeletes()
{
    // A plain processEvents() at this loop level leaves deleteLater() requests waiting, so they
    // are sent explicitly. The call after it handles whatever else is pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// How the time-card windows close: Esc presses the cancel button where the window has one (the
// wizards' Cancel among them) and does nothing where it has none; reject(), which the toolkit
// calls, closes through the close event as the close box does; a closed window is unloaded and
// opens afresh.
class tst_WindowClosing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void escape_data();
    void escape();
    void rejectUnloads_data();
    void rejectUnloads();

private:
    TimeCardFixture m_fixture;
};

void tst_WindowClosing::init()
{
    m_fixture.Reset({10000018, 10000019});
    statustimes::SetClock([] { return QDateTime(kToday, QTime(12, 0), Qt::UTC); });
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return TwoContactRows();
        return TimeCardFixture::Stored();
    });
}

void tst_WindowClosing::escape_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("closes");
    // Close is the time record review's cancel button and Cancel the two wizards'; the payroll
    // types window has none.
    QTest::newRow("time record review, date box") << "time record review" << false << true;
    QTest::newRow("time record review, employee combo") << "time record review" << true << true;
    // This window hands out the same list for either flag, so one row is enough.
    QTest::newRow("payroll types, list") << "payroll types" << false << false;
    QTest::newRow("review time cards, list") << "review time cards" << false << true;
    QTest::newRow("review time cards, employee combo") << "review time cards" << true << true;
    QTest::newRow("create time cards, list") << "create time cards" << false << true;
    QTest::newRow("create time cards, employee combo") << "create time cards" << true << true;
}

void tst_WindowClosing::escape()
{
    QFETCH(QString, window);
    QFETCH(bool, filtered);
    QFETCH(bool, closes);
    const Window w = WindowNamed(window);
    QDialog& dialog = w.open();
    dialog.show();
    w.change(dialog);
    // Without this check a change that had no effect would let the fresh check on the reopened
    // window pass while proving nothing.
    QVERIFY(!w.fresh(dialog));
    // The key goes to a child widget and not to the dialog, so the rows that close also show that
    // the box does not keep Esc for itself.
    QTest::keyClick(w.box(dialog, filtered), Qt::Key_Escape);
    ProcessDeferredDeletes();
    // For the payroll types row the window stays loaded, so !loaded() is false and equals closes.
    QCOMPARE(!w.loaded(), closes);
    // Only here may dialog still be used; after a close the reference can point to a deleted
    // window.
    if (!closes) {
        QVERIFY(dialog.isVisible());
        w.unload();
        return;
    }
    QDialog& again = w.open();
    QVERIFY(w.fresh(again));
    w.unload();
}

void tst_WindowClosing::rejectUnloads_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("time record review") << "time record review";
    QTest::newRow("payroll types") << "payroll types";
    QTest::newRow("review time cards") << "review time cards";
    QTest::newRow("create time cards") << "create time cards";
}

void tst_WindowClosing::rejectUnloads()
{
    QFETCH(QString, window);
    const Window w = WindowNamed(window);
    QDialog& dialog = w.open();
    dialog.show();
    w.change(dialog);
    dialog.reject();
    // Asked before the deferred deletes run, since dialog may no longer exist after them.
    QVERIFY(!dialog.isVisible());
    ProcessDeferredDeletes();
    QVERIFY(!w.loaded());
    QDialog& again = w.open();
    QVERIFY(w.fresh(again));
    w.unload();
}

QTEST_MAIN(tst_WindowClosing)
#include "tst_windowclosing.moc"
