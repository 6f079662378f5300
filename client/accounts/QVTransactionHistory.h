#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVDatePicker;
class ctDropMenu;
class ctList;

// The transaction history control: one customer's ledger rows between two days, and the
// actions on them (take a payment, edit, delete, refund, void), which open the payment
// terminal. The account editor hosts it on its Transaction History tab.
class QVTransactionHistory : public QWidget
{
    Q_OBJECT

public:
    explicit QVTransactionHistory(QWidget* parent = nullptr);

    void GetTransactionHistory(qint32 lngTarquelCustomerSys);
    void cmdRefreshHistory_Click();
    qint32 HistoryCustomerSys() const { return lngHistoryCustomerSys; }

    void ctTransactionHistory_Setup();
    void ctTransactionHistory_RightClick(int row);
    void ctMenuTransactions_ItemClick(qint16 item);
    void cmdTakePayment_Click();
    void cmdEditTransaction_Click();
    void cmdDeleteTransaction_Click();
    void RefundTransaction();
    void VoidTransaction();
    // The fields of a row (its history row string as a list).
    QStringList RowFields(int row) const;

    QLabel* lblFromHistory = nullptr;
    QVDatePicker* dtHistoryFrom = nullptr;
    QLabel* lblToHistory = nullptr;
    QVDatePicker* dtHistoryTo = nullptr;
    QPushButton* cmdRefreshHistory = nullptr;
    ctList* ctTransactionHistory = nullptr;
    QPushButton* cmdTakePayment = nullptr;
    QPushButton* cmdEditTransaction = nullptr;
    QPushButton* cmdDeleteTransaction = nullptr;
    ctDropMenu* ctMenuTransactions = nullptr;

    // How the pop-up menu opens, at the place the list gives (the pointer's, or under the row
    // for the menu key). Tests replace it to choose an item.
    static void SetMenuRunner(std::function<void(ctDropMenu&, const QPoint&)> runner);

private:
    qint32 lngHistoryCustomerSys = 0;
};
