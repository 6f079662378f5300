/*
 * Drives the notes window through its own widgets and slots while a loopback gateway answers, then
 * compares the statements sent with what the window shows. The gateway's responder reads m_notes
 * and m_deleteResult when a request arrives, and the message box answerer reads m_boxAnswer, so a
 * test steers both by setting members before it acts. Open stores the notes and shows the window,
 * which by its return has loaded them. init puts the shared settings, flags and records back
 * before a test, and cleanup unloads the forms after it.
 */
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVSettings.h"
#include "QVSpreadColumnNotes.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "frmQVLeaveNote.h"
#include "frmQVReadNotes.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace
{

using NotesCol = QVSpreadColumnNotes;

// One row of the canned qv_GetContactNotes answer. An empty dateRead stands for a note not yet
// read, and eventStatus counts when eventRequest is 1.
struct Note {
    int noteSys;
    QString text;
    QString dateRead;
    int eventRequest;
    int eventStatus;
};

// Turns the notes into the answer's rows. An empty dateRead is sent as a null value, not as empty
// text. All rows share one date and one author, key 31, which is the key the reply tests expect to
// see looked up.
rowset::Recordset NoteRows(const QList<Note>& notes)
{
    rowset::Recordset rows({"NoteSys", "DateEntered", "EnteredBySys", "EnteredByName", "NoteText",
                            "DateRead", "EventRequest", "EventStatus"});
    for (const Note& n : notes)
        rows.AddRow({n.noteSys, QStringLiteral("2026-04-24 09:15:00"), 31,
                     QStringLiteral("Cy Dunn"), n.text,
                     n.dateRead.isEmpty() ? QVariant() : QVariant(n.dateRead), n.eventRequest,
                     n.eventStatus});
    return rows;
}

// A single row with a single Result column, used for the delete's outcome and as the answer to
// statements the responder does not single out.
rowset::Recordset ResultRow(int result)
{
    rowset::Recordset rows({QStringLiteral("Result")});
    rows.AddRow({result});
    return rows;
}

// 101 unread; 102 read; 103 an unanswered event request; 104 accepted; 105 rejected; 106 an
// answer of no known kind.
const QList<Note> kNotes = {{101, "Call me", "", 0, 0},
                            {102, "Lunch?", "2026-04-24 10:00:00", 0, 0},
                            {103, "Planning", "", 1, 0},
                            {104, "Review", "2026-04-23 10:00:00", 1, 1},
                            {105, "Offsite", "2026-04-23 11:00:00", 1, 2},
                            {106, "Party", "2026-04-23 12:00:00", 1, 7}};

// Stands in for the real requests object and counts the calls, so a test can tell that the window
// asked for a new note count without a query being sent for it.
class CountRequests : public QVMessagesRequests
{
public:
    void UpdateNoteCountFromDatabase() override { ++counts; }
    int counts = 0;
};

} // namespace

// The notes window against a loopback gateway page: the grid's fill, the note marked read
// once, the delete that waits for the server's word, replies, answers and the arrow keys.
class tst_ReadNotes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fill();
    void openingMarksTheFirstNoteReadOnce();
    void noNotes();
    void deleteWaitsForTheServer_data();
    void deleteWaitsForTheServer();
    void acceptAfterADeleteAbove();
    void arrowKeysShowTheNoteReached();
    void replyOpensTheNoteForm_data();
    void replyOpensTheNoteForm();
    void screenshot();

private:
    // The reference is good until the form is unloaded; noNotes closes it midway and must not
    // touch it afterwards.
    frmQVReadNotes& Open(const QList<Note>& notes);
    QStringList Statements() const { return m_server.Statements(); }

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    QList<dialogs::BoxRequest> m_boxes;
    int m_boxAnswer = dialogs::vbYes;
    // 1 lets the row go; 0 makes the window keep the row and show a second box.
    int m_deleteResult = 1;
    QList<Note> m_notes;
    // Installed by address in init, so it has to live as long as a test may use it; cleanup takes
    // the pointer out again.
    CountRequests m_requests;
};

