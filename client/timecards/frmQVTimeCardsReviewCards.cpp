// The card list of the Review Time Cards wizard: its layout, loading, selection and deletion.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "PayrollExport.h"
#include "PayrollHistory.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "StatementAnswer.h"
#include "TimeCardGrids.h"
#include "frmQVTimeCardsReview.h"
#include "modQVErrorManagement.h"

#include <QDateEdit>
#include <QPushButton>

using timecardgrids::CharsToTwips;

namespace
{

// A date picker's day as the statements send it: 00:00 of that day, a date as the cards store
// it (without a zone shift).
QString DayLiteral(const QDateEdit* picker)
{
    return payrollhistory::DateLiteral(picker->date());
}

} // namespace

// Lays out the card list without rows, so it has to run before LoadTimeCards, which adds rows but
// no columns. The two key columns are hidden rather than left out, because the details and the
// deletion read the keys back from their cells.
void frmQVTimeCardsReview::SetupTimeCardGrid()
{
    struct Heading {
        const char* text;
        double width;
    };
    // One entry per CardColumn value, in the same order, since the loop reads headings[col - 1]. A
    // new column needs a change to the enum, to this table and to the column count set below.
    static const Heading headings[] = {
        {"S", 5},         {"Employee Name", 30}, {"ContactSys", 0},  {"Start Date", 13},
        {"End Date", 13}, {"Date Created", 17},  {"Created By", 15}, {"TimeCardSys", 0}};
    sprTimeCards->SetReDraw(false);
    sprTimeCards->SetMaxRows(0);
    sprTimeCards->SetMaxCols(8);
    for (int col = colSelect; col <= colTimeCardSys; ++col) {
        const Heading& heading = headings[col - 1];
        sprTimeCards->SetText(0, col, QString::fromLatin1(heading.text));
        sprTimeCards->SetColWidth(col, CharsToTwips(heading.width));
    }
    sprTimeCards->SetColHidden(colContactSys, true);
    sprTimeCards->SetColHidden(colTimeCardSys, true);
    sprTimeCards->SetCellType(-1, colSelect, SpreadGrid::CellType::CheckBox);
    sprTimeCards->SetReDraw(true);
}

// Replaces the list with the cards of the employees selected in lstContactNames, asking once per
// employee for the range in the two date pickers. With nobody selected the list ends up empty.
// Each new row starts unticked, so a selection does not survive a reload.
void frmQVTimeCardsReview::LoadTimeCards()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:LoadTimeCards"));
    QVWaitCursor wait;
    sprTimeCards->SetReDraw(false);
    sprTimeCards->SetMaxRows(0);
    const QVDataAccess& da = QVMain::DataAccess();
    for (int entry = 0; entry < lstContactNames->count() && !frame.Ended(); ++entry) {
        if (!lstContactNames->Selected(entry))
            continue;
        RecordsetPtr rs;
        // A failed query ends the whole load: the rows of earlier employees stay in the list and
        // the later employees are not asked for.
        if (!frame.Step([&] {
                g_strSQL = QStringLiteral("EXEC qv_GetTimeCards ") +
                           QString::number(QVMain::ActiveContact().OrganizationSys) +
                           QLatin1Char(',') + QString::number(lstContactNames->ItemData(entry)) +
                           QLatin1Char(',') + DayLiteral(datStart) + QLatin1Char(',') +
                           DayLiteral(datEnd);
                qint32 lngEstimatedQueryTime = 30;
                rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
                // Turning a null answer into an error sends it down the same path as a failed
                // query and keeps the loop below from using an empty pointer.
                if (!rs)
                    throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
            }))
            break;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Row 0 holds the captions and does not count in MaxRows, so the first card gets row
            // 1.
            const int row = sprTimeCards->MaxRows() + 1;
            sprTimeCards->SetMaxRows(row);
            sprTimeCards->SetValue(row, colSelect, 0);
            sprTimeCards->SetLocked(row, colSelect, false);
            sprTimeCards->SetCell(
                row, colEmployeeName,
                {.text = da.DBOStr(rs->Fields(QStringLiteral("EmployeeName"))), .locked = false});
            sprTimeCards->SetCell(
                row, colContactSys,
                {.text = QString::number(da.DBOLong(rs->Fields(QStringLiteral("ContactSys")))),
                 .locked = true});
            sprTimeCards->SetText(row, colStartDate,
                                  da.DBOStr(rs->Fields(QStringLiteral("StartDate"))));
            sprTimeCards->SetText(row, colEndDate,
                                  da.DBOStr(rs->Fields(QStringLiteral("EndDate"))));
            const rowset::Field* created = rs->Fields(QStringLiteral("DateCreated"));
            // A creation date that is absent or cannot be parsed leaves its cell empty. The start
            // and end dates above are stored as the text received; BuildTimeCardDetailRows parses
            // them when it needs the days.
            const QDateTime stamp =
                created ? text::ParseRegionalDateTime(created->Text()) : QDateTime();
            sprTimeCards->SetText(row, colDateCreated,
                                  stamp.isValid() ? payrollexport::ShortDate(stamp.date())
                                                  : QString());
            sprTimeCards->SetText(row, colCreatedBy,
                                  da.DBOStr(rs->Fields(QStringLiteral("CreatedByName"))));
            sprTimeCards->SetText(
                row, colTimeCardSys,
                QString::number(da.DBOLong(rs->Fields(QStringLiteral("TimeCardSys")))));
        }
    }
    sprTimeCards->SetReDraw(true);
}

