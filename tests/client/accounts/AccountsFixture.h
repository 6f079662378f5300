#pragma once

#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "RowsetWriter.h"
#include "SecurityObjects.h"
#include "frmQVCustomerNoteManager.h"
#include "frmQVNewAccount.h"
#include "frmQVTarquelAdmin.h"
#include "modQVErrorManagement.h"

#include <QCoreApplication>
#include <QMap>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <functional>
#include <optional>

inline rowset::Recordset Rows(const QStringList& columns, const QList<QVector<QVariant>>& rows)
{
    rowset::Recordset rs(columns);
    for (const QVector<QVariant>& row : rows)
        rs.AddRow(row);
    return rs;
}

// One account of the search answer: the values the tests vary, the rest filled in.
struct ListedAccount {
    qint32 customerSys;
    QString name;
    QVariant organizationSys;
    int enabled;
    int intranet;
    int primary;
    QString message;
    QString signup;
    QString firstName = QStringLiteral("Ann");
    // Without a value the address is made from the name.
    std::optional<QString> email = std::nullopt;
};

inline rowset::Recordset Accounts(const QList<ListedAccount>& accounts)
{
    rowset::Recordset rs(
        {"TarquelCustomerSys",   "OrganizationName",  "OrganizationSys",     "OrganizationKey",
         "ContactFirstName",     "ContactLastName",   "ContactEmail",        "ContactPhone",
         "ContactExtension",     "ContactUserName",   "OrganizationAddress", "OrganizationAddress2",
         "OrganizationCity",     "OrganizationState", "OrganizationZip",     "OrganizationCountry",
         "SignupDate",           "SignUpDate",        "CurrentValue",        "Intranet",
         "PrimaryOrganization",  "AccountMessage",    "IPAddress",           "AccountRepName",
         "AccountRepContactSys", "PurchasePrice",     "RenewalPrice",        "CreditCardNumber",
         "CreditCardExpiration", "ContactPassword"});
    for (const ListedAccount& a : accounts)
        rs.AddRow({a.customerSys,
                   a.name,
                   a.organizationSys,
                   "K" + a.name.left(3),
                   a.firstName,
                   a.name.left(3),
                   a.email.value_or(a.name.left(3).toLower() + "@example.com"),
                   "5551234567",
                   "",
                   "admin" + QString::number(a.customerSys),
                   "1 Main St",
                   "",
                   "Reno",
                   "NV",
                   "89501",
                   "USA",
                   a.signup,
                   a.signup,
                   a.enabled,
                   a.intranet,
                   a.primary,
                   a.message,
                   "10.0.0.1",
                   "Becker, Anna",
                   12,
                   "100",
                   "50",
                   "",
                   "",
                   ""});
    return rs;
}

