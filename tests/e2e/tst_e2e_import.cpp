#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "QVIndexTab.h"
#include "Recordset.h"
#include "frmQVImport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The user import against the real server: a file with a row missing a required value is
// stopped on the Confirm Import page; a file of new staff with groups and a location is
// imported, a taken user name refused, and the new users sign in and show on the board; a
// server that stops mid-run leaves a summary naming the rows written and not written.
class tst_E2EImport : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    QTemporaryDir m_dir;
    QStringList m_prompts;
    std::function<void(const dialogs::BoxRequest&)> m_onBox;

    void AnswerYes()
    {
        m_prompts.clear();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_prompts << box.title + QStringLiteral(": ") + box.prompt;
            if (m_onBox)
                m_onBox(box);
            return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
        });
    }

    QString WriteCsv(const QByteArray& rows)
    {
        const QString path = m_dir.filePath(QStringLiteral("staff.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write("UserName,Password,FirstName,LastName,EMailAddress,Group,Location\r\n" + rows);
        return path;
    }

    // Runs the wizard over the file up to the Summary page, answering every question Yes.
    static void Run(frmQVImport& wizard, const QString& path)
    {
        wizard.show();
        wizard.cmdNext_Click(0);
        wizard.txtImportFile->setText(path);
        wizard.cmdNext_Click(1);
        wizard.cmdNext_Click(2);
        wizard.cmdNext_Click(3);
    }

    int Users() const
    {
        return m_client.Scalar(QStringLiteral("SELECT count(*) FROM users")).toInt();
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }
    void init()
    {
        m_onBox = {};
        AnswerYes();
    }
    void cleanup() { m_client.SignOut(); }

    void aRowMissingARequiredValueStopsBeforeTheRun()
    {
        QVERIFY(m_client.SignIn("admin"));
        AnswerYes();
        const int before = Users();
        frmQVImport wizard;
        Run(wizard, WriteCsv("nell,Tide 42,Nell,O'Hara,nell@harbour.test,,\r\n"
                             "pip,Tide 43,Pip,,pip@harbour.test,,\r\n"));
        QCOMPARE(wizard.TabImport->CurrTab(), 3);
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY2(m_prompts[0].contains(QStringLiteral("Username: pip\r")),
                 qPrintable(m_prompts[0]));
        QCOMPARE(Users(), before);
    }

    void newStaffAreWrittenSignInAndShowOnTheBoard()
    {
        QVERIFY(m_client.SignIn("admin"));
        AnswerYes();
        const int before = Users();
        frmQVImport wizard;
        Run(wizard, WriteCsv("nell,Tide 42,Nell,O'Hara,nell@harbour.test,\"Harbour Crew, Night "
                             "Shift\",Quay's End\r\n"
                             "admin,Tide 43,Ann,Taken,ann@harbour.test,,\r\n"
                             "pip,Tide 44,Pip,Ahoy,pip@harbour.test,Harbour Crew,Quay's End\r\n"));
        QCOMPARE(wizard.TabImport->CurrTab(), 4);
        QVERIFY(wizard.cmdNext[4]->isEnabled());
        QCOMPARE(Users(), before + 2);
        QVERIFY2(m_prompts.filter(QStringLiteral("Existing User: ")).size() == 1,
                 qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(wizard.NotWrittenList(),
                 QStringLiteral("Row 3 (admin): not written: the user already exists"));
        QVERIFY(wizard.lblSuccessful->text() != QStringLiteral("The user import is complete!"));

        // Both new users sign in with their passwords and sit in their groups and location.
        QVERIFY(m_client.CanSignIn(QStringLiteral("nell"), QStringLiteral("Tide 42")));
        QVERIFY(m_client.CanSignIn(QStringLiteral("pip"), QStringLiteral("Tide 44")));
        QCOMPARE(m_client
                     .Scalar(QStringLiteral(
                         "SELECT count(*) FROM group_members m JOIN organization_groups g ON "
                         "g.group_sys = m.group_sys JOIN users u ON u.contact_sys = m.contact_sys "
                         "WHERE g.name IN ('Harbour Crew', 'Night Shift') "
                         "AND u.user_name IN ('nell', 'pip')"))
                     .toInt(),
                 3);
        QCOMPARE(m_client
                     .Scalar(QStringLiteral(
                         "SELECT count(DISTINCT c.organization_location_sys) FROM contacts c "
                         "JOIN organization_locations l ON l.organization_location_sys = "
                         "c.organization_location_sys WHERE l.location_name = 'Quay''s End' "
                         "AND c.last_name IN ('O''Hara', 'Ahoy')"))
                     .toInt(),
                 1);
        wizard.cmdNext_Click(4);
        ClientAgainstServer::RefreshBoard();
        QVERIFY(!ClientAgainstServer::BoardRow(QStringLiteral("O'Hara")).isEmpty());
        QVERIFY(!ClientAgainstServer::BoardRow(QStringLiteral("Ahoy")).isEmpty());
    }

    // Last: the server does not come back.
    void aServerStoppedMidRunLeavesASummaryOfEachRow()
    {
        QVERIFY(m_client.SignIn("admin"));
        AnswerYes();
        // The refusal of row 3 is the moment the server goes.
        m_onBox = [this](const dialogs::BoxRequest& box) {
            if (box.title == QStringLiteral("Existing User"))
                m_client.Server().Kill();
        };
        frmQVImport wizard;
        Run(wizard, WriteCsv("tom,Tide 45,Tom,Tern,tom@harbour.test,,\r\n"
                             "admin,Tide 46,Ann,Taken,ann@harbour.test,,\r\n"
                             "uma,Tide 47,Uma,Urchin,uma@harbour.test,,\r\n"
                             "vic,Tide 48,Vic,Vane,vic@harbour.test,,\r\n"));
        m_onBox = {};
        QCOMPARE(wizard.TabImport->CurrTab(), 4);
        QCOMPARE(wizard.NotWrittenList(),
                 QStringLiteral("Row 3 (admin): not written: the user already exists\n"
                                "Row 4 (uma): not written: no answer from the server\n"
                                "Row 5 (vic): not reached"));
        QVERIFY(wizard.lblImportCounts->text().startsWith(QStringLiteral("Written: 1 ")));
        QVERIFY(wizard.cmdNext[4]->isEnabled());
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM users WHERE user_name IN "
                                            "('tom', 'uma', 'vic')"))
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(tst_E2EImport)
#include "tst_e2e_import.moc"
