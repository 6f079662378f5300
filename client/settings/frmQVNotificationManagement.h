#pragma once

#include "QVForm.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The people the signed-in user watches, with the four options of the selected watch.
class frmQVNotificationManagement : public QVForm<frmQVNotificationManagement, QDialog>
{
    Q_OBJECT

public:
    frmQVNotificationManagement();

    void LoadNotifications();
    void FillWatchOptions();
    void ReadWatchOptions();

    void cmdSave_Click();
    void cmdRemove_Click();
    void cmdCancel_Click();
    void ctlNotifications_Change();
    void ctlWatchList_Click(QTreeWidgetItem* item);
    // Space on a row: the check click, which flips the row's check.
    void ctlWatchList_CheckClick(QTreeWidgetItem* item);

    QTreeWidget* ctlNotifications = nullptr;
    QTreeWidget* ctlWatchList = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Hidden values of a watched row: the watch key (text) and the watched ContactSys.
    static constexpr int WatchKeyRole = Qt::UserRole;
    static constexpr int ContactSysRole = Qt::UserRole + 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString OptionsStatement(const QString& strAction) const;

    // The watched row whose options the options list shows; -1 before the first selection.
    int m_rememberedRow = -1;
    int m_options[4] = {0, 0, 0, 0};
};
