/*
 * Tests the window that turns the appointments of a calendar file into future statuses on a
 * server. A responder stands in for that server: it answers lookups from a table the test fills
 * and notes the grid row behind each write, while an answerer collects the message boxes and
 * replies to them. A typical test fills the table and the settings, lets Loaded() prepare the
 * window for a fixed week, changes some rows, calls a button's handler and compares statements,
 * boxes and cells. Table and settings come first because the refresh reads them. The calendar
 * file, settings and recorded requests are renewed before each test.
 */
#include "Dialogs.h"
#include "IcsCalendar.h"
#include "MailCalendar.h"
#include "QVCalendarRequests.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumnCalendar.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "frmOutlookImport.h"
#include "modOutlookCalendar.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using Column = QVSpreadColumnCalendar;

namespace
{

// These three identify the signed-in user and appear as plain numbers in the expected statements,
// for example "qv_CheckFutureStatus 12" and "@SessionSys = 991", so a change here must be made
// there too.
constexpr qint32 kUser = 345;
constexpr qint32 kContact = 12;
constexpr qint32 kSession = 991;
// The status keys the server knows. They are registered under these numbers in initTestCase(), and
// the run expects them in its writes: Meeting as @StatusSys = 4, Lunch as 3.
constexpr qint32 kIn = 1, kOut = 2, kLunch = 3, kMeeting = 4;

// A future status the server holds for an appointment.
struct Stored {
    // The tests fill this struct by position, as in {kMeeting, 1, kLunch, 71, QString()}, so the
    // order of the fields must stay.
    qint32 status = 0;
    qint32 autoReturn = 0;
    qint32 returnStatus = 0;
    // Returned as FutureStatusSys. The grid keeps it in a hidden column, and later writes and
    // removals name the stored status by it.
    qint32 key = 0;
    // The id the answer carries as OutlookEntryID. The lookup does not search by it; m_stored is
    // searched by its own hash key.
    QString entryId;
};

// A Monday to Sunday week in which the fixture yields ten rows. The expected cleanup statement
// names the same two days.
const QDate kFirst(2026, 3, 2);
const QDate kLast(2026, 3, 8);

// Needs QV_SOURCE_DIR in the environment. Without it the path starts at the root directory and the
// copy in init() fails, which stops the test there.
QString Fixture()
{
    return QString::fromUtf8(qgetenv("QV_SOURCE_DIR")) +
           QStringLiteral("/tests/platform/mailclient/calendar.ics");
}

// A width in twips as the screen shows it, in whole pixels.
int Shown(int twips)
{
    // The way to pixels and back drops fractions of a pixel. At 15 twips to the pixel, 550 twips
    // are 36.67 pixels, so a column asked to be 550 wide cannot report exactly 550.
    return PixelsToTwips(TwipsToPixels(twips));
}

// The row showing the appointment with this id; 0 when none does.
int RowOf(const SpreadGrid& grid, const QString& id)
{
    // Grid rows count from 1 because row 0 holds the headers, which leaves 0 free to mean not
    // found. Callers check for it, since reading row 0 would give header text.
    for (int row = 1; row <= grid.MaxRows(); ++row)
        if (grid.Text(row, Column::EntryID) == id)
            return row;
    return 0;
}

} // namespace

// The synchronisation window over the calendar file of the mail-client tests, against a loopback
// gateway page that holds the user's stored future statuses.
class tst_OutlookImport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before all tests, and init() and cleanup() around each test,
    // including each data row of a test that has a _data method.
    void initTestCase();
    void init();
    void cleanup();

    void calendarCopiesGoToTheMailClient();
    void layout_data();
    void layout();
    void rowsShowTheStoredStatus();
    void busyMapping_data();
    void busyMapping();
    void missingCalendarLeavesTheGridEmpty();
    void unloadAfterACancelledReadStopsTheSync();
    void refreshRefusesAReversedRange();
    void selectAllStopsAtARowWithoutStatus();
    void expandAndRetract();
    void removal_data();
    void removal();
    void clickOnTheTick_data();
    void clickOnTheTick();
    void statusChangesOnlyThroughItsList();
    void run_data();
    void run();
    void staleCountEndsTheRun_data();
    void staleCountEndsTheRun();
    void secondRunReplacesTheFirst();
    void closingDuringARunStopsIt();
    void closingAsksOnlyDuringARun();
    void screenshot();

private:
    // The window prepared for the fixture's week.
    frmOutlookImport& Loaded();
    QStringList Sent(const QString& prefix) const;

    // Serves as the working directory too, so files the program writes under a relative name land
    // here and vanish with the folder.
    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // Stored statuses by the appointment id that a lookup asks for. The responder reads it when
    // the request arrives, so a test fills it before the refresh that should see it.
    QHash<QString, Stored> m_stored;
    // The key given to the next write that arrives with key 0. It starts at 500 in each test, so
    // the first new status gets 500.
    qint32 m_nextKey = 500;
    // Writes are answered with a proper rowset that has no row, which means the server stored
    // nothing.
    bool m_refuseWrites = false;
    // Writes answered with no rowset, as a request that failed.
    bool m_noAnswer = false;
    // Per write: the id in the grid's current row, "=", the id written.
    QStringList m_writtenRows;
    // Runs once, while the next write is waiting for its answer. This lets a test act in the
    // middle of a synchronisation.
    std::function<void()> m_duringWrite;
    // The boxes shown so far, in order, each as title, "|" and prompt.
    QStringList m_boxes;
    // The reply to Yes/No questions. Other boxes are answered with OK.
    int m_answer = dialogs::vbYes;
};

