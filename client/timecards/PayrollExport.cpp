#include "PayrollExport.h"

#include "PayrollHours.h"
#include "QVError.h"
#include "RegionalFormats.h"
#include "Windows1252.h"

#include <QLocale>
#include <QSaveFile>

namespace payrollexport
{

namespace
{

const QString crlf = QStringLiteral("\r\n");
const QChar tab = QLatin1Char('\t');

QString iifValue(QString value)
{
    for (QChar& c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return value;
}

QString quoted(QString value)
{
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString iifText(const QVector<Entry>& entries)
{
    QString text = QStringList{QStringLiteral("!TIMEACT"),     QStringLiteral("DATE"),
                               QStringLiteral("JOB"),          QStringLiteral("EMP"),
                               QStringLiteral("ITEM"),         QStringLiteral("PITEM"),
                               QStringLiteral("DURATION"),     QStringLiteral("PROJ"),
                               QStringLiteral("NOTE"),         QStringLiteral("XFERTOPAYROLL"),
                               QStringLiteral("BILLINGSTATUS")}
                       .join(tab) +
                   crlf;
    for (const Entry& entry : entries) {
        text += QStringList{QStringLiteral("TIMEACT"),
                            ShortDate(entry.date),
                            QString(),
                            iifValue(entry.employeeName),
                            QString(),
                            iifValue(entry.payrollType),
                            iifValue(entry.hours),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("0")}
                    .join(tab) +
                crlf;
    }
    return text;
}

QString delimitedText(const QString& delimiter, const QVector<Entry>& entries)
{
    QString text = QStringList{QStringLiteral("Date"),       QStringLiteral("Last Name"),
                               QStringLiteral("First Name"), QStringLiteral("Full Name"),
                               QStringLiteral("Hours"),      QStringLiteral("Payroll Type")}
                       .join(delimiter) +
                   crlf;
    for (const Entry& entry : entries) {
        text += QStringList{quoted(ShortDate(entry.date)),
                            quoted(entry.lastName),
                            quoted(entry.firstName),
                            quoted(entry.firstName + QLatin1Char(' ') + entry.lastName),
                            quoted(entry.hours),
                            quoted(entry.payrollType)}
                    .join(delimiter) +
                crlf;
    }
    return text;
}

} // namespace

QString ChooseDelimiter(bool tabChosen, bool other, const QString& typed)
{
    if (tabChosen)
        return QString(tab);
    const QString trimmed = typed.trimmed();
    if (other && !trimmed.isEmpty())
        return trimmed;
    return QStringLiteral(",");
}

QString FileName(Format format, const QString& location, const QDate& start, const QDate& end,
                 const QString& extension)
{
    const bool quickbooks = format == Format::Quickbooks;
    QString path = location;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path +=
        quickbooks ? QStringLiteral("qb_payroll_import_") : QStringLiteral("qv_payroll_import_");
    path += start.toString(QStringLiteral("MMddyyyy")) + QLatin1Char('_') +
            end.toString(QStringLiteral("MMddyyyy"));
    path += quickbooks ? QStringLiteral(".iif") : QLatin1Char('.') + extension;
    return path;
}

QString ShortDate(const QDate& date)
{
    const QLocale locale;
    return locale.toString(date, text::ShortDateFormat(locale));
}

QByteArray FileBytes(Format format, const QString& delimiter, const QVector<Entry>& entries)
{
    return text::ToWindows1252(format == Format::Quickbooks ? iifText(entries)
                                                            : delimitedText(delimiter, entries));
}

WriteResult WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, QString()};
}

void WriteFileOrRaise(const QString& path, const QByteArray& bytes, QString& reason)
{
    const WriteResult result = WriteFile(path, bytes);
    reason = result.error;
    if (!result.ok)
        throw QVError(75, QStringLiteral("Path/File access error: ") + result.error);
}

TableWalk WalkTable(const QVector<TableRow>& rows, const QDate& start,
                    const QHash<QString, Names>* contacts)
{
    TableWalk walk;
    QString remembered;
    for (const TableRow& row : rows) {
        const Names* names = nullptr;
        if (contacts) {
            const auto found = contacts->constFind(row.contactSys);
            if (found == contacts->constEnd()) {
                walk.missingContact = row.contactSys;
                return walk;
            }
            names = &found.value();
        }
        if (row.name != remembered)
            ++walk.employees;
        if (row.payrollType == QLatin1String("Lunch"))
            continue;
        QDate date = start;
        for (const QString& cell : row.dayCells) {
            QString hours = cell;
            hours.remove(QLatin1Char('*'));
            if (payrollhours::LeadingNumber(hours) != 0) {
                Entry entry;
                entry.date = date;
                entry.employeeName = row.name;
                if (names) {
                    entry.lastName = names->lastName;
                    entry.firstName = names->firstName;
                }
                entry.payrollType = row.payrollType;
                entry.hours = hours;
                walk.entries.append(entry);
            }
            date = date.addDays(1);
        }
        remembered = row.name;
    }
    return walk;
}

QString StatusCaption(int employees, int entries)
{
    return QStringLiteral("Payroll data exported successfully!") + crlf +
           QString::number(employees) + QStringLiteral(" employee(s) processed") + crlf +
           QString::number(entries) + QStringLiteral(" payroll entries created");
}

QString FailedCaption(const QString& error)
{
    return QStringLiteral("The payroll data could not be exported.") + crlf + error;
}

QString LocationCaption(const QString& path)
{
    return QStringLiteral("File exported to:") + crlf + path + crlf +
           QStringLiteral("Follow this link to open the containing directory");
}

QString InstructionsCaption(Format format)
{
    if (format == Format::Quickbooks) {
        return QStringLiteral("Payroll Import Instructions:") + crlf +
               QStringLiteral("To import your data into Quickbooks, open and login to "
                              "Quickbooks as an administrator.  Select Utilities, Import, "
                              "Import IIF files...Select the file above and the time data "
                              "will be imported.") +
               crlf +
               QStringLiteral("Make sure the employee names in Quorvane match the employee "
                              "names in Quickbooks. (If the employee names in Quickbooks have "
                              "a middle initial, you must add initials to Quorvane's First "
                              "Name field in the Administrator for your users.)");
    }
    return QStringLiteral("Payroll Import Instructions:") + crlf +
           QStringLiteral("Make sure the employee names in Quorvane match the employee names "
                          "in your payroll system. (Some payroll systems require a middle "
                          "initial, which you would add to Quorvane's First Name field in the "
                          "Administrator.)");
}

} // namespace payrollexport
