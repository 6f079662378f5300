#include "BoardFixture.h"
#include "QVGatewayEvents.h"
#include "QVSpreadColumns.h"
#include "RowsetWriter.h"
#include "SpreadGrid.h"
#include "ctList.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

using boardrows::Staff;

namespace
{

constexpr int kLate = 300;

// An answer that leaves after kLate milliseconds.
LocalHttpServer::Answer Late(const rowset::Recordset& rows)
{
    LocalHttpServer::Answer answer = EncipheredAnswer(rowset::WriteRowset(rows));
    answer.delayMs = kLate;
    return answer;
}

rowset::Recordset Resources()
{
    rowset::Recordset rows(boardrows::ResourceColumns());
    rows.AddRow({1, 0, 4, QStringLiteral("Rooms"), QString(), QString(), QString(), 0});
    rows.AddRow({0, 8, 4, QStringLiteral("Room 1"), QStringLiteral("Small"),
                 QStringLiteral("00FF00"), QStringLiteral("FF0000"), 0});
    return rows;
}

// Runs during the wait of the load that follows.
void DuringTheWait(std::function<void()> during)
{
    QTimer::singleShot(kLate / 3, std::move(during));
}

} // namespace

// The board against a gateway that answers late, refuses, or is away: which request's rows
// the board shows, and what it reports.
class tst_BoardAnswers : public QObject
{
    Q_OBJECT

private:
    RecordingGateway m_server;
    QList<dialogs::BoxRequest> m_boxes;
    QVGatewayEvents m_gatewayEvents;

