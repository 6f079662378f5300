#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "QVCheckList.h"
#include "QVDatePicker.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SpreadGrid.h"
#include "frmQVTimeCardSelection.h"
#include "frmQVTimeCardsCreate.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// The Create Time Cards wizard against the real server: the demo staff's history becomes a
// table, the cards and their details are stored under the signed-in administrator and the
// export file holds one line per non-zero day cell.
class tst_E2ETimeCards : public QObject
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
        frmQVTimeCardsCreate::Unload();
        frmQVTimeCardSelection::Unload();
        m_client.SignOut();
    }

    void createStoreAndExport()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        frmQVTimeCardSelection& launcher = frmQVTimeCardSelection::Form();
        launcher.show();
        QVERIFY(launcher.cmdCreateTimeCards->isEnabled());
        launcher.cmdCreateTimeCards->click();
        QTRY_VERIFY(!frmQVTimeCardSelection::IsLoaded());
        frmQVTimeCardsCreate& wizard = frmQVTimeCardsCreate::Form();
        QVERIFY(wizard.lstContactNames->count() >= 20);
        QVERIFY(!wizard.cboPTRegular->currentText().isEmpty());
        for (int i = 0; i < 3; ++i)
            wizard.lstContactNames->SetSelected(i, true);
        wizard.cmdNext->click();
        QCOMPARE(wizard.tabCreateTimeCards->CurrTab(), 1);
        // The last two full weeks before today, Monday first.
        const QDate today = QDate::currentDate();
        const QDate start = today.addDays(-(today.dayOfWeek() - 1) - 14);
        wizard.datStart->SetValue(QDateTime(start, QTime(0, 0), Qt::UTC));
        wizard.datEnd->SetValue(QDateTime(start.addDays(13), QTime(0, 0), Qt::UTC));
        wizard.fmeExportOptions->optPayrollSystemQuickbooks->click();
        wizard.fmeExportOptions->txtExportLocation->setText(m_exports.path());
        wizard.cmdNext->click();
        QCOMPARE(wizard.tabCreateTimeCards->CurrTab(), 2);

        const SpreadGrid& grid = *wizard.sprTimeDetails;
        QCOMPARE(grid.MaxCols(), 4 + 14 + 1);
        int nonZero = 0;
        for (int row = 2; row <= grid.MaxRows(); ++row)
            for (int col = 5; col < grid.MaxCols(); ++col)
                if (grid.Text(row, col).remove(QLatin1Char('*')).toDouble() != 0)
                    ++nonZero;
        QVERIFY2(nonZero > 0, "the demo staff worked in the last two weeks");

        const qint64 cardsBefore =
            m_client.Scalar(QStringLiteral("SELECT COUNT(*) FROM time_cards")).toLongLong();
        const qint64 detailsBefore =
            m_client.Scalar(QStringLiteral("SELECT COUNT(*) FROM time_card_details")).toLongLong();
        QStringList boxes;
        dialogs::SetAnswerer([&boxes](const dialogs::BoxRequest& box) {
            boxes << box.title + QStringLiteral(": ") + box.prompt;
            return (box.flags & dialogs::vbYesNo) == dialogs::vbYesNo ? int(dialogs::vbYes)
                                                                      : int(dialogs::vbOK);
        });
        wizard.cmdNext->click();
        QVERIFY2(
            wizard.tabCreateTimeCards->CurrTab() == 3,
            qPrintable(boxes.join(QLatin1Char('\n')) + m_client.Reports().join(QLatin1Char('\n'))));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(m_client.Scalar(QStringLiteral("SELECT COUNT(*) FROM time_cards")).toLongLong(),
                 cardsBefore + 3);
        QCOMPARE(
            m_client.Scalar(QStringLiteral("SELECT COUNT(*) FROM time_card_details")).toLongLong(),
            detailsBefore + nonZero);
        QVERIFY(wizard.vseExportFile->lblStatus->text().startsWith(
            QStringLiteral("Payroll data exported successfully!\r\n3 employee(s) processed")));

        const QStringList files = QDir(m_exports.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(m_exports.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines.first().startsWith("!TIMEACT\tDATE"));
        // Lunch rows are not exported.
        int lunchCells = 0;
        for (int row = 2; row <= grid.MaxRows(); ++row)
            if (grid.Text(row, 3) == QLatin1String("Lunch"))
                for (int col = 5; col < grid.MaxCols(); ++col)
                    if (grid.Text(row, col).remove(QLatin1Char('*')).toDouble() != 0)
                        ++lunchCells;
        QCOMPARE(lines.size() - 2, nonZero - lunchCells);
        for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
            QVERIFY(line.endsWith('\r'));
            QCOMPARE(line.count('\t'), 10);
        }
    }

    // By the keys alone: an employee ticked with Space, Next pressed with Space, and a date
    // typed at once goes into the start date of the page shown, not into Next.
    void aDateTypedAfterNextLandsInTheStartDate()
    {
        // The C locale's short date names the month ("1 Dec 2026").
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        frmQVTimeCardsCreate& wizard = frmQVTimeCardsCreate::Form();
        wizard.show();
        wizard.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        QVERIFY(wizard.lstContactNames->count() > 0);
        wizard.lstContactNames->setFocus();
        QTest::keyClick(wizard.lstContactNames, Qt::Key_Down);
        QTest::keyClick(wizard.lstContactNames, Qt::Key_Space);
        QVERIFY(wizard.lstContactNames->Selected(wizard.lstContactNames->currentRow()));
        wizard.cmdNext->setFocus();
        QTest::keyClick(wizard.cmdNext, Qt::Key_Space);
        QCOMPARE(wizard.tabCreateTimeCards->CurrTab(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(wizard.datStart));
        QVERIFY(wizard.cmdNext->isDefault());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01 Dec 2026"));
        QCOMPARE(wizard.datStart->date(), QDate(2026, 12, 1));
        QCOMPARE(wizard.tabCreateTimeCards->CurrTab(), 1);
        QVERIFY(wizard.isVisible());
    }
};

QTEST_MAIN(tst_E2ETimeCards)
#include "tst_e2e_timecards.moc"
