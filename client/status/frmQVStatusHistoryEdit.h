#pragma once

#include "QVForm.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QVMultiLineTextBox;

// "Status History Modifications": adds one status history entry or corrects one
// (qv_UpdateStatusHistory), shown modally over the review. A save the server refuses keeps it
// open.
class frmQVStatusHistoryEdit : public QVForm<frmQVStatusHistoryEdit, QDialog>
{
    Q_OBJECT

public:
    frmQVStatusHistoryEdit();

    // The longest comment the box and the server's history keep, decoration included.
    static constexpr int MaxCommentLength = 255;

    static void AddStatusHistory(const QString& strContactName, qint32 lngContactSys,
                                 const QDate& datRequestedDate);
    static void EditStatusHistory(const QString& strContactName, qint32 lngContactSys,
                                  qint32 lngStatusHistorySys, const QDateTime& datTimeStamp,
                                  qint32 lngStatusSys, const QString& strComment,
                                  qint32 lngCustomerSys, qint32 lngLocationSys);

    QLabel* lblInstructions = nullptr;
    QComboBox* cboStatusOptions = nullptr;
    QDateEdit* datActionDate = nullptr;
    QTimeEdit* datActionTime = nullptr;
    QVMultiLineTextBox* txtComment = nullptr;
    QLabel* lblCustomer = nullptr;
    QComboBox* cboCustomer = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cboLocation = nullptr;
    QPushButton* cmdAddUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadStatusCombo(qint32 lngStatusSys);
    void LoadCustomerCombo(qint32 lngCustomerSys);
    void LoadLocationCombo(qint32 lngLocationSys);
    void cboStatusOptions_KeyPress(qint16& KeyAscii);
    void cboCustomer_KeyPress(qint16& KeyAscii);
    void cboLocation_KeyPress(qint16& KeyAscii);
    void cmdAddUpdate_Click();
    void cmdCancel_Click();
    // The comment with the chosen location in front and the chosen customer behind, as the
    // settings ask.
    QString DecoratedComment() const;

    qint32 m_contactSys = 0;
    qint32 m_statusHistorySys = 0;
    qint32 m_editMode = 0; // 0 add, 1 update
};
