/*
 * Builds the columns that describe a person in an answer, in one fixed order: contact fields, home
 * details, group list, tool tip. A ContactColumns object finds the positions of its columns in a
 * query once, and its methods then read row after row by them. A row can be taken as finished
 * values (AppendTo), or as the computed values alone (AppendMade) with a map of where the others
 * stand in the query (AppendSources). AddContactColumns runs the whole path for one contact:
 * query, check of the organisation, home details decision, values added under their names.
 */
#include "ContactColumns.h"

#include "ProcedureContext.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// Columns of the contact query, in the order of the answer; the home details follow.
const QStringList kContactColumns = {QStringLiteral("FirstName"),
                                     QStringLiteral("LastName"),
                                     QStringLiteral("ContactSys"),
                                     QStringLiteral("UserSys"),
                                     QStringLiteral("UserName"),
                                     QStringLiteral("OrganizationSys"),
                                     QStringLiteral("Phone"),
                                     QStringLiteral("Fax"),
                                     QStringLiteral("Ext"),
                                     QStringLiteral("Position"),
                                     QStringLiteral("EmailAddress"),
                                     QStringLiteral("ContactPictureLocation"),
                                     QStringLiteral("Pager"),
                                     QStringLiteral("Cell"),
                                     QStringLiteral("HireDate"),
                                     QStringLiteral("DateAdded"),
                                     QStringLiteral("ShowHomeInfo"),
                                     QStringLiteral("ChatStatus"),
                                     QStringLiteral("OrganizationName")};
const QStringList kHomeColumns = {QStringLiteral("HomePhone"), QStringLiteral("HomeAddress"),
                                  QStringLiteral("HomeCity"),  QStringLiteral("HomeState"),
                                  QStringLiteral("HomeZip"),   QStringLiteral("HomeFax"),
                                  QStringLiteral("HomeEMail")};

// The contact columns' expressions over ContactJoins().
const QString kContactSelect = QStringLiteral(
    "c.first_name AS \"FirstName\", c.last_name AS \"LastName\", "
    "c.contact_sys AS \"ContactSys\", u.user_sys AS \"UserSys\", u.user_name AS \"UserName\", "
    "c.organization_sys AS \"OrganizationSys\", c.phone AS \"Phone\", c.fax AS \"Fax\", "
    "c.ext AS \"Ext\", c.job_title AS \"Position\", c.email_address AS \"EmailAddress\", "
    "c.picture_location AS \"ContactPictureLocation\", c.pager AS \"Pager\", c.cell AS \"Cell\", "
    "c.hire_date AS \"HireDate\", c.date_added AS \"DateAdded\", "
    "c.show_home_info AS \"ShowHomeInfo\", COALESCE(u.chat_status, 0) AS \"ChatStatus\", "
    "o.org_name AS \"OrganizationName\", "
    "c.home_phone AS \"HomePhone\", c.home_address AS \"HomeAddress\", "
    "c.home_city AS \"HomeCity\", c.home_state AS \"HomeState\", c.home_zip AS \"HomeZip\", "
    "c.home_fax AS \"HomeFax\", c.home_email AS \"HomeEMail\", "
    "cs.date_updated AS \"DateUpdated\", cb.first_name AS \"UpdatedByFirstName\", "
    "cb.last_name AS \"UpdatedByLastName\"");

// Only the organisation is required. The left joins keep a contact that has no user, no status or
// no known updater; its columns from those tables are then NULL, except ChatStatus, which the
// select turns into 0.
const QString kContactJoins =
    QStringLiteral("contacts c "
                   "JOIN organizations o ON o.organization_sys = c.organization_sys "
                   "LEFT JOIN users u ON u.contact_sys = c.contact_sys "
                   "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys "
                   "LEFT JOIN users ub ON ub.user_sys = cs.updated_by_user_sys "
                   "LEFT JOIN contacts cb ON cb.contact_sys = ub.contact_sys");

// The organisation is part of the condition, so a contact of another organisation gives no row,
// just like an unknown one, and AddContactColumns refuses both alike.
const QString kContactQuery = QStringLiteral("SELECT ") + kContactSelect +
                              QStringLiteral(" FROM ") + kContactJoins +
                              QStringLiteral(" WHERE c.contact_sys = :contact "
                                             "AND c.organization_sys = :org");

// The contact's groups, each key followed by "| ", as the board compares them.
QString GroupSysList(ProcedureContext& context, qint32 contactSys)
{
    // The order makes the text depend on the memberships alone: groups 12 and 3 always give "3|
    // 12| ". A contact without groups gives an empty text.
    Sql groups(context.Db(), QStringLiteral("SELECT group_sys AS \"GroupSys\" FROM group_members "
                                            "WHERE contact_sys = :contact ORDER BY group_sys"));
    groups.Bind(QStringLiteral("contact"), contactSys).Exec();
    QString list;
    while (groups.Next())
        list += groups.Query().value(QStringLiteral("GroupSys")).toString() + QStringLiteral("| ");
    return list;
}

