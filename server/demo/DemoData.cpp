/*
 * Fills an empty database with a demonstration company, so that a new server has people, statuses,
 * calendars and time records to show. Constant tables describe the company and refer to one
 * another by position or by name. EnsureDemoData inserts them in dependency order inside one write
 * transaction, keeping the new database ids in vectors and hashes through which later steps turn a
 * position or name into an id. Times are computed from the serverNow passed in, so the data looks
 * current on the day it is made. A database that already holds an organization is left as it is.
 */
#include "DemoData.h"

#include "CurrentStatus.h"
#include "PasswordHash.h"
#include "SecurityObjects.h"
#include "Sql.h"

#include <QHash>
#include <QStringList>

namespace qvserver
{
namespace
{

// One row of the statuses table. The paid value reaches further than that table: AddStatusHistory
// copies it into the history rows it writes.
struct DemoStatus {
    const char* name;
    int type; // 1 In, 2 Out, 3 Unavailable
    const char* color;
    int paid;
    int locked;
    // Seconds, not minutes. A value above 0 also switches default_return_time on, through the
    // UPDATE that follows the inserts.
    int returnSeconds;
    int requireComment;
};

// The names are keys: people, events, future statuses and the history refer to a status by its
// exact text. A name missing here looks up as id 0 instead of failing at once, so rename a status
// in all those places together. The row order becomes sort_order, counted from 1.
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

// Referred to by position, so add new places at the end. Position 0 is also the location given to
// the administrator and the guests.
const char* const kLocations[] = {"Head Office", "Riverside Branch", "Remote"};
// Referred to by position from the staff table. The administrator joins position 0.
const char* const kGroups[] = {"Management", "Sales", "Support", "Engineering", "Reception"};

// One staff member with the status to show for them. The first and last name, joined by a dot in
// lower case, also become the login name and the front part of the mail address, so two rows with
// the same names would ask for the same login.
struct DemoPerson {
    const char* first;
    const char* last;
    const char* title;
    int group;       // index into kGroups
    int secondGroup; // index into kGroups, or -1
    int location;    // index into kLocations
    const char* status;
    const char* comment;
    int returnMinutes;  // 0: no return time
    int counter;        // 1: the return time counts down
    int statusLocation; // where the status says the person is: index into kLocations, or -1
    int account;        // the customer the status names: index into kAccounts, or -1
};

// The row position is the staff index that the representatives, friends, guests, events, calendar
// members and future statuses use, and kTechnician too. Add people at the end: a row put in the
// middle silently moves those references to somebody else. The position also varies the phone
// extension, the age of the current status and the generated history.
const DemoPerson kStaff[] = {
    {"Anna", "Becker", "Managing Director", 0, -1, 0, "Meeting", "Board meeting", 90, 1, 0, -1},
    {"Ben", "Carter", "Finance Manager", 0, -1, 0, "In", "", 0, 0, -1, -1},
    {"Chloe", "Dawson", "Sales Manager", 1, 0, 0, "Client Visit", "Harbour Logistics", 120, 1, -1,
     0},
    {"Daniel", "Evans", "Account Executive", 1, -1, 1, "In", "", 0, 0, 1, -1},
    {"Emma", "Fischer", "Account Executive", 1, -1, 1, "Lunch", "", 45, 1, -1, -1},
    {"Felix", "Garcia", "Sales Assistant", 1, -1, 0, "In", "", 0, 0, -1, -1},
    {"Grace", "Hughes", "Support Lead", 2, 0, 0, "In", "On the support line", 0, 0, -1, -1},
    {"Henry", "Iversen", "Support Engineer", 2, -1, 0, "In", "", 0, 0, -1, -1},
    {"Isla", "Jensen", "Support Engineer", 2, -1, 2, "Working from Home", "Reachable by chat", 0, 0,
     2, -1},
    {"Jack", "Keller", "Support Engineer", 2, -1, 1, "Out", "Training course", 240, 0, -1, -1},
    {"Katie", "Larsen", "Engineering Manager", 3, 0, 0, "In", "", 0, 0, -1, -1},
    {"Liam", "Moreau", "Software Engineer", 3, -1, 0, "In", "", 0, 0, -1, -1},
    {"Mia", "Novak", "Software Engineer", 3, -1, 2, "Working from Home", "", 0, 0, 2, -1},
    {"Noah", "Olsen", "Software Engineer", 3, -1, 0, "Vacation", "Back next week", 7 * 24 * 60, 0,
     -1, -1},
    {"Olivia", "Price", "Test Engineer", 3, 2, 0, "In", "", 0, 0, -1, -1},
    {"Paul", "Quinn", "Systems Administrator", 3, 2, 1, "Unavailable", "Server maintenance", 60, 1,
     1, -1},
    {"Ruby", "Schmidt", "Designer", 3, -1, 0, "Lunch", "", 30, 1, -1, -1},
    {"Samuel", "Turner", "Office Manager", 4, 0, 0, "In", "", 0, 0, -1, -1},
    {"Sophie", "Ulrich", "Receptionist", 4, -1, 0, "In", "Front desk", 0, 0, 0, -1},
    {"Thomas", "Vogel", "Receptionist", 4, -1, 1, "Out", "", 0, 0, -1, -1},
    {"Uma", "Walsh", "Marketing Specialist", 1, -1, 0, "Meeting", "Campaign review", 60, 1, -1, -1},
    {"Victor", "Young", "Field Technician", 2, -1, 2, "Client Visit", "Riverside Dental", 180, 1,
     -1, 1},
    {"Willow", "Zimmer", "Accountant", 0, -1, 0, "Sick", "", 0, 0, -1, -1},
    {"Xavier", "Adler", "Buyer", 0, 1, 1, "In", "", 0, 0, -1, -1},
    {"Yasmin", "Brandt", "HR Advisor", 0, -1, 0, "In", "", 0, 0, -1, -1},
};

// Referred to by position, from the last field of the staff rows and the second number of
// kRepresentatives.
const char* const kAccounts[] = {"Harbour Logistics", "Riverside Dental", "Northwind Traders",
                                 "Baxter & Sons", "Greenfield School"};

// The staff index of the field technician, the customers' support contact.
constexpr int kTechnician = 21;
// (staff index, account index): who looks after which customer.
const std::pair<int, int> kRepresentatives[] = {{2, 0}, {2, 3}, {3, 0},  {3, 2},
                                                {4, 3}, {4, 4}, {21, 1}, {21, 2}};

// The administrator's friends: staff indexes.
const int kAdminFriends[] = {0, 6, 18};

// A visitor signed in earlier today. Both times count back from now, so a guest who has left needs
// outMinutesAgo smaller than inMinutesAgo.
struct DemoGuest {
    const char* first;
    const char* last;
    const char* company;
    int visiting; // staff index
    int inMinutesAgo;
    int outMinutesAgo; // 0: still in
};

// The largest inMinutesAgo here, 180, sets the scale by which the times shrink when the server
// starts soon after midnight. Last names must differ, as the login name is made from the last name
// alone.
const DemoGuest kGuests[] = {
    {"Hannah", "Moss", "Harbour Logistics", 2, 50, 0},
    {"Oscar", "Reid", "Northwind Traders", 3, 95, 0},
    {"Lena", "Frost", "Greenfield School", 17, 180, 120},
};

// The inUse value is stored in the column named unavailable. An entry with a null name is an empty
// slot.
struct DemoResource {
    const char* name;
    int inUse;
};

// Has room for three resources. Slots left out or written as {} get a null name, which the insert
// loop skips, and a fourth resource needs a larger array.
struct DemoResourceType {
    const char* name;
    const char* description;
    DemoResource resources[3];
};

// Events find their resources by name in one hash shared by the types, so a name must be unique
// across the whole table: a second one would replace the first one's id.
const DemoResourceType kResourceTypes[] = {
    {"Meeting Rooms",
     "Rooms to book for meetings",
     {{"Board Room", 1}, {"Harbour Room", 0}, {"Quiet Room", 0}}},
    {"Pool Cars", "Cars for client visits", {{"Blue Estate", 1}, {"Small Hatchback", 0}, {}}},
    {"Equipment", "Things to borrow", {{"Projector", 0}, {"Conference Phone", 1}, {"Laptop 7", 0}}},
};

// Events of the resource calendar, days from today (none today, so that no attendee's status has
// come due at creation): the creator and attendees are staff indexes (-1 for none), the
// resources named; attendees get the status as future statuses.
struct DemoEvent {
    // Also becomes the comment of the future status that attendees get.
    const char* name;
    const char* description;
    int creator;
    int day;
    // Minutes after midnight, for example 13 * 60 for 13:00.
    int startMinute;
    // Length of the event. The start plus this must stay below 24 * 60, because the end is worked
    // out as a time on the same day.
    int minutes;
    const char* status; // nullptr: no future status for the attendees
    // Must match names in kResourceTypes exactly. A nullptr slot is skipped.
    const char* resources[2];
    // Unused slots have to be written as -1: a slot left out would be 0, which is a valid index
    // and would invite the first staff member.
    int attendees[3];
};

// The creator is recorded on the event only and gets neither an attendee row nor a future status
// unless listed among the attendees. In the second row, 13 * 60 and 180 give an event from 13:00
// to 16:00 two days from today, and nullptr means that nobody's status changes.
const DemoEvent kEvents[] = {
    {"Sales kickoff",
     "Targets for the quarter",
     2,
     1,
     9 * 60,
     90,
     "Meeting",
     {"Board Room", "Projector"},
     {3, 4, 5}},
    {"Harbour Logistics visit",
     "Delivery contract review",
     3,
     2,
     13 * 60,
     180,
     nullptr,
     {"Blue Estate", nullptr},
     {-1, -1, -1}},
    {"Release review",
     "",
     9,
     2,
     15 * 60,
     60,
     "Meeting",
     {"Harbour Room", "Conference Phone"},
     {10, 11, 13}},
    {"Support training",
     "The new ticket system",
     6,
     3,
     10 * 60,
     120,
     nullptr,
     {"Quiet Room", "Laptop 7"},
     {7, 8, -1}},
};

// The global company calendar of the management group (staff indexes) and the administrator,
// with future statuses its members show on it.
const int kManagementTeam[] = {0, 1, 2, 20, 21, 22};

// A planned status that belongs to no event. Days count from today and minutes from midnight, with
// the end given as its own day so that the status can span several days.
struct DemoFutureStatus {
    int person; // staff index
    const char* status;
    const char* comment;
    int day;
    int startMinute;
    int lastDay;
    int endMinute;
};

// The first row runs from 08:00 four days from today to 17:00 six days from today. The people
// named here are also in kManagementTeam, which is why their entries show on that calendar.
const DemoFutureStatus kFutureStatuses[] = {
    {0, "Vacation", "Summer holiday", 4, 8 * 60, 6, 17 * 60},
    {1, "Client Visit", "Bank meeting", 1, 14 * 60, 1, 16 * 60},
    {20, "Meeting", "Audit", 2, 10 * 60, 2, 11 * 60},
};

// The single flag is spread over six 0/1 columns at insertion, so a category has exactly one of
// them set.
struct DemoPayrollType {
    const char* name;
    int flag; // 0 Regular, 1 Overtime, 2 Doubletime, 3 Sick, 4 Vacation, 5 Holiday
};

const DemoPayrollType kPayrollTypes[] = {
    {"Regular Pay", 0}, {"Overtime Pay", 1}, {"Doubletime Pay", 2},
    {"Sick Pay", 3},    {"Vacation Pay", 4}, {"Holiday Pay", 5},
};

// Runs an INSERT and answers the id it returns. The statement must end in RETURNING with the
// integer key as its column, since the result is read as a scalar, and a value that is no number
// comes back as 0. The keys of the hash are the placeholder names without their colon.
int Insert(const QSqlDatabase& db, const QString& sql, const QVariantHash& values)
{
    Sql query(db, sql);
    // The hash gives its entries in no fixed order, which does no harm because values are bound by
    // name.
    for (auto it = values.begin(); it != values.end(); ++it)
        query.Bind(it.key(), it.value());
    return query.Scalar().toInt();
}

// A person's status history: the working days of the two weeks before today (arrival, lunch,
// on some days a meeting or a day of vacation, leaving), then today's arrival and the change to
// the status the person is in now, so that time records and time cards have hours to show.
void AddStatusHistory(const QSqlDatabase& db, int contact, int user, int person,
                      const QHash<QString, int>& statuses, const QDateTime& serverNow,
                      const QString& currentStatus, int currentMinutesAgo)
{
    // Writes one history row. The organization and the paid value are selected from the status
    // itself, so they can't disagree with it. The SELECT also means that an id matching no status
    // inserts nothing rather than a broken row.
    const auto entry = [&](const QString& status, const QDateTime& at) {
        Sql(db, QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, "
                               "status_sys, time_stamp, paid, changed_by_user_sys) SELECT "
                               ":contact, organization_sys, status_sys, :at, paid, :user "
                               "FROM statuses WHERE status_sys = :status"))
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("at"), at)
            .Bind(QStringLiteral("user"), user)
            .Bind(QStringLiteral("status"), statuses.value(status))
            .Exec();
    };
    // Takes a time as minutes after midnight of the given day.
    const auto on = [&](const char* status, const QDate& day, int minute) {
        entry(QString::fromLatin1(status), QDateTime(day, QTime(0, 0)).addSecs(minute * 60));
    };
    const QDate today = serverNow.date();
    // Goes from the oldest day to yesterday, so rows are written in time order. Fourteen days in a
    // row hold exactly ten working days, whatever day today is.
    for (int daysAgo = 14; daysAgo >= 1; --daysAgo) {
        const QDate day = today.addDays(-daysAgo);
        // Qt counts Monday as 1, so 6 and 7 are the weekend.
        if (day.dayOfWeek() > 5)
            continue;
        // Spreads vacation days without random numbers, so the same person and day give the same
        // pattern. Person 1 has one 14 days ago, as 3 + 14 = 17. The window of 14 days is shorter
        // than 17, so nobody gets more than one. The day is a single block from 08:00 to 16:00,
        // closed by Out.
        if ((person * 3 + daysAgo) % 17 == 0) {
            on("Vacation", day, 8 * 60);
            on("Out", day, 16 * 60);
            continue;
        }
        // Arrival falls between 08:00 and 08:59. Person 2 three days ago: (14 + 9) % 60 = 23, so
        // 08:23.
        on("In", day, 8 * 60 + (person * 7 + daysAgo * 3) % 60);
        // % and * have equal rank and go left to right, so this adds 0, 15, 30 or 45 minutes to
        // noon. Person 2 three days ago: 5 % 4 * 15 = 15, so 12:15.
        const int lunch = 12 * 60 + (person + daysAgo) % 4 * 15;
        on("Lunch", day, lunch);
        // Lunch lasts 45 or 60 minutes. The latest start, 12:45, comes with an odd sum and so with
        // 60 minutes, which puts the last return at 13:45, before the earliest meeting at 14:00.
        on("In", day, lunch + 45 + (person + daysAgo) % 2 * 15);
        // One day in three has a meeting of an hour, starting between 14:00 and 14:45. It is over
        // by 15:45, well before anybody leaves, so the rows of a day stay in order.
        if ((person + daysAgo) % 3 == 0) {
            const int meeting = 14 * 60 + person % 4 * 15;
            on("Meeting", day, meeting);
            on("In", day, meeting + 60);
        }
        // Leaving falls between 17:00 and 18:29. Person 2 three days ago: (10 + 33) % 90 = 43, so
        // 17:43.
        on("Out", day, 17 * 60 + (person * 5 + daysAgo * 11) % 90);
    }
    // May fall on yesterday when the server starts soon after midnight. The callers pass at most 5
    // + 7 * 24 = 173 minutes, so even then it is 21:07 or later, after yesterday's last Out.
    const QDateTime changed = serverNow.addSecs(-currentMinutesAgo * 60);
    const int arrival = 8 * 60 + person * 7 % 60;
    // Today's arrival is written only when it comes before the current status. Example: at 08:20,
    // person 2 changed status 19 minutes ago, at 08:01, but would arrive at 08:14, so the arrival
    // is left out. Without the check the history would end in a status other than the current one.
    if (today.dayOfWeek() <= 5 && changed.date() == today &&
        arrival < changed.time().msecsSinceStartOfDay() / 60000)
        on("In", today, arrival);
    // Written on weekends too, so the newest history row agrees with the person's current status.
    entry(currentStatus, changed);
}

} // namespace

