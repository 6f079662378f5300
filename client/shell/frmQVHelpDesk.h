#pragma once

#include "LoadedForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The help-desk request: a subject and a description mailed through the server to the
// organisation's support address.
class frmQVHelpDesk : public QDialog, public LoadedForm<frmQVHelpDesk>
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
