/*
 * Drives the calendar management window by calling its click handlers directly and checks each
 * outcome with SQL on the server's tables as well as in the window. Contacts are picked as tree
 * nodes and turned into their ContactSys texts, which are compared with the stored member list.
 * One answerer, installed at the start, replies to the message boxes and records their titles for
 * the refusal check. The test's second block opens a fresh window on the calendar the first block
 * stored, so the blocks must stay in this order.
 */
#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "QVContactSelectionTree.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "ctList.h"
#include "ctTree.h"
#include "frmQVCalendarManagement.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Company calendars against the real server: one saved with two members, a second of the same
// name refused, members toggled, the calendar deleted.
class tst_E2ECalManagement : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    // Filled by the answerer; cleared right before the step whose boxes are compared, so that
    // earlier titles do not count.
    QStringList m_titles;

    QString scalar(const QString& sql) const { return m_client.Scalar(sql).toString(); }

    // Matches the whole text of column 1, letter case included; -1 means the calendar is not
    // listed.
    static int Row(const frmQVCalendarManagement& window, const QString& name)
    {
        for (int row = 0; row < window.ctlCalendarName->RowCount(); ++row)
            if (window.ctlCalendarName->CellText(row, 1) == name)
                return row;
        return -1;
    }

    // The first contact nodes of the tree, by ContactSys, each once.
    static QList<int> ContactNodes(const ctTree& tree, int count)
    {
        QList<int> nodes;
        QStringList seen;
        for (int node = 0; node < tree.NodeCount() && nodes.size() < count; ++node) {
            const QString contact =
                QVMain::Functions().ParseString(tree.DataText(node), "|", 3).toString();
            // A contact can sit under several nodes. Without the seen list two ticks could hit the
            // same contact and save one member instead of two.
            if (tree.ItemData(node) == -1 && !seen.contains(contact)) {
                seen << contact;
                nodes << node;
            }
        }
        // Shorter than count when the tree runs out of distinct contacts.
        return nodes;
    }

    static QString ContactOf(const ctTree& tree, int node)
    {
        return QVMain::Functions().ParseString(tree.DataText(node), "|", 3).toString();
    }

    // The inner query sorts before the outer one joins with commas, so contacts 12 and 7 give
    // "7,12". With no rows group_concat yields NULL, which arrives here as an empty string.
    QString Members(const QString& name) const
    {
        return scalar("SELECT group_concat(d.contact_sys) FROM (SELECT d.contact_sys FROM "
                      "calendar_details d JOIN calendar_headers h ON h.calendar_header_sys = "
                      "d.calendar_header_sys WHERE h.calendar_name = '" +
                      name + "' ORDER BY d.contact_sys) d");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVMain::Settings().AutoStatusIn = false;
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        // The low three bits of the flags hold the button set: 36 is 32 + 4, and 36 & 7 leaves 4,
        // Yes/No, answered Yes. Every other set gets OK.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_titles << box.title;
            return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
        });
    }

    void companyCalendarLifecycle()
    {
        const QString name = QStringLiteral("Night Shift");
        QString first;
        QString second;
        QString third;
        {
            frmQVCalendarManagement window;
            ctTree& tree = *window.ucContactSelectionTree->ContactTree();
            const QList<int> nodes = ContactNodes(tree, 3);
            QCOMPARE(nodes.size(), 3);
            // Kept as texts outside the block because the second block needs them after this
            // window and its tree are gone.
            first = ContactOf(tree, nodes[0]);
            second = ContactOf(tree, nodes[1]);
            third = ContactOf(tree, nodes[2]);
            window.cmdAdd_Click();
            window.txtCalendarName->setText(name);
            tree.SetCheck(nodes[0], QVContactSelectionTree::SelectColumn, 1);
            tree.SetCheck(nodes[1], QVContactSelectionTree::SelectColumn, 1);
            window.cmdSave_Click();
            QVERIFY(Row(window, name) >= 0);
            QCOMPARE(scalar("SELECT count(*) FROM calendar_headers WHERE calendar_name = '" + name +
                            "'"),
                     QStringLiteral("1"));
            QStringList expected{first, second};
            // Sorted as numbers to match the query; as text "12" would come before "7".
            std::sort(expected.begin(), expected.end(),
                      [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            QCOMPARE(Members(name), expected.join(','));

            // The same name again, in other letter case, is refused.
            m_titles.clear();
            window.cmdAdd_Click();
            window.txtCalendarName->setText(name.toUpper());
            window.cmdSave_Click();
            // Comparing the whole list also proves that no second box came up.
            QCOMPARE(m_titles, QStringList{"Calendar Name Exists"});
            // The caption shows the new entry is still pending, so the click on this button below
            // abandons it and leaves the stored calendar alone.
            QCOMPARE(window.cmdDelete->text(), QStringLiteral("Ca&ncel"));
            // Lowering both sides counts either spelling, so 1 means the upper-case name was not
            // stored beside the first.
            QCOMPARE(scalar("SELECT count(*) FROM calendar_headers WHERE lower(calendar_name) = "
                            "lower('" +
                            name + "')"),
                     QStringLiteral("1"));
            window.blnPromptToSave = false;
            window.cmdDelete_Click();
        }
        {
            // Reopened: the members show; one taken out, another put in.
            frmQVCalendarManagement window;
            ctTree& tree = *window.ucContactSelectionTree->ContactTree();
            window.ctlCalendarName->SetSelectedRow(Row(window, name));
            window.ctlCalendarName_ItemClick(Row(window, name));
            // Relies on the new tree listing contacts in the same order as before, so that nodes 0
            // and 2 are again first and third.
            const QList<int> nodes = ContactNodes(tree, 3);
            QCOMPARE(tree.Check(nodes[0], QVContactSelectionTree::SelectColumn), 1);
            QCOMPARE(tree.Check(nodes[2], QVContactSelectionTree::SelectColumn), 0);
            tree.SetCheck(nodes[0], QVContactSelectionTree::SelectColumn, 0);
            tree.SetCheck(nodes[2], QVContactSelectionTree::SelectColumn, 1);
            window.cmdSave_Click();
            QStringList expected{second, third};
            std::sort(expected.begin(), expected.end(),
                      [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            QCOMPARE(Members(name), expected.join(','));

            window.ctlCalendarName->SetSelectedRow(Row(window, name));
            window.ctlCalendarName_ItemClick(Row(window, name));
            // A Yes/No question here is answered Yes by the answerer, so it does not hold up the
            // deletion.
            window.cmdDelete_Click();
            QCOMPARE(Row(window, name), -1);
            QCOMPARE(scalar("SELECT count(*) FROM calendar_headers WHERE calendar_name = '" + name +
                            "'"),
                     QStringLiteral("0"));
            QCOMPARE(Members(name), QString());
        }
    }
};

QTEST_MAIN(tst_E2ECalManagement)
#include "tst_e2e_calmanagement.moc"
