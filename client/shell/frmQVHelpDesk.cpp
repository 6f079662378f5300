#include "frmQVHelpDesk.h"

#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "modQVErrorManagement.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmQVHelpDesk::frmQVHelpDesk()
{
    setObjectName(QStringLiteral("frmQVHelpDesk"));
    setWindowTitle(QStringLiteral("Quorvane Help Desk"));
    const QVContact& contact = QVMain::ActiveContact();
    lblFullName = new QLabel(contact.FullName(), this);
    lblOrganizationName = new QLabel(QVMain::ActiveOrganization().OrganizationName, this);
    lblEmailAddress = new QLabel(contact.EmailAddress, this);
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    txtSubject->setMaxLength(100);
    txtDescription = new QVMultiLineTextBox(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), lblFullName);
    form->addRow(QStringLiteral("Organization:"), lblOrganizationName);
    form->addRow(QStringLiteral("E-mail:"), lblEmailAddress);
    form->addRow(QStringLiteral("Subject:"), txtSubject);
    form->addRow(QStringLiteral("Description:"), txtDescription);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(480, 360);

    connect(cmdSend, &QPushButton::clicked, this, &frmQVHelpDesk::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmQVHelpDesk::cmdSend_Click()
{
    const QString description = txtDescription->toPlainText().trimmed();
    if (description.isEmpty()) {
        dialogs::MsgBox(QStringLiteral("Please describe your problem."), dialogs::vbInformation);
        txtDescription->setFocus();
        return;
    }
    const QString to = QVMain::Settings().SupportToEmail;
    if (to.isEmpty()) {
        dialogs::MsgBox(QStringLiteral("No help-desk address is set for your organization.  "
                                       "Please contact your administrator."),
                        dialogs::vbInformation);
        return;
    }
    // What the server did with the request: sent, kept to be sent once a relay takes it, or
    // neither.
    bool sent = false;
    bool kept = false;
    RunWithErrorFrame(QStringLiteral("frmQVHelpDesk:cmdSend_Click"), [&] {
        const QVDataAccess& da = QVMain::DataAccess();
        const QVContact& contact = QVMain::ActiveContact();
        const QString body =
            QStringLiteral("Organization: ") + QVMain::ActiveOrganization().OrganizationName +
            QStringLiteral("\r\nUser: ") + contact.FullName() + QStringLiteral(" (") +
            contact.EmailAddress + QStringLiteral(")\r\n\r\n") + description;
        g_strSQL = QStringLiteral("EXEC qv_SendEmail ") + da.DBIn(to) + QStringLiteral(", ") +
                   da.DBIn(QStringLiteral("Quorvane Help Desk Request: ") + txtSubject->text()) +
                   QStringLiteral(", ") + da.DBIn(body) + QStringLiteral(", ") +
                   da.DBIn(contact.FullName()) + QStringLiteral(", ") +
                   da.DBIn(contact.EmailAddress) + QStringLiteral(", NULL, NULL, ") +
                   da.DBIn(QStringLiteral("Help Desk")) + QStringLiteral(", ") +
                   QString::number(QVMain::ActiveUser().UserSys());
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (!rs || rs->Eof())
            return;
        sent = da.DBOLong(rs->Fields(QStringLiteral("Result"))) == 1;
        kept = da.DBOLong(rs->Fields(QStringLiteral("Kept"))) == 1;
    });
    if (!sent && !kept) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("Your request could not be sent.  Please try again."),
            dialogs::vbCritical);
        return;
    }
    dialogs::MsgBox(sent ? QStringLiteral("Your request has been sent to the Help Desk.")
                         : QStringLiteral("Your request could not be sent yet.  It has been "
                                          "kept and will be sent to the Help Desk as soon as "
                                          "the mail server takes it."),
                    dialogs::vbInformation);
    close();
}
