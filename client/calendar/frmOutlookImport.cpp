#include "frmOutlookImport.h"

#include "Dialogs.h"
#include "MailSyncTrace.h"
#include "QVCalendarRequests.h"
#include "QVCancelRole.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumnCalendar.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "SyncErrorFrame.h"
#include "Twips.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace
{

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Places a control by its left, top, width and height in twips.
void Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                         TwipsToPixels(height));
}

QFont ButtonFont(QFont font)
{
    font.setPointSize(12);
    return font;
}

QDateEdit* DatePicker(const QString& name, QWidget* parent)
{
    auto* picker = new QVDatePicker(parent);
    picker->setObjectName(name);
    return picker;
}

} // namespace

frmOutlookImport::frmOutlookImport()
{
    setObjectName(QStringLiteral("frmOutlookImport"));
    setWindowTitle(QStringLiteral("Calendar Synchronization"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(13080), TwipsToPixels(6420));
    SetFormTag(this, QStringLiteral("MODAL"));
    QVSyncWindowRequests::Install(this);

    gridCalendar = new SpreadGrid(this);
    gridCalendar->setObjectName(QStringLiteral("gridCalendar"));
    Place(gridCalendar, 195, 240, 12705, 5310);
    // A click on a status cell opens its list at once.
    gridCalendar->setEditTriggers(QAbstractItemView::CurrentChanged |
                                  QAbstractItemView::SelectedClicked);
    // Every row bold, in a grey outline.
    QFont rows(QStringLiteral("Microsoft Sans Serif"), 8, QFont::Bold);
    gridCalendar->setFont(rows);
    gridCalendar->horizontalHeader()->setFont(font());
    QPalette lines = gridCalendar->palette();
    lines.setColor(QPalette::Mid, QColor(128, 128, 128));
    gridCalendar->setPalette(lines);
    connect(gridCalendar, &QTableWidget::cellPressed, this,
            &frmOutlookImport::gridCalendar_Pressed);
    connect(gridCalendar, &QTableWidget::cellClicked, this,
            &frmOutlookImport::gridCalendar_Clicked);

    cmdSelectAll = Button(QStringLiteral("cmdSelectAll"), QStringLiteral("Select All"), this);
    Place(cmdSelectAll, 165, 5753, 1395, 495);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmOutlookImport::cmdSelectAll_Click);
    cmdExpand = Button(QStringLiteral("cmdExpand"), QStringLiteral("+"), this);
    cmdExpand->setFont(ButtonFont(cmdExpand->font()));
    Place(cmdExpand, 1680, 5820, 555, 360);
    connect(cmdExpand, &QPushButton::clicked, this, &frmOutlookImport::cmdExpand_Click);
    cmdRetract = Button(QStringLiteral("cmdRetract"), QStringLiteral("-"), this);
    cmdRetract->setFont(ButtonFont(cmdRetract->font()));
    Place(cmdRetract, 2355, 5820, 555, 360);
    connect(cmdRetract, &QPushButton::clicked, this, &frmOutlookImport::cmdRetract_Click);

    lblStartDate = new QLabel(QStringLiteral("Start Date:"), this);
    lblStartDate->setObjectName(QStringLiteral("lblStartDate"));
    Place(lblStartDate, 3435, 5880, 840, 240);
    dateStart = DatePicker(QStringLiteral("dateStart"), this);
    Place(dateStart, 4380, 5850, 1335, 300);
    lblEndDate = new QLabel(QStringLiteral("End Date:"), this);
    lblEndDate->setObjectName(QStringLiteral("lblEndDate"));
    Place(lblEndDate, 5880, 5880, 885, 240);
    dateEnd = DatePicker(QStringLiteral("dateEnd"), this);
    Place(dateEnd, 6825, 5850, 1335, 300);

    cmdRefresh = Button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), this);
    Place(cmdRefresh, 8385, 5820, 900, 360);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmOutlookImport::cmdRefresh_Click);
    cmdSyncronize = Button(QStringLiteral("cmdSyncronize"), QStringLiteral("&Synchronize"), this);
    Place(cmdSyncronize, 9960, 5745, 1425, 510);
    connect(cmdSyncronize, &QPushButton::clicked, this, &frmOutlookImport::cmdSyncronize_Click);
    cmdCancel = Button(QStringLiteral("cmdCancel"), QStringLiteral("&Close"), this);
    Place(cmdCancel, 11505, 5745, 1425, 510);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOutlookImport::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);
    FitDateRow();
}

