/*
 * Works the widgets of the admin form's customer tab and compares three things: the exact
 * statements a loopback gateway receives, the message boxes raised and the state the widgets end
 * in. Before each test, init restores the rights, gateway flags, routed answers, recorded boxes
 * and account collection, and cleanup unloads the form afterwards. Tests obtain the form through
 * Admin(), which also empties the request log. The longest matching route wins, so a test changes
 * one answer by routing a longer beginning, or replaces a default by routing the same one again.
 * Routes, m_answer and m_typed have to be set before the action that uses them.
 */
#include "Dialogs.h"
#include "QVAccounts.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RoutedAnswers.h"
#include "Screens.h"
#include "SecurityObjects.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The order matters: the values of the customer record routed in init are matched to these names
// by position.
const QStringList kCustomerColumns = {
    "AccountName", "AccountNumber", "Address1", "Address2", "City",
    "State",       "Zip",           "Country",  "Phone",    "Fax"};

// Five rows of which three have a name, so the list shows Acme, Brown & Co and Cole Ltd at rows 0,
// 1 and 2 with the keys 5, 7 and 9. The tests rely on these positions.
rowset::Recordset Customers()
{
    rowset::Recordset rows({"AccountName", "AccountSys"});
    rows.AddRow({"Acme", 5});
    rows.AddRow({"", 6}); // not listed
    rows.AddRow({"Brown & Co", 7});
    rows.AddRow({QVariant(), 8}); // not listed
    rows.AddRow({"Cole Ltd", 9});
    return rows;
}

// Joins each item's text and stored key, as in "Acme=5", so one comparison covers order, label and
// key.
QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items << list.item(row)->text() + "=" + list.item(row)->data(Qt::UserRole).toString();
    return items;
}

// The same form for a combo box, where the entry for adding a type reads "<Add New>=0".
QStringList ComboItems(const QComboBox& combo)
{
    QStringList items;
    for (int item = 0; item < combo.count(); ++item)
        items << combo.itemText(item) + "=" + combo.itemData(item).toString();
    return items;
}

// Making a row current is enough to set off the form's own handling, such as loading the
// customer's contacts, so the window need not be shown for it.
void SelectRow(QListWidget& list, int row)
{
    list.setCurrentRow(row);
}

} // namespace

// Needed to carry a recordset through a test data column and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(rowset::Recordset)

// The My Customers tab and its customer contacts against a loopback gateway page that answers
// each statement by its beginning.
class tst_AdminCustomers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enteringTheTabFillsTheListAndCombos();
    void newCustomerSaved();
    void editedCustomerRenamedOntoATakenName();
    void aSaveAnsweredWithoutAKeyFails_data();
    void aSaveAnsweredWithoutAKeyFails();
    void anEditWhoseLoadFailsReturnsToTheList();
    void deleteAsksAndRetires();
    void search();
    void phoneFormatting_data();
    void phoneFormatting();
    void aClickOnACustomerListsItsContacts();
    void theFocusAloneChoosesNoCustomer();
    void contactsAddSaveRemove();
    void keysLoadTheContactTheyMoveTo();
    void aContactSaveIsConfirmedOnlyOnSuccess();
    void newContactType_data();
    void newContactType();
    void contactRefusals();
    void aCustomerManagerGetsThisTabAlone();
    void screenshots();

private:
    frmQVAdmin& Admin();

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // Keeps a reference to m_server, which is why it is declared after it.
    RoutedAnswers m_answers{m_server};
    // Every box raised since init, in order, unless a test clears the list in between.
    QList<dialogs::BoxRequest> m_boxes;
    // The button reported for any box that is not an input box; deleteAsksAndRetires switches it
    // to No and back.
    int m_answer = dialogs::vbYes;
    // Text handed to input boxes. An empty text plays the part of a cancelled box.
    QString m_typed;
};

void tst_AdminCustomers::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        // An input box returns its text through the response pointer and OK as its result, so
        // m_answer applies only to the other boxes.
        if (box.kind == dialogs::BoxRequest::Input && box.response) {
            *box.response = m_typed;
            return int(dialogs::vbOK);
        }
        return m_answer;
    });
    // Replaces the sender of error reports with one that does nothing, since some tests provoke
    // errors on purpose.
    modQVErrorManagement::SetReportSender([](QString&) {});
    // The user key 77 and the organisation key 12 reappear in the expected statements, so changing
    // them here means changing those texts too.
    QVMain::ActiveUser().SetSignedIn(77, 88, 991);
    QVMain::ActiveOrganization().OrganizationSys = 12;
}

