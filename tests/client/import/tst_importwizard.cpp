/*
 * Drives the user import wizard through its own buttons and compares the statements that reach the
 * gateway, the boxes it raises and the texts on its pages. Before each test init resets the
 * fixture and installs stock answers, and a test adds its own for the statements that should turn
 * out differently. It then writes a sheet, walks to the Confirm Import page and starts the run
 * with cmdNext_Click(3). That call returns when the run is over, so a run is watched from within,
 * by box answers and timers. Button indexes are page numbers, 0 to 4.
 */
#include "AdminFixture.h"
#include "CutCells.h"
#include "LocalSlapd.h"
#include "QVFunctionsOpenForms.h"
#include "QVImportRequests.h"
#include "QVIndexTab.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "adImport.h"
#include "frmQVImport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

// The first twenty headings stand in the order of the destinations, so each is pre-matched to its
// own row number. Notes fits no destination and shows that a column left over is ignored.
const QByteArray kHeadings = "User Name*,Password,First Name,Last Name,email address,Phone Number,"
                             "Fax,Extension,Pager,Cell,Title,Address1,Address2,City,State,Zip,"
                             "Group,Location,UserID,UserPIN,Notes\r\n";

// A data row with the given user name, e-mail address, group list and location.
QByteArray Row(const QByteArray& userName, const QByteArray& email, const QByteArray& groups = "",
               const QByteArray& location = "", const QByteArray& userID = "")
{
    // The apostrophe in O'Doe makes the statements show their quoting. The group list is in
    // quotation marks because it may hold commas; the other arguments must not hold any, or the
    // later columns shift. An empty user name leaves column A empty, which makes a row to be
    // passed over.
    return userName + ",Pw 5,Jane,O'Doe," + email +
           ",555-0100,555-0101,12,555-0102,555-0103,Pilot,1 Quay St,Suite 2,Port,ME,04101,\"" +
           groups + "\"," + location + "," + userID + ",,ignored\r\n";
}

int AnswerYes(const dialogs::BoxRequest& box)
{
    // The lowest three bits of the flags hold the choice of buttons. Without the mask, an icon or
    // default-button bit would make a Yes/No box miss the comparison and be answered with OK.
    return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
}

} // namespace

// The import wizard against the recording gateway: the page rules, the statements one user
// costs, the refusals and what the Summary page makes of them, and the run's locked navigation.
class tst_ImportWizard : public QObject
{
    Q_OBJECT

    AdminFixture fx;
    QTemporaryDir m_dir;

