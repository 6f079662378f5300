#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>

class QComboBox;
class QVCheckList;
class QWidget;

// The saved employee lists beside a wizard's employee check list: the chooser, New List,
// Rename List, Delete List and Save List with their instructions. Choosing a list ticks its
// members in the check list. Each wizard places one on its employee page and takes its four
// buttons' clicks in handlers of its own, which call those here.
class EmployeeListPanel : public QObject
{
    Q_OBJECT

public:
    // The names under which each procedure reports an error.
    struct ReportNames {
        QString loadEmployeeLists;
        QString newList;
        QString renameList;
        QString saveList;
        QString deleteList;
        QString chooseList;
        static ReportNames CreateWizard();
        static ReportNames ReviewWizard();
    };

    EmployeeListPanel(QWidget* page, QVCheckList* lstContactNames, ReportNames names);

    // The four buttons' clicks go to the wizard's handlers of the same names.
    template <class Wizard> void HandButtonsTo(Wizard* wizard)
    {
        connect(cmdNewList, &QPushButton::clicked, wizard, &Wizard::cmdNewList_Click);
        connect(cmdRenameList, &QPushButton::clicked, wizard, &Wizard::cmdRenameList_Click);
        connect(cmdSaveList, &QPushButton::clicked, wizard, &Wizard::cmdSaveList_Click);
        connect(cmdDeleteList, &QPushButton::clicked, wizard, &Wizard::cmdDeleteList_Click);
    }

    void LoadEmployeeLists();
    void cmdNewList_Click();
    void cmdRenameList_Click();
    void cmdSaveList_Click();
    void cmdDeleteList_Click();
    // An entry of the chooser picked: its members become the ticked employees.
    void cboContactList_Click();

    QComboBox* cboContactList = nullptr;
    QPushButton* cmdNewList = nullptr;
    QPushButton* cmdRenameList = nullptr;
    QPushButton* cmdDeleteList = nullptr;
    QPushButton* cmdSaveList = nullptr;

private:
    void cboContactList_KeyPress(qint16& KeyAscii);
    // The chosen list's key, 0 when no list is chosen.
    qint32 ChosenList() const;
    // Sends an insert or rename of a list; false (after the failure box) when it was refused.
    bool SaveListName(qint32 listSys, const QString& name, const QString& report,
                      qint32* newListSys);

    QVCheckList* m_contacts;
    ReportNames m_names;
};