void tst_AdminCustomers::init()
{
    // aCustomerManagerGetsThisTabAlone replaces the rights, so they are set again for each test.
    QVMain::ActiveUser().SetRights({rights::Administrator});
    QVMain::Settings().SetWebAddress(m_server.Address());
    // The gateway object is shared by all tests, so flags changed by one of them are put back
    // here.
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_answers.Clear();
    // This beginning also matches "EXEC qv_GetAccounts 12,5", but the next route is longer and
    // wins there. Customer 7 has no record of its own and would be answered with the whole list.
    m_answers.Route("EXEC qv_GetAccounts 12", Customers());
    m_answers.Route("EXEC qv_GetAccounts 12,5",
                    Row(kCustomerColumns, {"Acme", "A-1", "1 Main St", "", "Springfield", "IL",
                                           "62701", "USA", "(217) 555-0100", "2175550101"}));
    // Reports every name as free except Cole Ltd, which the longer route below reports as taken.
    m_answers.Route("EXEC qv_AccountCheckExists", Row({"AccountNameExists"}, {0}));
    m_answers.Route("EXEC qv_AccountCheckExists 'Cole Ltd'", Row({"AccountNameExists"}, {1}));
    // Saves are answered with key 41, which is how newCustomerSaved recognises the new customer in
    // the collection.
    m_answers.Route("EXEC qv_InsertUpdateAccounts",
                    Row({"AccountSys", "AccountName"}, {41, "New"}));
    // Deleting customer 5 uses the same procedure with NULL and -1, so it needs a longer route to
    // be answered with its own key.
    m_answers.Route("EXEC qv_InsertUpdateAccounts 5, NULL, -1", Row({"AccountSys"}, {5}));
    // The nameless row 32 must not be listed, and Lee before Ames shows that the contact list
    // keeps the server's order.
    rowset::Recordset reps({"RepresentativeName", "AccountRepresentativeSys"});
    reps.AddRow({"Lee, Ann", 31});
    reps.AddRow({"", 32});
    reps.AddRow({"Ames, Al", 33});
    m_answers.Route("EXEC qv_GetAccountRepresentatives 5", reps);
    // Contact 21 and type 3 are the keys of "Ames, Al" and "Sales" in the lists below, so choosing
    // this row can select both combo entries.
    m_answers.Route(
        "EXEC qv_GetAccountRepresentatives 5,33",
        Row({"ContactSys", "AccountRepresentativeTypeSys", "Comment"}, {21, 3, "Main"}));
    m_answers.Route(
        "EXEC qv_GetAccountRepresentatives 5,31",
        Row({"ContactSys", "AccountRepresentativeTypeSys", "Comment"}, {22, 2, "Front desk"}));
    // Deliberately unsorted, with one contact lacking a last name and one lacking a first name, as
    // the combo box treats the two differently.
    rowset::Recordset contacts({"LastName", "FirstName", "ContactSys"});
    contacts.AddRow({"Lee", "Ann", 22});
    contacts.AddRow({"Ames", "Al", 21});
    contacts.AddRow({"", "Nobody", 23});
    contacts.AddRow({"Cole", "", 24});
    m_answers.Route("EXEC qv_GetContactList 12", contacts);
    rowset::Recordset types({"AccountRepresentativeDescription", "AccountRepresentativeTypeSys"});
    types.AddRow({"Billing", 2});
    types.AddRow({"Sales", 3});
    types.AddRow({"", 4});
    m_answers.Route("EXEC qv_GetAccountRepresentativeTypes 12", types);
    m_answers.Route("EXEC qv_InsertUpdateAccountReps", Row({"Success"}, {1}));
    m_answers.Route("EXEC qv_InsertUpdateRepresentativeTypes", Row({"Success"}, {1}));
    // An empty answer means that the contact type does not exist yet; newContactType routes a row
    // here for the opposite case.
    m_answers.Route("SELECT AccountRepresentativeDescription",
                    rowset::Recordset({"AccountRepresentativeDescription"}));
    m_boxes.clear();
    m_answer = dialogs::vbYes;
    m_typed.clear();
    // Only Acme is known to the client at the start, so a count of 1 after a refused save proves
    // that nothing was added.
    QVMain::Functions().ClearCollection(modQVMain::colAvailableAccounts());
    auto acme = std::make_shared<QVAccounts>();
    acme->AccountSys = 5;
    acme->AccountName = QStringLiteral("Acme");
    modQVMain::colAvailableAccounts().Add(acme, QStringLiteral("5"));
}

void tst_AdminCustomers::cleanup()
{
    // Widget texts, selections and the open panel would otherwise carry over into the next test.
    frmQVAdmin::Unload();
}

