#pragma once

#include "LoadedForm.h"

#include <QDialog>

class QVAccountNotes;

// The note manager: the notes control over every account's notes, for the vendor
// organisation's staff.
class frmQVCustomerNoteManager : public QDialog, public LoadedForm<frmQVCustomerNoteManager>
{
    Q_OBJECT

public:
    frmQVCustomerNoteManager();
    // Closes through the close event, as the close box does.
    void reject() override;

    // Opens the window modeless (or brings it forward).
    static void ShowManager();

    void Form_Load();
    void Form_KeyPress(qint16& KeyAscii);

    QVAccountNotes* ctlNotes = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