    static frmQVView& Board()
    {
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        return board;
    }
    // The rows of each statement by what it starts with, late.
    void AnswerLate(const QList<QPair<QString, rowset::Recordset>>& answers)
    {
        m_server.SetResponder([answers](const LocalHttpServer::Request& request) {
            const QString statement = RequestStatement(request);
            for (const auto& [start, rows] : answers)
                if (statement.startsWith(start))
                    return Late(rows);
            return Late(rowset::Recordset(boardrows::Columns()));
        });
    }
    static int PeopleShown(frmQVView& board)
    {
        int people = 0;
        for (int i = 1; i <= board.colStatusRows.Count(); ++i)
            people +=
                std::holds_alternative<std::shared_ptr<QVStatusRow>>(*board.colStatusRows.Item(i));
        return people;
    }

private slots:
    void initTestCase()
    {
        boardfixture::SignIn();
        QVGatewayEvents::Install(&m_gatewayEvents);
        QVERIFY(m_server.Start());
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_boxes << box;
            return int(box.flags & dialogs::vbYesNo ? dialogs::vbNo : dialogs::vbOK);
        });
    }

    void init()
    {
        boardfixture::Reset(m_server);
        m_boxes.clear();
    }

    void cleanup() { frmQVView::Unload(); }

    // Loads asked for while one waits: the last of them runs once the wait ends, and the rows
    // shown meanwhile stay until the new ones come.
    void latestLoadRunsAfterTheWait()
    {
        frmQVView& board = Board();
        board.ActiveView = 1;
        board.LoadGrid(45, 0, 3, 0, QString());
        QCOMPARE(board.colStatusRows.Count(), 3);
        AnswerLate({{QStringLiteral("EXEC qv_GetUserStatuses 12,"), Staff(5)},
                    {QStringLiteral("EXEC qv_GetUserStatuses NULL,"), Staff(2)}});
        m_server.ClearRequests();
        int rowsDuringWait = -1;
        DuringTheWait([&] {
            rowsDuringWait = board.colStatusRows.Count();
            board.LoadGrid(45, 0, 3, 0, QString());
            board.LoadGrid(45, 12, 3, 0, QString());
        });
        board.LoadGrid(45, 0, 3, 0, QString());
        QCOMPARE(rowsDuringWait, 3);
        QCOMPARE(m_server.Statements(),
                 (QStringList{"EXEC qv_GetUserStatuses NULL,NULL,3,45,NULL,NULL,-5",
                              "EXEC qv_GetUserStatuses 12,NULL,3,45,NULL,NULL,-5"}));
        QCOMPARE(board.colStatusRows.Count(), 5);
        QCOMPARE(board.gridStatus->MaxRows(), 5);
    }

    // A click on the Resources tab while the people's answer is awaited: the people's rows
    // never reach the resources' fill, and the resources come next.
    void eachAnswerFilledAsAsked()
    {
        frmQVView& board = Board();
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceStandard")));
        AnswerLate({{QStringLiteral("EXEC qv_GetUserStatuses"), Staff(4)},
                    {QStringLiteral("EXEC qv_GetResourceStatuses"), Resources()}});
        m_server.ClearRequests();
        DuringTheWait([&] { QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceResources"))); });
        board.ReloadGrid(false);
        QCOMPARE(m_server.Statements(),
                 (QStringList{"EXEC qv_GetUserStatuses NULL,NULL,3,45,NULL,NULL,-5",
                              "EXEC qv_GetResourceStatuses 3, 0"}));
        QCOMPARE(board.ActiveView, 5);
        QCOMPARE(board.colStatusRows.Count(), 2);
        QCOMPARE(PeopleShown(board), 0);
        QCOMPARE(board.gridStatus->Text(2, QVSpreadColumns::ResourceName),
                 QStringLiteral("    Room 1"));
    }

    // A search typed during a timed reload answers with the search's own rows.
    void searchDuringAReloadCountsItsRows()
    {
        frmQVView& board = Board();
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceStandard")));
        AnswerLate({{QStringLiteral("EXEC qv_GetUserStatuses"), Staff(6)},
                    {QStringLiteral("EXECUTE qv_SearchContacts"), Staff(2)}});
        m_server.ClearRequests();
        DuringTheWait([&] {
            board.txtName->setText(QStringLiteral("First"));
            board.SearchContacts(true);
        });
        board.ReloadGrid(false);
        QCOMPARE(m_server.Statements().size(), 2);
        QVERIFY(
            m_server.Statements().at(1).startsWith(QStringLiteral("EXECUTE qv_SearchContacts")));
        QCOMPARE(board.lblSearchResult->text(), QStringLiteral("2 contacts found."));
        QCOMPARE(board.gridStatus->MaxRows(), 2);
    }

    // The search's count stays only while its rows do: Refresh, a view tab and the timed
    // reload each load the board without a search and empty it.
    void searchCountEndsWithTheSearchsRows()
    {
        frmQVView& board = Board();
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceStandard")));
        board.show();
        const std::function<void()> reloads[] = {
            [&] { board.ToolbarButtons[1]->click(); },
            [&] { QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceMini"))); },
            [&] {
                board.cmdAction[1]->click();
                board.lngRefreshTimerSeconds = QVMain::Settings().RefreshInterval - 1;
                QMetaObject::invokeMethod(board.tmrRefresh, "timeout");
            }};
        for (const auto& reload : reloads) {
            m_server.AnswerWith(Staff(2));
            board.txtName->setText(QStringLiteral("First"));
            board.SearchContacts(true);
            QCOMPARE(board.lblSearchResult->text(), QStringLiteral("2 contacts found."));
            m_server.ClearRequests();
            m_server.AnswerWith(Staff(12));
            reload();
            QCOMPARE(m_server.Statements().size(), 1);
            QCOMPARE(board.colStatusRows.Count(), 12);
            QCOMPARE(board.lblSearchResult->text(), QString());
        }
    }

    // With the server away the grid keeps only its headers, so that no status of before passes
    // for a current one; the next answer fills it again.
    void failedLoadLeavesOnlyTheHeaders()
    {
        frmQVView& board = Board();
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceStandard")));
        QCOMPARE(board.gridStatus->MaxRows(), 3);
        // Nobody listens; the gateway gives up after its retries (the shell's reconnect wait
        // is not installed here).
        QVMain::Settings().SetWebAddress(
            QStringLiteral("http://127.0.0.1:%1").arg(ClosedLoopbackPort()));
        board.ReloadGrid(false);
        QCOMPARE(board.colStatusRows.Count(), 0);
        QCOMPARE(board.gridStatus->MaxRows(), 0);
        QVERIFY(board.strCellKeys.isEmpty());
        QCOMPARE(board.gridStatus->Text(0, QVSpreadColumns::ContactName), QStringLiteral("Name"));
        QCOMPARE(board.gridStatus->Text(0, QVSpreadColumns::Status), QStringLiteral("Status"));

        boardfixture::Reset(m_server);
        m_server.AnswerWith(Staff(4));
        board.ReloadGrid(false);
        QCOMPARE(board.colStatusRows.Count(), 4);
        QCOMPARE(board.gridStatus->MaxRows(), 4);
    }

    // Clear ID and Mark Guest Out confirm only what the server answered with its row.
    void guestActionsConfirmOnlyTheServersRow_data()
    {
        QTest::addColumn<bool>("markOut");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("updated");
        QTest::addColumn<QString>("title");
        QTest::newRow("clear, done") << false << 1 << 1 << "UserID Reset Successful!";
        QTest::newRow("clear, refused") << false << 0 << 0 << "Try Again?";
        QTest::newRow("clear, not updated") << false << 1 << 0 << "Try Again?";
        QTest::newRow("out, done") << true << 1 << 1 << "Guest Marked Out Successfully";
        QTest::newRow("out, refused") << true << 0 << 0 << "Try Again?";
        QTest::newRow("out, refusal row") << true << 1 << 0 << "Try Again?";
    }
    void guestActionsConfirmOnlyTheServersRow()
    {
        QFETCH(bool, markOut);
        QFETCH(int, rows);
        QFETCH(int, updated);
        QFETCH(QString, title);
        rowset::Recordset answer(
            {QStringLiteral("UserCount"), QStringLiteral("UserUpdated"), QStringLiteral("Result")});
        if (rows == 1)
            answer.AddRow({0, updated, updated});
        m_server.AnswerWith(answer);
        frmQVView& board = Board();
        const int row = board.ctGuestLog->AddRow(QStringLiteral("Gina Guest|Acme|Anna||||"));
        board.ctGuestLog->SetRowHiddenText(row, QStringLiteral("77|78|gina|Gina Guest|0||"));
        board.ctGuestLog->SetSelectedRow(row);
        if (markOut)
            board.GuestMarkOut();
        else
            board.GuestClearID();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().title, title);
        QVERIFY(m_server.Statements().first().contains(markOut ? QStringLiteral("qv_GuestLogin")
                                                               : QStringLiteral("@ResetID = 1")));
    }

    // A quick status from the legend that was not stored says so, and why; one stored says
    // nothing.
    void quickStatusReportsWhatWasNotStored_data()
    {
        QTest::addColumn<QString>("answer"); // a Result, or "" for no row
        QTest::addColumn<bool>("away");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("byTheUser"); // told of the lost connection by the gateway
        const QString refused =
            QStringLiteral("The Quorvane Server did not accept the status change.");
        const QString notSent = QStringLiteral(
            "The status change was not sent: the Quorvane Server cannot be reached.");
        QTest::newRow("stored") << "1" << false << QString() << false;
        QTest::newRow("refused") << "0" << false << refused << false;
        QTest::newRow("no row") << "" << false << refused << false;
        QTest::newRow("server away") << "1" << true << notSent << false;
        // The lost connection's box has said it: no second box.
        QTest::newRow("server away, the user told") << "1" << true << QString() << true;
    }

    void quickStatusReportsWhatWasNotStored()
    {
        QFETCH(QString, answer);
        QFETCH(bool, away);
        QFETCH(QString, report);
        QFETCH(bool, byTheUser);
        struct UserActions : QVGatewayEvents {
            quint64 UserAction() const override { return action; }
            quint64 action = 0;
        } events;
        static quint64 lastAction = 0;
        events.action = ++lastAction;
        if (byTheUser)
            QVGatewayEvents::Install(&events);
        const auto uninstall = qScopeGuard([byTheUser] {
            if (byTheUser)
                QVGatewayEvents::Install(nullptr);
        });
        rowset::Recordset result({QStringLiteral("Result")});
        if (!answer.isEmpty())
            result.AddRow({answer.toInt()});
        m_server.SetResponder([result](const LocalHttpServer::Request& request) {
            if (RequestStatement(request).startsWith(QStringLiteral("EXEC qv_SetStatus")))
                return EncipheredAnswer(rowset::WriteRowset(result));
            return EncipheredAnswer(rowset::WriteRowset(Staff(3)));
        });
        if (away)
            QVMain::Settings().SetWebAddress(
                QStringLiteral("http://127.0.0.1:%1").arg(ClosedLoopbackPort()));
        frmQVView& board = Board();
        board.lblStatusTransOut_Click();
        if (!away)
            QVERIFY(m_server.Statements().first().startsWith(QStringLiteral("EXEC qv_SetStatus")));
        QStringList reports;
        for (const auto& box : std::as_const(m_boxes))
            if (box.title == QLatin1String("Status Not Changed"))
                reports << box.prompt;
        QCOMPARE(reports, report.isEmpty() ? QStringList() : QStringList{report});
        if (byTheUser)
            QCOMPARE(m_boxes.size(), 1);
    }
};

QTEST_MAIN(tst_BoardAnswers)
#include "tst_boardanswers.moc"
