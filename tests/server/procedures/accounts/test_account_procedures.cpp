#include "AdminFixture.h"
#include "Sql.h"
#include "StorageError.h"

#include <QTest>

using namespace qvserver;

namespace
{

const QString kSave = QStringLiteral(
    "EXEC qv_InsertUpdateAccounts %1'%2',1,{manager},'%3',{org},'1 Quay','','Port','ST','12345',"
    "'Land','(555) 123-4567',''");

// A save of a new customer ("0, ") or of the customer of that key ("12,").
QString Save(const QString& keyPart, const QString& name, const QString& number = {})
{
    return kSave.arg(keyPart, name, number);
}

void Keep(AdminFixture& f, const QString& name, const rowset::Recordset& answer,
          const QString& column)
{
    f.keys.insert(name, FirstValue(answer, column).toInt());
    QVERIFY2(f.keys.value(name) > 0, qPrintable(name));
}

QStringList Names(AdminFixture& f, const QString& statement)
{
    return ColumnValues(f.Call(QStringLiteral("plain"), statement), QStringLiteral("AccountName"));
}

// Harbour and Riverside (customers), Sales (a contact type) and a representative of Harbour;
// Rival, its contact type and representative in the other organisation.
void Seed(AdminFixture& f)
{
    Keep(f, QStringLiteral("harbour"), f.Call(QStringLiteral("manager"), Save("0, ", "Harbour")),
         QStringLiteral("AccountSys"));
    Keep(f, QStringLiteral("riverside"),
         f.Call(QStringLiteral("manager"), Save("0, ", "Riverside")), QStringLiteral("AccountSys"));
    Keep(f, QStringLiteral("sales"),
         f.Call(QStringLiteral("manager"),
                QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {org},'Sales',{manager}")),
         QStringLiteral("AccountRepresentativeTypeSys"));
    Keep(f, QStringLiteral("rep"),
         f.Call(QStringLiteral("manager"),
                QStringLiteral("EXEC qv_InsertUpdateAccountReps 0,1,0,{harbour},{plainContact},"
                               "{sales},''")),
         QStringLiteral("AccountRepresentativeSys"));
    Keep(f, QStringLiteral("rival"),
         f.Call(QStringLiteral("bob"),
                QStringLiteral("EXEC qv_InsertUpdateAccounts 0, 'Rival',1,{bob},'',{otherOrg},'',"
                               "'','','','','','',''")),
         QStringLiteral("AccountSys"));
    Keep(f, QStringLiteral("rivalType"),
         f.Call(QStringLiteral("bob"),
                QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {otherOrg},'Sales',{bob}")),
         QStringLiteral("AccountRepresentativeTypeSys"));
    Keep(f, QStringLiteral("rivalRep"),
         f.Call(QStringLiteral("bob"),
                QStringLiteral("EXEC qv_InsertUpdateAccountReps 0,1,0,{rival},{bobContact},"
                               "{rivalType},''")),
         QStringLiteral("AccountRepresentativeSys"));
}

QStringList Everything(AdminFixture& f)
{
    return f.Stored(QStringLiteral("accounts"),
                    QStringLiteral("account_sys, organization_sys, account_name, account_number, "
                                   "current_value"),
                    QStringLiteral("1 = 1")) +
           f.Stored(QStringLiteral("account_representative_types"),
                    QStringLiteral("account_representative_type_sys, organization_sys, "
                                   "description"),
                    QStringLiteral("1 = 1")) +
           f.Stored(QStringLiteral("account_representatives"),
                    QStringLiteral("account_representative_sys, account_sys, contact_sys, "
                                   "account_representative_type_sys, comment, list_position"),
                    QStringLiteral("1 = 1"));
}

} // namespace

class AccountProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void customersAreSavedFoundAndRetired_data() { AddBackendRows(); }
    void customersAreSavedFoundAndRetired();
    void aRetiredCustomerStaysOnTheStatusesNamingIt_data() { AddBackendRows(); }
    void aRetiredCustomerStaysOnTheStatusesNamingIt();
    void representativesAndContactTypes_data() { AddBackendRows(); }
    void representativesAndContactTypes();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void readsOfAnotherOrganisationAreRefused_data() { AddBackendRows(); }
    void readsOfAnotherOrganisationAreRefused();
};

void AccountProceduresTest::customersAreSavedFoundAndRetired()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    // Customer management alone is enough; the name is stored trimmed.
    rowset::Recordset saved =
        f.Call(QStringLiteral("manager"), Save("0, ", "  Harbour Logistics "));
    QCOMPARE(ColumnNames(saved),
             QStringList({QStringLiteral("AccountSys"), QStringLiteral("AccountName")}));
    QCOMPARE(FirstValue(saved, QStringLiteral("AccountName")), QStringLiteral("Harbour Logistics"));
    Keep(f, QStringLiteral("harbour"), saved, QStringLiteral("AccountSys"));
    Keep(f, QStringLiteral("riverside"),
         f.Call(QStringLiteral("admin"), Save("0, ", "Riverside Dental")),
         QStringLiteral("AccountSys"));
    Keep(f, QStringLiteral("pier"), f.Call(QStringLiteral("admin"), Save("0, ", "Pier 50% Off")),
         QStringLiteral("AccountSys"));