// Gives a loaded form with the customer tab in front and the list filled, so callers can select a
// row straight away. The log is cleared last, which keeps the statements sent while loading out of
// the tests' comparisons.
frmQVAdmin& tst_AdminCustomers::Admin()
{
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.EnsureLoaded();
    admin.ROZAdmin->SetCurrTab(frmQVAdmin::CustomersTab);
    m_server.ClearRequests();
    return admin;
}

void tst_AdminCustomers::enteringTheTabFillsTheListAndCombos()
{
    frmQVAdmin& admin = Admin();
    // Calls the switch handler directly, so its three statements are recorded after Admin() has
    // cleared the log.
    admin.ROZAdmin_Switch(frmQVAdmin::UsersTab, frmQVAdmin::CustomersTab);
    QCOMPARE(m_server.Statements(),
             (QStringList{"EXEC qv_GetAccounts 12", "EXEC qv_GetContactList 12",
                          "EXEC qv_GetAccountRepresentativeTypes 12"}));
    QCOMPARE(Items(*admin.lstMyCustomers), (QStringList{"Acme=5", "Brown & Co=7", "Cole Ltd=9"}));
    QCOMPARE(admin.lstMyCustomers->currentRow(), -1);
    // Sorted by label, although the server sent Lee first. The contact without a last name is left
    // out, while a missing first name leaves "Cole, " with its comma.
    QCOMPARE(ComboItems(*admin.cboCustomerContactName),
             (QStringList{"Ames, Al=21", "Cole, =24", "Lee, Ann=22"}));
    // The entry for adding a type comes first with key 0, so real types start at index 1, and the
    // nameless type 4 is dropped.
    QCOMPARE(ComboItems(*admin.cboCustomerContactType),
             (QStringList{"<Add New>=0", "Billing=2", "Sales=3"}));
    QCOMPARE(admin.cboCustomerContactType->currentIndex(), -1);
    // All of these act on a chosen customer or contact, so they stay disabled while no row is
    // current. New needs no selection and is checked separately.
    for (QWidget* w : std::initializer_list<QWidget*>{
             admin.cmdCustomerEdit, admin.cmdCustomerDelete, admin.lstCustomerContacts,
             admin.cboCustomerContactName, admin.cboCustomerContactType,
             admin.cmdCustomerContactAdd, admin.cmdCustomerContactSave,
             admin.cmdCustomerContactRemove})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(admin.cmdCustomerNew->isEnabled());
    QVERIFY(m_boxes.isEmpty());
}

void tst_AdminCustomers::newCustomerSaved()
{
    frmQVAdmin& admin = Admin();
    admin.cmdCustomerNew->click();
    // The form itself is not shown here, so isVisible() would be false; isVisibleTo asks whether
    // the panel would appear along with the form.
    QVERIFY(admin.fmeCustomerInformation->isVisibleTo(&admin));
    QVERIFY(admin.fmeCustomerList->isHidden());
    QCOMPARE(admin.txtCustomerCountry->text(), QStringLiteral("USA"));
    QVERIFY(admin.txtCustomerName->text().isEmpty());
    // The spaces and the apostrophe are there to show that the name is trimmed and the quote
    // doubled before it enters a statement.
    admin.txtCustomerName->setText(QStringLiteral(" O'Neil Ltd "));
    admin.txtCustomerCity->setText(QStringLiteral("Cork"));
    m_server.ClearRequests();
    admin.cmdCustomerSave->click();
    // A new customer has no key yet: the name check sends -1 and the save sends 0. The list is
    // reloaded only after the save.
    QCOMPARE(m_server.Statements(),
             (QStringList{"EXEC qv_AccountCheckExists 'O''Neil Ltd',12,-1",
                          "EXEC qv_InsertUpdateAccounts 0, 'O''Neil Ltd',1,77,'',12,'','','Cork',"
                          "'','','USA','',''",
                          "EXEC qv_GetAccounts 12"}));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt, QStringLiteral("The customer has been saved successfully"));
    QCOMPARE(m_boxes.first().title, QStringLiteral("Quorvane Customer Update"));
    QVERIFY(admin.fmeCustomerList->isVisibleTo(&admin));
    // The collection takes the key from the save's answer. The reloaded list cannot be the source,
    // as the routed rows contain no 41.
    QVERIFY(modQVMain::colAvailableAccounts().Contains("41"));
    QVERIFY(modQVMain::colAvailableAccounts().Contains("5"));
}

