#include "AccountRows.h"

#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "RegionalDateTime.h"
#include "ctList.h"

namespace accounts
{
namespace
{

QString Str(const rowset::Recordset& rs, const char* column)
{
    return QVMain::DataAccess().DBOStr(rs.Fields(QString::fromLatin1(column)));
}

// A truth value of the users answer; anything else is an error of the answer.
bool Truth(const rowset::Recordset& rs, const char* column)
{
    const rowset::Field* field = rs.Fields(QString::fromLatin1(column));
    const QString text = field ? field->Text().trimmed() : QString();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw QVError(13, QStringLiteral("Type mismatch"));
    return value != 0;
}

} // namespace

QString LongTime(const QTime& time)
{
    return text::RegionalDateTimeText(QDateTime(text::DayZero(), time));
}

QString Field(const QStringList& fields, int n)
{
    if (n < 1 || n > fields.size())
        return QString();
    return QString(fields[n - 1]).remove(QLatin1Char('"')).trimmed();
}

qint32 LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    return t.left(end).toInt();
}

QList<ListColumn> AccountColumns(bool blnTarquel)
{
    constexpr int L = ctList::AlignLeft, C = ctList::AlignCenter;
    QList<ListColumn> columns = {{"Organization Name", 137, L, false},
                                 {"Contact Name", 100, L, false},
                                 {"Signup Date", 66, C, true},
                                 {"Contact Email", 100, L, false}};
    if (blnTarquel)
        columns.append({"Intranet", 50, C, false});
    columns += {{"Enabled", 50, C, false},
                {"Phone", 80, C, false},
                {"Ext", 50, C, false},
                {"Address", 125, L, false},
                {"Address 2", 125, L, false},
                {"City", 100, L, false},
                {"State", 50, L, false},
                {"Zip", 65, L, false},
                {"Country", 70, L, false},
                {"Admin Username", 90, L, false},
                {"Admin Password", 90, L, false},
                {"OrganizationSys", 90, C, false},
                {"Organization Key", 90, L, false}};
    if (blnTarquel)
        columns += {{"IP Address", 100, L, false}, {"Account Rep Name", 110, L, false}};
    return columns;
}

AccountRow ReadAccountRow(const rowset::Recordset& rs, bool blnTarquel)
{
    const QVDataAccess& data = QVMain::DataAccess();
    const QString x = QStringLiteral("X");
    AccountRow row;
    const QDateTime signup = text::ParseRegionalDateTime(Str(rs, "SignupDate"));
    row.cells << Str(rs, "OrganizationName")
              << Str(rs, "ContactFirstName") + QLatin1Char(' ') + Str(rs, "ContactLastName")
              << (signup.isValid() ? ctList::DateTimeToDayNumber(signup) : QString())
              << Str(rs, "ContactEmail");
    if (blnTarquel)
        row.cells << (Str(rs, "Intranet") == QLatin1String("1") ? x : QString());
    row.cells << (Str(rs, "CurrentValue") == QLatin1String("1") ? x : QString())
              << QVMain::Functions().FormatPhoneNumber(Str(rs, "ContactPhone"), true)
              << Str(rs, "ContactExtension") << Str(rs, "OrganizationAddress")
              << Str(rs, "OrganizationAddress2") << Str(rs, "OrganizationCity")
              << Str(rs, "OrganizationState") << Str(rs, "OrganizationZip")
              << Str(rs, "OrganizationCountry") << Str(rs, "ContactUserName")
              << QStringLiteral("********") << Str(rs, "OrganizationSys")
              << Str(rs, "OrganizationKey");
    if (blnTarquel)
        row.cells << Str(rs, "IPAddress") << Str(rs, "AccountRepName");
    row.fields << Str(rs, "OrganizationName") << Str(rs, "ContactFirstName")
               << Str(rs, "ContactLastName") << Str(rs, "ContactEmail") << Str(rs, "Intranet")
               << Str(rs, "CurrentValue") << Str(rs, "ContactUserName")
               << Str(rs, "OrganizationSys")
               << QString::number(data.DBOByte(rs.Fields(QStringLiteral("PrimaryOrganization"))));
    row.tarquelCustomerSys = data.DBOLong(rs.Fields(QStringLiteral("TarquelCustomerSys")));
    if (data.DBOLong(rs.Fields(QStringLiteral("CurrentValue"))) == 0)
        row.note = QStringLiteral("DISABLED");
    // The message as sent, untrimmed, when it holds more than blanks.
    const rowset::Field* message = rs.Fields(QStringLiteral("AccountMessage"));
    const QString raw = message && !message->IsNull() ? message->Text() : QString();
    if (!raw.trimmed().isEmpty())
        row.note += row.note.isEmpty() ? raw : QLatin1Char('\r') + raw;
    return row;
}

