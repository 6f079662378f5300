/*
 * Runs CheckLatestVersion() against canned answers and a running server, and checks both the
 * version text it returns and the fields it stores in QVMain and QVMain::FTP(). Those objects are
 * shared by the whole process, so init() puts marker values in them before each test function and
 * data row; a field still holding its marker was not written. initTestCase() installs recorders
 * for message boxes and error reports, which tell a silent result from a reported failure. The
 * double serves answers() and unreachableServer(), while realServer() switches the address to the
 * server process and then adds rows to its database.
 */
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFTP.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RecordingGateway.h"
#include "ServerProcess.h"
#include "modQVErrorManagement.h"

#include <QDir>
#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// answers_data() removes FTPDirectory by its index, 8, so a change of order here has to be
// followed there. The checksum column is not listed; the data row that needs it appends
// UpdateSHA256 itself.
const QStringList kColumns = {"VersionString",
                              "VersionMajor",
                              "VersionMinor",
                              "VersionRevision",
                              "RequiredVersionMajor",
                              "RequiredVersionMinor",
                              "RequiredVersionRevision",
                              "FTPSite",
                              "FTPDirectory",
                              "FTPUpdateFileName",
                              "FTPUserName",
                              "FTPPassword"};

// The twelve fields the check writes, in the order it reads them, as text.
QStringList StoredFields()
{
    // Entry i belongs to kColumns[i + 1], because VersionString is returned by the check and not
    // stored: FTPDirectory is column 8 but entry 7 here. The twelfth entry, the checksum, has no
    // counterpart in kColumns.
    const QVMain& root = QVMain::instance();
    const QVFTP& ftp = QVMain::FTP();
    return {QString::number(root.LatestVersionMajor),
            QString::number(root.LatestVersionMinor),
            QString::number(root.LatestVersionRevision),
            QString::number(root.RequiredVersionMajor),
            QString::number(root.RequiredVersionMinor),
            QString::number(root.RequiredVersionRevision),
            ftp.strFTPSite,
            ftp.strFTPDirectory,
            ftp.strFTPUpdateFileName,
            ftp.strFTPUserName,
            ftp.strFTPPassword,
            ftp.strUpdateSHA256};
}

// Same order as StoredFields(), six numbers and then six texts. None of the answers contains -1 or
// "old", so a slice of this list stands for fields the check left alone.
const QStringList kOld = {"-1",  "-1",  "-1",  "-1",  "-1",  "-1",
                          "old", "old", "old", "old", "old", "old"};

// Has to write exactly what kOld lists, or every comparison for untouched fields fails.
void SetOldFields()
{
    QVMain& root = QVMain::instance();
    root.LatestVersionMajor = root.LatestVersionMinor = root.LatestVersionRevision = -1;
    root.RequiredVersionMajor = root.RequiredVersionMinor = root.RequiredVersionRevision = -1;
    QVFTP& ftp = QVMain::FTP();
    ftp.strFTPSite = ftp.strFTPDirectory = ftp.strFTPUpdateFileName = ftp.strFTPUserName =
        ftp.strFTPPassword = ftp.strUpdateSHA256 = QStringLiteral("old");
}

// A rowset with these columns and rows.
rowset::Recordset Rows(const QStringList& columns, const QList<QVector<QVariant>>& rows)
{
    // Values go with columns by position, so each row needs its values in the order of the column
    // list.
    rowset::Recordset recordset(columns);
    for (const QVector<QVariant>& row : rows)
        recordset.AddRow(row);
    return recordset;
}

// The version text ends in a space while the expected result is "7.2.1", so this row also covers
// trimming.
const QVector<QVariant> kFullRow = {
    "7.2.1 ", 7, 2, 1, 6, 9, 0, "ftp.example", "/pub/quorvane/", "setup.exe", "guest", "secret"};
// An answer without the checksum column clears the checksum: nothing can be started then.
const QStringList kFullFields = {"7",         "2",     "1",           "6",
                                 "9",         "0",     "ftp.example", "/pub/quorvane/",
                                 "setup.exe", "guest", "secret",      ""};

// Goes into the server's configuration and is expected back unchanged in strUpdateSHA256; here it
// is only compared as text.
const char kSha256[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

} // namespace

// QTest data columns carry only types known to Qt's meta-type system, and the "rows" column has
// this type.
Q_DECLARE_METATYPE(QList<QVector<QVariant>>)

// The version check, against a loopback double for the shapes of answer the real server never
// sends, and against quorvane-server itself.
class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void answers_data();
    void answers();
    void unreachableServer();
    void realServer();

