#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "LocalPaymentGateway.h"
#include "PrivateLogFile.h"
#include "QVCardNumberBox.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVTransactionHistory.h"
#include "ServerProcess.h"
#include "WhenShown.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "frmQVAcceptPayment.h"
#include "frmQVMain.h"
#include "frmQVNewAccount.h"
#include "frmQVTarquelAdmin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

// The payment terminal against the real server in hosted mode and the local payment gateway
// double, signed in as the vendor's provider administrator: a charge, an authorisation, its
// capture, a refund and a void, each from another opener; transactions recorded by hand,
// edited and deleted; the history's masked rows. Afterwards neither the full card number nor
// the card code is anywhere the server or the client wrote.
class tst_E2EPayments : public QObject
{
    Q_OBJECT

    static constexpr const char* kCard = "4012888818888111";
    static constexpr const char* kCode = "0857";
    static constexpr const char* kKey = "e2e-Transaction-Key-58";

    ClientAgainstServer m_client;
    LocalPaymentGateway m_gateway;
    QTemporaryDir m_dir;
    QString m_savedDirectory;
    QStringList m_titles;
    qint32 m_customer = 0;

    static QString Pair(const LocalPaymentGateway::Request& request, const char* name)
    {
        for (const auto& pair : request.pairs)
            if (pair.first == name)
                return pair.second;
        return QStringLiteral("<missing>");
    }