// The columns the tool tip is made of, in the order ToolTip reads them.
// Read for the row itself: its contact and whether it shows its home details.
const QStringList kKeyColumns = {QStringLiteral("ContactSys"), QStringLiteral("ShowHomeInfo")};

// ToolTip reads these by index, 0 for the position up to 4 for the updater's last name, so a
// change of order here must be made there too.
const QStringList kTipColumns = {
    QStringLiteral("Position"), QStringLiteral("Ext"), QStringLiteral("DateUpdated"),
    QStringLiteral("UpdatedByFirstName"), QStringLiteral("UpdatedByLastName")};

// Index 15, counted from the start of the contact columns. It is computed from kContactColumns,
// which therefore has to be defined earlier in this file.
const int kDateAdded = int(kContactColumns.indexOf(QStringLiteral("DateAdded")));

// The board's tip for a person: position, extension, and who last changed the status when.
// "<BR>" separates the lines; the position is set off in blue.
QString ToolTip(const Sql& query, const ColumnPositions& tip)
{
    // A NULL column becomes an empty text here, so its part of the tip is left out.
    const auto text = [&](int i) { return tip.Value(query, i).toString().trimmed(); };
    QString out;
    // Called before each part but the position, so a break appears only between parts: a tip with
    // no position starts directly with "Ext. ".
    const auto line = [&out] {
        if (!out.isEmpty())
            out += QLatin1String("<BR>");
    };
    const QString position = text(0);
    if (!position.isEmpty())
        out += QLatin1String("<font color=blue>") + position + QLatin1String("</font>");
    const QString ext = text(1);
    if (!ext.isEmpty()) {
        line();
        out += QLatin1String("Ext. ") + ext;
    }
    // Without a readable time the whole line is dropped, the updater's name included. A full tip
    // reads "<font color=blue>Clerk</font><BR>Ext. 12<BR>Last Updated: 3/5/2024 1:07 PM by Ann
    // Lee".
    const QDateTime updated = WallClockTime(tip.Value(query, 2));
    if (updated.isValid()) {
        line();
        out += QLatin1String("Last Updated: ");
        out += TipTime(updated);
        // Trimming the joined names covers a missing one: only "Lee" gives " Lee" and then "Lee",
        // and with both missing nothing is left and " by " is not written.
        const QString by = (text(3) + u' ' + text(4)).trimmed();
        if (!by.isEmpty())
            out += QLatin1String(" by ") + by;
    }
    return out;
}

} // namespace

