/*
 * Exercises the self-update from the decision at start-up to the handing over of a downloaded
 * installer, with a local HTTP server in place of the update site. The tests write versions and
 * download settings straight into the program's shared QVMain state, then call the product
 * functions and read back windows, requests, log and stored settings. Because that state outlives
 * a test, init() puts it back to a recommended offer with a matching checksum before each data
 * row. Tests that need the offer window go through WhileOffered, which works the window from a
 * timer while the offering call is still running.
 */
#include "LocalHttpServer.h"
#include "QVCheckBox.h"
#include "QVDataAccess.h"
#include "QVFTP.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVVersion.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "SettingsUpdateEvents.h"
#include "StartUpUpdateOffer.h"
#include "UpdateLog.h"
#include "frmQVSettings.h"
#include "frmQVUpdate.h"
#include "modQVRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

// 27 bytes repeated 4000 times give 108000 bytes, the size the progress callback has to end on in
// download().
const QByteArray kInstaller = QByteArray("installer of version 9.9.9\n").repeated(4000);
// Has to equal the directory and file name set in ServeInstaller() joined together, since the
// responder compares the whole path and answers 404 to anything else.
const QString kInstallerPath = QStringLiteral("/pub/quorvane/quorvane-9.9.9.deb");

QString Sha256(const QByteArray& data)
{
    // toHex() yields 64 lower-case digits; the download rows derive their upper-case and 63-digit
    // variants from this form.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QVVersion Own()
{
    return QVVersion::Own();
}

// Raises only the revision of its own copy, so 3.2.7 becomes 3.2.8 and the caller's value stays as
// it was. The result is the smallest version that counts as newer.
QVVersion Above(QVVersion v)
{
    ++v.Revision;
    return v;
}

// Writes the fields of the shared QVMain directly, with no server reply involved. A
// default-constructed version stands for "none required" or "none declined". The onlyRequired
// value takes the three states of the check box: 0 clear, 1 ticked, 2 grey.
void SetVersions(QVVersion latest, QVVersion required, QVVersion ignored, int onlyRequired)
{
    QVMain& main = QVMain::instance();
    main.LatestVersionMajor = latest.Major;
    main.LatestVersionMinor = latest.Minor;
    main.LatestVersionRevision = latest.Revision;
    // The released text differs from the bare version number on purpose: windowRendered_data()
    // expects the same suffix in the message, which shows that the window prints this field and
    // not the three numbers.
    main.LatestVersionReleased = latest.Text() + QStringLiteral(" (spring)");
    main.RequiredVersionMajor = required.Major;
    main.RequiredVersionMinor = required.Minor;
    main.RequiredVersionRevision = required.Revision;
    main.IgnoreVersionMajor = ignored.Major;
    main.IgnoreVersionMinor = ignored.Minor;
    main.IgnoreVersionRevision = ignored.Revision;
    main.OnlyPromptForRequiredUpgrade = onlyRequired;
}

// The options window's side as the program has it, with the end of the program recorded.
class RecordingEvents : public SettingsUpdateEvents
{
public:
    // Counts instead of quitting, so that the test process survives and a second, unwanted ending
    // would show up as 2.
    void EndProgram() override { ++endings; }
    int endings = 0;
};

// Runs the window's offer while `act` works the window once it is shown; answers whether it
// was shown. A window still open after `act` is closed without an answer.
bool WhileOffered(const std::function<void()>& offer, const std::function<void(frmQVUpdate&)>& act)
{
    // The timer can only fire while offer() runs an event loop, which is how act gets to work a
    // window whose call has not returned. If offer() returns without showing one, the result stays
    // false.
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // Looked up at every tick because the window does not exist yet when the timer starts. A
        // window that is loaded but not visible is left for a later tick.
        frmQVUpdate* window = frmQVUpdate::IfLoaded();
        if (shown || !window || !window->isVisible())
            return;
        // Set before act runs, since act may spin the event loop itself, as a download does; a
        // tick arriving then must not start act a second time.
        shown = true;
        act(*window);
        if (frmQVUpdate* still = frmQVUpdate::IfLoaded(); still && still->isVisible())
            still->done(QDialog::Accepted);
    });
    // Every 5 ms is short enough not to slow the rows down. The timer is a local object, so it
    // stops when this function returns.
    look.start(5);
    offer();
    return shown;
}

