/*
 * Checks the payroll export from table rows to the file on disk. WalkTable() turns the rows into
 * dated entries and an employee count, ChooseDelimiter() settles the separator, FileBytes() lays
 * the entries out, and FileName() and WriteFile() put the result in place. createFiles() runs that
 * whole chain and compares the bytes with golden files, while the other tests take one step each
 * and try its edge cases. They share the small table built below, so a changed cell there alters
 * the expected counts as well as the golden files.
 */
#include "PayrollExport.h"

#include <QtTest>

namespace
{

using payrollexport::Format;
using payrollexport::TableRow;

// Date of the first hours column; each further column is one day later, so the four cells of a row
// run from 3 to 6 June.
const QDate kStart(2030, 6, 3);

// Two employees as the Create wizard's table holds them: marks, a lunch row, an overtime row
// whose type holds a TAB, typed values, letters and empty cells.
QVector<TableRow> table()
{
    const QString jane = QStringLiteral("Doe, Jane");
    const QString jose = QStringLiteral("O\"Brien, Jos\u00e9");
    return {
        {jane, QStringLiteral("11"), QStringLiteral("Regular"), {"8.00", "0.00", "7.50*", ""}},
        {jane, QStringLiteral("11"), QStringLiteral("Lunch"), {"0.50", "0.00", "0.50*", ""}},
        {jane, QStringLiteral("11"), QStringLiteral("Over\ttime"), {"", "", "1.25", ""}},
        {jose, QStringLiteral("12"), QStringLiteral("Regular"), {"7.5", "abc", "0.00", "6.25"}},
    };
}

// Keyed by the number in the second column of the table, with the surname first and the given name
// after it.
QHash<QString, payrollexport::Names> contacts()
{
    return {{QStringLiteral("11"), {QStringLiteral("Doe"), QStringLiteral("Jane")}},
            {QStringLiteral("12"), {QStringLiteral("O\"Brien"), QStringLiteral("Jos\u00e9")}}};
}

// If the file cannot be opened, the result is a message with its name in place of the contents, so
// a comparison with exported bytes fails.
QByteArray golden(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file ") + name.toUtf8();
    return file.readAll();
}

// An unreadable file gives an empty array, which cannot match a golden file that has contents.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Slots ending in _data feed the test of the same name. Tests that write files do so in a
// temporary directory of their own; the default locale is the one setting shared by all of them.
class tst_PayrollExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void createFiles_data();
    void createFiles();
    void employeeCount();
    void missingContactStops();
    void chooseDelimiter_data();
    void chooseDelimiter();
    void fileName_data();
    void fileName();
    void iifLinesHoldTenTabs();
    void failedWriteLeavesNoFile();
    void replacesAnOldFile();
    void captions();
};