void frmOutlookImport::FitDateRow()
{
    // Captions and dates wider in this font than their places take the room of the gaps on
    // either side of the row, between - and Synchronize.
    const QList<QWidget*> row = {lblStartDate, dateStart, lblEndDate, dateEnd, cmdRefresh};
    const int first = row.first()->x();
    const int lowest = cmdRetract->geometry().right() + 8;
    const int highest = cmdSyncronize->x() - 8;
    QList<int> gaps;
    for (int i = 1; i < row.size(); ++i)
        gaps << row[i]->x() - row[i - 1]->geometry().right() - 1;
    int x = first;
    QList<int> widths;
    for (int i = 0; i < row.size(); ++i) {
        widths << std::max(row[i]->width(), row[i]->sizeHint().width());
        x += widths.last() + (i < gaps.size() ? gaps[i] : 0);
    }
    x = std::max(lowest, first - std::max(0, x - highest));
    for (int i = 0; i < row.size(); ++i) {
        row[i]->setGeometry(x, row[i]->y(), widths[i], row[i]->height());
        x += widths[i] + (i < gaps.size() ? gaps[i] : 0);
    }
}

frmOutlookImport::~frmOutlookImport()
{
    if (&QVSyncWindowRequests::Current() == this)
        QVSyncWindowRequests::Install(nullptr);
}

QDate frmOutlookImport::StartDate() const
{
    return dateStart->date();
}

QDate frmOutlookImport::EndDate() const
{
    return dateEnd->date();
}

void frmOutlookImport::LoadFormRequest()
{
    if (QVMain::Settings().LogDebugInfo) {
        const QString rule(35, u'-');
        QVCalendarRequests::Current().LogDebugInfo(
            rule + QStringLiteral("\r\nSTART CALENDAR SYNC DEBUG LOGGING\r\n") + rule, true);
    }
    mailsync::Trace(QStringLiteral("frmOutlookImport:LoadFormRequest"));
    blnCancelSelected = false;
    const QDate today = QDate::currentDate();
    dateStart->setDate(today);
    dateEnd->setDate(today.addDays(7));
    FormatGrid();
    LoadCalendar();
}

void frmOutlookImport::LoadCalendar()
{
    ++m_working;
    mailsync::SyncFrame(QStringLiteral("frmOutlookImport:LoadCalendar"), [&] {
        mailsync::Trace(QStringLiteral("frmOutlookImport:LoadCalendar"));
        ClearCalendarCollection();
        gridCalendar->SetMaxRows(0);
        if (QVMain::Settings().blnGroupWiseSync)
            modOutlookCalendar::ListGroupwiseCalendarItems();
        else
            modOutlookCalendar::ListCalendarItems();
        if (blnCancelSelected)
            return;
        const QVCollection<QVCalendarItem> items = modOutlookCalendar::colCalendarItems();
        for (int n = 1; n <= items.Count() && !FormUnloaded(); ++n)
            AddCalendarRow(*items.Item(n), n);
        ExpandGrid(true);
    });
    --m_working;
}

void frmOutlookImport::ClearCalendarCollection()
{
    mailsync::Trace(QStringLiteral("frmOutlookImport:ClearCalendarCollection"));
    modOutlookCalendar::colCalendarItems() = {};
}