QStringList LogSteps()
{
    // A log that cannot be opened gives an empty list, the same as a log without lines. Callers
    // that use last() therefore rely on at least one step having been written.
    QFile file(updatelog::FilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList steps;
    // Drops what stands before the first " - " and keeps the rest with its own separators, so "x -
    // Checksum - matched" becomes "Checksum - matched".
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        steps.append(line.section(QStringLiteral(" - "), 1));
    return steps;
}

} // namespace

// The self-update: the start-up offer, the update window and its answers, the check box it
// shares with the options window, and the installer's download with its checksum.
class TestUpdate : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around every data row. A slot
    // ending in _data fills the table for the slot of the same name, so the two have to be renamed
    // together.
    void initTestCase();
    void init();
    void cleanup();

    void startUpOffer_data();
    void startUpOffer();
    void windowRendered_data();
    void windowRendered();
    void updateUrl_data();
    void updateUrl();
    void download_data();
    void download();
    void yesStartsOnlyAMatchingInstaller_data();
    void yesStartsOnlyAMatchingInstaller();
    void no_data();
    void no();
    void checkBoxWriteBack_data();
    void checkBoxWriteBack();

private:
    void ServeInstaller(const QString& sha256);

    SettingsFixture fx;
    // Installed by address in initTestCase(), so it has to live as long as offers can be made; as
    // a member it lasts for the whole run.
    RecordingEvents m_events;
    LocalHttpServer m_server;
};

void TestUpdate::initTestCase()
{
    // A proxy set in the environment could take the requests away from the local server, and the
    // request counts would then be wrong. Both spellings are removed because programs look for
    // either.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy",
                             "FTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVUpdateEvents::Install(&m_events);
    QVERIFY(m_server.Start());
    // The server gives the same bytes whatever checksum is published. A mismatch is produced by
    // changing the expected checksum, not the file.
    m_server.SetResponder([](const LocalHttpServer::Request& request) {
        if (request.path == kInstallerPath.toLatin1())
            return LocalHttpServer::Answer::Ok(kInstaller);
        return LocalHttpServer::Answer{LocalHttpServer::Answer::Respond, 404, "not here", {}};
    });
}

void TestUpdate::init()
{
    // Reset comes first, as the assignments after it set up what the rows rely on.
    fx.Reset();
    fx.picked = QStringLiteral("opened");
    m_events.endings = 0;
    m_server.ClearRequests();
    // The log is removed so that LogSteps() sees only the steps of the current row.
    QFile::remove(updatelog::FilePath());
    QVMain::DataAccess().ConnectionEnabled = true;
    QVMain::DataAccess().blnErrored = false;
    // The base state is a newer version that is neither required nor declined.
    // yesStartsOnlyAMatchingInstaller() depends on it and sets no versions itself.
    SetVersions(Above(Own()), QVVersion{}, QVVersion{}, 0);
    ServeInstaller(Sha256(kInstaller));
}

void TestUpdate::cleanup()
{
    // Needed after windowRendered(), which shows the window and never closes it, and after a row
    // that failed halfway.
    if (frmQVUpdate::IsLoaded())
        frmQVUpdate::Unload();
}

// Sets only the client's side: where to fetch from and which checksum to expect. It also clears
// the account and resets the file name, so a test that wants other values has to assign them after
// this call.
void TestUpdate::ServeInstaller(const QString& sha256)
{
    QVFTP& ftp = QVMain::FTP();
    ftp.strFTPSite = m_server.Address();
    ftp.strFTPDirectory = QStringLiteral("/pub/quorvane/");
    ftp.strFTPUpdateFileName = QStringLiteral("quorvane-9.9.9.deb");
    ftp.strFTPUserName.clear();
    ftp.strFTPPassword.clear();
    ftp.strUpdateSHA256 = sha256;
}

