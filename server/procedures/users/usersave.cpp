#include "usersave.h"

#include "Arguments.h"
#include "CurrentStatus.h"
#include "PasswordHash.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "StatusRights.h"
#include "UserAdmin.h"
#include "customerusers.h"

namespace qvserver::procedures
{
namespace
{

// The contact's columns and the parameters that fill them.
const QVector<QPair<const char*, const char*>> kContactFields = {
    {"first_name", "strFirstName"},
    {"last_name", "strLastName"},
    {"job_title", "strPosition"},
    {"phone", "strPhone"},
    {"fax", "strFax"},
    {"cell", "strCell"},
    {"ext", "strExt"},
    {"email_address", "strEmailAddress"},
    {"pager", "strPager"},
    {"home_phone", "strHomePhone"},
    {"home_address", "strHomeAddress"},
    {"home_fax", "strHomeFax"},
    {"home_email", "strHomeEmail"},
    {"home_city", "strHomeCity"},
    {"home_state", "strHomeState"},
    {"home_zip", "strHomeZip"},
};

QVariant TextOrNull(const Arguments& arguments, const QString& name)
{
    const QString text = arguments.Text(name).trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant MobileCarrier(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 carrier = arguments.Int(QStringLiteral("MobileCarrierSys"));
    if (carrier < 1)
        return {};
    const QVariant known =
        Sql(context.Db(), QStringLiteral("SELECT mobile_carrier_sys FROM mobile_carriers "
                                         "WHERE mobile_carrier_sys = :carrier"))
            .Bind(QStringLiteral("carrier"), carrier)
            .Scalar();
    if (known.isNull())
        throw Refusal(QStringLiteral("mobile carrier %1 is not known").arg(carrier));
    return carrier;
}

// The receptionist's comment lives with the contact's current status; a contact without one
// is given the organisation's first Out status to hold it.
void WriteStaticComment(ProcedureContext& context, qint32 contactSys, const QString& comment)
{
    const auto update = [&] {
        Sql query(context.Db(), QStringLiteral("UPDATE contact_statuses SET static_comment = "
                                               ":comment WHERE contact_sys = :contact"));
        query.Bind(QStringLiteral("comment"), comment)
            .Bind(QStringLiteral("contact"), contactSys)
            .Exec();
        return query.RowsAffected() > 0;
    };
    if (update() || comment.isEmpty())
        return;
    WriteOutStatus(context, contactSys, context.ServerNowText());
    update();
}

qint32 InsertContact(ProcedureContext& context, const Arguments& arguments)
{
    QStringList columns = {QStringLiteral("organization_sys"), QStringLiteral("show_home_info"),
                           QStringLiteral("date_added")};
    QStringList placeholders = {QStringLiteral(":org"), QStringLiteral(":home"),
                                QStringLiteral(":now")};
    for (const auto& [column, parameter] : kContactFields) {
        columns << QString::fromLatin1(column);
        placeholders << u':' + QString::fromLatin1(column);
    }
    Sql insert(context.Db(), QStringLiteral("INSERT INTO contacts (%1) VALUES (%2) "
                                            "RETURNING contact_sys")
                                 .arg(columns.join(QStringLiteral(", ")),
                                      placeholders.join(QStringLiteral(", "))));
    insert.Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Bind(QStringLiteral("home"), arguments.Flag(QStringLiteral("ShowHomeInfo")) ? 1 : 0)
        .Bind(QStringLiteral("now"), context.ServerNowText());
    for (const auto& [column, parameter] : kContactFields)
        insert.Bind(QString::fromLatin1(column),
                    arguments.Text(QString::fromLatin1(parameter)).trimmed());
    return insert.Scalar().toInt();
}

void UpdateContact(ProcedureContext& context, const Arguments& arguments, qint32 contactSys)
{
    QStringList assignments = {QStringLiteral("show_home_info = :home")};
    for (const auto& [column, parameter] : kContactFields)
        assignments << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(column));
    Sql update(context.Db(), QStringLiteral("UPDATE contacts SET %1 WHERE contact_sys = :contact")
                                 .arg(assignments.join(QStringLiteral(", "))));
    update.Bind(QStringLiteral("home"), arguments.Flag(QStringLiteral("ShowHomeInfo")) ? 1 : 0)
        .Bind(QStringLiteral("contact"), contactSys);
    for (const auto& [column, parameter] : kContactFields)
        update.Bind(QString::fromLatin1(column),
                    arguments.Text(QString::fromLatin1(parameter)).trimmed());
    update.Exec();
}

// The user's own columns, as the call gives them.
struct UserFields {
    QString userName;
    QVariant userID;
    QVariant userPIN;
    QString msn;
    QString aim;
    QVariant mobileCarrier;
    int enabled = 1;
    int guest = 0;
};

Sql& BindUser(Sql& query, const UserFields& user)
{
    return query.Bind(QStringLiteral("name"), user.userName)
        .Bind(QStringLiteral("key"), user.userName.toCaseFolded())
        .Bind(QStringLiteral("id"), user.userID)
        .Bind(QStringLiteral("pin"), user.userPIN)
        .Bind(QStringLiteral("msn"), user.msn)
        .Bind(QStringLiteral("aim"), user.aim)
        .Bind(QStringLiteral("carrier"), user.mobileCarrier)
        .Bind(QStringLiteral("enabled"), user.enabled)
        .Bind(QStringLiteral("guest"), user.guest);
}

rowset::Recordset Answer(qint32 userSys, qint32 contactSys)
{
    return OneRow(
        {QStringLiteral("Success"), QStringLiteral("UserSys"), QStringLiteral("ContactSys")},
        {1, userSys, contactSys});
}

rowset::Recordset AddUser(ProcedureContext& context, const Arguments& arguments, UserFields user,
                          const QString& password)
{
    if (password.isEmpty())
        throw Refusal(QStringLiteral("a new user needs a password"));
    const qint32 contactSys = InsertContact(context, arguments);
    Sql insert(context.Db(),
               QStringLiteral("INSERT INTO users (contact_sys, organization_sys, user_name, "
                              "user_name_key, password_hash, user_id, user_pin, msn_account_name, "
                              "aim_account_name, mobile_carrier_sys, current_value, guest, "
                              "date_added) VALUES (:contact, :org, :name, :key, :hash, :id, :pin, "
                              ":msn, :aim, :carrier, :enabled, :guest, :now) RETURNING user_sys"));
    BindUser(insert, user)
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Bind(QStringLiteral("hash"), HashPassword(password))
        .Bind(QStringLiteral("now"), context.ServerNowText());
    const qint32 userSys = insert.Scalar().toInt();
    WriteFirstStatus(context.Db(), contactSys, context.UserSys(), context.ServerNowText());
    WriteStaticComment(context, contactSys,
                       arguments.Text(QStringLiteral("StaticComment")).trimmed());
    return Answer(userSys, contactSys);
}

rowset::Recordset UpdateUser(ProcedureContext& context, const Arguments& arguments, qint32 userSys,
                             UserFields user, const QString& password)
{
    const bool administrator = MayManageUsersOf(context, context.TargetOrganizationSys());
    const bool own = userSys == context.UserSys();
    if (!administrator && !own)
        throw Refusal(
            QStringLiteral("user %1 may not change user %2").arg(context.UserSys()).arg(userSys));
    RequireHoldsRightsOf(context, userSys);
    RequireContactOfUser(context, userSys, arguments.Int(QStringLiteral("lngContactSys")));
    Sql current(context.Db(), QStringLiteral("SELECT contact_sys, current_value, guest "
                                             "FROM users WHERE user_sys = :user"));
    current.Bind(QStringLiteral("user"), userSys).Exec();
    if (!current.Next())
        throw Refusal(QStringLiteral("user %1 vanished").arg(userSys));
    const qint32 contactSys = current.Value(0).toInt();
    const int wasEnabled = current.Value(1).toInt();
    const int wasGuest = current.Value(2).toInt();
    current.Query().finish();
    // Nobody disables himself; without the right, one's own guest flag stays too.
    if (own)
        user.enabled = wasEnabled;
    if (own && !administrator)
        user.guest = wasGuest;

    UpdateContact(context, arguments, contactSys);
    const QString hash = password.isEmpty() ? QString() : HashPassword(password);
    Sql update(context.Db(),
               QStringLiteral("UPDATE users SET user_name = :name, user_name_key = :key, "
                              "user_id = :id, user_pin = :pin, msn_account_name = :msn, "
                              "aim_account_name = :aim, mobile_carrier_sys = :carrier, "
                              "current_value = :enabled, guest = :guest%1 WHERE user_sys = :user")
                   .arg(hash.isEmpty() ? QString() : QStringLiteral(", password_hash = :hash")));
    BindUser(update, user).Bind(QStringLiteral("user"), userSys);
    if (!hash.isEmpty())
        update.Bind(QStringLiteral("hash"), hash);
    update.Exec();
    if (administrator || OrganizationSwitch(context.Db(), context.TargetOrganizationSys(),
                                            QStringLiteral("AllowReceptionistCommentEdit")))
        WriteStaticComment(context, contactSys,
                           arguments.Text(QStringLiteral("StaticComment")).trimmed());
    if (wasEnabled == 1 && user.enabled != 1)
        EndSessionsOf(context, userSys);
    return Answer(userSys, contactSys);
}

rowset::Recordset ExecInsertUpdateUser(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("lngUserSys"));
    const bool adding = userSys < 1;
    if (adding)
        RequireMayManageUsersOf(context, context.TargetOrganizationSys());
    UserFields user;
    user.userName = arguments.Text(QStringLiteral("strUserName")).trimmed();
    if (user.userName.isEmpty())
        throw Refusal(QStringLiteral("a user needs a user name"));
    if (UserNameTaken(context, user.userName, adding ? 0 : userSys))
        throw Refusal(QStringLiteral("the user name is taken"));
    user.userID = TextOrNull(arguments, QStringLiteral("strUserID"));
    if (UserIDTaken(context, user.userID.toString(), adding ? 0 : userSys))
        throw Refusal(QStringLiteral("the User ID is taken"));
    user.userPIN = TextOrNull(arguments, QStringLiteral("strUserPIN"));
    user.msn = arguments.Text(QStringLiteral("MSNAccountName")).trimmed();
    user.aim = arguments.Text(QStringLiteral("AIMAccountName")).trimmed();
    user.mobileCarrier = MobileCarrier(context, arguments);
    user.enabled = arguments.Flag(QStringLiteral("Enabled")) ? 1 : 0;
    user.guest = arguments.Flag(QStringLiteral("Guest")) ? 1 : 0;
    // Taken as sent: a password is never trimmed.
    const QString password = arguments.Text(QStringLiteral("strPassword"));
    return adding ? AddUser(context, arguments, user, password)
                  : UpdateUser(context, arguments, userSys, user, password);
}

Parameter Field(const char* name, int maxLength = 255)
{
    return Parameter::Text(QString::fromLatin1(name), maxLength).Nullable().Optional();
}

// A value the client always sends as a constant (0 or NULL); not used.
Parameter Unused(const char* name)
{
    return Parameter::Int(QString::fromLatin1(name)).EmptyIsNull().Optional();
}

} // namespace

