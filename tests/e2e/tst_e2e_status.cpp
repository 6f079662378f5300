#include "ClientAgainstServer.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "WhenShown.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"
#include "frmQVStatusHistoryEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// The status windows against the real server: the status dialog sets the own current status
// and stores a future one; the history editor adds an entry where the server allows it, and
// says so where the server refuses it.
class tst_E2EStatus : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;

    // The status dialog over the own row, as the board opens it.
    static frmQVStatus& OpenOwn()
    {
        auto row = std::make_shared<QVStatusRow>();
        row->Contact() = QVMain::ActiveContact();
        row->Status() = QVMain::ActiveStatus();
        frmQVStatus::SelectedStatusRow() = row;
        frmQVStatus& dialog = frmQVStatus::Form();
        dialog.show();
        return dialog;
    }

    static bool Choose(frmQVStatus& dialog, const QString& status)
    {
        for (QRadioButton* option : dialog.optStatus) {
            if (option->text() == status) {
                option->click();
                return true;
            }
        }
        return false;
    }

    QString OwnStatus() const
    {
        return m_client
            .Scalar(QStringLiteral("SELECT s.status || '|' || cs.comment FROM contact_statuses cs "
                                   "JOIN statuses s ON s.status_sys = cs.status_sys "
                                   "WHERE cs.contact_sys = %1")
                        .arg(QVMain::ActiveContact().ContactSys))
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVMain::Settings().AutoStatusIn = false;
    }

    void cleanup()
    {
        frmQVStatus::Unload();
        m_client.SignOut();
    }

    void dialogSetsTheCurrentStatus()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        m_client.Clear();
        QPointer<frmQVStatus> dialog = &OpenOwn();
        QVERIFY(Choose(*dialog, QStringLiteral("Out")));
        dialog->txtComment->setPlainText(QStringLiteral("At the dentist"));
        dialog->cmdOK->click();

        QTRY_VERIFY(!dialog);
        // The organisation shows locations: the comment carries the user's.
        QCOMPARE(OwnStatus(), QStringLiteral("Out|[Head Office] At the dentist"));
        QCOMPARE(QVMain::ActiveStatus().StatusText, QStringLiteral("Out"));
        QVERIFY2(m_client.Boxes().isEmpty(), qPrintable(m_client.Boxes().join(u'\n')));
    }

    void dialogStoresAFutureStatus()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        m_client.Clear();
        const QString before = OwnStatus();
        const QDate day = QDate::currentDate().addDays(2);
        QPointer<frmQVStatus> dialog = &OpenOwn();
        dialog->chkFutureStatus->SetValue(1);
        QVERIFY(Choose(*dialog, QStringLiteral("Vacation")));
        dialog->startDate->setDate(day);
        dialog->startTime->SetText(QStringLiteral("09:00"));
        dialog->returnDate->setDate(day);
        dialog->returnTime->SetText(QStringLiteral("17:00"));
        dialog->txtComment->setPlainText(QStringLiteral("Day off"));
        dialog->cmdOK->click();

        QTRY_VERIFY(!dialog);
        QVERIFY2(m_client.Boxes().isEmpty(), qPrintable(m_client.Boxes().join(u'\n')));
        const QString stored =
            m_client
                .Scalar(QStringLiteral("SELECT s.status || '|' || f.comment || '|' || "
                                       "f.start_date FROM future_statuses f JOIN statuses s ON "
                                       "s.status_sys = f.status_sys WHERE f.contact_sys = %1")
                            .arg(QVMain::ActiveContact().ContactSys))
                .toString();
        QVERIFY2(stored.startsWith(QStringLiteral("Vacation|[Head Office] Day off|")),
                 qPrintable(stored));
        QVERIFY2(stored.contains(day.toString(Qt::ISODate)), qPrintable(stored));
        // The current status stays as it was.
        QCOMPARE(OwnStatus(), before);
    }

    void historyEditFollowsTheServersRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("administrator") << "admin" << true;
        QTest::newRow("staff without rights, a colleague's history") << "liam.moreau" << false;
    }
    void historyEditFollowsTheServersRights()
    {
        QFETCH(QString, user);
        QFETCH(bool, accepted);
        QVERIFY(m_client.SignIn(user));
        m_client.Clear();
        const qint32 colleague = m_client.ContactSys(QStringLiteral("Carter"));
        const QString count =
            QStringLiteral("SELECT COUNT(*) FROM status_history WHERE contact_sys = %1 AND "
                           "comment LIKE '%Forgot to sign in'")
                .arg(colleague);
        const int before = m_client.Scalar(count).toInt();

        bool stillOpen = false;
        WhenShown<frmQVStatusHistoryEdit>([&](frmQVStatusHistoryEdit& editor) {
            QPointer<frmQVStatusHistoryEdit> guard = &editor;
            editor.cboStatusOptions->setCurrentIndex(
                editor.cboStatusOptions->findText(QStringLiteral("In")));
            editor.txtComment->setPlainText(QStringLiteral("Forgot to sign in"));
            editor.cmdAddUpdate->click();
            stillOpen = guard && guard->isVisible();
            if (stillOpen)
                guard->cmdCancel->click();
        });
        frmQVStatusHistoryEdit::AddStatusHistory(QStringLiteral("Carter, Ben"), colleague,
                                                 QDate::currentDate());

        QCOMPARE(m_client.Scalar(count).toInt(), before + (accepted ? 1 : 0));
        QCOMPARE(stillOpen, !accepted);
        const QStringList expectedBoxes =
            accepted ? QStringList()
                     : QStringList{QStringLiteral("Status History Not Saved: The Quorvane Server "
                                                  "did not accept this status history entry.")};
        QCOMPARE(m_client.Boxes(), expectedBoxes);
    }
};

QTEST_MAIN(tst_E2EStatus)
#include "tst_e2e_status.moc"
