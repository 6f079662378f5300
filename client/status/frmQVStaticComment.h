#pragma once

#include "QVForm.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVStatusRow;

// "Quorvane Static Comment": the receptionist comment of one contact, shown modally from the
// board's row menu. Save stores it (qv_InsertUpdateStaticComment), writes it into the row and
// reloads the board; a save the server refuses keeps the window open.
class frmQVStaticComment : public QVForm<frmQVStaticComment, QDialog>
{
    Q_OBJECT

public:
    frmQVStaticComment();

    // The board row whose comment is edited (the board's own object, not a copy).
    static std::shared_ptr<QVStatusRow>& SelectedStatusRow();

    QFrame* fmeStaticComment = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblFullName = nullptr;
    QLabel* lblStaticComment = nullptr;
    QLineEdit* txtStaticComment = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblUserSys = nullptr;
    QLabel* lblContactSys = nullptr;

private:
    void Form_Load();
    void cmdSave_Click();
    void cmdCancel_Click();
};