private:
    // The folder is deleted together with this object, so cleanupTestCase() moves the process out
    // of it beforehand.
    QTemporaryDir m_folder;
    QString m_oldFolder;
    RecordingGateway m_double;
    ServerProcess m_server;
    // Both lists are filled by the handlers set in initTestCase() and emptied by init(), so they
    // cover one test function or data row at a time.
    QList<dialogs::BoxRequest> m_boxes;
    QStringList m_reports;
};

void TestVersionCheck::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The error log goes to the current folder.
    m_oldFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    // The handler answers at once, so no box waits for a user. It captures this, as the report
    // handler does, and both have to be replaced before the object is destroyed.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return int(dialogs::vbOK);
    });
    modQVErrorManagement::SetReportSender([this](QString& strSQL) { m_reports.append(strSQL); });
    QVERIFY(m_double.Start());
    // Appended before Start() so that the process comes up with these values; realServer() expects
    // the same site, directory, file, user and checksum back.
    m_server.AppendConfig("[update]\nftp_site=updates.example\nftp_directory=/quorvane\n"
                          "ftp_file=quorvane-setup.run\nftp_user=anonymous\n"
                          "sha256=" +
                          QByteArray(kSha256) + "\n");
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
}

void TestVersionCheck::init()
{
    // The gateway is process-wide too, and tests change it: unreachableServer() sets
    // ExitingProgram and replaces the web address. OnceConnected starts false so that realServer()
    // can see a successful check turn it on.
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = false;
    gateway.OnceConnected = false;
    gateway.blnErrored = false;
    gateway.ExitingProgram = false;
    QVMain::Settings().SuppressAllErrors = false;
    QVMain::Settings().SetWebAddress(m_double.Address());
    m_double.ClearRequests();
    m_boxes.clear();
    m_reports.clear();
    SetOldFields();
}

void TestVersionCheck::cleanupTestCase()
{
    m_server.Terminate();
    dialogs::SetAnswerer({});
    modQVErrorManagement::SetReportSender({});
    QDir::setCurrent(m_oldFolder);
}

void TestVersionCheck::answers_data()
{
    // The values streamed into each row below have to follow this order of columns and match these
    // types.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QVector<QVariant>>>("rows");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("reported");

    QTest::newRow("one row") << kColumns << QList<QVector<QVariant>>{kFullRow} << "7.2.1"
                             << kFullFields << false;
    // Without a row the result is empty and no field is written, not even the checksum.
    QTest::newRow("no row") << kColumns << QList<QVector<QVariant>>{} << "" << kOld << false;

    QVector<QVariant> blank = kFullRow;
    // Spaces alone trim down to an empty result, yet the other fields are still stored: an empty
    // return value does not mean that nothing was written.
    blank[0] = QStringLiteral("   ");
    QTest::newRow("blank version text")
        << kColumns << QList<QVector<QVariant>>{blank} << "" << kFullFields << false;
    QVector<QVariant> null = kFullRow;
    null[0] = QVariant();
    QTest::newRow("NULL version text")
        << kColumns << QList<QVector<QVariant>>{null} << "" << kFullFields << false;

    // Shows the conversions: NULL, "" and "x" become 0, " 12 builds" gives its leading 12, and
    // "3.6" is rounded to 4. NULL in a text field is stored as an empty string.
    QVector<QVariant> texts = {"8.0", "5",        QVariant(), " 12 builds", "",  "x",
                               "3.6", QVariant(), "d",        "f",          "u", QVariant()};
    QTest::newRow("numbers as text, NULLs")
        << kColumns << QList<QVector<QVariant>>{texts} << "8.0"
        << QStringList{"5", "0", "12", "0", "0", "4", "", "d", "f", "u", "", ""} << false;

    // The fields are stored one after another, so a missing FTPDirectory stops the check halfway:
    // the six numbers and the site are new, and the five fields from the directory on keep "old".
    // The version text is still returned, and the failure is reported.
    QStringList withoutDirectory = kColumns;
    withoutDirectory.removeAt(8);
    QVector<QVariant> shortRow = kFullRow;
    shortRow.removeAt(8);
    QTest::newRow("missing column") << withoutDirectory << QList<QVector<QVariant>>{shortRow}
                                    << "7.2.1" << (kFullFields.mid(0, 7) + kOld.mid(7)) << true;

    // Only the first row counts; the second, thirteen times "9", must leave no trace. With the
    // checksum column present, "ab12" replaces the empty last field.
    QTest::newRow("further columns and rows")
        << (kColumns + QStringList{"UpdateSHA256"})
        << QList<QVector<QVariant>>{kFullRow + QVector<QVariant>{"ab12"},
                                    QVector<QVariant>(13, QStringLiteral("9"))}
        << "7.2.1" << (kFullFields.mid(0, 11) + QStringList{"ab12"}) << false;
}

