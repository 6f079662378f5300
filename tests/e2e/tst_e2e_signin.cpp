#include "ClientAgainstServer.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "ServerProcess.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVMain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The whole sign-in with the shell's wiring installed and the user's settings read as at
// start-up, against the real server: every request of it is answered, so it never falls into
// the gateway's wait for a reconnection; and a request the server refuses on the way costs
// one wait, which the reconnect probe ends.
class tst_E2ESignIn : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;

    void VerifySignedIn()
    {
        const QVDataAccess& gateway = QVMain::DataAccess();
        QVERIFY(gateway.ConnectionEnabled);
        QVERIFY(!gateway.blnErrored);
        QVERIFY(QVMain::ActiveUser().ValidUser());
        QVERIFY(QVMain::ActiveContact().ContactSys > 0);
        QVERIFY(frmQVView::IsLoaded() && frmQVView::Form().isVisible());
        QVERIFY(!frmQVMain::Form().TrayTip().contains(modQVMain::ServerUnavailableTip()));
        QVERIFY(!frmQVMain::Form().tmrReconnectNetwork->isActive());
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }

    void cleanup() { m_client.SignOut(); }

    void signInCompletesWithoutAReconnectWait_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("administrator") << "admin";
        QTest::newRow("staff") << "anna.becker";
        QTest::newRow("staff without rights") << "liam.moreau";
    }
    void signInCompletesWithoutAReconnectWait()
    {
        QFETCH(QString, user);
        m_client.Clear();
        QElapsedTimer took;
        took.start();
        QVERIFY2(m_client.SignIn(user), "the sign-in did not complete");
        QVERIFY2(!m_client.ReconnectSeen(), "the sign-in waited for a reconnection");
        QVERIFY(took.elapsed() < 10000);
        VerifySignedIn();
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join(u'\n')));
        QVERIFY2(m_client.Boxes().isEmpty(), qPrintable(m_client.Boxes().join(u'\n')));
    }

    // A disabled user is told so with the right password only; a wrong one gets the usual
    // answer. Neither signs in.
    void aDisabledUserIsToldSoWithTheRightPasswordOnly()
    {
        m_client.Scalar(QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = "
                                       "'liam.moreau'"));
        const struct {
            QString password;
            QString box;
        } cases[] = {
            {QString::fromLatin1(ServerProcess::kDemoPassword),
             QStringLiteral("Your user account has been disabled.  Please contact your "
                            "administrator.")},
            {QStringLiteral("not-the-password"),
             QStringLiteral("The User Name or Password you entered is incorrect.  Please try "
                            "again.")},
        };
        for (const auto& c : cases) {
            m_client.Clear();
            frmQVLogin& window = frmQVLogin::Form();
            window.show();
            window.txtUserName->setText(QStringLiteral("liam.moreau"));
            window.txtPassword->setText(c.password);
            window.cmdOK->click();
            QVERIFY(!QVMain::ActiveUser().ValidUser());
            QCOMPARE(m_client.Boxes().size(), 1);
            QVERIFY2(m_client.Boxes()[0].endsWith(c.box), qPrintable(m_client.Boxes()[0]));
        }
        frmQVLogin::Unload();
        m_client.Scalar(QStringLiteral("UPDATE users SET current_value = 1 WHERE user_name = "
                                       "'liam.moreau'"));
        QVERIFY(m_client.SignIn(QStringLiteral("liam.moreau")));
    }

    // A gateway in front of the server that refuses one statement of the sign-in as the
    // server refuses a statement it cannot read; the rest goes through.
    void refusedRequestCostsOneReconnectWait()
    {
        LocalHttpServer front;
        QVERIFY(front.Start());
        int refused = 0;
        front.SetResponder([&](const LocalHttpServer::Request& request) {
            if (RequestStatement(request).contains(QLatin1String("qv_GetContactGroups"))) {
                ++refused;
                return LocalHttpServer::Answer{
                    LocalHttpServer::Answer::Respond, 400, "Statement refused\n", {}};
            }
            const ServerProcess::Reply reply = m_client.Server().Post(request.body);
            return LocalHttpServer::Answer{
                LocalHttpServer::Answer::Respond, reply.status, reply.body, {}};
        });
        QVMain::Settings().SetWebAddress(front.Address());
        frmQVMain::Form().tmrReconnectNetwork->setInterval(100);
        m_client.Clear();

        QVERIFY2(m_client.SignIn(QStringLiteral("anna.becker")), "the sign-in did not complete");
        QVERIFY(m_client.ReconnectSeen());
        QCOMPARE(refused, 4);
        VerifySignedIn();
        QVERIFY(QVMain::ActiveUser().ContactGroups.isEmpty());
        // The probe's success after the outage switched the polling back on.
        QVERIFY(frmQVMain::Form().tmrUpdateStatus->isActive());
        QVERIFY(frmQVView::Form().tmrRefresh->isActive());
        m_client.SignOut();
        QVMain::Settings().SetWebAddress(
            QStringLiteral("http://127.0.0.1:%1").arg(m_client.Server().Port()));
    }
};

QTEST_MAIN(tst_E2ESignIn)
#include "tst_e2e_signin.moc"