    QCOMPARE(Names(f, QStringLiteral("EXEC qv_GetAccounts {org}")),
             QStringList({QStringLiteral("Harbour Logistics"), QStringLiteral("Pier 50% Off"),
                          QStringLiteral("Riverside Dental")}));
    // A part of the name, any case; the search's own wildcards are taken literally.
    const struct {
        const char* search;
        QStringList names;
    } searches[] = {
        {"ARB", {QStringLiteral("Harbour Logistics")}},
        {"de", {QStringLiteral("Riverside Dental")}},
        {"%", {QStringLiteral("Pier 50% Off")}},
        {"_", {}},
        {"",
         {QStringLiteral("Harbour Logistics"), QStringLiteral("Pier 50% Off"),
          QStringLiteral("Riverside Dental")}},
    };
    for (const auto& search : searches)
        QCOMPARE(Names(f, QStringLiteral("EXEC qv_GetAccounts {org},-1,'%1'")
                              .arg(QLatin1StringView(search.search))),
                 search.names);

    const rowset::Recordset one =
        f.Call(QStringLiteral("plain"), QStringLiteral("EXEC qv_GetAccounts {org},{harbour}"));
    QCOMPARE(one.RecordCount(), 1);
    QStringList details;
    for (const char* column : {"AccountName", "AccountNumber", "Address1", "Address2", "City",
                               "State", "Zip", "Country", "Phone", "Fax"})
        details << FirstValue(one, QLatin1StringView(column));
    QCOMPARE(details, QStringList({"Harbour Logistics", "", "1 Quay", "", "Port", "ST", "12345",
                                   "Land", "(555) 123-4567", ""}));

    // The name check leaves the customer itself out.
    const QString check = QStringLiteral("EXEC qv_AccountCheckExists 'Harbour Logistics',{org},%1");
    const QString exists = QStringLiteral("AccountNameExists");
    QCOMPARE(f.Number(QStringLiteral("plain"), check.arg(-1), exists), 1);
    QCOMPARE(f.Number(QStringLiteral("plain"), check.arg(QStringLiteral("{harbour}")), exists), 0);
    QCOMPARE(f.Number(QStringLiteral("plain"), check.arg(QStringLiteral("{riverside}")), exists),
             1);

    saved = f.Call(QStringLiteral("manager"), Save("{harbour},", "Harbour Freight", "A-2"));
    QCOMPARE(FirstValue(saved, QStringLiteral("AccountSys")), f.Fill("{harbour}"));
    QCOMPARE(FirstValue(saved, QStringLiteral("AccountName")), QStringLiteral("Harbour Freight"));
    // Renamed onto a taken name, or a new customer under it: refused, nothing changes.
    QCOMPARE(f.Number(QStringLiteral("manager"), Save("{harbour},", "Riverside Dental"),
                      QStringLiteral("AccountSys")),
             0);
    QCOMPARE(f.Number(QStringLiteral("manager"), Save("0, ", "Riverside Dental "),
                      QStringLiteral("AccountSys")),
             0);
    QCOMPARE(f.Stored(QStringLiteral("accounts"), QStringLiteral("account_name, account_number"),
                      QStringLiteral("organization_sys = {org}")),
             QStringList({QStringLiteral("Harbour Freight|A-2"), QStringLiteral("Pier 50% Off|"),
                          QStringLiteral("Riverside Dental|")}));
    // The constraint holds whoever writes.
    QVERIFY_THROWS_EXCEPTION(
        StorageError,
        Sql(db.Db(), QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                                    "VALUES (:o, 'Pier 50% Off')"))
            .Bind(QStringLiteral("o"), f.org)
            .Exec());

    // A delete answers the customer's key; it leaves the lists and frees the name.
    const QString retire = QStringLiteral("EXEC qv_InsertUpdateAccounts {riverside}, NULL, -1, "
                                          "{manager}");
    QCOMPARE(FirstValue(f.Call(QStringLiteral("manager"), retire), QStringLiteral("AccountSys")),
             f.Fill("{riverside}"));
    QCOMPARE(Names(f, QStringLiteral("EXEC qv_GetAccounts {org}")),
             QStringList({QStringLiteral("Harbour Freight"), QStringLiteral("Pier 50% Off")}));
    QCOMPARE(
        f.Call(QStringLiteral("plain"), QStringLiteral("EXEC qv_GetAccounts {org},{riverside}"))
            .RecordCount(),
        0);
    QCOMPARE(f.Number(QStringLiteral("manager"), retire, QStringLiteral("AccountSys")), 0);
    QCOMPARE(f.Number(QStringLiteral("plain"),
                      QStringLiteral("EXEC qv_AccountCheckExists 'Riverside Dental',{org},-1"),
                      exists),
             0);
    QVERIFY(f.Number(QStringLiteral("manager"), Save("0, ", "Riverside Dental"),
                     QStringLiteral("AccountSys")) > f.keys.value(QStringLiteral("riverside")));
}

