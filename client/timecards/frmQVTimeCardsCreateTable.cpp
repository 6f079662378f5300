// The Create Time Cards window's paid-time table: its layout, its computation and the
// double-click that opens a day's status history.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "PaidTimeTable.h"
#include "PayrollHistory.h"
#include "PayrollHours.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "StatusTimes.h"
#include "frmQVStatusHistoryReview.h"
#include "frmQVTimeCardsCreate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace
{

// Column widths in characters, as twips.
constexpr int kCharacterTwips = 120;

double NumberOf(const QLineEdit* box)
{
    return payrollhours::LeadingNumber(box->text());
}

bool On(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked;
}

} // namespace

// Lays out an empty table: captions in row 0, ISO dates in the hidden row 1, then four leading
// columns, one column per day and a totals column. Employee rows start at row 2, and the other
// methods here rely on that.
void frmQVTimeCardsCreate::SetupTimeDetailGrid()
{
    SpreadGrid& grid = *sprTimeDetails;
    grid.SetReDraw(false);
    grid.SetMaxRows(0);
    // Cutting back to the leading columns first keeps the day columns of a longer earlier range
    // from staying behind.
    grid.SetMaxCols(colFirstDay - 1);
    grid.SetRowHeight(0, grid.LineHeight() * 2 + 60);
    // Each number is a width in characters. The two key columns get 0 and are hidden below, but
    // their text is still read when cards are stored and when a day is opened.
    const std::pair<QString, int> labels[] = {{QStringLiteral("Employee Name"), 30},
                                              {QStringLiteral("ContactSys"), 0},
                                              {QStringLiteral("Payroll Type"), 15},
                                              {QStringLiteral("PayrollTypeSys"), 0}};
    for (int col = colName; col < colFirstDay; ++col) {
        grid.SetText(0, col, labels[col - 1].first);
        grid.SetColWidth(col, labels[col - 1].second * kCharacterTwips);
    }
    grid.SetColHidden(colContactSys, true);
    grid.SetColHidden(colPayrollTypeSys, true);
    datStart->ClearTimeOfDay();
    datEnd->ClearTimeOfDay();
    grid.SetMaxRows(1);
    grid.SetRowHidden(1, true);
    int col = colFirstDay;
    // The test lets the end date in: the 1st to the 7th gives seven columns. An end before the
    // start gives none, and the totals then stand at colFirstDay.
    for (QDate day = datStart->date(); day.daysTo(datEnd->date()) >= 0; day = day.addDays(1)) {
        grid.SetMaxCols(col);
        grid.SetText(0, col,
                     QLocale().toString(day, QStringLiteral("ddd")) + QLatin1Char('\n') +
                         day.toString(QStringLiteral("MM/dd")));
        // The visible caption has no year, so the double click reads the full date of a column
        // from this hidden row.
        grid.SetText(1, col, day.toString(Qt::ISODate));
        // A day's hours may be typed over.
        grid.SetCellType(-1, col, SpreadGrid::CellType::Edit);
        ++col;
    }
    // The loop leaves col one past the last day, which is where the totals go.
    grid.SetMaxCols(col);
    grid.SetText(0, col, QStringLiteral("Totals"));
    grid.SetReDraw(true);
}

