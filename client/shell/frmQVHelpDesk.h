#pragma once

#include "QVForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The help-desk request: a subject and a description mailed through the server to the
// organisation's support address.
class frmQVHelpDesk : public QVForm<frmQVHelpDesk, QDialog>
{
    Q_OBJECT

public:
    frmQVHelpDesk();

    void cmdSend_Click();

    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLabel* lblFullName = nullptr;
    QLabel* lblOrganizationName = nullptr;
    QLabel* lblEmailAddress = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;
};
