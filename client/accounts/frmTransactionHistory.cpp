/*
 * Builds the window in its constructor, which ends by having the history control run its refresh,
 * so the list is asked for before the window is ever shown.
 */
#include "frmTransactionHistory.h"

#include "QVTransactionHistory.h"

#include <QPushButton>
#include <QVBoxLayout>

frmTransactionHistory::frmTransactionHistory()
{
    setObjectName(QStringLiteral("frmTransactionHistory"));
    setWindowTitle(QStringLiteral("Transaction History"));
    auto* layout = new QVBoxLayout(this);
    ctlTransactionHistory = new QVTransactionHistory(this);
    layout->addWidget(ctlTransactionHistory, 1);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &frmTransactionHistory::cmdClose_Click);
    resize(627, 550);
    // Must come after the control is created: Form_Load calls into ctlTransactionHistory, which is
    // null until then.
    Form_Load();
}

frmTransactionHistory::~frmTransactionHistory() = default;

void frmTransactionHistory::Form_Load()
{
    ctlTransactionHistory->cmdRefreshHistory_Click();
}

void frmTransactionHistory::cmdClose_Click()
{
    close();
}
