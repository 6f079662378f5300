#include "DemoData.h"

#include "PasswordHash.h"
#include "SecurityObjects.h"
#include "Sql.h"

#include <QHash>
#include <QStringList>

namespace qvserver
{
namespace
{

struct DemoStatus {
    const char* name;
    int type; // 1 In, 2 Out, 3 Unavailable
    const char* color;
    int paid;
    int locked;
    int returnSeconds;
    int requireComment;
};

const DemoStatus kStatuses[] = {
    {"In", 1, "33CC33", 1, 1, 0, 0},
    {"Out", 2, "FF3333", 0, 1, 0, 0},
    {"Lunch", 2, "FFCC00", 0, 0, 3600, 0},
    {"Unavailable", 3, "999999", 1, 1, 0, 0},
    {"Vacation", 2, "3399FF", 1, 0, 0, 0},
    {"Meeting", 3, "CC66FF", 1, 0, 3600, 1},
    {"Working from Home", 1, "66CCCC", 1, 0, 0, 0},
    {"Sick", 2, "FF9966", 1, 0, 0, 0},
    {"Client Visit", 2, "FF66CC", 1, 0, 7200, 1},
};

const char* const kLocations[] = {"Head Office", "Riverside Branch", "Remote"};
const char* const kGroups[] = {"Management", "Sales", "Support", "Engineering", "Reception"};

struct DemoPerson {
    const char* first;
    const char* last;
    const char* title;
    int group;    // index into kGroups
    int location; // index into kLocations
    const char* status;
    const char* comment;
    int returnMinutes; // 0: no return time
};

const DemoPerson kStaff[] = {
    {"Anna", "Becker", "Managing Director", 0, 0, "Meeting", "Board meeting", 90},
    {"Ben", "Carter", "Finance Manager", 0, 0, "In", "", 0},
    {"Chloe", "Dawson", "Sales Manager", 1, 0, "Client Visit", "Harbour Logistics", 120},
    {"Daniel", "Evans", "Account Executive", 1, 1, "In", "", 0},
    {"Emma", "Fischer", "Account Executive", 1, 1, "Lunch", "", 45},
    {"Felix", "Garcia", "Sales Assistant", 1, 0, "In", "", 0},
    {"Grace", "Hughes", "Support Lead", 2, 0, "In", "On the support line", 0},
    {"Henry", "Iversen", "Support Engineer", 2, 0, "In", "", 0},
    {"Isla", "Jensen", "Support Engineer", 2, 2, "Working from Home", "Reachable by chat", 0},
    {"Jack", "Keller", "Support Engineer", 2, 1, "Out", "Training course", 240},
    {"Katie", "Larsen", "Engineering Manager", 3, 0, "In", "", 0},
    {"Liam", "Moreau", "Software Engineer", 3, 0, "In", "", 0},
    {"Mia", "Novak", "Software Engineer", 3, 2, "Working from Home", "", 0},
    {"Noah", "Olsen", "Software Engineer", 3, 0, "Vacation", "Back next week", 7 * 24 * 60},
    {"Olivia", "Price", "Test Engineer", 3, 0, "In", "", 0},
    {"Paul", "Quinn", "Systems Administrator", 3, 1, "Unavailable", "Server maintenance", 60},
    {"Ruby", "Schmidt", "Designer", 3, 0, "Lunch", "", 30},
    {"Samuel", "Turner", "Office Manager", 4, 0, "In", "", 0},
    {"Sophie", "Ulrich", "Receptionist", 4, 0, "In", "Front desk", 0},
    {"Thomas", "Vogel", "Receptionist", 4, 1, "Out", "", 0},
    {"Uma", "Walsh", "Marketing Specialist", 1, 0, "Meeting", "Campaign review", 60},
    {"Victor", "Young", "Field Technician", 2, 2, "Client Visit", "Riverside Dental", 180},
    {"Willow", "Zimmer", "Accountant", 0, 0, "Sick", "", 0},
    {"Xavier", "Adler", "Buyer", 0, 1, "In", "", 0},
    {"Yasmin", "Brandt", "HR Advisor", 0, 0, "In", "", 0},
};

const char* const kAccounts[] = {"Harbour Logistics", "Riverside Dental", "Northwind Traders",
                                 "Baxter & Sons", "Greenfield School"};

struct DemoResourceType {
    const char* name;
    const char* description;
    const char* resources[3];
};

const DemoResourceType kResourceTypes[] = {
    {"Meeting Rooms", "Rooms to book for meetings", {"Board Room", "Harbour Room", "Quiet Room"}},
    {"Pool Cars", "Cars for client visits", {"Blue Estate", "Small Hatchback", nullptr}},
    {"Equipment", "Things to borrow", {"Projector", "Conference Phone", "Laptop 7"}},
};

QString GeneratedPassword()
{
    // No look-alike characters, so the printed password is easy to type.
    static const QString alphabet =
        QStringLiteral("abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY34679");
    const QByteArray random = RandomBytes(12);
    QString password;
    for (char byte : random)
        password.append(alphabet[quint8(byte) % alphabet.size()]);
    return password;
}

int Insert(const QSqlDatabase& db, const QString& sql, const QVariantHash& values)
{
    Sql query(db, sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        query.Bind(it.key(), it.value());
    return query.Scalar().toInt();
}

} // namespace

DemoResult EnsureDemoData(const QSqlDatabase& db, const Dialect& dialect,
                          const QString& configuredPassword, const QDateTime& serverNow)
{
    DemoResult result;
    result.adminUserName = QStringLiteral("admin");
    WriteTransaction transaction(db, dialect);
    if (Sql(db, QStringLiteral("SELECT COUNT(*) FROM organizations")).Scalar().toInt() > 0)
        return result;

    const QString now = Sql::DateTimeText(serverNow);
    result.password = configuredPassword.isEmpty() ? GeneratedPassword() : configuredPassword;
    const int org =
        Insert(db,
               QStringLiteral("INSERT INTO organizations (org_name, org_description, "
                              "address, date_added) VALUES (:name, :description, "
                              ":address, :now) RETURNING organization_sys"),
               {{QStringLiteral("name"), QStringLiteral("Quorvane Demo Company")},
                {QStringLiteral("description"), QStringLiteral("Demonstration organization")},
                {QStringLiteral("address"), QStringLiteral("1 Harbour Street")},
                {QStringLiteral("now"), now}});

    QVector<int> locations;
    for (const char* name : kLocations)
        locations << Insert(
            db,
            QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                           "location_name) VALUES (:org, :name) "
                           "RETURNING organization_location_sys"),
            {{QStringLiteral("org"), org}, {QStringLiteral("name"), QString::fromLatin1(name)}});
    QVector<int> groups;
    for (const char* name : kGroups)
        groups << Insert(
            db,
            QStringLiteral("INSERT INTO organization_groups (organization_sys, name) "
                           "VALUES (:org, :name) RETURNING group_sys"),
            {{QStringLiteral("org"), org}, {QStringLiteral("name"), QString::fromLatin1(name)}});
    QHash<QString, int> statuses;
    int order = 0;
    for (const DemoStatus& status : kStatuses)
        statuses.insert(
            QString::fromLatin1(status.name),
            Insert(
                db,
                QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys, "
                               "color_code, paid, column_locked, default_return_time_duration, "
                               "require_comment, sort_order) VALUES (:org, :name, :type, :color, "
                               ":paid, :locked, :seconds, :comment, :order) RETURNING status_sys"),
                {{QStringLiteral("org"), org},
                 {QStringLiteral("name"), QString::fromLatin1(status.name)},
                 {QStringLiteral("type"), status.type},
                 {QStringLiteral("color"), QString::fromLatin1(status.color)},
                 {QStringLiteral("paid"), status.paid},
                 {QStringLiteral("locked"), status.locked},
                 {QStringLiteral("seconds"), status.returnSeconds},
                 {QStringLiteral("comment"), status.requireComment},
                 {QStringLiteral("order"), ++order}}));
    // A status with a duration fills in its return time by itself.
    Sql(db, QStringLiteral("UPDATE statuses SET default_return_time = 1 "
                           "WHERE organization_sys = :org AND default_return_time_duration > 0"))
        .Bind(QStringLiteral("org"), org)
        .Exec();

