// Copying the account's fields and a user's details to the clipboard.

#include "AccountRows.h"
#include "ctList.h"
#include "frmQVNewAccount.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace
{

void CopyToClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (!text.isEmpty())
        clipboard->setText(text);
}

} // namespace

void frmQVNewAccount::CopyLabel_Click(QLineEdit* box)
{
    CopyToClipboard(box->text().trimmed());
}

void frmQVNewAccount::mnuCopyContactName_Click()
{
    const QStringList fields = UserFields(ctAccountUsers->SelectedRow());
    CopyToClipboard(accounts::Field(fields, 2) + QLatin1Char(' ') + accounts::Field(fields, 1));
}

void frmQVNewAccount::mnuCopyEmail_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 5));
}

void frmQVNewAccount::mnuCopyPhoneNumber_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 6));
}

void frmQVNewAccount::mnuCopyUsername_Click()
{
    CopyToClipboard(accounts::Field(UserFields(ctAccountUsers->SelectedRow()), 8));
}
