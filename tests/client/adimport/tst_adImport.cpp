/*
 * Drives the adImport window through its own controls: it searches a directory, fills in default
 * passwords, ticks users and writes them out as comma-separated text. Boxes and the desktop
 * answerer stand in for message boxes and the file picker, so no test waits for a person. The
 * searches use one slapd, started in initTestCase() and kept for the whole run; tests that need no
 * directory mostly start from the three users of FillList(). Results are read back from the sheet,
 * from OutputText() or from the written file through the workbook reader.
 */
#include "DesktopRequests.h"
#include "Dialogs.h"
#include "LocalHttpServer.h"
#include "LocalSlapd.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "Workbook.h"
#include "adImport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

namespace
{

// Heading n, counted from 1, belongs to sheet column n + 1, because column 1 holds the tick:
// UserName is column 2 and Group, the twelfth, is column 13.
const QString kHeadings = QStringLiteral("UserName,Password,FirstName,LastName,PhoneNumber,Title,"
                                         "Extension,Fax,Cell,Pager,EmailAddress,Group,Location");

QString TestFile(const QString& name)
{
    // QV_SOURCE_DIR has to name the source tree; when it is unset the path starts at /tests and
    // the files are not found.
    return qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/platform/directory/") + name;
}

QStringList UserNames(const adImport& list)
{
    QStringList names;
    // Sheet rows count from 1, so MaxRows() is itself the last row.
    for (int row = 1; row <= list.sprADImport->MaxRows(); ++row)
        names << list.sprADImport->Text(row, 2);
    return names;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file fails the caller's
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the boxes from a queue (OK when it is empty) and keeps what they asked.
struct Boxes {
    QList<dialogs::BoxRequest> asked;
    QList<int> answers;
    QStringList typed;

    // The answerer keeps a pointer to this object, so a Boxes must stay where it was built while
    // it is installed. Tests declare it before the window, which is therefore destroyed first.
    Boxes()
    {
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& request) {
            asked << request;
            // A typed text is used up just by a box that asks for one. With none queued, the
            // caller's text stays as it was.
            if (request.response && !typed.isEmpty())
                *request.response = typed.takeFirst();
            return answers.isEmpty() ? int(dialogs::vbOK) : answers.takeFirst();
        });
    }
    // Takes the answerer out before the lists it writes to are gone.
    ~Boxes() { dialogs::SetAnswerer({}); }
};

} // namespace