// Answers twelve characters, one for each random byte. The byte's remainder by the alphabet's 49
// characters picks the character: 200 % 49 = 4 gives the fifth one, e.
QString GeneratedDemoPassword()
{
    // No look-alike characters, so the printed password is easy to type.
    static const QString alphabet =
        QStringLiteral("abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY34679");
    const QByteArray random = RandomBytes(12);
    QString password;
    // The cast matters because char may be signed: the byte 200 would otherwise be -56 and give a
    // negative index.
    for (char byte : random)
        password.append(alphabet[quint8(byte) % alphabet.size()]);
    return password;
}

// Can be called at each start, as it does its work only when there is no organization yet. The
// steps depend on one another: places, groups and statuses come before people, people before
// whatever names them by staff index, and resources before events. On success the result carries
// the password in plain text, for the caller to pass on.
DemoResult EnsureDemoData(const QSqlDatabase& db, const Dialect& dialect,
                          const QString& configuredPassword, const QDateTime& serverNow)
{
    DemoResult result;
    result.adminUserName = QStringLiteral("admin");
    // Opened before the count, so that the check and the inserts belong to the same transaction.
    WriteTransaction transaction(db, dialect);
    // Any organization stops the seeding, not just the demo one. The result then holds the
    // administrator's name but no password, since the accounts in the database were not made by
    // this call.
    if (Sql(db, QStringLiteral("SELECT COUNT(*) FROM organizations")).Scalar().toInt() > 0)
        return result;

    const QString now = Sql::DateTimeText(serverNow);
    // One password serves the administrator, the staff and the guests. It is settled once here,
    // before the first user is added, because addPerson hashes it for each of them.
    result.password = configuredPassword.isEmpty() ? GeneratedDemoPassword() : configuredPassword;
    // This id goes into nearly all the rows that follow.
    const int org =
        Insert(db,
               QStringLiteral("INSERT INTO organizations (org_name, org_description, "
                              "address, date_added) VALUES (:name, :description, "
                              ":address, :now) RETURNING organization_sys"),
               {{QStringLiteral("name"), QStringLiteral("Quorvane Demo Company")},
                {QStringLiteral("description"), QStringLiteral("Demonstration organization")},
                {QStringLiteral("address"), QStringLiteral("1 Harbour Street")},
                {QStringLiteral("now"), now}});

    // Filled in the order of kLocations, so a table position is also the position of its id here.
    // The vectors for groups and accounts work the same way.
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
    // Ids by status name. It must be complete before setStatus, the history or the events use it,
    // because value() answers 0 for an unknown name.
    QHash<QString, int> statuses;
    // Raised before use, so the first status gets 1.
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

    // Adds a person who can sign in: the contact, then the user pointing to it, then the first
    // status. Answers both ids, since statuses and groups hang on the contact while rights and
    // friends hang on the user. The location is a position in kLocations.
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
        // The folded copy of the name in user_name_key allows names to be compared without regard
        // to case. The password is hashed anew for each person, 29 times with the present tables,
        // which is worth knowing when adding many more.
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
        // Needs the contact's row. The callers go on to setStatus, which overwrites a status row
        // the contact already has.
        procedures::WriteFirstStatus(db, contact, QVariant(), now);
        return std::pair{contact, user};
    };
    QVector<int> accounts;
    for (const char* name : kAccounts)
        accounts << Insert(
            db,
            QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                           "VALUES (:org, :name) RETURNING account_sys"),
            {{QStringLiteral("org"), org}, {QStringLiteral("name"), QString::fromLatin1(name)}});
    // location and account: an index, or -1 for none.
    const auto setStatus = [&](int contact, const QString& status, const QString& comment,
                               int returnMinutes, int minutesAgo, int location = -1,
                               int account = -1, bool counter = false) {
        // A contact has one current status, so this inserts the row or, on a conflict, replaces
        // its values. No return time, location or account is stored as NULL, while a null comment
        // becomes an empty text. With returnMinutes 90 the return time is an hour and a half after
        // serverNow.
        Sql(db, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                               "status_sys, comment, date_returning, organization_location_sys, "
                               "account_sys, counter, date_updated) VALUES (:contact, :org, "
                               ":status, :comment, :returning, :location, :account, :counter, "
                               ":updated) ON CONFLICT (contact_sys) DO UPDATE SET "
                               "status_sys = excluded.status_sys, comment = excluded.comment, "
                               "date_returning = excluded.date_returning, "
                               "organization_location_sys = excluded.organization_location_sys, "
                               "account_sys = excluded.account_sys, counter = excluded.counter, "
                               "date_updated = excluded.date_updated"))
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("status"), statuses.value(status))
            .Bind(QStringLiteral("comment"), comment.isNull() ? QStringLiteral("") : comment)
            .Bind(QStringLiteral("returning"),
                  returnMinutes > 0 ? QVariant(serverNow.addSecs(returnMinutes * 60)) : QVariant())
            .Bind(QStringLiteral("location"),
                  location < 0 ? QVariant() : QVariant(locations[location]))
            .Bind(QStringLiteral("account"), account < 0 ? QVariant() : QVariant(accounts[account]))
            .Bind(QStringLiteral("counter"), counter ? 1 : 0)
            .Bind(QStringLiteral("updated"), serverNow.addSecs(-minutesAgo * 60))
            .Exec();
    };
    // Takes a position in kGroups, not a database id.
    const auto addToGroup = [&](int group, int contact) {
        Sql(db, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                               "organization_sys) VALUES (:group, :contact, :org)"))
            .Bind(QStringLiteral("group"), groups[group])
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Exec();
    };

    // Contact ids by staff index, in the order of kStaff. The later tables reach people through
    // it, so it holds neither the administrator nor the guests.
    QVector<int> staff;
    // During a round result.staff is the index of the person being added. The extension, the age
    // of the status and the history pattern come from it, so it may be raised only at the end of
    // the round.
    for (const DemoPerson& person : kStaff) {
        const QString first = QString::fromLatin1(person.first);
        const QString last = QString::fromLatin1(person.last);
        const auto [contact, user] = addPerson(first, last, QString::fromLatin1(person.title),
                                               person.location, (first + u'.' + last).toLower());
        addToGroup(person.group, contact);
        if (person.secondGroup >= 0)
            addToGroup(person.secondGroup, contact);
        // Statuses get older down the table: 5 minutes for the first person, 12 for the second,
        // 173 for the last. AddStatusHistory must be given the same figure, or the history and the
        // current status would disagree about when the change happened.
        setStatus(contact, QString::fromLatin1(person.status), QString::fromLatin1(person.comment),
                  person.returnMinutes, 5 + 7 * result.staff, person.statusLocation, person.account,
                  person.counter != 0);
        AddStatusHistory(db, contact, user, result.staff, statuses, serverNow,
                         QString::fromLatin1(person.status), 5 + 7 * result.staff);
        staff << contact;
        ++result.staff;
    }
    // The customers the sales staff and the field technician look after, as their contacts in
    // sales or in support.
    QVector<int> contactTypes;
    // The order counts: position 0 is Sales and position 1 Support, and the representatives below
    // choose by these numbers.
    for (const char* description : {"Sales", "Support"})
        contactTypes << Insert(db,
                               QStringLiteral("INSERT INTO account_representative_types "
                                              "(organization_sys, description) VALUES (:org, "
                                              ":name) RETURNING account_representative_type_sys"),
                               {{QStringLiteral("org"), org},
                                {QStringLiteral("name"), QString::fromLatin1(description)}});
    // The technician is filed as a Support contact and the others as Sales.
    for (const auto& [person, account] : kRepresentatives)
        Sql(db, QStringLiteral("INSERT INTO account_representatives (account_sys, contact_sys, "
                               "organization_sys, account_representative_type_sys) "
                               "VALUES (:account, :contact, :org, :type)"))
            .Bind(QStringLiteral("account"), accounts[account])
            .Bind(QStringLiteral("contact"), staff[person])
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("type"), contactTypes[person == kTechnician ? 1 : 0])
            .Exec();

    // Added after the staff and not counted in result.staff, which is therefore 25 here and gives
    // the administrator a history pattern that follows on from the last staff member's.
    const auto [adminContact, adminUser] =
        addPerson(QStringLiteral("Demo"), QStringLiteral("Administrator"),
                  QStringLiteral("Administrator"), 0, result.adminUserName);
    setStatus(adminContact, QStringLiteral("In"), QString(), 0, 1);
    AddStatusHistory(db, adminContact, adminUser, result.staff, statuses, serverNow,
                     QStringLiteral("In"), 1);
    // In a group, so that staff find the administrator in the contact picker.
    addToGroup(0, adminContact);
    // Friends belong to a user but point to contacts, hence the administrator's user id beside the
    // staff's contact ids.
    for (int person : kAdminFriends)
        Sql(db, QStringLiteral("INSERT INTO friends (user_sys, contact_sys, organization_sys) "
                               "VALUES (:user, :contact, :org)"))
            .Bind(QStringLiteral("user"), adminUser)
            .Bind(QStringLiteral("contact"), staff[person])
            .Bind(QStringLiteral("org"), org)
            .Exec();
    // Guests: users marked as guests, signed in today (one already out again). Shortly after
    // midnight their times shrink into the minutes the day has had.
    int longestAgo = 0;
    // The longest stay sets one scale for all the times, so the order of arrivals and departures
    // is kept.
    for (const DemoGuest& guest : kGuests)
        longestAgo = qMax(longestAgo, guest.inMinutesAgo);
    const int minutesToday = serverNow.time().msecsSinceStartOfDay() / 60000;
    // At 01:30 the day has had 90 minutes and the longest stay is 180, so times are halved: 180
    // becomes 90, 120 becomes 60 and 95 becomes 47. The division can't be by zero, as it is
    // reached only when longestAgo is greater than minutesToday, which is at least 0.
    const auto todayAgo = [&](int minutes) {
        return longestAgo > minutesToday ? minutes * minutesToday / longestAgo : minutes;
    };
    // Guests get a contact and a user like the staff, but no group, no generated history and no
    // place in the staff vector.
    for (const DemoGuest& guest : kGuests) {
        const QString first = QString::fromLatin1(guest.first);
        const QString last = QString::fromLatin1(guest.last);
        const auto [contact, user] = addPerson(first, last, QStringLiteral("Guest"), 0,
                                               QStringLiteral("guest.") + last.toLower());
        // addPerson makes ordinary users, so the mark is set afterwards.
        Sql(db, QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = :user"))
            .Bind(QStringLiteral("user"), user)
            .Exec();
        // The status dates from the departure if the guest has left, otherwise from the arrival.
        // It uses the same scaled times as the guest log below, so the two agree.
        setStatus(contact, guest.outMinutesAgo > 0 ? QStringLiteral("Out") : QStringLiteral("In"),
                  QString(), 0,
                  todayAgo(guest.outMinutesAgo > 0 ? guest.outMinutesAgo : guest.inMinutesAgo));
        // A NULL date_time_out means that the guest is still in the building.
        Sql(db,
            QStringLiteral("INSERT INTO guest_log (organization_sys, contact_sys, company_name, "
                           "to_see_contact_sys, date_time_in, date_time_out) VALUES (:org, "
                           ":contact, :company, :host, :in, :out)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("company"), QString::fromLatin1(guest.company))
            .Bind(QStringLiteral("host"), staff[guest.visiting])
            .Bind(QStringLiteral("in"), serverNow.addSecs(-todayAgo(guest.inMinutesAgo) * 60))
            .Bind(QStringLiteral("out"),
                  guest.outMinutesAgo > 0
                      ? QVariant(serverNow.addSecs(-todayAgo(guest.outMinutesAgo) * 60))
                      : QVariant())
            .Exec();
    }
    // Only the administrator is given security groups here; staff and guests get none.
    for (int group : {rights::groups::Administrators, rights::groups::StatusAndCalendarManagers,
                      rights::groups::GroupStatusManagers, rights::groups::TimeRecordViewers,
                      rights::groups::StatusHistoryEditors, rights::groups::CustomerManagers})
        Sql(db, QStringLiteral("INSERT INTO user_security_groups (user_sys, security_group_sys) "
                               "VALUES (:user, :group)"))
            .Bind(QStringLiteral("user"), adminUser)
            .Bind(QStringLiteral("group"), group)
            .Exec();

    // The pay categories the time cards offer.
    for (const DemoPayrollType& type : kPayrollTypes)
        Sql(db, QStringLiteral("INSERT INTO payroll_types (organization_sys, payroll_type, "
                               "name_key, regular, overtime, doubletime, sick, vacation, holiday) "
                               "VALUES (:org, :name, :key, :regular, :overtime, :doubletime, "
                               ":sick, :vacation, :holiday)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), QString::fromLatin1(type.name))
            .Bind(QStringLiteral("key"), QString::fromLatin1(type.name).toCaseFolded())
            .Bind(QStringLiteral("regular"), type.flag == 0 ? 1 : 0)
            .Bind(QStringLiteral("overtime"), type.flag == 1 ? 1 : 0)
            .Bind(QStringLiteral("doubletime"), type.flag == 2 ? 1 : 0)
            .Bind(QStringLiteral("sick"), type.flag == 3 ? 1 : 0)
            .Bind(QStringLiteral("vacation"), type.flag == 4 ? 1 : 0)
            .Bind(QStringLiteral("holiday"), type.flag == 5 ? 1 : 0)
            .Exec();

    Sql(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, support_to_email, "
                           "show_location, marquee_text, marquee_scrolling) VALUES (:org, "
                           "'helpdesk@demo.example', 1, :marquee, 1)"))
        .Bind(QStringLiteral("org"), org)
        .Bind(
            QStringLiteral("marquee"),
            QStringLiteral("Welcome to the Quorvane demo: the summer party is on Friday at 5 PM."))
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
    // Ids by resource name, filled here because the events below name their resources.
    QHash<QString, int> resources;
    for (const DemoResourceType& type : kResourceTypes) {
        const int typeSys = Insert(
            db,
            QStringLiteral("INSERT INTO resource_types (organization_sys, name, description) "
                           "VALUES (:org, :name, :description) RETURNING resource_type_sys"),
            {{QStringLiteral("org"), org},
             {QStringLiteral("name"), QString::fromLatin1(type.name)},
             {QStringLiteral("description"), QString::fromLatin1(type.description)}});
        for (const DemoResource& resource : type.resources) {
            // Empty slots, such as the third pool car, would otherwise become resources without a
            // name.
            if (!resource.name)
                continue;
            resources.insert(
                QString::fromLatin1(resource.name),
                Insert(db,
                       QStringLiteral("INSERT INTO resources (organization_sys, "
                                      "resource_type_sys, name, unavailable) VALUES (:org, "
                                      ":type, :name, :inUse) RETURNING resource_sys"),
                       {{QStringLiteral("org"), org},
                        {QStringLiteral("type"), typeSys},
                        {QStringLiteral("name"), QString::fromLatin1(resource.name)},
                        {QStringLiteral("inUse"), resource.inUse}}));
        }
    }

    const QDate today = serverNow.date();
    // Turns a day counted from today and minutes after midnight into the text form stored in the
    // database. QTime wraps round at midnight, so the minutes must stay below 1440: 24 * 60 would
    // give 00:00 of the same day, not of the next. Example: day 1 and 9 * 60 + 90 give tomorrow at
    // 10:30.
    const auto at = [&](int day, int minute) {
        return Sql::DateTimeText(QDateTime(today.addDays(day), QTime(0, 0).addSecs(minute * 60)));
    };
    // Adds a planned status that shows on the company calendar. The event is the id of the event
    // it comes from, or a null QVariant for a status planned on its own.
    const auto addFutureStatus = [&](int contact, const QString& status, const QString& comment,
                                     const QString& start, const QString& end,
                                     const QVariant& event) {
        Sql(db, QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                               "status_sys, start_date, date_returning, comment, "
                               "company_calendar, event_sys, date_updated) VALUES (:contact, "
                               ":org, :status, :start, :end, :comment, 1, :event, :now)"))
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("status"), statuses.value(status))
            .Bind(QStringLiteral("start"), start)
            .Bind(QStringLiteral("end"), end)
            .Bind(QStringLiteral("comment"), comment)
            .Bind(QStringLiteral("event"), event)
            .Bind(QStringLiteral("now"), now)
            .Exec();
    };
    for (const DemoEvent& event : kEvents) {
        const QString start = at(event.day, event.startMinute);
        const QString end = at(event.day, event.startMinute + event.minutes);
        const QString name = QString::fromLatin1(event.name);
        // Stays null for an event without a status, and is then used neither in the event's row
        // nor for the attendees.
        const QString status = event.status ? QString::fromLatin1(event.status) : QString();
        // The status and the add_future_status mark go together: an event has both, or NULL and 0.
        // The returned id is needed for the resource and attendee rows that follow.
        const int eventSys = Insert(
            db,
            QStringLiteral("INSERT INTO events (organization_sys, event_name, event_description, "
                           "start_date, end_date, contact_sys, status_sys, add_future_status, "
                           "date_updated) VALUES (:org, :name, :description, :start, :end, "
                           ":contact, :status, :add, :now) RETURNING event_sys"),
            {{QStringLiteral("org"), org},
             {QStringLiteral("name"), name},
             {QStringLiteral("description"), QString::fromLatin1(event.description)},
             {QStringLiteral("start"), start},
             {QStringLiteral("end"), end},
             {QStringLiteral("contact"), staff[event.creator]},
             {QStringLiteral("status"),
              event.status ? QVariant(statuses.value(status)) : QVariant()},
             {QStringLiteral("add"), event.status ? 1 : 0},
             {QStringLiteral("now"), now}});
        for (const char* resource : event.resources) {
            if (resource)
                Sql(db, QStringLiteral("INSERT INTO event_resources (event_sys, resource_sys, "
                                       "organization_sys) VALUES (:event, :resource, :org)"))
                    .Bind(QStringLiteral("event"), eventSys)
                    .Bind(QStringLiteral("resource"),
                          resources.value(QString::fromLatin1(resource)))
                    .Bind(QStringLiteral("org"), org)
                    .Exec();
        }
        for (int person : event.attendees) {
            if (person < 0)
                continue;
            Sql(db, QStringLiteral("INSERT INTO event_contacts (event_sys, contact_sys, "
                                   "organization_sys) VALUES (:event, :contact, :org)"))
                .Bind(QStringLiteral("event"), eventSys)
                .Bind(QStringLiteral("contact"), staff[person])
                .Bind(QStringLiteral("org"), org)
                .Exec();
            // The attendee's status covers exactly the time of the event, carries its name as the
            // comment and keeps its id as the link between the two.
            if (event.status)
                addFutureStatus(staff[person], status, name, start, end, eventSys);
        }
    }
    // A global calendar owned by the administrator, with a case-folded key beside its name, as
    // users have.
    const int calendar =
        Insert(db,
               QStringLiteral("INSERT INTO calendar_headers (organization_sys, owner_user_sys, "
                              "calendar_name, calendar_name_key, global_calendar) VALUES (:org, "
                              ":user, :name, :key, 1) RETURNING calendar_header_sys"),
               {{QStringLiteral("org"), org},
                {QStringLiteral("user"), adminUser},
                {QStringLiteral("name"), QStringLiteral("Management Team")},
                {QStringLiteral("key"), QStringLiteral("Management Team").toCaseFolded()}});
    // The administrator is put in separately because kManagementTeam holds staff indexes, and the
    // administrator has none.
    QVector<int> members = {adminContact};
    for (int person : kManagementTeam)
        members << staff[person];
    for (int contact : members)
        Sql(db, QStringLiteral("INSERT INTO calendar_details (calendar_header_sys, contact_sys, "
                               "organization_sys) VALUES (:calendar, :contact, :org)"))
            .Bind(QStringLiteral("calendar"), calendar)
            .Bind(QStringLiteral("contact"), contact)
            .Bind(QStringLiteral("org"), org)
            .Exec();
    // These go through the same lambda as the event statuses, but with a null event.
    for (const DemoFutureStatus& future : kFutureStatuses)
        addFutureStatus(staff[future.person], QString::fromLatin1(future.status),
                        QString::fromLatin1(future.comment), at(future.day, future.startMinute),
                        at(future.lastDay, future.endMinute), QVariant());

    // Nothing above is committed before this point. The created mark is set only after the commit,
    // so a caller who sees it can rely on the data being there.
    transaction.Commit();
    result.created = true;
    return result;
}

} // namespace qvserver
