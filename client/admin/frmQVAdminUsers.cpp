#include "QVMain.h"
#include "QVUser.h"
#include "SecurityObjects.h"
#include "frmQVAdmin.h"

#include <QLineEdit>
#include <QPushButton>

void frmQVAdmin::CreateUsersPage(QWidget* page)
{
    txtStaticComment = new QLineEdit(page);
    txtStaticComment->setObjectName(QStringLiteral("txtStaticComment"));
    cmdTarquelAdmin = new QPushButton(QStringLiteral("Tarquel Admin"), page);
    cmdTarquelAdmin->setObjectName(QStringLiteral("cmdTarquelAdmin"));
    cmdTarquelAdmin->setAutoDefault(false);
    cmdExcelImport = new QPushButton(QStringLiteral("User Import Wizard"), page);
    cmdExcelImport->setObjectName(QStringLiteral("cmdExcelImport"));
    cmdExcelImport->setAutoDefault(false);
    cmdExcelImport->setVisible(false);
    cmdExcelImport->setEnabled(false);
}

void frmQVAdmin::LoadUserTab() {}

bool frmQVAdmin::UserEditOpen() const
{
    return false;
}

// The import wizard and the accounts console are not part of the program yet: both buttons do
// nothing until they are.
void frmQVAdmin::cmdExcelImport_Click() {}

void frmQVAdmin::cmdTarquelAdmin_Click() {}
