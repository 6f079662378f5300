#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The payroll export files: the accounting program's IIF time-activity file and the delimited
// text file. Both are Windows-1252 bytes without a byte-order mark, CR LF after every line.
namespace payrollexport
{

enum class Format { Quickbooks, Delimited };

// One entry line: an employee's hours of one payroll type on one day.
struct Entry {
    QDate date;
    QString employeeName; // IIF: the name as the source shows it
    QString lastName;     // delimited file: from the employee's contact record
    QString firstName;
    QString payrollType;
    QString hours; // the cell text without its "*" marks, as shown or typed
};

// The delimiter of the delimited file: a TAB when tab is chosen, else the typed text trimmed
// when other is chosen and it is not blank, else ",".
QString ChooseDelimiter(bool tab, bool other, const QString& typed);

// <location>/<prefix><MMddyyyy start>_<MMddyyyy end>.<ext>: prefix "qb_payroll_import_" and
// ".iif" for the IIF file, "qv_payroll_import_" and the typed extension for the delimited one.
// No second "/" after a location that ends in one.
QString FileName(Format format, const QString& location, const QDate& start, const QDate& end,
                 const QString& extension);

// The work date in the user's short date form, with a four-digit year.
QString ShortDate(const QDate& date);

// The whole file: the header line, then one line per entry. IIF lines hold eleven fields and
// ten TABs; a TAB or line break inside an IIF value becomes a blank. Delimited entry fields are
// quoted, an embedded double quote doubled.
QByteArray FileBytes(Format format, const QString& delimiter, const QVector<Entry>& entries);

struct WriteResult {
    bool ok = false;
    QString error; // why the file could not be written
};

// Writes bytes to path through QSaveFile: an existing file is replaced, and a failure leaves
// neither a partial file nor a changed old one.
WriteResult WriteFile(const QString& path, const QByteArray& bytes);

// The writers' write, inside their error frame: as WriteFile, keeping the reason of a failure
// in reason and raising error 75 with it, so the handler reports it and may run it again.
void WriteFileOrRaise(const QString& path, const QByteArray& bytes, QString& reason);

// One row of the Create wizard's paid-time table: its label columns and its day cells (the
// totals column left out).
struct TableRow {
    QString name;
    QString contactSys;
    QString payrollType;
    QStringList dayCells;
};

struct Names {
    QString lastName;
    QString firstName;
};

struct TableWalk {
    QVector<Entry> entries;
    int employees = 0;      // rows whose name differs from the row before (lunch rows excepted)
    QString missingContact; // the ContactSys without a contact record, when the walk stopped
};

// The Create wizard's walk: each non-lunch row's non-zero day cells, dated from start on. With
// contacts (the delimited file) every row's ContactSys must have a record, the lunch row's too;
// the walk stops at the first one that has none.
TableWalk WalkTable(const QVector<TableRow>& rows, const QDate& start,
                    const QHash<QString, Names>* contacts);

// The texts of the results page.
QString StatusCaption(int employees, int entries);
QString FailedCaption(const QString& error);
QString LocationCaption(const QString& path);
QString InstructionsCaption(Format format);

} // namespace payrollexport
