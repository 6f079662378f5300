/*
 * Shows one person's status history for a range of days, with paid time per entry and a total, and
 * starts adding, editing, deleting and printing. The entry point stores the request, fills the
 * name list, loads the history if a name was selected and then runs the window modally.
 * LoadStatusHistory rebuilds the grid from the server's answer, and the change commands call it
 * again when they are done. The grid also serves as storage: hidden columns hold the keys, the
 * time cell holds the exact time stamp and the struck-out font marks a deleted entry. The last row
 * holds the totals and does not count as an entry.
 */
#include "frmQVStatusHistoryReview.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "PaidTime.h"
#include "PrinterChoice.h"
#include "QVCancelRole.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVTypeAheadCombo.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "RegionalFormats.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "StatementAnswer.h"
#include "StatusTimes.h"
#include "Twips.h"
#include "frmQVStatusHistoryEdit.h"
#include "modQVErrorManagement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

namespace
{

// The legend and the grid rows take their colours from the same constants, so the legend always
// matches what LoadStatusHistory paints.
const QColor kModified(255, 255, 0);
const QString kPrintTitle = QStringLiteral("Quorvane Status History Review");
const QColor kDeleted(207, 205, 239);

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QLabel* Named(QLabel* label, const char* name)
{
    // Hands the same label back, so that it can be created, named and assigned in one expression.
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* Swatch(const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Box);
    // A child label does not paint its background by default, so without this the colour set in
    // the palette would not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    return label;
}

// The answer to one of the window's statements. A request that brings none fails its step with
// error 91, which the window's frames report (the handler shows the lost connection's box at most
// once per user action, so not again after the gateway's); the frame keeps what it filled so far.
RecordsetPtr Answer(const QString& statement)
{
    // The statement goes through the shared g_strSQL, so the text of an earlier one is lost here.
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = 0;
    RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    if (!rs)
        throw QVError(QVError::ObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    return rs;
}

QString Hours(qint64 minutes)
{
    // Minutes become hours with two decimals: 90 gives "1.50" and 100 gives "1.67". The decimal
    // sign is a point whatever the regional settings are.
    return QString::number(double(minutes) / 60.0, 'f', 2);
}

// A wall-clock value as short date and long time, the time at midnight too.
QString StampText(const QDateTime& t)
{
    return text::ShortDateLongTimeText(statustimes::ToLocal(t));
}

// A server date-time field as a client wall-clock value.
QDateTime ClientTime(const rowset::Field* field)
{
    // A missing field is passed on as empty text, so no null pointer is followed here.
    return statustimes::FromLocal(
        QVMain::Functions().DateOffset(field ? field->Text() : QString()));
}

} // namespace

frmQVStatusHistoryReview::frmQVStatusHistoryReview()
{
    setObjectName(QStringLiteral("frmQVStatusHistoryReview"));
    SetFormTag(this, QStringLiteral("MODAL"));
    setWindowTitle(QStringLiteral("Status History Review"));
    setFixedSize(TwipsToPixels(12660), TwipsToPixels(8565) - TwipsToPixels(400));

    auto* legend = new QGroupBox(QStringLiteral("Legend"), this);
    Place(legend, 255, 45, 2565, 870);
    lblModified = Named(new QLabel(QStringLiteral("Modified"), legend), "lblModified");
    Place(lblModified, 195, 240, 705, 240);
    lblModifiedColor = Named(Swatch(kModified, legend), "lblModifiedColor");
    Place(lblModifiedColor, 1020, 240, 1440, 240);
    lblDeleted = Named(new QLabel(QStringLiteral("Deleted"), legend), "lblDeleted");
    Place(lblDeleted, 195, 525, 705, 240);
    lblDeletedColor = Named(Swatch(kDeleted, legend), "lblDeletedColor");
    Place(lblDeletedColor, 1020, 525, 1440, 240);
    Label2 = Named(new QLabel(QStringLiteral("Date Range:"), this), "Label2");
    Place(Label2, 3000, 195, 1020, 210);
    datStart = new QVDatePicker(this);
    Place(datStart, 4118, 135, 1515, 330);
    Label3 = Named(new QLabel(QStringLiteral("to"), this), "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Place(Label3, 5603, 195, 315, 210);
    datEnd = new QVDatePicker(this);
    Place(datEnd, 5903, 135, 1515, 330);
    cmdOneWeek = new QPushButton(QStringLiteral("&One Week"), this);
    Place(cmdOneWeek, 7493, 143, 1050, 315);
    cmdTwoWeeks = new QPushButton(QStringLiteral("&Two Weeks"), this);
    Place(cmdTwoWeeks, 8618, 143, 1050, 315);
    Label1 = Named(new QLabel(QStringLiteral("Name:"), this), "Label1");
    Place(Label1, 3000, 577, 1020, 210);
    cboEmployee = new QComboBox(this);
    typeahead::MakeTypeAheadCombo(cboEmployee, false,
                                  [this](qint16& KeyAscii) { cboEmployee_KeyPress(KeyAscii); });
    Place(cboEmployee, 4118, 525, 3285, 315);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setDefault(true);
    Place(cmdRefresh, 7478, 525, 1050, 315);

    sprStatusHistory = new SpreadGrid(this);
    sprStatusHistory->setObjectName(QStringLiteral("sprStatusHistory"));
    sprStatusHistory->SetMaxCols(ColumnCount);
    // The headers, the widths and the cells in LoadStatusHistory all follow the same column order.
    // A new column has to be added at the same place in each of them and in the column constants.
    const QStringList headers = {QStringLiteral("Time Stamp"), QStringLiteral("Status"),
                                 QStringLiteral("Paid"),       QStringLiteral("Return"),
                                 QStringLiteral("Comment"),    QStringLiteral("Changed By"),
                                 QStringLiteral("Time"),       QStringLiteral("StatusHistorySys"),
                                 QStringLiteral("StatusSys"),  QStringLiteral("CustomerSys"),
                                 QStringLiteral("LocationSys")};
    // Widths in the grid's characters; 0 hides the key columns.
    const double widths[ColumnCount] = {19.5, 13.75, 4, 16.5, 20.5, 13, 10.5, 0, 0, 0, 0};
    const double charWidth = sprStatusHistory->fontMetrics().averageCharWidth();
    for (int column = 0; column < ColumnCount; ++column) {
        sprStatusHistory->SetText(0, column + 1, headers[column]);
        // With an average character width of 6 pixels, the first column gets 19.5 * 6 + 8 = 125
        // pixels. The result is kept because FitColumnsToWords starts from these widths on each
        // load and not from the widened ones.
        m_designWidths[column] = widths[column] == 0 ? 0 : int(widths[column] * charWidth) + 8;
        // The grid's own methods count columns from 1 and Qt's from 0, hence column + 1 in one
        // call and column in the other.
        if (widths[column] == 0)
            sprStatusHistory->SetColHidden(column + 1, true);
        else
            sprStatusHistory->setColumnWidth(column, m_designWidths[column]);
    }
    sprStatusHistory->SetColHidden(0, true);
    sprStatusHistory->SetScrollBars(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
    sprStatusHistory->SetCellType(-1, -1, SpreadGrid::CellType::StaticText);
    sprStatusHistory->SetWordWrap(-1, true);
    // Cells cannot be typed into, so entries change only through the buttons and the edit dialog.
    sprStatusHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprStatusHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    Place(sprStatusHistory, 240, 990, 12120, 6915 - 400);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    Place(cmdAdd, 225, 8055 - 400, 1100, 400);
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    Place(cmdEdit, 1455, 8055 - 400, 1100, 400);
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    Place(cmdDelete, 2700, 8055 - 400, 1100, 400);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    Place(cmdPrint, 3960, 8055 - 400, 1100, 400);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    Place(cmdClose, 5680, 8025 - 400, 1300, 450);
    new QVCancelRole(this, cmdClose);

    connect(cmdOneWeek, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdOneWeek_Click);
    connect(cmdTwoWeeks, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdTwoWeeks_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdRefresh_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdPrint_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVStatusHistoryReview::cmdClose_Click);
}

void frmQVStatusHistoryReview::LoadStatusHistoryReview(const QString& strContactName,
                                                       qint32 lngContactSys,
                                                       const QDate& datRequestedDate,
                                                       bool blnEnable, qint16 intGuest)
{
    Q_UNUSED(strContactName);
    frmQVStatusHistoryReview& review = Form();
    // The requested contact and the guest flag have to be stored before LoadContacts, which reads
    // both of them.
    review.m_requestedContact = lngContactSys;
    review.datStart->setDate(datRequestedDate);
    review.datEnd->setDate(datRequestedDate);
    review.m_guest = intGuest;
    review.LoadContacts();
    // There is no selection when the requested contact is not in the list or the list could not be
    // loaded. The window then opens without a history, and the user has to choose a name.
    if (review.cboEmployee->currentIndex() >= 0)
        review.LoadStatusHistory();
    review.EnableChanges(blnEnable);
    // exec() does not return until the window closes, so a wait cursor left by the caller has to
    // be reset before it.
    QVWaitCursor::RestoreDefault();
    review.exec();
}

void frmQVStatusHistoryReview::LoadContacts()
{
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryReview:LoadContacts"));
    frame.ReportObjectNotSet();
    cboEmployee->clear();
    const QVUser& user = QVMain::ActiveUser();
    const QVContact& own = QVMain::ActiveContact();
    const QVDataAccess& da = QVMain::DataAccess();
    // Either of the two rights or the guest mode opens the full list. Otherwise the list holds
    // just the user's own contact, whichever contact was requested.
    if (!(user.CheckSecurity(10000018) || user.CheckSecurity(10000000) || m_guest == 1)) {
        cboEmployee->addItem(own.LastName + QStringLiteral(", ") + own.FirstName, own.ContactSys);
        cboEmployee->setCurrentIndex(0);
        return;
    }
    // Declared outside the step because the loop below still needs the answer after the step has
    // ended.
    RecordsetPtr rs;
    frame.Step([&] {
        rs = Answer(
            QStringLiteral("EXECUTE qv_GetContactList @OrganizationSys = ") +
            da.DBInNum(QString::number(QVMain::ActiveOrganization().OrganizationSys), false) +
            QStringLiteral(", @Guest = ") + da.DBInNum(QString::number(m_guest), false));
    });
    if (frame.Ended())
        return;
    // Stays -1 when no contact matches. Setting it explicitly at the end also undoes the first
    // item that Qt selects by itself while the list is filled.
    int selected = -1;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 contactSys = da.DBOLong(rs->Fields(QStringLiteral("ContactSys")));
        cboEmployee->addItem(da.DBOStr(rs->Fields(QStringLiteral("LastName"))) +
                                 QStringLiteral(", ") +
                                 da.DBOStr(rs->Fields(QStringLiteral("FirstName"))),
                             contactSys);
        // A request of 0 stands for the user's own contact. With own contact 12, a request of 0
        // selects 12 and a request of 40 selects 40.
        if ((contactSys == own.ContactSys && m_requestedContact == 0) ||
            contactSys == m_requestedContact)
            selected = cboEmployee->count() - 1;
    }
    cboEmployee->setCurrentIndex(selected);
}

void frmQVStatusHistoryReview::LoadStatusHistory()
{
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryReview:LoadStatusHistory"));
    frame.ReportObjectNotSet();
    const QVDataAccess& da = QVMain::DataAccess();
    const QString employee = QString::number(cboEmployee->currentData().toInt());
    // Both days count in full: the range runs from midnight of the first day to 23:59:59 of the
    // last, so the same date in both boxes covers one whole day.
    const QDateTime start = statustimes::At(datStart->date(), QTime(0, 0));
    const QDateTime end = statustimes::At(datEnd->date(), QTime(23, 59, 59));
    const QString startLiteral =
        da.DBInDate(statustimes::DateMinuteText(start), false, false, false, false);
    const QString endLiteral =
        da.DBInDate(statustimes::DateMinuteText(end), false, false, false, false);

    // Stays empty when there is no earlier status, which is different from an earlier status that
    // was not paid. Compute receives it in that form.
    std::optional<qint32> previousPaid;
    frame.Step([&] {
        const RecordsetPtr rs = Answer(QStringLiteral("EXEC qv_GetPreviousStatus ") + employee +
                                       QStringLiteral(", ") + startLiteral + QStringLiteral(", 1"));
        if (!rs->Eof())
            previousPaid = da.DBOLong(rs->Fields(QStringLiteral("Paid")));
    });
    RecordsetPtr rs;
    frame.Step([&] {
        rs = Answer(
            QStringLiteral("EXEC qv_GetReportTimeAndAttendance @ContactSys = ") + employee +
            QStringLiteral(", @StartDateTime = ") + startLiteral +
            QStringLiteral(", @EndDateTime = ") + endLiteral +
            QStringLiteral(", @OrganizationSys = ") +
            da.DBInNum(QString::number(QVMain::ActiveOrganization().OrganizationSys), false) +
            QStringLiteral(", @Guest = ") + da.DBInNum(QString::number(m_guest), false));
    });
    // A request that failed leaves the grid as it was.
    if (frame.Ended())
        return;
    SpreadGrid& grid = *sprStatusHistory;
    // Cleared only after the answer has arrived. If the answer has no entries, the grid stays
    // empty without a totals row, and EntrySelected then finds nothing to select.
    grid.SetMaxRows(0);
    if (rs->Eof())
        return;

    // Entry n of this list belongs to grid row n + 1. Each record must therefore add exactly one
    // entry and one row, or the hours computed below would land beside the wrong status.
    QVector<paidtime::Entry> entries;
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto number = [&](const char* column) {
            return da.DBOLong(rs->Fields(QLatin1String(column)));
        };
        const auto textOf = [&](const char* column) {
            return da.DBOStr(rs->Fields(QLatin1String(column)));
        };
        paidtime::Entry entry;
        entry.timeStamp = ClientTime(rs->Fields(QStringLiteral("timeStamp")));
        entry.paid = number("Paid");
        entry.currentValue = number("CurrentValue");
        entries.append(entry);
        const bool modified = number("Modified") == 1;

        QString returning;
        const rowset::Field* returnField = rs->Fields(QStringLiteral("DateReturning"));
        // The return cell stays blank for a missing or empty date and for statuses of type 1.
        if (returnField && !returnField->IsNull() && !returnField->Text().isEmpty() &&
            number("StatusTypeSys") != 1) {
            // Two fixed days stand for a return that is unknown or not specified. They are
            // compared in the server's value, before ClientTime: a shift of one hour back would
            // turn midnight of 1 January 1900 into 31 December 1899, and the test would miss it.
            const QDate day = returnField->Value().toDateTime().date();
            if (day == QDate(1900, 1, 1))
                returning = QStringLiteral("Unknown");
            else if (day == QDate(1901, 1, 1))
                returning = QStringLiteral("Unspecified");
            else
                returning = StampText(ClientTime(returnField));
        }
        // The order is that of the column constants. The empty text is the time column, which can
        // be filled only once all entries are known, and the last four are the hidden keys that
        // editing and deleting read back. The asterisk marks a modified entry without relying on
        // colour, as on the print, which is made without colour.
        const QStringList cells = {
            StampText(entry.timeStamp) + (modified ? QStringLiteral("*") : QString()),
            textOf("Status"),
            entry.paid == 1 ? QStringLiteral("Y") : QStringLiteral("N"),
            returning,
            textOf("Comment"),
            textOf("ChangedByName"),
            QString(),
            QString::number(number("StatusHistorySys")),
            QString::number(number("StatusSys")),
            QString::number(number("AccountSys")),
            QString::number(number("LocationSys")),
        };
        const int row = grid.MaxRows() + 1;
        grid.SetMaxRows(row);
        for (int column = 0; column < ColumnCount; ++column) {
            SpreadGrid::CellWrite write{.text = cells[column]};
            if (column == colPaid)
                write.hAlign = Qt::AlignHCenter;
            // Deleted wins over modified, so an entry that was changed and later deleted appears
            // in the deleted colour only.
            if (entry.currentValue == 0)
                write.backColor = kDeleted;
            else if (modified)
                write.backColor = kModified;
            grid.SetCell(row, column + 1, write);
        }
        // More than decoration: cmdDelete_Click recognises a deleted entry by this font, so the
        // two places have to change together.
        if (entry.currentValue == 0) {
            QFont struck = grid.font();
            struck.setStrikeOut(true);
            grid.SetCellFont(row, -1, struck);
        }
        // Editing takes the time stamp from here, because the visible text is formatted for the
        // region and may end in an asterisk. Qt's item() counts rows and columns from 0, unlike
        // SetCell above.
        grid.item(row - 1, colTimeStamp)->setData(Qt::UserRole, entry.timeStamp);
    }

    // Runs after the loop because it takes the whole list, along with the status before the range,
    // the limits of the range and the current time.
    const paidtime::Totals totals =
        paidtime::Compute(entries, previousPaid, start, end, statustimes::Now());
    for (int row = 0; row < totals.rowMinutes.size(); ++row)
        grid.SetText(row + 1, colTime + 1, Hours(totals.rowMinutes[row]));
    // The totals row must stay the last one, since EntrySelected excludes exactly that row from
    // editing and deleting.
    const int last = grid.MaxRows() + 1;
    grid.SetMaxRows(last);
    grid.SetText(last, colTimeStamp + 1, QStringLiteral("Totals"));
    grid.SetText(last, colTime + 1, Hours(totals.totalMinutes) + QStringLiteral(" hours"));
    // The widths come before the heights, because the wrapping and so the height of a row depends
    // on how wide its columns are. The totals row is already in place, so its words are measured
    // as well.
    FitColumnsToWords();
    // Each row as high as its wrapped text.
    for (int row = 1; row <= last; ++row)
        grid.SetRowHeight(row, grid.MaxTextRowHeight(row));
}

void frmQVStatusHistoryReview::FitColumnsToWords()
{
    // A cell's text wraps between words; a word wider than its column (a long name in a wide
    // font) widens the column, as far as the grid has room beside the other columns.
    SpreadGrid& grid = *sprStatusHistory;
    const QFontMetrics metrics = grid.fontMetrics();
    constexpr int kTextMargins = 8;
    // The space that can be given away is the inner width without the scroll bar, less the
    // designed widths of the columns. The scroll bar is deducted even when it is not showing, so
    // its appearance does not cover a column.
    int room = grid.width() - 2 * grid.frameWidth() -
               grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    for (int column = 0; column < ColumnCount; ++column)
        room -= m_designWidths[column];
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int column = 0; column < ColumnCount; ++column) {
        // A designed width of 0 marks a hidden key column, which must not take any of the room.
        if (m_designWidths[column] == 0)
            continue;
        int widest = 0;
        // Starts at row 1, so the headers in row 0 have no influence on the widths.
        for (int row = 1; row <= grid.MaxRows(); ++row)
            for (const QString& word : grid.Text(row, column + 1).split(blanks, Qt::SkipEmptyParts))
                widest = std::max(widest, metrics.horizontalAdvance(word) + kTextMargins);
        // Columns are served from left to right until the room is used up. With 30 pixels left, a
        // column designed for 90 whose widest word needs 110 grows by 20, and the next one wanting
        // 25 gets the last 10. The upper limit is kept at 0 or more because std::clamp requires it
        // not to lie below the lower one.
        const int grown = std::clamp(widest - m_designWidths[column], 0, std::max(room, 0));
        room -= grown;
        grid.setColumnWidth(column, m_designWidths[column] + grown);
    }
}