void frmOutlookImport::EnableControls(bool blnEnabled, bool blnBusy)
{
    if (blnBusy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    for (QWidget* control :
         {static_cast<QWidget*>(cmdExpand), static_cast<QWidget*>(cmdRefresh),
          static_cast<QWidget*>(cmdRetract), static_cast<QWidget*>(cmdSelectAll),
          static_cast<QWidget*>(cmdSyncronize), static_cast<QWidget*>(dateStart),
          static_cast<QWidget*>(dateEnd), static_cast<QWidget*>(lblStartDate),
          static_cast<QWidget*>(lblEndDate), static_cast<QWidget*>(gridCalendar)})
        control->setEnabled(blnEnabled);
}

void frmOutlookImport::cmdRefresh_Click()
{
    if (dateStart->date().daysTo(dateEnd->date()) < 0) {
        dialogs::MsgBox(QStringLiteral("The Start Date must be before the End Date"),
                        dialogs::vbCritical + dialogs::vbOKOnly,
                        QStringLiteral("Invalid Date Range"));
        return;
    }
    EnableControls(false, true);
    LoadCalendar();
    EnableControls(true, false);
}

void frmOutlookImport::cmdSelectAll_Click()
{
    const QVSpreadColumnCalendar& Column = QVMain::SpreadColumnCalendar();
    EnableControls(false, true);
    for (int row = 1; !gridCalendar->Text(row, Column.ShowStatusAs).isEmpty(); ++row)
        gridCalendar->SetValue(row, Column.Sync, 1);
    EnableControls(true, false);
}

void frmOutlookImport::cmdExpand_Click()
{
    EnableControls(false, true);
    ExpandGrid(true);
    EnableControls(true, false);
}

void frmOutlookImport::cmdRetract_Click()
{
    EnableControls(false, true);
    ExpandGrid(false);
    EnableControls(true, false);
}

void frmOutlookImport::cmdSyncronize_Click()
{
    ++m_working;
    blnSynchronizing = true;
    EnableControls(false, true);
    modOutlookCalendar::SyncCalendar();
    EnableControls(true, false);
    blnSynchronizing = false;
    --m_working;
}

void frmOutlookImport::cmdCancel_Click()
{
    close();
}

void frmOutlookImport::Form_QueryUnload(int& Cancel, int)
{
    const bool blnConnected = QVMain::Settings().NetworkConnected(false);
    if (blnSynchronizing && blnConnected &&
        dialogs::MsgBox(QStringLiteral("Quorvane is currently synchronizing.\rWould you like to "
                                       "cancel?"),
                        dialogs::vbQuestion + dialogs::vbYesNo,
                        QStringLiteral("Cancel Sync?")) != dialogs::vbYes)
        Cancel = 1;
}

// Every way out, the caller's unload after a cancelled read too, stops a running
// synchronisation; a read or a run still waiting on the server holds the grid, so the window is
// deleted once it has ended (Working).
void frmOutlookImport::Form_Unload(int&)
{
    blnCancelSync = true;
}

void frmOutlookImport::gridCalendar_Pressed(int Row, int Col)
{
    // The tick as it stood before the click (or Space) toggles it.
    m_pressedSync = gridCalendar->Value(Row + 1, Col + 1);
}

void frmOutlookImport::gridCalendar_Clicked(int Row, int Col)
{
    const QVSpreadColumnCalendar& Column = QVMain::SpreadColumnCalendar();
    // A tick the click has just set is the user's choice; a tick the click took away is
    // the removal's question, which starts from the ticked row.
    if (Col + 1 == Column.Sync) {
        if (m_pressedSync != 1)
            return;
        gridCalendar->SetValue(Row + 1, Column.Sync, 1);
    }
    gridCalendar_Click(Col + 1, Row + 1);
}

void frmOutlookImport::gridCalendar_Click(int Col, int Row)
{
    const QVSpreadColumnCalendar& Column = QVMain::SpreadColumnCalendar();
    mailsync::SyncFrame(
        QStringLiteral("frmOutlookImport:gridCalendar_Click"),
        [&] {
            gridCalendar->setCurrentCell(Row - 1, Col - 1);
            if (Col != Column.Sync || gridCalendar->Value(Row, Column.Sync) != 1)
                return;
            const qint32 lngFutureStatusSys = gridCalendar->Value(Row, Column.FutureStatusSys);
            // A row never stored has nothing on the board to remove.
            if (lngFutureStatusSys == 0) {
                gridCalendar->SetValue(Row, Column.Sync, 0);
                return;
            }
            if (dialogs::MsgBox(QStringLiteral("Are you sure you wish to remove this event from "
                                               "your Quorvane schedule."),
                                dialogs::vbYesNo,
                                QStringLiteral("Delete Future Event")) != dialogs::vbYes)
                return;
            gridCalendar->SetValue(Row, Column.Sync, 0);
            g_strSQL = QStringLiteral("EXECUTE qv_FutureStatusRemove ") +
                       QString::number(lngFutureStatusSys) + QStringLiteral(", ") +
                       QString::number(QVMain::ActiveUser().UserSys());
            qint32 lngEstimatedQueryTime = 0;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
            if (isVisible())
                activateWindow();
        },
        {QVError::ObjectNotSet, 4510});
}