void TestUpdate::startUpOffer_data()
{
    QTest::addColumn<QVVersion>("latest");
    QTest::addColumn<QVVersion>("required");
    QTest::addColumn<QVVersion>("ignored");
    QTest::addColumn<int>("onlyRequired");
    QTest::addColumn<bool>("errored");
    QTest::addColumn<int>("offer");

    const QVVersion own = Own();
    const QVVersion newer = Above(own);
    // The revision goes back to 0, which makes this newer only by its minor number.
    const QVVersion newerMinor{own.Major, own.Minor + 1, 0};
    const int none = int(UpdateOffer::None);
    const int required = int(UpdateOffer::Required);
    const int recommended = int(UpdateOffer::Recommended);
    QTest::newRow("required") << newer << newer << QVVersion{} << 0 << false << required;
    // A required update overrides both reasons to stay quiet, the declined version and the ticked
    // box.
    QTest::newRow("required, although declined and only required wanted")
        << newer << newer << newer << 1 << false << required;
    QTest::newRow("recommended") << newer << own << QVVersion{} << 0 << false << recommended;
    // With own version 3.2.7 the latest is 3.3.0 and the declined one 3.2.12. The offer is still
    // made, because minor 3 against 2 decides before revision 0 against 12 is looked at.
    QTest::newRow("recommended, minor decides over revision")
        << newerMinor << QVVersion{} << QVVersion{own.Major, own.Minor, own.Revision + 5} << 0
        << false << recommended;
    QTest::newRow("declined version") << newer << QVVersion{} << newer << 0 << false << none;
    // Declining 3.2.8 does not silence 3.3.0: the declined number is a limit for that version, not
    // a general refusal.
    QTest::newRow("a newer one than the declined")
        << newerMinor << QVVersion{} << newer << 0 << false << recommended;
    QTest::newRow("only required wanted")
        << newer << QVVersion{} << QVVersion{} << 1 << false << none;
    QTest::newRow("only required wanted, grey")
        << newer << QVVersion{} << QVVersion{} << 2 << false << none;
    QTest::newRow("equal version") << own << own << QVVersion{} << 0 << false << none;
    // Nines in the lower places must not outweigh the smaller major number.
    QTest::newRow("latest below own")
        << QVVersion{own.Major - 1, 9, 9} << QVVersion{} << QVVersion{} << 0 << false << none;
    // The versions call for a required update, yet nothing may be shown once the connection error
    // flag is set.
    QTest::newRow("connection box shown") << newer << newer << QVVersion{} << 0 << true << none;
}

void TestUpdate::startUpOffer()
{
    QFETCH(QVVersion, latest);
    QFETCH(QVVersion, required);
    QFETCH(QVVersion, ignored);
    QFETCH(int, onlyRequired);
    QFETCH(bool, errored);
    QFETCH(int, offer);
    SetVersions(latest, required, ignored, onlyRequired);
    QVMain::DataAccess().blnErrored = errored;
    // In the errored row only the absence of a window is checked; what StartUpOffer() itself
    // returns there is left open.
    if (!errored)
        QCOMPARE(int(StartUpOffer()), offer);

    // Stays false when no window appears, which is the value the comparison below expects for the
    // rows without an offer.
    bool wordedRequired = false;
    const bool shown = WhileOffered(OfferUpdateAtStartUp, [&](frmQVUpdate& window) {
        wordedRequired = window.Required();
        // A failing check in the lambda leaves only the lambda. The offer still finishes and the
        // failure is recorded by Qt Test.
        QVERIFY(window.isModal());
    });
    QCOMPARE(shown, offer != int(UpdateOffer::None));
    QCOMPARE(wordedRequired, offer == int(UpdateOffer::Required));
    QVERIFY(!frmQVUpdate::IsLoaded());
    // The window was closed without an answer, and that must not end the program, not even for a
    // required update. Only an explicit No does so, as no() shows.
    QCOMPARE(m_events.endings, 0);
}

