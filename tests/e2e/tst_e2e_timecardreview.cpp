#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "QVCheckList.h"
#include "QVDataAccess.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "frmQVTimeCardsReview.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QDate kStart(2030, 6, 3);
const QDate kEnd(2030, 6, 9);

RecordsetPtr Send(const QString& statement)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = 0;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
}

QString Day(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(" 00:00'");
}

// A card over kStart to kEnd with 8 hours of the payroll type on each of the first `days`.
qint32 StoreCard(qint32 contactSys, qint32 payrollTypeSys, int days)
{
    const RecordsetPtr rs =
        Send(QStringLiteral("EXEC qv_TimeCardCreate %1,%2,%3,%4,%5,0,15,0,8,0,40,0,0,0,12,0,60,0,0")
                 .arg(contactSys)
                 .arg(QVMain::ActiveOrganization().OrganizationSys)
                 .arg(QVMain::ActiveUser().UserSys())
                 .arg(Day(kStart), Day(kEnd)));
    const qint32 card =
        rs && !rs->Eof() ? QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("TimeCardSys")))
                         : 0;
    for (int day = 0; day < days && card != 0; ++day)
        Send(QStringLiteral("EXEC qv_TimeCardDetailCreate %1,%2,%3,8,0")
                 .arg(card)
                 .arg(payrollTypeSys)
                 .arg(Day(kStart.addDays(day))));
    return card;
}

int Row(const QVCheckList& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text() == text)
            return row;
    return -1;
}

} // namespace