void tst_AdminCustomers::editedCustomerRenamedOntoATakenName()
{
    frmQVAdmin& admin = Admin();
    SelectRow(*admin.lstMyCustomers, 0);
    m_server.ClearRequests();
    admin.cmdCustomerEdit->click();
    // The record is fetched when Edit is clicked, because the list query returns only names and
    // keys.
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccounts 12,5"});
    QStringList shown;
    for (QLineEdit* box : {admin.txtCustomerName, admin.txtCustomerNumber, admin.txtCustomerCity,
                           admin.txtCustomerPhone, admin.txtCustomerFax})
        shown << box->text();
    // Phone and fax as stored, not formatted.
    QCOMPARE(shown, (QStringList{"Acme", "A-1", "Springfield", "(217) 555-0100", "2175550101"}));
    // Its own unchanged name is checked with its own key, so the server leaves it out.
    m_server.ClearRequests();
    admin.cmdCustomerSave->click();
    // The last argument is the customer's own key 5, where a new customer sends -1.
    QCOMPARE(m_server.Statements().first(),
             QStringLiteral("EXEC qv_AccountCheckExists 'Acme',12,5"));
    QVERIFY(m_server.Statements().at(1).startsWith(
        "EXEC qv_InsertUpdateAccounts 5,'Acme',1,77,'A-1',"));
    // Renamed onto another customer's name: refused, nothing saved, the panel stays.
    SelectRow(*admin.lstMyCustomers, 0);
    admin.cmdCustomerEdit->click();
    // This name matches the longer route from init, which answers that it exists.
    admin.txtCustomerName->setText(QStringLiteral("Cole Ltd"));
    m_server.ClearRequests();
    m_boxes.clear();
    admin.cmdCustomerSave->click();
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_AccountCheckExists 'Cole Ltd',12,5"});
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(
        m_boxes.first().prompt,
        QStringLiteral("That customer name already exists.\r\n\r\nPlease enter a unique name."));
    QVERIFY(admin.fmeCustomerInformation->isVisibleTo(&admin));
    QCOMPARE(admin.txtCustomerName->text(), QStringLiteral("Cole Ltd"));
    // Cancel keeps the list's selection and enabled buttons.
    admin.cmdCustomerCancel->click();
    QCOMPARE(admin.lstMyCustomers->currentRow(), 0);
    QVERIFY(admin.cmdCustomerEdit->isEnabled());
}

// The first two rows are server answers that hold no usable key. In the third the name stays
// blank, so the save is stopped by the form and the routed answer plays no part.
void tst_AdminCustomers::aSaveAnsweredWithoutAKeyFails_data()
{
    QTest::addColumn<rowset::Recordset>("answer");
    QTest::newRow("no row") << rowset::Recordset({"AccountSys", "AccountName"});
    QTest::newRow("key 0") << Row({"AccountSys", "AccountName"}, {0, "New"});
    QTest::newRow("blank name") << rowset::Recordset();
}

void tst_AdminCustomers::aSaveAnsweredWithoutAKeyFails()
{
    QFETCH(rowset::Recordset, answer);
    frmQVAdmin& admin = Admin();
    admin.cmdCustomerNew->click();
    if (QTest::currentDataTag() != QLatin1String("blank name"))
        admin.txtCustomerName->setText(QStringLiteral("New"));
    // Routed under the same beginning as in init, so it replaces that answer instead of competing
    // with it.
    m_answers.Route("EXEC qv_InsertUpdateAccounts", answer);
    admin.cmdCustomerSave->click();
    QCOMPARE(m_boxes.size(), 1);
    if (QTest::currentDataTag() == QLatin1String("blank name")) {
        QCOMPARE(m_boxes.first().prompt, QStringLiteral("The Customer Name cannot be blank."));
        QCOMPARE(m_boxes.first().title, QStringLiteral("Blank Customer Name"));
        QVERIFY(m_server.Statements().isEmpty() ||
                !m_server.Statements().last().contains("Insert"));
    } else {
        QCOMPARE(m_boxes.first().prompt, QStringLiteral("An error occurred.  Please try again."));
        QCOMPARE(m_boxes.first().title, QStringLiteral("Quorvane"));
    }
    QVERIFY(admin.fmeCustomerInformation->isVisibleTo(&admin));
    // Only the Acme entry from init may be left; a failed save must not add a customer to the
    // collection.
    QCOMPARE(modQVMain::colAvailableAccounts().Count(), 1);
}

void tst_AdminCustomers::anEditWhoseLoadFailsReturnsToTheList()
{
    frmQVAdmin& admin = Admin();
    // Longer than the list route, so opening customer 7 gets the right columns but no row, which
    // the form has to treat as a failed load.
    m_answers.Route("EXEC qv_GetAccounts 12,7", rowset::Recordset(kCustomerColumns));
    SelectRow(*admin.lstMyCustomers, 1);
    admin.cmdCustomerEdit->click();
    QVERIFY(admin.fmeCustomerList->isVisibleTo(&admin));
    QVERIFY(admin.fmeCustomerInformation->isHidden());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt, QStringLiteral("An error occurred.  Please try again."));
}