void frmQVStatusHistoryReview::EnableChanges(bool blnEnable)
{
    // Without permission to make changes, the window stays on the person and range it was opened
    // with, as the controls that choose them are locked too.
    for (QWidget* control : {static_cast<QWidget*>(cboEmployee), static_cast<QWidget*>(cmdRefresh),
                             static_cast<QWidget*>(datStart), static_cast<QWidget*>(datEnd),
                             static_cast<QWidget*>(cmdOneWeek), static_cast<QWidget*>(cmdTwoWeeks)})
        control->setEnabled(blnEnable);
    const QVUser& user = QVMain::ActiveUser();
    // The setting blocks changes for users in general when it is not 0, and either of the two
    // rights lifts that block. The buttons still need blnEnable as well.
    const bool allowed = user.CheckSecurity(10000000) || user.CheckSecurity(10000019) ||
                         QVMain::Settings().DisableStatusHistoryModifications == 0;
    for (QPushButton* button : {cmdAdd, cmdEdit, cmdDelete})
        button->setEnabled(allowed && blnEnable);
    cmdPrint->setEnabled(true);
    cmdClose->setEnabled(true);
}

qint32 frmQVStatusHistoryReview::GetActiveStatusHistorySys() const
{
    // With no current row, item() is asked for row -1 and returns null, which gives 0. The totals
    // row has no key in this column and gives 0 too, so callers can take 0 as "no entry".
    const QTableWidgetItem* item =
        sprStatusHistory->item(sprStatusHistory->currentRow(), colStatusHistorySys);
    return item ? item->text().toInt() : 0;
}