// Sets up what all tests share. Time zone and locale come first, so that nothing is converted or
// formatted with the machine's own.
void tst_OutlookImport::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    // The C library takes up the changed TZ variable here. Local times then no longer depend on
    // the machine the tests run on.
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // run() looks for merrow.log under its bare name, so the working directory decides which log
    // it finds.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Requests to the loopback server must go there directly, even on a machine with a system-wide
    // proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        // Recorded before the reply is given, so a box counts whatever the answer is.
        m_boxes.append(box.title + u'|' + box.prompt);
        // The low three bits of the flags hold the set of buttons; icon and default button lie
        // above them. Masking with 7 recognises a Yes/No box whatever its icon.
        return (box.flags & 7) == dialogs::vbYesNo ? m_answer : int(dialogs::vbOK);
    });
    // Error reports go nowhere by default. run() puts in its own sender to count them and restores
    // this one afterwards.
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(kUser, kContact, kSession);
    QVMain::ActiveContact().ContactSys = kContact;
    QVMain::ActiveContact().EmailAddress = QStringLiteral("me@example.com");
    // The order of adding is the order in the status lists: layout() expects
    // "In\tOut\tLunch\tMeeting\t".
    auto& statuses = modQVMain::colAvailableStatuses();
    for (const auto& [key, name] : QList<QPair<qint32, QString>>{
             {kIn, "In"}, {kOut, "Out"}, {kLunch, "Lunch"}, {kMeeting, "Meeting"}}) {
        auto status = std::make_shared<QVStatus>();
        status->StatusSys = key;
        status->StatusText = name;
        statuses.Add(status, status->Key());
    }
    // Answers by the start of the statement. Lookups and writes have their own branches; other
    // statements, such as removals and cleanups, get a rowset without rows at the end.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString sql = RequestStatement(request);
        if (sql.startsWith(QLatin1String("EXECUTE qv_CheckFutureStatus "))) {
            rowset::Recordset rows({"FutureStatusSys", "StatusSys", "AutoReturnStatus",
                                    "ReturnStatusSys", "OutlookEntryID"});
            // Takes the id out of the quotes. From "EXECUTE qv_CheckFutureStatus 12, 'accepted'"
            // the part after the first ", '" is "accepted'", and chopping one character leaves
            // "accepted".
            const QString id = sql.section(QStringLiteral(", '"), 1).chopped(1);
            // An unknown id gets the columns without a row, which is how the window learns that
            // nothing is stored.
            if (m_stored.contains(id)) {
                const Stored& s = m_stored[id];
                rows.AddRow({s.key, s.status, s.autoReturn, s.returnStatus, s.entryId});
            }
            return EncipheredAnswer(rowset::WriteRowset(rows));
        }
        if (sql.startsWith(QLatin1String("EXECUTE qv_SetFutureStatus "))) {
            // The hook is taken out before it is called. If it causes another write, that write
            // finds no hook and the action is not repeated.
            if (m_duringWrite)
                std::exchange(m_duringWrite, nullptr)();
            // The row written is the grid's current row.
            if (const frmOutlookImport* window = frmOutlookImport::IfLoaded()) {
                // Read after the hook has run and before the answer goes out, so it is the row the
                // grid stands on during this write. Without a loaded window nothing is noted.
                const SpreadGrid& grid = *window->gridCalendar;
                // An entry reads "id=id", the grid's on the left and the statement's on the right.
                // The second part is the text after "@OutlookEntryID = '" up to the next quote.
                m_writtenRows.append(
                    grid.Text(grid.ActiveRow(), Column::EntryID) + u'=' +
                    sql.section(QStringLiteral("@OutlookEntryID = '"), 1).section(u'\'', 0, 0));
            }
            if (m_noAnswer)
                return EncipheredAnswer(QStringLiteral("no rowset"));
            rowset::Recordset rows({"FutureStatusSys"});
            // From "@FutureStatusSys = 90, ..." this gets 90. A 0 means the status is new.
            const qint32 key =
                sql.section(QStringLiteral("@FutureStatusSys = "), 1).section(u',', 0, 0).toInt();
            // A known key comes back unchanged and a new status gets the next free one. Under
            // m_refuseWrites the rowset stays empty instead.
            if (!m_refuseWrites)
                rows.AddRow({key != 0 ? key : m_nextKey++});
            return EncipheredAnswer(rowset::WriteRowset(rows));
        }
        return EncipheredAnswer(rowset::WriteRowset(rowset::Recordset({"Result"})));
    });
}

// Gives each test the same start: a fresh copy of the calendar, default settings with sync
// switched on, an empty store and no recorded boxes or requests.
void tst_OutlookImport::init()
{
    const QString file = m_folder.filePath(QStringLiteral("calendar.ics"));
    // QFile::copy does not overwrite, so the copy left by the test before has to go first.
    QFile::remove(file);
    QVERIFY(QFile::copy(Fixture(), file));
    // The copy inherits the permissions of its source. A source tree that is read-only would
    // otherwise give a calendar that cannot be written, as calendarCopiesGoToTheMailClient()
    // needs.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    mailclient::SetCalendarFile(file);
    QVSettings& settings = QVMain::Settings();
    // Replaces the whole object, so a setting changed by one test does not reach the next. The
    // fields set below are what the tests take for granted.
    settings = QVSettings();
    settings.SetWebAddress(m_server.Address());
    settings.InStatusSys = kIn;
    settings.OutStatusSys = kOut;
    settings.blnOutlookSync = true;
    QVDataAccess& gateway = QVMain::DataAccess();
    // The gateway outlives the single test. Its connection state is set anew so that a test with
    // failed requests leaves no trace in the next one.
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_stored.clear();
    m_nextKey = 500;
    m_refuseWrites = false;
    m_noAnswer = false;
    m_writtenRows.clear();
    m_duringWrite = nullptr;
    m_answer = dialogs::vbYes;
    m_boxes.clear();
    m_server.ClearRequests();
}

void tst_OutlookImport::cleanup()
{
    // Also raises blnCancelSync, which is why Loaded() lowers it again for the next test.
    frmOutlookImport::Unload();
}

// Statuses and settings that the rows should show must be in place before this call, since the
// refresh in it fills the grid. What concerns only the run may be changed afterwards.
frmOutlookImport& tst_OutlookImport::Loaded()
{
    frmOutlookImport& window = frmOutlookImport::Form();
    window.LoadFormRequest();
    // Follows LoadFormRequest(), which sets the dates to today and a week later, as layout()
    // checks.
    window.dateStart->setDate(kFirst);
    window.dateEnd->setDate(kLast);
    window.cmdRefresh_Click();
    // With the flag up, Synchronize writes nothing, as the cancelled row of run() shows. A test
    // that wants that raises it after this call.
    blnCancelSync = false;
    // Drops the lookups of the refresh, so a test sees only the statements it causes itself.
    m_server.ClearRequests();
    return window;
}

QStringList tst_OutlookImport::Sent(const QString& prefix) const
{
    QStringList sent;
    // Keeps the order in which the statements arrived and keeps repeats, so attempts made again
    // for the same write count separately.
    for (const QString& sql : m_server.Statements())
        if (sql.startsWith(prefix))
            sent << sql;
    return sent;
}

