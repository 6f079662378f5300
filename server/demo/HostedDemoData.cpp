#include "HostedDemoData.h"

#include "DemoData.h"
#include "PasswordHash.h"
#include "SecurityObjects.h"
#include "Sql.h"

namespace qvserver
{
namespace
{

const QString kVendorName = QStringLiteral("Quorvane Hosting");
const QString kDemoCompany = QStringLiteral("Quorvane Demo Company");

struct Person {
    qint32 contactSys = 0;
    qint32 userSys = 0;
};

class Seeder
{
public:
    Seeder(const QSqlDatabase& db, QString password, const QDateTime& now)
        : m_db(db), m_hash(HashPassword(password)), m_now(Sql::DateTimeText(now))
    {
    }

    // An organisation with the standard statuses.
    qint32 Organization(const QString& name, bool enabled)
    {
        const qint32 org =
            Sql(m_db, QStringLiteral("INSERT INTO organizations (org_name, current_value, "
                                     "date_added) VALUES (:name, :enabled, :now) "
                                     "RETURNING organization_sys"))
                .Bind(QStringLiteral("name"), name)
                .Bind(QStringLiteral("enabled"), enabled ? 1 : 0)
                .Bind(QStringLiteral("now"), m_now)
                .Scalar()
                .toInt();
        const char* statuses[] = {"In", "Out", "Unavailable"};
        for (int type = 1; type <= 3; ++type)
            Sql(m_db, QStringLiteral("INSERT INTO statuses (organization_sys, status, "
                                     "status_type_sys, sort_order) VALUES (:org, :name, :type, "
                                     ":type)"))
                .Bind(QStringLiteral("org"), org)
                .Bind(QStringLiteral("name"), QString::fromLatin1(statuses[type - 1]))
                .Bind(QStringLiteral("type"), type)
                .Exec();
        return org;
    }

    Person User(qint32 org, const QString& first, const QString& last, const QString& userName,
                qint32 group)
    {
        Person person;
        person.contactSys =
            Sql(m_db, QStringLiteral("INSERT INTO contacts (organization_sys, first_name, "
                                     "last_name, email_address, date_added) VALUES (:org, "
                                     ":first, :last, :email, :now) RETURNING contact_sys"))
                .Bind(QStringLiteral("org"), org)
                .Bind(QStringLiteral("first"), first)
                .Bind(QStringLiteral("last"), last)
                .Bind(QStringLiteral("email"), userName + QStringLiteral("@demo.example"))
                .Bind(QStringLiteral("now"), m_now)
                .Scalar()
                .toInt();
        person.userSys =
            Sql(m_db, QStringLiteral("INSERT INTO users (contact_sys, organization_sys, "
                                     "user_name, user_name_key, password_hash, date_added) "
                                     "VALUES (:contact, :org, :name, :key, :hash, :now) "
                                     "RETURNING user_sys"))
                .Bind(QStringLiteral("contact"), person.contactSys)
                .Bind(QStringLiteral("org"), org)
                .Bind(QStringLiteral("name"), userName)
                .Bind(QStringLiteral("key"), userName.toCaseFolded())
                .Bind(QStringLiteral("hash"), m_hash)
                .Bind(QStringLiteral("now"), m_now)
                .Scalar()
                .toInt();
        Sql(m_db, QStringLiteral("INSERT INTO user_security_groups (user_sys, "
                                 "security_group_sys) VALUES (:user, :group)"))
            .Bind(QStringLiteral("user"), person.userSys)
            .Bind(QStringLiteral("group"), group)
            .Exec();
        return person;
    }

    struct Account {
        QString name, key, first, last, userName, city, message;
        QVariant organizationSys;
        bool enabled = true;
        bool intranet = false;
        double purchase = 0, renewal = 0;
    };

