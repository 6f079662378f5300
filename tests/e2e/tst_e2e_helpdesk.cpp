#include "ClientAgainstServer.h"
#include "QVApplication.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SmtpSink.h"
#include "frmQVHelpDesk.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace
{

const QString kSent = QStringLiteral("Your request has been sent to the Help Desk.");
const QString kKept = QStringLiteral(
    "Your request could not be sent yet.  It has been kept and will be sent to the Help Desk as "
    "soon as the mail server takes it.");
const QString kNotSent = QStringLiteral("Your request could not be sent.  Please try again.");

} // namespace

// The Help Desk against the real server, Send clicked as the user clicks it: the window says
// whether the request was sent, kept in the server's outbox to go once a relay takes it, or
// neither; a sent or kept request closes the window.
class tst_E2EHelpDesk : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    // The relay refuses the mail to this colleague.
    SmtpSink m_sink{{.refused = QStringLiteral("ben.carter@demo.example")}};

    // Sends a request through the window; the box it shows, and whether the window stayed.
    QString Send(const QString& description, bool* stayed)
    {
        m_client.Clear();
        frmQVHelpDesk& desk = frmQVHelpDesk::Form();
        desk.show();
        desk.txtSubject->setText(QStringLiteral("Printer"));
        desk.txtDescription->setPlainText(description);
        QTest::mouseClick(desk.cmdSend, Qt::LeftButton);
        *stayed = frmQVHelpDesk::IsLoaded() && frmQVHelpDesk::Form().isVisible();
        frmQVHelpDesk::Unload();
        const QString box = m_client.Boxes().value(0);
        return box.mid(box.indexOf(QStringLiteral(": ")) + 2);
    }

    int Waiting()
    {
        return m_client
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE sent_at "
                                   "IS NULL AND given_up_at IS NULL"))
            .toInt();
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }

    void cleanup()
    {
        frmQVHelpDesk::Unload();
        m_client.SignOut();
    }

    // Without a relay: kept, once per request; past the user's share of mail: neither. Once a
    // relay is there the kept requests go, and a new one is sent; one the relay refuses is not.
    void saysWhatBecameOfTheRequest()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        bool stayed = false;
        for (int i = 1; i <= 10; ++i) {
            QCOMPARE(Send(QStringLiteral("The printer jams (%1).").arg(i), &stayed), kKept);
            QVERIFY(!stayed);
        }
        QCOMPARE(Waiting(), 10);
        QCOMPARE(Send(QStringLiteral("The printer jams again."), &stayed), kNotSent);
        QVERIFY(stayed);
        QCOMPARE(Waiting(), 10);

        m_client.SignOut();
        ServerProcess& server = m_client.Server();
        server.Terminate();
        server.AppendConfig(QStringLiteral("[mail]\nhost=127.0.0.1\nport=%1\n"
                                           "from=quorvane@server.test\n")
                                .arg(m_sink.Port())
                                .toUtf8());
        QVERIFY2(server.Start(true), qPrintable(server.Output()));
        m_client.Attach(server.Port());
        QCOMPARE(m_sink.WaitFor(10).size(), 10);
        QCOMPARE(Waiting(), 0);

        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        QCOMPARE(Send(QStringLiteral("The scanner is slow."), &stayed), kSent);
        QVERIFY(!stayed);
        const QList<SmtpSink::Mail> mails = m_sink.WaitFor(11);
        QCOMPARE(mails.size(), 11);
        QVERIFY(mails.last().Body().endsWith(QStringLiteral("The scanner is slow.")));

        // A colleague's address the relay refuses: not sent, and not kept (given up at once).
        QVMain::Settings().SupportToEmail = QStringLiteral("ben.carter@demo.example");
        QCOMPARE(Send(QStringLiteral("The fax is gone."), &stayed), kNotSent);
        QVERIFY(stayed);
        QCOMPARE(Waiting(), 0);
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT refusals FROM mail_outbox WHERE "
                                            "sent_at IS NULL AND given_up_at IS NOT NULL"))
                     .toInt(),
                 1);
        QCOMPARE(m_sink.Mails().size(), 11);
    }
};

int main(int argc, char* argv[])
{
    QVApplication app(argc, argv);
    tst_E2EHelpDesk test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_helpdesk.moc"