// Stops at the first ticked row, and gives false for an empty list. Both the deletion and a print
// request for the details depend on it.
bool frmQVTimeCardsReview::HasSelectedTimeCards() const
{
    for (int row = 1; row <= sprTimeCards->MaxRows(); ++row)
        if (sprTimeCards->Value(row, colSelect) == 1)
            return true;
    return false;
}

// Deletes the ticked cards one statement at a time, after checking that there are some and asking
// the user. The list is loaded again only when at least one deletion was confirmed.
void frmQVTimeCardsReview::cmdTCDelete_Click()
{
    cmdTCDelete->setEnabled(false);
    QVWaitCursor wait;
    // Every return below goes through this, because the button was disabled on entry and would
    // otherwise stay so.
    const auto finish = [this] {
        cmdTCDelete->setEnabled(true);
        QVWaitCursor::RestoreDefault();
    };
    if (!HasSelectedTimeCards()) {
        dialogs::MsgBox(QStringLiteral("You must select at least one row before selecting delete."),
                        dialogs::vbInformation, QStringLiteral("Select Timecard"));
        finish();
        return;
    }
    if (dialogs::MsgBox(QStringLiteral("Are you sure you want to delete all selected time cards?"),
                        dialogs::vbQuestion + dialogs::vbYesNo,
                        QStringLiteral("Confirm Delete")) != dialogs::vbYes) {
        finish();
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:cmdTCDelete_Click"));
    // Only the deletions the server confirms count.
    int deleted = 0;
    // Rows are not removed while the loop runs, so the row numbers stay valid until LoadTimeCards
    // rebuilds the list.
    for (int row = 1; row <= sprTimeCards->MaxRows() && !frame.Ended(); ++row) {
        if (sprTimeCards->Value(row, colSelect) != 1)
            continue;
        // The outcome of the step is not tested here: a card that fails just does not add to the
        // count, and the loop goes on to the next one unless the frame has ended.
        frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_TimeCardDelete ") +
                       sprTimeCards->Text(row, colTimeCardSys).trimmed() + QLatin1Char(',') +
                       QString::number(QVMain::ActiveUser().UserSys());
            if (SendChangeStatement(g_strSQL))
                ++deleted;
        });
    }
    // A partial success counts as success. With three cards ticked and two deletions confirmed,
    // the message says 2 and the reload shows what the server still holds. The error message
    // appears only when none was confirmed.
    if (deleted > 0) {
        dialogs::MsgBox(QStringLiteral("You successfully deleted ") + QString::number(deleted) +
                            QStringLiteral(" timecard(s)."),
                        dialogs::vbInformation);
        LoadTimeCards();
    } else {
        modQVErrorManagement::TellRefusal(QStringLiteral("An error occurred.  Please try again."),
                                          dialogs::vbCritical,
                                          QStringLiteral("Timecard Deletion Error"));
    }
    finish();
}