    qint32 CustomerAccount(const Account& account, qint32 representative)
    {
        // Empty texts, never NULL.
        const auto text = [](const QString& value) {
            return value.isNull() ? QStringLiteral("") : value;
        };
        return Sql(m_db,
                   QStringLiteral(
                       "INSERT INTO customer_accounts (organization_sys, organization_name, "
                       "organization_key, sign_up_date, contact_first_name, contact_last_name, "
                       "contact_email, contact_phone, contact_user_name, city, country, "
                       "purchase_price, renewal_price, account_message, card_last_four, "
                       "card_expiration, account_rep_contact_sys, intranet, current_value) "
                       "VALUES (:org, :name, :key, :now, :first, :last, :email, '555-0100', "
                       ":user, :city, 'USA', :purchase, :renewal, :message, '4242', '1229', "
                       ":rep, :intranet, :enabled) RETURNING customer_account_sys"))
            .Bind(QStringLiteral("org"), account.organizationSys)
            .Bind(QStringLiteral("name"), account.name)
            .Bind(QStringLiteral("key"), account.key)
            .Bind(QStringLiteral("now"), m_now)
            .Bind(QStringLiteral("first"), account.first)
            .Bind(QStringLiteral("last"), account.last)
            .Bind(QStringLiteral("email"),
                  account.first.toLower() + QStringLiteral("@customer.example"))
            .Bind(QStringLiteral("user"), text(account.userName))
            .Bind(QStringLiteral("city"), account.city)
            .Bind(QStringLiteral("purchase"), account.purchase)
            .Bind(QStringLiteral("renewal"), account.renewal)
            .Bind(QStringLiteral("message"), text(account.message))
            .Bind(QStringLiteral("rep"), representative)
            .Bind(QStringLiteral("intranet"), account.intranet ? 1 : 0)
            .Bind(QStringLiteral("enabled"), account.enabled ? 1 : 0)
            .Scalar()
            .toInt();
    }