    QString WriteCsv(const QByteArray& rows)
    {
        // The name is the same for each sheet, so a second call within a test replaces the file,
        // and the wizard meets the new content when it next reads that path.
        const QString path = m_dir.filePath(QStringLiteral("staff.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(kHeadings + rows);
        return path;
    }

    // Drives the wizard from the Overview page to the Confirm Import page with this file.
    static void ToConfirmPage(frmQVImport& wizard, const QString& path)
    {
        wizard.cmdNext_Click(0);
        // The path has to be in place before the next step, which opens the file and stays on page
        // 1 when it cannot.
        wizard.txtImportFile->setText(path);
        wizard.cmdNext_Click(1);
        wizard.cmdNext_Click(2);
    }

    QStringList BoxTexts() const
    {
        // Covers the boxes recorded since the list was last cleared, in the order they were
        // raised, so a comparison also catches one box too many.
        QStringList texts;
        for (const dialogs::BoxRequest& box : fx.boxes)
            texts << box.title + QStringLiteral(": ") + box.prompt;
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY(fx.Start()); }
    void init()
    {
        fx.Reset();
        fx.answer = AnswerYes;
        // An answer is chosen by how the statement begins. By default no group exists, but the
        // longer entry for 'Sales', added after the general one, wins over it and gives key 21. A
        // group that has to be added gets key 22, a location key 31; these numbers come back in
        // the statements the tests expect.
        fx.Answer("EXEC qv_OrganizationGroupCheckExists ",
                  Rows({"OrganizationGroupExists", "GroupSys"}, {{0, 0}}));
        fx.Answer("EXEC qv_OrganizationGroupCheckExists 'Sales'",
                  Rows({"OrganizationGroupExists", "GroupSys"}, {{1, 21}}));
        fx.Answer("EXEC qv_OrganizationGroupAdd ", Rows({"GroupSys", "Success"}, {{22, 1}}));
        fx.Answer("EXEC qv_ContactGroupsAdd ", Rows({"Success"}, {{1}}));
        fx.Answer("EXEC qv_OrganizationlocationCheckExists ",
                  Rows({"OrganizationLocationExists", "OrganizationLocationSys"}, {{0, 0}}));
        fx.Answer("EXEC qv_OrganizationLocationAdd ",
                  Rows({"OrganizationLocationSys", "Success"}, {{31, 1}}));
        fx.Answer("UPDATE Contacts ", Rows({"Success"}, {{1}}));
    }

    void pageRules()
    {
        frmQVImport wizard;
        wizard.show();
        SaveScreen(wizard, QStringLiteral("frmQVImport-overview"));
        QCOMPARE(wizard.TabImport->CurrTab(), 0);
        // Only the first two pages can be reached at the start. The later ones stay shut until the
        // step that leads to them has succeeded.
        const QList<bool> loaded = {true, true, false, false, false};
        for (int page = 0; page < 5; ++page)
            QCOMPARE(wizard.TabImport->TabEnabled(page), loaded[page]);
        QVERIFY(wizard.optFileImport->isChecked());

        wizard.activateWindow();
        // Focus is given only in an active window; without this wait the focus checks below could
        // find no widget at all.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        // It opens on the chosen option, not on the tab strip, so the arrows choose the route.
        QTRY_COMPARE(QApplication::focusWidget(), wizard.optFileImport);
        wizard.cmdNext_Click(0);
        QCOMPARE(wizard.TabImport->CurrTab(), 1);
        SaveScreen(wizard, QStringLiteral("frmQVImport-importfrom"));
        // The next key types the file's path.
        QCOMPARE(QApplication::focusWidget(), wizard.txtImportFile);
        // No file: the message, page 1 stays, and the focus is on the browse button, whose Enter
        // or Space picks the file.
        wizard.cmdNext_Click(1);
        QCOMPARE(BoxTexts(), QStringList{"No Input File Selected: Sorry, you must select an "
                                         "Input File to continue."});
        QCOMPARE(wizard.TabImport->CurrTab(), 1);
        QCOMPARE(QApplication::focusWidget(), wizard.cmdInputSearch);
        // A file that cannot be read is named with the reason; page 1 stays.
        fx.boxes.clear();
        wizard.txtImportFile->setText(m_dir.filePath(QStringLiteral("missing.xlsx")));
        wizard.cmdNext_Click(1);
        QCOMPARE(fx.boxes.size(), 1);
        QVERIFY2(fx.boxes[0].prompt.startsWith(QStringLiteral("The import file cannot be read.")) &&
                     fx.boxes[0].prompt.contains(QStringLiteral("missing.xlsx")),
                 qPrintable(fx.boxes[0].prompt));
        QCOMPARE(wizard.TabImport->CurrTab(), 1);
        QVERIFY(!wizard.TabImport->TabEnabled(2));

        // A readable file: page 2 with every destination pre-matched where a heading fits.
        fx.boxes.clear();
        // The middle row has no user name. It must be missing from the preview without ending the
        // reading, so asmith after it still appears.
        wizard.txtImportFile->setText(
            WriteCsv(Row("jdoe", "jdoe@x.test") + Row("", "") + Row("asmith", "")));
        wizard.cmdNext_Click(1);
        QCOMPARE(wizard.TabImport->CurrTab(), 2);
        QVERIFY(wizard.TabImport->TabEnabled(2));
        QCOMPARE(wizard.sprImport->MaxRows(), 20);
        SpreadGrid& match = *wizard.sprImport;
        // A destination's source is the index of the chosen entry in its list: 0 for [Ignore],
        // otherwise the number of the sheet's column.
        const auto source = [&](int row) { return match.Value(row, 1); };
        // [Ignore] and the twenty-one headings, Notes included, make 22 entries.
        QCOMPARE(match.ComboList(1, 1).size(), 22);
        QCOMPARE(match.ComboList(1, 1).value(0), QStringLiteral("[Ignore]"));
        QCOMPARE(source(1), 1);   // "User Name*"
        QCOMPARE(source(5), 5);   // "email address"
        QCOMPARE(source(10), 10); // Cell
        QCOMPARE(source(20), 20); // UserPIN
        SaveScreen(wizard, QStringLiteral("frmQVImport-matchcolumns"));

        // By keys alone: the arrows move between the rows and change no source; the list opens
        // by Alt+Down, and its arrows and Enter choose.
        match.setFocus(Qt::TabFocusReason);
        // setCurrentCell counts from 0 and ActiveRow from 1. Qt row 1 plus three steps down is Qt
        // row 4, which ActiveRow reports as 5.
        match.setCurrentCell(1, 0);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(match.viewport(), Qt::Key_Down);
        QTest::keyClick(match.viewport(), Qt::Key_Home);
        QCOMPARE(match.ActiveRow(), 5);
        // Each row must still hold its own number. An arrow or Home key that reached the list
        // instead of the grid would have changed one of them.
        for (int row = 1; row <= 20; ++row)
            QCOMPARE(source(row), row);
        QTest::keyClick(match.viewport(), Qt::Key_Down, Qt::AltModifier);
        auto* list = match.findChild<QComboBox*>();
        QVERIFY(list && list->view()->isVisible());
        // The list opens on the current entry 5, so one step down and Enter choose entry 6. The
        // new value may be stored only after further events, hence the QTRY_COMPARE.
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_COMPARE(source(5), 6);
        // Puts the e-mail source back to its own column, which the expected values further down
        // rely on.
        match.SetValue(5, 1, 5);

        // The preview: headings in row 1 in the grid's order, passwords masked, a row whose
        // column A is empty passed over.
        match.SetValue(4, 1, 0); // LastName ignored by hand
        wizard.cmdNext_Click(2);
        QCOMPARE(wizard.TabImport->CurrTab(), 3);
        QVERIFY(wizard.cmdNext[3]->isEnabled());
        SpreadGrid& preview = *wizard.sprConfirmImport;
        QCOMPARE(preview.MaxCols(), 20);
        // The heading row and the two rows with a user name.
        QCOMPARE(preview.MaxRows(), 3);
        // The preview has its own column order: Cell is row 10 in Match Columns but column 8 here.
        // The value 555-0103 checked below shows that the data moves along with the heading.
        QCOMPARE(preview.Text(1, 8), QStringLiteral("Cell"));
        QCOMPARE(preview.Text(1, 9), QStringLiteral("Ext"));
        QVERIFY(preview.item(0, 0)->font().bold());
        QCOMPARE(preview.Text(2, 1), QStringLiteral("jdoe"));
        // One asterisk for each of the four characters of "Pw 5".
        QCOMPARE(preview.Text(2, 2), QStringLiteral("****"));
        QCOMPARE(preview.Text(2, 4), QString());
        QCOMPARE(preview.Text(2, 8), QStringLiteral("555-0103"));
        QCOMPARE(preview.Text(3, 1), QStringLiteral("asmith"));
        // The bold headings show whole on screen, not only as their tips.
        SettlePendingEvents();
        // Qt's model index counts from 0 while Text counts from 1, hence col + 1 when naming the
        // heading that failed.
        for (int col = 0; col < preview.columnCount(); ++col)
            QVERIFY2(CellShowsWhole(preview, preview.model()->index(0, col)),
                     qPrintable(preview.Text(1, col + 1)));
        SaveScreen(wizard, QStringLiteral("frmQVImport-confirm"));

        // A row without its last name and e-mail address stops the step, nothing is sent.
        fx.boxes.clear();
        wizard.cmdNext_Click(3);
        QCOMPARE(fx.boxes.size(), 1);
        // Both users lack a last name now that its source is [Ignore], yet only jdoe is named, in
        // a single box: the check stops at the first incomplete row. The password is masked here
        // as well.
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("The following user must have an Username, First Name,\rLast "
                                "Name, Email Address, and Password:\r\rUsername: jdoe\rPassword: "
                                "****\rFirst Name: Jane\rLast Name: \rEmail Address: jdoe@x.test"));
        QCOMPARE(wizard.TabImport->CurrTab(), 3);
        QVERIFY(fx.Sent().isEmpty());

        // Back to page 2 and forward again reads the file anew and matches again.
        wizard.cmdBack_Click(3);
        QCOMPARE(wizard.TabImport->CurrTab(), 2);
        // Going back shuts the page just left, so a preview of older choices cannot be reached by
        // its tab.
        QVERIFY(!wizard.TabImport->TabEnabled(3));
        wizard.cmdBack_Click(2);
        wizard.cmdNext_Click(1);
        // The [Ignore] chosen by hand for LastName is gone, because reading the file again matches
        // it to column 4 anew.
        QCOMPARE(source(4), 4);

        // No to the confirmation: back on page 3 with Next enabled, nothing imported.
        wizard.txtImportFile->setText(WriteCsv(Row("jdoe", "jdoe@x.test")));
        // The sheet now has one complete row and the last name is matched again, so the check for
        // missing values passes and the confirmation box is reached.
        wizard.cmdNext_Click(1);
        wizard.cmdNext_Click(2);
        fx.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbNo); };
        wizard.cmdNext_Click(3);
        QCOMPARE(wizard.TabImport->CurrTab(), 3);
        QVERIFY(wizard.cmdNext[3]->isEnabled());
        QVERIFY(fx.Sent().isEmpty());
        QVERIFY(wizard.isVisible());
        wizard.cmdCancel_Click(3);
        QVERIFY(!wizard.isVisible());
    }

    // Follows a single user through a whole run and compares every statement in full and in order,
    // then the state in which the Summary page is left.
    void oneUserCostsTheseStatements()
    {
        frmQVImport wizard;
        wizard.show();
        // The group list is split at its commas, and the blank entry and the one after the last
        // comma are dropped, leaving Sales and Support. The apostrophes in the location and the
        // last name must come out doubled.
        ToConfirmPage(wizard, WriteCsv(Row("jdoe", "jdoe@x.test", "Sales, ,Support,",
                                           "Harbor's Edge", "J-1")));
        wizard.cmdNext_Click(3);
        // The order matters, because later statements use keys from earlier answers: the contact
        // key 15 appears only after the user has been inserted. Sales exists, so its key 21 is
        // used at once, while Support is added first and joined with the new key 22. The location
        // goes the same way and ends in the UPDATE with key 31. The two address lines are sent as
        // one, '1 Quay St, Suite 2'.
        const QStringList expected = {
            "EXEC qv_CheckUserExists @OrganizationSys = 3, @UserName = 'jdoe', @UserID = 'J-1', "
            "@NewUser = TRUE, @Password = 'Pw 5'",
            "EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = 'jdoe', @strPassword = "
            "'Pw 5', @lngContactSys = -1, @strOrganizationSys = 3, @strFirstName = 'Jane', "
            "@strLastName = 'O''Doe', @strPosition = 'Pilot', @strPhone = '555-0100', @strFax = "
            "'555-0101', @strCell = '555-0103', @strExt = '12', @strEmailAddress = 'jdoe@x.test', "
            "@strPager = '555-0102', @strHomePhone = '', @strHomeAddress = '1 Quay St, Suite 2', "
            "@strHomeFax = '', @strHomeEmail = '', @strHomeCity = 'Port', @strHomeState = 'ME', "
            "@strHomeZip = '04101', @strUserID = 'J-1', @strUserPIN = ''",
            "EXEC qv_OrganizationGroupCheckExists 'Sales',3",
            "EXEC qv_ContactGroupsAdd 15,21,45,3",
            "EXEC qv_OrganizationGroupCheckExists 'Support',3",
            "EXEC qv_OrganizationGroupAdd 'Support','Support',3,45",
            "EXEC qv_ContactGroupsAdd 15,22,45,3",
            "EXEC qv_OrganizationlocationCheckExists 'Harbor''s Edge',3",
            "EXEC qv_OrganizationLocationAdd 'Harbor''s Edge',3,45",
            "UPDATE Contacts SET OrganizationLocationSys = 31 WHERE OrganizationSys = 3 AND "
            "ContactSys = 15"};
        QCOMPARE(fx.Sent(), expected);
        // The test gives the wizard no organization. After the run it holds 3, the same number the
        // statements carry.
        QCOMPARE(wizard.lngOrganizationSys, 3);
        QCOMPARE(wizard.lblSuccessful->text(), QStringLiteral("The user import is complete!"));
        QCOMPARE(wizard.lblImportProgress->text(), QString());
        QVERIFY(wizard.cmdNext[4]->isEnabled());
        QCOMPARE(wizard.cmdNext[4]->text(), QStringLiteral("&Finish"));
        QVERIFY(!wizard.cmdBack[4]->isEnabled());
        // With Back disabled and the earlier pages shut, the finished run cannot be started again
        // from this window.
        for (int page = 0; page < 4; ++page)
            QVERIFY(!wizard.TabImport->TabEnabled(page));
        QVERIFY(wizard.NotWrittenList().isEmpty());
        QVERIFY(fx.boxes.size() == 1); // the confirmation only
        SaveScreen(wizard, QStringLiteral("frmQVImport-complete"));
        wizard.cmdNext_Click(4);
        QVERIFY(!wizard.isVisible());
    }

    // Of two headings alike, the one chosen in Match Columns is the one the preview and the
    // run read: here the second "Phone", chosen through the list by keys.
    void theChosenOfTwinHeadingsIsRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("twins.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "Phone" is not the name of a destination and is not pre-matched to PhoneNumber, so the
        // source has to be chosen by hand. The two columns differ only in the last digit of their
        // numbers, which shows the one that was read.
        file.write("UserName,Password,FirstName,LastName,EMailAddress,Phone,Phone\r\n"
                   "jdoe,Pw 5,Jane,Doe,jdoe@x.test,555-0001,555-0002\r\n");
        // The text must be on disk before the wizard opens the file, and the QFile here lives
        // until the end of the test.
        file.close();
        frmQVImport wizard;
        wizard.show();
        wizard.cmdNext_Click(0);
        wizard.txtImportFile->setText(path);
        wizard.cmdNext_Click(1);
        SpreadGrid& match = *wizard.sprImport;
        // Counts from 1 as Value does; setCurrentCell below counts from 0, hence phoneRow - 1.
        constexpr int phoneRow = 6; // "PhoneNumber"
        match.setFocus(Qt::TabFocusReason);
        match.setCurrentCell(phoneRow - 1, 0);
        QTest::keyClick(match.viewport(), Qt::Key_F4);
        auto* list = match.findChild<QComboBox*>();
        QVERIFY(list && list->view()->isVisible());
        // End goes to the last of eight entries, index 7, which is the second Phone. A lookup by
        // heading text would find the first one in column 6 instead.
        QTest::keyClick(list->view(), Qt::Key_End);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_COMPARE(match.Value(phoneRow, 1), 7);
        wizard.cmdNext_Click(2);
        QCOMPARE(wizard.sprConfirmImport->Text(2, 6), QStringLiteral("555-0002"));
        wizard.cmdNext_Click(3);
        // If nothing was sent, value(0) gives an empty string, and the check fails with a message
        // instead of reading past the end of the list.
        const QString insert = fx.Sent("EXEC qv_InsertUpdateUser ").value(0);
        QVERIFY2(insert.contains(QLatin1String("@strPhone = '555-0002'")), qPrintable(insert));
    }

    // Each row asks for its groups and location again, whatever earlier rows of the run found:
    // the second row's group, which the server now has, comes from its check.
    void everyRowChecksItsGroupsAndLocation()
    {
        // Answers depend on the spelling. 'Support' from the first row still meets the general
        // answer and is added; 'SUPPORT' from the second is found with key 22, the key that the
        // adding returned.
        fx.Answer("EXEC qv_OrganizationGroupCheckExists 'SUPPORT'",
                  Rows({"OrganizationGroupExists", "GroupSys"}, {{1, 22}}));
        // The apostrophe is doubled because the comparison is made with the text of the statement,
        // not with the value in the cell.
        fx.Answer("EXEC qv_OrganizationlocationCheckExists 'harbor''s edge'",
                  Rows({"OrganizationLocationExists", "OrganizationLocationSys"}, {{1, 31}}));
        frmQVImport wizard;
        wizard.show();
        ToConfirmPage(wizard, WriteCsv(Row("jdoe", "jdoe@x.test", "Support", "Harbor's Edge") +
                                       Row("asmith", "a@x.test", "SUPPORT", "harbor's edge")));
        wizard.cmdNext_Click(3);
        QStringList sent = fx.Sent();
        // The first row costs eight statements: user check, insert, group check, group add,
        // membership, location check, location add and update. The second row needs neither of the
        // two adds, which leaves six.
        QCOMPARE(sent.size(), 8 + 6);
        sent = sent.mid(8);
        QVERIFY(sent[0].startsWith("EXEC qv_CheckUserExists @OrganizationSys = 3, @UserName = "
                                   "'asmith'"));
        QVERIFY(sent[1].startsWith("EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = "
                                   "'asmith'"));
        QCOMPARE(sent.mid(2),
                 (QStringList{"EXEC qv_OrganizationGroupCheckExists 'SUPPORT',3",
                              "EXEC qv_ContactGroupsAdd 15,22,45,3",
                              "EXEC qv_OrganizationlocationCheckExists 'harbor''s edge',3",
                              "UPDATE Contacts SET OrganizationLocationSys = 31 WHERE "
                              "OrganizationSys = 3 AND ContactSys = 15"}));
        QCOMPARE(wizard.lblSuccessful->text(), QStringLiteral("The user import is complete!"));
    }

    // A matched cell the wire cannot carry (a character outside Windows-1252, one no answer
    // carries) refuses its row before anything of it is sent, and names the cell and the
    // characters; the rows around it are written. Rows without a user name between the data
    // rows are counted, and both grids number rows as the sheet does.
    void unsendableCellsAndPassedOverRows()
    {
        // With the headings in row 1, the users stand in rows 2 and 5 to 9, and rows 3 and 4 lack
        // a user name. The length passed for "Pi\0lot" keeps the zero character, at which the
        // literal would otherwise end. The bytes c5 81 are U+0141 in UTF-8.
        QByteArray rows = Row("first", "f@x.test") + Row("", "") + Row("", "") +
                          Row("lukasz", "l@x.test").replace("Jane", "\xc5\x81ukasz") +
                          Row("nul", "n@x.test").replace("Pilot", QByteArray("Pi\0lot", 6)) +
                          Row("vt", "v@x.test").replace("Pilot", "Pi\x0blot") +
                          Row("esc", "e@x.test").replace("Pilot", "\x1b[1mPi\x0blot\x1b[0m") +
                          Row("last", "z@x.test");
        // The sheet as UTF-16 text, so that U+0000 reaches a cell.
        QString text = QString::fromUtf8(kHeadings + rows);
        // The byte order mark announces little-endian text. The code units are copied as they lie
        // in memory, two bytes each, so mark and content agree on a little-endian machine.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        const QString path = m_dir.filePath(QStringLiteral("staff-utf16.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(utf16);
        file.close();

        frmQVImport wizard;
        wizard.show();
        ToConfirmPage(wizard, path);
        const SpreadGrid& preview = *wizard.sprConfirmImport;
        QCOMPARE(preview.MaxRows(), 7);
        QStringList numbers;
        // The headers must show sheet rows, not grid rows: after 2 comes 5, because the two rows
        // without a user name are left out of the preview.
        for (int row = 0; row < preview.MaxRows(); ++row)
            numbers << preview.verticalHeaderItem(row)->text();
        QCOMPARE(numbers, (QStringList{"1", "2", "5", "6", "7", "8", "9"}));
        fx.boxes.clear();
        wizard.cmdNext_Click(3);
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 2);
        // Only the first and the last user are checked on the server. The refusal comes before
        // even this opening statement, so no half-written user is left behind.
        QCOMPARE(fx.Sent("EXEC qv_CheckUserExists").size(), 2);
        QStringList refusals;
        // The confirmation of the run is in the same record of boxes, so the refusals are picked
        // out by their title.
        for (const dialogs::BoxRequest& box : fx.boxes)
            if (box.title == QStringLiteral("Characters Not Supported"))
                refusals << box.prompt;
        QCOMPARE(refusals.size(), 4);
        // U+0141 is an ordinary letter outside Windows-1252 and has a wording of its own; the
        // control characters below are told to be removed. C5 is the First Name column in sheet
        // row 5.
        QVERIFY2(refusals[0].startsWith(QStringLiteral("Sorry, cell C5 (First Name) holds "
                                                       "characters that cannot be sent: U+0141")),
                 qPrintable(refusals[0]));
        // The wording follows the number of different characters. The last row holds U+001B twice
        // and U+000B once; each is named one time, in the order of first appearance.
        QCOMPARE(
            refusals.mid(1),
            (QStringList{QStringLiteral("Sorry, cell K6 (Position) holds the character U+0000, "
                                        "which cannot be sent.\r\rPlease remove it and try "
                                        "again."),
                         QStringLiteral("Sorry, cell K7 (Position) holds the character U+000B, "
                                        "which cannot be sent.\r\rPlease remove it and try "
                                        "again."),
                         QStringLiteral("Sorry, cell K8 (Position) holds the characters "
                                        "U+001B, U+000B, which cannot be sent.\r\rPlease "
                                        "remove them and try again.")}));
        // One line for each row that was not written in full, with its number in the sheet and its
        // user name, so that it can be found again. The rows first and last are written and do not
        // appear.
        QCOMPARE(wizard.NotWrittenList(),
                 QStringLiteral("Row 5 (lukasz): not written: cell C5 (First Name) holds "
                                "characters that cannot be sent\n"
                                "Row 6 (nul): not written: cell K6 (Position) holds the character "
                                "U+0000\n"
                                "Row 7 (vt): not written: cell K7 (Position) holds the character "
                                "U+000B\n"
                                "Row 8 (esc): not written: cell K8 (Position) holds the characters "
                                "U+001B, U+000B"));
        // The counts cover all eight rows below the headings: two written, four refused and two
        // passed over.
        QCOMPARE(wizard.lblImportCounts->text(),
                 QStringLiteral("Written: 2    Written without a group or location: 0    "
                                "Not written: 4    Not reached: 0    Rows without a user name, "
                                "passed over: 2"));
    }

    // Workbooks of both kinds: a row without a user name but with a matched value is counted
    // wherever it stands among the rows read, after the last user too; a blank row, or one
    // with a value only in a column no destination takes, is not.
    void passedOverRowsAreCountedWhereverTheyStand_data()
    {
        // The same expectations hold for both files, so the two workbook formats must be read
        // alike.
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "passed-rows.xlsx";
        QTest::newRow("xls") << "passed-rows.xls";
    }
    void passedOverRowsAreCountedWhereverTheyStand()
    {
        QFETCH(QString, file);
        frmQVImport wizard;
        wizard.show();
        // The workbooks are read from the source tree, so QV_SOURCE_DIR must name it when the test
        // runs.
        ToConfirmPage(wizard, qEnvironmentVariable("QV_SOURCE_DIR") +
                                  "/tests/client/import/fixtures/" + file);
        // The heading row and two users; the rows without a user name appear only in the count on
        // the Summary page.
        QCOMPARE(wizard.sprConfirmImport->MaxRows(), 3);
        wizard.cmdNext_Click(3);
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 2);
        QCOMPARE(wizard.lblSuccessful->text(), QStringLiteral("The user import is complete!"));
        QCOMPARE(wizard.lblImportCounts->text(),
                 QStringLiteral("Written: 2    Written without a group or location: 0    "
                                "Not written: 0    Not reached: 0    Rows without a user name, "
                                "passed over: 3"));
    }

    void refusedAndPartlyWrittenRowsAreSummedUp()
    {
        // Both flags are set, yet the row must be reported as an existing user: UserExists is
        // judged before UserIDExists. The next answer sets the UserID flag alone and gives the
        // other message.
        fx.Answer("EXEC qv_CheckUserExists @OrganizationSys = 3, @UserName = 'taken'",
                  Rows({"UserIDExists", "UserExists"}, {{1, 1}}));
        fx.Answer("EXEC qv_CheckUserExists @OrganizationSys = 3, @UserName = 'idtaken'",
                  Rows({"UserIDExists", "UserExists"}, {{1, 0}}));
        // A recordset with columns but no rows: the adding of Ghost returns no key, so there is
        // nothing to join the user to.
        fx.Answer("EXEC qv_OrganizationGroupAdd 'Ghost'",
                  rowset::Recordset(QStringList{"GroupSys", "Success"}));
        // Success is 0 and both keys are null, so this row counts as not written and no group or
        // location statement may follow for it.
        fx.Answer("EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = 'refused'",
                  Rows({"Success", "UserSys", "ContactSys"}, {{0, QVariant(), QVariant()}}));
        frmQVImport wizard;
        wizard.show();
        ToConfirmPage(wizard, WriteCsv(Row("taken", "t@x.test") +
                                       Row("idtaken", "i@x.test", "", "", "ID-9") +
                                       Row("ghost", "g@x.test", "Ghost,Sales") +
                                       Row("refused", "r@x.test") + Row("fine", "f@x.test")));
        fx.boxes.clear();
        // The progress line while each box is up counts the row the box names.
        QStringList progress;
        // The lambda holds references to the locals of this test, so it must not be called after
        // the test ends; init installs another answer before the next one.
        fx.answer = [&](const dialogs::BoxRequest& box) {
            progress << wizard.lblImportProgress->text();
            return AnswerYes(box);
        };
        wizard.cmdNext_Click(3);
        // The first entry belongs to the confirmation, before the run has begun. User 3 is missing
        // because the failure to add Ghost raises no box and shows only in the summary.
        QCOMPARE(progress, (QStringList{"", "Importing 1 of 5 Users", "Importing 2 of 5 Users",
                                        "Importing 4 of 5 Users"}));
        QCOMPARE(BoxTexts(),
                 (QStringList{"Confirm User Import: Are you sure you wish to proceed with the user "
                              "import?",
                              "Existing User: Error Adding User.\rThe following user already "
                              "exists and will not be imported:\rJane O'Doe (taken)",
                              "Existing UserID: Error Adding User.\rThe UserID \"ID-9\" already "
                              "exists and will not be imported for the following user:\rJane "
                              "O'Doe (idtaken)",
                              "Error Adding User: Error Adding User.\rThe server did not add the "
                              "following user:\rJane O'Doe (refused)"}));
        // The membership of Ghost is not sent without a key; Sales still is.
        QCOMPARE(fx.Sent("EXEC qv_ContactGroupsAdd"),
                 QStringList{"EXEC qv_ContactGroupsAdd 15,21,45,3"});
        // Sheet rows include the headings, so the user shown as 4 of 5 in the progress line is row
        // 5 here. The ghost row is listed although the user exists, because one of its two groups
        // is missing.
        QCOMPARE(wizard.NotWrittenList(),
                 QStringLiteral("Row 2 (taken): not written: the user already exists\n"
                                "Row 3 (idtaken): not written: the UserID already exists\n"
                                "Row 4 (ghost): written without group Ghost\n"
                                "Row 5 (refused): not written: the server did not add the user"));
        // The five rows add up as 1 + 1 + 3. The part about rows without a user name is left off
        // when there are none.
        QCOMPARE(wizard.lblImportCounts->text(),
                 QStringLiteral("Written: 1    Written without a group or location: 1    "
                                "Not written: 3    Not reached: 0"));
        QVERIFY(wizard.lblSuccessful->text() != QStringLiteral("The user import is complete!"));
        QVERIFY(wizard.txtNotWritten->isVisible());
        QCOMPARE(wizard.txtNotWritten->toPlainText(), wizard.NotWrittenList());
        QVERIFY(wizard.txtNotWritten->isReadOnly());
        SaveScreen(wizard, QStringLiteral("frmQVImport-summary"));
    }

    void theWriterRefusesAMissingValueUnsent()
    {
        frmQVImport wizard;
        QVUser user;
        QVContact contact;
        user.UserName = QStringLiteral("nomail");
        user.Password = QStringLiteral("abcde");
        contact.FirstName = QStringLiteral("No");
        contact.LastName = QStringLiteral("Mail");
        // Calls the writer directly, past the pages, so its own check is tested and not the
        // earlier one on the Confirm Import page.
        const ImportRowResult result = wizard.BuildUser(user, contact);
        QCOMPARE(int(result.state), int(ImportRowResult::State::Refused));
        // The text lists the five required items whichever is missing; the values after it show
        // that here it is the e-mail address. The five-character password appears as five
        // asterisks.
        QCOMPARE(BoxTexts(),
                 QStringList{
                     "Quorvane: Sorry, you are missing the follow item(s): User Name, First Name, "
                     "Last Name, Password, and/or Email Address  for \r\rFirst/Last Name: "
                     "No Mail\rEmail: \rUserName: nomail\rPassword: *****"});
        QVERIFY(fx.Sent().isEmpty());
    }

    void cancelBackAndCloseWaitForTheRun()
    {
        // Each answer takes 150 ms, so the timer set for 100 ms fires while the run still waits
        // for its first one. With instant answers the run could be over before the timer.
        fx.answerDelayMs = 150;
        frmQVImport wizard;
        wizard.show();
        ToConfirmPage(wizard, WriteCsv(Row("one", "o@x.test") + Row("two", "t@x.test")));
        // A failed check inside the lambda leaves only the lambda, and a timer that fired too late
        // would check the wrong state. This flag proves that the run was going on when the lambda
        // was called.
        bool checkedDuringRun = false;
        QTimer::singleShot(100, &wizard, [&] {
            checkedDuringRun = wizard.Running();
            QVERIFY(!wizard.cmdCancel[4]->isEnabled());
            QVERIFY(!wizard.cmdBack[4]->isEnabled());
            QVERIFY(!wizard.cmdBack[3]->isEnabled());
            // Cancel, Back, closing the window and Escape are tried in turn. The handlers are
            // called directly, because a disabled button would swallow the click and hide a
            // handler that does not guard itself.
            wizard.cmdCancel_Click(4);
            wizard.cmdBack_Click(4);
            wizard.close();
            QTest::keyClick(&wizard, Qt::Key_Escape);
            QVERIFY(wizard.isVisible());
            QCOMPARE(wizard.TabImport->CurrTab(), 4);
        });
        wizard.cmdNext_Click(3);
        QVERIFY(checkedDuringRun);
        // Both users are written, so none of the four attempts cut the run short or took effect
        // later.
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 2);
        QCOMPARE(wizard.lblSuccessful->text(), QStringLiteral("The user import is complete!"));
        QVERIFY(wizard.cmdCancel[4]->isEnabled());
        wizard.close();
        QVERIFY(!wizard.isVisible());
    }

    // After Next on the first page of the directory route the next key types the server's name.
    void directoryRouteTakesTheFirstKeys()
    {
        frmQVImport wizard;
        wizard.show();
        wizard.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        wizard.optADImport->setChecked(true);
        wizard.cmdNext[0]->setFocus(Qt::TabFocusReason);
        // Return goes to the focused Next button, so the test takes the keyboard's way and not a
        // direct call of the handler.
        QTest::keyClick(wizard.cmdNext[0], Qt::Key_Return);
        QCOMPARE(wizard.TabImport->CurrTab(), 1);
        QCOMPARE(QApplication::focusWidget(), wizard.adImportList->txtServer);
        // The keys go to whatever widget has the focus, so text that ends up anywhere but in the
        // server field makes the next check fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ldap"));
        QCOMPARE(wizard.adImportList->txtServer->text(), QStringLiteral("ldap"));
    }

    // The directory route: nothing ticked asks again or quits; ticked users become a private
    // import file that goes straight to the preview, past Match Columns, and is gone with the
    // window.
    void directoryRoute()
    {
        if (!LocalSlapd::Available())
            QSKIP("slapd is not installed");
        const QString fixtures =
            qEnvironmentVariable("QV_SOURCE_DIR") + "/tests/platform/directory/";
        // Declared ahead of both wizards and so destroyed after them, which keeps the directory
        // server running as long as a wizard may use it.
        LocalSlapd slapd;
        QVERIFY2(slapd.start({QStringLiteral("dc=example,dc=com"),
                              {fixtures + "directory.schema"},
                              fixtures + "domain.ldif"}),
                 qPrintable(slapd.error()));
        // Kept outside the block, so that the file can still be looked for after the wizard has
        // been destroyed at the end of it.
        QString path;
        {
            frmQVImport wizard;
            wizard.show();
            wizard.optADImport->setChecked(true);
            QVERIFY(!wizard.fmeADImport->isHidden());
            QVERIFY(wizard.fmeFileImport->isHidden());
            wizard.cmdNext_Click(0);
            QCOMPARE(wizard.TabImport->CurrTab(), 1);
            // No user is ticked yet. The stock answer to the box is OK, which keeps the wizard on
            // page 1 with the later pages shut.
            wizard.cmdNext_Click(1);
            QCOMPARE(BoxTexts(), QStringList{"Quorvane:         You have not selected any users "
                                             "to import!\r\rClick Ok to select users to import "
                                             "or click Cancel to quit"});
            QCOMPARE(wizard.TabImport->CurrTab(), 1);
            QVERIFY(!wizard.TabImport->TabEnabled(2));

            adImport& list = *wizard.adImportList;
            list.txtServer->setText(slapd.server());
            list.txtDomain->setText(QStringLiteral("example.com"));
            list.cmdGo->click();
            QVERIFY(list.sprADImport->MaxRows() > 1);
            list.cmdSelectAll->click();
            // A box that asks for text carries a pointer for the reply; for other boxes it is null
            // and must not be written to. The answer has to be in place before the password is
            // chosen and applied.
            fx.answer = [](const dialogs::BoxRequest& box) {
                if (box.response)
                    *box.response = QStringLiteral("s3cret");
                return AnswerYes(box);
            };
            list.cboDefaultPassword->setCurrentIndex(4);
            list.cmdApplyPassword->click();
            SaveScreen(wizard, QStringLiteral("frmQVImport-directory"));
            wizard.cmdNext_Click(1);
            QCOMPARE(wizard.TabImport->CurrTab(), 3);
            // Page 2 stays shut because the wizard wrote this file itself and leaves no columns to
            // be matched by hand.
            QVERIFY(!wizard.TabImport->TabEnabled(2));
            QVERIFY(wizard.TabImport->TabEnabled(3));
            path = wizard.txtImportFile->text();
            QVERIFY(QFile::exists(path));
            // The file holds passwords, so group and others may have no rights. Qt reports the
            // owner's rights in separate bits above 0x0FFF; the mask removes them and leaves those
            // of user, group and others.
            QCOMPARE(QFile::permissions(path) & 0x0FFF,
                     QFileDevice::ReadUser | QFileDevice::WriteUser);
            const SpreadGrid& preview = *wizard.sprConfirmImport;
            QCOMPARE(preview.MaxRows(), 1 + list.sprADImport->MaxRows());
            // The directory list and the preview order their columns differently: the user name
            // moves from column 2 to 1, the e-mail address from 12 to 5 and the group from 13 to
            // 17. List row 1 is preview row 2, below the headings.
            QCOMPARE(preview.Text(2, 1), list.sprADImport->Text(1, 2));
            QCOMPARE(preview.Text(2, 2), QStringLiteral("******"));
            QCOMPARE(preview.Text(2, 5), list.sprADImport->Text(1, 12));
            QCOMPARE(preview.Text(2, 17), list.sprADImport->Text(1, 13));

            // Back has to skip Match Columns just as Next did, and shuts the preview again.
            wizard.cmdBack_Click(3);
            QCOMPARE(wizard.TabImport->CurrTab(), 1);
            QVERIFY(!wizard.TabImport->TabEnabled(2));
            QVERIFY(!wizard.TabImport->TabEnabled(3));
        }
        QVERIFY(!QFile::exists(path));

        // Cancel in the box about no ticked users closes the window.
        frmQVImport wizard;
        wizard.show();
        wizard.optADImport->setChecked(true);
        wizard.cmdNext_Click(0);
        fx.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbCancel); };
        wizard.cmdNext_Click(1);
        QVERIFY(!wizard.isVisible());
    }

    void theAdministrationWindowOpensTheWizard()
    {
        frmQVAdmin& admin = frmQVAdmin::Form();
        QString shown;
        // Must be set before the click, which does not return while the modal wizard is open. The
        // timer fires in the wizard's own event loop, notes its title and organization, and closes
        // it so that the test can go on.
        QTimer::singleShot(0, [&] {
            if (auto* wizard = qobject_cast<frmQVImport*>(QApplication::activeModalWidget())) {
                shown = wizard->windowTitle() + QStringLiteral(" for ") +
                        QString::number(wizard->lngOrganizationSys);
                wizard->close();
            }
        });
        // Drops the statements sent so far, so that the one list request counted below can only
        // come from this click.
        fx.gateway.ClearRequests();
        // A search is left in the field to show that it is cleared and does not narrow the list
        // that is read afterwards.
        admin.txtSearch->setText(QStringLiteral("Beck"));
        admin.cmdExcelImport_Click();
        QCOMPARE(shown, QStringLiteral("Quorvane User Import for 0"));
        // Show All once the wizard has closed: the search is cleared and the whole list read.
        QCOMPARE(admin.txtSearch->text(), QString());
        const QStringList lists = fx.Sent("EXEC qv_GetUserList");
        QCOMPARE(lists.size(), 1);
        QVERIFY2(!lists[0].contains(QStringLiteral("Beck")), qPrintable(lists[0]));

        // Unloaded with the program's windows while it shows, the wizard goes once.
        QPointer<QWidget> unloaded;
        // Unloads the wizard from inside its modal loop, while ShowUserImport is still on the
        // stack. Form and caller must not both delete it, and the QPointer turns null once it is
        // gone.
        QTimer::singleShot(0, [&] {
            unloaded = QApplication::activeModalWidget();
            QVFunctionsOpenForms::UnloadForm(unloaded);
        });
        QVImportRequests::Current().ShowUserImport(nullptr, 0);
        // A deletion put off with deleteLater waits for an event loop, and none runs at this
        // point. Sending these events by hand completes it before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(unloaded.isNull());
    }
};

QTEST_MAIN(tst_ImportWizard)
#include "tst_importwizard.moc"
