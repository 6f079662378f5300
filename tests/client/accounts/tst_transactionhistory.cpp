// The transaction history control and its window against a recording gateway page: the
// columns and rows, the remembered customer and the range, the pop-up menu per row, edit,
// delete, refund, void and take payment, the editor's tab and the shut-down.

#include "HistoryAnswer.h"
#include "MenuKey.h"
#include "PaymentFixture.h"
#include "Pictures.h"
#include "QVDatePicker.h"
#include "QVFunctionsOpenForms.h"
#include "QVIndexTab.h"
#include "QVTransactionHistory.h"
#include "SamePicture.h"
#include "Screens.h"
#include "WhenShown.h"
#include "ctDropMenu.h"
#include "ctList.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

// Every list request starts with this text, so it serves both to script the answer and to pick
// those requests out of what was sent. The trailing space lets a test append the parameters
// directly, as in kList + "70, ".
const QString kList = QStringLiteral("EXEC qv_GetTransactionHistory ");

// Builds one answer row for customer 70. An empty id gives a null TransactionID, ResultMessage and
// ResponseCode, as for a payment that never went through the gateway. A non-empty check number
// turns the row into a cheque and blanks the card fields, otherwise it is a card ending 0027 with
// expiry 1229.
QMap<QString, QVariant> Row(qint32 sys, const QString& id, const QString& type,
                            const QDateTime& date, const QString& check = QString())
{
    return {{"TransactionHistorySys", sys},
            {"TarquelCustomerSys", 70},
            {"TransactionID", id.isEmpty() ? QVariant() : QVariant(id)},
            {"Amount", "120.50"},
            {"TransactionDate", date.toString("yyyy-MM-dd HH:mm:ss")},
            {"ResultMessage",
             id.isEmpty() ? QVariant() : QVariant("This transaction has been approved.")},
            {"Method", check.isEmpty() ? "CC" : "Check"},
            {"CheckNumber", check},
            {"CreditCardNumber", check.isEmpty() ? "0027" : ""},
            {"CreditCardExpiration", check.isEmpty() ? "1229" : ""},
            {"Type", type},
            {"BillingFirstName", "Ada"},
            {"BillingLastName", "Byron"},
            {"BillingCompany", "Analytical Ltd"},
            {"BillingPhone", "5551234567"},
            {"ShippingCountry", "UK"},
            {"ResponseCode", id.isEmpty() ? QVariant() : QVariant("1")}};
}

} // namespace

// Qt Test runs the private slots in the order declared, with init and cleanup around each test and
// each data row. The menu never really opens: a runner installed once records what it would offer
// and clicks the item the test chose beforehand. Tests therefore set m_choose and arm WhenShown
// first, then trigger the right click, and look at the results once it returns.
class tst_TransactionHistory : public QObject
{
    Q_OBJECT

    PaymentFixture fx;
    // Enabled state of each item of the last menu, in menu order, so index 0 is item 1. Empty
    // means the runner has recorded no items since init.
    QList<bool> m_offered;
    QIcon m_voidPicture;
    // Item the runner clicks, counted from 1; 0 only records the menu and picks nothing.
    qint16 m_choose = 0;
    // Where the last menu was asked to open. init does not clear it, so a test that compares it
    // resets it first.
    QPoint m_menuAt;

