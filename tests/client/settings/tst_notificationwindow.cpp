// The watch-list window against the real server: quorvane-server with its demo organisation on
// a loopback port, reached through the client's own gateway.

#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "ServerProcess.h"
#include "SharedStatement.h"
#include "frmQVNotificationManagement.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

// The cases share one server process, one signed-in admin and one window reached through Form().
// They stay independent because init empties the notifications table and each case closes its
// window, so the next Form() loads afresh.
class tst_NotificationWindow : public QObject
{
    Q_OBJECT

    ServerProcess server;
    // The message boxes asked for since init, in order, so a case can check both that a question
    // came and that none did.
    QList<dialogs::BoxRequest> boxes;
    // Read at the moment a box is asked for, so a case may change it after the window is open.
    int answer = dialogs::vbYes;
    QString connection = QUuid::createUuid().toString();
    qint32 adminContactSys = 0;

    // Gives the first column of the result as text, read from the database file without going
    // through the server. A statement that fails or has no result rows gives an empty list, which
    // is why init can also send its DELETE through here.
    QStringList column(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(connection));
        QStringList values;
        if (query.exec(sql))
            while (query.next())
                values << query.value(0).toString();
        return values;
    }

    // The lowest user keys apart from admin, at most count of them. Callers index the result
    // directly, so the demo organisation must hold at least as many colleagues as they ask for.
    QVector<qint32> colleagueUsers(int count) const
    {
        QVector<qint32> users;
        for (const QString& user :
             column("SELECT user_sys FROM users WHERE user_name_key <> 'admin' ORDER BY user_sys"))
            if (users.size() < count)
                users << user.toInt();
        return users;
    }

    void send(const QString& statement)
    {
        g_strSQL = statement;
        qint32 estimate = 0;
        QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, estimate);
    }

    // Adds a watch for the admin with the flags 1, 1, 1, 0, which the window then shows as "1110".
    // It has to run before Form(), as the window is not told of watches added behind it.
    void watch(qint32 userSys)
    {
        send(QStringLiteral("EXECUTE qv_InsertUpdateNotifications 'ADD', %1, %2, 1, 1, 1, 0")
                 .arg(adminContactSys)
                 .arg(userSys));
    }

    // One character per option row from the top, 1 for a tick in column 1. The order matches the
    // SQL checks that join watch_in, watch_out, watch_unavailable and ignore_idle, so the two
    // strings compare directly.
    static QString options(const frmQVNotificationManagement& w)
    {
        QString text;
        for (int i = 0; i < w.ctlWatchList->topLevelItemCount(); ++i)
            text += w.ctlWatchList->topLevelItem(i)->checkState(1) == Qt::Checked ? '1' : '0';
        return text;
    }

    static QString states(const frmQVNotificationManagement& w)
    {
        return QStringLiteral("save %1, remove %2, options %3")
            .arg(w.cmdSave->isEnabled() ? "on" : "off", w.cmdRemove->isEnabled() ? "on" : "off",
                 w.ctlWatchList->isEnabled() ? "on" : "off");
    }

    // The window goes through a deferred delete, which waits for an event loop that a test
    // function doesn't return to. Sending those events here destroys it at once, so that
    // IfLoaded() turns false and the next case gets a new window. With unsaved changes the click
    // first asks, and the current answer decides.
    static void close(frmQVNotificationManagement& w)
    {
        w.cmdCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.Start(true), qPrintable(server.Output()));
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(server.DatabasePath());
        // The server process has the same SQLite file open, so a statement that meets its lock
        // waits up to five seconds instead of failing at once.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        QVERIFY(db.open());
        // Pass phrase and address come before the sign-in below, which is the first statement to
        // travel through the gateway.
        QVFunctionsCipher::SetPassPhrase(ServerProcess::kPassPhrase);
        QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));
        // Boxes are recorded and answered at once, so no modal box stops the run. The function
        // holds this object's pointer, which is why cleanupTestCase takes it away again.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& request) {
            boxes << request;
            return answer;
        });

        // Signs in as the real client does. The keys in the answered row make up the active user,
        // and the contact key is kept for watch().
        g_strSQL =
            QStringLiteral("EXEC LoginCheck 'admin', '%1'").arg(ServerProcess::kDemoPassword);
        qint32 estimate = 0;
        const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
        QVERIFY(rs && !rs->Eof());
        const QVDataAccess& da = QVMain::DataAccess();
        adminContactSys = da.DBOLong(rs->Fields("ContactSys"));
        QVMain::ActiveUser().SetSignedIn(da.DBOLong(rs->Fields("UserSys")), adminContactSys,
                                         da.DBOLong(rs->Fields("SessionSys")));
        QVERIFY(adminContactSys > 0);
    }

    void cleanupTestCase()
    {
        dialogs::SetAnswerer({});
        QSqlDatabase::database(connection).close();
    }

    void init()
    {
        boxes.clear();
        answer = dialogs::vbYes;
        column("DELETE FROM notifications");
    }

    // The four option rows are there even when nobody is watched, but disabled. Closing asks
    // nothing since nothing was changed.
    void watchingNobody()
    {
        auto& w = frmQVNotificationManagement::Form();
        QCOMPARE(w.windowTitle(), QStringLiteral("Notifications Management"));
        QCOMPARE(w.ctlNotifications->topLevelItemCount(), 0);
        QCOMPARE(w.ctlWatchList->topLevelItemCount(), 4);
        QCOMPARE(states(w), QStringLiteral("save off, remove off, options off"));
        close(w);
        QVERIFY(boxes.isEmpty());
        QVERIFY(!frmQVNotificationManagement::IfLoaded());
    }

    void addedFromTheBoardShowsItsDefaults()
    {
        const QVector<qint32> users = colleagueUsers(2);
        watch(users[0]);
        watch(users[1]);
        auto& w = frmQVNotificationManagement::Form();
        QCOMPARE(w.ctlNotifications->topLevelItemCount(), 2);
        // The first person is selected as soon as the window loads, so the ticks below are that
        // person's and Remove is already enabled.
        QVERIFY(w.ctlNotifications->topLevelItem(0)->isSelected());
        QCOMPARE(options(w), QStringLiteral("1110"));
        QCOMPARE(states(w), QStringLiteral("save off, remove on, options on"));
        // The expected order is asked of the database by last and first name, so the check holds
        // whatever names the demo organisation has and in whatever order the two were added.
        const QStringList names =
            column("SELECT c.last_name FROM notifications n JOIN contacts c "
                   "ON c.contact_sys = n.watched_contact_sys ORDER BY c.last_name, c.first_name");
        QCOMPARE(w.ctlNotifications->topLevelItem(0)->text(0), names[0]);
        QCOMPARE(w.ctlNotifications->topLevelItem(1)->text(0), names[1]);
        close(w);
    }

    // Yes to "save changes?" stores the options of the person being edited, not the next one.
    void changingAndSelectingAnotherOffersToSave()
    {
        const QVector<qint32> users = colleagueUsers(2);
        watch(users[0]);
        watch(users[1]);
        auto& w = frmQVNotificationManagement::Form();
        QTreeWidgetItem* first = w.ctlNotifications->topLevelItem(0);
        // The key is taken before the selection moves, so that the stored row can be looked up
        // afterwards as the one that was edited.
        const QString firstKey =
            first->data(0, frmQVNotificationManagement::WatchKeyRole).toString();
        // Flipping the first and the fourth option turns "1110" into "0111". Two changes in
        // opposite directions also show that the flags are stored in the right columns.
        w.ctlWatchList_Click(w.ctlWatchList->topLevelItem(0));
        w.ctlWatchList_Click(w.ctlWatchList->topLevelItem(3));
        QCOMPARE(options(w), QStringLiteral("0111"));
        QCOMPARE(states(w), QStringLiteral("save on, remove on, options on"));
        // Moving to the second person raises the question, answered Yes by default. The edits must
        // be stored under the first key before the ticks change to the second person's "1110".
        w.ctlNotifications->setCurrentItem(w.ctlNotifications->topLevelItem(1));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(boxes[0].title, QStringLiteral("Save Changes"));
        QCOMPARE(options(w), QStringLiteral("1110"));
        QCOMPARE(states(w), QStringLiteral("save off, remove on, options on"));
        QCOMPARE(column("SELECT watch_in || watch_out || watch_unavailable || ignore_idle FROM "
                        "notifications WHERE notification_sys = " +
                        firstKey),
                 QStringList{"0111"});
        // The first person now has watch_in 0, so a count of one shows that the second person's
        // watch was left as it was.
        QCOMPARE(column("SELECT COUNT(*) FROM notifications WHERE watch_in = 1"), QStringList{"1"});
        close(w);
    }

    // Space on an option row is its check click: it flips the tick and offers the save.
    void spaceTicksTheCurrentOption()
    {
        const QVector<qint32> users = colleagueUsers(1);
        watch(users[0]);
        auto& w = frmQVNotificationManagement::Form();
        const QString key = w.ctlNotifications->topLevelItem(0)
                                ->data(0, frmQVNotificationManagement::WatchKeyRole)
                                .toString();
        // The key press acts on the current row, so the fourth option is made current first. Doing
        // that alone must not tick it, hence the unchanged "1110".
        w.ctlWatchList->setCurrentItem(w.ctlWatchList->topLevelItem(3));
        QCOMPARE(options(w), QStringLiteral("1110"));
        QTest::keyClick(w.ctlWatchList, Qt::Key_Space);
        QCOMPARE(options(w), QStringLiteral("1111"));
        QCOMPARE(states(w), QStringLiteral("save on, remove on, options on"));
        w.cmdSave->click();
        QCOMPARE(column("SELECT watch_in || watch_out || watch_unavailable || ignore_idle FROM "
                        "notifications WHERE notification_sys = " +
                        key),
                 QStringList{"1111"});
        // The row is still current after the save, so Space flips it back. This change is not
        // saved, so the close below asks and gets the default Yes.
        QTest::keyClick(w.ctlWatchList, Qt::Key_Space);
        QCOMPARE(options(w), QStringLiteral("1110"));
        close(w);
    }

    // Close and Esc (Close is the cancel button) alike.
    void closingWithChangesOffersToSave_data()
    {
        // Every row unticks the second option, "1110" to "1010" on screen. No leaves the stored
        // "1110", Yes stores "1010".
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("stored");
        for (const bool byEsc : {false, true}) {
            const char* way = byEsc ? "Esc" : "Close";
            QTest::addRow("%s, No: nothing stored", way) << byEsc << int(dialogs::vbNo) << "1110";
            QTest::addRow("%s, Yes: stored", way) << byEsc << int(dialogs::vbYes) << "1010";
        }
    }
    void closingWithChangesOffersToSave()
    {
        QFETCH(bool, byEsc);
        QFETCH(int, reply);
        QFETCH(QString, stored);
        watch(colleagueUsers(1)[0]);
        auto& w = frmQVNotificationManagement::Form();
        w.ctlWatchList_Click(w.ctlWatchList->topLevelItem(1));
        // Set once the window is open and changed, just before it is closed by one way or the
        // other.
        answer = reply;
        if (byEsc) {
            w.show();
            w.activateWindow();
            // There is a focus widget to send Esc to only while the window is active, so the key
            // waits for that.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The same deferred delete as in close(), which this branch doesn't call. Without it
            // IfLoaded() would still be true below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            close(w);
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("Do you want to save changes before closing?"));
        QCOMPARE(boxes[0].title, QStringLiteral("Save Before Close"));
        QVERIFY(!frmQVNotificationManagement::IfLoaded());
        QCOMPARE(column("SELECT watch_in || watch_out || watch_unavailable || ignore_idle "
                        "FROM notifications"),
                 QStringList{stored});
    }

    void removingReloadsWithNothingSelected()
    {
        const QVector<qint32> users = colleagueUsers(2);
        watch(users[0]);
        watch(users[1]);
        auto& w = frmQVNotificationManagement::Form();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The first person is the one selected on load and so the one removed, which makes the
        // second the one to be kept.
        const QString kept = w.ctlNotifications->topLevelItem(1)->text(0);
        QVERIFY(w.cmdRemove->isDefault());
        // The key goes to the window itself and reaches Remove as its default button. Removing
        // asks no question, so boxes stays empty.
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w.ctlNotifications->topLevelItemCount(), 1);
        QCOMPARE(w.ctlNotifications->topLevelItem(0)->text(0), kept);
        // After the reload nobody is selected, unlike when the window opens, so Save, Remove and
        // the options are disabled and a second Return cannot remove the next person.
        QVERIFY(w.ctlNotifications->selectedItems().isEmpty());
        QCOMPARE(states(w), QStringLiteral("save off, remove off, options off"));
        QCOMPARE(column("SELECT COUNT(*) FROM notifications"), QStringList{"1"});
        close(w);
    }
};

QTEST_MAIN(tst_NotificationWindow)
#include "tst_notificationwindow.moc"