void AccountProceduresTest::aRetiredCustomerStaysOnTheStatusesNamingIt()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    Seed(f);
    const int status = Sql(db.Db(), QStringLiteral("SELECT MIN(status_sys) FROM statuses WHERE "
                                                   "organization_sys = :o"))
                           .Bind(QStringLiteral("o"), f.org)
                           .Scalar()
                           .toInt();
    Sql(db.Db(),
        QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                       "status_sys, account_sys, date_updated) VALUES (:c, :o, :s, :a, "
                       "'2024-03-04 10:00:00') ON CONFLICT (contact_sys) DO UPDATE SET "
                       "status_sys = excluded.status_sys, account_sys = excluded.account_sys"))
        .Bind(QStringLiteral("c"), f.users.value(QStringLiteral("plain")).contactSys)
        .Bind(QStringLiteral("o"), f.org)
        .Bind(QStringLiteral("s"), status)
        .Bind(QStringLiteral("a"), f.keys.value(QStringLiteral("harbour")))
        .Exec();
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateAccounts {harbour}, NULL, -1, {admin}"),
                      QStringLiteral("AccountSys")),
             f.keys.value(QStringLiteral("harbour")));
    const rowset::Recordset status_ = f.Call(
        QStringLiteral("plain"), QStringLiteral("EXECUTE qv_GetContactStatus {plainContact}"));
    QCOMPARE(FirstValue(status_, QStringLiteral("CustomerAccountName")), QStringLiteral("Harbour"));
    QCOMPARE(Names(f, QStringLiteral("EXEC qv_GetAccounts {org}")),
             QStringList({QStringLiteral("Riverside")}));
}

