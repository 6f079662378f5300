/*
 * Lists one account's transactions for a date range and starts the work done on them: payment,
 * edit, delete, refund and void. GetTransactionHistory remembers the account in
 * lngHistoryCustomerSys and stores each row's key and fields on the list; the row actions read
 * them back from there without another query. Apart from delete, each action takes the payment
 * form from frmQVAcceptPayment::Form(), fills it, sets its options and then shows it. Edit,
 * refund, void and a successful delete finish by reloading the list.
 */
#include "QVTransactionHistory.h"

#include "AccountRows.h"
#include "AccountStatements.h"
#include "Dialogs.h"
#include "Pictures.h"
#include "QVDatePicker.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "TransactionRows.h"
#include "TransactionStatements.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "frmQVAcceptPayment.h"
#include "modQVErrorManagement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>

namespace
{

const QString kSelectFirst = QStringLiteral("You must select a transaction first.");

// Holds the function that opens the popup menu. The static is built on the first call and returned
// by reference, so SetMenuRunner can assign a replacement over the default, which pops the menu up
// at the given point.
std::function<void(ctDropMenu&, const QPoint&)>& MenuRunner()
{
    static std::function<void(ctDropMenu&, const QPoint&)> runner =
        [](ctDropMenu& menu, const QPoint& at) { menu.PopUp(at); };
    return runner;
}

} // namespace

// The replacement applies to every QVTransactionHistory in the process, and stays until the next
// call. It must hold a callable: an empty std::function would throw when the right-click handler
// calls it.
void QVTransactionHistory::SetMenuRunner(std::function<void(ctDropMenu&, const QPoint&)> runner)
{
    MenuRunner() = std::move(runner);
}

QVTransactionHistory::QVTransactionHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QVTransactionHistory"));
    lblFromHistory = new QLabel(QStringLiteral("From:"), this);
    dtHistoryFrom = new QVDatePicker(this);
    dtHistoryFrom->setObjectName(QStringLiteral("dtHistoryFrom"));
    lblToHistory = new QLabel(QStringLiteral("To:"), this);
    dtHistoryTo = new QVDatePicker(this);
    dtHistoryTo->setObjectName(QStringLiteral("dtHistoryTo"));
    const QDate today = QDate::currentDate();
    // The range is set before anything can load, because GetTransactionHistory reads both boxes
    // each time it builds its statement.
    dtHistoryFrom->SetValue(QDateTime(accounts::HistoryFrom(today), QTime(0, 0)));
    dtHistoryTo->SetValue(QDateTime(accounts::HistoryTo(today), QTime(0, 0)));
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(97);
        return b;
    };
    cmdRefreshHistory = button("cmdRefreshHistory", QStringLiteral("&Refresh"));
    ctTransactionHistory = new ctList(this);
    ctTransactionHistory->setObjectName(QStringLiteral("ctTransactionHistory"));
    cmdTakePayment = button("cmdTakePayment", QStringLiteral("Take &Payment"));
    cmdEditTransaction = button("cmdEditTransaction", QStringLiteral("&Edit a Transaction"));
    cmdDeleteTransaction = button("cmdDeleteTransaction", QStringLiteral("&Delete Transaction"));
    ctMenuTransactions = new ctDropMenu(this);
    // The order matters: the right-click handler gives its entries pictures 1 to 5 by position, so
    // the first picture here goes with the first caption there.
    ctMenuTransactions->SetPictureSet({desktop::Picture(QStringLiteral("document-new")),
                                       desktop::Picture(QStringLiteral("document-properties")),
                                       desktop::Picture(QStringLiteral("edit-delete")),
                                       desktop::Picture(QStringLiteral("edit-undo")),
                                       desktop::Picture(QStringLiteral("process-stop"))});

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* range = new QHBoxLayout;
    range->addStretch();
    range->addWidget(lblFromHistory);
    range->addWidget(dtHistoryFrom);
    range->addWidget(lblToHistory);
    range->addWidget(dtHistoryTo);
    range->addSpacing(12);
    range->addWidget(cmdRefreshHistory);
    grid->addLayout(range, 0, 0);
    grid->addWidget(ctTransactionHistory, 1, 0);
    auto* actions = new QHBoxLayout;
    actions->addWidget(cmdTakePayment);
    actions->addWidget(cmdEditTransaction);
    actions->addWidget(cmdDeleteTransaction);
    actions->addStretch();
    grid->addLayout(actions, 2, 0);
    grid->setRowStretch(1, 1);

    connect(ctTransactionHistory, &ctList::Setup, this,
            &QVTransactionHistory::ctTransactionHistory_Setup);
    connect(ctTransactionHistory, &ctList::RowMenu, this,
            &QVTransactionHistory::ctTransactionHistory_RightClick);
    connect(ctMenuTransactions, &ctDropMenu::ItemClick, this,
            &QVTransactionHistory::ctMenuTransactions_ItemClick);
    connect(cmdRefreshHistory, &QPushButton::clicked, this,
            &QVTransactionHistory::cmdRefreshHistory_Click);
    connect(cmdTakePayment, &QPushButton::clicked, this,
            &QVTransactionHistory::cmdTakePayment_Click);
    connect(cmdEditTransaction, &QPushButton::clicked, this,
            &QVTransactionHistory::cmdEditTransaction_Click);
    connect(cmdDeleteTransaction, &QPushButton::clicked, this,
            &QVTransactionHistory::cmdDeleteTransaction_Click);
}