void tst_ReadNotes::initTestCase()
{
    // Anything written to a relative path during the run lands in the temporary folder, which goes
    // away with the test object.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // A proxy configured on the machine would otherwise stand between the client and the loopback
    // server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Pins the region, so text formatted through the default locale does not vary by machine; fill
    // compares month-first dates with AM and PM.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_server.Start());
    // Statements are told apart by their opening words. The space after a procedure's name keeps a
    // longer name with the same beginning from matching.
    m_server.SetResponder([this](const LocalHttpServer::Request& request) {
        const QString statement = RequestStatement(request);
        if (statement.startsWith(QStringLiteral("qv_GetContactNotes ")))
            return EncipheredAnswer(rowset::WriteRowset(NoteRows(m_notes)));
        if (statement.startsWith(QStringLiteral("EXEC qv_DeleteNote ")))
            return EncipheredAnswer(rowset::WriteRowset(ResultRow(m_deleteResult)));
        // Columns but no rows: the lookup of the author finds nobody, and the reply form still has
        // to open for key 31.
        if (statement.startsWith(QStringLiteral("qv_GetContactInformation ")))
            return EncipheredAnswer(rowset::WriteRowset(
                rowset::Recordset({QStringLiteral("ContactSys"), QStringLiteral("FirstName"),
                                   QStringLiteral("LastName")})));
        // Marking a note read and answering an event both end up here and are told 1.
        return EncipheredAnswer(rowset::WriteRowset(ResultRow(1)));
    });
    // Records the box and answers at once, so no modal box stops the run. The same m_boxAnswer
    // goes to every box, the refusal notice included.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return m_boxAnswer;
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    // 7 and 12 are also the keys Open gives the selected contact, so the user is looking at their
    // own notes.
    QVMain::ActiveUser().SetSignedIn(7, 12, 991);
}

void tst_ReadNotes::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    // The data access object is shared by all the tests, so an error flag left by one would carry
    // over into the next without these three lines.
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_server.ClearRequests();
    m_boxes.clear();
    m_boxAnswer = dialogs::vbYes;
    m_deleteResult = 1;
    m_requests.counts = 0;
    QVMessagesRequests::Install(&m_requests);
}

// The forms go first, while m_requests is still installed, because closing the notes window can
// ask for a note count.
void tst_ReadNotes::cleanup()
{
    frmQVReadNotes::Unload();
    frmQVLeaveNote::Unload();
    QVMessagesRequests::Install(nullptr);
}

// The notes and both keys must be in place before show(), since the request carries the keys (12
// and 7) and its answer is built from m_notes.
frmQVReadNotes& tst_ReadNotes::Open(const QList<Note>& notes)
{
    m_notes = notes;
    frmQVReadNotes& window = frmQVReadNotes::Form();
    window.SelectedContact->ContactSys = 12;
    window.SelectedContact->UserSys = 7;
    window.show();
    return window;
}

