/*
 * Drives the admin form through its own widgets, signals and handlers, then reads the outcome back
 * from the resource tree, the customer list, the session's accounts and the recorded prompts. Each
 * test signs in, reinstalls the dialog answerer, shows the form and picks a tab; cleanup destroys
 * the form and signs out. The server is started once, so saved data outlives a test: the contact
 * test selects the customer that the customers test created, and must run after it.
 */
#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "QVAccounts.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVResourceTree.h"
#include "Twips.h"
#include "ctDropMenu.h"
#include "ctTree.h"
#include "frmQVAdmin.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The Resources and My Customers tabs against the real server: resource types and resources
// added, dragged, edited and deleted with their subtree; customers saved, renamed onto a taken
// name and deleted, with the customer list of the session kept in step; a contact type and a
// customer contact.
class tst_E2EResources : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    // Prompts in the order shown. Tests clear it before a step whose boxes they compare exactly or
    // count.
    QStringList m_prompts;
    // Reply to each input box. It is read when the box opens, so set it before the action that
    // opens one.
    QString m_typed;

    // Lets modal boxes return at once with no user present. Calling it again after SignIn drops
    // prompts recorded so far and makes this answerer the current one.
    void Answer()
    {
        m_prompts.clear();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_prompts << box.prompt;
            if (box.kind == dialogs::BoxRequest::Input && box.response) {
                *box.response = m_typed;
                return int(dialogs::vbOK);
            }
            // The low three bits hold the button set, the higher ones the icon and default button.
            // In VB's numbering vbYesNo 4 with vbQuestion 32 is 36, and 36 & 7 is 4. Answering Yes
            // lets confirmed deletions go ahead.
            return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
        });
    }

    static ctTree& Tree(frmQVAdmin& admin) { return *admin.ucResourceTree->ResourceTree(); }

    // Gives the first node whose column 1 matches exactly, or -1. Tests look a node up again after
    // each change instead of keeping an index.
    static int NodeNamed(frmQVAdmin& admin, const QString& name)
    {
        for (int node = 0; node < Tree(admin).NodeCount(); ++node)
            if (Tree(admin).CellText(node, 1) == name)
                return node;
        return -1;
    }

    // An empty result means a top-level node. The name must be in the tree, since the index goes
    // straight to Parent.
    static QString ParentName(frmQVAdmin& admin, const QString& name)
    {
        const int parent = Tree(admin).Parent(NodeNamed(admin, name));
        return parent < 0 ? QString() : Tree(admin).CellText(parent, 1);
    }

    // The right-click must come first: it alone carries the node that the entry then acts on, with
    // -1 for a click on no node. The popup is closed so it does not stay open. As used here, 2
    // adds a type, 3 a type below the node, 4 a resource below it, 6 edits and 7 deletes.
    static void Menu(frmQVAdmin& admin, int node, qint16 entry)
    {
        emit Tree(admin).RightClicked(node);
        admin.ctDropResourceMenu->Menu()->close();
        emit admin.ctDropResourceMenu->ItemClick(entry);
    }

    // Replays a drag without mouse events: the current node is the one dragged, and the drop point
    // is computed from the target's row.
    static void Drag(frmQVAdmin& admin, const QString& dragged, const QString& target)
    {
        ctTree& tree = Tree(admin);
        tree.SetCurrentNode(NodeNamed(admin, dragged));
        QTreeWidget* view = tree.View();
        QTreeWidgetItem* item = view->currentItem();
        // itemBelow follows the rows on display, so a target inside a collapsed branch is not met.
        // With no match, item stays the dragged row itself.
        for (QTreeWidgetItem* at = view->topLevelItem(0); at; at = view->itemBelow(at)) {
            if (at->text(0) == target)
                item = at;
        }
        // visualItemRect is relative to the viewport, while the handlers are given a position
        // within ucResourceTree.
        const QPoint centre =
            view->viewport()->mapTo(admin.ucResourceTree, view->visualItemRect(item).center());
        // The handlers take twips, 1440 to the inch: at 96 pixels per inch, 40 pixels are 600
        // twips.
        const int y = PixelsToTwips(centre.y());
        admin.ucResourceTree_DragOver(nullptr, 0, y, ctTree::DragOverNode);
        admin.ucResourceTree_DragDrop(nullptr, 0, y);
    }

    // Matches the exact text, case included. The -1 for a missing name would make setCurrentRow
    // select nothing.
    static int CustomerRow(frmQVAdmin& admin, const QString& name)
    {
        for (int row = 0; row < admin.lstMyCustomers->count(); ++row)
            if (admin.lstMyCustomers->item(row)->text() == name)
                return row;
        return -1;
    }

    // Looks in the session's list in memory, which is separate from the list widget and has to be
    // checked on its own.
    static bool Available(const QString& name)
    {
        for (const auto& account : modQVMain::colAvailableAccounts())
            if (account->AccountName == name)
                return true;
        return false;
    }

    // New is clicked first so that the save creates a customer instead of changing the one being
    // edited. The name is passed on with its blanks.
    void SaveCustomer(frmQVAdmin& admin, const QString& name)
    {
        admin.cmdCustomerNew->click();
        admin.txtCustomerName->setText(name);
        admin.txtCustomerCity->setText(QStringLiteral("Portsmouth"));
        admin.cmdCustomerSave->click();
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }
    void init() { Answer(); }
    void cleanup()
    {
        // Runs pending deleteLater calls before the form goes. Deleting a null pointer does
        // nothing, so a test that failed before creating the form is covered too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frmQVAdmin::IfLoaded();
        m_client.SignOut();
    }

    void resources()
    {
        QVERIFY(m_client.SignIn("admin"));
        Answer();
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::ResourcesTab);
        QVERIFY(Tree(admin).NodeCount() > 0);
        const int demoType = 0; // the first demo type, at the top
        const QString demoTypeName = Tree(admin).CellText(demoType, 1);
        // Negative item data is what the test expects of a type, which makes this node a fit drop
        // target.
        QVERIFY(Tree(admin).ItemData(demoType) < 0);

        Menu(admin, -1, 2);
        admin.txtResourceName->setText(QStringLiteral("E2E Vehicles"));
        admin.cmdResourceSave->click();
        QVERIFY2(NodeNamed(admin, "E2E Vehicles") >= 0, qPrintable(m_prompts.join('|')));
        Menu(admin, NodeNamed(admin, "E2E Vehicles"), 3);
        admin.txtResourceName->setText(QStringLiteral("E2E Vans"));
        admin.cmdResourceSave->click();
        QCOMPARE(ParentName(admin, "E2E Vans"), QStringLiteral("E2E Vehicles"));
        Menu(admin, NodeNamed(admin, "E2E Vans"), 4);
        admin.txtResourceName->setText(QStringLiteral("Van 1"));
        admin.txtResourceModelNumber->setText(QStringLiteral("V-1"));
        admin.cmdResourceSave->click();
        QCOMPARE(ParentName(admin, "Van 1"), QStringLiteral("E2E Vans"));
        // Three levels now exist, Vehicles, Vans and Van 1, and adding them raised no box.
        QVERIFY(m_prompts.isEmpty());

        // A drag under another type; a type under its own descendant is refused and told.
        Drag(admin, "Van 1", demoTypeName);
        QCOMPARE(ParentName(admin, "Van 1"), demoTypeName);
        QCOMPARE(Tree(admin).CellText(Tree(admin).CurrentNode(), 1), QStringLiteral("Van 1"));
        // Puts Van 1 back so that the later deletion has the full three levels to remove.
        Drag(admin, "Van 1", "E2E Vans");
        Drag(admin, "E2E Vehicles", "E2E Vans");
        // The list was empty before the drags, so this single entry also shows that the two
        // accepted moves were silent.
        QCOMPARE(m_prompts, QStringList{"Sorry, the server did not move it there."});
        QCOMPARE(ParentName(admin, "E2E Vans"), QStringLiteral("E2E Vehicles"));

        // An edit keeps the node where it is.
        Menu(admin, NodeNamed(admin, "E2E Vans"), 6);
        QCOMPARE(admin.txtResourceName->text(), QStringLiteral("E2E Vans"));
        admin.txtResourceName->setText(QStringLiteral("E2E Minivans"));
        admin.cmdResourceSave->click();
        QCOMPARE(ParentName(admin, "E2E Minivans"), QStringLiteral("E2E Vehicles"));
        QCOMPARE(ParentName(admin, "Van 1"), QStringLiteral("E2E Minivans"));
        // Opened only to read the model number after two moves and the parent's rename; Cancel
        // leaves without saving.
        Menu(admin, NodeNamed(admin, "Van 1"), 6);
        QCOMPARE(admin.txtResourceModelNumber->text(), QStringLiteral("V-1"));
        admin.cmdResourceCancel->click();

        // The type goes with everything below it.
        m_prompts.clear();
        Menu(admin, NodeNamed(admin, "E2E Vehicles"), 7);
        QVERIFY(m_prompts.first().contains("This will delete any Resources and Resource Types"));
        QCOMPARE(NodeNamed(admin, "E2E Vehicles"), -1);
        QCOMPARE(NodeNamed(admin, "E2E Minivans"), -1);
        QCOMPARE(NodeNamed(admin, "Van 1"), -1);
        QCOMPARE(m_prompts.size(), 1);
    }

    void customers()
    {
        QVERIFY(m_client.SignIn("admin"));
        Answer();
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::CustomersTab);
        QVERIFY(admin.lstMyCustomers->count() > 0);

        SaveCustomer(admin, QStringLiteral("E2E Customer"));
        QVERIFY2(m_prompts.contains("The customer has been saved successfully"),
                 qPrintable(m_prompts.join('|')));
        QVERIFY(CustomerRow(admin, "E2E Customer") >= 0);
        QVERIFY(Available("E2E Customer"));
        SaveCustomer(admin, QStringLiteral("  E2E Other  "));
        // Found without the blanks, so the name was trimmed on its way to the list.
        QVERIFY(CustomerRow(admin, "E2E Other") >= 0);

        // Renamed onto a taken name, blanks around it: refused.
        m_prompts.clear();
        admin.lstMyCustomers->setCurrentRow(CustomerRow(admin, "E2E Other"));
        admin.cmdCustomerEdit->click();
        QCOMPARE(admin.txtCustomerCity->text(), QStringLiteral("Portsmouth"));
        admin.txtCustomerName->setText(QStringLiteral(" E2E Customer "));
        admin.cmdCustomerSave->click();
        QCOMPARE(
            m_prompts,
            QStringList{"That customer name already exists.\r\n\r\nPlease enter a unique name."});
        // The refusal leaves the form in the same edit, so another name can be saved without
        // clicking Edit again.
        admin.txtCustomerName->setText(QStringLiteral("E2E Renamed"));
        admin.cmdCustomerSave->click();
        QVERIFY(CustomerRow(admin, "E2E Renamed") >= 0);
        QVERIFY(Available("E2E Renamed") && !Available("E2E Other"));

        // Search is a part of the name in any case.
        admin.txtCustomerSearch->setText(QStringLiteral("2e rEN"));
        // "2e ren" occurs in "e2e renamed" but not in "e2e customer", hence one row.
        admin.cmdCustomerSearch->click();
        QCOMPARE(admin.lstMyCustomers->count(), 1);
        // Restores the full list before rows are looked up again.
        admin.cmdCustomerShowAll->click();

        m_prompts.clear();
        admin.lstMyCustomers->setCurrentRow(CustomerRow(admin, "E2E Renamed"));
        admin.cmdCustomerDelete->click();
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(CustomerRow(admin, "E2E Renamed"), -1);
        QVERIFY(!Available("E2E Renamed"));
        // Its name is free again.
        SaveCustomer(admin, QStringLiteral("E2E Renamed"));
        QVERIFY(CustomerRow(admin, "E2E Renamed") >= 0);
    }

    void contactTypeAndRepresentative()
    {
        QVERIFY(m_client.SignIn("admin"));
        Answer();
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::CustomersTab);
        admin.lstMyCustomers->setCurrentRow(CustomerRow(admin, "E2E Customer"));
        QCOMPARE(admin.lstCustomerContacts->count(), 0);

        m_typed = QStringLiteral("E2E Liaison");
        // Selecting entry 0 asks for a new type in an input box, which m_typed answers.
        admin.cboCustomerContactType->setCurrentIndex(0);
        QCOMPARE(admin.cboCustomerContactType->currentText(), QStringLiteral("E2E Liaison"));
        // The same type again, in another case: it exists.
        m_prompts.clear();
        m_typed = QStringLiteral("e2e liaison");
        admin.cboCustomerContactType->setCurrentIndex(0);
        QVERIFY2(m_prompts.contains("That contact type already exists.  Please select it from "
                                    "the list"),
                 qPrintable(m_prompts.join('|')));
        // MatchFixedString ignores case and the default search does not. Equal indexes show that
        // no "e2e liaison" entry precedes the original.
        QCOMPARE(admin.cboCustomerContactType->findText("E2E Liaison", Qt::MatchFixedString),
                 admin.cboCustomerContactType->findText("E2E Liaison"));

        admin.cboCustomerContactType->setCurrentIndex(
            admin.cboCustomerContactType->findText("E2E Liaison"));
        admin.cboCustomerContactName->setCurrentIndex(0);
        const QString contact = admin.cboCustomerContactName->currentText();
        admin.txtCustomerContactComment->setText(QStringLiteral("Weekdays"));
        m_prompts.clear();
        admin.cmdCustomerContactAdd->click();
        QCOMPARE(m_prompts, QStringList{});
        QCOMPARE(admin.lstCustomerContacts->count(), 1);

        admin.lstCustomerContacts->setCurrentRow(0);
        admin.lstCustomerContacts_Click();
        QCOMPARE(admin.cboCustomerContactName->currentText(), contact);
        QCOMPARE(admin.cboCustomerContactType->currentText(), QStringLiteral("E2E Liaison"));
        QCOMPARE(admin.txtCustomerContactComment->text(), QStringLiteral("Weekdays"));
        admin.txtCustomerContactComment->setText(QStringLiteral("Mornings"));
        admin.cmdCustomerContactSave->click();
        QCOMPARE(m_prompts, QStringList{"The Customer contact was successfully saved."});
        // Selecting the row again reloads the fields, so the comment compared is not just the text
        // typed above.
        admin.lstCustomerContacts->setCurrentRow(0);
        admin.lstCustomerContacts_Click();
        QCOMPARE(admin.txtCustomerContactComment->text(), QStringLiteral("Mornings"));

        admin.cmdCustomerContactRemove->click();
        QCOMPARE(admin.lstCustomerContacts->count(), 0);
        // Still only the save message: removing a contact asks nothing.
        QCOMPARE(m_prompts.size(), 1);
    }
};

QTEST_MAIN(tst_E2EResources)
#include "tst_e2e_resources.moc"
