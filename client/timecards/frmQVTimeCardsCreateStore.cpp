// The Create Time Cards window's last step: storing one time card per employee from the table
// and writing the payroll export file.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "PayrollExport.h"
#include "PayrollHistory.h"
#include "PayrollHours.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "frmQVTimeCardsCreate.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace
{

// A partially checked box counts as off: only Qt::Checked gives "1".
QString Flag(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

// Typed text passes through LeadingNumber and PlainNumber, so the statement gets a number and not
// the raw text of the box.
QString Number(const QLineEdit* box)
{
    return payrollhours::PlainNumber(payrollhours::LeadingNumber(box->text()));
}

} // namespace

// Walks the table from row 2, since row 1 holds the dates, and opens a new card whenever the name
// or the contact changes. An employee's rows must therefore stand together, or the same person
// would get a second card. The first failure ends the walk, shows a message and returns false;
// cards stored before it are left in place. A table that was never laid out counts as success.
bool frmQVTimeCardsCreate::CreateTimeCardData()
{
    const SpreadGrid& grid = *sprTimeDetails;
    if (!grid.LaidOut())
        return true;
    QStringList stored;
    QString failedFor;
    QString previousName;
    QString previousContact;
    qint32 card = 0;
    // The last column holds the totals. With seven days the table has colFirstDay + 7 columns, so
    // lastDay is colFirstDay + 6.
    const int lastDay = grid.MaxCols() - 1;
    for (int row = 2; row <= grid.MaxRows() && failedFor.isEmpty(); ++row) {
        const QString name = grid.Text(row, colName);
        const QString contact = grid.Text(row, colContactSys);
        // Comparing the contact as well keeps two employees of the same name apart. The row test
        // opens a card for the first row even when its texts equal the empty starting values.
        if (row == 2 || name != previousName || contact != previousContact) {
            // An employee is listed as stored only once the next one begins. If A and B went
            // through and C fails, the message names "A; B" and leaves out C, whose card may be
            // half filled.
            if (card != 0)
                stored.append(previousName);
            card = CreateTimeCardHeader(contact.toInt());
            // CreateTimeCardHeader answers 0 when it got no key, and details can't be stored
            // without one.
            if (card == 0) {
                failedFor = name;
                break;
            }
        }
        previousName = name;
        previousContact = contact;
        const qint32 payrollTypeSys = grid.Text(row, colPayrollTypeSys).toInt();
        // The day restarts for each row and moves on with the column. The dates come from datStart
        // and not from the table's hidden date row, so the start date must still be the one the
        // table was laid out with.
        QDate day = datStart->date();
        for (int col = colFirstDay; col <= lastDay; ++col, day = day.addDays(1)) {
            const double hours = payrollhours::CellHours(grid.Text(row, col));
            // Cells that come to zero hours get no detail record, because the call is skipped when
            // the first test fails.
            if (hours != 0 && !CreateTimeCardDetail(card, payrollTypeSys, day, hours)) {
                failedFor = name;
                break;
            }
        }
    }
    if (failedFor.isEmpty())
        return true;
    // The wait cursor is lifted while the message is up. Override cursors are stacked, so it is
    // set again below to leave the caller's own restore something to take off.
    QApplication::restoreOverrideCursor();
    QString text = QStringLiteral("The time card of ") + failedFor +
                   QStringLiteral(" could not be stored; no export file was written.");
    text += QLatin1Char('\r');
    text += stored.isEmpty() ? QStringLiteral("No time cards were stored.")
                             : QStringLiteral("Time cards stored: ") +
                                   stored.join(QStringLiteral("; ")) + QLatin1Char('.');
    dialogs::MsgBox(text, dialogs::vbCritical | dialogs::vbOKOnly,
                    QStringLiteral("Timecard Creation Error"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
}

// Stores one card with the period and the rules in force, and returns its key, or 0 when the call
// fails or brings back no row.
qint32 frmQVTimeCardsCreate::CreateTimeCardHeader(qint32 lngContactSys)
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:CreateTimeCardHeader"));
    datStart->ClearTimeOfDay();
    datEnd->ClearTimeOfDay();
    // The values are joined with commas and carry no parameter names, so their order here is the
    // order in which the procedure receives them.
    const QStringList values = {
        QString::number(lngContactSys),
        QString::number(QVMain::ActiveOrganization().OrganizationSys),
        QString::number(QVMain::ActiveUser().UserSys()),
        payrollhistory::DateLiteral(datStart->date()),
        payrollhistory::DateLiteral(datEnd->date()),
        Flag(chkRound),
        Number(txtRoundTime),
        Flag(chkOTDaily),
        Number(txtOTDailyHours),
        Flag(chkOTWeekly),
        Number(txtOTWeeklyHours),
        Flag(chkOTSaturday),
        Flag(chkOTSunday),
        Flag(chkDTDaily),
        Number(txtDTDailyHours),
        Flag(chkDTWeekly),
        Number(txtDTWeeklyHours),
        Flag(chkDTSaturday),
        Flag(chkDTSunday),
    };
    // Declared outside the step so that a failure inside it leaves 0 for the caller to test.
    qint32 key = 0;
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXEC qv_TimeCardCreate ") + values.join(QLatin1Char(','));
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (rs && !rs->Eof())
            key = QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("TimeCardSys")));
    });
    return key;
}

