#pragma once

#include "LoadedForm.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class SpreadGrid;

// "Status History Review": one employee's (or guest's) status changes over a range of days,
// with the paid time each change ended and the paid hours of the range; Add, Edit and Delete
// correct the history where the user may.
class frmQVStatusHistoryReview : public QDialog, public LoadedForm<frmQVStatusHistoryReview>
{
    Q_OBJECT

public:
    // The grid's columns, from 0.
    enum Column {
        colTimeStamp,
        colStatus,
        colPaid,
        colReturn,
        colComment,
        colChangedBy,
        colTime,
        colStatusHistorySys,
        colStatusSys,
        colCustomerSys,
        colLocationSys,
        ColumnCount
    };

    frmQVStatusHistoryReview();

    // Opens the review on one day, modally; blnEnable false makes it a fixed, read-only view.
    // intGuest 1 reviews guests. strContactName is not used: the names come from the server.
    static void LoadStatusHistoryReview(const QString& strContactName, qint32 lngContactSys,
                                        const QDate& datRequestedDate, bool blnEnable,
                                        qint16 intGuest);

    void LoadContacts();
    void LoadStatusHistory();
    void EnableChanges(bool blnEnable);
    qint32 GetActiveStatusHistorySys() const;

    // The legend: each colour's caption and its swatch.
    QLabel* lblModified = nullptr;
    QLabel* lblModifiedColor = nullptr;
    QLabel* lblDeleted = nullptr;
    QLabel* lblDeletedColor = nullptr;
    // "Date Range:", "to" and "Name:".
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* datStart = nullptr;
    QDateEdit* datEnd = nullptr;
    QPushButton* cmdOneWeek = nullptr;
    QPushButton* cmdTwoWeeks = nullptr;
    QComboBox* cboEmployee = nullptr;
    QPushButton* cmdRefresh = nullptr;
    SpreadGrid* sprStatusHistory = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cboEmployee_KeyPress(qint16& KeyAscii);
    void cmdOneWeek_Click();
    void cmdTwoWeeks_Click();
    void cmdRefresh_Click();
    void cmdPrint_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void EditStatusHistory();
    // The active row is an entry (not the totals row, not none).
    bool EntrySelected() const;
    void FitColumnsToWords();

    qint32 m_requestedContact = 0;
    qint16 m_guest = 0;
    // The columns' widths of the design, in pixels; 0 for the hidden keys.
    int m_designWidths[ColumnCount] = {};
};