    // The row of the history whose transaction ID and type are given; -1 when none. The list
    // counts its columns from 1, so column n + 1 shows position n of a row.
    static int RowOf(const QVTransactionHistory& history, const QString& id, const QString& type)
    {
        const ctList& list = *history.ctTransactionHistory;
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.CellText(row, 2) == id && list.CellText(row, 16) == type)
                return row;
        return -1;
    }

    // Types the card data of a transaction at the gateway into the terminal's boxes.
    static void TypeCard(frmQVAcceptPayment& terminal, bool number)
    {
        if (number) {
            terminal.txtCreditCardNumber->clear();
            QTest::keyClicks(terminal.txtCreditCardNumber, QString::fromLatin1(kCard));
        }
        terminal.txtCreditCardExpiration->setText(QStringLiteral("1229"));
        QTest::keyClicks(terminal.txtCreditCardCode, QString::fromLatin1(kCode));
    }

    // Runs `fill` on the terminal once it is up, then Submit; the terminal is shown by `open`.
    void Submit(const std::function<void()>& open,
                const std::function<void(frmQVAcceptPayment&)>& fill)
    {
        m_titles.clear();
        m_gateway.Clear();
        WhenShown<frmQVAcceptPayment>([fill](frmQVAcceptPayment& terminal) {
            fill(terminal);
            terminal.cmdSubmit_Click();
            if (frmQVAcceptPayment* open = frmQVAcceptPayment::IfLoaded();
                open && open->isVisible())
                open->cmdCancel_Click();
        });
        open();
        QTRY_VERIFY(!frmQVAcceptPayment::IfLoaded() ||
                    !frmQVAcceptPayment::IfLoaded()->isVisible());
    }

    // The code as a number of its own: not inside a longer run of digits.
    static bool HoldsCode(const QString& text)
    {
        static const QRegularExpression code(
            QStringLiteral("(?<![0-9])%1(?![0-9])").arg(QString::fromLatin1(kCode)));
        return text.contains(code);
    }

    QVTransactionHistory& History()
    {
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.FillAccountInformation(m_customer);
        editor.rozAccountTabs_Switch(3);
        return *editor.ctlTransactionHistory;
    }

    // The gateway's transaction ID of the last request, recorded in a history row of that type.
    int Recorded(const QString& type)
    {
        QVTransactionHistory& h = History();
        return RowOf(h, m_gateway.LastTransactionId(), type);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_savedDirectory = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QVERIFY2(m_gateway.Start(), qPrintable(m_gateway.Error()));
        const QString settings = m_dir.filePath(QStringLiteral("payment.conf"));
        QVERIFY(m_gateway.WriteSettings(settings, QStringLiteral("e2e-login"),
                                        QString::fromLatin1(kKey), true));
        qputenv("QV_PAYMENT_SETTINGS", QFile::encodeName(settings));
        QVERIFY2(m_client.Start({QStringLiteral("--mode"), QStringLiteral("hosted")}),
                 qPrintable(m_client.Server().Output()));
        QVERIFY(m_client.SignIn(QStringLiteral("provider")));
        QVMain::Settings().LogDebugInfo = true;
        // The trace exists, so its search below reads it.
        frmQVMain::Form().LogDebugInfo(QStringLiteral("payments under test"));
        QVTransactionHistory::SetMenuRunner([](ctDropMenu&, const QPoint&) {});
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_titles << box.title + QStringLiteral(": ") + box.prompt;
            return int(box.flags & dialogs::vbYesNo ? dialogs::vbYes : dialogs::vbOK);
        });
        m_customer = m_client
                         .Scalar(QStringLiteral("SELECT customer_account_sys FROM "
                                                "customer_accounts WHERE organization_name = "
                                                "'Harbour Bakery'"))
                         .toInt();
        QVERIFY(m_customer > 0);
    }

    void cleanupTestCase() { QDir::setCurrent(m_savedDirectory); }

    void chargeFromTheConsole()
    {
        frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
        if (!console.isVisible()) [[maybe_unused]]
            const bool shown = frmQVTarquelAdmin::ShowConsole();
        console.cmdSearch_Click();
        int row = -1;
        for (int r = 0; r < console.ctAccountList->RowCount(); ++r)
            if (console.ctAccountList->RowNumber(r) == m_customer)
                row = r;
        QVERIFY(row >= 0);
        console.ctAccountList->SetSelectedRow(row);
        Submit([&] { console.tmrAcceptPayment_Timer(); },
               [](frmQVAcceptPayment& terminal) {
                   TypeCard(terminal, true);
                   terminal.txtAmount->setText(QStringLiteral("25.00"));
                   terminal.txtDescription->setText(QStringLiteral("Renewal & support = 100%"));
               });
        QVERIFY2(m_titles.filter(QStringLiteral("Transaction Recorded")).size() == 1,
                 qPrintable(m_titles.join('\n')));
        QCOMPARE(m_gateway.Requests().size(), 1);
        const LocalPaymentGateway::Request& request = m_gateway.Requests().first();
        QCOMPARE(Pair(request, "x_type"), QStringLiteral("AUTH_CAPTURE"));
        QCOMPARE(Pair(request, "x_card_num"), QString::fromLatin1(kCard));
        QCOMPARE(Pair(request, "x_card_code"), QString::fromLatin1(kCode));
        QCOMPARE(Pair(request, "x_cust_id"), QString::number(m_customer));
        QCOMPARE(Pair(request, "x_description"), QStringLiteral("Renewal & support = 100%"));
        const int charged = Recorded(QStringLiteral("AUTH_CAPTURE"));
        QVERIFY(charged >= 0);
        const ctList& list = *History().ctTransactionHistory;
        QCOMPARE(list.CellDisplay(charged, 12), QStringLiteral("************8111"));
        QCOMPARE(list.CellText(charged, 4), QStringLiteral("25.00"));
        QCOMPARE(list.CellText(charged, 9), QStringLiteral("Renewal & support = 100%"));
        QCOMPARE(list.CellText(charged, 14), QString());
        QCOMPARE(list.CellText(charged, 15), QString());
        QVERIFY(!list.RowText(charged).contains(QString::fromLatin1(kCard)));
        // The number cannot be copied out of the terminal.
        frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
        QApplication::clipboard()->clear();
        QTest::keyClicks(terminal.txtCreditCardNumber, QString::fromLatin1(kCard));
        terminal.txtCreditCardNumber->selectAll();
        QTest::keySequence(terminal.txtCreditCardNumber, QKeySequence::Copy);
        QTest::keySequence(terminal.txtCreditCardNumber, QKeySequence::Cut);
        QVERIFY(!QApplication::clipboard()->text().contains(QString::fromLatin1(kCard)));
        terminal.cmdCancel_Click();
        QCOMPARE(frmQVAcceptPayment::Form().txtCreditCardNumber->text(), QString());
    }

    // An authorisation from the editor's Accept Payment button, then its capture from the
    // history's take-payment item.
    void authorisationAndCapture()
    {
        Submit([] { frmQVNewAccount::Form().cmdAcceptPayment_Click(); },
               [](frmQVAcceptPayment& terminal) {
                   terminal.optAuthorizeOnly->click();
                   TypeCard(terminal, true);
                   terminal.txtAmount->setText(QStringLiteral("40.00"));
               });
        QCOMPARE(m_gateway.Requests().size(), 1);
        QCOMPARE(Pair(m_gateway.Requests().first(), "x_type"), QStringLiteral("AUTH_ONLY"));
        const QString authorisation = m_gateway.LastTransactionId();
        const int authorised = Recorded(QStringLiteral("AUTH_ONLY"));
        QVERIFY(authorised >= 0);

        QVTransactionHistory& history = History();
        history.ctTransactionHistory_RightClick(authorised);
        Submit([&] { history.ctMenuTransactions_ItemClick(1); },
               [&](frmQVAcceptPayment& terminal) {
                   terminal.optPriorAuthorizeCapture->click();
                   terminal.txtTransactionID->setText(authorisation);
                   TypeCard(terminal, false);
                   terminal.txtAmount->setText(QStringLiteral("40.00"));
               });
        QCOMPARE(m_gateway.Requests().size(), 1);
        const LocalPaymentGateway::Request& capture = m_gateway.Requests().first();
        QCOMPARE(Pair(capture, "x_type"), QStringLiteral("PRIOR_AUTH_CAPTURE"));
        QCOMPARE(Pair(capture, "x_trans_id"), authorisation);
        QVERIFY(Recorded(QStringLiteral("PRIOR_AUTH_CAPTURE")) >= 0);
    }

    // A refund of the charge and a void of the authorisation, from the history's pop-up; the
    // capture offers neither.
    void refundAndVoidFromTheHistory()
    {
        QVTransactionHistory& history = History();
        int charged = -1;
        for (int row = 0; row < history.ctTransactionHistory->RowCount(); ++row)
            if (history.ctTransactionHistory->CellText(row, 16) == QLatin1String("AUTH_CAPTURE") &&
                history.ctTransactionHistory->CellText(row, 4) == QLatin1String("25.00"))
                charged = row;
        QVERIFY(charged >= 0);
        const QString chargeId = history.ctTransactionHistory->CellText(charged, 2);
        history.ctTransactionHistory_RightClick(charged);
        Submit([&] { history.ctMenuTransactions_ItemClick(4); },
               [](frmQVAcceptPayment& terminal) {
                   QVERIFY(terminal.optRefundCreditCard->isChecked());
                   QCOMPARE(terminal.txtCreditCardNumber->text(),
                            QStringLiteral("************8111"));
                   TypeCard(terminal, false);
               });
        QCOMPARE(m_gateway.Requests().size(), 1);
        const LocalPaymentGateway::Request& refund = m_gateway.Requests().first();
        QCOMPARE(Pair(refund, "x_type"), QStringLiteral("CREDIT"));
        QCOMPARE(Pair(refund, "x_trans_id"), chargeId);
        QCOMPARE(Pair(refund, "x_card_num"), QStringLiteral("8111"));
        QCOMPARE(Pair(refund, "x_amount"), QStringLiteral("25.00"));
        QVERIFY(Recorded(QStringLiteral("REFUND")) >= 0);

        QVTransactionHistory& again = History();
        int capture = -1;
        for (int row = 0; row < again.ctTransactionHistory->RowCount(); ++row)
            if (again.ctTransactionHistory->CellText(row, 16) ==
                QLatin1String("PRIOR_AUTH_CAPTURE"))
                capture = row;
        QVERIFY(capture >= 0);
        again.ctTransactionHistory_RightClick(capture);
        QVERIFY(!again.ctMenuTransactions->Enabled(4));
        QVERIFY(!again.ctMenuTransactions->Enabled(5));
        int authorised = -1;
        for (int row = 0; row < again.ctTransactionHistory->RowCount(); ++row)
            if (again.ctTransactionHistory->CellText(row, 16) == QLatin1String("AUTH_ONLY"))
                authorised = row;
        QVERIFY(authorised >= 0);
        const QString authorisationId = again.ctTransactionHistory->CellText(authorised, 2);
        again.ctTransactionHistory_RightClick(authorised);
        QVERIFY(!again.ctMenuTransactions->Enabled(4));
        QVERIFY(again.ctMenuTransactions->Enabled(5));
        Submit([&] { again.ctMenuTransactions_ItemClick(5); },
               [](frmQVAcceptPayment& terminal) {
                   QVERIFY(terminal.optVoidTransaction->isChecked());
                   TypeCard(terminal, false);
               });
        QCOMPARE(m_gateway.Requests().size(), 1);
        QCOMPARE(Pair(m_gateway.Requests().first(), "x_type"), QStringLiteral("VOID"));
        QCOMPARE(Pair(m_gateway.Requests().first(), "x_trans_id"), authorisationId);
        QVERIFY(Recorded(QStringLiteral("VOID")) >= 0);
    }

    // What the operator pastes is held as typed keys are: "12/28" by Ctrl+V and by the context
    // menu gives 1228, a 20-digit amount keeps its first 15. The history's Take Payment opens the
    // terminal for the account it shows; a 300-character invoice number is refused before any
    // exchange, and the charge goes through once it is shortened.
    void pastedTextAndTheLedgersLimits()
    {
        const auto pasteByMenu = [](QLineEdit* box) {
            box->setFocus();
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                        box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text().remove(u'&').startsWith(QStringLiteral("Paste")))
                    action->trigger();
            menu->close();
        };
        const int before = History().ctTransactionHistory->RowCount();
        const QString invoice(300, u'7');
        QStringList seen;
        bool stoppedFirst = false;
        Submit([this] { History().cmdTakePayment_Click(); },
               [&](frmQVAcceptPayment& terminal) {
                   seen << terminal.txtBillingCustomerID->text();
                   QApplication::clipboard()->setText(QStringLiteral("12/28"));
                   terminal.txtCreditCardExpiration->clear();
                   QTest::keySequence(terminal.txtCreditCardExpiration, QKeySequence::Paste);
                   seen << terminal.txtCreditCardExpiration->text();
                   terminal.txtCreditCardExpiration->clear();
                   pasteByMenu(terminal.txtCreditCardExpiration);
                   seen << terminal.txtCreditCardExpiration->text();
                   QApplication::clipboard()->setText(QStringLiteral("12345678901234567890"));
                   QTest::keySequence(terminal.txtAmount, QKeySequence::Paste);
                   seen << terminal.txtAmount->text();
                   terminal.txtAmount->setText(QStringLiteral("30.00"));
                   QApplication::clipboard()->setText(invoice);
                   QTest::keySequence(terminal.txtInvoiceNumber, QKeySequence::Paste);
                   seen << QString::number(terminal.txtInvoiceNumber->text().size());
                   TypeCard(terminal, true);
                   terminal.cmdSubmit_Click();
                   stoppedFirst = terminal.isVisible() && m_gateway.Requests().isEmpty();
                   terminal.txtInvoiceNumber->setText(invoice.left(255));
               });
        QApplication::clipboard()->clear();
        QCOMPARE(seen, (QStringList{QString::number(m_customer), "1228", "1228", "123456789012345",
                                    "300"}));
        QVERIFY(stoppedFirst);
        QVERIFY2(m_titles.first() == QStringLiteral("Transaction History: The Invoice # may hold "
                                                    "no more than 255 characters."),
                 qPrintable(m_titles.join('\n')));
        QCOMPARE(m_gateway.Requests().size(), 1);
        QCOMPARE(Pair(m_gateway.Requests().first(), "x_cust_id"), QString::number(m_customer));
        QVERIFY2(m_titles.filter(QStringLiteral("Transaction Recorded")).size() == 1,
                 qPrintable(m_titles.join('\n')));
        const ctList& list = *History().ctTransactionHistory;
        QCOMPARE(list.RowCount(), before + 1);
        const int charged = Recorded(QStringLiteral("AUTH_CAPTURE"));
        QVERIFY(charged >= 0);
        QCOMPARE(list.CellText(charged, 8), invoice.left(255));
        QCOMPARE(list.CellText(charged, 4), QStringLiteral("30.00"));
    }

    // Take Payment for an account not yet stored says why and opens nothing.
    void takePaymentForNoAccount()
    {
        QVTransactionHistory history;
        QCOMPARE(history.HistoryCustomerSys(), 0);
        m_titles.clear();
        m_gateway.Clear();
        history.cmdTakePayment_Click();
        QVERIFY(!frmQVAcceptPayment::IfLoaded());
        QCOMPARE(m_titles, QStringList{"Take Payment: Please save the account before taking a "
                                       "payment for it."});
        QVERIFY(m_gateway.Requests().isEmpty());
    }

    // A failure after the request left records nothing and keeps the terminal open.
    void unknownOutcomeRecordsNothing()
    {
        const int before = History().ctTransactionHistory->RowCount();
        m_gateway.SetAnswer(LocalPaymentGateway::Answer::HangUp);
        m_titles.clear();
        m_gateway.Clear();
        bool stayedOpen = false;
        WhenShown<frmQVAcceptPayment>([&](frmQVAcceptPayment& terminal) {
            TypeCard(terminal, true);
            terminal.txtAmount->setText(QStringLiteral("12.00"));
            terminal.cmdSubmit_Click();
            stayedOpen = terminal.isVisible();
            terminal.cmdCancel_Click();
        });
        frmQVNewAccount::Form().cmdAcceptPayment_Click();
        m_gateway.SetAnswer(LocalPaymentGateway::Answer::Approved);
        QVERIFY(stayedOpen);
        QCOMPARE(m_gateway.Requests().size(), 1);
        QVERIFY2(m_titles.filter(QStringLiteral("unknown"), Qt::CaseInsensitive).size() == 1,
                 qPrintable(m_titles.join('\n')));
        QVERIFY(m_titles.filter(QStringLiteral("Transaction Recorded")).isEmpty());
        QCOMPARE(History().ctTransactionHistory->RowCount(), before);
    }

    // Recorded by hand: a card transaction and a cheque; the cheque edited; the card row deleted.
    void recordEditAndDelete()
    {
        QVTransactionHistory& history = History();
        history.ctTransactionHistory->SetSelectedRow(0);
        history.ctTransactionHistory_RightClick(0);
        Submit([&] { history.ctMenuTransactions_ItemClick(1); },
               [](frmQVAcceptPayment& terminal) {
                   terminal.chkProcess->click();
                   QTest::keyClicks(terminal.txtCreditCardNumber, QString::fromLatin1(kCard));
                   terminal.txtCreditCardExpiration->setText(QStringLiteral("1229"));
                   terminal.txtAmount->setText(QStringLiteral("9.50"));
                   terminal.txtInvoiceNumber->setText(QStringLiteral("INV-CARD"));
               });
        QVERIFY2(m_titles.filter(QStringLiteral("Transaction Recorded")).size() == 1,
                 qPrintable(m_titles.join('\n')));
        QCOMPARE(m_gateway.Requests().size(), 0);
        QVTransactionHistory& popup = History();
        popup.ctTransactionHistory_RightClick(0);
        Submit([&] { popup.ctMenuTransactions_ItemClick(1); },
               [](frmQVAcceptPayment& terminal) {
                   terminal.chkProcess->click();
                   terminal.optCheck->click();
                   terminal.txtCheckNum->setText(QStringLiteral("1042"));
                   terminal.txtAmount->setText(QStringLiteral("75.00"));
                   terminal.txtInvoiceNumber->setText(QStringLiteral("INV-CHEQUE"));
               });
        QVERIFY2(m_titles.filter(QStringLiteral("Transaction Recorded")).size() == 1,
                 qPrintable(m_titles.join('\n')));

        QVTransactionHistory& listed = History();
        const ctList& list = *listed.ctTransactionHistory;
        int card = -1;
        int cheque = -1;
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.CellText(row, 8) == QLatin1String("INV-CARD"))
                card = row;
            if (list.CellText(row, 8) == QLatin1String("INV-CHEQUE"))
                cheque = row;
        }
        QVERIFY(card >= 0 && cheque >= 0);
        QCOMPARE(list.CellDisplay(card, 12), QStringLiteral("************8111"));
        QCOMPARE(list.CellText(card, 10), QStringLiteral("CC"));
        QCOMPARE(list.CellText(card, 17), QStringLiteral("Not Verified"));
        QCOMPARE(list.CellText(cheque, 10), QStringLiteral("Check"));
        QCOMPARE(list.CellText(cheque, 11), QStringLiteral("1042"));
        const int rows = list.RowCount();

        listed.ctTransactionHistory->SetSelectedRow(cheque);
        Submit([&] { listed.cmdEditTransaction_Click(); },
               [](frmQVAcceptPayment& terminal) {
                   QVERIFY(!terminal.chkProcess->isChecked());
                   QVERIFY(!terminal.chkProcess->isEnabled());
                   QVERIFY(terminal.optCheck->isChecked());
                   terminal.txtDescription->setText(QStringLiteral("Cheque for O'Brien"));
               });
        QVTransactionHistory& edited = History();
        QCOMPARE(edited.ctTransactionHistory->RowCount(), rows);
        bool found = false;
        for (int row = 0; row < rows; ++row)
            found = found || edited.ctTransactionHistory->CellText(row, 9) ==
                                 QLatin1String("Cheque for O'Brien");
        QVERIFY(found);

        for (int row = 0; row < rows; ++row)
            if (edited.ctTransactionHistory->CellText(row, 8) == QLatin1String("INV-CARD"))
                edited.ctTransactionHistory->SetSelectedRow(row);
        m_titles.clear();
        edited.cmdDeleteTransaction_Click();
        QVERIFY2(
            m_titles.filter(QStringLiteral("Transaction History Deleted Successfully")).size() == 1,
            qPrintable(m_titles.join('\n')));
        QCOMPARE(History().ctTransactionHistory->RowCount(), rows - 1);
    }

    // Neither the full card number nor the card code reached anything written to disk, the
    // server's log, the anomaly reports or the boxes; the transaction key neither.
    void cardDataIsNowhere()
    {
        frmQVNewAccount::Form().close();
        frmQVTarquelAdmin::Form().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QByteArray card(kCard);
        const QByteArray key(kKey);
        const QString database = m_client.Server().DatabasePath();
        QStringList files{database, database + QStringLiteral("-wal"),
                          database + QStringLiteral("-shm"),
                          m_dir.filePath(QStringLiteral("merrow.log")),
                          sys::PrivateLogPath(QStringLiteral("DebugInfo.txt"))};
        bool traced = false;
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            traced = traced || path.endsWith(QLatin1String("DebugInfo.txt"));
            QVERIFY2(!bytes.contains(card), qPrintable(path));
            QVERIFY2(!HoldsCode(QString::fromLatin1(bytes)), qPrintable(path));
            QVERIFY2(!bytes.contains(key), qPrintable(path));
        }
        QVERIFY(traced);
        const QString output = m_client.Server().Output();
        for (const QString& text : QStringList{output, m_client.Reports().join('\n'),
                                               m_titles.join('\n'), m_client.Boxes().join('\n')}) {
            QVERIFY(!text.contains(QString::fromLatin1(card)));
            QVERIFY(!HoldsCode(text));
            QVERIFY(!text.contains(QString::fromLatin1(key)));
        }
        QVERIFY(!QApplication::clipboard()->text().contains(QString::fromLatin1(card)));
    }
};

QTEST_MAIN(tst_E2EPayments)
#include "tst_e2e_payments.moc"