void tst_ReadNotes::fill()
{
    frmQVReadNotes& window = Open(kNotes);
    const SpreadGrid& grid = *window.gridNotes;
    QCOMPARE(Statements().first(), QStringLiteral("qv_GetContactNotes 12, NULL, NULL, 7"));
    QCOMPARE(grid.MaxRows(), kNotes.size());
    QCOMPARE(grid.MaxCols(), NotesCol::MaxColumns);
    QCOMPARE(grid.Text(0, NotesCol::LeftBy), QStringLiteral("Left By / Reply"));
    QCOMPARE(grid.GetCellType(2, NotesCol::Delete), SpreadGrid::CellType::CheckBox);
    // Row 1 was shown and marked read on opening; the others keep what the server said.
    const QList<bool> bold = {false, false, true, false, false, false};
    // An invalid QColor means the row's background is not checked, as for the two plain notes. Row
    // 6 has an unknown status, 7, and is coloured like an unanswered request.
    const QList<QColor> back = {QColor(),
                                QColor(),
                                frmQVReadNotes::UnansweredColor,
                                frmQVReadNotes::AcceptedColor,
                                frmQVReadNotes::RejectedColor,
                                frmQVReadNotes::UnansweredColor};
    // SpreadGrid counts rows and columns from 1 with the headers at 0, while item() counts from 0:
    // row 3, column 1 is item(2, 0).
    for (int row = 1; row <= kNotes.size(); ++row) {
        QCOMPARE(grid.RowItemData(row), kNotes[row - 1].noteSys);
        for (int col = 1; col <= NotesCol::MaxColumns; ++col) {
            const QTableWidgetItem* cell = grid.item(row - 1, col - 1);
            QVERIFY(cell);
            QCOMPARE(cell->font().bold(), bold[row - 1]);
            QCOMPARE(cell->font().family(), QStringLiteral("Microsoft Sans Serif"));
            QCOMPARE(cell->font().underline(), col == NotesCol::LeftBy);
            QVERIFY(grid.Locked(row, col));
            if (back[row - 1].isValid())
                QCOMPARE(grid.BackColor(row, col), back[row - 1]);
        }
        QCOMPARE(grid.ForeColor(row, NotesCol::LeftBy), frmQVReadNotes::LeftByColor);
        QCOMPARE(grid.Text(row, NotesCol::DateAdded), QStringLiteral("4/24/2026 9:15:00 AM"));
    }
    QCOMPARE(grid.Text(2, NotesCol::DateRead), QStringLiteral("4/24/2026 10:00:00 AM"));
    // The server's null date shows as an empty cell. Row 1 would not do for this check, as opening
    // has already stamped it.
    QCOMPARE(grid.Text(3, NotesCol::DateRead), QString());

    // Panels: unanswered shows the buttons, answered the label, an unknown answer nothing.
    const struct {
        int row;
        bool buttons;
        QString label;
    } panels[] = {{3, true, ""},
                  {4, false, "This Event has been Accepted."},
                  {5, false, "This Event has been Rejected."},
                  {6, false, ""},
                  {2, false, ""}};
    // The order matters: each click must also undo the panel before it. Row 4 takes away row 3's
    // buttons, and row 6 takes away the label row 5 left.
    for (const auto& panel : panels) {
        window.gridNotes_Click(NotesCol::DateAdded, panel.row);
        QCOMPARE(window.txtMessageText->toPlainText(), kNotes[panel.row - 1].text);
        QCOMPARE(window.lblFromValue->text(), QStringLiteral("Cy Dunn"));
        QCOMPARE(window.cmdAccept->isVisibleTo(&window), panel.buttons);
        QCOMPARE(window.picReject->isVisibleTo(&window), panel.buttons);
        QCOMPARE(window.lblAcceptedMessage->isVisibleTo(&window), !panel.label.isEmpty());
        if (!panel.label.isEmpty())
            QCOMPARE(window.lblAcceptedMessage->text(), panel.label);
    }
}

void tst_ReadNotes::openingMarksTheFirstNoteReadOnce()
{
    frmQVReadNotes& window = Open(kNotes);
    // The whole list is compared, so a second load or a second marking would fail here. 101 is
    // marked because its row is the one shown on opening.
    QCOMPARE(Statements(), (QStringList{QStringLiteral("qv_GetContactNotes 12, NULL, NULL, 7"),
                                        QStringLiteral("EXEC qv_SetNoteRead 7, 101")}));
    // The text of the stamp is not predicted, just required to be there; it is kept to show below
    // that another click leaves it alone.
    const QString stamp = window.gridNotes->Text(1, NotesCol::DateRead);
    QVERIFY(!stamp.isEmpty());
    QVERIFY(!window.gridNotes->item(0, 3)->font().bold());

    // Again, and a read note: nothing sent. Showing the window again reloads nothing.
    m_server.ClearRequests();
    window.gridNotes_Click(NotesCol::DateAdded, 1);
    window.gridNotes_Click(NotesCol::MessageText, 2);
    window.show();
    QCOMPARE(Statements(), QStringList());
    QCOMPARE(window.gridNotes->Text(1, NotesCol::DateRead), stamp);

    // The header row and past the last row: nothing.
    window.gridNotes_Click(NotesCol::DateAdded, 0);
    // Six notes are loaded, so row 9 does not exist. The Delete column is chosen because on a real
    // row it would bring up the confirmation, which the empty m_boxes rules out.
    window.gridNotes_Click(NotesCol::Delete, 9);
    QCOMPARE(Statements(), QStringList());
    QVERIFY(m_boxes.isEmpty());
}