// The calendar window's mail-client copies, where no one replaces them, are the mail-client
// push: one written into the calendar file, then removed from it again.
void tst_OutlookImport::calendarCopiesGoToTheMailClient()
{
    QVCalendarRequests::Install(nullptr);
    QVCalendarRequests& requests = QVCalendarRequests::Current();
    const QDateTime start(QDate(2031, 2, 3), QTime(9, 0));
    const QString id = requests.SyncToOutlook(start, start.addSecs(3600), QStringLiteral("Out"),
                                              QStringLiteral("Dentist"), QString(), false);
    QVERIFY(!id.isEmpty());
    // Reads the file again on each call, so it sees what was really written. Title and start must
    // both match, and the range reaches a day to each side of the start.
    const auto dentist = [start] {
        const QList<mailclient::CalendarEvent> events =
            mailclient::ListEvents(mailclient::CalendarFile(), start.addDays(-1), start.addDays(1),
                                   false, QString())
                .events;
        return std::count_if(events.begin(), events.end(), [start](const auto& event) {
            return event.summary == QLatin1String("Dentist") && event.start == start;
        });
    };
    QCOMPARE(dentist(), 1);
    // With the last argument true the call removes the entry. The id from the first call is enough
    // to find it, so the other values stay empty.
    requests.SyncToOutlook({}, {}, {}, {}, id, true);
    QCOMPARE(dentist(), 0);
}

void tst_OutlookImport::layout_data()
{
    QTest::addColumn<bool>("autoReturn");
    QTest::newRow("automatic return allowed") << true;
    QTest::newRow("no automatic return") << false;
}

void tst_OutlookImport::layout()
{
    QFETCH(bool, autoReturn);
    // Set before the window loads. The Auto and Return Status columns are expected to be shown
    // only when this is on.
    QVMain::Settings().AllowAutoFutureStatusUpdate = autoReturn;
    frmOutlookImport& window = frmOutlookImport::Form();
    window.LoadFormRequest();
    QCOMPARE(window.windowTitle(), QStringLiteral("Calendar Synchronization"));
    QCOMPARE(FormTag(&window), QStringLiteral("MODAL"));
    QCOMPARE(window.dateStart->date(), QDate::currentDate());
    QCOMPARE(window.dateEnd->date(), QDate::currentDate().addDays(7));
    const SpreadGrid& grid = *window.gridCalendar;
    QCOMPARE(grid.MaxCols(), 13);
    using Type = SpreadGrid::CellType;
    struct Expected {
        const char* header;
        // In twips, with -1 where no width is compared. Hidden columns are not compared either, so
        // the 2200 of EntryID is not checked.
        int width;
        bool hidden;
        Type type;
    };
    // One entry per column in grid order: column c is compared with entry c - 1, because columns
    // count from 1.
    const Expected columns[] = {
        {"Sync", 550, false, Type::CheckBox},
        {"In/Out Status", 1800, false, Type::ComboBox},
        {"Start Time", 1200, false, Type::Text},
        {"Return Time", 1200, false, Type::Text},
        {"Duration", 1500, false, Type::Text},
        {"Comment", 2200, false, Type::Text},
        {"Auto", 550, !autoReturn, Type::CheckBox},
        {"Return Status", 1800, !autoReturn, Type::ComboBox},
        {"Body", -1, true, Type::Text},
        {"Date Created", 2200, false, Type::Text},
        {"Date Modified", 2200, false, Type::Text},
        {"EntryID", 2200, true, Type::Text},
        {"Future Status Sys", -1, true, Type::Text},
    };
    for (int c = 1; c <= 13; ++c) {
        const Expected& e = columns[c - 1];
        QCOMPARE(grid.Text(0, c), QString::fromLatin1(e.header));
        QCOMPARE(grid.ColHidden(c), e.hidden);
        // Asks one row below the last, where no appointment has set a type of its own, and so gets
        // the column's general type. Filled rows can differ: rowsShowTheStoredStatus() finds
        // Comment as static text.
        QCOMPARE(grid.GetCellType(grid.MaxRows() + 1, c), e.type);
        if (e.width > 0 && !e.hidden)
            QCOMPARE(grid.ColWidth(c), Shown(e.width));
    }
    // The statuses in the organisation's order, each ended by a tab.
    QCOMPARE(modOutlookCalendar::strStatusSelections(),
             QStringLiteral("In\tOut\tLunch\tMeeting\t"));
    // Body takes the rest of the grid's width: what Sync to Comment leave.
    int lngTotal = 0;
    // The six nominal widths add up to 8450 twips, so a grid of 10500 twips would leave about 2050
    // for Body, before rounding to whole pixels.
    for (int c = 1; c <= 6; ++c)
        lngTotal += grid.ColWidth(c);
    // Body is hidden until here, so it is shown before its width is read.
    window.gridCalendar->SetColHidden(Column::MeetingText, false);
    QCOMPARE(grid.ColWidth(Column::MeetingText), Shown(PixelsToTwips(grid.width()) - lngTotal));
}

void tst_OutlookImport::rowsShowTheStoredStatus()
{
    QVMain::Settings().AllowAutoFutureStatusUpdate = true;
    // Both entries are placed before the refresh, which looks them up. The third appointment
    // checked below, "declined", has nothing stored.
    m_stored["accepted"] = {kMeeting, 1, kLunch, 71, QString()};
    m_stored["organised"] = {99, 0, 0, 72, QString()}; // a status the organisation no longer has
    frmOutlookImport& window = frmOutlookImport::Form();
    window.LoadFormRequest();
    window.dateStart->setDate(kFirst);
    window.dateEnd->setDate(kLast);
    // LoadFormRequest() may already have sent requests for its own dates. They are dropped so that
    // the ten counted below belong to this refresh.
    m_server.ClearRequests();
    window.cmdRefresh_Click();
    const SpreadGrid& grid = *window.gridCalendar;
    QCOMPARE(grid.MaxRows(), modOutlookCalendar::colCalendarItems().Count());
    QCOMPARE(grid.MaxRows(), 10);
    // One lookup per row, in row order, by the appointment's id.
    const QStringList lookups = Sent(QStringLiteral("EXECUTE qv_CheckFutureStatus "));
    QCOMPARE(lookups.size(), 10);
    for (int row = 1; row <= 10; ++row) {
        // Collection and grid both count from 1 and share their order, so one number finds the
        // item and its row.
        const QVCalendarItem& item = *modOutlookCalendar::colCalendarItems().Item(row);
        QCOMPARE(grid.Text(row, Column::EntryID), item.EntryID);
        QCOMPARE(lookups[row - 1],
                 QStringLiteral("EXECUTE qv_CheckFutureStatus 12, '%1'").arg(item.EntryID));
        QCOMPARE(grid.BackColor(row, Column::Subject),
                 row % 2 ? QColor(255, 244, 188) : QColor(Qt::white));
    }

    struct Row {
        const char* id;
        int sync;
        const char* status;
        int autoReturn;
        const char* returnStatus;
        // Empty when the server holds nothing for the appointment. Such a row is also expected
        // without a tick and with Out and In as its two statuses.
        const char* key;
    };
    // "organised" has the unknown status 99 stored: it is still ticked and keeps its key 72, but
    // shows Out. Its return status 0 shows as In.
    const Row rows[] = {
        {"accepted", 1, "Meeting", 1, "Lunch", "71"},
        {"organised", 1, "Out", 0, "In", "72"},
        {"declined", 0, "Out", 0, "In", ""},
    };
    for (const Row& r : rows) {
        const int row = RowOf(grid, QString::fromLatin1(r.id));
        // Stops at an id that is not in the grid, since the checks below would otherwise read the
        // header row.
        QVERIFY2(row > 0, r.id);
        QCOMPARE(grid.Value(row, Column::Sync), r.sync);
        QCOMPARE(grid.Text(row, Column::ShowStatusAs), QString::fromLatin1(r.status));
        QCOMPARE(grid.Value(row, Column::AutoStatusReturn), r.autoReturn);
        QCOMPARE(grid.Text(row, Column::ReturnStatusOption), QString::fromLatin1(r.returnStatus));
        QCOMPARE(grid.Text(row, Column::FutureStatusSys), QString::fromLatin1(r.key));
    }
    const int planning = RowOf(grid, QStringLiteral("accepted"));
    QCOMPARE(grid.Text(planning, Column::DateFrom), QStringLiteral("3/4/2026 3:00:00 PM"));
    QCOMPARE(grid.Text(planning, Column::Duration),
             modOutlookCalendar::colCalendarItems().Item(planning)->DurationString());
    QCOMPARE(grid.Text(planning, Column::Subject), QStringLiteral("Planning"));
    QCOMPARE(grid.GetCellType(planning, Column::Subject), SpreadGrid::CellType::StaticText);
}