// --- The list ---

void QVTransactionHistory::ctTransactionHistory_Setup()
{
    ctList& list = *ctTransactionHistory;
    // Rows and columns are both dropped first, so a repeated Setup signal rebuilds the list and
    // does not append a second set of columns. The rows are not reloaded here; that takes a call
    // to GetTransactionHistory.
    list.ClearRows();
    list.ClearColumns();
    const QColor blue(175, 215, 244);
    list.SetTitleBackColor(blue);
    list.SetSelectionBackColor(blue);
    list.SetBackColor(Qt::white);
    list.SetAlternateBackColor(QColor(255, 255, 198));
    for (const accounts::HistoryColumn& column : accounts::HistoryColumns())
        list.AddColumn(column.title, column.width);
}

// Replaces the list with the given account's transactions between the two dates now in the boxes.
// The account is remembered before the load, so Refresh and the reloads after an action ask for
// the same one even when this load fails. The old rows go first too, so a failed load does not
// leave another account's rows on screen.
void QVTransactionHistory::GetTransactionHistory(qint32 lngTarquelCustomerSys)
{
    lngHistoryCustomerSys = lngTarquelCustomerSys;
    ctTransactionHistory->ClearRows();
    ctTransactionHistory->SetColumnSeparator(QStringLiteral("|"));
    const QString statement = accounts::TransactionHistoryStatement(
        lngTarquelCustomerSys, dtHistoryFrom->date(), dtHistoryTo->date());
    RecordsetPtr rs;
    RunWithErrorFrame(QStringLiteral("QVTransactionHistory: GetTransactionHistory"), [&] {
        // The recordset lives outside the block, so if the frame runs the block again after a
        // failure, a loaded set is kept. The loop then goes on from the current record: a failure
        // while reading the third record resumes at the third, and the first two are not added
        // twice.
        if (!rs) {
            rs = accounts::Load(statement, 30);
            rs->MoveFirst();
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const accounts::HistoryRow history = accounts::ReadHistoryRow(*rs);
            const int row = ctTransactionHistory->AddRowCells(history.cells);
            // The row number carries the transaction's key, which edit and delete use; it is not
            // the row's position in the list.
            ctTransactionHistory->SetRowNumber(row, history.transactionHistorySys);
            ctTransactionHistory->SetRowHiddenText(row, history.fields.join(QLatin1Char('|')));
            // The fields are kept as a list beside the joined hidden text. RowFields reads this
            // one, so a field that itself contains a | stays whole and the later fields keep their
            // positions.
            ctTransactionHistory->SetRowValue(row, history.fields);
        }
    });
}

