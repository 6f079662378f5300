#pragma once

#include "QVForm.h"
#include "QVSyncWindowRequests.h"
#include "modOutlookCalendar.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class SpreadGrid;

// "Calendar Synchronization": the appointments of the user's mail-client calendar between two
// dates, one grid row each with the board status it will get; Synchronize stores the ticked rows
// as future statuses of the user, and a click on the tick of a stored row removes its future
// status. Loaded once; every use starts with LoadFormRequest.
class frmOutlookImport : public QVForm<frmOutlookImport, QDialog>, public QVSyncWindowRequests
{
    Q_OBJECT

public:
    frmOutlookImport();
    ~frmOutlookImport() override;

    // What the readers and the run read: the pickers' range and the grid.
    QDate StartDate() const override;
    QDate EndDate() const override;
    SpreadGrid* Grid() override { return gridCalendar; }

    // True when the mail client is missing, no calendar was chosen or the user cancelled the
    // read; only LoadFormRequest clears it.
    bool& blnCancelSelected = modOutlookCalendar::blnCancelSelected();

    // Prepares the window for a new synchronisation (today to a week ahead, the grid laid out)
    // and reads the calendar.
    void LoadFormRequest();
    // Reads the calendar of the pickers' range into colCalendarItems and the grid.
    void LoadCalendar();
    void ClearCalendarCollection();
    // One grid row for the item: its times and subject, and the status it gets.
    void AddCalendarRow(const QVCalendarItem& objCalendar, qint32 lngCurrentRow);
    void FormatGridSize();
    // Wraps the rows' texts and fits their heights (true), or unwraps the subjects (false).
    void ExpandGrid(bool blnExpand);

    void cmdRefresh_Click();
    void cmdSelectAll_Click();
    void cmdExpand_Click();
    void cmdRetract_Click();
    void cmdSyncronize_Click();
    void cmdCancel_Click();
    // A click on a cell; on the tick of a stored row, the removal of its future status.
    void gridCalendar_Click(int Col, int Row);

    SpreadGrid* gridCalendar = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdExpand = nullptr;
    QPushButton* cmdRetract = nullptr;
    QLabel* lblStartDate = nullptr;
    QDateEdit* dateStart = nullptr;
    QLabel* lblEndDate = nullptr;
    QDateEdit* dateEnd = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSyncronize = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // Every way of closing: during a run, and while the server can be reached, the user is asked
    // whether to cancel it.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    bool Working() const override { return m_working > 0; }

private:
    void EnableControls(bool blnEnabled, bool blnBusy);
    void FitDateRow();
    void FormatGrid();
    // A press on a cell, by the mouse or Space on a tick, before the grid toggles it.
    void gridCalendar_Pressed(int Row, int Col);
    // A click as the grid reports it, after its own toggle of a tick.
    void gridCalendar_Clicked(int Row, int Col);

    bool blnSynchronizing = false;
    // Reads and runs under way, which hold the grid; closed meanwhile, the window is deleted
    // when the last of them ends.
    int m_working = 0;
    int m_pressedSync = 0;
};