// The provider administrator Anna Becker (user 45, contact 12) of organisation 1, the gateway
// double answering each statement by the longest matching start, every box recorded and
// answered by the test.
class AccountsFixture
{
public:
    AccountsFixture()
    {
        ConnectClientEvents();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        modQVErrorManagement::SetReportSender([](QString&) {});
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& request) {
            boxes.append(request);
            return answer ? answer(request) : int(dialogs::vbYes);
        });
        gateway.SetResponder([this](const LocalHttpServer::Request& request) {
            const QString statement = RequestStatement(request);
            QString best;
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                if (statement.startsWith(it.key()) && it.key().size() > best.size())
                    best = it.key();
            return EncipheredAnswer(answers.value(best, m_empty));
        });
    }
    ~AccountsFixture() { dialogs::SetAnswerer({}); }

    bool Start() { return gateway.Start(); }

    // A fresh run in hosting-staff mode (vendor organisation 1) or in an intranet installation
    // (organisation 3), the usual answers, nothing recorded.
    void Reset(bool hosted, const QList<qint32>& rights = {rights::MasterAdministrator})
    {
        Unload();
        const qint32 organization = hosted ? 1 : 3;
        QVInstallation::SetVendorOrganizationSys(1);
        QVMain::ActiveUser().SetSignedIn(45, 12, 991);
        QVMain::ActiveUser().SetRights(rights);
        QVMain::ActiveContact().ContactSys = 12;
        QVMain::ActiveContact().UserSys = 45;
        QVMain::ActiveContact().EmailAddress = QStringLiteral("anna@vendor.example");
        QVMain::ActiveOrganization().OrganizationSys = organization;
        QVMain::ActiveOrganization().OrganizationName = QStringLiteral("Main Office");
        QVSettings& settings = QVMain::Settings();
        settings.SetWebAddress(gateway.Address());
        settings.Intranet = !hosted;
        QVDataAccess& data = QVMain::DataAccess();
        data.ConnectionEnabled = true;
        data.OnceConnected = true;
        data.blnErrored = false;
        answers.clear();
        Answer("EXEC qv_GetContactList ",
               Rows({"LastName", "FirstName", "ContactSys", "UserSys"},
                    {{"Becker", "Anna", 12, 45}, {"Cole", "Ben", 13, 46}}));
        Answer("EXEC qv_GetCustomerInformation NULL",
               Accounts({{57, "Zephyr Labs", 812, 1, 0, 0, "", "2024-03-05"},
                         {58, "Acme | Sons", 813, 0, 0, 0, "Pays late", "2024-03-05"},
                         {59, "Main Office", organization, 1, 0, 0, "", "2024-03-05"},
                         {60, "Primary Co", 1000, 1, 0, 1, "", "2024-03-05"},
                         {61, "Intra Net", 814, 1, 1, 0, "", "2024-03-05"}}));
        Answer("EXEC qv_GetCustomerInformation 57",
               Accounts({{57, "Zephyr Labs", 812, 1, 0, 0, "", "2024-03-05"}}));
        Answer("EXEC qv_EnableDisableDeleteAccount ", Rows({"Result"}, {{1}}));
        Answer("EXEC qv_GetTarquelCustomerNoteTypes",
               Rows({"TypeDescription", "TarquelCustomerNoteTypeSys", "UserSelectable"},
                    {{"Call", 5, 1}, {"ToDo", 100200, 1}, {"System", 7, 0}}));
        Answer("EXEC qv_GetTarquelCustomerNotes ",
               Rows({"TarquelCustomerNoteSys", "TarquelCustomerSys", "OrganizationName", "NoteDate",
                     "TarquelCustomerNoteTypeSys", "TypeDescription", "UserSelectable",
                     "CreatedByName", "ModifiedByName", "AssignedToName", "ToDoDueDate",
                     "ToDoStatus", "Message"},
                    {{9031, 57, "Zephyr Labs", "20240822", 100200, "ToDo", 1, "Becker, Anna",
                      "Becker, Anna", "Cole, Ben", "20240829 15:00", "0", " Send the contract "},
                     {9032, 57, "Zephyr Labs", "20240801", 7, "System", 0, "Becker, Anna",
                      "Becker, Anna", "", QVariant(), QVariant(), "Account opened"}}));
        Answer("qv_InsertUpdateTarquelCustomerNotes ", Rows({"Result"}, {{1}}));
        Answer(
            "EXEC qv_GetUserList ",
            Rows({"LastName", "FirstName", "Administrator", "MasterAdmin", "EMailAddress", "Phone",
                  "Ext", "UserName", "Password", "SecurityGroupList", "UserSys", "CurrentValue"},
                 {{"Lee", "Ann", 1, 0, "ann@zephyr.example", "555-1234", "", "alee", "********",
                   "10000000", 70, "1"},
                  {"Moe", "Sam", 0, 0, "sam@zephyr.example", "", "", "smoe", "", "", 71, "0"}}));
        Answer("EXEC qv_CheckUserExists ", Rows({"UserExists"}, {{0}}));
        Answer("EXEC qv_InsertUpdateTarquelCustomer ",
               Rows({"OrganizationSys", "TarquelCustomerSys"}, {{900, 77}}));
        Answer("qv_UsersRemove ", Rows({"Result"}, {{1}}));
        Answer("UPDATE Users SET Password", Rows({"Result"}, {{1}}));
        gateway.ClearRequests();
        boxes.clear();
        answer = {};
    }

    void Answer(const QString& start, const rowset::Recordset& rows)
    {
        answers[start] = rowset::WriteRowset(rows);
    }

    static void Unload()
    {
        delete frmQVNewAccount::IfLoaded();
        delete frmQVTarquelAdmin::IfLoaded();
        delete frmQVCustomerNoteManager::IfLoaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList Sent(const QString& start = QString()) const
    {
        return gateway.Statements().filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const dialogs::BoxRequest& box : boxes)
            titles << box.title;
        return titles;
    }

    RecordingGateway gateway;
    const QString m_empty = rowset::WriteRowset(rowset::Recordset(QStringList{"Nothing"}));
    QMap<QString, QString> answers;
    QList<dialogs::BoxRequest> boxes;
    std::function<int(const dialogs::BoxRequest&)> answer;
};
