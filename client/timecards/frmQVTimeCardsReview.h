#pragma once

#include "QVCollection.h"
#include "QVForm.h"

#include <QDate>
#include <QDialog>

class EmployeeListPanel;
class ExportOptionsGroup;
class ExportResultsPage;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QVCheckList;
class QVContact;
class QVIndexTab;
class SpreadGrid;

// "Review Time Cards": a five-page wizard over the stored time cards of chosen employees:
// the card list, the day-by-day details of the checked cards with printing, and a payroll
// export of them. Without the reviewing rights it shows only the user's own cards.
class frmQVTimeCardsReview : public QVForm<frmQVTimeCardsReview, QDialog>
{
    Q_OBJECT

public:
    // Columns of the card list, from 1.
    enum CardColumn {
        colSelect = 1,
        colEmployeeName,
        colContactSys,
        colStartDate,
        colEndDate,
        colDateCreated,
        colCreatedBy,
        colTimeCardSys
    };
    // Fixed columns of the details grid, from 1; payroll type columns follow.
    enum DetailColumn { colDetailName = 1, colDetailContact, colDetailDate, colDetailLabel };

    frmQVTimeCardsReview();
    ~frmQVTimeCardsReview() override;

    bool blnSingleUserMode = true;
    // The ContactSys of the checked cards, joined by commas, as the last details load found them.
    QString strSelectedContactSys;

    void Form_Load();
    void tabReviewTimeCards_Switch(int intNewTab, bool& Cancel);
    void UpdateWizardButtons(int intPage);
    void ApplySingleUserMode();
    void ToggleAllTimeCards();

    // The card list.
    void SetupTimeCardGrid();
    void LoadTimeCards();
    bool HasSelectedTimeCards() const;
    void cmdTCDelete_Click();

    // The details of the checked cards.
    void SetupTimeCardDetailGrid();
    void BuildTimeCardDetailRows();
    void LoadTimeCardDetails();
    // The payroll type's column, added at the right when the grid has none yet.
    int FindPayrollTypeColumn(qint32 lngPayrollTypeSys, const QString& strPayrollType);
    // The row of that employee and day between firstRow and lastRow, appended when none is.
    int FindPayrollDetailRow(qint32 lngContactSys, const QDate& datWorkDate, int firstRow,
                             int lastRow);

    // Printing of the details.
    void PrintTimeCards();

    // The remembered date range and export options.
    void LoadReviewSettings();
    void SaveReviewSettings();
    // The export of the details to a payroll file.
    void WriteQuickbooksFile();
    void WriteDelimitedFile();

    void ClearContacts();
    void LoadContacts();
    void BuildContactList();
    void LoadPayrollTypes();
    void PopulateContactCollection();

    // The saved employee lists (the panel beside the employees).
    void LoadEmployeeLists();
    void cmdNewList_Click();
    void cmdRenameList_Click();
    void cmdSaveList_Click();
    void cmdDeleteList_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdTCView_Click();
    void cmdTCPrint_Click();
    void cmdPrintTimeCard_Click();
    void cmdRefresh_Click();
    // Enables or disables the export options' three delimiter choices.
    void EnableDelimiterOptions(bool blnEnabled);
    void cmdOneWeek_Click();
    void cmdTwoWeeks_Click();
    void cmdManagePayrollTypes_Click();
    void sprTimeCards_HeaderClick(int Col);
    void sprTimeCardDetails_DblClick(int Col, int Row);

    QVIndexTab* tabReviewTimeCards = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

    QVCheckList* lstContactNames = nullptr;
    EmployeeListPanel* employeeLists = nullptr;

    QDateEdit* datStart = nullptr;
    QDateEdit* datEnd = nullptr;
    QPushButton* cmdOneWeek = nullptr;
    QPushButton* cmdTwoWeeks = nullptr;
    QPushButton* cmdRefresh = nullptr;
    SpreadGrid* sprTimeCards = nullptr;
    QPushButton* cmdTCPrint = nullptr;
    QPushButton* cmdTCView = nullptr;
    QPushButton* cmdTCDelete = nullptr;

    QPushButton* cmdPrintTimeCard = nullptr;
    SpreadGrid* sprTimeCardDetails = nullptr;
    QLabel* lblLunchCalculation = nullptr;

    QComboBox* cboPTRegular = nullptr;
    QComboBox* cboPTOverTime = nullptr;
    QComboBox* cboPTDoubleTime = nullptr;
    QPushButton* cmdManagePayrollTypes = nullptr;
    ExportOptionsGroup* fmeExportOptions = nullptr;
    ExportResultsPage* vseExportFile = nullptr;

    QVCollection<QVContact> colSelectedContacts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildContactPage(QWidget* page);
    void BuildCardPage(QWidget* page);
    void BuildDetailPage(QWidget* page);
    void BuildOptionsPage(QWidget* page);
    // The entry actions of the card list and of the details page.
    bool EnterCardList();
    bool EnterDetails();
    bool EnterExport();
    // The checks before an export, each failing one with its message.
    bool ExportOptionsPass();
    void WriteExportFile(bool quickbooks, const QString& report);

    // The rows of one checked card on the details grid.
    struct CardBlock {
        int cardRow = 0; // in the card list
        int titleRow = 0;
        int firstDayRow = 0; // past lastDayRow when the card has no days
        int lastDayRow = 0;
        int totalRow = 0;
    };
    // Fonts of the details grid by the kind of each row, once the grid shows again.
    void ApplyDetailFonts();

    QVCollection<QVContact> m_contacts;
    QList<CardBlock> m_blocks;
    // The first row below the card blocks: rows of details that no block holds.
    int m_extraRowsStart = 2;
    bool m_printRequest = false;
    int m_selectAllValue = 1;
};