    const auto addPerson = [&](const QString& first, const QString& last, const QString& title,
                               int location, const QString& userName) {
        const int contact = Insert(
            db,
            QStringLiteral("INSERT INTO contacts (organization_sys, organization_location_sys, "
                           "first_name, last_name, job_title, email_address, ext, date_added) "
                           "VALUES (:org, :location, :first, :last, :title, :email, :ext, :now) "
                           "RETURNING contact_sys"),
            {{QStringLiteral("org"), org},
             {QStringLiteral("location"), locations[location]},
             {QStringLiteral("first"), first},
             {QStringLiteral("last"), last},
             {QStringLiteral("title"), title},
             {QStringLiteral("email"), userName + QStringLiteral("@demo.example")},
             {QStringLiteral("ext"), QString::number(200 + result.staff)},
             {QStringLiteral("now"), now}});
        const int user = Insert(
            db,
            QStringLiteral("INSERT INTO users (contact_sys, organization_sys, user_name, "
                           "user_name_key, password_hash, date_added) VALUES (:contact, :org, "
                           ":name, :key, :hash, :now) RETURNING user_sys"),
            {{QStringLiteral("contact"), contact},
             {QStringLiteral("org"), org},
             {QStringLiteral("name"), userName},
             {QStringLiteral("key"), userName.toCaseFolded()},
             {QStringLiteral("hash"), HashPassword(result.password)},
             {QStringLiteral("now"), now}});
        return std::pair{contact, user};
    };
    const auto setStatus = [&](int contact, const QString& status, const QString& comment,
                               int returnMinutes, int minutesAgo) {
        Sql(db, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                               "status_sys, comment, date_returning, date_updated) "
                               "VALUES (:contact, :org, :status, :comment, :returning, :updated)"))
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("status"), statuses.value(status))
            .Bind(QStringLiteral("comment"), comment.isNull() ? QStringLiteral("") : comment)
            .Bind(QStringLiteral("returning"),
                  returnMinutes > 0 ? QVariant(serverNow.addSecs(returnMinutes * 60)) : QVariant())
            .Bind(QStringLiteral("updated"), serverNow.addSecs(-minutesAgo * 60))
            .Exec();
    };

    for (const DemoPerson& person : kStaff) {
        const QString first = QString::fromLatin1(person.first);
        const QString last = QString::fromLatin1(person.last);
        const auto [contact, user] = addPerson(first, last, QString::fromLatin1(person.title),
                                               person.location, (first + u'.' + last).toLower());
        Sql(db, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                               "organization_sys) VALUES (:group, :contact, :org)"))
            .Bind(QStringLiteral("group"), groups[person.group])
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Exec();
        setStatus(contact, QString::fromLatin1(person.status), QString::fromLatin1(person.comment),
                  person.returnMinutes, 5 + 7 * result.staff);
        ++result.staff;
    }

    const auto [adminContact, adminUser] =
        addPerson(QStringLiteral("Demo"), QStringLiteral("Administrator"),
                  QStringLiteral("Administrator"), 0, result.adminUserName);
    setStatus(adminContact, QStringLiteral("In"), QString(), 0, 1);
    for (int group : {rights::groups::Administrators, rights::groups::StatusAndCalendarManagers,
                      rights::groups::GroupStatusManagers, rights::groups::TimeRecordViewers,
                      rights::groups::StatusHistoryEditors, rights::groups::CustomerManagers})
        Sql(db, QStringLiteral("INSERT INTO user_security_groups (user_sys, security_group_sys) "
                               "VALUES (:user, :group)"))
            .Bind(QStringLiteral("user"), adminUser)
            .Bind(QStringLiteral("group"), group)
            .Exec();

    Sql(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, support_to_email, "
                           "show_location, marquee_text, marquee_scrolling) VALUES (:org, "
                           "'helpdesk@demo.example', 1, :marquee, 1)"))
        .Bind(QStringLiteral("org"), org)
        .Bind(
            QStringLiteral("marquee"),
            QStringLiteral("Welcome to the Quorvane demo: the summer party is on Friday at 5 PM."))
        .Exec();
    for (const char* name : kAccounts)
        Sql(db, QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                               "VALUES (:org, :name)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), QString::fromLatin1(name))
            .Exec();
    // Monday to Friday, 8:00 to 17:00 (Friday to 15:00).
    for (int day = 1; day <= 5; ++day)
        Sql(db, QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, "
                               "day_sys, start_time, end_time) VALUES (:org, :day, '08:00', :end)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("day"), day)
            .Bind(QStringLiteral("end"),
                  day == 5 ? QStringLiteral("15:00") : QStringLiteral("17:00"))
            .Exec();
    for (const DemoResourceType& type : kResourceTypes) {
        const int typeSys = Insert(
            db,
            QStringLiteral("INSERT INTO resource_types (organization_sys, name, description) "
                           "VALUES (:org, :name, :description) RETURNING resource_type_sys"),
            {{QStringLiteral("org"), org},
             {QStringLiteral("name"), QString::fromLatin1(type.name)},
             {QStringLiteral("description"), QString::fromLatin1(type.description)}});
        for (const char* resource : type.resources) {
            if (!resource)
                continue;
            Sql(db, QStringLiteral("INSERT INTO resources (organization_sys, resource_type_sys, "
                                   "name) VALUES (:org, :type, :name)"))
                .Bind(QStringLiteral("org"), org)
                .Bind(QStringLiteral("type"), typeSys)
                .Bind(QStringLiteral("name"), QString::fromLatin1(resource))
                .Exec();
        }
    }

    transaction.Commit();
    result.created = true;
    return result;
}

} // namespace qvserver
