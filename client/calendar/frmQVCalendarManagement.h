#pragma once

#include "QVForm.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVContactSelectionTree;
class ctList;

// The company calendars the signed-in user may use: create, rename, make global (administrators
// only), choose the members in the contact tree, delete. Shown modally by the calendar window,
// which refills its chooser and its year selector on Unloaded.
class frmQVCalendarManagement : public QVForm<frmQVCalendarManagement, QDialog>
{
    Q_OBJECT

public:
    explicit frmQVCalendarManagement(QWidget* parent = nullptr);

    // True while the edit controls hold changes that are not saved.
    bool blnPromptToSave = false;

    void LoadCalendars();
    void CheckContacts();
    void EnableEditControls(bool blnEnable);
    // "CLEAR", "CHECK" or "UNCHECK", in any case.
    void SetAllContactChecks(const QString& strAction);

    void ctlCalendarName_ItemClick(int index);
    // A calendar chosen by the keys (arrows, Home, End, Space) is chosen as by a click.
    void ctlCalendarName_RowChange(int row);
    void txtCalendarName_Change();
    void chkGlobalCalendar_Click();
    void ucContactSelectionTree_Click();
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdSelectAll_Click();
    void cmdClose_Click();

    // The key of the calendar in the edit controls; -1 for none or a new one.
    qint32 CalendarHeaderSys() const { return lngCalendarHeaderSys; }

    QLabel* lblAvailableCalendars = nullptr;
    ctList* ctlCalendarName = nullptr;
    QLabel* lblCalendarName = nullptr;
    QLineEdit* txtCalendarName = nullptr;
    QCheckBox* chkGlobalCalendar = nullptr;
    QLabel* lblAvailableContacts = nullptr;
    QVContactSelectionTree* ucContactSelectionTree = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // The window has closed: the calendars may have changed.
    void Unloaded();

protected:
    // Every way out asks about unsaved changes (Yes saves) and closes whatever the answer.
    void Form_Unload(int& Cancel) override;

private:
    // Asks about unsaved changes before another action; Yes saves. True while changes remain.
    bool ChangesRemain();
    // The list, Add and the Delete caption of the browsing state (true) or of adding (false).
    void SetBrowsing(bool blnBrowsing);
    bool Administrator() const;
    int SelectedRow() const;
    QString SelectedName() const;
    QString SelectedTag() const;
    QString GlobalValue() const;
    int FindRow(qint32 lngKey) const;

    qint32 lngCalendarHeaderSys = -1;
    bool blnSelectAllNext = true;
    // While the click's handler runs (it selects the row it loads).
    bool m_blnInItemClick = false;
};