void AccountProceduresTest::representativesAndContactTypes()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    Seed(f);
    const QString lookUp = QStringLiteral(
        "SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes WHERE "
        "OrganizationSys = {org} AND AccountRepresentativeDescription = '%1'");
    const QString description = QStringLiteral("AccountRepresentativeDescription");
    QCOMPARE(ColumnValues(f.Call(QStringLiteral("plain"), lookUp.arg(QStringLiteral("sALES"))),
                          description),
             QStringList({QStringLiteral("Sales")}));
    QCOMPARE(f.Call(QStringLiteral("plain"), lookUp.arg(QStringLiteral("Support"))).RecordCount(),
             0);
    // One type of a description per organisation, letter case aside.
    const QString addType =
        QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {org},'%1',{manager}");
    QCOMPARE(f.Number(QStringLiteral("manager"), addType.arg(QStringLiteral("SALES")),
                      QStringLiteral("AccountRepresentativeTypeSys")),
             0);
    Keep(f, QStringLiteral("support"),
         f.Call(QStringLiteral("admin"), addType.arg(QStringLiteral("Support"))),
         QStringLiteral("AccountRepresentativeTypeSys"));
    const rowset::Recordset types = f.Call(
        QStringLiteral("plain"), QStringLiteral("EXEC qv_GetAccountRepresentativeTypes {org}"));
    QCOMPARE(ColumnValues(types, description),
             QStringList({QStringLiteral("Sales"), QStringLiteral("Support")}));
    QCOMPARE(ColumnValues(types, QStringLiteral("AccountRepresentativeTypeSys")),
             QStringList({f.Fill("{sales}"), f.Fill("{support}")}));

    // Added at the end of the list with its place, by the session's user.
    const rowset::Recordset added =
        f.Call(QStringLiteral("manager"),
               QStringLiteral("EXEC qv_InsertUpdateAccountReps 0,1,1,{harbour},{adminContact},"
                              "{support},'Key contact'"));
    QCOMPARE(FirstValue(added, QStringLiteral("Success")), QStringLiteral("1"));
    Keep(f, QStringLiteral("second"), added, QStringLiteral("AccountRepresentativeSys"));
    QCOMPARE(f.Stored(QStringLiteral("account_representatives"),
                      QStringLiteral("changed_by_user_sys"),
                      QStringLiteral("account_representative_sys = {second}")),
             QStringList({f.Fill("{manager}")}));
    const QString list = QStringLiteral("EXEC qv_GetAccountRepresentatives {harbour}");
    rowset::Recordset representatives = f.Call(QStringLiteral("plain"), list);
    QCOMPARE(ColumnValues(representatives, QStringLiteral("RepresentativeName")),
             QStringList({QStringLiteral("Able, plain (Sales)"),
                          QStringLiteral("Tester, admin (Support)")}));
    QCOMPARE(ColumnValues(representatives, QStringLiteral("AccountRepresentativeSys")),
             QStringList({f.Fill("{rep}"), f.Fill("{second}")}));

    const rowset::Recordset one =
        f.Call(QStringLiteral("plain"),
               QStringLiteral("EXEC qv_GetAccountRepresentatives {harbour},{second}"));
    QCOMPARE(one.RecordCount(), 1);
    QCOMPARE(FirstValue(one, QStringLiteral("ContactSys")), f.Fill("{adminContact}"));
    QCOMPARE(FirstValue(one, QStringLiteral("AccountRepresentativeTypeSys")), f.Fill("{support}"));
    QCOMPARE(FirstValue(one, QStringLiteral("Comment")), QStringLiteral("Key contact"));

    // Saved as the first, of another type; the list follows the places.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateAccountReps {second},1,0,{harbour},"
                                     "{managerContact},{sales},'Main'"),
                      QStringLiteral("Success")),
             1);
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateAccountReps {rep},1,1,{harbour},"
                                     "{plainContact},{sales},''"),
                      QStringLiteral("Success")),
             1);
    representatives = f.Call(QStringLiteral("plain"), list);
    QCOMPARE(ColumnValues(representatives, QStringLiteral("RepresentativeName")),
             QStringList({QStringLiteral("Manning, manager (Sales)"),
                          QStringLiteral("Able, plain (Sales)")}));
    QCOMPARE(ColumnValues(representatives, QStringLiteral("Comment")),
             QStringList({QStringLiteral("Main"), QString()}));

    const QString remove = QStringLiteral("EXEC qv_InsertUpdateAccountReps {second},0");
    QCOMPARE(f.Number(QStringLiteral("manager"), remove, QStringLiteral("Success")), 1);
    QCOMPARE(f.Number(QStringLiteral("manager"), remove, QStringLiteral("Success")), 0);
    QCOMPARE(ColumnValues(f.Call(QStringLiteral("plain"), list),
                          QStringLiteral("AccountRepresentativeSys")),
             QStringList({f.Fill("{rep}")}));
}

void AccountProceduresTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("answer");
    const QString save = QStringLiteral("EXEC qv_InsertUpdateAccounts %1,'%2',1,{admin},'',%3,'',"
                                        "'','','','','','','%4'");
    const QString rep = QStringLiteral("EXEC qv_InsertUpdateAccountReps %1,1,%2,%3,%4,%5,''");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name, const char* who, const QString& statement,
                             const char* column, const char* answer = "0") {
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                << backend << QString::fromLatin1(who) << statement << QString::fromLatin1(column)
                << QString::fromLatin1(answer);
        };
        const QString org = QStringLiteral("{org}");
        row("a customer saved without either right", "plain",
            save.arg(QStringLiteral("0"), QStringLiteral("New"), org, QString()), "AccountSys");
        row("a customer deleted without either right", "plain",
            QStringLiteral("EXEC qv_InsertUpdateAccounts {harbour}, NULL, -1, {plain}"),
            "AccountSys");
        row("a contact type without either right", "plain",
            QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {org},'Other',{plain}"),
            "AccountRepresentativeTypeSys");
        row("a representative without either right", "plain",
            rep.arg("0", "1", "{harbour}", "{adminContact}", "{sales}"), "Success");
        row("a representative removed without either right", "plain",
            QStringLiteral("EXEC qv_InsertUpdateAccountReps {rep},0"), "Success");
        row("another organisation's customer saved", "admin",
            save.arg(QStringLiteral("{rival}"), QStringLiteral("Mine"), org, QString()),
            "AccountSys");
        row("another organisation's customer deleted", "admin",
            QStringLiteral("EXEC qv_InsertUpdateAccounts {rival}, NULL, -1, {admin}"),
            "AccountSys");
        row("a customer of another organisation's OrganizationSys", "admin",
            save.arg(QStringLiteral("0"), QStringLiteral("New"), QStringLiteral("{otherOrg}"),
                     QString()),
            "AccountSys");
        row("a customer without a name", "admin",
            save.arg(QStringLiteral("0"), QStringLiteral(" "), org, QString()), "AccountSys");
        row("a customer's fax too long", "admin",
            save.arg(QStringLiteral("0"), QStringLiteral("New"), org, QString(31, u'9')),
            "AccountSys");
        row("an unknown customer action", "admin",
            QStringLiteral("EXEC qv_InsertUpdateAccounts {harbour}, NULL, 2, {admin}"),
            "AccountSys");
        row("a name check against another organisation's customer", "admin",
            QStringLiteral("EXEC qv_AccountCheckExists 'Brand new',{org},{rival}"),
            "AccountNameExists", "1");
        row("a contact type of another organisation", "admin",
            QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {otherOrg},'Other',{admin}"),
            "AccountRepresentativeTypeSys");
        row("a contact type taken in another letter case", "admin",
            QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes {org},' sales ',{admin}"),
            "AccountRepresentativeTypeSys");
        row("a representative of another organisation's customer", "admin",
            rep.arg("0", "1", "{rival}", "{adminContact}", "{sales}"), "Success");
        row("a representative who is another organisation's contact", "admin",
            rep.arg("0", "1", "{harbour}", "{bobContact}", "{sales}"), "Success");
        row("a representative of another organisation's type", "admin",
            rep.arg("0", "1", "{harbour}", "{adminContact}", "{rivalType}"), "Success");
        row("a representative of a retired customer", "admin",
            rep.arg("0", "1", "{retired}", "{adminContact}", "{sales}"), "Success");
        row("a second representative of one contact", "admin",
            rep.arg("0", "1", "{harbour}", "{plainContact}", "{sales}"), "Success");
        row("a representative saved under another customer", "admin",
            rep.arg("{rep}", "0", "{riverside}", "{plainContact}", "{sales}"), "Success");
        row("a representative at a place beyond 16 bits", "admin",
            rep.arg("0", "32768", "{harbour}", "{adminContact}", "{sales}"), "Success");
        row("another organisation's representative removed", "admin",
            QStringLiteral("EXEC qv_InsertUpdateAccountReps {rivalRep},0"), "Success");
    }
}

void AccountProceduresTest::refusedWritesChangeNothing()
{
    QV_FETCH_BACKEND(db);
    QFETCH(QString, who);
    QFETCH(QString, statement);
    QFETCH(QString, column);
    QFETCH(QString, answer);
    AdminFixture f(db);
    Seed(f);
    Keep(f, QStringLiteral("retired"), f.Call(QStringLiteral("admin"), Save("0, ", "Gone")),
         QStringLiteral("AccountSys"));
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateAccounts {retired}, NULL, -1, {admin}"),
                      QStringLiteral("AccountSys")),
             f.keys.value(QStringLiteral("retired")));
    if (QTest::currentTestFailed())
        return;
    const QStringList before = Everything(f);
    const rowset::Recordset refused = f.Call(who, statement);
    QCOMPARE(refused.RecordCount(), 1);
    QCOMPARE(FirstValue(refused, column), answer);
    QCOMPARE(Everything(f), before);
}

void AccountProceduresTest::readsOfAnotherOrganisationAreRefused()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    Seed(f);
    for (const char* statement :
         {"EXEC qv_GetAccounts {otherOrg}", "EXEC qv_GetAccounts {org},{rival}",
          "EXEC qv_GetAccounts {otherOrg},-1,'R'", "EXEC qv_GetAccountRepresentatives {rival}",
          "EXEC qv_GetAccountRepresentatives {harbour},{rivalRep}",
          "EXEC qv_GetAccountRepresentativeTypes {otherOrg}",
          "SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes WHERE "
          "OrganizationSys = {otherOrg} AND AccountRepresentativeDescription = 'Sales'"})
        QVERIFY2(f.Call(QStringLiteral("admin"), QLatin1StringView(statement)).RecordCount() == 0,
                 statement);
}

QTEST_GUILESS_MAIN(AccountProceduresTest)
#include "test_account_procedures.moc"
