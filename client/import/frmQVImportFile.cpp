#include "DesktopRequests.h"
#include "Dialogs.h"
#include "ImportColumns.h"
#include "ImportSheet.h"
#include "SpreadGrid.h"
#include "frmQVImport.h"

#include <QComboBox>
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
        if (!SourceCell(intDestinationCount)) {
            auto* source = new QComboBox(sprImport);
            source->setObjectName(QStringLiteral("sprImportSource%1").arg(intDestinationCount));
            sprImport->setCellWidget(intDestinationCount - 1, 0, source);
        }
    }
}

QComboBox* frmQVImport::SourceCell(int row) const
{
    return qobject_cast<QComboBox*>(sprImport->cellWidget(row - 1, 0));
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
    for (int row = 1; row <= intDestinationCount; ++row) {
        QComboBox* source = SourceCell(row);
        source->clear();
        source->addItems(entries);
        source->setCurrentIndex(
            entries.isEmpty() ? -1 : importcolumns::PreMatch(entries, sprImport->Text(row, 2)));
    }
    return true;
}

QVector<MatchedColumn> frmQVImport::Matching() const
{
    QVector<MatchedColumn> matching;
    for (int row = 1; row <= intDestinationCount; ++row) {
        const QComboBox* source = SourceCell(row);
        const int k = source ? source->currentIndex() : 0;
        if (k <= 0)
            continue;
        if (const importcolumns::Destination* destination =
                importcolumns::Named(sprImport->Text(row, 2)))
            matching.append({k, destination});
    }
    return matching;
}