void TestUpdate::windowRendered_data()
{
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("text");
    const QString own = Own().Text();
    const QString released = Above(Own()).Text() + QStringLiteral(" (spring)");
    // The two texts are written out in full; they differ in the opening words and in the sentence
    // saying the program cannot continue.
    QTest::newRow("required") << true
                              << "A required update of Quorvane is available (version " + released +
                                     ").  You are running version " + own +
                                     ".  Quorvane cannot continue without it.  Install it now?";
    QTest::newRow("recommended") << false
                                 << "A new version of Quorvane is available (version " + released +
                                        ").  You are running version " + own + ".  Install it now?";
}

void TestUpdate::windowRendered()
{
    QFETCH(bool, required);
    QFETCH(QString, text);
    // When the required version equals the program's own, the requirement is already met and the
    // offer is only a recommendation.
    SetVersions(Above(Own()), required ? Above(Own()) : Own(), QVVersion{}, 0);
    frmQVUpdate& window = frmQVUpdate::Form();
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Update"));
    QCOMPARE(window.Required(), required);
    // Read before show(), so the message has to be complete as soon as Form() has returned.
    QCOMPARE(window.lblMessage->text(), text);
    QCOMPARE(window.chkDoNotPromptForUpgrade->text(),
             QStringLiteral("Do Not Prompt for Upgrades on Startup"));
    QCOMPARE(window.cmdYes->text(), QStringLiteral("&Yes"));
    QCOMPARE(window.cmdNo->text(), QStringLiteral("&No"));
    window.show();
    // Waiting for exposure makes sure the window is on screen before its picture is saved. Each
    // row has its own file name, so neither overwrites the other.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(SaveScreen(
        window, QStringLiteral("frmQVUpdate-%1").arg(required ? "required" : "recommended")));
}

void TestUpdate::updateUrl_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("url");
    // A site without a scheme is taken as FTP.
    QTest::newRow("ftp host without scheme") << "ftp.example.com"
                                             << "/pub/quorvane/"
                                             << "setup.deb"
                                             << "ftp://ftp.example.com/pub/quorvane/setup.deb";
    // The port is kept, and the slashes missing around the directory are added.
    QTest::newRow("ftp with port, directory without slashes")
        << "ftp://ftp.example.com:2121"
        << "pub"
        << "setup.deb"
        << "ftp://ftp.example.com:2121/pub/setup.deb";
    // The site's own path stays in front, and surplus slashes shrink to one: "/base/" and
    // "//updates//" give "/base/updates/".
    QTest::newRow("http with a path of its own") << "http://127.0.0.1:8080/base/"
                                                 << "//updates//"
                                                 << "setup.deb"
                                                 << "http://127.0.0.1:8080/base/updates/setup.deb";
    // The scheme is recognised in any case and comes out in lower case. An empty directory must
    // not leave a double slash before the file name.
    QTest::newRow("https without directory") << "HTTPS://updates.example"
                                             << ""
                                             << "setup.deb"
                                             << "https://updates.example/setup.deb";
    QTest::newRow("blank in the file name") << "ftp.example.com"
                                            << "/pub"
                                            << "quorvane setup.deb"
                                            << "ftp://ftp.example.com/pub/quorvane%20setup.deb";
    // A scheme other than FTP, HTTP or HTTPS gives an empty URL, so a site setting cannot point
    // the download at a local file.
    QTest::newRow("other scheme") << "file:///etc"
                                  << ""
                                  << "passwd"
                                  << "";
    QTest::newRow("no site") << ""
                             << "/pub"
                             << "setup.deb"
                             << "";
    // A file name of blanks alone counts as missing.
    QTest::newRow("no file name") << "ftp.example.com"
                                  << "/pub"
                                  << " "
                                  << "";
}

void TestUpdate::updateUrl()
{
    QFETCH(QString, site);
    QFETCH(QString, directory);
    QFETCH(QString, file);
    QFETCH(QString, url);
    // A local object, so the shared QVFTP that the download tests use is not touched.
    QVFTP ftp;
    ftp.strFTPSite = site;
    ftp.strFTPDirectory = directory;
    ftp.strFTPUpdateFileName = file;
    // Compared in encoded form, since a decoded URL would hide whether the blank became %20. An
    // empty URL encodes to an empty string and so matches the rows that expect none.
    QCOMPARE(QString::fromLatin1(ftp.UpdateUrl().toEncoded()), url);
}