// In an automatic run an appointment not on the board takes the status its busy state maps to.
void tst_OutlookImport::busyMapping_data()
{
    QTest::addColumn<bool>("groupWise");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("storedEntryId"); // "-" for nothing stored
    // Whether the row is ticked. It is separate from autoReturn, as the out of office row shows:
    // no tick, yet its return is switched on.
    QTest::addColumn<int>("sync");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("autoReturn");
    QTest::addColumn<QString>("returnStatus");
    // Busy maps to Meeting, no return; tentative to Lunch with a return to In; out of office has
    // only its return switched on (to Lunch); free maps to a status that does not exist.
    QTest::newRow("outlook busy") << false << true << "organised"
                                  << "-" << 1 << "Meeting" << 0 << "In";
    QTest::newRow("outlook tentative") << false << true << "accepted"
                                       << "-" << 1 << "Lunch" << 1 << "In";
    QTest::newRow("outlook out of office, return only") << false << true << "confidential"
                                                        << "-" << 0 << "Out" << 1 << "Lunch";
    QTest::newRow("outlook free, unknown status") << false << true << "private"
                                                  << "-" << 1 << "Out" << 0 << "In";
    QTest::newRow("groupwise busy is code 1") << true << true << "organised"
                                              << "-" << 1 << "Meeting" << 0 << "In";
    QTest::newRow("groupwise tentative is code 3") << true << true << "accepted"
                                                   << "-" << 1 << "Lunch" << 1 << "In";
    QTest::newRow("by hand: no mapping") << false << false << "organised"
                                         << "-" << 0 << "Out" << 0 << "In";
    QTest::newRow("stored with a mail-client id: kept") << false << true << "organised"
                                                        << "organised" << 1 << "In" << 0 << "In";
}

// The mapping takes place in the refresh, so all settings and the stored status are set before
// Loaded().
void tst_OutlookImport::busyMapping()
{
    QFETCH(bool, groupWise);
    QFETCH(bool, automatic);
    QFETCH(QString, id);
    QFETCH(QString, storedEntryId);
    QVSettings& s = QVMain::Settings();
    s.AllowAutoFutureStatusUpdate = true;
    // Just one of the two clients is on, and it decides how the busy codes of the calendar are
    // read.
    s.blnOutlookSync = !groupWise;
    s.blnGroupWiseSync = groupWise;
    s.AutoSyncCalendar = true;
    // The switch between an automatic run and one by hand. The "by hand" row keeps all the
    // mappings below and still expects no tick and Out.
    s.AutoSyncInProgress = automatic;
    s.AutoSyncBusy = true;
    s.AutoSyncBusyStatusSys = kMeeting;
    s.AutoSyncTentative = true;
    s.AutoSyncTentativeStatusSys = kLunch;
    s.AutoSyncTentativeReturn = true;
    s.AutoSyncTentativeReturnStatusSys = kIn;
    // AutoSyncOutOfOffice itself is left at its default. Only the return is set, to check that it
    // works without the status.
    s.AutoSyncOutOfOfficeReturn = true;
    s.AutoSyncOutOfOfficeReturnStatusSys = kLunch;
    s.AutoSyncFree = true;
    // No status has the key 77. The row is still ticked and shows Out.
    s.AutoSyncFreeStatusSys = 77;
    // Stores In although busy would map to Meeting. The row must show In, so a status stored with
    // an id wins over the mapping.
    if (storedEntryId != QLatin1String("-"))
        m_stored[id] = {kIn, 0, 0, 80, storedEntryId};
    const SpreadGrid& grid = *Loaded().gridCalendar;
    const int row = RowOf(grid, id);
    QVERIFY(row > 0);
    QTEST(grid.Value(row, Column::Sync), "sync");
    QTEST(grid.Text(row, Column::ShowStatusAs), "status");
    QTEST(grid.Value(row, Column::AutoStatusReturn), "autoReturn");
    QTEST(grid.Text(row, Column::ReturnStatusOption), "returnStatus");
}

void tst_OutlookImport::missingCalendarLeavesTheGridEmpty()
{
    frmOutlookImport& window = Loaded();
    QVERIFY(window.gridCalendar->MaxRows() > 0);
    // Without a calendar file the window behaves as if no mail client were installed.
    mailclient::SetCalendarFile(QString());
    window.LoadFormRequest();
    QVERIFY(window.blnCancelSelected);
    QCOMPARE(window.gridCalendar->MaxRows(), 0);
    QCOMPARE(m_boxes.last(), QStringLiteral("No Outlook Client Found|Sorry, you must have Outlook "
                                            "installed to synchronize your calendars."));
    // Refresh reads again, and the flag stays until the next preparation.
    mailclient::SetCalendarFile(m_folder.filePath(QStringLiteral("calendar.ics")));
    window.dateStart->setDate(kFirst);
    window.dateEnd->setDate(kLast);
    window.cmdRefresh_Click();
    QVERIFY(window.blnCancelSelected);
    // The file is back and the week holds ten appointments, yet no row appears while the flag is
    // up.
    QCOMPARE(window.gridCalendar->MaxRows(), 0);
}