void tst_PayrollExport::initTestCase()
{
    // The default locale holds for the whole process. Fixing it keeps any formatting that relies
    // on it independent of the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_PayrollExport::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_PayrollExport::createFiles_data()
{
    // The enum travels as an int, which needs no metatype declaration; the test casts it back to
    // Format.
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("other");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("goldenName");

    // The extension given here does not show in the path, since a Quickbooks file name ends in
    // .iif whatever is passed.
    QTest::newRow("IIF") << int(Format::Quickbooks) << true << false << ""
                         << "csv"
                         << "create.iif";
    QTest::newRow("comma") << int(Format::Delimited) << false << false << ""
                           << "csv"
                           << "create_comma.csv";
    QTest::newRow("tab") << int(Format::Delimited) << true << false << ""
                         << "txt"
                         << "create_tab.txt";
    QTest::newRow("typed semicolon, trimmed") << int(Format::Delimited) << false << true << " ; "
                                              << "txt"
                                              << "create_semicolon.txt";
    QTest::newRow("typed several characters") << int(Format::Delimited) << false << true << "||"
                                              << "txt"
                                              << "create_pipes.txt";
}

void tst_PayrollExport::createFiles()
{
    QFETCH(int, format);
    QFETCH(bool, tab);
    QFETCH(bool, other);
    QFETCH(QString, typed);
    QFETCH(QString, extension);
    QFETCH(QString, goldenName);

    const auto kind = Format(format);
    const QHash<QString, payrollexport::Names> names = contacts();
    // Only the delimited format gets the contact names. A null pointer tells the walk to look
    // nobody up.
    const payrollexport::TableWalk walk =
        payrollexport::WalkTable(table(), kStart, kind == Format::Delimited ? &names : nullptr);
    // A missing contact would end the walk early, so this is ruled out before the counts are
    // compared.
    QVERIFY(walk.missingContact.isEmpty());
    QCOMPARE(walk.employees, 2);
    // Jane gives 8.00, 7.50 and 1.25, and the other employee 7.5 and 6.25. The lunch row, the
    // empty cells, the zeros and the text abc give no entry.
    QCOMPARE(walk.entries.size(), 5);

    QTemporaryDir dir;
    // The end date is three days after the start, the day of the fourth hours column.
    const QString path =
        payrollexport::FileName(kind, dir.path(), kStart, kStart.addDays(3), extension);
    const QByteArray bytes = payrollexport::FileBytes(
        kind, payrollexport::ChooseDelimiter(tab, other, typed), walk.entries);
    QVERIFY(payrollexport::WriteFile(path, bytes).ok);
    // Reads the file back from disk, so the comparison covers the writing as well as the layout,
    // line ends and encoding included.
    QCOMPARE(readAll(path), golden(goldenName));
}

// A lunch row between two rows of one employee counts that employee once; every employee of
// the table counts, even one without hours.
void tst_PayrollExport::employeeCount()
{
    QVector<TableRow> rows = table();
    // Contact 13 is not in contacts(), which does no harm here because the walk below gets no
    // names.
    rows.append({QStringLiteral("Idle, Ian"),
                 QStringLiteral("13"),
                 QStringLiteral("Regular"),
                 {"0.00", "0.00", "0.00", "0.00"}});
    const payrollexport::TableWalk walk = payrollexport::WalkTable(rows, kStart, nullptr);
    QCOMPARE(walk.employees, 3);
    QCOMPARE(walk.entries.size(), 5);
    // Entry 0 is the 8.00 of 3 June and the 0.00 of 4 June is skipped, so entry 1 is the third
    // cell, 5 June. Its text 7.50* has lost the mark.
    QCOMPARE(walk.entries.at(1).date, kStart.addDays(2));
    QCOMPARE(walk.entries.at(1).hours, QStringLiteral("7.50"));
}

// The delimited file looks every row's contact up, the lunch row's too.
void tst_PayrollExport::missingContactStops()
{
    QHash<QString, payrollexport::Names> names = contacts();
    // Number 12 belongs to the last row, so Jane's three rows are walked before the lookup fails.
    names.remove(QStringLiteral("12"));
    const payrollexport::TableWalk walk = payrollexport::WalkTable(table(), kStart, &names);
    QCOMPARE(walk.missingContact, QStringLiteral("12"));
    // The entries collected before the stop stay in the result, so a caller has to check
    // missingContact before using them.
    QCOMPARE(walk.entries.size(), 3);
}

void tst_PayrollExport::chooseDelimiter_data()
{
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("other");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The order of choice is TAB first, then the typed text if other is set, then the comma.
    QTest::newRow("tab wins") << true << true << ";"
                              << "\t";
    QTest::newRow("typed, trimmed") << false << true << " ; "
                                    << ";";
    // Trimming leaves nothing of the three blanks, and the choice falls back to the comma instead
    // of an empty separator.
    QTest::newRow("typed blank") << false << true << "   "
                                 << ",";
    // Typed text counts only while other is set, so the semicolon is ignored here.
    QTest::newRow("comma") << false << false << ";"
                           << ",";
}

void tst_PayrollExport::chooseDelimiter()
{
    QFETCH(bool, tab);
    QFETCH(bool, other);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(payrollexport::ChooseDelimiter(tab, other, typed), expected);
}

void tst_PayrollExport::fileName_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    // Dates are written as month, day and year without separators: 12 April 2009 becomes 04122009.
    QTest::newRow("IIF ignores the extension")
        << int(Format::Quickbooks) << "/home/pay"
        << "csv"
        << "/home/pay/qb_payroll_import_04122009_04252009.iif";
    // The location already ends in a slash, and the name must follow it directly.
    QTest::newRow("no second separator") << int(Format::Delimited) << "/"
                                         << "txt"
                                         << "/qv_payroll_import_04122009_04252009.txt";
}

