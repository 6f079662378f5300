#pragma once

#include "PaidTimeTable.h"
#include "PayrollExport.h"
#include "QVForm.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QVector>
#include <memory>

class EmployeeListPanel;
class ExportOptionsGroup;
class ExportResultsPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVCheckList;
class QVContact;
class QVDatePicker;
class QVIndexTab;
class SpreadGrid;

// "Create Time Cards": the four-page wizard from a choice of employees to stored time cards and
// a payroll export file. The paid-time table on page 3 is the only store of its figures.
class frmQVTimeCardsCreate : public QVForm<frmQVTimeCardsCreate, QDialog>
{
    Q_OBJECT

public:
    // The table's label columns; days run from colFirstDay, the last column is "Totals".
    static constexpr int colName = paidtimetable::colName;
    static constexpr int colContactSys = paidtimetable::colContactSys;
    static constexpr int colPayrollType = paidtimetable::colPayrollType;
    static constexpr int colPayrollTypeSys = paidtimetable::colPayrollTypeSys;
    static constexpr int colFirstDay = paidtimetable::colFirstDay;

    frmQVTimeCardsCreate();

    // Hours rounded to the nearest multiple of dblMinuteAmount minutes; hours with two
    // decimals ("8.50").
    static double RoundTime(double dblValue, double dblMinuteAmount);
    static QString FormatPaidTime(double dblAmountPaid);

    void Form_Load();
    void LoadContacts();
    void ClearContacts();
    void BuildContactList();
    void LoadPayrollTypes();
    void UpdateWizardButtons(qint16 intPageIndex);
    void LoadTCSettings();
    void SaveTCSettings();

    // The table.
    void SetupTimeDetailGrid();
    void GeneratePayrollData();
    void PopulateContactCollection();

    // Storing: answers whether every card and detail was stored; on a failure the message says
    // whose cards were stored before it.
    bool CreateTimeCardData();
    qint32 CreateTimeCardHeader(qint32 lngContactSys);
    bool CreateTimeCardDetail(qint32 lngTimeCardSys, qint32 lngPayrollTypeSys,
                              const QDate& datWorkDate, double dblPaidTime);

    void WriteQuickbooksFile();
    void WriteCSVFile();

    // Events.
    // The saved employee lists (the panel beside the employees).
    void LoadEmployeeLists();
    void cmdNewList_Click();
    void cmdRenameList_Click();
    void cmdSaveList_Click();
    void cmdDeleteList_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void tabCreateTimeCards_Switch(int intOldTab, int intNewTab, bool& Cancel);
    // Enables or disables the export options' three delimiter choices.
    void EnableDelimiterOptions(bool blnEnabled);
    void cmdOneWeek_Click();
    void cmdTwoWeeks_Click();
    void cmdManagePayrollTypes_Click();
    void chkRound_Click();
    void chkOTDaily_Click();
    void chkOTWeekly_Click();
    void chkOTSaturday_Click();
    void chkOTSunday_Click();
    void chkDTDaily_Click();
    void chkDTWeekly_Click();
    void chkDTSaturday_Click();
    void chkDTSunday_Click();
    void sprTimeDetails_DblClick(int Col, int Row);

    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QVIndexTab* tabCreateTimeCards = nullptr;

    QVCheckList* lstContactNames = nullptr;
    // The saved lists beside it: chooser, New, Rename, Save and Delete List.
    EmployeeListPanel* employeeLists = nullptr;

    QVDatePicker* datStart = nullptr;
    QVDatePicker* datEnd = nullptr;
    QPushButton* cmdOneWeek = nullptr;
    QPushButton* cmdTwoWeeks = nullptr;
    QCheckBox* chkRound = nullptr;
    QLineEdit* txtRoundTime = nullptr;
    QPushButton* cmdManagePayrollTypes = nullptr;
    QComboBox* cboPTRegular = nullptr;
    QComboBox* cboPTOverTime = nullptr;
    QCheckBox* chkOTDaily = nullptr;
    QLineEdit* txtOTDailyHours = nullptr;
    QCheckBox* chkOTWeekly = nullptr;
    QLineEdit* txtOTWeeklyHours = nullptr;
    QCheckBox* chkOTSaturday = nullptr;
    QCheckBox* chkOTSunday = nullptr;
    QComboBox* cboPTDoubleTime = nullptr;
    QCheckBox* chkDTDaily = nullptr;
    QLineEdit* txtDTDailyHours = nullptr;
    QCheckBox* chkDTWeekly = nullptr;
    QLineEdit* txtDTWeeklyHours = nullptr;
    QCheckBox* chkDTSaturday = nullptr;
    QCheckBox* chkDTSunday = nullptr;
    ExportOptionsGroup* fmeExportOptions = nullptr;

    SpreadGrid* sprTimeDetails = nullptr;
    ExportResultsPage* vseExportFile = nullptr;

    // The ContactSys of every employee in the table, in block order, joined by ",".
    QString strSelectedContactSys;
    // Contact records of those employees, by ContactSys in decimal.
    QHash<QString, std::shared_ptr<QVContact>> colSelectedContacts;

protected:
    // Closed while a page change or a build waits on the server, the window goes at once and is
    // deleted once that work has ended.
    bool Working() const override;

private:
    void BuildPages();
    QWidget* BuildContactPage();
    QWidget* BuildOptionsPage();
    QWidget* BuildTablePage();
    // The checks on the way to the table page; false after the first failing one's message.
    bool CheckOptions();
    void WriteExportFile(payrollexport::Format format);
    // A rule box set as a click would set it: a change runs its reaction.
    void SetRuleBox(QCheckBox* box, int state);
    void DailyWeeklyClicked(QCheckBox* box, QLineEdit* hours, QCheckBox* twin);
    void WeekendClicked(QCheckBox* twin);

    // Contacts of the organisation in the server's order.
    QVector<std::shared_ptr<QVContact>> m_contacts;
    bool m_weekendHandling = false;
    // A build waits on the server with events running: a rebuild asked meanwhile runs once,
    // after it.
    bool m_building = false;
    bool m_rebuildAsked = false;
    QDateTime m_defaultEnd;
};
