#include "ErrorFrame.h"
#include "ImportSheet.h"
#include "QVWaitCursor.h"
#include "SpreadGrid.h"
#include "frmQVImport.h"

#include <QLineEdit>
#include <QPushButton>

void frmQVImport::PreviewImportUsers()
{
    ErrorFrame frame(QStringLiteral("frmQVImport:PreviewImportUsers"));
    QVWaitCursor busy;
    cmdNext[3]->setEnabled(false);
    const QVector<importcolumns::Destination>& destinations = importcolumns::Destinations();
    sprConfirmImport->SetReDraw(false);
    sprConfirmImport->SetMaxCols(int(destinations.size()));
    sprConfirmImport->SetMaxRows(0);
    lngUsersToImport = 0;
    ImportSheet sheet;
    const bool opened = frame.Step([&] {
        if (!sheet.Open(txtImportFile->text()))
            throw QVError(QVError::Internal, sheet.Error());
    });
    if (!opened) {
        sprConfirmImport->SetReDraw(true);
        return;
    }

    qint32 rows = 0;
    sheet.ForEachDataRow([&](qint64) { return ++rows, true; });
    sprConfirmImport->SetMaxRows(1 + rows);
    for (const importcolumns::Destination& destination : destinations)
        sprConfirmImport->SetText(1, destination.previewColumn, destination.heading);
    const QVector<MatchedColumn> matching = Matching();
    vntSheetRow = 2;
    QVector<qint64> sheetRows;
    sheet.ForEachDataRow([&](qint64 row) {
        vntSheetRow = row;
        sheetRows << row;
        ++lngUsersToImport;
        const int gridRow = 1 + lngUsersToImport;
        sheet.ForEachValue(row, matching,
                           [&](const importcolumns::Destination& destination, QString value) {
                               if (destination.key == u"password")
                                   value.fill(u'*');
                               sprConfirmImport->SetText(gridRow, destination.previewColumn, value);
                           });
        return true;
    });
    sprConfirmImport->SetMaxRows(1 + lngUsersToImport);
    sprConfirmImport->SetReDraw(true);
    // Each row is numbered as the sheet numbers it, the headings as row 1.
    for (int row = 0; row <= sheetRows.size(); ++row)
        sprConfirmImport->setVerticalHeaderItem(
            row, new QTableWidgetItem(QString::number(row == 0 ? 1 : sheetRows[row - 1])));
    QFont bold = sprConfirmImport->font();
    bold.setBold(true);
    for (const importcolumns::Destination& destination : destinations)
        if (QTableWidgetItem* heading = sprConfirmImport->item(0, destination.previewColumn - 1))
            heading->setFont(bold);
    cmdNext[3]->setEnabled(true);
}