bool frmQVStatusHistoryReview::EntrySelected() const
{
    const int row = sprStatusHistory->currentRow();
    // With five entries the grid has six rows: 0 to 4 are accepted, and row 5 with the totals is
    // not. An empty grid fails the first condition or the second.
    return row >= 0 && row < sprStatusHistory->rowCount() - 1;
}

void frmQVStatusHistoryReview::cboEmployee_KeyPress(qint16& KeyAscii)
{
    // Writes the key that AutoFind returns back to the caller.
    KeyAscii = QVMain::Functions().AutoFind(cboEmployee, KeyAscii, false);
}

void frmQVStatusHistoryReview::cmdRefresh_Click()
{
    if (cboEmployee->currentIndex() < 0) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a name before reviewing status "
                                       "history information."),
                        dialogs::vbInformation);
        return;
    }
    // Reads the name and both dates from the controls, so changes to them take effect here and not
    // while they are being made.
    LoadStatusHistory();
}

void frmQVStatusHistoryReview::cmdPrint_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryReview:cmdPrint_Click"));
    // Prints the grid as it was last loaded, totals row included, without asking the server again.
    // Running inside a step lets the frame deal with an error raised while printing.
    frame.Step([&] {
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        SpreadGrid::PrintOptions options;
        options.border = true;
        options.colHeaders = true;
        options.gridLines = true;
        options.jobName = kPrintTitle;
        options.colour = false;
        // The date and time follow the regional settings of the user, not a fixed format.
        options.footer = QStringLiteral("Printed ") +
                         locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                         locale.toString(now.time(), text::LongTimeFormat(locale));
        options.header = kPrintTitle;
        options.marginTwips = 750;
        options.headerShading = true;
        sprStatusHistory->Print(desktop::CurrentPrinter(), options);
    });
}

