#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVColorPicker.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "StatusDefinition.h"
#include "ctList.h"
#include "frmQVAdmin.h"
#include "frmQVMain.h"
#include "frmQVMarqueeSettings.h"
#include "frmQVOrganizationOperationHours.h"
#include "frmQVView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

// The organisation's administration against the real server: status definitions added,
// renamed, refused as duplicates and deleted; a group, a location and a row of hours; the
// marquee taken by another user's client; company switches saved with their partners.
class tst_E2EOrgAdmin : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    QStringList m_titles;
    QStringList m_prompts;

    static frmQVAdmin& openTab(int tab)
    {
        frmQVAdmin& f = frmQVAdmin::Form();
        f.show();
        f.ROZAdmin->SetCurrTab(tab);
        return f;
    }

    static int statusRow(const frmQVAdmin& f, const QString& name)
    {
        for (int row = 0; row < f.ctStatusList->RowCount(); ++row)
            if (f.ctStatusList->RowValue(row).value<StatusDefinition>().Status == name)
                return row;
        return -1;
    }

    static void pickFirstColour(frmQVAdmin& f)
    {
        f.cmdStatusColor->click();
        for (QLabel* swatch : f.ctlColorPicker->findChildren<QLabel*>(QStringLiteral("lblColor"))) {
            if (!swatch->isHidden()) {
                QTest::mouseClick(swatch, Qt::LeftButton);
                return;
            }
        }
    }

    QString scalar(const QString& sql) const { return m_client.Scalar(sql).toString(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVMain::Settings().AutoStatusIn = false;
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        // Confirmations answered Yes, everything else OK; the titles kept.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_titles << box.title;
            m_prompts << box.title + QStringLiteral(": ") + box.prompt;
            return box.title == QLatin1String("Confirm Deletion") ? int(dialogs::vbYes)
                                                                  : int(dialogs::vbOK);
        });
    }

    void init()
    {
        m_titles.clear();
        m_prompts.clear();
    }

    void cleanup()
    {
        frmQVMarqueeSettings::Unload();
        frmQVOrganizationOperationHours::Unload();
        frmQVAdmin::Unload();
    }

    void aStatusIsAddedRenamedRefusedAndDeleted()
    {
        frmQVAdmin& f = openTab(frmQVAdmin::StatusTab);
        QVERIFY(f.ctStatusList->RowCount() > 0);
        f.cmdStatusNew->click();
        f.txtStatusName->setText(QStringLiteral("Coffee Run"));
        f.cboStatusType->setCurrentIndex(f.cboStatusType->findText(QStringLiteral("Out")));
        pickFirstColour(f);
        f.txtStatusReturnMinutes->setText(QStringLiteral("15"));
        f.cmdStatusEdit->click();
        QVERIFY2(m_titles == QStringList{"Add Status"}, qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(scalar("SELECT default_return_time_duration FROM statuses WHERE status = "
                        "'Coffee Run' AND current_value = 1"),
                 QStringLiteral("900"));
        QVERIFY(statusRow(f, QStringLiteral("Coffee Run")) >= 0);

        f.ctStatusList->SetSelectedRow(statusRow(f, QStringLiteral("Coffee Run")));
        f.cmdStatusEdit->click();
        f.txtStatusName->setText(QStringLiteral("Coffee Break"));
        f.cmdStatusEdit->click();
        QCOMPARE(m_titles.last(), QStringLiteral("Status Update"));
        QCOMPARE(scalar("SELECT count(*) FROM statuses WHERE status = 'Coffee Break' AND "
                        "current_value = 1"),
                 QStringLiteral("1"));

        f.cmdStatusNew->click();
        f.txtStatusName->setText(QStringLiteral(" coffee BREAK "));
        pickFirstColour(f);
        f.cmdStatusEdit->click();
        QCOMPARE(m_titles.last(), QStringLiteral("Status Name Already Exists"));
        QCOMPARE(f.cmdStatusEdit->text(), QStringLiteral("&Save"));
        f.cmdStatusDelete->click();

        f.ctStatusList->SetSelectedRow(statusRow(f, QStringLiteral("Coffee Break")));
        f.cmdStatusDelete->click();
        QCOMPARE(m_titles.last(), QStringLiteral("Delete Status"));
        QCOMPARE(scalar("SELECT current_value FROM statuses WHERE status = 'Coffee Break'"),
                 QStringLiteral("0"));
        QCOMPARE(statusRow(f, QStringLiteral("Coffee Break")), -1);
    }

    void aGroupALocationAndHoursAreStored()
    {
        frmQVAdmin& f = openTab(frmQVAdmin::GroupsLocationsTab);
        f.cmdNewGroup->click();
        f.txtGroupName->setText(QStringLiteral(" Night Shift "));
        f.cmdEditGroup->click();
        QVERIFY(
            !f.lstGroupList->findItems(QStringLiteral("Night Shift"), Qt::MatchExactly).isEmpty());
        f.cmdNewLocation->click();
        f.txtLocationName->setText(QStringLiteral("Harbour Office"));
        f.cmdEditLocation->click();
        QVERIFY(!f.lstLocationsList->findItems(QStringLiteral("Harbour Office"), Qt::MatchExactly)
                     .isEmpty());
        QVERIFY2(m_titles.isEmpty(), qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(scalar("SELECT count(*) FROM organization_groups WHERE name = 'Night Shift' "
                        "AND current_value = 1"),
                 QStringLiteral("1"));
        QCOMPARE(scalar("SELECT count(*) FROM organization_locations WHERE location_name = "
                        "'Harbour Office' AND current_value = 1"),
                 QStringLiteral("1"));

        frmQVOrganizationOperationHours& hours = frmQVOrganizationOperationHours::Form();
        hours.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hours));
        const int before = hours.ctHours->RowCount();
        hours.ctDropMenu_ItemClick(1);
        hours.cboDay->setCurrentIndex(hours.cboDay->findText(QStringLiteral("Saturday")));
        hours.startTime->setTime(QTime(9, 30));
        hours.endTime->setTime(QTime(13, 0));
        hours.cmdSave->click();
        QVERIFY2(m_titles.isEmpty(), qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(scalar("SELECT start_time || '-' || end_time FROM organization_operation_hours "
                        "WHERE day_sys = 6"),
                 QStringLiteral("09:30-13:00"));
        QCOMPARE(hours.ctHours->RowCount(), before + 1);
    }

    // The marquee saved here is what another user's client takes at sign-in.
    void theMarqueeReachesAnotherClient()
    {
        frmQVAdmin& f = openTab(frmQVAdmin::CompanyTab);
        f.cmdMarqueeSettings->click();
        frmQVMarqueeSettings* marquee = frmQVMarqueeSettings::IfLoaded();
        QVERIFY(marquee);
        marquee->txtMarqueeText->setText(QStringLiteral("Fire drill at 3 o'clock"));
        marquee->txtMarqueeFontSize->setText(QStringLiteral("20"));
        if (!marquee->chkMarqueeFullScreenOnly->isChecked())
            marquee->chkMarqueeFullScreenOnly->click();
        const QString stampBefore =
            scalar("SELECT marquee_date_updated FROM organization_settings WHERE "
                   "organization_sys = (SELECT organization_sys FROM organizations LIMIT 1)");
        marquee->cmdSave->click();
        QTRY_VERIFY(!frmQVMarqueeSettings::IfLoaded());
        QCOMPARE(QVMain::Settings().MarqueeText, QStringLiteral("Fire drill at 3 o'clock"));
        QVERIFY(scalar("SELECT marquee_date_updated FROM organization_settings WHERE "
                       "organization_sys = (SELECT organization_sys FROM organizations LIMIT 1)") !=
                stampBefore);
        frmQVAdmin::Unload();

        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        QCOMPARE(QVMain::Settings().MarqueeText, QStringLiteral("Fire drill at 3 o'clock"));
        QCOMPARE(int(QVMain::Settings().MarqueeFontSize), 20);
        QCOMPARE(int(QVMain::Settings().MarqueeFullScreenOnly), 1);
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
    }

    // A colleague's marquee window is refused by the server and takes nothing; the
    // administrator's change reaches the colleague's client at its next poll, the full-screen
    // switch included: the new line shows on the colleague's board as the administrator saved
    // it, not under the switch of the colleague's sign-in.
    void theMarqueeReachesAColleagueAtTheNextPoll()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        const QString before = QVMain::Settings().MarqueeText;
        frmQVMarqueeSettings& marquee = frmQVMarqueeSettings::Form();
        marquee.show();
        marquee.txtMarqueeText->setText(QStringLiteral("Not mine to say"));
        marquee.cmdSave->click();
        QVERIFY(frmQVMarqueeSettings::IsLoaded());
        QCOMPARE(QVMain::Settings().MarqueeText, before);
        QCOMPARE(m_titles, QStringList{"Marquee Settings"});
        frmQVMarqueeSettings::Unload();

        QVERIFY(m_client.SignInAside(QStringLiteral("admin")));
        const qint32 organization =
            m_client.Scalar("SELECT organization_sys FROM organizations LIMIT 1").toInt();
        const ServerProcess::Reply reply = m_client.Server().Send(
            QStringLiteral("EXEC qv_UpdateMarqueeSettings @OrganizationSys = %1, @MarqueeText = "
                           "'Lunch is served', @MarqueeFontSize = 16, @MarqueeFontColorCode = "
                           "'0000FF', @MarqueeScrolling = 0, @MarqueeScrollRate = 5, "
                           "@MarqueeFullScreenOnly = 0")
                .arg(organization));
        QVERIFY(reply.ok());
        QVMain::Settings().MarqueeFullScreenOnly = 1;
        frmQVMain::Form().UpdateNoteCountFromDatabase();
        QCOMPARE(QVMain::Settings().MarqueeText, QStringLiteral("Lunch is served"));
        QCOMPARE(int(QVMain::Settings().MarqueeFontSize), 16);
        QCOMPARE(int(QVMain::Settings().MarqueeFullScreenOnly), 0);
        QVERIFY(!frmQVView::Form().fmeMarquee->isHidden());
        QCOMPARE(frmQVView::Form().lblMarquee->text().trimmed(), QStringLiteral("Lunch is served"));
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
    }

    // A malformed support address is refused and said so, the edit kept; corrected, it is saved.
    void aRefusedAddressIsSaidAndTheEditKept()
    {
        QVMain::Settings().Intranet = true;
        frmQVAdmin& f = openTab(frmQVAdmin::CompanyTab);
        f.cmdEditGeneralSettings->click();
        QVERIFY(f.txtSupportToEmail->isEnabled());
        f.txtSupportToEmail->setText(QStringLiteral("helpdesk"));
        f.cmdEditGeneralSettings->click();
        QVERIFY2(m_prompts == QStringList{"Quorvane General Settings: Your settings could not be "
                                          "updated.\rPlease check them and try again."},
                 qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Save"));
        QVERIFY(f.cmdCancelGeneralSettings->isEnabled());
        QCOMPARE(f.txtSupportToEmail->text(), QStringLiteral("helpdesk"));

        f.txtSupportToEmail->setText(QStringLiteral("helpdesk@example.org"));
        f.cmdEditGeneralSettings->click();
        QCOMPARE(m_titles.size(), 2);
        QVERIFY(m_prompts.last().contains(u"successfully"));
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Edit"));
        QCOMPARE(f.txtSupportToEmail->text(), QStringLiteral("helpdesk@example.org"));
        QCOMPARE(scalar("SELECT support_to_email FROM organization_settings WHERE "
                        "organization_sys = (SELECT organization_sys FROM organizations LIMIT 1)"),
                 QStringLiteral("helpdesk@example.org"));
    }

    // A tick with partners is saved with them and shown so after the reload.
    void aSwitchIsSavedWithItsPartners()
    {
        frmQVAdmin& f = openTab(frmQVAdmin::CompanyTab);
        ctList* list = f.ctOrganizationSettings;
        const QVFunctions& functions = QVMain::Functions();
        const auto row = [&](const char* column) {
            return int(functions.FindIndexFromCargo(list, QString::fromLatin1(column)));
        };
        QVERIFY(row("FutureStatusDisabled") >= 0);
        f.cmdEditGeneralSettings->click();
        f.ctOrganizationSettings_CheckChanged(row("AllowAutoFutureStatusUpdate"), 1, 1);
        f.ctOrganizationSettings_CheckChanged(row("FutureStatusDisabled"), 1, 1);
        f.cmdEditGeneralSettings->click();
        QVERIFY2(m_titles == QStringList{"Quorvane General Settings"},
                 qPrintable(m_prompts.join(u'\n')));
        QCOMPARE(scalar("SELECT future_status_disabled || disable_calendar_sync || "
                        "allow_auto_future_status_update FROM organization_settings WHERE "
                        "organization_sys = (SELECT organization_sys FROM organizations LIMIT 1)"),
                 QStringLiteral("110"));
        QCOMPARE(list->RowCheck(row("FutureStatusDisabled")), qint16(1));
        QCOMPARE(list->RowCheck(row("DisableCalendarSync")), qint16(1));
        QCOMPARE(list->RowNumber(row("DisableCalendarSync")), 1);
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Edit"));
    }
};

QTEST_MAIN(tst_E2EOrgAdmin)
#include "tst_e2e_orgadmin.moc"