// Accepts exactly the 19 characters of the pattern, after trimming, and returns an invalid
// QDateTime for anything else: NULL, an empty text, a "T" between date and time, or fractions of a
// second.
QDateTime WallClockTime(const QVariant& text)
{
    // Read digit by digit, as date and time apart: the board reads thousands at a time, and a
    // local date-time would cost a look-up of the process's zone under a lock that every
    // worker shares.
    const QString trimmed = text.toString().trimmed();
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    if (trimmed.size() != qsizetype(sizeof(kPattern) - 1))
        return {};
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const bool digit = trimmed[i] >= u'0' && trimmed[i] <= u'9';
        if (kPattern[i] == 'd' ? !digit : trimmed[i] != QLatin1Char(kPattern[i]))
            return {};
    }
    // Needs no check of its own, as the loop above has let only the digits 0 to 9 through at these
    // places.
    const auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (trimmed[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The pattern alone lets "2024-02-30 10:00:00" or hour 25 pass; they are turned away here.
    if (!date.isValid() || !time.isValid())
        return {};
    // UTC is only a label that avoids the local zone: the digits are kept as read and no
    // conversion takes place, so the value is still a wall-clock time.
    return QDateTime(date, time, Qt::UTC);
}

QString TipTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // Twelve-hour clock: 0 gives 12 (AM), 12 gives 12 (PM), 13 gives 1 (PM).
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const int year = date.year();
    // The buffer below has room for a year of exactly four digits and no sign; other years are put
    // together as strings instead.
    if (year < 0 || year > 9999) {
        return QString::number(date.month()) + u'/' + QString::number(date.day()) + u'/' +
               QString::number(year).rightJustified(4, u'0') + u' ' + QString::number(hour) + u':' +
               QString::number(time.minute()).rightJustified(2, u'0') +
               (time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
    }
    // "M/d/yyyy h:mm AP": at most 19 characters.
    char16_t out[20];
    qsizetype at = 0;
    // Writes one or two digits without a leading zero, so it fits values from 0 to 99 only; month,
    // day and hour stay within that.
    const auto number = [&](int n) {
        if (n >= 10)
            out[at++] = char16_t(u'0' + n / 10);
        out[at++] = char16_t(u'0' + n % 10);
    };
    number(date.month());
    out[at++] = u'/';
    number(date.day());
    out[at++] = u'/';
    // Takes the digits from the thousands down, keeping leading zeros: 2024 gives 2, 0, 2, 4 and
    // 987 gives 0987.
    for (int unit = 1000; unit > 0; unit /= 10)
        out[at++] = char16_t(u'0' + year / unit % 10);
    out[at++] = u' ';
    number(hour);
    out[at++] = u':';
    out[at++] = char16_t(u'0' + time.minute() / 10);
    out[at++] = char16_t(u'0' + time.minute() % 10);
    out[at++] = u' ';
    out[at++] = time.hour() < 12 ? u'A' : u'P';
    out[at++] = u'M';
    return QString(reinterpret_cast<const QChar*>(out), at);
}

// An unreadable date becomes a null QVariant, not an invalid QDateTime, so the answer carries it
// as NULL.
QVariant WallClock(const QVariant& text)
{
    const QDateTime value = WallClockTime(text);
    return value.isValid() ? QVariant(value) : QVariant();
}

// A query read through ContactColumns needs these column names, those of the tool tip included.
// The expressions use the table aliases c, u, o, cs and cb, so they work only with ContactJoins()
// or the same aliases.
const QString& ContactSelect()
{
    return kContactSelect;
}

const QString& ContactJoins()
{
    return kContactJoins;
}

ContactColumns::ContactColumns(Sql& query)
    : m_contact(query, kContactColumns), m_home(query, kHomeColumns), m_tip(query, kTipColumns),
      m_keys(query.Positions(kKeyColumns))
{
}

// The order is a contract: AppendTo, AppendMade and AppendSources each add one entry per name, in
// this order. With 19 contact and 7 home columns, GroupSysList is at index 26 and ToolTip at 27.
const QStringList& ContactColumns::Names()
{
    static const QStringList names =
        kContactColumns + kHomeColumns +
        QStringList{QStringLiteral("GroupSysList"), QStringLiteral("ToolTip")};
    return names;
}

const QStringList& ContactColumns::HomeNames()
{
    return kHomeColumns;
}

qint32 ContactColumns::ContactSys(const Sql& query) const
{
    return query.Value(m_keys[0]).toInt();
}

// ShowHomeInfo of 1 shows the details to everyone, even when they are all empty. Otherwise only
// the contact itself can get true, and only if at least one detail holds a value.
bool ContactColumns::ShowsHomeTo(const Sql& query, qint32 viewerContactSys) const
{
    if (query.Value(m_keys[1]).toInt() == 1)
        return true;
    if (ContactSys(query) != viewerContactSys)
        return false;
    // Its own hidden details, when it has any (the administration stores none as empty texts).
    for (int i = 0; i < m_home.size(); ++i) {
        const QVariant value = m_home.Value(query, i);
        if (!value.isNull() &&
            !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return true;
    }
    return false;
}

// Adds to the end of values and leaves what is already there, so a caller may put its own columns
// first. DateAdded is therefore found from the size on entry.
void ContactColumns::AppendTo(const Sql& query, bool showHome, const QString& groupSysList,
                              QVector<QVariant>& values) const
{
    const qsizetype first = values.size();
    m_contact.AppendTo(query, values);
    values[first + kDateAdded] = WallClock(values[first + kDateAdded]);
    // Hidden details still take their places, as null values; without them the group list and the
    // tool tip would slip under the names of home columns.
    if (showHome)
        m_home.AppendTo(query, values);
    else
        values.resize(values.size() + m_home.size());
    values << groupSysList << ToolTip(query, m_tip);
}

// Fills only what has to be computed: DateAdded, the group list and the tool tip. The other places
// stay null, and the reader takes those cells from the query at the positions AppendSources gives.
// Home details are not decided here, so whoever reads those cells must do it.
void ContactColumns::AppendMade(const Sql& query, const QString& groupSysList,
                                QVector<QVariant>& values) const
{
    const qsizetype first = values.size();
    values.resize(first + m_contact.size() + m_home.size());
    values[first + kDateAdded] = WallClock(m_contact.Value(query, kDateAdded));
    values << groupSysList << ToolTip(query, m_tip);
}

// One entry per name: the column's position in the query, or -1 where the value is the one
// AppendMade computed. The two must agree on which columns are computed, or a cell would come out
// null or as raw text.
void ContactColumns::AppendSources(QVector<int>& sources) const
{
    for (int i = 0; i < m_contact.size(); ++i)
        sources << (i == kDateAdded ? -1 : m_contact.Position(i));
    for (int i = 0; i < m_home.size(); ++i)
        sources << m_home.Position(i);
    sources << -1 << -1;
}

// The viewer is the context's own contact, which decides whether hidden home details are included.
// Throws Refusal before anything is added to the row when the contact is not found in the
// context's organisation.
void AddContactColumns(ProcedureContext& context, qint32 contactSys, AnswerRow& row)
{
    Sql query(context.Db(), kContactQuery);
    query.Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("contact %1 is not of organisation %2")
                          .arg(contactSys)
                          .arg(context.OrganizationSys()));
    const ContactColumns columns(query);
    QVector<QVariant> values;
    columns.AppendTo(query, columns.ShowsHomeTo(query, context.ContactSys()),
                     GroupSysList(context, contactSys), values);
    for (qsizetype i = 0; i < values.size(); ++i)
        row.Add(ContactColumns::Names()[i], values[i]);
}

} // namespace qvserver::procedures