void tst_ReadNotes::noNotes()
{
    frmQVReadNotes& window = Open({});
    // With no first note to show, nothing is marked read either.
    QCOMPARE(Statements(), QStringList{QStringLiteral("qv_GetContactNotes 12, NULL, NULL, 7")});
    QCOMPARE(window.gridNotes->MaxRows(), 0);
    QCOMPARE(window.txtMessageText->toPlainText(), QString());

    // Escape closes and destroys the form, leaving the window reference dangling, so the guard is
    // what gets checked from then on.
    QPointer<frmQVReadNotes> guard(&window);
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.gridNotes, Qt::Key_Escape);
    // Keeps the event loop running until the form is gone, as its deletion need not be finished
    // when keyClick returns.
    QTRY_VERIFY(!guard);
    QCOMPARE(m_requests.counts, 1);
}

// In the last row the server would have agreed to the delete (result 1), so the note's survival is
// due to the answer No alone.
void tst_ReadNotes::deleteWaitsForTheServer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("rowsLeft"); // note keys
    QTest::addColumn<bool>("refusedBox");

    QTest::newRow("confirmed") << int(dialogs::vbYes) << 1 << QStringList{"101", "102"} << false;
    QTest::newRow("refused keeps its row")
        << int(dialogs::vbYes) << 0 << QStringList{"101", "102", "103"} << true;
    QTest::newRow("No: nothing deleted, but read")
        << int(dialogs::vbNo) << 1 << QStringList{"101", "102", "103"} << false;
}

void tst_ReadNotes::deleteWaitsForTheServer()
{
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QStringList, rowsLeft);
    QFETCH(bool, refusedBox);
    frmQVReadNotes& window = Open(kNotes.mid(0, 3));
    m_server.ClearRequests();
    m_boxAnswer = answer;
    m_deleteResult = result;

    // setCurrentCell counts from 0, so this is row 3, the one clicked next. A mouse would move the
    // current cell first; calling the slot directly skips that step.
    window.gridNotes->setCurrentCell(2, 0);
    window.gridNotes_Click(NotesCol::Delete, 3);
    // Note 103 is marked read before the delete is sent, and also when the delete is declined.
    QStringList expected{QStringLiteral("EXEC qv_SetNoteRead 7, 103")};
    if (answer == dialogs::vbYes)
        expected.append(QStringLiteral("EXEC qv_DeleteNote 103, 7"));
    QCOMPARE(Statements(), expected);
    QCOMPARE(m_boxes[0].prompt, QStringLiteral("Are you sure you wish to delete this note?"));
    QCOMPARE(m_boxes[0].title, QStringLiteral("Delete this note?"));
    // The second box is the notice that the server refused.
    QCOMPARE(m_boxes.size(), refusedBox ? 2 : 1);
    QStringList left;
    for (int row = 1; row <= window.gridNotes->MaxRows(); ++row)
        left.append(QString::number(window.gridNotes->RowItemData(row)));
    QCOMPARE(left, rowsLeft);
    // Where row 3 survived, it must have lost its bold type, since it was read on the way. After a
    // confirmed delete there is no third row to look at.
    if (rowsLeft.size() == 3)
        QVERIFY(!window.gridNotes->item(2, NotesCol::MessageText - 1)->font().bold());
}

// Deleting 101 from row 1 moves 103 up from row 2, so the answer has to find its note by the row's
// present place.
void tst_ReadNotes::acceptAfterADeleteAbove()
{
    frmQVReadNotes& window = Open({kNotes[0], kNotes[2]});
    window.gridNotes->setCurrentCell(0, 0);
    window.gridNotes_Click(NotesCol::Delete, 1);
    QCOMPARE(window.gridNotes->MaxRows(), 1);
    QCOMPARE(window.gridNotes->ActiveRow(), 1);
    QCOMPARE(window.txtMessageText->toPlainText(), QStringLiteral("Planning"));
    // After the delete the next note's text shows, but it has not been marked read: the statement
    // for 103 comes with the click below, after this clearing.
    m_server.ClearRequests();

    window.gridNotes_Click(NotesCol::DateAdded, 1);
    QVERIFY(window.cmdAccept->isVisibleTo(&window));
    QTest::mouseClick(window.cmdAccept, Qt::LeftButton);
    // The final 1 is the status of an accepted event, the same value note 104 carries.
    QCOMPARE(Statements(), (QStringList{QStringLiteral("EXEC qv_SetNoteRead 7, 103"),
                                        QStringLiteral("EXEC qv_EventAcceptStatus 103, 1")}));
    QCOMPARE(window.gridNotes->BackColor(1, NotesCol::LeftBy), frmQVReadNotes::AcceptedColor);
    QVERIFY(!window.cmdAccept->isVisibleTo(&window));
    QCOMPARE(window.lblAcceptedMessage->text(), QStringLiteral("This Event has been Accepted."));
}