void frmQVStatusHistoryReview::cmdClose_Click()
{
    reject();
}

void frmQVStatusHistoryReview::cmdOneWeek_Click()
{
    // The last day belongs to the range, so seven days need only six added: the 3rd gives the 9th.
    // The grid keeps its old content until Refresh is pressed.
    datEnd->setDate(datStart->date().addDays(6));
}

void frmQVStatusHistoryReview::cmdTwoWeeks_Click()
{
    // Fourteen days including both ends, so the 3rd gives the 16th.
    datEnd->setDate(datStart->date().addDays(13));
}

void frmQVStatusHistoryReview::cmdAdd_Click()
{
    if (cboEmployee->currentIndex() == -1)
        return;
    // Proposes the first day of the range as the date of the new entry.
    frmQVStatusHistoryEdit::AddStatusHistory(cboEmployee->currentText(),
                                             cboEmployee->currentData().toInt(), datStart->date());
    // Runs after a cancelled dialog too, because AddStatusHistory does not report how it ended.
    LoadStatusHistory();
}

void frmQVStatusHistoryReview::cmdEdit_Click()
{
    if (!EntrySelected()) {
        dialogs::MsgBox(QStringLiteral("You currently have nothing selected.\rClick Add to enter "
                                       "a new time record."),
                        dialogs::vbInformation, QStringLiteral("No Current Selection"));
        return;
    }
    EditStatusHistory();
    // Loads everything again, since a changed time or status can alter the hours of other rows and
    // the total.
    LoadStatusHistory();
}