void QVTransactionHistory::cmdRefreshHistory_Click()
{
    GetTransactionHistory(lngHistoryCustomerSys);
}

QStringList QVTransactionHistory::RowFields(int row) const
{
    return ctTransactionHistory->RowValue(row).toStringList();
}

// --- Actions ---

void QVTransactionHistory::ctTransactionHistory_RightClick(int row)
{
    // A right-click that hits no row reports -1 and opens no menu.
    if (row == -1)
        return;
    const QStringList fields = RowFields(row);
    // The row under the pointer must become the selected one before the menu opens, since the item
    // handlers work on SelectedRow() and would otherwise act on the row selected earlier.
    ctTransactionHistory->SetSelectedRow(row);
    ctDropMenu& menu = *ctMenuTransactions;
    menu.Clear();
    menu.SetShowPictures(true);
    int picture = 0;
    // Entry order fixes the numbers used elsewhere: Take Payment is 1 and Void Transaction is 5,
    // both in the SetEnabled calls below and in the switch of ctMenuTransactions_ItemClick. A new
    // caption in the middle means renumbering both, and the picture set as well.
    for (const char* caption : {"Take Payment From This Account", "Edit Transaction",
                                "Delete Transaction", "Refund Transaction", "Void Transaction"})
        menu.SetPicture(menu.AddEntry(QString::fromLatin1(caption)), ++picture);
    // Void and refund depend on the row's own fields, so they are decided anew each time the menu
    // opens; the other three entries are left enabled.
    menu.SetEnabled(5, accounts::VoidOffered(fields));
    menu.SetEnabled(4, accounts::RefundOffered(fields));
    MenuRunner()(menu, ctTransactionHistory->RowMenuPosition());
}

void QVTransactionHistory::ctMenuTransactions_ItemClick(qint16 item)
{
    // Edit and delete share the buttons' handlers, so they get the same selection check and
    // prompts from either place.
    switch (item) {
    case 1: {
        const QStringList fields = RowFields(ctTransactionHistory->SelectedRow());
        frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
        // The account comes from the clicked row's customer field, read as a number, whereas the
        // Take Payment button uses the account the whole list was loaded for.
        terminal.FillAccountTransactionInformation(
            accounts::LeadingNumber(fields.value(accounts::hfCustomerSys)));
        terminal.SetShippingSameAsBilling();
        frmQVAcceptPayment::ShowModal();
        break;
    }
    case 2:
        cmdEditTransaction_Click();
        break;
    case 3:
        cmdDeleteTransaction_Click();
        break;
    case 4:
        RefundTransaction();
        break;
    case 5:
        VoidTransaction();
        break;
    default:
        break;
    }
}

void QVTransactionHistory::cmdTakePayment_Click()
{
    // The ledger takes a payment only for a stored account: the terminal opens filled for the
    // account the history shows, as the popup's item does for a row's.
    if (lngHistoryCustomerSys < 1) {
        // Keys start at 1 here, so 0, as for an account not yet saved, stops with this message
        // before the payment form is touched.
        dialogs::MsgBox(QStringLiteral("Please save the account before taking a payment for it."),
                        dialogs::vbInformation, QStringLiteral("Take Payment"));
        return;
    }
    frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
    terminal.FillAccountTransactionInformation(lngHistoryCustomerSys);
    terminal.SetShippingSameAsBilling();
    frmQVAcceptPayment::ShowModal();
}

void QVTransactionHistory::cmdEditTransaction_Click()
{
    const int row = ctTransactionHistory->SelectedRow();
    if (row < 0) {
        dialogs::MsgBox(kSelectFirst, dialogs::vbInformation, QStringLiteral("Edit Transaction"));
        return;
    }
    frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
    // The form is filled from the fields stored on the row, so it shows the transaction as it was
    // at the last load. The key is handed over separately to tell the form which record is being
    // edited.
    terminal.FillTransactionRecordInformation(RowFields(row));
    terminal.TransactionHistorySys = ctTransactionHistory->RowNumber(row);
    // Process is unticked and locked for an edit, so the operator cannot turn it on from the form.
    terminal.chkProcess->setChecked(false);
    terminal.chkProcess->setEnabled(false);
    frmQVAcceptPayment::ShowModal();
    // The result of ShowModal is not looked at, so the list reloads after a cancelled edit too.
    GetTransactionHistory(lngHistoryCustomerSys);
}