void tst_PayrollExport::fileName()
{
    QFETCH(int, format);
    QFETCH(QString, location);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(payrollexport::FileName(Format(format), location, QDate(2009, 4, 12),
                                     QDate(2009, 4, 25), extension),
             expected);
}

// Line breaks and TABs inside values become blanks, so no line gets another field or breaks.
void tst_PayrollExport::iifLinesHoldTenTabs()
{
    payrollexport::Entry entry;
    entry.date = kStart;
    entry.employeeName = QStringLiteral("Doe,\r\nJane\t");
    entry.payrollType = QStringLiteral("Reg\nular");
    entry.hours = QStringLiteral("8.00");
    // The delimiter is empty, yet the lines below hold their TABs: this format does not depend on
    // the argument.
    const QByteArray bytes = payrollexport::FileBytes(Format::Quickbooks, QString(), {entry});
    const QList<QByteArray> lines = bytes.split('\n');
    // Two lines, each ended by CR LF, split at LF into three parts, the last of them empty.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(lines.at(i).endsWith('\r'));
        // Ten TABs make eleven fields. The line ahead of the entry must have as many as the entry
        // itself.
        QCOMPARE(lines.at(i).count('\t'), 10);
        // The one CR is the line's own ending, so none is left over from the name.
        QCOMPARE(lines.at(i).count('\r'), 1);
    }
    // CR and LF each turn into a blank of their own, which gives two blanks before Jane, and the
    // TAB becomes the one after it.
    QVERIFY(lines.at(1).contains("Doe,  Jane "));
}

void tst_PayrollExport::failedWriteLeavesNoFile()
{
    QTemporaryDir dir;
    // The directory named missing does not exist and WriteFile() is not expected to create it, so
    // the write has to fail.
    const QString path = dir.filePath(QStringLiteral("missing/qb.iif"));
    const payrollexport::WriteResult result = payrollexport::WriteFile(path, "x\r\n");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void tst_PayrollExport::replacesAnOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qb.iif"));
    // The first text is 15 bytes and the second 8, so remains of the old contents would show up if
    // the file were overwritten without being cut.
    QVERIFY(payrollexport::WriteFile(path, "first, longer\r\n").ok);
    QVERIFY(payrollexport::WriteFile(path, "second\r\n").ok);
    QCOMPARE(readAll(path), QByteArray("second\r\n"));
    // Also shows that replacing leaves no second visible file, such as a temporary or a backup,
    // beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"qb.iif"});
}

void tst_PayrollExport::captions()
{
    // The employee count comes first and the entry count second; zero entries still give the
    // success text.
    QCOMPARE(payrollexport::StatusCaption(2, 0),
             QStringLiteral("Payroll data exported successfully!\r\n2 employee(s) processed\r\n"
                            "0 payroll entries created"));
    QCOMPARE(payrollexport::LocationCaption(QStringLiteral("/p/x.iif")),
             QStringLiteral("File exported to:\r\n/p/x.iif\r\nFollow this link to open the "
                            "containing directory"));
    // Only the line breaks are counted: two make three lines of instructions for Quickbooks, and
    // one makes two for the delimited file.
    QCOMPARE(payrollexport::InstructionsCaption(Format::Quickbooks).count(QStringLiteral("\r\n")),
             2);
    QCOMPARE(payrollexport::InstructionsCaption(Format::Delimited).count(QStringLiteral("\r\n")),
             1);
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(tst_PayrollExport)
#include "tst_payrollexport.moc"