void TestUpdate::download_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("requests");
    const QString right = Sha256(kInstaller);
    const QString file = QStringLiteral("quorvane-9.9.9.deb");
    QTest::newRow("right checksum") << file << right << "" << true << int(QVFTP::Fault::None) << 1;
    // The published checksum is compared without regard to case, and the account name makes the
    // request carry credentials.
    QTest::newRow("right checksum, upper case, account")
        << file << right.toUpper() << "updates" << true << int(QVFTP::Fault::None) << 1;
    QTest::newRow("wrong checksum")
        << file << Sha256("another installer") << "" << false << int(QVFTP::Fault::Checksum) << 1;
    // Zero requests: without a usable checksum the download is refused before the server is
    // contacted, as nothing fetched could be verified.
    QTest::newRow("no checksum published") << file << ""
                                           << "" << false << int(QVFTP::Fault::Checksum) << 0;
    // One digit short of the 64 that SHA-256 needs, so it is turned down by its form, again
    // without a request.
    QTest::newRow("not a checksum")
        << file << right.left(63) << "" << false << int(QVFTP::Fault::Checksum) << 0;
    // The server answers 404, which is reported as a transfer fault and not as a checksum fault,
    // although a valid checksum is set.
    QTest::newRow("no such file") << "quorvane-0.0.1.deb" << right << "" << false
                                  << int(QVFTP::Fault::Transfer) << 1;
}

void TestUpdate::download()
{
    QFETCH(QString, fileName);
    QFETCH(QString, sha256);
    QFETCH(QString, userName);
    QFETCH(bool, kept);
    QFETCH(int, fault);
    QFETCH(int, requests);
    // Has to precede the assignments below, because it resets the file name and clears the
    // account.
    ServeInstaller(sha256);
    QVFTP& ftp = QVMain::FTP();
    ftp.strFTPUpdateFileName = fileName;
    ftp.strFTPUserName = userName;
    // Set in every row, also where the user name is empty; the Authorization header is expected to
    // depend on the user name alone.
    ftp.strFTPPassword = QStringLiteral("s3cr3t");
    QTemporaryDir folder;

    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    const QString path = ftp.Download(folder.path(), [&](qint64 received, qint64 total) {
        // Progress may repeat a value but never go back.
        QVERIFY(received >= lastReceived);
        lastReceived = received;
        lastTotal = total;
    });

    QCOMPARE(int(ftp.LastFault), fault);
    QCOMPARE(m_server.Requests().size(), requests);
    // Hidden files are listed too, so a partial download left under a dot name would be noticed.
    // After a refusal the folder has to be empty.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             kept ? QStringList{fileName} : QStringList{});
    // Guards first(), which must not be called on an empty list; in the rows refused beforehand
    // there is no request to look at.
    if (requests == 1) {
        QCOMPARE(m_server.Requests().first().method, QByteArray("GET"));
        QCOMPARE(m_server.Requests().first().header("Authorization").isEmpty(), userName.isEmpty());
        QVERIFY(!ftp.LastError.contains(QLatin1String("s3cr3t")));
    }
    if (!kept) {
        QVERIFY(path.isEmpty());
        return;
    }
    QCOMPARE(path, QDir(folder.path()).filePath(fileName));
    // Qt keeps the owner's bits in 0x7000, the user's in 0x0700, the group's in 0x0070 and the
    // others' in 0x0007. The mask 0x0777 leaves out the first group, so reading and writing for
    // the user alone gives 0x0600.
    QFile file(path);
    // The owner's user bits, none for the group or others.
    QCOMPARE(file.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kInstaller);
    QCOMPARE(lastTotal, qint64(kInstaller.size()));
    QCOMPARE(lastReceived, qint64(kInstaller.size()));
}

