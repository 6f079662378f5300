#pragma once

#include "QVForm.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

// "Timecard Selection": the launcher of the time-card windows. It unloads itself as soon as a
// window is chosen. The two review windows are opened by whoever answers the requests.
class frmQVTimeCardSelection : public QVForm<frmQVTimeCardSelection, QDialog>
{
    Q_OBJECT

public:
    frmQVTimeCardSelection();

    void Form_Load();
    void cmdReviewTimeRecords_Click();
    void cmdReviewTimecards_Click();
    void cmdCreateTimeCards_Click();
    void cmdCancel_Click();

    QLabel* lblLeaveNoteTitle = nullptr;
    QToolButton* cmdReviewTimeRecords = nullptr;
    QToolButton* cmdReviewTimecards = nullptr;
    QToolButton* cmdCreateTimeCards = nullptr;
    QPushButton* cmdCancel = nullptr;

signals:
    // Raised after the launcher is unloaded, while the object still stands.
    void TimeRecordReviewRequested();
    void TimeCardsReviewRequested();
};