void tst_AdminCustomers::deleteAsksAndRetires()
{
    frmQVAdmin& admin = Admin();
    SelectRow(*admin.lstMyCustomers, 0);
    // Answers No first, so the question can be checked together with the fact that nothing is
    // sent.
    m_answer = dialogs::vbNo;
    m_server.ClearRequests();
    admin.cmdCustomerDelete->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt, QStringLiteral("Are you sure you want to delete\r\"Acme\"?"));
    QCOMPARE(m_boxes.first().title, QStringLiteral("Delete Customer?"));
    QCOMPARE(m_boxes.first().flags, int(dialogs::vbQuestion | dialogs::vbYesNo));
    QVERIFY(m_server.Statements().isEmpty());
    m_answer = dialogs::vbYes;
    admin.cmdCustomerDelete->click();
    // A delete is the save procedure called with NULL for the name and -1, followed by the user
    // key 77; the list is then reloaded.
    QCOMPARE(m_server.Statements(), (QStringList{"EXEC qv_InsertUpdateAccounts 5, NULL, -1, 77",
                                                 "EXEC qv_GetAccounts 12"}));
    // The collection is checked rather than the list, since the routed list answer still contains
    // Acme.
    QVERIFY(!modQVMain::colAvailableAccounts().Contains("5"));
    QVERIFY(!admin.cmdCustomerEdit->isEnabled());
    // A delete answered without a row is told and changes nothing.
    SelectRow(*admin.lstMyCustomers, 1);
    // An answer without a row counts as a failure. The route has to name customer 7, as the
    // general one would answer with a key.
    m_answers.Route("EXEC qv_InsertUpdateAccounts 7, NULL, -1", rowset::Recordset({"AccountSys"}));
    m_boxes.clear();
    m_server.ClearRequests();
    admin.cmdCustomerDelete->click();
    // The question comes first and the error second, hence last().
    QCOMPARE(m_boxes.last().prompt, QStringLiteral("An error occurred.  Please try again."));
    // No list query follows, so a failed delete leaves the three rows as they were.
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_InsertUpdateAccounts 7, NULL, -1, 77"});
    QCOMPARE(admin.lstMyCustomers->count(), 3);
}

void tst_AdminCustomers::search()
{
    frmQVAdmin& admin = Admin();
    // Key events and focus need a window that is really on screen, so this test shows the form.
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.txtCustomerSearch->setFocus();
    // Return in an empty search box must not send a query.
    QTest::keyClick(admin.txtCustomerSearch, Qt::Key_Return);
    QVERIFY(m_server.Statements().isEmpty());
    QTest::keyClicks(admin.txtCustomerSearch, QStringLiteral(" o'b "));
    QTest::keyClick(admin.txtCustomerSearch, Qt::Key_Return);
    // The typed text is trimmed and its quote doubled, and -1 stands where opening a customer
    // sends a key.
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccounts 12,-1,'o''b'"});
    // The text stays as typed, spaces included, and is selected so that the next search can
    // overwrite it.
    QCOMPARE(admin.txtCustomerSearch->selectedText(), QStringLiteral(" o'b "));
    m_server.ClearRequests();
    admin.cmdCustomerShowAll->click();
    QVERIFY(admin.txtCustomerSearch->text().isEmpty());
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccounts 12"});
    admin.hide();
}

// Each row gives the typed text, the text after leaving the box and whether typing alone moves the
// focus on to the fax box.
void tst_AdminCustomers::phoneFormatting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("movesOn");
    QTest::newRow("ten digits") << "2175550100"
                                << "(217) 555-0100" << true;
    // The focus moves on the number of characters, while formatting depends on the digits:
    // "555-123-45" has ten characters but eight digits, so the cursor moves on and the text stays
    // unchanged.
    QTest::newRow("ten characters, eight digits") << "555-123-45"
                                                  << "555-123-45" << true;
    // Seven characters do not move the focus; the dash is added only when the box is left.
    QTest::newRow("seven digits, on leaving") << "5550100"
                                              << "555-0100" << false;
    // A number made up of zeros is emptied on leaving.
    QTest::newRow("zeros, on leaving") << "000"
                                       << "" << false;
}

void tst_AdminCustomers::phoneFormatting()
{
    QFETCH(QString, typed);
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.cmdCustomerNew->click();
    admin.txtCustomerPhone->setFocus();
    QTest::keyClicks(admin.txtCustomerPhone, typed);
    QFETCH(bool, movesOn);
    // Has to be checked before the focus is set elsewhere, as the next line takes it away in
    // either case.
    QCOMPARE(admin.txtCustomerFax->hasFocus(), movesOn);
    // Makes the phone box lose the focus in the rows where typing did not, which sets off the
    // formatting.
    admin.txtCustomerCity->setFocus();
    QTEST(admin.txtCustomerPhone->text(), "after");
    admin.hide();
}