void TestUpdate::yesStartsOnlyAMatchingInstaller_data()
{
    QTest::addColumn<bool>("rightChecksum");
    QTest::addColumn<QString>("box");
    QTest::newRow("right checksum") << true << "";
    QTest::newRow("wrong checksum")
        << false
        << "The downloaded update does not match the checksum the server publishes for it, so it "
           "was not started.  Please contact your administrator.";
}

void TestUpdate::yesStartsOnlyAMatchingInstaller()
{
    QFETCH(bool, rightChecksum);
    QFETCH(QString, box);
    if (!rightChecksum)
        ServeInstaller(Sha256("another installer"));
    // Assigned after ServeInstaller(), which would clear them. Both values are searched for in the
    // log further down.
    QVMain::FTP().strFTPUserName = QStringLiteral("updates");
    QVMain::FTP().strFTPPassword = QStringLiteral("s3cr3t");

    bool stillOpen = false;
    QVERIFY(WhileOffered(frmQVUpdate::Offer, [&](frmQVUpdate& window) {
        window.cmdYes->click();
        // Evaluated straight after click(), so the download and the check have to be finished when
        // the click returns. IsLoaded() stands first because the window reference may only be used
        // while the window still exists.
        stillOpen = frmQVUpdate::IsLoaded() && window.isVisible();
    }));

    // A mismatch leaves the window open, and WhileOffered() then closes it; a match closes it and
    // ends the program once.
    QCOMPARE(stillOpen, !rightChecksum);
    QCOMPARE(m_server.Requests().size(), 1);
    QCOMPARE(m_events.endings, rightChecksum ? 1 : 0);
    QStringList boxes;
    for (const dialogs::BoxRequest& request : fx.boxes)
        boxes.append(request.prompt);
    QCOMPARE(boxes, box.isEmpty() ? QStringList{} : QStringList{box});
    const QStringList steps = LogSteps();
    QVERIFY(!steps.join('\n').contains(QLatin1String("s3cr3t")));
    // A user name in front of an @ would mean that the URL was logged together with its account.
    QVERIFY(!steps.join('\n').contains(QLatin1String("updates@")));
    if (!rightChecksum) {
        QVERIFY(fx.desktopRequests.isEmpty());
        // The refusal has to be the last step logged, so no start may follow it.
        QCOMPARE(steps.last(), QStringLiteral("Checksum - refused"));
        return;
    }
    QCOMPARE(fx.desktopRequests.size(), 1);
    const desktop::DesktopRequest& opened = fx.desktopRequests.first();
    QCOMPARE(opened.kind, desktop::DesktopRequest::Package);
    const QString file = opened.url.toLocalFile();
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("quorvane-9.9.9.deb"));
    // Read from disk after the offer has returned: the file must still be there, as the installer
    // works on it when the program is already ending.
    QFile package(file);
    QVERIFY(package.open(QIODevice::ReadOnly));
    QCOMPARE(package.readAll(), kInstaller);
    // The folder is the program's own and stays for the installer.
    QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The program leaves this folder behind, so the test removes it to keep rows from piling up
    // copies.
    QDir(QFileInfo(file).path()).removeRecursively();
    // Exactly four lines may begin with one of these step names, which also catches a step logged
    // twice.
    QCOMPARE(steps.filter(QRegularExpression("^(Offer|Answer|Checksum|Start) - ")).size(), 4);
    QVERIFY(steps.contains(QStringLiteral("Checksum - matched")));
    QCOMPARE(QFile(updatelog::FilePath()).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void TestUpdate::no_data()
{
    QTest::addColumn<bool>("required");
    QTest::newRow("recommended") << false;
    QTest::newRow("required") << true;
}

void TestUpdate::no()
{
    QFETCH(bool, required);
    // With own version 3.2.7 this is 3.3.3. Revision 3 instead of 0 lets the test tell a stored
    // revision from one that was never written.
    const QVVersion latest{Own().Major, Own().Minor + 1, 3};
    SetVersions(latest, required ? latest : QVVersion{}, QVVersion{}, 0);

    QVERIFY(WhileOffered(frmQVUpdate::Offer, [](frmQVUpdate& window) { window.cmdNo->click(); }));

    QVERIFY(m_server.Requests().isEmpty());
    QVERIFY(fx.desktopRequests.isEmpty());
    // No means two things: for a required update it ends the program and stores nothing, for a
    // recommended one it records the version as declined and the program goes on.
    QCOMPARE(m_events.endings, required ? 1 : 0);
    const QVVersion ignored = required ? QVVersion{} : latest;
    QCOMPARE(QVVersion::Ignored(), ignored);
    const QString key = modQVRegistry::GetRegistryPath();
    // Each part is read from the user's stored settings, so the answer has to be written out and
    // not just kept in memory. A value that was never stored reads as an empty string.
    QCOMPARE(fx.User(QStringLiteral("IgnoreVersionMajor"), key),
             required ? QString() : QString::number(latest.Major));
    QCOMPARE(fx.User(QStringLiteral("IgnoreVersionMinor"), key),
             required ? QString() : QString::number(latest.Minor));
    QCOMPARE(fx.User(QStringLiteral("IgnoreVersionRevision"), key),
             required ? QString() : QString::number(latest.Revision));
    // The declined version is not offered again at start-up.
    if (!required)
        QCOMPARE(StartUpOffer(), UpdateOffer::None);
}

void TestUpdate::checkBoxWriteBack_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("after");
    QTest::newRow("ticked in the update window") << 0 << true << true << 1;
    QTest::newRow("cleared in the update window") << 1 << true << true << 0;
    // From grey (2) a click goes to ticked (1), and no click leads back to grey.
    QTest::newRow("grey becomes ticked") << 2 << true << true << 1;
    QTest::newRow("left alone") << 1 << true << false << 1;
    // The disabled state must carry over to the update window, and answering there must leave the
    // stored value at 1.
    QTest::newRow("disabled in the options window") << 1 << false << false << 1;
}

