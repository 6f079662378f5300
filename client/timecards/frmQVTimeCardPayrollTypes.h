#pragma once

#include "QVForm.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Payroll Types": the organisation's payroll types with their six flags, added, changed and
// deleted in place. Shown modally by both time-card wizards.
class frmQVTimeCardPayrollTypes : public QVForm<frmQVTimeCardPayrollTypes, QDialog>
{
    Q_OBJECT

public:
    frmQVTimeCardPayrollTypes();

    void Form_Load();
    void LoadPayrollTypes();
    void InsertUpdatePayrollType();
    void PTEnableControls(bool blnEnable);

    QListWidget* lstPayrollTypes = nullptr;
    QLabel* lblPayrollType = nullptr;
    QLineEdit* txtPayrollType = nullptr;
    QCheckBox* chkRegular = nullptr;
    QCheckBox* chkOvertime = nullptr;
    QCheckBox* chkDoubletime = nullptr;
    QCheckBox* chkSick = nullptr;
    QCheckBox* chkVacation = nullptr;
    QCheckBox* chkHoliday = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

    void lstPayrollTypes_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

protected:
private:
    // The selected row's PayrollTypeSys, 0 without a selection.
    qint32 SelectedPayrollTypeSys() const;
    QList<QCheckBox*> Flags() const;
};