// The callers unload the window after a cancelled read; that unload, as every other, raises the
// cancel flag, and the next use loads a fresh window.
void tst_OutlookImport::unloadAfterACancelledReadStopsTheSync()
{
    // A guarded pointer, because the window is destroyed within this test and a reference could
    // not tell.
    QPointer<frmOutlookImport> window = &Loaded();
    mailclient::SetCalendarFile(QString());
    window->LoadFormRequest();
    QVERIFY(window->blnCancelSelected);
    // A cancelled read and a cancelled synchronisation have separate flags. The failed read raises
    // the first only; the unload below raises the second.
    QVERIFY(!blnCancelSync);
    QVERIFY(frmOutlookImport::Unload());
    QVERIFY(blnCancelSync);
    QVERIFY(!frmOutlookImport::IsLoaded());
    // The window goes away only when events are processed, so this check waits instead of looking
    // once.
    QTRY_VERIFY(window.isNull());
}

void tst_OutlookImport::refreshRefusesAReversedRange()
{
    frmOutlookImport& window = Loaded();
    const int rows = window.gridCalendar->MaxRows();
    // The end becomes 1 March, one day before the start on 2 March.
    window.dateEnd->setDate(kFirst.addDays(-1));
    window.cmdRefresh_Click();
    QCOMPARE(m_boxes, QStringList{"Invalid Date Range|The Start Date must be before the End Date"});
    QCOMPARE(window.gridCalendar->MaxRows(), rows);
    // The range is checked before anything is read, so a refused refresh sends no lookup and
    // leaves the old rows in place.
    QVERIFY(m_server.Statements().isEmpty());
    // One day is a range.
    m_boxes.clear();
    window.dateEnd->setDate(kFirst);
    window.cmdRefresh_Click();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(window.gridCalendar->MaxRows(), 1);
}

void tst_OutlookImport::selectAllStopsAtARowWithoutStatus()
{
    SpreadGrid& grid = *Loaded().gridCalendar;
    // Row 4 gets a text that is no known status. Rows 1 to 3 are ticked, and from row 4 on nothing
    // is, even where the status is good.
    grid.SetText(4, Column::ShowStatusAs, QStringLiteral("no such status"));
    frmOutlookImport::Form().cmdSelectAll_Click();
    for (int row = 1; row <= grid.MaxRows(); ++row)
        QCOMPARE(grid.Value(row, Column::Sync), row < 4 ? 1 : 0);
    // Select All only ticks.
    grid.SetValue(2, Column::Sync, 1);
    frmOutlookImport::Form().cmdSelectAll_Click();
    QCOMPARE(grid.Value(2, Column::Sync), 1);
}

void tst_OutlookImport::expandAndRetract()
{
    frmOutlookImport& window = Loaded();
    SpreadGrid& grid = *window.gridCalendar;
    const int planning = RowOf(grid, QStringLiteral("accepted"));
    // Five letters, a space and a word of 34 letters, then more words: far more than the Comment
    // column holds in one line, so wrapping has to make the row higher.
    grid.SetText(planning, Column::Subject,
                 QString(40, u'x').replace(5, 1, u' ') +
                     QStringLiteral(" a subject long enough to wrap"));
    window.cmdExpand_Click();
    for (const qint32 column :
         {Column::DateFrom, Column::DateTo, Column::Subject, Column::MeetingText})
        QVERIFY(grid.WordWrap(column));
    const int expanded = grid.RowHeight(planning);
    QCOMPARE(expanded, grid.MaxTextRowHeight(planning));
    window.cmdRetract_Click();
    // The two time columns stay wrapped after retracting; only Comment and Body go back to one
    // line.
    QVERIFY(grid.WordWrap(Column::DateFrom) && grid.WordWrap(Column::DateTo));
    QVERIFY(!grid.WordWrap(Column::Subject) && !grid.WordWrap(Column::MeetingText));
    QVERIFY(grid.RowHeight(planning) < expanded);
    // The height is worked out again for the remaining wrapping and not set to a fixed value, so a
    // wrapped time still fits.
    QCOMPARE(grid.RowHeight(planning), grid.MaxTextRowHeight(planning));
}

void tst_OutlookImport::removal_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("tickAfter");
    // The stored key and then the user: 71 is the text put into the row, 345 is kUser.
    const QStringList removal{"EXECUTE qv_FutureStatusRemove 71, 345"};
    QTest::newRow("stored, yes") << 1 << "71" << 1 << int(dialogs::vbYes) << true << removal << 0;
    QTest::newRow("stored, no") << 1 << "71" << 1 << int(dialogs::vbNo) << true << QStringList()
                                << 1;
    QTest::newRow("not ticked") << 0 << "71" << 1 << int(dialogs::vbYes) << false << QStringList()
                                << 0;
    // Column 6 is Comment. Only a click in column 1, Sync, may start a removal.
    QTest::newRow("another column")
        << 1 << "71" << 6 << int(dialogs::vbYes) << false << QStringList() << 1;
    QTest::newRow("ticked, never stored")
        << 1 << "" << 1 << int(dialogs::vbYes) << false << QStringList() << 0;
}

void tst_OutlookImport::removal()
{
    QFETCH(int, tick);
    QFETCH(QString, key);
    QFETCH(int, column);
    QFETCH(int, answer);
    frmOutlookImport& window = Loaded();
    SpreadGrid& grid = *window.gridCalendar;
    grid.SetValue(3, Column::Sync, tick);
    grid.SetText(3, Column::FutureStatusSys, key);
    m_answer = answer;
    // Calls the handler alone, without a real click. The check box does not toggle itself here, so
    // any change of the tick comes from the handler.
    window.gridCalendar_Click(column, 3);
    QFETCH(bool, asked);
    QCOMPARE(m_boxes, asked ? QStringList{"Delete Future Event|Are you sure you wish to remove "
                                          "this event from your Quorvane schedule."}
                            : QStringList());
    QTEST(m_server.Statements(), "sent");
    QTEST(grid.Value(3, Column::Sync), "tickAfter");
    // The row keeps its key.
    QCOMPARE(grid.Text(3, Column::FutureStatusSys), key);
}