void TestUpdate::checkBoxWriteBack()
{
    QFETCH(int, stored);
    QFETCH(bool, enabled);
    QFETCH(bool, click);
    QFETCH(int, after);
    // Stored before the options window is fetched, so that its check box shows this value when it
    // is compared.
    fx.SetUser(QStringLiteral("OnlyPromptForRequiredUpgrade"), QString::number(stored));
    // The options window stays loaded during the offer, because the update window takes value and
    // enabled state from its check box and writes back to it.
    frmQVSettings& options = frmQVSettings::Form();
    QCOMPARE(options.chkDoNotPromptForUpgrade->Value(), stored);
    options.chkDoNotPromptForUpgrade->setEnabled(enabled);
    // A required offer, so that the window's own No writes nothing else.
    SetVersions(Above(Own()), Above(Own()), QVVersion{}, stored);

    QVERIFY(WhileOffered(frmQVUpdate::Offer, [&](frmQVUpdate& window) {
        QCOMPARE(window.chkDoNotPromptForUpgrade->Value(), stored);
        QCOMPARE(window.chkDoNotPromptForUpgrade->isEnabled(), enabled);
        // Clicks 4 pixels from the left at half height, where the box itself is drawn. The
        // default, the widget's centre, could fall beside the label if the widget is wider than
        // its text.
        if (click)
            QTest::mouseClick(window.chkDoNotPromptForUpgrade, Qt::LeftButton, {},
                              QPoint(4, window.chkDoNotPromptForUpgrade->height() / 2));
        QCOMPARE(window.chkDoNotPromptForUpgrade->Value(), after);
        window.cmdNo->click();
    }));

    // The single ending comes from No on a required update.
    QCOMPARE(m_events.endings, 1);
    // The value has to agree in three places: the open options window, the running program and the
    // user's stored settings.
    QCOMPARE(options.chkDoNotPromptForUpgrade->Value(), after);
    QCOMPARE(QVMain::instance().OnlyPromptForRequiredUpgrade, after);
    QCOMPARE(
        fx.User(QStringLiteral("OnlyPromptForRequiredUpgrade"), modQVRegistry::GetRegistryPath()),
        QString::number(after));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
