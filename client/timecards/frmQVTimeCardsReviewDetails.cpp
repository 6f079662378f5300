// The details page of the Review Time Cards wizard: one block of rows per checked card (title,
// one row per day, "TOTAL:"), one column per payroll type and a "Total" column.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "PayrollExport.h"
#include "PayrollHours.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "TimeCardGrids.h"
#include "frmQVTimeCardsReview.h"

#include <QLocale>

using payrollhours::CellHours;
using payrollhours::FormatPaidTime;
using timecardgrids::CharsToTwips;
using timecardgrids::PointsToTwips;

namespace
{

// Compared with the PayrollTypeSys of each detail record. Records of this type are left out unless
// the ShowLunchTimes setting is 1.
constexpr qint32 kLunchPayrollType = 4;
// The header text itself marks the column that stays out of the row totals. WriteExportFile
// compares with the same text as a literal of its own, so the two must change together.
const QString kLunchHeader = QStringLiteral("Lunch*");
const QString kTotalHeader = QStringLiteral("Total");

// Drops the time of day. The day loop in BuildTimeCardDetailRows allows for a date that is not
// valid.
QDate CardDate(const QString& text)
{
    return text::ParseRegionalDateTime(text).date();
}

// For display only, as the day name follows the user's locale: 4 March 2024 shows as "Mon 03/04"
// in English. Lookups go by DayValue instead.
QString DayLabel(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("ddd MM/dd"));
}

// The fixed form kept in the hidden date column, such as 2024-03-04. FindPayrollDetailRow compares
// it as text, while IsDayRow and the export parse it back, so all of them depend on this format.
QString DayValue(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Titles, total rows and the hidden key row have nothing in the date column, so a readable date is
// what tells a day row from them.
bool IsDayRow(const SpreadGrid& grid, int row)
{
    return QDate::fromString(grid.Text(row, frmQVTimeCardsReview::colDetailDate), Qt::ISODate)
        .isValid();
}

bool IsTotalRow(const SpreadGrid& grid, int row)
{
    return grid.Text(row, frmQVTimeCardsReview::colDetailLabel)
        .contains(QStringLiteral("TOTAL"), Qt::CaseInsensitive);
}

} // namespace

// Takes the grid back to its four fixed columns and the key row. It must run before the details
// are loaded anew, because LoadTimeCardDetails appends a "Total" column each time and would take
// an old one for a payroll column.
void frmQVTimeCardsReview::SetupTimeCardDetailGrid()
{
    static const char* const headers[] = {"EmployeeName", "ContactSys", "Full Work Date",
                                          "Work Date"};
    sprTimeCardDetails->SetReDraw(false);
    sprTimeCardDetails->SetMaxRows(1);
    sprTimeCardDetails->SetMaxCols(4);
    sprTimeCardDetails->clearSpans();
    sprTimeCardDetails->SetRowHeight(0, PointsToTwips(24));
    for (int col = colDetailName; col <= colDetailLabel; ++col) {
        sprTimeCardDetails->SetText(0, col, QString::fromLatin1(headers[col - 1]));
        sprTimeCardDetails->SetColHidden(col, col != colDetailLabel);
    }
    sprTimeCardDetails->SetColWidth(colDetailLabel, CharsToTwips(25));
    sprTimeCardDetails->SetRowHeight(1, 0);
    // Row 1 stays hidden for good: it holds the PayrollTypeSys of each payroll column, by which
    // FindPayrollTypeColumn finds it. Visible rows therefore start at 2.
    sprTimeCardDetails->SetRowHidden(1, true);
    sprTimeCardDetails->SetReDraw(true);
    m_blocks.clear();
    m_extraRowsStart = 2;
}

