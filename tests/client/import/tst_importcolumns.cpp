/*
 * Checks how the headings of an import sheet are matched to destinations and which rows and cells
 * of the sheet are read. The matching tests call the importcolumns functions on plain lists, while
 * the reading tests write a small file into a temporary directory and open it with ImportSheet.
 * Columns and rows count from 1 as in the sheet, and position 0 means that nothing matched, since
 * entry 0 of the list is [Ignore].
 */
#include "ImportColumns.h"
#include "ImportSheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The pre-matching of source headings to destinations, the column lettering, and the reading
// of the header and data rows that the preview and the run share.
class tst_ImportColumns : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives an empty path when the file cannot be opened or takes fewer bytes than it was given.
    // The file is closed, and so flushed, on return, before a sheet opens it. Writing the same
    // name again replaces the content.
    QString WriteCsv(const QString& name, const QByteArray& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        return path;
    }

private slots:
    void preMatching_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("position");
        const QStringList sample = {"User Name*",    "Password", "First Name", "Last Name",
                                    "email address", "E-Mail",   "Position",   "Title"};
        QTest::newRow("blanks removed") << sample << "FirstName" << 3;
        // "email address" in position 5 fits once blanks and case are ignored; "E-Mail" in
        // position 6 does not.
        QTest::newRow("case ignored") << sample << "EMailAddress" << 5;
        QTest::newRow("asterisk removed") << sample << "UserName" << 1;
        QTest::newRow("exact") << sample << "Password" << 2;
        QTest::newRow("hyphen is not removed") << QStringList{"E-Mail"} << "EMailAddress" << 0;
        QTest::newRow("Position is not Title") << QStringList{"Position"} << "Title" << 0;
        QTest::newRow("Ext is not Extension") << QStringList{"Ext"} << "Extension" << 0;
        QTest::newRow("Title") << sample << "Title" << 8;
        // "first name" in position 2 and "FirstName" in position 3 both fit, and the lower
        // position wins.
        QTest::newRow("leftmost of two alike")
            << QStringList{"Last Name", "first name", "FirstName"} << "FirstName" << 2;
        // Blanks are dropped from the destination as well as from the heading, so either side may
        // be written with them.
        QTest::newRow("blank inside the destination") << QStringList{"UserPIN"} << "User PIN" << 1;
        QTest::newRow("no match") << sample << "Zip" << 0;
        QTest::newRow("no headings") << QStringList{} << "UserName" << 0;
        QTest::newRow("directory file's EmailAddress")
            << QStringList{"UserName", "Password", "EmailAddress", "Group"} << "EMailAddress" << 3;
        QTest::newRow("directory file's Group")
            << QStringList{"UserName", "Password", "EmailAddress", "Group"} << "Group" << 4;
        QTest::newRow("a heading of asterisks matches no destination")
            << QStringList{"***"} << "UserName" << 0;
    }
    void preMatching()
    {
        QFETCH(QStringList, headings);
        QFETCH(QString, destination);
        QFETCH(int, position);
        // With [Ignore] at index 0, the index of an entry is the heading's column number. A sheet
        // without headings gives a wholly empty list, without even [Ignore], and PreMatch must
        // cope with that.
        const QStringList entries =
            headings.isEmpty() ? QStringList{} : QStringList{"[Ignore]"} + headings;
        QCOMPARE(importcolumns::PreMatch(entries, destination), position);
    }

    void destinationsLettersAndKeys()
    {
        const auto& destinations = importcolumns::Destinations();
        QCOMPARE(destinations.size(), 20);
        QStringList names, headings;
        for (const auto& d : destinations) {
            names << d.name;
            headings.resize(20);
            // Puts each heading in its preview slot; previewColumn counts from 1 to 20. A number
            // used twice would leave another slot empty and so fail the comparison of the joined
            // text below.
            headings[d.previewColumn - 1] = d.heading;
            // Compares addresses: Named must point into the table that Destinations returns, not
            // to a copy.
            QCOMPARE(importcolumns::Named(d.name), &d);
        }
        QCOMPARE(names.join(u','),
                 QStringLiteral("UserName,Password,FirstName,LastName,EMailAddress,PhoneNumber,"
                                "Fax,Extension,Pager,Cell,Title,Address1,Address2,City,State,Zip,"
                                "Group,Location,UserID,UserPIN"));
        // The preview's Cell stands before Ext and Pager.
        QCOMPARE(headings.join(u','),
                 QStringLiteral("Username,Password,First Name,Last Name,EmailAddress,PhoneNumber,"
                                "Fax,Cell,Ext,Pager,Position,Address1,Address2,City,State,Zip,"
                                "Group,Location,UserID,UserPIN"));
        QCOMPARE(importcolumns::Named(QStringLiteral("E Mail Address"))->name, "EMailAddress");
        // An unknown name gives a null pointer, so callers have to test the result before using
        // it.
        QVERIFY(!importcolumns::Named(QStringLiteral("Department")));

        // After Z the letters double: 27 is 26 + 1, hence AA, and 52 is 26 + 26, hence AZ. That is
        // the last column supported; 0 and 53 give an empty text.
        const QList<QPair<int, QString>> letters = {{1, "A"},   {26, "Z"}, {27, "AA"}, {28, "AB"},
                                                    {52, "AZ"}, {53, ""},  {0, ""}};
        for (const auto& [k, text] : letters)
            QCOMPARE(importcolumns::ColumnLetters(k), text);
    }

    void headerRow_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("trimmed") << QByteArray(" UserName ,Password\r\n")
                                 << QStringList{"UserName", "Password"};
        QTest::newRow("a blank cell ends it")
            << QByteArray("UserName,,Password\r\n") << QStringList{"UserName"};
        QTest::newRow("blank A1 gives none") << QByteArray(",UserName\r\n") << QStringList{};
        QByteArray wide;
        QStringList sixty;
        // Sixty headings overrun the limit of 52, so H53 to H60 must be missing from the result.
        for (int k = 1; k <= 60; ++k) {
            wide += "H" + QByteArray::number(k) + (k < 60 ? "," : "\r\n");
            sixty << QStringLiteral("H%1").arg(k);
        }
        QTest::newRow("at most AZ") << wide << sixty.mid(0, 52);
    }
    void headerRow()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, headings);
        ImportSheet sheet;
        QVERIFY2(sheet.Open(WriteCsv(QStringLiteral("header.csv"), csv)),
                 qPrintable(sheet.Error()));
        QCOMPARE(sheet.Headings(), headings);
    }

    // Column A alone decides: up to four rows with it empty are passed over, five end the
    // reading; a column-A cell of blanks makes a data row.
    void dataRows()
    {
        // The numbers at the right are sheet rows. Row 3 is passed over although B has a value.
        // Rows 5 to 8 are four empty ones, so row 9 is still reached; rows 10 to 14 are five, so
        // reading ends before row 15.
        const QByteArray csv = "UserName,Other\r\n"
                               "a,1\r\n"          // 2
                               ",only B\r\n"      // 3
                               "b,2\r\n"          // 4
                               "\r\n\r\n\r\n\r\n" // 5-8
                               "\"  \",3\r\n"     // 9
                               "\r\n\r\n\r\n\r\n\r\n"
                               "late,4\r\n"; // 15: not read
        ImportSheet sheet;
        QVERIFY(sheet.Open(WriteCsv(QStringLiteral("rows.csv"), csv)));
        QList<qint64> rows;
        sheet.ForEachDataRow([&](qint64 row) { return rows << row, true; });
        QCOMPARE(rows, (QList<qint64>{2, 4, 9}));
        rows.clear();
        // The callback's result says whether to go on. Row 4 is recorded before row < 4 turns
        // false, so the row that stops the reading is still in the list.
        sheet.ForEachDataRow([&](qint64 row) { return rows << row, row < 4; });
        QCOMPARE(rows, (QList<qint64>{2, 4}));
    }

    void unreadableFileNamesItself()
    {
        ImportSheet sheet;
        const QString missing = m_dir.filePath(QStringLiteral("absent.xlsx"));
        QVERIFY(!sheet.Open(missing));
        QVERIFY2(sheet.Error().contains(QStringLiteral("absent.xlsx")), qPrintable(sheet.Error()));
    }
};

// The tests open no window, so a core application is enough and they need no display.
QTEST_GUILESS_MAIN(tst_ImportColumns)
#include "tst_importcolumns.moc"
