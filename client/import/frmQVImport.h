#pragma once

#include "ImportRowResult.h"
#include "QVForm.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class ImportSheet;
class QTemporaryFile;
class QVCancelRole;
class adImport;
struct MatchedColumn;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVContact;
class QVIndexTab;
class QVUser;
class SpreadGrid;

// One heading cell of the source file: its trimmed text and its column's code ("65" for A).
struct QVHeaderColumn {
    QString Name;
    QString Key;
};

// The user-import wizard: five pages that lead from the source (a workbook or text file, or
// the directory list) through the matching of its columns and a preview to the import run,
// which writes one user per data row and sums up what became of each row. Created afresh for
// each opening and shown modally.
class frmQVImport : public QVForm<frmQVImport, QDialog>
{
    Q_OBJECT

public:
    static constexpr int kPages = 5;

    explicit frmQVImport(QWidget* owner = nullptr);
    ~frmQVImport() override;

    // The organisation that receives the users; 0 for the signed-in user's own.
    qint32 lngOrganizationSys = 0;

    void Form_Load();
    void optFileImport_Click();
    void optADImport_Click();
    void cmdNext_Click(int Index);
    void cmdBack_Click(int Index);
    void cmdCancel_Click(int Index);
    void cmdInputSearch_Click();

    // The matching grid's destination rows.
    void LoadDBImport();
    // Reads the header row of the file and pre-matches every destination. False, after
    // telling the user why, when the file cannot be read.
    bool OpenFile(const QString& strFileName);
    void PreviewImportUsers();
    void ImportUsers();
    // Writes one user with its contact, groups and location; tells the user of a refusal.
    ImportRowResult BuildUser(QVUser& user, QVContact& contact);

    // Whether the import run is in progress (Cancel, Back and the close box do nothing then).
    bool Running() const { return m_running; }
    // The rows that the last run did not write fully, one line each.
    QString NotWrittenList() const;

    // Controls, as the pages hold them.
    QVIndexTab* TabImport = nullptr;
    QPushButton* cmdBack[kPages] = {};
    QPushButton* cmdNext[kPages] = {};
    QPushButton* cmdCancel[kPages] = {};
    QLabel* lblWelcome = nullptr;
    QRadioButton* optFileImport = nullptr;
    QRadioButton* optADImport = nullptr;
    QFrame* fmeFileImport = nullptr;
    QFrame* fmeADImport = nullptr;
    adImport* adImportList = nullptr;
    QLabel* lblSelectFile = nullptr;
    QLabel* lblInput = nullptr;
    QLineEdit* txtImportFile = nullptr;
    QPushButton* cmdInputSearch = nullptr;
    QLabel* lblColDirections = nullptr;
    SpreadGrid* sprImport = nullptr;
    QLabel* lblConfirm = nullptr;
    SpreadGrid* sprConfirmImport = nullptr;
    QLabel* lblSuccessful = nullptr;
    QLabel* lblImportProgress = nullptr;
    QLabel* lblImportCounts = nullptr;
    QPlainTextEdit* txtNotWritten = nullptr;

protected:
    // Refused while the import runs.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    void BuildPages();
    void BuildButtons(int page);
    // Next and Cancel of the page become the Enter and Esc buttons.
    void MakeDefaultButtons(int page);
    bool DirectoryRoute() const;
    // The page's step of Next; false when it stopped early or closed the window.
    bool NextStep(int Index);
    // The directory route on page 1: the ticked users as the import file; false when none are.
    bool WriteDirectoryFile();
    bool ConfirmPageComplete();
    void ShowSummary(const QVector<ImportRowResult>& results);
    void RunStopped(const QList<bool>& tabsBefore);

    // The source column and destination of every matched row, in grid order.
    QVector<MatchedColumn> Matching() const;

    QVector<QVHeaderColumn> colHeaderColumns;
    qint16 intDestinationCount = 0;
    qint64 vntSheetRow = 0;
    qint32 lngUsersToImport = 0;
    QString m_lastBrowsed;
    // The directory import files of this opening: private, removed when the window goes.
    std::vector<std::unique_ptr<QTemporaryFile>> m_directoryFiles;
    bool m_running = false;
    // Esc presses the Cancel of the page shown.
    QVCancelRole* m_cancelRole = nullptr;
    QVector<ImportRowResult> m_results;
    // The rows without a user name that the last run passed over.
    int m_passedOver = 0;
};
