#include "DesktopRequests.h"
#include "Dialogs.h"
#include "ImportColumns.h"
#include "ImportSheet.h"
#include "SpreadGrid.h"
#include "frmQVImport.h"

#include <QLineEdit>

void frmQVImport::cmdInputSearch_Click()
{
    // The spreadsheet choice also shows the .xlsx workbooks the import reads.
    const QString chosen = desktop::BrowseForOpenFile(
        this, QString(),
        QStringLiteral("Excel Files (*.xls *.xlsx);;Text Files (*.txt);;CSV Files (*.csv);;"
                       "All Files (*.*)"),
        QStringLiteral("xls"));
    if (!chosen.isEmpty())
        m_lastBrowsed = chosen;
    txtImportFile->setText(m_lastBrowsed);
}

void frmQVImport::LoadDBImport()
{
    const QVector<importcolumns::Destination>& destinations = importcolumns::Destinations();
    sprImport->SetMaxRows(int(destinations.size()));
    intDestinationCount = 0;
    for (const importcolumns::Destination& destination : destinations) {
        ++intDestinationCount;
        sprImport->SetText(intDestinationCount, 2, destination.name);
        sprImport->SetLocked(intDestinationCount, 2, true);
        // The grid's own list cell: its list opens by Alt+Down or F4, so the arrows move
        // between the rows and change no source.
        sprImport->SetCellType(intDestinationCount, 1, SpreadGrid::CellType::ComboBox);
    }
}

bool frmQVImport::OpenFile(const QString& strFileName)
{
    vntSheetRow = 1;
    colHeaderColumns.clear();
    ImportSheet sheet;
    if (!sheet.Open(strFileName)) {
        dialogs::MsgBox(QStringLiteral("The import file cannot be read.\r") + sheet.Error(),
                        dialogs::vbCritical);
        return false;
    }
    const QStringList headings = sheet.Headings();
    QStringList entries;
    for (int k = 1; k <= headings.size(); ++k)
        colHeaderColumns.append({headings[k - 1], QString::number(64 + k)});
    if (!headings.isEmpty())
        entries = QStringList{QStringLiteral("[Ignore]")} + headings;
    const QString list = entries.isEmpty() ? QString() : entries.join(u'\t') + u'\t';
    for (int row = 1; row <= intDestinationCount; ++row) {
        sprImport->SetComboList(row, 1, list);
        sprImport->SetValue(
            row, 1,
            entries.isEmpty() ? -1 : importcolumns::PreMatch(entries, sprImport->Text(row, 2)));
    }
    return true;
}

QVector<MatchedColumn> frmQVImport::Matching() const
{
    QVector<MatchedColumn> matching;
    for (int row = 1; row <= intDestinationCount; ++row) {
        const int k = sprImport->Value(row, 1);
        if (k <= 0)
            continue;
        if (const importcolumns::Destination* destination =
                importcolumns::Named(sprImport->Text(row, 2)))
            matching.append({k, destination});
    }
    return matching;
}