Procedure InsertUpdateUser()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("lngUserSys"))
            .OwnedOrNone(OwnedKey::User)
            .EmptyIsNull()
            .Optional(),
        Parameter::Text(QStringLiteral("strUserName"), 100), Field("strPassword", 200),
        Parameter::Int(QStringLiteral("lngContactSys"))
            .OwnedOrNone(OwnedKey::Contact)
            .EmptyIsNull()
            .Optional(),
        Parameter::Int(QStringLiteral("strOrganizationSys")).Owned(OwnedKey::Organization),
        Field("strFirstName"), Field("strLastName"), Field("strPosition"), Field("strPhone"),
        Field("strFax"), Field("strCell"), Field("strExt"), Field("strEmailAddress"),
        Field("strPager"), Field("strHomePhone"), Field("strHomeAddress"), Field("strHomeFax"),
        Field("strHomeEmail"), Field("strHomeCity"), Field("strHomeState"), Field("strHomeZip"),
        Field("MSNAccountName"), Field("AIMAccountName"), Field("strUserID", 30),
        Field("strUserPIN", 30), Field("StaticComment", 100),
        Parameter::Flag(QStringLiteral("Enabled")).Optional(1),
        // Who acts is the session's user, whatever is sent.
        Unused("ActingUserSys"), Unused("Reserved29"),
        Parameter::Flag(QStringLiteral("ShowHomeInfo")).Optional(0), Unused("Reserved31"),
        Parameter::Flag(QStringLiteral("Guest")).Optional(0), Unused("Reserved33"),
        Unused("Reserved34"),
        Parameter::Int(QStringLiteral("MobileCarrierSys")).EmptyIsNull().Optional()};
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateUser;
    procedure.hashesPassword = true;
    procedure.refusalColumns = {QStringLiteral("Success"), QStringLiteral("UserSys"),
                                QStringLiteral("ContactSys")};
    procedure.refusalRow = {0, QVariant(), QVariant()};
    return procedure;
}

} // namespace qvserver::procedures
