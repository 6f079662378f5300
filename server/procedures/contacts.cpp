#include "contacts.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// Columns of the contact query, in the order of the answer; the home details follow.
const char* const kContactColumns[] = {"FirstName",       "LastName",     "ContactSys",
                                       "UserSys",         "UserName",     "OrganizationSys",
                                       "Phone",           "Fax",          "Ext",
                                       "Position",        "EmailAddress", "ContactPictureLocation",
                                       "Pager",           "Cell",         "HireDate",
                                       "DateAdded",       "ShowHomeInfo", "ChatStatus",
                                       "OrganizationName"};
const char* const kHomeColumns[] = {"HomePhone", "HomeAddress", "HomeCity", "HomeState",
                                    "HomeZip",   "HomeFax",     "HomeEMail"};

const QString kContactQuery = QStringLiteral(
    "SELECT c.first_name, c.last_name, c.contact_sys, u.user_sys, u.user_name, "
    "c.organization_sys, c.phone, c.fax, c.ext, c.job_title, c.email_address, "
    "c.picture_location, c.pager, c.cell, c.hire_date, c.date_added, c.show_home_info, "
    "COALESCE(u.chat_status, 0), o.org_name, "
    "c.home_phone, c.home_address, c.home_city, c.home_state, c.home_zip, c.home_fax, "
    "c.home_email, "
    "cs.date_updated, cb.first_name, cb.last_name "
    "FROM contacts c "
    "JOIN organizations o ON o.organization_sys = c.organization_sys "
    "LEFT JOIN users u ON u.contact_sys = c.contact_sys "
    "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys "
    "LEFT JOIN users ub ON ub.user_sys = cs.updated_by_user_sys "
    "LEFT JOIN contacts cb ON cb.contact_sys = ub.contact_sys "
    "WHERE c.contact_sys = :contact AND c.organization_sys = :org");

constexpr int kHomeFirst = int(std::size(kContactColumns));
constexpr int kUpdatedFirst = kHomeFirst + int(std::size(kHomeColumns));

// The contact's groups, each key followed by "| ", as the board compares them.
QString GroupSysList(ProcedureContext& context, qint32 contactSys)
{
    Sql groups(context.Db(), QStringLiteral("SELECT group_sys FROM group_members "
                                            "WHERE contact_sys = :contact ORDER BY group_sys"));
    groups.Bind(QStringLiteral("contact"), contactSys).Exec();
    QString list;
    while (groups.Next())
        list += groups.Value(0).toString() + QStringLiteral("| ");
    return list;
}

// The board's tip for a person: position, extension, and who last changed the status when.
// "<BR>" separates the lines; the position is set off in blue.
QString ToolTip(const Sql& contact)
{
    QStringList lines;
    const QString position = contact.Value(9).toString().trimmed();
    if (!position.isEmpty())
        lines << QStringLiteral("<font color=blue>") + position + QStringLiteral("</font>");
    const QString ext = contact.Value(8).toString().trimmed();
    if (!ext.isEmpty())
        lines << QStringLiteral("Ext. ") + ext;
    const QDateTime updated = WallClockTime(contact.Value(kUpdatedFirst));
    if (updated.isValid()) {
        const QString by = (contact.Value(kUpdatedFirst + 1).toString() + u' ' +
                            contact.Value(kUpdatedFirst + 2).toString())
                               .trimmed();
        lines << QStringLiteral("Last Updated: ") +
                     updated.toString(QStringLiteral("M/d/yyyy h:mm AP")) +
                     (by.isEmpty() ? QString() : QStringLiteral(" by ") + by);
    }
    return lines.join(QStringLiteral("<BR>"));
}

rowset::Recordset Information(ProcedureContext& context, const Arguments& arguments)
{
    AnswerRow row;
    AddContactColumns(context, arguments.Int(QStringLiteral("ContactSys")), row);
    return row.Rowset();
}

} // namespace

rowset::Recordset AnswerRow::Rowset() const
{
    rowset::Recordset rows(m_columns);
    rows.AddRow(m_values);
    return rows;
}

QDateTime WallClockTime(const QVariant& text)
{
    const QDateTime value =
        QDateTime::fromString(text.toString().trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.isValid() ? QDateTime(value.date(), value.time()) : QDateTime();
}

QVariant WallClock(const QVariant& text)
{
    const QDateTime value = WallClockTime(text);
    return value.isValid() ? QVariant(value) : QVariant();
}

void AddContactColumns(ProcedureContext& context, qint32 contactSys, AnswerRow& row)
{
    context.RequireInOrganization(OwnedKey::Contact, contactSys);
    Sql contact(context.Db(), kContactQuery);
    contact.Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!contact.Next())
        throw Refusal(QStringLiteral("contact %1 vanished").arg(contactSys));
    for (int i = 0; i < kHomeFirst; ++i) {
        const QString column = QString::fromLatin1(kContactColumns[i]);
        const QVariant value = contact.Value(i);
        row.Add(column, column == u"DateAdded" ? WallClock(value) : value);
    }
    const bool showHome = contact.Value(16).toInt() == 1 || contactSys == context.ContactSys();
    for (int i = 0; i < int(std::size(kHomeColumns)); ++i)
        row.Add(QString::fromLatin1(kHomeColumns[i]),
                showHome ? contact.Value(kHomeFirst + i) : QVariant());
    row.Add(QStringLiteral("GroupSysList"), GroupSysList(context, contactSys));
    row.Add(QStringLiteral("ToolTip"), ToolTip(contact));
}

Procedure GetContactInformation()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("ContactSys"))};
    procedure.storage = Storage::Autocommit;
    procedure.handler = Information;
    procedure.refusalColumns = {QStringLiteral("ContactSys")};
    return procedure;
}

} // namespace qvserver::procedures