// Clicks as the user makes them, with the mouse or Space: a stored tick clicked away asks
// first, an empty one is ticked.
void tst_OutlookImport::clickOnTheTick_data()
{
    QTest::addColumn<bool>("bySpace");
    QTest::newRow("mouse") << false;
    QTest::newRow("Space") << true;
}

void tst_OutlookImport::clickOnTheTick()
{
    QFETCH(bool, bySpace);
    frmOutlookImport& window = Loaded();
    window.show();
    window.activateWindow();
    // Space goes to the widget with the focus, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SpreadGrid& grid = *window.gridCalendar;
    grid.SetValue(1, Column::Sync, 1);
    // Tick and key together make the row count as stored. The tick alone would be cleared without
    // a question, as removal() shows.
    grid.SetText(1, Column::FutureStatusSys, QStringLiteral("71"));
    const auto click = [&](int row) {
        if (bySpace) {
            // Qt's own cell functions count from 0, while SetValue, Text and Column count from 1,
            // hence the - 1 on both.
            grid.setCurrentCell(row - 1, Column::Sync - 1);
            grid.setFocus();
            QTest::keyClick(grid.viewport(), Qt::Key_Space);
            return;
        }
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualItemRect(grid.item(row - 1, Column::Sync - 1)).center());
    };
    m_answer = dialogs::vbNo;
    click(1);
    // After No the question has been asked once, the tick is back and the server has heard
    // nothing.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(grid.Value(1, Column::Sync), 1);
    QVERIFY(m_server.Statements().isEmpty());
    m_answer = dialogs::vbYes;
    click(1);
    QCOMPARE(grid.Value(1, Column::Sync), 0);
    QCOMPARE(m_server.Statements(), QStringList{"EXECUTE qv_FutureStatusRemove 71, 345"});
    m_boxes.clear();
    // Row 2 has neither tick nor key, so the click simply ticks it.
    click(2);
    QCOMPARE(grid.Value(2, Column::Sync), 1);
    QVERIFY(m_boxes.isEmpty());
}

// The status list changes only by its own keys: Space, Home and letters on the row leave it, and
// Alt+Down, an arrow and Enter choose.
void tst_OutlookImport::statusChangesOnlyThroughItsList()
{
    frmOutlookImport& window = Loaded();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SpreadGrid& grid = *window.gridCalendar;
    const QStringList list = grid.ComboList(1, Column::ShowStatusAs);
    QVERIFY(list.size() > 1);
    const QString before = grid.Text(1, Column::ShowStatusAs);
    grid.setCurrentCell(0, Column::Sync - 1);
    grid.setFocus();
    // Comes to the status column with the keyboard, as a user would.
    QTest::keyClick(grid.viewport(), Qt::Key_Right);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Home, Qt::Key_I, Qt::Key_O, Qt::Key_End}) {
        // Set again on each pass, because Home and End may have moved the current cell.
        grid.setCurrentCell(0, Column::ShowStatusAs - 1);
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(grid.Text(1, Column::ShowStatusAs), before);
    }
    grid.setCurrentCell(0, Column::ShowStatusAs - 1);
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_Down, Qt::AltModifier);
    auto* combo = grid.findChild<QComboBox*>();
    QVERIFY(combo && combo->view()->isVisible());
    // Picks an entry other than the present one, one arrow key away. From the second entry, index
    // 1, it takes 0 with Up; from the first it takes 1 with Down. The row must therefore start on
    // one of the first two.
    const int chosen = list.indexOf(before) == 0 ? 1 : 0;
    QTest::keyClick(combo->view(), chosen == 1 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // The choice may reach the cell only after the popup has closed, so the check waits for it.
    QTRY_COMPARE(grid.Text(1, Column::ShowStatusAs), list.at(chosen));
}

// The paths of one run over the fixture's week: rows 1 and 2 ticked, row 2 stored before.
void tst_OutlookImport::run_data()
{
    // These flags set up the run; writes, cleanup and box are what is expected of it.
    QTest::addColumn<bool>("outlook");
    QTest::addColumn<bool>("groupWise");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("listingComplete");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("noAnswer");
    QTest::addColumn<bool>("cancelled");
    // Counts requests and not rows. Two rows without an answer, tried four times each, make 8.
    QTest::addColumn<int>("writes");
    // True only where the listing was complete and the server stored both rows.
    QTest::addColumn<bool>("cleanup");
    // Empty when no completion message may appear, as in an automatic or a cancelled run.
    QTest::addColumn<QString>("box");
    QTest::newRow("outlook") << true << false << false << true << false << false << false << 2
                             << true << "Outlook Synchronization Complete";
    QTest::newRow("groupwise") << false << true << false << true << false << false << false << 2
                               << true << "GroupWise Synchronization Complete";
    QTest::newRow("neither client") << false << false << false << true << false << false << false
                                    << 2 << true << "Calendar Synchronization Complete";
    QTest::newRow("automatic: no message")
        << true << false << true << true << false << false << false << 2 << true << "";
    QTest::newRow("partial listing: no cleanup")
        << true << false << false << false << false << false << false << 2 << false
        << "Outlook Synchronization Complete";
    QTest::newRow("refused write: no cleanup")
        << true << false << false << true << true << false << false << 2 << false
        << "Outlook Synchronization Complete";
    // The gateway tries each request that brings no rowset four times.
    QTest::newRow("no answer to a write: reported, no cleanup")
        << true << false << false << true << false << true << false << 8 << false
        << "Outlook Synchronization Complete";
    QTest::newRow("cancelled: nothing")
        << true << false << false << true << false << false << true << 0 << false << "";
}