// The Review Time Cards wizard against the real server: cards stored for two employees are
// listed, shown day by day, exported again and deleted; a user without the reviewing rights
// sees only the own cards and is refused a colleague's.
class tst_E2ETimeCardReview : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    QTemporaryDir m_exports;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVMain::Settings().AutoStatusIn = false;
    }

    void cleanup()
    {
        frmQVTimeCardsReview::Unload();
        dialogs::SetAnswerer({});
        m_client.SignOut();
    }

    void reviewExportAndDelete()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        const qint32 regular =
            m_client
                .Scalar(QStringLiteral("SELECT MIN(payroll_type_sys) FROM payroll_types WHERE "
                                       "regular = 1 AND current_value = 1"))
                .toInt();
        QVERIFY(regular > 0);
        const qint32 carter = m_client.ContactSys(QStringLiteral("Carter"));
        const qint32 dawson = m_client.ContactSys(QStringLiteral("Dawson"));
        QVERIFY(StoreCard(carter, regular, 5) > 0);
        QVERIFY(StoreCard(carter, regular, 2) > 0);
        QVERIFY(StoreCard(dawson, regular, 3) > 0);
        const auto liveCards = [this] {
            return m_client
                .Scalar(QStringLiteral("SELECT COUNT(*) FROM time_cards WHERE current_value = 1"))
                .toLongLong();
        };
        const qint64 before = liveCards();

        QStringList boxes;
        dialogs::SetAnswerer([&boxes](const dialogs::BoxRequest& box) {
            boxes << box.title + QStringLiteral(": ") + box.prompt;
            return (box.flags & dialogs::vbYesNo) == dialogs::vbYesNo ? int(dialogs::vbYes)
                                                                      : int(dialogs::vbOK);
        });
        frmQVTimeCardsReview& wizard = frmQVTimeCardsReview::Form();
        wizard.show();
        QVERIFY(!wizard.blnSingleUserMode);
        const int carterRow = Row(*wizard.lstContactNames, QStringLiteral("Carter, Ben"));
        const int dawsonRow = Row(*wizard.lstContactNames, QStringLiteral("Dawson, Chloe"));
        QVERIFY(carterRow >= 0 && dawsonRow >= 0);
        wizard.lstContactNames->SetSelected(carterRow, true);
        wizard.lstContactNames->SetSelected(dawsonRow, true);
        wizard.datStart->setDate(kStart.addDays(-1));
        wizard.datEnd->setDate(kEnd.addDays(1));
        wizard.cmdNext->click();
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 1);
        QCOMPARE(wizard.sprTimeCards->MaxRows(), 3);
        wizard.sprTimeCards_HeaderClick(1);
        wizard.cmdTCView->click();
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 2);

        // Three blocks of title, seven days and TOTAL below the key row.
        const SpreadGrid& grid = *wizard.sprTimeCardDetails;
        QCOMPARE(grid.MaxRows(), 1 + 3 * 9);
        const int total = grid.MaxCols();
        QCOMPARE(grid.Text(0, total), QStringLiteral("Total"));
        QCOMPARE(grid.Text(10, 4), QStringLiteral("TOTAL:"));
        QCOMPARE(grid.Text(10, total), QStringLiteral("40.00"));
        QCOMPARE(grid.Text(19, total), QStringLiteral("16.00"));
        QCOMPARE(grid.Text(28, total), QStringLiteral("24.00"));

        wizard.cmdNext->click();
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 3);
        wizard.fmeExportOptions->optPayrollSystemQuickbooks->click();
        wizard.fmeExportOptions->txtExportLocation->setText(m_exports.path());
        // A folder where the file should go: no one, root included, can write the file. The
        // writer's handler reports it; once the folder is gone the same export is written.
        const QString fileName =
            m_exports.filePath(QStringLiteral("qb_payroll_import_06022030_06102030.iif"));
        QVERIFY(QDir().mkdir(fileName));
        boxes.clear();
        wizard.cmdNext->click();
        const QStringList reports = boxes.filter(QStringLiteral("Anomaly Report ::"));
        QVERIFY2(reports.size() == 1, qPrintable(boxes.join('\n')));
        QVERIFY2(reports[0].startsWith(QStringLiteral("Anomaly Report ::frmQVTimeCardsReview:"
                                                      "WriteQuickbooksFile: Path/File access "
                                                      "error: ")),
                 qPrintable(reports[0]));
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 4);
        QVERIFY(wizard.vseExportFile->lblStatus->text().startsWith(
            QStringLiteral("The payroll data could not be exported.")));
        QVERIFY(QDir().rmdir(fileName));
        wizard.cmdBack->click();
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 3);
        boxes.clear();
        wizard.cmdNext->click();
        QVERIFY2(wizard.tabReviewTimeCards->CurrTab() == 4, qPrintable(boxes.join('\n')));
        QVERIFY2(boxes.filter(QStringLiteral("Anomaly Report ::")).isEmpty(),
                 qPrintable(boxes.join('\n')));
        QVERIFY(wizard.vseExportFile->lblStatus->text().startsWith(
            QStringLiteral("Payroll data exported successfully!\r\n2 employee(s) processed\r\n"
                           "10 payroll entries created")));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 1 + 10 + 1);
        QVERIFY(lines[1].startsWith("TIMEACT\t6/3/2030\t\t"));

        wizard.tabReviewTimeCards->SetCurrTab(1);
        QCOMPARE(wizard.sprTimeCards->MaxRows(), 3);
        for (int row = 1; row <= 3; ++row)
            wizard.sprTimeCards->SetValue(row, frmQVTimeCardsReview::colSelect, 1);
        boxes.clear();
        wizard.cmdTCDelete->click();
        QCOMPARE(boxes.last(), QStringLiteral("Quorvane: You successfully deleted 3 timecard(s)."));
        QCOMPARE(liveCards(), before - 3);
        QCOMPARE(wizard.sprTimeCards->MaxRows(), 0);
    }

    void singleUserSeesOwnCardsOnly()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        const qint32 regular =
            m_client
                .Scalar(QStringLiteral("SELECT MIN(payroll_type_sys) FROM payroll_types WHERE "
                                       "regular = 1 AND current_value = 1"))
                .toInt();
        const qint32 becker = m_client.ContactSys(QStringLiteral("Becker"));
        const qint32 carter = m_client.ContactSys(QStringLiteral("Carter"));
        QVERIFY(StoreCard(becker, regular, 1) > 0);
        QVERIFY(StoreCard(carter, regular, 1) > 0);

        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        QVERIFY(!QVMain::ActiveUser().CheckSecurity(10000019));
        QVERIFY(!QVMain::ActiveUser().CheckSecurity(10000000));
        frmQVTimeCardsReview& wizard = frmQVTimeCardsReview::Form();
        wizard.datStart->setDate(kStart);
        wizard.datEnd->setDate(kEnd);
        wizard.cmdRefresh->click();
        QVERIFY(wizard.blnSingleUserMode);
        QCOMPARE(wizard.tabReviewTimeCards->CurrTab(), 1);
        QVERIFY(!wizard.cmdTCDelete->isEnabled());
        QCOMPARE(wizard.sprTimeCards->MaxRows(), 1);
        QCOMPARE(wizard.sprTimeCards->Text(1, frmQVTimeCardsReview::colContactSys).toInt(), becker);

        // A request of the own making for a colleague's cards gets none.
        const RecordsetPtr rs = Send(QStringLiteral("EXEC qv_GetTimeCards %1,%2,%3,%4")
                                         .arg(QVMain::ActiveOrganization().OrganizationSys)
                                         .arg(carter)
                                         .arg(Day(kStart), Day(kEnd)));
        QVERIFY(!rs || rs->Eof());
    }
};

QTEST_MAIN(tst_E2ETimeCardReview)
#include "tst_e2e_timecardreview.moc"