class tst_adImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without slapd the run goes on: search() skips itself and the "wrong domain" row is not
        // added.
        if (!LocalSlapd::Available())
            return;
        QVERIFY2(m_slapd.start({QStringLiteral("dc=example,dc=com"),
                                {TestFile(QStringLiteral("directory.schema"))},
                                TestFile(QStringLiteral("domain.ldif"))}),
                 qPrintable(m_slapd.error()));
    }

    void search()
    {
        if (!LocalSlapd::Available())
            QSKIP("slapd is not installed");
        Boxes boxes;
        adImport list;
        list.txtServer->setText(m_slapd.server());
        list.txtDomain->setText(QStringLiteral("example.com"));
        list.cmdGo->click();
        QVERIFY(boxes.asked.isEmpty());
        // Depth first, unit after unit; no computer, contact or user without a first name.
        QCOMPARE(UserNames(list), (QStringList{"Ann Lee", "Bo Chen", "Cy Dale", "Dee Ewe, Jr."}));
        // Indexed by column - 2, so the first entry stands for the user name in column 2, which is
        // checked above, and the second for the password in column 3. The last is column 14, the
        // location.
        const QStringList ann{"", "",         "Ann",      "Lee",      "555-0101",        "Manager",
                              "", "555-0102", "555-0103", "555-0104", "ann@example.com", "Sales",
                              ""};
        for (int column = 3; column <= 14; ++column)
            QCOMPARE(list.sprADImport->Text(1, column), ann.at(column - 2));
        QCOMPARE(list.Password(1), QString());
        QCOMPARE(list.sprADImport->Value(1, 1), 0);
        QCOMPARE(list.CheckSelectedUsers(), 0);
        QVERIFY(SaveScreen(list, QStringLiteral("adImport")));

        // A second search lists only the users that are new since the first.
        QVERIFY2(m_slapd.add(QStringLiteral("dn: cn=Eve Fox,ou=Sales,dc=example,dc=com\n"
                                            "objectClass: user\ncn: Eve Fox\ngivenName: Eve\n")),
                 qPrintable(m_slapd.error()));
        // The first four users must not appear twice, so the new one is added below the rows
        // already listed.
        list.cmdGo->click();
        QCOMPARE(UserNames(list),
                 (QStringList{"Ann Lee", "Bo Chen", "Cy Dale", "Dee Ewe, Jr.", "Eve Fox"}));
        list.cmdClear->click();
        QCOMPARE(list.sprADImport->MaxRows(), 0);
        // Asking for the password of a row that is gone gives an empty text.
        QCOMPARE(list.Password(1), QString());
    }

    // Two messages are told apart. An empty server or domain is reported before any connection is
    // tried, which is why "no domain" gets that message although its port is closed. A server of
    // one blank is not empty, so it gets as far as the connection error.
    void searchRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("Must specify and server and a domain \r"
                                               "before obtaining an active directory list.");
        const QString failed = QStringLiteral(
            "Error connecting to the AD Server.  Make sure you have the server name and domain "
            "correct.  e.g. Server: Server Domain: example.com");
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort());
        QTest::newRow("no server") << ""
                                   << "example.com" << missing;
        QTest::newRow("no domain") << closed << "" << missing;
        QTest::newRow("blank server") << " "
                                      << "example.com" << failed;
        QTest::newRow("server down") << closed << "example.com" << failed;
        QTest::newRow("domain without a dot") << closed << "example" << failed;
        QTest::newRow("domain not a name") << closed << "ex,DC=a.com" << failed;
        // This function runs after initTestCase(), so the server's address is known here.
        if (LocalSlapd::Available())
            QTest::newRow("wrong domain") << m_slapd.server() << "nowhere.test" << failed;
    }

    void searchRefused()
    {
        QFETCH(QString, server);
        QFETCH(QString, domain);
        QFETCH(QString, message);
        Boxes boxes;
        adImport list;
        list.txtServer->setText(server);
        list.txtDomain->setText(domain);
        list.cmdGo->click();
        // One box per attempt: a refused search must not go on to a second message, and it leaves
        // the list empty.
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked[0].prompt, message);
        QCOMPARE(boxes.asked[0].title, dialogs::DefaultTitle());
        QCOMPARE(list.sprADImport->MaxRows(), 0);
    }

    // The entries 1 to 3 copy sheet columns 2, 4 and 5, and 4 asks for a text. No user is ticked,
    // yet all three rows get a password. Bo has no last name, so "Last Name" leaves that password
    // empty without a message. Index -1 does nothing, while 0 asks for a choice.
    void applyPassword_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QString>("box");
        const QStringList untouched{"", "", ""};
        QTest::newRow("nothing chosen") << -1 << "" << untouched << "";
        QTest::newRow("Select One") << 0 << "" << untouched << "Please choose a default password";
        QTest::newRow("User Name") << 1 << "" << QStringList{"ann", "bo", "cy"} << "";
        QTest::newRow("First Name") << 2 << "" << QStringList{"Ann", "Bo", "Cy"} << "";
        QTest::newRow("Last Name") << 3 << "" << QStringList{"Lee", "", "Dale"} << "";
        // The blanks around the password are kept in the list; OutputText() drops them later.
        QTest::newRow("Other") << 4 << " s3cret " << QStringList{" s3cret ", " s3cret ", " s3cret "}
                               << "please specify default password";
        QTest::newRow("Other blank")
            << 4 << "   " << untouched << "Sorry, you may not have a blank password.";
        QTest::newRow("Other cancelled")
            << 4 << "" << untouched << "Sorry, you may not have a blank password.";
    }

    void applyPassword()
    {
        QFETCH(int, entry);
        QFETCH(QString, typed);
        QFETCH(QStringList, passwords);
        QFETCH(QString, box);
        Boxes boxes;
        boxes.typed << typed;
        adImport list;
        FillList(list);
        list.cboDefaultPassword->setCurrentIndex(entry);
        list.cmdApplyPassword->click();
        // The last box is compared because a blank reply brings two: the question for the
        // password, then the refusal.
        QCOMPARE(boxes.asked.isEmpty() ? QString() : boxes.asked.last().prompt, box);
        if (entry == 4)
            QVERIFY(boxes.asked.first().masked);
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(list.Password(row), passwords.at(row - 1));
            // Column 3 shows one asterisk per character, eight for " s3cret ", while Password()
            // gives the real text.
            QCOMPARE(list.sprADImport->Text(row, 3), QString(passwords.at(row - 1).size(), u'*'));
        }
    }

    // On opening, the box shows "Select One" with no entry selected, which is the -1 case of
    // applyPassword_data(). The text is cleared first so that "l" is not appended to it; the
    // completion then finds "Last Name" despite the small letter.
    void typeAhead()
    {
        adImport list;
        QCOMPARE(list.cboDefaultPassword->currentText(), QStringLiteral("Select One"));
        QCOMPARE(list.cboDefaultPassword->currentIndex(), -1);
        list.cboDefaultPassword->lineEdit()->clear();
        QTest::keyClicks(list.cboDefaultPassword, QStringLiteral("l"));
        QCOMPARE(list.cboDefaultPassword->currentText(), QStringLiteral("Last Name"));
    }

    void selectAll()
    {
        adImport list;
        // The caption changes on an empty list too, and the second click sets it back before the
        // users are filled in.
        list.cmdSelectAll->click();
        QCOMPARE(list.cmdSelectAll->text(), QStringLiteral("Unselect All"));
        list.cmdSelectAll->click();
        FillList(list);
        QCOMPARE(list.cmdSelectAll->text(), QStringLiteral("Select All"));
        list.cmdSelectAll->click();
        // Gives 1 with three rows ticked, so the result is a flag and not a count.
        QCOMPARE(list.CheckSelectedUsers(), 1);
        QCOMPARE(list.sprADImport->Value(3, 1), 1);
        // With one row unticked by hand the caption still says "Unselect All", and the next click
        // clears the others. The button follows its caption, not the state of the ticks.
        list.sprADImport->SetValue(2, 1, 0);
        list.cmdSelectAll->click();
        QCOMPARE(list.CheckSelectedUsers(), 0);
        QCOMPARE(list.cmdSelectAll->text(), QStringLiteral("Select All"));
    }

    void outputFile()
    {
        Boxes boxes;
        adImport list;
        FillList(list);
        // With nobody ticked there remain the headings and the empty line that ends the text.
        QCOMPARE(list.OutputText(), kHeadings + "\r\n\r\n");
        list.sprADImport->SetValue(1, 1, 1);
        list.sprADImport->SetValue(3, 1, 1);
        list.sprADImport->SetText(3, 13, QStringLiteral("R&D, \"Labs\""));
        boxes.typed << QStringLiteral(" s3cret ");
        list.cboDefaultPassword->setCurrentIndex(4);
        list.cmdApplyPassword->click();
        // Bo is not ticked and is left out. Each user's 13 values are all followed by a comma, the
        // last included, unlike the headings. A value holding a comma or quotes is put in quotes
        // and its own quotes are doubled.
        QCOMPARE(list.OutputText(), kHeadings + "\r\n" + "ann,s3cret,Ann,Lee,,,,,,,,Sales,,\r\n" +
                                        "cy,s3cret,Cy,Dale,,,,,,,,\"R&D, \"\"Labs\"\"\",,\r\n\r\n");

        // The wizard's file: private, read back by the file route, gone with its object.
        std::unique_ptr<QTemporaryFile> file = list.WriteImportFile();
        // Kept now because the file object is gone when the last check needs the name.
        const QString path = file->fileName();
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        // The mask drops Qt's separate owner bits and keeps those for user, group and others, so
        // any access for group or others fails the test.
        QCOMPARE(QFile::permissions(path) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
        workbook::Workbook book;
        QVERIFY2(book.open(path), qPrintable(book.errorString()));
        QCOMPARE(book.activeSheet().text(u"A", 1), QStringLiteral("UserName"));
        QCOMPARE(book.activeSheet().text(u"M", 1), QStringLiteral("Location"));
        QCOMPARE(book.activeSheet().text(u"B", 2), QStringLiteral("s3cret"));
        QCOMPARE(book.activeSheet().text(u"L", 3), QStringLiteral("R&D, \"Labs\""));
        QCOMPARE(book.activeSheet().text(u"M", 3), QString());
        // The empty line at the end must not be read as a further user.
        QCOMPARE(book.activeSheet().text(u"A", 4), QString());
        // The workbook lets go of the file before reset() destroys the temporary file object,
        // which removes it from disk.
        book.close();
        file.reset();
        QVERIFY(!QFile::exists(path));
    }

    void saveToFile()
    {
        // The directory is new, so the first save finds no users.csv and asks nothing.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("users.csv"));
        // The picker is asked not to put its own replace question before the list's.
        desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
            // A picker that would ask by itself gets an empty name; nothing then arrives at path
            // and the checks below fail.
            return request.pickerAsksToReplace ? QString() : path;
        });
        Boxes boxes;
        adImport list;
        FillList(list);
        // The first letter does not exist in Windows-1252, so the whole file goes out as UTF-8
        // behind its byte order mark.
        list.sprADImport->SetText(1, 4, QStringLiteral("Łukasz"));
        list.sprADImport->SetValue(1, 1, 1);
        list.cmdSaveToFile->click();
        QVERIFY(boxes.asked.isEmpty());
        const QByteArray written = ReadAll(path);
        QVERIFY(written.startsWith("\xEF\xBB\xBF"
                                   "UserName,"));
        QVERIFY(written.contains(",\xC5\x81ukasz,"));
        QCOMPARE(QFile::permissions(path) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);

        // Answering No keeps the file there; Yes replaces it.
        list.sprADImport->SetText(1, 4, QStringLiteral("Zoë"));
        boxes.answers << dialogs::vbNo;
        list.cmdSaveToFile->click();
        QCOMPARE(boxes.asked.last().prompt,
                 QStringLiteral("File already exists,would you like to replace the existing?"));
        QCOMPARE(boxes.asked.last().flags, dialogs::vbYesNo + dialogs::vbQuestion);
        // The sheet already says Zoë, so unchanged bytes prove that No wrote nothing.
        QCOMPARE(ReadAll(path), written);
        boxes.answers << dialogs::vbYes;
        list.cmdSaveToFile->click();
        QVERIFY(ReadAll(path).contains(",Zo\xEB,")); // Windows-1252 when every character fits
        QVERIFY(!ReadAll(path).startsWith("\xEF\xBB\xBF"));

        // Windows-1252 bytes that a reader would take for UTF-8 ("\xD4\x8E" reads as U+050E)
        // go as UTF-8 behind the mark, and the user import reads the name back as written.
        list.sprADImport->SetText(1, 4, QStringLiteral("\u00D4\u017D"));
        boxes.answers << dialogs::vbYes;
        list.cmdSaveToFile->click();
        QVERIFY(ReadAll(path).startsWith("\xEF\xBB\xBF"));
        workbook::Workbook book;
        QVERIFY2(book.open(path), qPrintable(book.errorString()));
        // First names are the third heading, hence column C; row 1 holds the headings.
        QCOMPARE(book.activeSheet().text(u"C", 2), QStringLiteral("\u00D4\u017D"));
        desktop::SetAnswerer({});
    }

private:
    // Three listed users, none ticked.
    static void FillList(adImport& list)
    {
        // User name, first name, last name and group. Bo's gaps let the tests cover empty values.
        const QStringList rows[] = {
            {"ann", "Ann", "Lee", "Sales"}, {"bo", "Bo", "", ""}, {"cy", "Cy", "Dale", ""}};
        list.sprADImport->SetMaxRows(3);
        for (int row = 1; row <= 3; ++row) {
            // The array counts from 0 and the sheet from 1. Column 3 is left empty, so a password
            // found later comes from cmdApplyPassword.
            list.sprADImport->SetText(row, 2, rows[row - 1][0]);
            list.sprADImport->SetText(row, 4, rows[row - 1][1]);
            list.sprADImport->SetText(row, 5, rows[row - 1][2]);
            list.sprADImport->SetText(row, 13, rows[row - 1][3]);
        }
    }

    // Shared by search() and the "wrong domain" row, and alive as long as the test object.
    LocalSlapd m_slapd;
};

QTEST_MAIN(tst_adImport)
#include "tst_adImport.moc"