    // Answers the list with rows recorded `days` ago (one each) and fills the control.
    QVTransactionHistory& Listed(QVTransactionHistory& history)
    {
        // The ages matter: 119 and 121 days lie on either side of the refund limit. By index the
        // rows are 0 a recent enough charge, 1 a charge too old to refund, 2 a cheque without a
        // transaction ID and 3 an authorisation. Tests address them by these indexes, so a new row
        // belongs at the end.
        const QDateTime now = QDateTime::currentDateTime();
        fx.Answer(kList, HistoryAnswer({Row(812, "2000000001", "AUTH_CAPTURE", now.addDays(-119)),
                                        Row(813, "2000000002", "AUTH_CAPTURE", now.addDays(-121)),
                                        Row(814, "", "", now.addDays(-2), "1042"),
                                        Row(815, "2000000003", "AUTH_ONLY", now.addDays(-1))}));
        history.GetTransactionHistory(70);
        return history;
    }

private slots:
    void initTestCase()
    {
        // Fixes the default locale so that text formatted through it does not follow the machine
        // the test runs on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(fx.Start());
        // The runner is static and so serves every history control, including those inside the
        // window and the account editor. It clicks before returning, so whatever the item opens or
        // sends has happened by the time the right click comes back. It does not look at the
        // enabled state: a chosen item is clicked even if it is disabled.
        QVTransactionHistory::SetMenuRunner([this](ctDropMenu& menu, const QPoint& at) {
            m_menuAt = at;
            m_offered.clear();
            // Action(5) is null when the menu has no fifth item, hence the fallback to an empty
            // icon.
            m_voidPicture = menu.Action(5) ? menu.Action(5)->icon() : QIcon();
            for (int item = 1; item <= menu.Count(); ++item)
                m_offered << menu.Enabled(item);
            if (m_choose)
                emit menu.ItemClick(m_choose);
        });
    }

    void init()
    {
        fx.Reset();
        m_offered.clear();
        // Without this a choice left by the previous test would be clicked at the next test's
        // first menu.
        m_choose = 0;
    }
    // Runs after a failed test too, so a payment form left open there does not reach the next one.
    void cleanup() { PaymentFixture::UnloadPayment(); }

    void listColumnsRowsAndRange()
    {
        QVTransactionHistory history;
        const QDate today = QDate::currentDate();
        QCOMPARE(history.dtHistoryFrom->date(), today.addMonths(-1));
        QCOMPARE(history.dtHistoryTo->date(), today.addDays(1));
        Listed(history);
        const QString range = "'" + today.addMonths(-1).toString("yyyyMMdd") + "', '" +
                              today.addDays(1).toString("yyyyMMdd") + "'";
        // Exactly one request: building the control sets the dates but asks for nothing until it
        // is given a customer.
        QCOMPARE(fx.Sent(kList), QStringList{kList + "70, " + range});
        ctList& list = *history.ctTransactionHistory;
        QCOMPARE(list.ColumnCount(), 47);
        QCOMPARE(list.ColumnTitle(1), QStringLiteral("Customer Sys"));
        QCOMPARE(list.ColumnTitle(47),
                 QStringLiteral("Cardholder Authentication Verification Value Response Code"));
        QCOMPARE(list.RowCount(), 4);
        // The row number is the TransactionHistorySys, which is what edit and delete send back.
        QCOMPARE(list.RowNumber(0), 812);
        // The cell shows the number masked, while the hidden text below keeps the bare digits.
        // Columns count from 1 and hidden fields from 0, so column 12 is field 11.
        QCOMPARE(list.CellText(0, 12), QStringLiteral("************0027"));
        QCOMPARE(list.CellText(0, 26), QStringLiteral("555-123-4567"));
        // 46 separators make 47 fields, one for each column.
        QCOMPARE(list.RowHiddenText(0).count('|'), 46);
        QCOMPARE(list.RowHiddenText(0).section('|', 11, 11), QStringLiteral("0027"));
        QCOMPARE(history.RowFields(2).value(10), QStringLiteral("1042"));
        // Refresh asks again for the remembered customer and the range as it stands.
        history.dtHistoryFrom->setDate(QDate(2026, 1, 5));
        fx.gateway.ClearRequests();
        history.cmdRefreshHistory->click();
        // The 14 characters are "70, " (4) and the quoted date '20260105' (10), so the end of the
        // range is left out of the comparison.
        QCOMPARE(fx.Sent(kList).value(0).left(kList.size() + 14), kList + "70, '20260105'");
        // An empty answer empties the list; the customer is remembered.
        fx.Answer(kList, Rows({"Nothing"}, {}));
        history.GetTransactionHistory(71);
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(history.HistoryCustomerSys(), 71);
        // Fills the list again so that the saved picture shows rows.
        Listed(history);
        history.resize(760, 520);
        QVERIFY(SaveScreen(history, "QVTransactionHistory"));
    }