void frmQVStatusHistoryReview::EditStatusHistory()
{
    const qint32 key = GetActiveStatusHistorySys();
    if (cboEmployee->currentIndex() < 0 || key == 0)
        return;
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryReview:EditStatusHistory"));
    const int row = sprStatusHistory->currentRow();
    // Turns a missing cell into an error that the frame can handle, where using the null pointer
    // directly would crash.
    const auto item = [&](int column) {
        const QTableWidgetItem* cell = sprStatusHistory->item(row, column);
        if (!cell)
            throw QVError(QVError::Internal,
                          QStringLiteral("The history row has no cell %1.").arg(column));
        return cell;
    };
    QDateTime timeStamp;
    qint32 statusSys = 0;
    QString comment;
    qint32 customerSys = 0;
    qint32 locationSys = 0;
    // The time comes from the value stored with the cell and the keys from the hidden columns, so
    // no server request is needed to open the dialog.
    frame.Step([&] { timeStamp = item(colTimeStamp)->data(Qt::UserRole).toDateTime(); });
    frame.Step([&] { statusSys = item(colStatusSys)->text().toInt(); });
    frame.Step([&] { comment = item(colComment)->text(); });
    frame.Step([&] { customerSys = item(colCustomerSys)->text().toInt(); });
    frame.Step([&] { locationSys = item(colLocationSys)->text().toInt(); });
    // The dialog opens only when all five values could be read. Otherwise it could save defaults
    // such as status 0 over the existing entry.
    if (frame.Ended())
        return;
    frmQVStatusHistoryEdit::EditStatusHistory(cboEmployee->currentText(),
                                              cboEmployee->currentData().toInt(), key, timeStamp,
                                              statusSys, comment, customerSys, locationSys);
}

