#pragma once

#include "QVForm.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class SpreadGrid;

// "Review Time Records": one employee's paid hours per day over a date range, worked out from
// the status history on the spot, with a click through to a day's history.
class frmQVTimeRecordReview : public QVForm<frmQVTimeRecordReview, QDialog>
{
    Q_OBJECT

public:
    frmQVTimeRecordReview();

    void LoadContacts();
    void SetupTimeRecordGrid();
    void GeneratePayrollData();
    static QString FormatPaidTime(double amountPaid);

    void cboEmployee_Click();
    void datRange_Change();
    void cmdOneWeek_Click();
    void cmdTwoWeeks_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void sprTimeDetails_Click(int Col, int Row);

    QLabel* Label1 = nullptr;
    QComboBox* cboEmployee = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QDateEdit* datStart = nullptr;
    QDateEdit* datEnd = nullptr;
    QPushButton* cmdOneWeek = nullptr;
    QPushButton* cmdTwoWeeks = nullptr;
    QPushButton* cmdRefresh = nullptr;
    SpreadGrid* sprTimeDetails = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The table of the selected employee, built from the server's answers.
    void BuildTable();
    void cboEmployee_KeyPress(qint16& KeyAscii);

    bool m_loading = false;
    bool m_building = false;
    bool m_buildAgain = false;
    bool m_leftTheProgram = false; // the last deactivation left no window of the program active
};