void tst_AdminCustomers::aClickOnACustomerListsItsContacts()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    QListWidget& list = *admin.lstMyCustomers;
    // A real click both selects the row and counts as a click, yet the contacts must be requested
    // only once.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(0)).center());
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccountRepresentatives 5"});
    QCOMPARE(admin.lstCustomerContacts->count(), 2);
    admin.hide();
}

// The focus entering the list while no customer is current (Cancel after New, Tab into the
// list) chooses nobody: nothing is loaded, Edit and Delete stay off; a key then chooses.
void tst_AdminCustomers::theFocusAloneChoosesNoCustomer()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    // Waits for the window to be active, not just exposed, because hasFocus() is true only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&admin));
    QListWidget& list = *admin.lstMyCustomers;
    QCOMPARE(list.currentRow(), -1);
    admin.cmdCustomerNew->click();
    m_server.ClearRequests();
    admin.cmdCustomerCancel->click();
    // Cancel hands the focus to the list, which is the situation being tested: focused, with no
    // row current.
    QVERIFY(list.hasFocus());
    QVERIFY(list.selectedItems().isEmpty());
    QVERIFY(m_server.Statements().isEmpty());
    QVERIFY(!admin.cmdCustomerEdit->isEnabled());
    QVERIFY(!admin.cmdCustomerDelete->isEnabled());
    QVERIFY(!admin.cboCustomerContactName->isEnabled());
    QVERIFY(SaveScreen(admin, QStringLiteral("frmQVAdmin-customers-focused")));

    // Tabbed into the rebuilt list.
    admin.cmdCustomerShowAll->click();
    QCOMPARE(list.currentRow(), -1);
    m_server.ClearRequests();
    // The reason tells the list that the focus arrived by the Tab key, as it would for a user.
    list.setFocus(Qt::TabFocusReason);
    QVERIFY(list.hasFocus());
    QVERIFY(m_server.Statements().isEmpty());
    QVERIFY(!admin.cmdCustomerEdit->isEnabled());

    // The test does not fix which row the key lands on, so only the beginning of the statement is
    // compared, without the customer key.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.selectedItems().size(), 1);
    QCOMPARE(m_server.Statements().size(), 1);
    QVERIFY(m_server.Statements().first().startsWith(
        QStringLiteral("EXEC qv_GetAccountRepresentatives ")));
    QVERIFY(admin.cmdCustomerEdit->isEnabled());
    admin.hide();
}

// Follows one customer contact through load, save, add and remove. The steps build on each other,
// and the log is cleared between them so that each comparison sees only its own statements.
void tst_AdminCustomers::contactsAddSaveRemove()
{
    frmQVAdmin& admin = Admin();
    SelectRow(*admin.lstMyCustomers, 0);
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccountRepresentatives 5"});
    // Kept in the server's order, unlike the sorted name combo, and without the nameless row 32.
    QCOMPARE(Items(*admin.lstCustomerContacts), (QStringList{"Lee, Ann=31", "Ames, Al=33"}));
    // Adding needs only a customer, whereas Save stays off until a contact is current.
    QVERIFY(admin.cmdCustomerContactAdd->isEnabled());
    QVERIFY(!admin.cmdCustomerContactSave->isEnabled());

    m_server.ClearRequests();
    admin.lstCustomerContacts->setCurrentRow(1); // raises the Click
    QCOMPARE(m_server.Statements(), QStringList{"EXEC qv_GetAccountRepresentatives 5,33"});
    // The answer holds only the keys 21 and 3, so the form has to find the matching combo entries
    // by their data.
    QCOMPARE(admin.cboCustomerContactName->currentText(), QStringLiteral("Ames, Al"));
    QCOMPARE(admin.cboCustomerContactType->currentText(), QStringLiteral("Sales"));
    QCOMPARE(admin.txtCustomerContactComment->text(), QStringLiteral("Main"));
    QVERIFY(admin.cmdCustomerContactSave->isEnabled() &&
            admin.cmdCustomerContactRemove->isEnabled());

    m_server.ClearRequests();
    admin.txtCustomerContactComment->setText(QStringLiteral("It's main"));
    admin.cmdCustomerContactSave->click();
    // Here 33 is the key of the current contact row, 5 the customer, and 21 and 3 the keys chosen
    // in the two combo boxes. The contacts are then reloaded.
    QCOMPARE(m_server.Statements(),
             (QStringList{"EXEC qv_InsertUpdateAccountReps 33,1,1,5,21,3,'It''s main'",
                          "EXEC qv_GetAccountRepresentatives 5"}));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt,
             QStringLiteral("The Customer contact was successfully saved."));
    QCOMPARE(m_boxes.first().title, QStringLiteral("Quorvane Customer Contact"));
    // Saving empties the fields and leaves no contact to save, so the next step starts from blank
    // entries.
    QVERIFY(admin.txtCustomerContactComment->text().isEmpty());
    QVERIFY(!admin.cmdCustomerContactSave->isEnabled());

    m_server.ClearRequests();
    // Index 2 is "Lee, Ann" with key 22. In the type combo, index 1 is Billing with key 2, because
    // index 0 is the entry for adding a type.
    admin.cboCustomerContactName->setCurrentIndex(2);
    admin.cboCustomerContactType->setCurrentIndex(1);
    admin.cmdCustomerContactAdd->click();
    // The leading 0 takes the place of the row key, which an added contact does not have yet.
    QCOMPARE(m_server.Statements(), (QStringList{"EXEC qv_InsertUpdateAccountReps 0,1,2,5,22,2,''",
                                                 "EXEC qv_GetAccountRepresentatives 5"}));

    admin.lstCustomerContacts->setCurrentRow(0);
    m_server.ClearRequests();
    admin.cmdCustomerContactRemove_Click();
    // Removing sends just the row's key and a 0, with none of the contact's details.
    QCOMPARE(m_server.Statements(), (QStringList{"EXEC qv_InsertUpdateAccountReps 31,0",
                                                 "EXEC qv_GetAccountRepresentatives 5"}));
    // Still only the box from the save: neither adding nor removing raised one.
    QCOMPARE(m_boxes.size(), 1);
}