void tst_OutlookImport::run()
{
    QFETCH(bool, outlook);
    QFETCH(bool, groupWise);
    QFETCH(bool, automatic);
    QFETCH(bool, listingComplete);
    QFETCH(bool, refuse);
    QFETCH(bool, noAnswer);
    QFETCH(bool, cancelled);
    m_stored["series-146085.4166666667"] = {kLunch, 0, 0, 90, QString()};
    frmOutlookImport& window = Loaded();
    SpreadGrid& grid = *window.gridCalendar;
    QVSettings& settings = QVMain::Settings();
    // Changed after Loaded(), so the rows are filled alike in all cases and only the run itself
    // differs.
    settings.blnOutlookSync = outlook;
    settings.blnGroupWiseSync = groupWise;
    settings.AutoSyncInProgress = automatic;
    const int stored = RowOf(grid, QStringLiteral("series-146085.4166666667"));
    // Ticked by the refresh because the server holds a status for it. Row 1 is ticked by hand
    // below.
    QCOMPARE(grid.Value(stored, Column::Sync), 1);
    QCOMPARE(grid.Text(1, Column::EntryID), QStringLiteral("series-146083.5833333333"));
    grid.SetValue(1, Column::Sync, 1);
    grid.SetText(1, Column::ShowStatusAs, QStringLiteral("Meeting"));
    // Set after the refresh, so the value for this case is the one the run finds.
    modOutlookCalendar::blnListingComplete() = listingComplete;
    blnCancelSync = cancelled;
    m_refuseWrites = refuse;
    m_noAnswer = noAnswer;
    // Removes what an earlier case logged, which would otherwise be counted again below.
    QFile::remove(QStringLiteral("merrow.log"));
    QStringList reports;
    // The sender refers to the local list and must be replaced before this method returns. For
    // that reason no check stands between here and the call that restores the silent sender, as a
    // failed check returns at once.
    modQVErrorManagement::SetReportSender([&reports](QString& statement) {
        if (statement.contains(QLatin1String("modOutlookCalendar:Syncronize")))
            reports.append(statement);
    });
    window.cmdSyncronize_Click();
    modQVErrorManagement::SetReportSender([](QString&) {});
    // Where the server is not reached the handler keeps its report in the local log.
    QFile log(QStringLiteral("merrow.log"));
    // A log that does not exist is no error; it only adds no reports.
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.contains("modOutlookCalendar:Syncronize"))
                reports.append(QString::fromLatin1(line));

    const QStringList sent = Sent(QStringLiteral("EXECUTE qv_SetFutureStatus "));
    QTEST(int(sent.size()), "writes");
    // One write per row, however often the gateway tried it.
    QStringList writes;
    // Joins repeats that follow each other: four times A and four times B become A, B. The two
    // rows differ in their id, so they are never joined.
    for (const QString& write : sent)
        if (writes.isEmpty() || writes.last() != write)
            writes.append(write);
    if (!writes.isEmpty()) {
        // The time of the run is not known beforehand, so it is taken from the first write. The
        // second write and the cleanup must carry the same one.
        const QString stamp = writes[0].section(QStringLiteral("@DateUpdated = "), 1);
        QCOMPARE(writes[0],
                 QStringLiteral("EXECUTE qv_SetFutureStatus @ContactSys = 12, @StatusSys = 4, "
                                "@StartDate = '20260302 14:00', @ReturningDate = '20260302 "
                                "15:00', @Comment = 'Team sync moved', @UserSys = 345, "
                                "@FutureStatusSys = 0, @OutlookEntryID = "
                                "'series-146083.5833333333', @CompanyCalendar = 1, "
                                "@AutoReturnStatus = 0, @ReturnStatusSys = 0, @SessionSys = 991, "
                                "@DateUpdated = ") +
                     stamp);
        // Row 2 was stored as Lunch under key 90. It is written under that key, which updates the
        // stored status instead of adding one.
        QVERIFY(writes[1].contains(QLatin1String("@StatusSys = 3, ")));
        QVERIFY(writes[1].contains(QLatin1String("@FutureStatusSys = 90, ")));
        QVERIFY(writes[1].endsWith(stamp));
        // Each write is of the grid's current row.
        QCOMPARE(m_writtenRows.size(), sent.size());
        // The grid's current row must move along with the run, so both halves name the same
        // appointment.
        for (const QString& written : m_writtenRows)
            QCOMPARE(written.section(u'=', 0, 0), written.section(u'=', 1));
        // The returned keys are kept in the rows, unless the server stored nothing.
        QCOMPARE(grid.Text(1, Column::FutureStatusSys),
                 refuse || noAnswer ? QString() : QStringLiteral("500"));
        // A known key stays in the row even when the write was refused or not answered.
        QCOMPARE(grid.Text(stored, Column::FutureStatusSys), QStringLiteral("90"));
        const QStringList cleanups = Sent(QStringLiteral("EXEC qv_FutureStatusCleanup "));
        QFETCH(bool, cleanup);
        // Carries the dates of the window at midnight and the stamp shared by the writes of this
        // run.
        QCOMPARE(cleanups,
                 cleanup ? QStringList{QStringLiteral("EXEC qv_FutureStatusCleanup @ContactSys = "
                                                      "12, @StartDate = '20260302 00:00', "
                                                      "@EndDate = '20260308 00:00', "
                                                      "@DateUpdated = ") +
                                       stamp}
                         : QStringList());
    } else {
        // A cancelled run sends no statement at all, the cleanup included.
        QVERIFY(m_server.Statements().isEmpty());
    }
    QFETCH(QString, box);
    QCOMPARE(m_boxes.filter(QStringLiteral("Synchronization Complete")),
             box.isEmpty() ? QStringList() : QStringList{QStringLiteral("Quorvane|") + box});
    // Each refused write is shown and reported; each that brought no answer is reported (the
    // gateway tells the user of the lost connection during a user's action).
    QCOMPARE(
        m_boxes.filter(QStringLiteral("Anomaly Report ::modOutlookCalendar:Syncronize")).size(),
        refuse ? 2 : 0);
    // One report per row that failed, not per attempt: eight unanswered requests still make two
    // reports.
    QCOMPARE(reports.size(), refuse || noAnswer ? 2 : 0);
    // Window and grid must be usable again however the run ended.
    QVERIFY(window.cmdSyncronize->isEnabled() && window.gridCalendar->isEnabled());
}

void tst_OutlookImport::staleCountEndsTheRun_data()
{
    QTest::addColumn<bool>("suppressAllErrors");
    QTest::newRow("errors shown: the run's position first") << false;
    QTest::newRow("errors suppressed: no position box") << true;
}

// A count left from a longer listing: the listed rows are written, the first row without an
// item ends the run before the cleanup and the completion message.
void tst_OutlookImport::staleCountEndsTheRun()
{
    QFETCH(bool, suppressAllErrors);
    frmOutlookImport& window = Loaded();
    const int listed = modOutlookCalendar::colCalendarItems().Count();
    QVERIFY(listed > 0);
    window.gridCalendar->SetValue(1, Column::Sync, 1);
    window.gridCalendar->SetText(1, Column::ShowStatusAs, QStringLiteral("Meeting"));
    // With ten rows listed the count becomes 15. Rows 1 to 10 have items, and row 11 is the first
    // without one.
    modOutlookCalendar::lngCalendarItemCount() = listed + 5;
    QVMain::Settings().SuppressAllErrors = suppressAllErrors;
    m_boxes.clear();
    window.cmdSyncronize_Click();
    QVMain::Settings().SuppressAllErrors = false;

    QVERIFY(!Sent(QStringLiteral("EXECUTE qv_SetFutureStatus ")).isEmpty());
    QCOMPARE(Sent(QStringLiteral("EXEC qv_FutureStatusCleanup ")), QStringList());
    QCOMPARE(m_boxes.filter(QStringLiteral("Synchronization Complete")), QStringList());
    const QString position =
        QStringLiteral("Quorvane| DEBUG INFO: \r\rCurrent Calendar Row Count: %1\r\r"
                       "Value of the for loop: %2\r\rIS THE CALENDAR OBJECT NULL = True")
            .arg(listed + 5)
            .arg(listed + 1);
    QCOMPARE(m_boxes.filter(QStringLiteral("DEBUG INFO")),
             suppressAllErrors ? QStringList() : QStringList{position});
    // The run ended early but must still have given the button back.
    QVERIFY(window.cmdSyncronize->isEnabled());
}

