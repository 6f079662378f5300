// The grid's tool tips: one tip per person under the mouse; in full-screen mode none, and the
// cursor hidden while it rests where the idle detection last saw it.

#include "QVContact.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatusRow.h"
#include "QVTooltip.h"
#include "SpreadGrid.h"
#include "frmQVView.h"

#include <QCursor>

void frmQVView::gridStatus_MouseMove(const QPoint& viewportPos)
{
    const bool fullScreen = QVMain::Settings().FullScreenMode;
    if (fullScreen)
        QVMain::Functions().HideMouseCursor(QCursor::pos() == IdleCursorPosition);
    int row = 0;
    int col = 0;
    std::shared_ptr<QVStatusRow> statusRow;
    if (gridStatus->GetCellFromScreenCoord(viewportPos, &row, &col))
        statusRow = RowAt(row, col);
    if (fullScreen || !statusRow) {
        GridTooltip->Destroy();
        m_tipContactSys = 0;
        return;
    }
    QVContact& contact = statusRow->Contact();
    if (contact.ContactSys == m_tipContactSys)
        return;
    m_tipContactSys = contact.ContactSys;
    GridTooltip->SetTitle(QStringLiteral("Quorvane Status"));
    GridTooltip->SetTipText(contact.ToolTip);
    GridTooltip->Create(gridStatus->viewport());
}