// The keys move the current contact as a click does: Down from Lee loads Ames, and Save stores
// Ames with Ames's own contact, type and comment, not with the ones Lee's click had loaded.
void tst_AdminCustomers::keysLoadTheContactTheyMoveTo()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    SelectRow(*admin.lstMyCustomers, 0);
    QListWidget& contacts = *admin.lstCustomerContacts;
    // The click loads Lee's details first, so values left over from Lee would show up in the
    // statement compared at the end.
    QTest::mouseClick(contacts.viewport(), Qt::LeftButton, {},
                      contacts.visualItemRect(contacts.item(0)).center());
    QCOMPARE(admin.cboCustomerContactName->currentText(), QStringLiteral("Lee, Ann"));
    QCOMPARE(admin.txtCustomerContactComment->text(), QStringLiteral("Front desk"));
    QTest::keyClick(&contacts, Qt::Key_Down);
    QCOMPARE(contacts.currentRow(), 1);
    QCOMPARE(admin.cboCustomerContactName->currentText(), QStringLiteral("Ames, Al"));
    QCOMPARE(admin.cboCustomerContactType->currentText(), QStringLiteral("Sales"));
    QCOMPARE(admin.txtCustomerContactComment->text(), QStringLiteral("Main"));
    m_server.ClearRequests();
    admin.cmdCustomerContactSave->click();
    // value(0) gives an empty string when nothing was sent, so the comparison fails instead of
    // indexing an empty list.
    QCOMPARE(m_server.Statements().value(0),
             QStringLiteral("EXEC qv_InsertUpdateAccountReps 33,1,1,5,21,3,'Main'"));
    admin.hide();
}

void tst_AdminCustomers::aContactSaveIsConfirmedOnlyOnSuccess()
{
    frmQVAdmin& admin = Admin();
    // A row does come back, but with Success 0, so the form has to look at the value and not just
    // at the presence of a row.
    m_answers.Route("EXEC qv_InsertUpdateAccountReps", Row({"Success"}, {0}));
    SelectRow(*admin.lstMyCustomers, 0);
    admin.lstCustomerContacts->setCurrentRow(1);
    admin.cmdCustomerContactSave->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt,
             QStringLiteral("Sorry, the server did not store the customer contact."));
}

// Lists, for each typed name, the statements expected in order and the entry the combo box should
// show afterwards.
void tst_AdminCustomers::newContactType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("selected");
    const QString types = QStringLiteral("EXEC qv_GetAccountRepresentativeTypes 12");
    // Check, insert, reload. The routed type list already contains Sales, so the form can select
    // it after the reload.
    QTest::newRow("a new type")
        << "Sales" << false
        << QStringList{"SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes "
                       "WHERE OrganizationSys = 12 AND AccountRepresentativeDescription = 'Sales'",
                       "EXEC qv_InsertUpdateRepresentativeTypes 12,'Sales',77", types}
        << "Sales";
    // Nothing is inserted, but the types are reloaded and the combo box is left without a
    // selection. The name also shows the doubling of the quote.
    QTest::newRow("one that exists")
        << "O'Hara" << true
        << QStringList{"SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes "
                       "WHERE OrganizationSys = 12 AND AccountRepresentativeDescription = "
                       "'O''Hara'",
                       types}
        << "";
    // An empty text sends no statement and leaves the combo box on its first entry.
    QTest::newRow("cancelled") << "" << false << QStringList{} << "<Add New>";
}