void tst_OutlookImport::secondRunReplacesTheFirst()
{
    frmOutlookImport& window = Loaded();
    SpreadGrid& grid = *window.gridCalendar;
    const int allDay = RowOf(grid, QStringLiteral("allday"));
    // This appointment loses its subject before the second run, to check an empty comment.
    const int empty = RowOf(grid, QStringLiteral("private"));
    grid.SetValue(allDay, Column::Sync, 1);
    grid.SetValue(allDay, Column::AutoStatusReturn, 1); // no return status chosen
    grid.SetText(allDay, Column::ReturnStatusOption, QString());
    window.cmdSyncronize_Click();
    QStringList writes = Sent(QStringLiteral("EXECUTE qv_SetFutureStatus "));
    QCOMPARE(writes.size(), 1);
    // An end at midnight returns at 23:59 of the day before.
    QVERIFY(writes[0].contains(QLatin1String("@StartDate = '20260307 00:00', @ReturningDate = "
                                             "'20260307 23:59', @Comment = 'Conference'")));
    QVERIFY(writes[0].contains(QLatin1String("@AutoReturnStatus = 1, @ReturnStatusSys = 0, ")));
    QVERIFY(writes[0].contains(QLatin1String("@FutureStatusSys = 0, ")));
    QCOMPARE(grid.Text(allDay, Column::FutureStatusSys), QStringLiteral("500"));
    m_server.ClearRequests();
    grid.SetValue(empty, Column::Sync, 1);
    // Clears the subject in the collection and leaves the grid as it is. The empty @Comment below
    // shows that the text written comes from the item.
    modOutlookCalendar::colCalendarItems().Item(empty)->Subject.clear();
    window.cmdSyncronize_Click();
    writes = Sent(QStringLiteral("EXECUTE qv_SetFutureStatus "));
    // Both ticked rows are written again, in row order. The all-day row now carries the key 500
    // from the first run, so it is updated and not stored twice.
    QCOMPARE(writes.size(), 2);
    QVERIFY(writes[0].contains(QLatin1String("@Comment = '', ")));
    QVERIFY(writes[1].contains(QLatin1String("@FutureStatusSys = 500, ")));
}

void tst_OutlookImport::closingDuringARunStopsIt()
{
    frmOutlookImport& window = Loaded();
    window.show();
    // Tells whether the window still exists. The plain reference must not be used once it may be
    // gone.
    QPointer<frmOutlookImport> alive(&window);
    SpreadGrid& grid = *window.gridCalendar;
    for (int row = 1; row <= 3; ++row)
        grid.SetValue(row, Column::Sync, 1);
    // Cancel is pressed while the first write waits for its answer, and the question gets the Yes
    // set in init().
    m_duringWrite = [&] { window.cmdCancel_Click(); };
    window.cmdSyncronize_Click();
    QCOMPARE(m_boxes, QStringList{"Cancel Sync?|Quorvane is currently synchronizing.\rWould you "
                                  "like to cancel?"});
    // The write that waited completes; no other row is written, nothing is cleaned up.
    QCOMPARE(Sent(QStringLiteral("EXECUTE qv_SetFutureStatus ")).size(), 1);
    QVERIFY(Sent(QStringLiteral("EXEC qv_FutureStatusCleanup")).isEmpty());
    QVERIFY(blnCancelSync);
    QTRY_VERIFY(alive.isNull());
}

void tst_OutlookImport::closingAsksOnlyDuringARun()
{
    frmOutlookImport& window = Loaded();
    window.show();
    QPointer<frmOutlookImport> alive(&window);
    // No: the run goes on and the window stays.
    m_answer = dialogs::vbNo;
    window.gridCalendar->SetValue(1, Column::Sync, 1);
    // The same press of Cancel in the middle of a run as in the test above, but answered with No.
    m_duringWrite = [&] { window.cmdCancel_Click(); };
    window.cmdSyncronize_Click();
    QCOMPARE(m_boxes.size(), 2); // the question, then the completion
    QCOMPARE(Sent(QStringLiteral("EXEC qv_FutureStatusCleanup")).size(), 1);
    QVERIFY(window.isVisible());
    m_boxes.clear();
    // No run is going on, so the window closes without a question. The cancel flag goes up all the
    // same.
    window.cmdCancel_Click();
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(blnCancelSync);
    QTRY_VERIFY(alive.isNull());
}

void tst_OutlookImport::screenshot()
{
    QVMain::Settings().AllowAutoFutureStatusUpdate = true;
    // Fills one row with a tick, a status and a return status, so the picture shows all columns in
    // use.
    m_stored["accepted"] = {kMeeting, 1, kLunch, 71, QString()};
    frmOutlookImport& window = Loaded();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Every caption fits its control.
    for (QLabel* label : {window.lblStartDate, window.lblEndDate})
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    for (QDateEdit* picker : {window.dateStart, window.dateEnd})
        QVERIFY(picker->sizeHint().width() <= picker->width());
    // The row of dates stays between - and Synchronize, without overlaps.
    const QList<QWidget*> row = {window.cmdRetract,   window.lblStartDate, window.dateStart,
                                 window.lblEndDate,   window.dateEnd,      window.cmdRefresh,
                                 window.cmdSyncronize};
    // QWidget's right edge is x + width - 1. A control at x 10 with width 20 ends at 29, so a
    // neighbour starting at 30 touches it without overlap.
    for (int i = 1; i < row.size(); ++i)
        QVERIFY(row[i - 1]->geometry().right() < row[i]->x());
    // The "&" marks the access key and is not drawn, so it is taken out before the caption is
    // measured.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().remove(u'&')) <
                     button->width(),
                 qPrintable(button->text()));
    QVERIFY(SaveScreen(window, QStringLiteral("frmOutlookImport")));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for a test class declared in a source file.
QTEST_MAIN(tst_OutlookImport)
#include "tst_outlookimport.moc"