// Recomputes the table from the status history, one block of rows per ticked contact. A call that
// arrives while a build is running only leaves a note in m_rebuildAsked, and the running build
// then goes round once more with the current dates and rules.
void frmQVTimeCardsCreate::GeneratePayrollData()
{
    if (m_building) {
        m_rebuildAsked = true;
        return;
    }
    // Becomes null if the window is destroyed during a build. It is tested after each history
    // request, and once it is null no member and no grid may be touched.
    QPointer<frmQVTimeCardsCreate> alive(this);
    m_building = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:GeneratePayrollData"));
    do {
        m_rebuildAsked = false;
        // Collected anew on each round as a comma list such as "12,40"; PopulateContactCollection
        // later asks for just these contacts.
        strSelectedContactSys.clear();
        datStart->ClearTimeOfDay();
        datEnd->ClearTimeOfDay();
        const QDate first = datStart->date();
        const QDate last = datEnd->date();
        const QDateTime rangeStart = statustimes::At(first, QTime(0, 0));
        // Reaches to the last second of the day, so that the final day counts in full.
        const QDateTime rangeEnd = statustimes::At(last, QTime(23, 59, 59));
        const bool showLunch = QVMain::Settings().ShowLunchTimes == 1;
        const qint32 organizationSys = QVMain::ActiveOrganization().OrganizationSys;
        SpreadGrid& grid = *sprTimeDetails;
        grid.SetReDraw(false);
        int row = 2;
        for (int entry = 0; entry < lstContactNames->count() && !frame.Ended() && !m_closeAsked;
             ++entry) {
            if (!lstContactNames->Selected(entry))
                continue;
            paidtimetable::Block block;
            block.contactSys = lstContactNames->ItemData(entry);
            block.name = lstContactNames->item(entry)->text();
            block.regular = {cboPTRegular->currentText(), cboPTRegular->currentData()};
            block.overtime = {cboPTOverTime->currentText(), cboPTOverTime->currentData()};
            block.doubletime = {cboPTDoubleTime->currentText(), cboPTDoubleTime->currentData()};
            // The regular row stands before the history is asked for.
            grid.SetMaxRows(row);
            grid.SetText(row, colName, block.name);
            grid.SetText(row, colPayrollType, block.regular.name);
            grid.SetText(row, colPayrollTypeSys, block.regular.key.toString());
            grid.SetText(row, colContactSys, QString::number(block.contactSys));
            if (!strSelectedContactSys.isEmpty())
                strSelectedContactSys += QLatin1Char(',');
            strSelectedContactSys += QString::number(block.contactSys);

            payrollhours::Input input;
            input.firstDay = first;
            input.lastDay = last;
            input.showLunch = showLunch;
            input.rules.round = On(chkRound);
            input.rules.roundMinutes = NumberOf(txtRoundTime);
            input.rules.otDaily = On(chkOTDaily);
            input.rules.otDailyHours = NumberOf(txtOTDailyHours);
            input.rules.otWeekly = On(chkOTWeekly);
            input.rules.otWeeklyHours = NumberOf(txtOTWeeklyHours);
            input.rules.otSaturday = On(chkOTSaturday);
            input.rules.otSunday = On(chkOTSunday);
            input.rules.dtDaily = On(chkDTDaily);
            input.rules.dtDailyHours = NumberOf(txtDTDailyHours);
            input.rules.dtWeekly = On(chkDTWeekly);
            input.rules.dtWeeklyHours = NumberOf(txtDTWeeklyHours);
            input.rules.dtSaturday = On(chkDTSaturday);
            input.rules.dtSunday = On(chkDTSunday);
            // Leaves the loop over the contacts when the request failed or the window went away
            // during it; the checks after the loop tell the two apart.
            if (!frame.Step([&] {
                    input.previousPaid = payrollhistory::PreviousPaid(block.contactSys, rangeStart);
                }) ||
                !alive)
                break;
            if (!frame.Step([&] {
                    input.rows = payrollhistory::History(block.contactSys, rangeStart, rangeEnd,
                                                         organizationSys, 15);
                }) ||
                !alive)
                break;
            input.now = statustimes::Now();
            const payrollhours::Employee hours = payrollhours::Compute(input);
            // A lunch row needs both the setting and at least one computed day.
            block.lunchRow = showLunch && !hours.days.isEmpty();
            if (!frame.Step([&] {
                    // An index below zero means that no payroll type is chosen. Stopping here
                    // keeps overtime or doubletime hours from being written to the table without a
                    // type to book them to.
                    if ((hours.hasOvertime && cboPTOverTime->currentIndex() < 0) ||
                        (hours.hasDoubletime && cboPTDoubleTime->currentIndex() < 0))
                        throw QVError(5, QStringLiteral("Invalid procedure call or argument"));
                }))
                break;
            // WriteBlock hands back the row where the next block starts.
            row = paidtimetable::WriteBlock(grid, row, block, hours);
        }
        if (!alive)
            break;
        // Rows of an earlier run below the last block go; a build that failed keeps what it
        // wrote.
        if (!frame.Ended() && grid.MaxRows() >= row)
            grid.SetMaxRows(row - 1);
        paidtimetable::NumberRows(grid);
        grid.SetReDraw(true);
    } while (alive && m_rebuildAsked && !frame.Ended() && !m_closeAsked);
    // The cursor belongs to the application and not to the window, so it is restored even when the
    // window is gone.
    QApplication::restoreOverrideCursor();
    if (!alive)
        return;
    // Cleared before CloseWhenDone, so that the window no longer counts as building by then.
    m_building = false;
    CloseWhenDone();
}

// Fills colSelectedContacts, keyed by contact number as text, from the list the last build left
// behind. The collection stays empty when that list is empty or the request fails.
void frmQVTimeCardsCreate::PopulateContactCollection()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:PopulateContactCollection"));
    colSelectedContacts.clear();
    if (strSelectedContactSys.isEmpty())
        return;
    RecordsetPtr rs;
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXEC qv_GetContactInfoFromList ") +
                   QVMain::DataAccess().DBIn(strSelectedContactSys, false, false);
        qint32 lngEstimatedQueryTime = 0;
        rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        // A null answer is turned into an error so that the frame ends and the loop below never
        // reads through a null pointer.
        if (!rs)
            throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
    });
    if (frame.Ended())
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        auto contact = std::make_shared<QVContact>();
        contact->FillObjectWithRecordSet(rs);
        colSelectedContacts.insert(QString::number(contact->ContactSys), contact);
    }
}

// Opens the status history of the clicked day and then offers to build the table again from the
// history. The date comes from the column's cell in row 1, so columns without a date there, such
// as the totals, do nothing.
void frmQVTimeCardsCreate::sprTimeDetails_DblClick(int Col, int Row)
{
    if (Row <= 1)
        return;
    const SpreadGrid& grid = *sprTimeDetails;
    const QString name = grid.Text(Row, colName);
    const qint32 contactSys = grid.Text(Row, colContactSys).toInt();
    const QDate day = QDate::fromString(grid.Text(1, Col), Qt::ISODate);
    if (!day.isValid())
        return;
    frmQVStatusHistoryReview::LoadStatusHistoryReview(name, contactSys, day, true, 0);
    if (dialogs::MsgBox(QStringLiteral("Would you like to rebuild the payroll results?"),
                        dialogs::vbQuestion | dialogs::vbYesNo) == dialogs::vbYes)
        GeneratePayrollData();
}