void TestVersionCheck::answers()
{
    QFETCH(QStringList, columns);
    QFETCH(QList<QVector<QVariant>>, rows);
    QFETCH(QString, result);
    QFETCH(QStringList, fields);
    QFETCH(bool, reported);
    m_double.AnswerWith(Rows(columns, rows));

    QCOMPARE(QVMain::DataAccess().CheckLatestVersion(), result);

    QCOMPARE(StoredFields(), fields);
    // Comparing the whole list also proves that the check sent one statement and did not repeat
    // it.
    QCOMPARE(m_double.Statements(), QStringList{QStringLiteral("EXECUTE qv_VersionCheck")});
    if (!reported) {
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(m_reports.isEmpty());
        return;
    }
    // A failure has to show up exactly once in each channel, as one box and one report, and the
    // report has to name the method along with the error number.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title,
             QStringLiteral("Anomaly Report ::QVDataAccess:CheckLatestVersion"));
    QCOMPARE(m_reports.size(), 1);
    QVERIFY(m_reports.first().contains(QStringLiteral(",3265,'QVDataAccess:CheckLatestVersion',")));
}

void TestVersionCheck::unreachableServer()
{
    // An answer broken off gives no recordset, as does a server that cannot be reached while
    // the program is closing (the reconnect wait ends at once).
    m_double.SetResponder(
        [](const LocalHttpServer::Request&) { return LocalHttpServer::Answer::Broken("<xml"); });
    QCOMPARE(QVMain::DataAccess().CheckLatestVersion(), QString());
    QCOMPARE(StoredFields(), kOld);

    QVMain::Settings().SetWebAddress(
        QStringLiteral("http://127.0.0.1:%1").arg(ClosedLoopbackPort()));
    QVMain::DataAccess().ExitingProgram = true;
    QCOMPARE(QVMain::DataAccess().CheckLatestVersion(), QString());
    QCOMPARE(StoredFields(), kOld);
    // init() does not run between the two calls above, so these lists cover both of them.
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_reports.isEmpty());
}

void TestVersionCheck::realServer()
{
    QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));
    const QString built = QStringLiteral("%1.%2.%3")
                              .arg(QVMain::AppVersionMajor())
                              .arg(QVMain::AppVersionMinor())
                              .arg(QVMain::AppVersionRevision());

    // Nothing published yet: the server offers its own version, none required; the FTP
    // account's password never leaves the server.
    QCOMPARE(QVMain::DataAccess().CheckLatestVersion(), built);
    // Each field started as -1 or "old", so the zeros and the empty password were really written
    // by this answer.
    QCOMPARE(StoredFields(), (QStringList{QString::number(QVMain::AppVersionMajor()),
                                          QString::number(QVMain::AppVersionMinor()),
                                          QString::number(QVMain::AppVersionRevision()), "0", "0",
                                          "0", "updates.example", "/quorvane", "quorvane-setup.run",
                                          "anonymous", "", QString::fromLatin1(kSha256)}));
    QVERIFY(QVMain::DataAccess().OnceConnected);

    {
        // The block ends the lives of db and insert before removeDatabase(), which warns about a
        // connection still in use if a copy of it or a query on it exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "versions");
        db.setDatabaseName(m_server.DatabasePath());
        QVERIFY(db.open());
        QSqlQuery insert(db);
        // The newest version is not required, and two older ones are. The check has to return
        // 9.4.2 as the latest and 9.1.0, the higher of the two required ones, as the minimum. All
        // three share one release date, so the date cannot decide.
        for (const QString& row :
             {QStringLiteral("9, 4, 2, '9.4.2 (spring)', 0"), QStringLiteral("9, 1, 0, '9.1', 1"),
              QStringLiteral("8, 0, 0, '8.0', 1")})
            QVERIFY2(insert.exec(QStringLiteral("INSERT INTO versions (version_major, "
                                                "version_minor, version_revision, version_string, "
                                                "required, released_at) VALUES (") +
                                 row + QStringLiteral(", '2024-04-01 00:00:00')")),
                     qPrintable(insert.lastError().text()));
    }
    QSqlDatabase::removeDatabase("versions");

    // The first check has filled the fields, so the markers are needed again to prove that the
    // second one writes them. The server keeps running and has to pick up the new rows without a
    // restart.
    SetOldFields();
    QCOMPARE(QVMain::DataAccess().CheckLatestVersion(), QStringLiteral("9.4.2 (spring)"));
    QCOMPARE(StoredFields().mid(0, 6), (QStringList{"9", "4", "2", "9", "1", "0"}));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_reports.isEmpty());
}

// A class with Q_OBJECT in a .cpp file needs its generated .moc included after the class, or the
// program does not link.
QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