bool IsOwnAccount(const QStringList& fields, qint32 activeOrganizationSys)
{
    const QString organization = Field(fields, 8);
    return !organization.isEmpty() && LeadingNumber(organization) == activeOrganizationSys;
}

bool IsPrimaryAccount(const QStringList& fields)
{
    return LeadingNumber(Field(fields, 9)) == 1;
}

bool IsEnabledAccount(const QStringList& fields)
{
    return LeadingNumber(Field(fields, 6)) == 1;
}

bool AccountUsersAvailable(const QStringList& fields, bool blnTarquel)
{
    return LeadingNumber(Field(fields, 8)) > 0 &&
           !(blnTarquel && LeadingNumber(Field(fields, 5)) == 1);
}

QString WireDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString WireDateTime(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyyMMdd HH:mm")) : QString();
}

QDateTime ReadWireDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDateTime();
    for (const QString& format : {QStringLiteral("yyyyMMdd HH:mm"), QStringLiteral("yyyyMMdd")}) {
        const QDateTime value = QDateTime::fromString(t, format);
        if (value.isValid())
            return value;
    }
    return text::ParseRegionalDateTime(t);
}

QString DayNumber(const QDate& date)
{
    return date.isValid() ? QString::number(text::DayZero().daysTo(date)) : QString();
}

QString ToDoStatusText(const QString& status)
{
    if (status == QLatin1String("0"))
        return QStringLiteral("Assigned");
    if (status == QLatin1String("1"))
        return QStringLiteral("In Progress");
    if (status == QLatin1String("2"))
        return QStringLiteral("Complete");
    return QString();
}

NoteRow ReadNoteRow(const rowset::Recordset& rs)
{
    const QVDataAccess& data = QVMain::DataAccess();
    const QDateTime noteDate = ReadWireDateTime(Str(rs, "NoteDate"));
    const QDateTime due = ReadWireDateTime(Str(rs, "ToDoDueDate"));
    NoteRow row;
    row.fields << Str(rs, "OrganizationName") << DayNumber(noteDate.date())
               << Str(rs, "TypeDescription") << Str(rs, "CreatedByName")
               << Str(rs, "AssignedToName") << DayNumber(due.date())
               << (due.isValid() ? LongTime(due.time()) : QString())
               << ToDoStatusText(Str(rs, "ToDoStatus")) << Str(rs, "ModifiedByName")
               << Str(rs, "TarquelCustomerSys") << Str(rs, "TarquelCustomerNoteTypeSys")
               << QString::number(data.DBOLong(rs.Fields(QStringLiteral("UserSelectable"))));
    row.noteSys = data.DBOLong(rs.Fields(QStringLiteral("TarquelCustomerNoteSys")));
    row.message = Str(rs, "Message");
    return row;
}

QString SecurityGroupNames(const QString& securityGroupList)
{
    if (securityGroupList.trimmed().isEmpty())
        return QStringLiteral("Standard User");
    static const QList<QPair<QString, QString>> groups = {{"10000000", "Administrator"},
                                                          {"10000001", "Receptionist"},
                                                          {"10000002", "Group Manager"},
                                                          {"10000003", "Timecard Manager"},
                                                          {"10000004", "Customer Manager"}};
    QStringList names;
    for (const auto& [number, name] : groups)
        if (securityGroupList.contains(number))
            names << name;
    return names.join(QStringLiteral(", "));
}

UserRow ReadUserRow(const rowset::Recordset& rs)
{
    const QString x = QStringLiteral("X");
    UserRow row;
    const QString password = Str(rs, "Password");
    row.fields << Str(rs, "LastName") << Str(rs, "FirstName")
               << (Truth(rs, "Administrator") ? x : QString())
               << (Truth(rs, "MasterAdmin") ? x : QString()) << Str(rs, "EMailAddress")
               << Str(rs, "Phone") << Str(rs, "Ext") << Str(rs, "UserName") << password
               << SecurityGroupNames(Str(rs, "SecurityGroupList"));
    row.cells = row.fields;
    row.cells[8] = password.isEmpty() ? QString() : QStringLiteral("********");
    row.enabled = Str(rs, "CurrentValue") == QLatin1String("1");
    row.fields << (row.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    row.userSys = QVMain::DataAccess().DBOLong(rs.Fields(QStringLiteral("UserSys")));
    return row;
}

} // namespace accounts
