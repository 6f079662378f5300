/*
 * Sets a contact's status through the client classes against a running server process, then checks
 * the result both through fresh client objects and directly in the server's SQLite file.
 * initTestCase has to succeed first: it starts the server, signs in as admin, fills the client's
 * shared user, contact, settings and status list, and opens the database connection the queries
 * use. Qt Test runs the slots in the order they are declared, and the refusal test terminates the
 * server before searching its output, so a test that needs the server has to come before it.
 */
#include "Dialogs.h"
#include "QVCollection.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "ServerProcess.h"
#include "SharedStatement.h"
#include "TestSeed.h"
#include "modQVMain.h"

#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Names the Qt database connection, so Query can fetch it anywhere without a handle being passed
// around.
const QString kDb = QStringLiteral("roundtrip");

// A query on the server's SQLite file, as a recordset.
RecordsetPtr Query(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(kDb));
    // A failed statement gives a null pointer, while a statement that finds nothing gives a
    // recordset without rows.
    if (!query.exec(sql))
        return nullptr;
    // Column names come from the result itself, so an SQL alias such as "status_sys AS StatusSys"
    // becomes the field name StatusSys.
    QStringList columns;
    for (int i = 0; i < query.record().count(); ++i)
        columns << query.record().fieldName(i);
    auto rows = std::make_shared<rowset::Recordset>(columns);
    while (query.next()) {
        QVector<QVariant> values;
        for (int i = 0; i < columns.size(); ++i)
            values << query.value(i);
        rows->AddRow(values);
    }
    // Callers read the first row at once, as Scalar does, so the cursor has to stand there on
    // return.
    rows->MoveFirst();
    return rows;
}

// Reads the first column of the first row. A failed query and an empty result both give an invalid
// QVariant.
QVariant Scalar(const QString& sql)
{
    const RecordsetPtr rows = Query(sql);
    return rows && !rows->Eof() ? rows->Fields(0)->Value() : QVariant();
}

} // namespace

// The status change from end to end: the client gateway against quorvane-server on a loopback
// port with a fresh SQLite file and the demo organisation.
class tst_StatusRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void setAndReadBackOwnStatus();
    void contactOfAnotherOrganisationIsRefused();

private:
    // Declared before m_server and therefore destroyed after it, so the folder outlives the server
    // object.
    QTemporaryDir m_folder;
    ServerProcess m_server;
    // Key of the status called Lunch, looked up during initTestCase; 0 means it was not found.
    qint32 m_lunch = 0;
};

void tst_StatusRoundTrip::initTestCase()
{
    // Relative paths used from here on land in the temporary folder, which is deleted with the
    // test object.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Requests to the loopback address must not be sent through a proxy configured on the machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // No user is there to close a box, so each one is logged as a warning and answered with OK.
    dialogs::SetAnswerer([](const dialogs::BoxRequest& box) {
        qWarning().noquote() << "unexpected box:" << box.title << box.prompt;
        return int(dialogs::vbOK);
    });
    // A fixed default locale keeps the regional date texts independent of the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    // Client and server have to share the pass phrase before the first gateway call.
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));

    // Sign in through the gateway; the session cookie stays with the client's requests.
    g_strSQL = QStringLiteral("EXEC LoginCheck @UserName = 'admin', @Password = '%1'")
                   .arg(QString::fromLatin1(ServerProcess::kDemoPassword));
    qint32 lngEstimatedQueryTime = 0;
    const RecordsetPtr signIn =
        QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    QVERIFY(signIn && !signIn->Eof());
    QVDataAccess& da = QVMain::DataAccess();
    // The tests later compare these keys with the ones the server writes into its history.
    QVMain::ActiveUser().SetSignedIn(da.DBOLong(signIn->Fields(QStringLiteral("UserSys"))),
                                     da.DBOLong(signIn->Fields(QStringLiteral("ContactSys"))),
                                     da.DBOLong(signIn->Fields(QStringLiteral("SessionSys"))));
    QVMain::ActiveContact().FillObjectWithRecordSet(signIn);
    settings.InStatusSys = da.DBOLong(signIn->Fields(QStringLiteral("InStatusSys")));
    settings.ServerTimeZoneOffset =
        da.DBOLong(signIn->Fields(QStringLiteral("ServerTimeZoneOffset")));
    settings.ClientTimeZoneOffset = QVMain::Functions().GetTimeZoneOffset();
    QVERIFY(QVMain::ActiveUser().SessionSys() > 0);

    // This connection goes straight to the server's file, so stored rows can be checked without
    // relying on the client's readers.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kDb);
    db.setDatabaseName(m_server.DatabasePath());
    QVERIFY(db.open());
    // The organisation's statuses, as the sign-in would load them.
    const RecordsetPtr statuses = Query(
        QStringLiteral("SELECT status_sys AS StatusSys, status AS Status, "
                       "default_return_time AS DefaultReturnTime, default_return_time_duration "
                       "AS DefaultReturnTimeDuration, counter AS Counter FROM statuses "
                       "WHERE organization_sys = (SELECT organization_sys FROM users "
                       "WHERE user_name = 'admin') ORDER BY sort_order"));
    QVERIFY(statuses);
    for (; !statuses->Eof(); statuses->MoveNext()) {
        auto status = std::make_shared<QVStatus>();
        status->FillObjectWithRecordSet(statuses);
        modQVMain::colAvailableStatuses().Add(status, status->Key());
        if (status->StatusText == QLatin1String("Lunch"))
            m_lunch = status->StatusSys;
    }
    // A failure in initTestCase makes Qt Test skip the test slots, so none of them runs with a
    // status key of 0.
    QVERIFY(m_lunch > 0);
}