// Stores the hours of one payroll type on one day. It counts as stored only when the answer has a
// row whose Result is 1; an error, a null answer or an empty one gives false.
bool frmQVTimeCardsCreate::CreateTimeCardDetail(qint32 lngTimeCardSys, qint32 lngPayrollTypeSys,
                                                const QDate& datWorkDate, double dblPaidTime)
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:CreateTimeCardDetail"));
    bool stored = false;
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXEC qv_TimeCardDetailCreate ") +
                   QString::number(lngTimeCardSys) + QLatin1Char(',') +
                   QString::number(lngPayrollTypeSys) + QLatin1Char(',') +
                   payrollhistory::DateLiteral(datWorkDate) + QLatin1Char(',') +
                   payrollhours::PlainNumber(dblPaidTime) + QStringLiteral(",0");
        qint32 lngEstimatedQueryTime = 20;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        stored = rs && !rs->Eof() &&
                 QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("Result"))) == 1;
    });
    return stored;
}

void frmQVTimeCardsCreate::WriteQuickbooksFile()
{
    WriteExportFile(payrollexport::Format::Quickbooks);
}

void frmQVTimeCardsCreate::WriteCSVFile()
{
    WriteExportFile(payrollexport::Format::Delimited);
}

// Both formats share this path. The delimited one also needs first and last names, so it loads the
// contacts first, while Quickbooks passes a null pointer for them.
void frmQVTimeCardsCreate::WriteExportFile(payrollexport::Format format)
{
    if (!sprTimeDetails->LaidOut())
        return;
    const bool quickbooks = format == payrollexport::Format::Quickbooks;
    ErrorFrame frame(quickbooks ? QStringLiteral("frmQVTimeCardsCreate:WriteQuickbooksFile")
                                : QStringLiteral("frmQVTimeCardsCreate:WriteCSVFile"));
    const QString path =
        payrollexport::FileName(format, fmeExportOptions->Location(), datStart->date(),
                                datEnd->date(), fmeExportOptions->Extension());
    QHash<QString, payrollexport::Names> names;
    if (!quickbooks) {
        PopulateContactCollection();
        // The keys are contact numbers as text, as PopulateContactCollection stored them: contact
        // 42 is found under "42".
        for (auto it = colSelectedContacts.cbegin(); it != colSelectedContacts.cend(); ++it)
            names.insert(it.key(), {it.value()->LastName, it.value()->FirstName});
    }
    const payrollexport::TableWalk walk = payrollexport::WalkTable(
        paidtimetable::ReadRows(*sprTimeDetails), datStart->date(), quickbooks ? nullptr : &names);
    QString reason;
    frame.Step([&] {
        // Raised before the write, so that a contact without a record stops the export before the
        // file is touched.
        if (!walk.missingContact.isEmpty())
            throw QVError(5, QStringLiteral("No contact record for ") + walk.missingContact);
        payrollexport::WriteFileOrRaise(
            path, payrollexport::FileBytes(format, fmeExportOptions->Delimiter(), walk.entries),
            reason);
    });
    if (frame.Ended()) {
        // A missing contact takes precedence over reason, because in that case the write was never
        // tried.
        vseExportFile->lblStatus->setText(payrollexport::FailedCaption(
            walk.missingContact.isEmpty()
                ? reason
                : QStringLiteral("No contact record for ") + walk.missingContact));
        return;
    }
    vseExportFile->lblStatus->setText(
        payrollexport::StatusCaption(walk.employees, int(walk.entries.size())));
    vseExportFile->lblExportLocation->setText(payrollexport::LocationCaption(path));
    vseExportFile->lblInstructions->setText(payrollexport::InstructionsCaption(format));
}