// The first Down reaches 102, which is already read and sends nothing; the second reaches 103 and
// marks it. The third has no row to go to, so the text stays and no second statement follows.
void tst_ReadNotes::arrowKeysShowTheNoteReached()
{
    frmQVReadNotes& window = Open(kNotes.mid(0, 3));
    window.gridNotes->setFocus();
    m_server.ClearRequests();
    QTest::keyClick(window.gridNotes, Qt::Key_Down);
    QTest::keyClick(window.gridNotes, Qt::Key_Down);
    QCOMPARE(window.gridNotes->ActiveRow(), 3);
    QCOMPARE(window.txtMessageText->toPlainText(), QStringLiteral("Planning"));
    QTest::keyClick(window.gridNotes, Qt::Key_Down);
    QCOMPARE(window.txtMessageText->toPlainText(), QStringLiteral("Planning"));
    QCOMPARE(Statements(), QStringList{QStringLiteral("EXEC qv_SetNoteRead 7, 103")});
}

void tst_ReadNotes::replyOpensTheNoteForm_data()
{
    QTest::addColumn<int>("key");
    // 0 is no key code in Qt, so it can stand for the mouse.
    QTest::newRow("a click on the author") << 0;
    QTest::newRow("Space on the author") << int(Qt::Key_Space);
    QTest::newRow("Enter on the author") << int(Qt::Key_Return);
}

// The author's name is the reply link, by the mouse and by the keys alike.
void tst_ReadNotes::replyOpensTheNoteForm()
{
    QFETCH(int, key);
    frmQVReadNotes& window = Open(kNotes.mid(0, 1));
    m_server.ClearRequests();
    if (key == 0) {
        window.gridNotes_Click(NotesCol::LeftBy, 1);
    } else {
        window.gridNotes->setFocus();
        // One step right from the cell current on opening reaches the author; currentColumn()
        // counts from 0, hence the 1 added below.
        QTest::keyClick(window.gridNotes, Qt::Key_Right);
        QCOMPARE(window.gridNotes->currentColumn() + 1, int(NotesCol::LeftBy));
        // Cleared again so that the list holds what the key itself sent and nothing from moving
        // the cell.
        m_server.ClearRequests();
        QTest::keyClick(window.gridNotes, Qt::Key(key));
    }
    QCOMPARE(Statements(), QStringList{QStringLiteral("qv_GetContactInformation 31")});
    QVERIFY(frmQVLeaveNote::IsLoaded());
    QCOMPARE(frmQVLeaveNote::Form().SelectedContact->ContactSys, 31);
    // A reply goes to the one author, so the form must not be set for several recipients.
    QVERIFY(!frmQVLeaveNote::Form().blnMultipleSend);
}

void tst_ReadNotes::screenshot()
{
    frmQVReadNotes& window = Open(kNotes);
    window.gridNotes->setCurrentCell(2, 1);
    // Row 3 is the unanswered event, so the picture includes the accept and reject buttons.
    window.gridNotes_Click(NotesCol::DateAdded, 3);
    // Every header shows whole at the default font.
    const QHeaderView* header = window.gridNotes->horizontalHeader();
    // The size hint is the width the header needs for its full text; a narrower section would cut
    // it off. On failure the message is the column, counted from 0.
    for (int col = 0; col < header->count(); ++col)
        QVERIFY2(header->sectionSize(col) >= header->sectionSizeHint(col),
                 qPrintable(QString::number(col)));
    QVERIFY(SaveScreen(window, QStringLiteral("frmQVReadNotes")));
}

QTEST_MAIN(tst_ReadNotes)
#include "tst_readnotes.moc"