    // Item 1 takes a payment, 2 edits, 4 refunds and 5 voids. The cheque has no transaction ID and
    // loses both 4 and 5; the authorisation can be voided but not refunded.
    void popupOffersPerRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("offered");
        QTest::newRow("charge with ID") << 0 << QList<bool>{true, true, true, true, true};
        QTest::newRow("cheque") << 2 << QList<bool>{true, true, true, false, false};
        QTest::newRow("authorisation") << 3 << QList<bool>{true, true, true, false, true};
        QTest::newRow("no row") << -1 << QList<bool>{};
    }

    void popupOffersPerRow()
    {
        QFETCH(int, row);
        QFETCH(QList<bool>, offered);
        QVTransactionHistory history;
        Listed(history);
        // Selecting another row first shows that the right click moves the selection to the
        // clicked row, while a click on no row (-1) leaves it at 1.
        history.ctTransactionHistory->SetSelectedRow(1);
        history.ctTransactionHistory_RightClick(row);
        QCOMPARE(m_offered, offered);
        // With no row the runner records nothing new, and m_voidPicture may still hold the icon of
        // an earlier data row.
        if (!offered.isEmpty()) // picture 5 of the control's own list
            QVERIFY(SamePicture(m_voidPicture, desktop::Picture(QStringLiteral("process-stop"))));
        QCOMPARE(history.ctTransactionHistory->SelectedRow(), row == -1 ? 1 : row);
    }

    // By keys alone: the menu key on the selected transaction opens its menu under its row,
    // the pointer away in the window's corner.
    void theMenuKeyOpensTheMenuUnderTheRow()
    {
        frmTransactionHistory& window = frmTransactionHistory::Form();
        ctList& list = *window.ctlTransactionHistory->ctTransactionHistory;
        Listed(*window.ctlTransactionHistory);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list.SetSelectedRow(2);
        list.setFocus(Qt::TabFocusReason);
        m_menuAt = QPoint();
        PressMenuKey(list);
        QCOMPARE(m_offered, (QList<bool>{true, true, true, false, false}));
        QCOMPARE(m_menuAt, BelowRow(list, list.currentIndex()));
        // Unloading alone may leave the window waiting for its deferred delete. Sending those
        // events now destroys it here, so windowAndShutDown gets a newly built window and sees its
        // first request.
        QVFunctionsOpenForms::UnloadAllForms(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void editIsRecordOnly()
    {
        QVTransactionHistory history;
        Listed(history);
        bool opened = false;
        // Must be armed before the right click, because the form is opened and finished within
        // that call. The checks inside only leave the lambda when they fail, so opened is what
        // proves that it ran.
        WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& t) {
            opened = true;
            QCOMPARE(t.TransactionHistorySys, 812);
            QVERIFY(!t.chkProcess->isChecked() && !t.chkProcess->isEnabled());
            QCOMPARE(t.txtCreditCardNumber->text(), QStringLiteral("************0027"));
            t.txtAmount->setText("99.00");
            t.cmdSubmit_Click();
        });
        fx.gateway.ClearRequests();
        m_choose = 2;
        history.ctTransactionHistory_RightClick(0);
        QVERIFY(opened);
        const QString write = fx.Writes().value(0);
        // The second parameter is 0 for a save and 1 for a delete; compare deleteTransaction.
        QVERIFY2(write.startsWith("EXEC qv_InsertUpdateTransactionHistory 812, 0, 70, "
                                  "'2000000001', '99.00', "),
                 qPrintable(write));
        // The form shows the masked number, but the write carries the bare 0027, so the mask never
        // reaches the stored record.
        QVERIFY(write.contains("'0027', '1229', NULL, NULL, 'AUTH_CAPTURE', 'Not Verified'"));
        // Process is off, so the card gateway hears nothing; the history is only written and then
        // listed again once.
        QVERIFY(fx.card.Requests().isEmpty());
        QCOMPARE(fx.Sent(kList).size(), 1);
    }

    void editAndDeleteWithoutARow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("edit") << "cmdEditTransaction"
                              << "Edit Transaction";
        QTest::newRow("delete") << "cmdDeleteTransaction"
                                << "Delete Transaction";
    }

    // Filling the list selects no row, so both buttons must stop at the message, before anything
    // is sent or opened.
    void editAndDeleteWithoutARow()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QVTransactionHistory history;
        Listed(history);
        fx.gateway.ClearRequests();
        history.findChild<QPushButton*>(button)->click();
        QCOMPARE(fx.Titles(), QStringList{title});
        QCOMPARE(fx.boxes[0].prompt, QStringLiteral("You must select a transaction first."));
        QCOMPARE(fx.boxes[0].flags, int(dialogs::vbInformation));
        QVERIFY(fx.Sent().isEmpty());
        QVERIFY(!frmQVAcceptPayment::IsLoaded());
    }

    // "deleted" is the number the write answers with: 812 means the record was deleted, 0 that it
    // was refused. In the "no" row it goes unused, since nothing is written.
    void deleteTransaction_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("reloads");
        QTest::newRow("no") << int(dialogs::vbNo) << 812 << QStringList{"Delete Transaction?"} << 0;
        QTest::newRow("yes") << int(dialogs::vbYes) << 812
                             << QStringList{"Delete Transaction?",
                                            "Transaction History Deleted Successfully"}
                             << 1;
        QTest::newRow("refused") << int(dialogs::vbYes) << 0
                                 << QStringList{"Delete Transaction?",
                                                "Delete Transaction History Failed"}
                                 << 0;
    }

    void deleteTransaction()
    {
        QFETCH(int, answer);
        QFETCH(int, deleted);
        QFETCH(QStringList, titles);
        QFETCH(int, reloads);
        QVTransactionHistory history;
        Listed(history);
        fx.Answer("EXEC qv_InsertUpdateTransactionHistory ",
                  Rows({"TransactionHistorySys"}, {{deleted}}));
        // Gives the same reply to every box, the question as well as the result message after it.
        fx.answer = [answer](const dialogs::BoxRequest&) { return answer; };
        fx.gateway.ClearRequests();
        history.ctTransactionHistory->SetSelectedRow(0);
        history.cmdDeleteTransaction->click();
        QCOMPARE(fx.Titles(), titles);
        QCOMPARE(fx.Writes(), answer == dialogs::vbYes
                                  ? QStringList{"EXEC qv_InsertUpdateTransactionHistory 812, 1"}
                                  : QStringList());
        // Only a successful delete lists again.
        QCOMPARE(fx.Sent(kList).size(), reloads);
        // The scripted list answer still holds all four rows, so the count stays 4 after a reload
        // too: the list is refilled, not appended to.
        QCOMPARE(history.ctTransactionHistory->RowCount(), 4);
    }

    void refundWithinTheLimit_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("opens");
        QTest::newRow("119 days") << 0 << true;
        QTest::newRow("121 days") << 1 << false;
    }

    void refundWithinTheLimit()
    {
        QFETCH(int, row);
        QFETCH(bool, opens);
        QVTransactionHistory history;
        Listed(history);
        bool opened = false;
        // Armed only when the form is expected; for the 121-day row the refusal message takes its
        // place.
        if (opens)
            WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& t) {
                opened = true;
                QVERIFY(t.optRefundCreditCard->isChecked());
                QCOMPARE(t.GetTransactionType(), QStringLiteral("CREDIT"));
                // Field 1 is the row's TransactionID, so the refund refers to the original charge.
                QCOMPARE(t.GetTransactionID(), history.RowFields(row).value(1));
                QVERIFY(t.chkProcess->isChecked());
                t.cmdCancel_Click();
            });
        fx.gateway.ClearRequests();
        m_choose = 4;
        history.ctTransactionHistory_RightClick(row);
        QCOMPARE(opened, opens);
        if (!opens) {
            QCOMPARE(fx.Titles(), QStringList{"Refund Transaction"});
            QCOMPARE(fx.boxes[0].prompt,
                     QStringLiteral("Sorry, you can no longer refund this transaction."));
            QVERIFY(!frmQVAcceptPayment::IsLoaded());
        }
        // The list is asked for again once the form closes, even though the refund was cancelled.
        // A refused refund opens no form and so reloads nothing.
        QCOMPARE(fx.Sent(kList).size(), opens ? 1 : 0);
    }

    void voidAndTakePayment()
    {
        QVTransactionHistory history;
        Listed(history);
        // Not cleared between the three openings. Each expected text differs from the one before,
        // so a form that failed to open would show up as a stale value.
        QString seen;
        WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& t) {
            seen = t.GetTransactionType() + "/" + t.txtBillingCustomerID->text();
            t.close();
        });
        m_choose = 5;
        history.ctTransactionHistory_RightClick(3);
        QCOMPARE(seen, QStringLiteral("VOID/70"));
        // Take payment from the row's account: filled from the account, no reload.
        fx.gateway.ClearRequests();
        WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& t) {
            seen = t.GetTransactionType() + "/" + t.txtBillingCustomerID->text() + "/" +
                   t.txtShippingCompany->text();
            t.close();
        });
        m_choose = 1;
        history.ctTransactionHistory_RightClick(3);
        QCOMPARE(seen, QStringLiteral("AUTH_CAPTURE/70/Analytical Ltd"));
        QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation 70").size(), 1);
        QVERIFY(fx.Sent(kList).isEmpty());
        // The button opens it filled for the account the history shows; for account 0 it says
        // why and opens nothing.
        WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& t) {
            seen = t.txtBillingCustomerID->text() + "/" + t.txtShippingCompany->text();
            t.close();
        });
        history.cmdTakePayment->click();
        QCOMPARE(seen, QStringLiteral("70/Analytical Ltd"));
        // No requests were cleared since the menu's take payment, so this covers both ways of
        // opening it.
        QVERIFY(fx.Sent(kList).isEmpty());
        QVTransactionHistory unsaved;
        // Drops earlier boxes so that index 0 below is the one this click raises.
        fx.boxes.clear();
        unsaved.cmdTakePayment->click();
        QVERIFY(!frmQVAcceptPayment::IfLoaded());
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Take Payment"));
    }

    void windowAndShutDown()
    {
        frmTransactionHistory& window = frmTransactionHistory::Form();
        QCOMPARE(window.windowTitle(), QStringLiteral("Transaction History"));
        // The window asks for its list as it is built, before any customer is known, hence
        // customer 0. The 3 extra characters compared are "0, ".
        QCOMPARE(fx.Sent(kList).value(0).left(kList.size() + 3), kList + "0, ");
        Listed(*window.ctlTransactionHistory);
        window.show();
        QVERIFY(SaveScreen(window, "frmTransactionHistory"));
        QVFunctionsOpenForms::UnloadAllForms(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Holds only after both steps above: the unload and the delivery of the deferred deletes.
        QVERIFY(!frmTransactionHistory::IsLoaded());
    }

    void editorTabListsTheAccount()
    {
        fx.Answer(kList, HistoryAnswer({Row(812, "2000000001", "AUTH_CAPTURE",
                                            QDateTime::currentDateTime().addDays(-3))}));
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.FillAccountInformation(57);
        // Clears what filling the account sent, so the first list request seen below comes from
        // switching to the tab.
        fx.gateway.ClearRequests();
        editor.rozAccountTabs->SetCurrTab(3);
        // The tab asks for the account loaded in the editor, 57; "57, " is the 4 extra characters.
        // The scripted row names customer 70 and is still listed, so the control shows what the
        // answer holds without filtering by customer.
        QCOMPARE(fx.Sent(kList).value(0).left(kList.size() + 4), kList + "57, ");
        QCOMPARE(editor.ctlTransactionHistory->ctTransactionHistory->RowCount(), 1);
        editor.show();
        QVERIFY(SaveScreen(editor, "frmQVNewAccount-TransactionHistory"));
    }
};

// The include below is needed because a class with Q_OBJECT is defined in a .cpp file, so its
// generated code has to be compiled here.
QTEST_MAIN(tst_TransactionHistory)
#include "tst_transactionhistory.moc"