void QVTransactionHistory::cmdDeleteTransaction_Click()
{
    const int row = ctTransactionHistory->SelectedRow();
    if (row < 0) {
        dialogs::MsgBox(kSelectFirst, dialogs::vbInformation, QStringLiteral("Delete Transaction"));
        return;
    }
    if (dialogs::MsgBox(QStringLiteral("Are you sure you want to delete this transaction?"),
                        dialogs::vbYesNo + dialogs::vbQuestion,
                        QStringLiteral("Delete Transaction?")) != dialogs::vbYes)
        return;
    // Stays false unless the server's answer proves the delete, so a missing or empty recordset
    // counts as a refusal.
    bool deleted = false;
    const bool completed =
        RunWithErrorFrame(QStringLiteral("QVTransactionHistory: cmdDeleteTransaction_Click"), [&] {
            g_strSQL = accounts::TransactionDeleteStatement(ctTransactionHistory->RowNumber(row));
            qint32 lngEstimatedQueryTime = 0;
            const RecordsetPtr rs =
                QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
            if (rs) {
                rs->MoveFirst();
                // The delete statement answers with a row holding the transaction's key. A value
                // of 42 means deleted; 0 or no row at all means it was not.
                deleted = !rs->Eof() && QVMain::DataAccess().DBOLong(rs->Fields(
                                            QStringLiteral("TransactionHistorySys"))) > 0;
            }
        });
    // A run that did not complete ends here. The refusal message below is for a delete that ran
    // but was not confirmed.
    if (!completed)
        return;
    if (!deleted) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("There was an error deleting the Transaction History.\r\r"
                           "Please try again."),
            dialogs::vbCritical, QStringLiteral("Delete Transaction History Failed"));
        return;
    }
    dialogs::MsgBox(QStringLiteral("The Transaction History was successfully deleted."),
                    dialogs::vbInformation,
                    QStringLiteral("Transaction History Deleted Successfully"));
    // Reached only after a confirmed delete; the other exits leave the list and its selection as
    // they were.
    GetTransactionHistory(lngHistoryCustomerSys);
}

void QVTransactionHistory::RefundTransaction()
{
    const QStringList fields = RowFields(ctTransactionHistory->SelectedRow());
    // The time limit is tested against the clock at the moment of the click, as the menu may have
    // been opened, or the list loaded, some time before. An expired refund stops before the form
    // is filled.
    if (accounts::RefundExpired(fields, QDateTime::currentDateTime())) {
        dialogs::MsgBox(QStringLiteral("Sorry, you can no longer refund this transaction."),
                        dialogs::vbInformation, QStringLiteral("Refund Transaction"));
        return;
    }
    frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
    terminal.FillTransactionRecordInformation(fields);
    // The refund option is ticked after the fill, so the form opens in refund mode with the row's
    // details already in place.
    terminal.optRefundCreditCard->setChecked(true);
    frmQVAcceptPayment::ShowModal();
    GetTransactionHistory(lngHistoryCustomerSys);
}

void QVTransactionHistory::VoidTransaction()
{
    frmQVAcceptPayment& terminal = frmQVAcceptPayment::Form();
    terminal.FillTransactionRecordInformation(RowFields(ctTransactionHistory->SelectedRow()));
    // Works as the refund does but with the void option and no time check here; whether a void is
    // offered was settled by VoidOffered when the menu opened.
    terminal.optVoidTransaction->setChecked(true);
    frmQVAcceptPayment::ShowModal();
    GetTransactionHistory(lngHistoryCustomerSys);
}
