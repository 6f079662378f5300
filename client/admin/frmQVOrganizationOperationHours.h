#pragma once

#include "QVForm.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class ctDropMenu;
class ctList;

// The organisation's business hours: one start and end time per business day, kept on the
// server; a right click on the list adds, edits or deletes a row.
class frmQVOrganizationOperationHours : public QVForm<frmQVOrganizationOperationHours, QDialog>
{
    Q_OBJECT

public:
    frmQVOrganizationOperationHours();

    void Form_Load();
    void BuildOrganizationOperationHours();
    void EnableHoursEditing(bool blnEnable);
    void SaveOperationHours();

    void ctHours_FirstDraw();
    void ctHours_RowSelect(int row);
    void ctHours_RowMenu(int row);
    void ctDropMenu_ItemClick(qint16 entry);
    void cboDay_KeyPress(qint16& KeyAscii);
    void cmdSave_Click();
    void cmdClose_Click();

    // Its Tag holds the pending save: "1" add, "2" edit, "3" delete.
    ctList* ctHours = nullptr;
    QLabel* lblDay = nullptr;
    QComboBox* cboDay = nullptr;
    QLabel* lblStartTime = nullptr;
    QTimeEdit* startTime = nullptr;
    QLabel* lblEndTime = nullptr;
    QTimeEdit* endTime = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    // The list's right-click menu.
    ::ctDropMenu* ctDropMenu = nullptr;
    // The key of the row being saved: "0" for a new row.
    QLabel* lblOrganizationOperationHourSys = nullptr;

protected:
    // Refused while an edit is open (the button reads Cancel).
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};
