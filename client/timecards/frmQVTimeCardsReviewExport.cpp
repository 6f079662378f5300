// The payroll export of the Review Time Cards wizard: the remembered options, the checks before
// an export and the files written from the details of the checked cards.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "PayrollExport.h"
#include "PayrollHours.h"
#include "QVContact.h"
#include "QVWaitCursor.h"
#include "SpreadGrid.h"
#include "TimeCardOptions.h"
#include "frmQVTimeCardsReview.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

namespace
{

// The remembered values are read and written one by one: a value that fails is skipped.
bool SkipFailures(const std::function<void()>& step)
{
    // Swallows only what derives from std::exception. The result is true after a failure as well.
    try {
        step();
    } catch (const std::exception&) {
    }
    return true;
}

} // namespace

// A date that is not stored or not readable leaves its picker as it was.
void frmQVTimeCardsReview::LoadReviewSettings()
{
    namespace o = timecardoptions;
    SkipFailures([this] {
        if (const std::optional<QDate> start = o::DateValue(o::Stored(o::LastReviewStartDate)))
            datStart->setDate(*start);
    });
    SkipFailures([this] {
        if (const std::optional<QDate> end = o::DateValue(o::Stored(o::LastReviewEndDate)))
            datEnd->setDate(*end);
    });
    fmeExportOptions->LoadStored(SkipFailures);
}

void frmQVTimeCardsReview::SaveReviewSettings()
{
    namespace o = timecardoptions;
    SkipFailures([this] { o::Store(o::LastReviewStartDate, o::DateText(datStart->date())); });
    SkipFailures([this] { o::Store(o::LastReviewEndDate, o::DateText(datEnd->date())); });
    fmeExportOptions->SaveStored(SkipFailures);
}

// The question comes only after the options have passed their own checks, so the user never
// confirms an export that would then be turned down.
bool frmQVTimeCardsReview::ExportOptionsPass()
{
    if (!fmeExportOptions->CheckOptions())
        return false;
    return dialogs::MsgBox(
               QStringLiteral("Are you sure you wish to process the selected timecards?"),
               dialogs::vbQuestion + dialogs::vbYesNo,
               QStringLiteral("Create Timecards?")) == dialogs::vbYes;
}

// False means that nothing was stored or written. True says only that the export was attempted:
// when the file cannot be written, the results page still opens and its status label gives the
// reason.
bool frmQVTimeCardsReview::EnterExport()
{
    if (!ExportOptionsPass())
        return false;
    {
        QVWaitCursor wait;
        SaveReviewSettings();
        if (fmeExportOptions->optPayrollSystemOther->isChecked())
            WriteDelimitedFile();
        else
            WriteQuickbooksFile();
    }
    QVWaitCursor::RestoreDefault();
    UpdateWizardButtons(4);
    return true;
}

void frmQVTimeCardsReview::WriteQuickbooksFile()
{
    WriteExportFile(true, QStringLiteral("frmQVTimeCardsReview:WriteQuickbooksFile"));
}

void frmQVTimeCardsReview::WriteDelimitedFile()
{
    WriteExportFile(false, QStringLiteral("frmQVTimeCardsReview:WriteDelimitedFile"));
}

// Gathers the entries from the details grid, without asking the server again, and then writes them
// in one go. The grid must have been through LoadTimeCardDetails, because its last column is taken
// to be "Total".
void frmQVTimeCardsReview::WriteExportFile(bool quickbooks, const QString& report)
{
    namespace x = payrollexport;
    const SpreadGrid& grid = *sprTimeCardDetails;
    if (!grid.LaidOut())
        return;
    ErrorFrame frame(report);
    QVWaitCursor wait;
    const ExportOptionsGroup& g = *fmeExportOptions;
    const x::Format format = quickbooks ? x::Format::Quickbooks : x::Format::Delimited;
    const QString delimiter = g.Delimiter();
    // The range in the file name comes from the date pickers, not from the dates of the exported
    // cards.
    const QString path = x::FileName(format, QDir::fromNativeSeparators(g.Location()),
                                     datStart->date(), datEnd->date(), g.Extension());
    // Only delimited entries carry separate first and last names, so the contacts have to be
    // collected before the rows are read.
    if (!quickbooks)
        PopulateContactCollection();

    QVector<x::Entry> entries;
    int employees = 0;
    QString remembered;
    const int lastCol = grid.MaxCols();
    if (!frame.Step([&] {
            // Cleared inside the step, so that running it again would not add the same entries
            // twice.
            entries.clear();
            employees = 0;
            remembered.clear();
            for (int row = 2; row <= grid.MaxRows(); ++row) {
                const QString name = grid.Text(row, colDetailName);
                const QDate day = QDate::fromString(grid.Text(row, colDetailDate), Qt::ISODate);
                // Leaves out titles and total rows, which have no date. Rows appended below the
                // card blocks do have one and are exported like the others.
                if (!day.isValid() || name.isEmpty())
                    continue;
                // Counts the changes of name from one day row to the next: rows for A, A and B
                // give 2. The hours are not looked at yet, so an employee without any still
                // counts.
                if (name != remembered)
                    ++employees;
                std::shared_ptr<QVContact> contact;
                if (!quickbooks) {
                    // A contact that is not found fails the whole step, and no file is written.
                    contact = colSelectedContacts.Find(grid.Text(row, colDetailContact).trimmed());
                    if (!contact)
                        throw QVError(5, QStringLiteral("No contact record for ContactSys ") +
                                             grid.Text(row, colDetailContact));
                }
                // Stops before the last column, since the totals are not exported.
                for (int col = colDetailLabel + 1; col < lastCol; ++col) {
                    const QString payrollType = grid.Text(0, col);
                    if (payrollType == QLatin1String("Lunch*"))
                        continue;
                    QString hours = grid.Text(row, col);
                    // The asterisk goes before the hours are read and stays out of the file as
                    // well. Cells that come to 0 hours produce no entry.
                    hours.remove(QLatin1Char('*'));
                    if (payrollhours::CellHours(hours) == 0)
                        continue;
                    x::Entry entry;
                    entry.date = day;
                    entry.employeeName = name;
                    entry.payrollType = payrollType;
                    // The text from the grid is passed on, so the file shows the hours as the
                    // details page formats them.
                    entry.hours = hours;
                    if (contact) {
                        entry.lastName = contact->LastName;
                        entry.firstName = contact->FirstName;
                    }
                    entries.append(entry);
                }
                remembered = name;
            }
        }))
        return;
    QString reason;
    // On failure only the status label changes; the location and instructions are set after a
    // successful write.
    if (!frame.Step(
            [&] { x::WriteFileOrRaise(path, x::FileBytes(format, delimiter, entries), reason); })) {
        vseExportFile->lblStatus->setText(x::FailedCaption(reason));
        return;
    }
    vseExportFile->lblStatus->setText(x::StatusCaption(employees, int(entries.size())));
    vseExportFile->lblExportLocation->setText(x::LocationCaption(path));
    vseExportFile->lblInstructions->setText(x::InstructionsCaption(format));
}