void frmQVStatusHistoryReview::cmdDelete_Click()
{
    if (!EntrySelected()) {
        dialogs::MsgBox(QStringLiteral("You currently have nothing selected."),
                        dialogs::vbInformation, QStringLiteral("No Current Selection"));
        return;
    }
    const QTableWidgetItem* first = sprStatusHistory->item(sprStatusHistory->currentRow(), 0);
    // LoadStatusHistory strikes out the whole row of a deleted entry, so looking at the first cell
    // is enough.
    if (first && first->font().strikeOut()) {
        dialogs::MsgBox(QStringLiteral("This event has already been deleted."),
                        dialogs::vbInformation, QStringLiteral("Event Already Deleted"));
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVStatusHistoryReview:cmdDelete_Click"));
    bool accepted = false;
    frame.Step([&] {
        // The leading 3 asks the same procedure to delete. The values go by position: the four
        // NULLs fill the places of contact, status, date and comment, so that the user lands in
        // the seventh place, as in the edit dialog's statement.
        g_strSQL = QStringLiteral("EXEC qv_UpdateStatusHistory 3,") +
                   QString::number(GetActiveStatusHistorySys()) +
                   QStringLiteral(",NULL,NULL,NULL,NULL,") +
                   QString::number(QVMain::ActiveUser().UserSys());
        accepted = SendChangeStatement(g_strSQL);
    });
    // An error is kept apart from a refusal here as well, and in both cases the grid stays as it
    // was.
    if (frame.Ended())
        return;
    if (!accepted) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The Quorvane Server did not delete this status history "
                           "entry."),
            dialogs::vbCritical, QStringLiteral("Status History Not Changed"));
        return;
    }
    // The row is not removed by hand: the new answer from the server decides how the entry
    // appears, and the hours are computed again.
    LoadStatusHistory();
}