// Lays down the empty rows for each ticked card and records their positions in m_blocks, which
// LoadTimeCardDetails then fills. A first card from 4 to 10 March gets its title in row 2, its
// days in rows 3 to 9 and its total in row 10; the next card starts at row 11.
void frmQVTimeCardsReview::BuildTimeCardDetailRows()
{
    if (!sprTimeCards->LaidOut())
        return;
    SpreadGrid& grid = *sprTimeCardDetails;
    grid.SetReDraw(false);
    grid.SetMaxRows(1);
    m_blocks.clear();
    for (int card = 1; card <= sprTimeCards->MaxRows(); ++card) {
        if (sprTimeCards->Value(card, colSelect) != 1)
            continue;
        const QDate start = CardDate(sprTimeCards->Text(card, colStartDate));
        const QDate end = CardDate(sprTimeCards->Text(card, colEndDate));
        const QString name = sprTimeCards->Text(card, colEmployeeName);
        const QString contact = sprTimeCards->Text(card, colContactSys);
        CardBlock block;
        block.cardRow = card;
        block.titleRow = grid.MaxRows() + 1;
        grid.SetMaxRows(block.titleRow);
        // Starts each card on a new printed page except the first, whose title is in row 2.
        grid.SetRowPageBreak(block.titleRow, block.titleRow >= 3);
        grid.SetText(block.titleRow, colDetailLabel,
                     name + QStringLiteral(" for ") + payrollexport::ShortDate(start) +
                         QStringLiteral(" to ") + payrollexport::ShortDate(end));
        grid.SetRowHeight(block.titleRow, PointsToTwips(15));
        grid.SetText(block.titleRow, colDetailContact, contact);
        grid.SetBackColor(block.titleRow, -1, timecardgrids::TitleColour());
        block.firstDayRow = block.titleRow + 1;
        // An unreadable start date or an end before the start gives a card with no day rows. The
        // validity test matters: an invalid QDate sorts before valid ones and addDays leaves it
        // invalid, so the loop would never end.
        for (QDate day = start; start.isValid() && day <= end; day = day.addDays(1)) {
            const int row = grid.MaxRows() + 1;
            grid.SetMaxRows(row);
            grid.SetText(row, colDetailContact, contact);
            grid.SetText(row, colDetailDate, DayValue(day));
            grid.SetText(row, colDetailLabel, DayLabel(day));
            grid.SetText(row, colDetailName, name);
        }
        block.lastDayRow = grid.MaxRows();
        block.totalRow = grid.MaxRows() + 1;
        grid.SetMaxRows(block.totalRow);
        grid.SetText(block.totalRow, colDetailLabel, QStringLiteral("TOTAL:"));
        grid.SetBackColor(block.totalRow, -1, timecardgrids::TotalColour());
        m_blocks.append(block);
    }
    m_extraRowsStart = grid.MaxRows() + 1;
    grid.SetReDraw(true);
    ApplyDetailFonts();
}

// Looks the type up by its key in row 1 and not by its name, so that all cards share one column
// per type. Columns stand in the order in which the types first turn up.
int frmQVTimeCardsReview::FindPayrollTypeColumn(qint32 lngPayrollTypeSys,
                                                const QString& strPayrollType)
{
    SpreadGrid& grid = *sprTimeCardDetails;
    // An empty key cell also converts to 0, so the test for empty text keeps a type with key 0
    // from matching a column without a key.
    for (int col = colDetailLabel + 1; col <= grid.MaxCols(); ++col)
        if (grid.Text(1, col).toInt() == lngPayrollTypeSys && !grid.Text(1, col).isEmpty())
            return col;
    const int col = grid.MaxCols() + 1;
    grid.SetMaxCols(col);
    grid.SetText(0, col, strPayrollType == QLatin1String("Lunch") ? kLunchHeader : strPayrollType);
    grid.SetText(1, col, QString::number(lngPayrollTypeSys));
    grid.SetColWidth(col, CharsToTwips(15));
    return col;
}