void tst_AdminCustomers::newContactType()
{
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    frmQVAdmin& admin = Admin();
    SelectRow(*admin.lstMyCustomers, 0);
    // Has to be set beforehand, since choosing the first entry opens the input box at once.
    m_typed = typed;
    // Any returned row means that the type exists; otherwise the empty answer from init applies.
    if (exists)
        m_answers.Route("SELECT AccountRepresentativeDescription",
                        Row({"AccountRepresentativeDescription"}, {typed}));
    m_server.ClearRequests();
    // Index 0 is "<Add New>". No entry was selected before, so this counts as a change and raises
    // the prompt.
    admin.cboCustomerContactType->setCurrentIndex(0);
    QTEST(m_server.Statements(), "statements");
    QCOMPARE(m_boxes.first().kind, dialogs::BoxRequest::Input);
    QCOMPARE(m_boxes.first().prompt, QStringLiteral("Please type in a new contact type"));
    QCOMPARE(m_boxes.first().title, QStringLiteral("Quorvane Customer Type"));
    if (exists)
        QCOMPARE(
            m_boxes.last().prompt,
            QStringLiteral("That contact type already exists.  Please select it from the list"));
    else
        QCOMPARE(m_boxes.size(), 1);
    QTEST(admin.cboCustomerContactType->currentText(), "selected");
}

void tst_AdminCustomers::contactRefusals()
{
    frmQVAdmin& admin = Admin();
    SelectRow(*admin.lstMyCustomers, 0);
    m_server.ClearRequests();
    // Add is enabled once a customer is chosen, so it can be clicked. Save and Remove are disabled
    // without a current contact, and click() does nothing on a disabled button, so their handlers
    // are called directly.
    admin.cmdCustomerContactAdd->click();
    admin.cmdCustomerContactSave_Click();
    admin.cmdCustomerContactRemove_Click();
    QCOMPARE(m_boxes.size(), 3);
    QCOMPARE(m_boxes.at(0).prompt, QStringLiteral("Sorry, you must select a customer, contact, and "
                                                  "contact type before clicking add."));
    // Save refuses with the same text as Add, including its mention of "add".
    QCOMPARE(m_boxes.at(1).prompt, m_boxes.at(0).prompt);
    QCOMPARE(m_boxes.at(2).prompt, QStringLiteral("Sorry, you must select a customer and contact "
                                                  "before clicking remove."));
    QCOMPARE(m_boxes.at(0).flags, int(dialogs::vbOKOnly | dialogs::vbInformation));
    QVERIFY(m_server.Statements().isEmpty());
}

void tst_AdminCustomers::aCustomerManagerGetsThisTabAlone()
{
    QVMain::ActiveUser().SetRights({rights::CustomerManagement});
    // Set to show that the tab opens for a customer manager even while this setting is on.
    QVMain::Settings().DisableMyCustomers = true;
    // Taken straight from Form(), because Admin() would load the form and choose the tab before
    // the method under test runs.
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.LoadCustomerManagementTab();
    QList<bool> enabled;
    for (int tab = 0; tab < admin.ROZAdmin->TabCount(); ++tab)
        enabled << admin.ROZAdmin->TabEnabled(tab);
    // init does not reset this setting, and a failing QCOMPARE leaves the function at once, so it
    // is put back before the first comparison.
    QVMain::Settings().DisableMyCustomers = false;
    // One entry per tab in order; only index 4, the customer tab, may be enabled.
    QCOMPARE(enabled, (QList<bool>{false, false, false, false, true, false}));
    QCOMPARE(admin.ROZAdmin->CurrTab(), int(frmQVAdmin::CustomersTab));
    QVERIFY(admin.isVisible());
    QVERIFY(!admin.isModal());
    admin.hide();
}

// Saves a picture of the list with a chosen customer and one of the edit panel. It checks only
// that the pictures could be saved, not what they show.
void tst_AdminCustomers::screenshots()
{
    frmQVAdmin& admin = Admin();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    SelectRow(*admin.lstMyCustomers, 0);
    QVERIFY(SaveScreen(admin, QStringLiteral("frmQVAdmin-Customers")));
    admin.cmdCustomerEdit->click();
    QVERIFY(SaveScreen(admin, QStringLiteral("frmQVAdmin-Customers-Edit")));
    admin.cmdCustomerCancel->click();
}

QTEST_MAIN(tst_AdminCustomers)
#include "tst_admin_customers.moc"
