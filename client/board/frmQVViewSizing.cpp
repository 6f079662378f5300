// The board grid's columns: headers, cell kinds, widths per view and row heights.

#include "QVBoardOptions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumns.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "frmQVView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTabBar>
#include <cmath>

namespace
{

struct Header {
    int col;
    const char* text;
};

} // namespace

void frmQVView::FormatGridHeaders()
{
    const QVSpreadColumns& C = QVMain::SpreadColumns();
    SpreadGrid& grid = *gridStatus;
    grid.viewport()->unsetCursor();
    grid.SetMaxCols(C.MaxColumns);
    grid.SetMaxRows(0);
    const Header headers[] = {{C.MyContactCheck, "My"},
                              {C.ExpandRow, "Exp"},
                              {C.CustomerName, "Customer"},
                              {C.ContactName, "Name"},
                              {C.Ext, "Ext"},
                              {C.Status, "Status"},
                              {C.ReturningDate, "Returning"},
                              {C.ReturningTime, "Time"},
                              {C.CounterText, "Counter"},
                              {C.Comment, "Comment"},
                              {C.ResourceName, "Resource Name"},
                              {C.ResourceDescription, "Description"},
                              {C.ResourceAvailability, "Availability"}};
    for (const Header& header : headers)
        grid.SetText(0, header.col, QString::fromLatin1(header.text));
    for (int col = 1; col <= C.MaxColumns; ++col)
        grid.SetHAlign(0, col,
                       col == C.ResourceName || col == C.ResourceDescription ? Qt::AlignLeft
                                                                             : Qt::AlignHCenter);
    grid.SetColHidden(C.Counter, true);
    grid.SetCellType(-1, C.MyContactCheck, SpreadGrid::CellType::CheckBox);
    const QString icon =
        QCoreApplication::applicationDirPath() + QStringLiteral("/icons/Expanded.ico");
    if (QFileInfo::exists(icon))
        grid.SetCellType(-1, C.ExpandRow, SpreadGrid::CellType::Picture);
    grid.SetCellType(-1, C.Comment, SpreadGrid::CellType::Edit, 255);
}

void frmQVView::FormatGridSize(bool blnDontRedraw)
{
    const QVSpreadColumns& C = QVMain::SpreadColumns();
    SpreadGrid& grid = *gridStatus;
    const QVSettings& settings = QVMain::Settings();
    if (!blnDontRedraw)
        grid.SetReDraw(false);
    for (int col : {1, 3, 4, 5, 6, 7, 8, 10})
        grid.SetColWidth(col, 10000);
    // A hidden column takes no room; it is measured by the load that shows it.
    QVector<int> widths(grid.MaxCols() + 1, 0);
    for (int col = 1; col <= grid.MaxCols(); ++col) {
        if (grid.ColHidden(col))
            continue;
        widths[col] = grid.MaxTextColWidth(col) + 25;
        grid.SetColWidth(col, widths[col]);
    }
    int rowsHeight = grid.RowHeight(0);
    for (int row = 1; row <= grid.MaxRows(); ++row)
        rowsHeight += grid.RowHeight(row);
    const int gridWidth = PixelsToTwips(grid.width());
    const int gridHeight = PixelsToTwips(grid.height());
    const bool fullScreen = settings.FullScreenMode;
    auto w = [&](int col) { return col < widths.size() ? widths[col] : 0; };

    if (ActiveView == 1 || ActiveView == 3) {
        const bool standard = ActiveView == 1;
        // Hidden columns take no room.
        auto shown = [&](int col) { return grid.ColHidden(col) ? 0 : w(col); };
        const int fixed = standard ? 10 + shown(C.MyContactCheck) + shown(C.ContactName) +
                                         shown(C.Ext) + shown(C.Status) + shown(C.ReturningDate) +
                                         shown(C.ReturningTime) + shown(C.CounterText)
                                   : shown(C.MyContactCheck) + shown(C.CustomerName) +
                                         shown(C.ContactName) + shown(C.Ext) + shown(C.Status) +
                                         shown(C.ReturningDate) + shown(C.ReturningTime);
        int rest = gridWidth - fixed;
        if (!fullScreen && gridHeight - 125 < rowsHeight)
            rest -= standard ? 260 : 250;
        grid.SetColWidth(C.Comment, gridWidth <= fixed || w(C.ContactName) > rest ? w(C.ContactName)
                                                                                  : rest - 115);
    } else if (ActiveView == 5) {
        grid.SetColWidth(C.ExpandRow, 500);
        int fixed = TabGroups->currentIndex() == 0 ? 500 : 0;
        fixed += w(C.ResourceName) + w(C.ResourceAvailability);
        int rest = gridWidth - fixed;
        if (!fullScreen && gridHeight - 300 < rowsHeight)
            rest -= 250;
        grid.SetColWidth(C.ResourceDescription,
                         gridWidth <= fixed || rest < 4000 ? 4000 : rest - 115);
    } else {
        // The count as the options window's box holds it; one it cannot use leaves the widths
        // of the text.
        bool numeric = false;
        const int m = int(std::nearbyint(
            QVBoardOptions::Current().MiniViewColumnsText().trimmed().toDouble(&numeric)));
        if (numeric && m >= 1) {
            const double each =
                fullScreen ? PixelsToTwips(width()) / double(m) : gridWidth / double(m) - 15;
            grid.SetColWidth(-1, int(std::nearbyint(each)));
        }
    }
    ExpandGrid(!fullScreen, true);
    if (!blnDontRedraw)
        grid.SetReDraw(true);
}

void frmQVView::ExpandGrid(bool blnExpand, bool blnIgnoreRedraw)
{
    const QVSpreadColumns& C = QVMain::SpreadColumns();
    if (ActiveView != 1 && ActiveView != 3 && ActiveView != 5)
        return;
    SpreadGrid& grid = *gridStatus;
    if (!blnIgnoreRedraw)
        grid.SetReDraw(false);
    grid.SetRowHeight(0, grid.MaxTextRowHeight(0));
    if (blnExpand) {
        // The columns wrap their text but the availability; the others keep what the
        // retracted layout left. The name and the status are static text; the comment keeps
        // the edit cell its view's loading gave it, edited over several lines.
        for (int col : {C.ContactName, C.Ext, C.Status, C.ReturningDate, C.ReturningTime,
                        C.CounterText, C.Comment, C.ResourceName, C.ResourceDescription})
            grid.SetWordWrap(col, true);
        grid.SetEditMultiLine(C.Comment, true);
        grid.SetWordWrap(C.ResourceAvailability, false);
        grid.SetCellType(-1, C.ContactName, SpreadGrid::CellType::StaticText);
        grid.SetCellType(-1, C.Status, SpreadGrid::CellType::StaticText);
        // The counter stands right and the availability centred; where the view hides the
        // column its rows hold no cells and get none.
        const bool counter = !grid.ColHidden(C.CounterText);
        const bool availability = !grid.ColHidden(C.ResourceAvailability);
        for (int row = 1; row <= grid.MaxRows(); ++row) {
            if (counter)
                grid.SetHAlign(row, C.CounterText, Qt::AlignRight);
            if (availability)
                grid.SetHAlign(row, C.ResourceAvailability, Qt::AlignHCenter);
            grid.SetRowHeight(row, grid.MaxTextRowHeight(row));
        }
    } else {
        for (int col = 1; col <= grid.MaxCols(); ++col)
            grid.SetWordWrap(col, false);
        grid.SetRowHeight(-1, grid.MaxTextRowHeight(0) - 35);
    }
    if (!blnIgnoreRedraw)
        grid.SetReDraw(true);
}