// Searches the card's own day rows first, so that two cards of one employee covering the same day
// keep their hours apart. After that come the rows below all blocks, and last a new row there.
int frmQVTimeCardsReview::FindPayrollDetailRow(qint32 lngContactSys, const QDate& datWorkDate,
                                               int firstRow, int lastRow)
{
    SpreadGrid& grid = *sprTimeCardDetails;
    const QString day = DayValue(datWorkDate);
    const auto matches = [&](int row) {
        // A contact of 0 or an invalid date matches no row, so such a record gets a new row each
        // time.
        return grid.Text(row, colDetailContact).toInt() == lngContactSys && lngContactSys != 0 &&
               grid.Text(row, colDetailDate) == day && IsDayRow(grid, row);
    };
    // The lower limit of 2 keeps the search off the key row. For a card without days the range is
    // empty and the loop does not run.
    for (int row = qMax(firstRow, 2); row <= lastRow; ++row)
        if (matches(row))
            return row;
    for (int row = m_extraRowsStart; row <= grid.MaxRows(); ++row)
        if (matches(row))
            return row;
    // The new row is blank, and the caller has to write its contact, date, label and name. Only
    // then can a later call for the same day find it.
    const int row = grid.MaxRows() + 1;
    grid.SetMaxRows(row);
    return row;
}

// Fills the rows made by BuildTimeCardDetailRows with paid hours, one query per card, then adds
// the totals. Columns grow to the right as new payroll types appear, so the "Total" column can
// only be added after the last card.
void frmQVTimeCardsReview::LoadTimeCardDetails()
{
    if (!sprTimeCards->LaidOut())
        return;
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:LoadTimeCardDetails"));
    QVWaitCursor wait;
    SpreadGrid& grid = *sprTimeCardDetails;
    const QVDataAccess& da = QVMain::DataAccess();
    const bool showLunch = QVMain::Settings().ShowLunchTimes == 1;
    strSelectedContactSys.clear();
    grid.SetReDraw(false);
    for (const CardBlock& block : std::as_const(m_blocks)) {
        if (frame.Ended())
            break;
        const int card = block.cardRow;
        const QString cardKey = sprTimeCards->Text(card, colTimeCardSys).trimmed();
        const QString name = sprTimeCards->Text(card, colEmployeeName);
        const qint32 contact = sprTimeCards->Text(card, colContactSys).toInt();
        if (!strSelectedContactSys.isEmpty())
            strSelectedContactSys += QLatin1Char(',');
        // One entry per card, so an employee with two checked cards appears twice.
        strSelectedContactSys += QString::number(contact);
        RecordsetPtr rs;
        if (!frame.Step([&] {
                g_strSQL = QStringLiteral("EXEC qv_GetTimeCardDetails ") + cardKey;
                qint32 lngEstimatedQueryTime = 30;
                rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
                if (!rs)
                    throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
            }))
            break;
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint32 payrollType = da.DBOLong(rs->Fields(QStringLiteral("PayrollTypeSys")));
            // Skipping the record before the column lookup means that no lunch column is created
            // at all.
            if (payrollType == kLunchPayrollType && !showLunch)
                continue;
            const QDate day = CardDate(da.DBOStr(rs->Fields(QStringLiteral("WorkDate"))));
            const int row = FindPayrollDetailRow(contact, day, block.firstDayRow, block.lastDayRow);
            grid.SetText(row, colDetailContact, QString::number(contact));
            grid.SetText(row, colDetailDate, DayValue(day));
            grid.SetText(row, colDetailLabel, DayLabel(day));
            grid.SetText(row, colDetailName, name);
            const int col = FindPayrollTypeColumn(
                payrollType, da.DBOStr(rs->Fields(QStringLiteral("PayrollType"))));
            grid.SetText(row, col,
                         FormatPaidTime(da.DBODouble(rs->Fields(QStringLiteral("PaidTime")))));
        }
        // Sums only the card's own day rows, so days of 8 and 7.5 hours give 15.5. Rows appended
        // below the blocks are not part of any card's total.
        for (int col = colDetailLabel + 1; col <= grid.MaxCols(); ++col) {
            double sum = 0;
            for (int row = block.firstDayRow; row <= block.lastDayRow; ++row)
                sum += CellHours(grid.Text(row, col));
            grid.SetText(block.totalRow, col, FormatPaidTime(sum));
        }
    }
    const int totalCol = grid.MaxCols() + 1;
    grid.SetMaxCols(totalCol);
    grid.SetText(0, totalCol, kTotalHeader);
    // The payroll columns came after the rows were coloured.
    for (const CardBlock& block : std::as_const(m_blocks)) {
        grid.SetBackColor(block.titleRow, -1, timecardgrids::TitleColour());
        grid.SetBackColor(block.totalRow, -1, timecardgrids::TotalColour());
    }
    grid.SetBackColor(-1, totalCol, timecardgrids::TotalColour());
    // Row 2 is the first title and has no sum, so the rows start at 3. Day rows and total rows are
    // added up alike, leaving out lunch: 8 regular, 1.5 overtime and 0.5 lunch hours give 9.5.
    for (int row = 3; row <= grid.MaxRows(); ++row) {
        if (!IsDayRow(grid, row) && !IsTotalRow(grid, row))
            continue;
        double sum = 0;
        for (int col = colDetailLabel + 1; col < totalCol; ++col)
            if (grid.Text(0, col) != kLunchHeader)
                sum += CellHours(grid.Text(row, col));
        grid.SetText(row, totalCol, FormatPaidTime(sum));
    }
    grid.SetReDraw(true);
    grid.SetColWidth(colDetailLabel, CharsToTwips(25));
    ApplyDetailFonts();
    // Printing comes after the totals and fonts are in place, as it works from the filled grid.
    if (m_printRequest) {
        if (HasSelectedTimeCards())
            PrintTimeCards();
        else
            dialogs::MsgBox(QStringLiteral("Sorry, you must select a timecard to print."),
                            dialogs::vbOKOnly, QStringLiteral("Print Timecard"));
    }
}