    void Note(qint32 account, qint32 type, const QString& message, qint32 author,
              const QVariant& assignee, const QVariant& due, const QVariant& status)
    {
        const QString today = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
        Sql(m_db, QStringLiteral("INSERT INTO customer_notes (customer_account_sys, "
                                 "customer_note_type_sys, message, note_date, "
                                 "created_by_user_sys, modified_by_user_sys, "
                                 "assigned_to_user_sys, to_do_due_date, to_do_status, "
                                 "date_created) VALUES (:account, :type, :message, :today, "
                                 ":author, :author, :assignee, :due, :status, :today)"))
            .Bind(QStringLiteral("account"), account)
            .Bind(QStringLiteral("type"), type)
            .Bind(QStringLiteral("message"), message)
            .Bind(QStringLiteral("today"), today)
            .Bind(QStringLiteral("author"), author)
            .Bind(QStringLiteral("assignee"), assignee)
            .Bind(QStringLiteral("due"), due)
            .Bind(QStringLiteral("status"), status)
            .Exec();
    }

private:
    QSqlDatabase m_db;
    QString m_hash;
    QString m_now;
};

} // namespace

HostedDemoResult EnsureHostedDemoData(const QSqlDatabase& db, const Dialect& dialect,
                                      const QString& password, const QDateTime& serverNow)
{
    HostedDemoResult result;
    result.providerUserName = QStringLiteral("provider");
    WriteTransaction transaction(db, dialect);
    const QVariant existing =
        Sql(db, QStringLiteral("SELECT MIN(organization_sys) FROM organizations "
                               "WHERE org_name = :name"))
            .Bind(QStringLiteral("name"), kVendorName)
            .Scalar();
    if (!existing.isNull()) {
        result.vendorOrganizationSys = existing.toInt();
        return result;
    }
    result.password = password.isEmpty() ? GeneratedDemoPassword() : password;
    Seeder seed(db, result.password, serverNow);

    const qint32 vendor = seed.Organization(kVendorName, true);
    const Person provider =
        seed.User(vendor, QStringLiteral("Pat"), QStringLiteral("Provider"),
                  result.providerUserName, rights::groups::MasterAdministrators);
    // Vendor staff without the master administrator's right: the accounts' representative.
    const Person sales = seed.User(vendor, QStringLiteral("Sam"), QStringLiteral("Sales"),
                                   QStringLiteral("vendor.sales"), rights::groups::Administrators);

    // The demo organisation is the installation's primary one.
    const QVariant demoCompany =
        Sql(db, QStringLiteral("SELECT MIN(organization_sys) FROM organizations "
                               "WHERE org_name = :name"))
            .Bind(QStringLiteral("name"), kDemoCompany)
            .Scalar();
    if (!demoCompany.isNull()) {
        Sql(db, QStringLiteral("UPDATE organizations SET primary_organization = 1 "
                               "WHERE organization_sys = :org"))
            .Bind(QStringLiteral("org"), demoCompany)
            .Exec();
        seed.CustomerAccount({kDemoCompany, QStringLiteral("DEMO"), QStringLiteral("Demo"),
                              QStringLiteral("Administrator"), QStringLiteral("admin"),
                              QStringLiteral("Harbour City"),
                              QStringLiteral("Primary organisation of this installation"),
                              demoCompany, true, false, 0, 0},
                             sales.contactSys);
    }

    const qint32 bakeryOrg = seed.Organization(QStringLiteral("Harbour Bakery"), true);
    seed.User(bakeryOrg, QStringLiteral("Beth"), QStringLiteral("Baker"),
              QStringLiteral("bakery.admin"), rights::groups::Administrators);
    seed.User(bakeryOrg, QStringLiteral("Ben"), QStringLiteral("Bread"),
              QStringLiteral("bakery.staff"), rights::groups::CustomerManagers);
    const qint32 bakery = seed.CustomerAccount(
        {QStringLiteral("Harbour Bakery"), QStringLiteral("BAKERY"), QStringLiteral("Beth"),
         QStringLiteral("Baker"), QStringLiteral("bakery.admin"), QStringLiteral("Harbour City"),
         QString(), bakeryOrg, true, false, 499, 99},
        sales.contactSys);

    const qint32 dentalOrg = seed.Organization(QStringLiteral("Lighthouse Dental"), false);
    seed.User(dentalOrg, QStringLiteral("Dana"), QStringLiteral("Dent"),
              QStringLiteral("dental.admin"), rights::groups::Administrators);
    const qint32 dental = seed.CustomerAccount(
        {QStringLiteral("Lighthouse Dental"), QStringLiteral("DENTAL"), QStringLiteral("Dana"),
         QStringLiteral("Dent"), QStringLiteral("dental.admin"), QStringLiteral("Port Light"),
         QStringLiteral("Disabled: renewal unpaid"), dentalOrg, false, false, 299, 59},
        sales.contactSys);

    seed.CustomerAccount({QStringLiteral("Northwind Traders"), QStringLiteral("NORTHWIND"),
                          QStringLiteral("Nora"), QStringLiteral("North"), QString(),
                          QStringLiteral("Windham"), QStringLiteral("Runs its own intranet server"),
                          QVariant(), true, true, 1999, 399},
                         sales.contactSys);

    const QString dueIn = serverNow.addDays(7).toString(QStringLiteral("yyyyMMdd 09:00"));
    seed.Note(bakery, 2, QStringLiteral("Asked about more user licences."), provider.userSys,
              QVariant(), QVariant(), QVariant());
    seed.Note(bakery, 100200, QStringLiteral("Send the renewal quote."), provider.userSys,
              sales.userSys, dueIn, 0);
    seed.Note(dental, 1, QStringLiteral("Disabled until the renewal is paid."), provider.userSys,
              QVariant(), QVariant(), QVariant());

    transaction.Commit();
    result.created = true;
    result.vendorOrganizationSys = vendor;
    return result;
}

} // namespace qvserver
