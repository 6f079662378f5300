// The customer accounts' test: its fixture and the test class, shared by its sources.
#pragma once

#include "DemoData.h"
#include "HostedDemoData.h"
#include "ProcedureContext.h"
#include "SecurityObjects.h"
#include "SmtpSink.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>
#include <memory>

using namespace qvserver;

namespace
{

const QString kPassPhrase = QStringLiteral("accounts test pass phrase");

// The vendor organisation (provider: a master administrator; vendoradmin: an administrator
// only), two customers with their own organisations (Bakery: its administrator and staff;
// Ferry: a master administrator of its own) and the installation's primary organisation,
// each with a customer account, and an intranet customer without an organisation. One
// dispatcher serves a hosted installation whose vendor is the vendor organisation, the other an
// intranet one, on the same database.
struct Fixture {
    explicit Fixture(TestDatabase& database, MailSettings mail = {}) : db(database)
    {
        const QSqlDatabase c = db.Db();
        vendor = SeedOrganization(c, QStringLiteral("Vendor"));
        bakery = SeedOrganization(c, QStringLiteral("Bakery"));
        ferry = SeedOrganization(c, QStringLiteral("Ferry"));
        primary = SeedOrganization(c, QStringLiteral("Primary"));
        Sql(c, QStringLiteral("UPDATE organizations SET primary_organization = 1 "
                              "WHERE organization_sys = :org"))
            .Bind(QStringLiteral("org"), primary)
            .Exec();
        provider = SeedUser(c, vendor, QStringLiteral("provider"), QStringLiteral("pw-provider"),
                            {rights::groups::MasterAdministrators});
        vendorAdmin = SeedUser(c, vendor, QStringLiteral("vendoradmin"),
                               QStringLiteral("pw-vendoradmin"), {rights::groups::Administrators});
        bakeryAdmin =
            SeedUser(c, bakery, QStringLiteral("bakeryadmin"), QStringLiteral("pw-bakeryadmin"),
                     {rights::groups::Administrators}, QStringLiteral("Baker"));
        bakeryStaff = SeedUser(c, bakery, QStringLiteral("bakerystaff"),
                               QStringLiteral("pw-bakerystaff"), {}, QStringLiteral("Bread"));
        ferryMaster =
            SeedUser(c, ferry, QStringLiteral("ferrymaster"), QStringLiteral("pw-ferrymaster"),
                     {rights::groups::MasterAdministrators});
        vendorAccount = Account(vendor, QStringLiteral("Vendor"));
        bakeryAccount = Account(bakery, QStringLiteral("Bakery"));
        ferryAccount = Account(ferry, QStringLiteral("Ferry"));
        primaryAccount = Account(primary, QStringLiteral("Primary"));
        intranetAccount = Account(QVariant(), QStringLiteral("Northwind"), 1);

        ProcedureSettings settings;
        settings.intranet = false;
        settings.vendorOrganizationSys = vendor;
        settings.payloadCipher = Encryption(kPassPhrase);
        settings.mail = mail;
        hosted = std::make_unique<TestDispatcher>(db, settings);
        settings.intranet = true;
        intranet = std::make_unique<TestDispatcher>(db, settings);
    }

