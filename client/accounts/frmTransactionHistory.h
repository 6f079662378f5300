#pragma once

#include "QVForm.h"

#include <QDialog>

class QPushButton;
class QVTransactionHistory;

// A window holding nothing but the transaction history control and a Close button; it lists
// the control's customer when it loads.
class frmTransactionHistory : public QVForm<frmTransactionHistory, QDialog>
{
    Q_OBJECT

public:
    frmTransactionHistory();
    ~frmTransactionHistory() override;

    void Form_Load();
    void cmdClose_Click();

    QVTransactionHistory* ctlTransactionHistory = nullptr;
    QPushButton* cmdClose = nullptr;
};