// Tells the kind of each row from its contents, so it works both on the bare rows and on the
// loaded details. Total rows are tested first, then day rows; what is left with a label is a
// title.
void frmQVTimeCardsReview::ApplyDetailFonts()
{
    SpreadGrid& grid = *sprTimeCardDetails;
    const QFont base = grid.font();
    QFont title = base;
    title.setPointSize(12);
    title.setBold(true);
    const QFont day(QStringLiteral("Courier New"), 9);
    QFont bold = base;
    bold.setBold(true);
    QFont sum = base;
    sum.setPointSize(10);
    sum.setBold(true);
    const int lastCol = grid.MaxCols();
    // False after BuildTimeCardDetailRows on a freshly set up grid, where the last column is still
    // the label column.
    const bool hasTotal = grid.Text(0, lastCol) == kTotalHeader;
    for (int row = 2; row <= grid.MaxRows(); ++row) {
        if (IsTotalRow(grid, row)) {
            grid.SetCellFont(row, colDetailLabel, bold);
            for (int col = colDetailLabel + 1; col <= lastCol; ++col)
                grid.SetCellFont(row, col, sum);
        } else if (IsDayRow(grid, row)) {
            grid.SetCellFont(row, colDetailLabel, day);
            if (hasTotal)
                grid.SetCellFont(row, lastCol, sum);
        } else if (!grid.Text(row, colDetailLabel).isEmpty()) {
            // A title overflows into the empty cells to its right.
            grid.SetCellFont(row, colDetailLabel, title);
            // setSpan counts from 0 while the grid's own methods count from 1, hence the two
            // subtractions. With 7 columns the title covers 7 - 4 + 1 = 4 of them, the label
            // column and the three after it.
            if (lastCol > colDetailLabel)
                grid.setSpan(row - 1, colDetailLabel - 1, 1, lastCol - colDetailLabel + 1);
        }
    }
}
