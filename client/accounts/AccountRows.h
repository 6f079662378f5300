#pragma once

#include "QVDataAccess.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The rows of the console's account list, the notes list and the users list: their cells,
// their fields and the rules that read them. Fields are kept as lists, so a "|" inside a
// value shifts nothing.
namespace accounts
{

// Field n (from 1) of a row's fields, trimmed and without double quotes; "" past the end.
QString Field(const QStringList& fields, int n);
// The number at the start of a text (after blanks), 0 when there is none.
qint32 LeadingNumber(const QString& text);

// The console's columns for the mode: heading, width, alignment (ctList's), date kind.
struct ListColumn {
    QString heading;
    int width;
    int alignment;
    bool date;
};
QList<ListColumn> AccountColumns(bool blnTarquel);
// One account of the search answer (the current row of rs): its cells in the columns of the
// mode, its nine fields and its note.
struct AccountRow {
    QStringList cells;
    QStringList fields;
    qint32 tarquelCustomerSys = 0;
    QString note;
};
AccountRow ReadAccountRow(const rowset::Recordset& rs, bool blnTarquel);

// The selection rules over a row's fields. A row whose organisation field is empty is not the
// own account.
bool IsOwnAccount(const QStringList& fields, qint32 activeOrganizationSys);
bool IsPrimaryAccount(const QStringList& fields);
bool IsEnabledAccount(const QStringList& fields);
// Whether "Account Users" is offered for the row.
bool AccountUsersAvailable(const QStringList& fields, bool blnTarquel);

// Dates as the server sends and takes them: 'YYYYMMDD[ HH:MM]', no zone shift.
QString WireDate(const QDate& date);
QString WireDateTime(const QDateTime& value);
QDateTime ReadWireDateTime(const QString& text);
// The long time text of the user's regional settings ("12:00:00 PM").
QString LongTime(const QTime& time);
// The day number of a date (days since 30 December 1899), "" for an invalid one.
QString DayNumber(const QDate& date);

// One note of the notes answer: nine cells, twelve fields, its key and its message.
struct NoteRow {
    QStringList fields;
    qint32 noteSys = 0;
    QString message;
};
NoteRow ReadNoteRow(const rowset::Recordset& rs);
QString ToDoStatusText(const QString& status);

// One user of the users answer: the visible cells (password masked) and the eleven fields.
struct UserRow {
    QStringList fields;
    QStringList cells;
    qint32 userSys = 0;
    bool enabled = true;
};
UserRow ReadUserRow(const rowset::Recordset& rs);
QString SecurityGroupNames(const QString& securityGroupList);

} // namespace accounts