    int Account(const QVariant& org, const QString& name, int intranetAccount = 0)
    {
        return Sql(db.Db(), QStringLiteral("INSERT INTO customer_accounts (organization_sys, "
                                           "organization_name, intranet, contact_first_name) "
                                           "VALUES (:org, :name, :intranet, 'Casey') "
                                           "RETURNING customer_account_sys"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("intranet"), intranetAccount)
            .Scalar()
            .toInt();
    }

    QString Token(TestDispatcher& calls, const QString& user)
    {
        return calls.SignIn(user, QStringLiteral("pw-") + user);
    }

    QVariant Scalar(const QString& sql, const QVariant& key)
    {
        return Sql(db.Db(), sql).Bind(QStringLiteral("key"), key).Scalar();
    }

    TestDatabase& db;
    int vendor = 0, bakery = 0, ferry = 0, primary = 0;
    SeededUser provider, vendorAdmin, bakeryAdmin, bakeryStaff, ferryMaster;
    int vendorAccount = 0, bakeryAccount = 0, ferryAccount = 0, primaryAccount = 0;
    int intranetAccount = 0;
    std::unique_ptr<TestDispatcher> hosted;
    std::unique_ptr<TestDispatcher> intranet;
};

inline QString Result(TestDispatcher& calls, const QString& statement, const QString& token)
{
    return FirstValue(CallLogged(calls, statement, token).rows, QStringLiteral("Result"));
}

// The account editor's 41 values, with the bare "," after the 29th and 30th.
struct EditorStatement {
    QString key = QStringLiteral("NULL");
    QString organization = QStringLiteral("NULL");
    QString name = QStringLiteral("Gull Marine");
    QString userName = QStringLiteral("gull.admin");
    QString password = QStringLiteral("'Gull-pass1'");
    QString updateOnly = QStringLiteral("0");
    QString card, expiry;
    QString representative = QStringLiteral("0");
    QString message = QStringLiteral("New customer");

    QString Statement() const
    {
        return QStringLiteral("EXEC qv_InsertUpdateTarquelCustomer %1, %2, %3, NULL, NULL, NULL, "
                              "'20240801 09:30', NULL, 'Gina', 'Gull', 'gina@gull.example', "
                              "'555-0101', NULL, '1 Pier', '', 'Gulltown', 'ME', '04000', 'USA', "
                              "%4, %5, %6, 500, 100, %10, %7, NULL, %8, %9,NULL,NULL, "
                              "NULL, 0, 'GULL', NULL, NULL, NULL, NULL, NULL, NULL, NULL")
            .arg(key, organization, SqlQuoted(name), SqlQuoted(userName), password, updateOnly,
                 SqlQuoted(card), SqlQuoted(expiry), representative, SqlQuoted(message));
    }
};

} // namespace

class CustomerAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CaptureServerLog(true); }
    void cleanupTestCase() { CaptureServerLog(false); }
    void masterAdministratorCounts_data();
    void masterAdministratorCounts();
    void accessByCallerAndMode_data() { AddBackendRows(); }
    void accessByCallerAndMode();
    void newAccountFromTheEditorsStatement_data() { AddBackendRows(); }
    void newAccountFromTheEditorsStatement();
    void vendorOnlyValuesComeOnlyFromVendorSessions_data() { AddBackendRows(); }
    void vendorOnlyValuesComeOnlyFromVendorSessions();
    void accountCardKeepsOnlyTheLastFourInTheClear_data() { AddBackendRows(); }
    void accountCardKeepsOnlyTheLastFourInTheClear();
    void accountFreeTextHoldsNoCardNumber_data() { AddBackendRows(); }
    void accountFreeTextHoldsNoCardNumber();
    void accountSearchFiltersAndShowsDisabled_data() { AddBackendRows(); }
    void accountSearchFiltersAndShowsDisabled();
    void ownAndPrimaryOrganizationsStayEnabled_data() { AddBackendRows(); }
    void ownAndPrimaryOrganizationsStayEnabled();
    void hostedDeleteRemovesUsersInOneTransaction_data() { AddBackendRows(); }
    void hostedDeleteRemovesUsersInOneTransaction();
    void notesSaveReadAndRefuse_data() { AddBackendRows(); }
    void notesSaveReadAndRefuse();
    void noteMessageHoldsNoCardNumber_data() { AddBackendRows(); }
    void noteMessageHoldsNoCardNumber();
    void userFormsOfAnotherOrganization_data() { AddBackendRows(); }
    void userFormsOfAnotherOrganization();
    void importWritesIntoAnotherOrganization_data() { AddBackendRows(); }
    void importWritesIntoAnotherOrganization();
    void passwordWriteResults_data() { AddBackendRows(); }
    void passwordWriteResults();
    void hostedDemoHasItsVendorAndAccounts_data() { AddBackendRows(); }
    void hostedDemoHasItsVendorAndAccounts();
};