void tst_StatusRoundTrip::cleanupTestCase()
{
    // The QSqlDatabase handles were locals and are gone by now, as removing a connection still in
    // use would draw a warning from Qt.
    QSqlDatabase::removeDatabase(kDb);
}

void tst_StatusRoundTrip::setAndReadBackOwnStatus()
{
    const qint32 own = QVMain::ActiveUser().ContactSys();
    // Counted beforehand because the check at the end is for exactly one additional row, whatever
    // the history already holds.
    const int historyBefore =
        Scalar(
            QStringLiteral("SELECT COUNT(*) FROM status_history WHERE contact_sys = %1").arg(own))
            .toInt();
    QString returning;
    // Starts as the opposite of the expected value, so the comparison with false proves that the
    // call wrote it.
    bool counter = true;
    const QDateTime before = QDateTime::currentDateTime();
    QVMain::ActiveContact().UpdateContactStatus(
        own, m_lunch, returning, QStringLiteral("At lunch, back at one"), 0, 0, false, counter);
    // The demo's Lunch fills in an hour from now and has no counter.
    const QDateTime back = text::ParseRegionalDateTime(returning);
    // One hour is 3600 seconds, with a second of tolerance at each end. If the call starts at
    // 12:00:00.4 and the text carries whole seconds, 13:00:00 is only 3599.6 seconds later and
    // still passes.
    QVERIFY(back >= before.addSecs(3599) && back <= QDateTime::currentDateTime().addSecs(3601));
    QCOMPARE(counter, false);
    QCOMPARE(QVMain::ActiveStatus().StatusSys, m_lunch);

    // A new object holds nothing that the update left behind in the active contact.
    QVContact reader;
    const std::shared_ptr<QVStatus> status = reader.GetContactStatus(own);
    QVERIFY(status);
    QCOMPARE(status->StatusSys, m_lunch);
    QCOMPARE(status->StatusText, QStringLiteral("Lunch"));
    QCOMPARE(status->DefaultReturnTime, quint8(1));

    QVStatusRow row;
    row.GetContactStatus(own);
    QCOMPARE(row.Status().StatusSys, m_lunch);
    QCOMPARE(row.Contact().FirstName, QStringLiteral("Demo"));
    QCOMPARE(row.Comment, QStringLiteral("At lunch, back at one"));
    // The row's text stops at minutes, so the seconds are dropped before comparing: 13:00:42
    // becomes 13:00:00.
    const QDateTime minute(back.date(), QTime(back.time().hour(), back.time().minute()));
    QCOMPARE(text::ParseRegionalDateTime(row.ReturningText()), minute);
    // From 23:00 on, an hour ahead falls on the next day, and the row then has to say TOMORROW.
    QCOMPARE(row.ReturningDate(), back.date() == QDate::currentDate() ? QStringLiteral("TODAY")
                                                                      : QStringLiteral("TOMORROW"));
    QVERIFY(!row.ExactUpdatedDateTime.isEmpty());

    QVContact details;
    details.LoadContactDetails(own);
    QCOMPARE(details.LastName, QStringLiteral("Administrator"));
    QVERIFY(details.ToolTip.contains(QLatin1String("Last Updated: ")));

    // The highest history key comes first, so the fields read below belong to the change just
    // made.
    const RecordsetPtr history =
        Query(QStringLiteral(
                  "SELECT status_sys, comment, changed_by_user_sys, session_sys "
                  "FROM status_history WHERE contact_sys = %1 ORDER BY status_history_sys DESC")
                  .arg(own));
    QCOMPARE(history->RecordCount(), historyBefore + 1);
    QCOMPARE(history->Fields(0)->Value().toInt(), m_lunch);
    QCOMPARE(history->Fields(1)->Value().toString(), QStringLiteral("At lunch, back at one"));
    QCOMPARE(history->Fields(2)->Value().toInt(), QVMain::ActiveUser().UserSys());
    QCOMPARE(history->Fields(3)->Value().toInt(), QVMain::ActiveUser().SessionSys());
}

void tst_StatusRoundTrip::contactOfAnotherOrganisationIsRefused()
{
    const QSqlDatabase db = QSqlDatabase::database(kDb);
    // The foreign user is written directly into the database, in an organisation the signed-in
    // admin does not belong to.
    const qint32 foreign = SeedUser(db, SeedOrganization(db, QStringLiteral("Rival Ltd")),
                                    QStringLiteral("Rita"), QStringLiteral("pw"))
                               .contactSys;

    QString returning;
    bool counter = false;
    QVContact record;
    record.UpdateContactStatus(foreign, m_lunch, returning, QStringLiteral("moved"), 0, 0, true,
                               counter);
    // A refused change must leave neither a current status nor a history entry for the foreign
    // contact.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM contact_statuses WHERE contact_sys = %1")
                        .arg(foreign))
                 .toInt(),
             0);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM status_history WHERE contact_sys = %1")
                        .arg(foreign))
                 .toInt(),
             0);
    // A refusal is a rowset, so the client stays connected.
    QVERIFY(QVMain::DataAccess().ConnectionEnabled);
    // The output is searched for the refusal only once the process has been stopped.
    m_server.Terminate();
    QVERIFY2(m_server.Output().contains(QStringLiteral("refused qv_SetStatus")),
             qPrintable(m_server.Output()));
}

QTEST_MAIN(tst_StatusRoundTrip)
#include "tst_statusroundtrip.moc"
