#include "Dialogs.h"
#include "QVFunctions.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_FunctionsFormatting : public QObject
{
    Q_OBJECT

private slots:
    void replaceCharacter_data();
    void replaceCharacter();
    void fixedCharacters_data();
    void fixedCharacters();
    void formatPhoneNumber_data();
    void formatPhoneNumber();
    void formatZipCode_data();
    void formatZipCode();
    void rounding_data();
    void rounding();
    void writeToFileAsksBeforeReplacing();

private:
    QVFunctions f;
};

void tst_FunctionsFormatting::replaceCharacter_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("oldCharacter");
    QTest::addColumn<QString>("newCharacter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("apostrophe to asterisk") << "it's"
                                            << "'"
                                            << "*"
                                            << "it*s";
    QTest::newRow("replacement holding the old one") << "it's"
                                                     << "'"
                                                     << "''"
                                                     << "it''s";
    QTest::newRow("every occurrence, none rescanned") << "a'b''c"
                                                      << "'"
                                                      << "''"
                                                      << "a''b''''c";
    QTest::newRow("removed") << "555-123-4567"
                             << "-"
                             << ""
                             << "5551234567";
    QTest::newRow("case counts") << "aAa"
                                 << "a"
                                 << "b"
                                 << "bAb";
    QTest::newRow("empty old character") << "abc"
                                         << ""
                                         << "x"
                                         << "abc";
    QTest::newRow("empty text") << ""
                                << "'"
                                << "*"
                                << "";
}

void tst_FunctionsFormatting::replaceCharacter()
{
    QFETCH(QString, data);
    QFETCH(QString, oldCharacter);
    QFETCH(QString, newCharacter);
    QFETCH(QString, expected);
    QCOMPARE(f.ReplaceCharacter(data, oldCharacter, newCharacter), expected);
}

void tst_FunctionsFormatting::fixedCharacters_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("leftJustify");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two digits, flush right") << "7" << 2 << "0" << true << "07";
    QTest::newRow("zero run, fill on the right") << "7" << 2 << "0" << false << "70";
    QTest::newRow("cut to length") << "2024" << 2 << "0" << true << "20";
    QTest::newRow("exact length") << "12" << 2 << "0" << true << "12";
    QTest::newRow("empty fill is a blank") << "5" << 3 << "" << false << "5  ";
    QTest::newRow("long fill added whole") << "5" << 4 << "ab" << true << "abab5";
    QTest::newRow("empty text") << "" << 3 << "0" << true << "000";
    QTest::newRow("length 0") << "abc" << 0 << "0" << true << "";
    QTest::newRow("negative length") << "abc" << -1 << "0" << true << "";
}

void tst_FunctionsFormatting::fixedCharacters()
{
    QFETCH(QString, data);
    QFETCH(int, length);
    QFETCH(QString, fill);
    QFETCH(bool, leftJustify);
    QFETCH(QString, expected);
    QCOMPARE(f.FixedCharacters(data, static_cast<qint16>(length), fill, leftJustify), expected);
}

void tst_FunctionsFormatting::formatPhoneNumber_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("parenthesis");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ten, parenthesis") << "(555) 123-4567" << true << "(555) 123-4567";
    QTest::newRow("ten, dashes") << "(555) 123-4567" << false << "555-123-4567";
    QTest::newRow("ten digits bare") << "5551234567" << true << "(555) 123-4567";
    QTest::newRow("seven, parenthesis") << "123 4567" << true << "123-4567";
    QTest::newRow("seven, dashes") << "123 4567" << false << "123-4567";
    QTest::newRow("zeros only") << "000-0000" << true << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("separators only") << "( ) -" << true << "";
    QTest::newRow("plus sign stays: twelve") << "+1 (555) 123-4567" << true << "+1 (555) 123-4567";
    QTest::newRow("dots stay") << "555.123.4567" << false << "555.123.4567";
    QTest::newRow("letters count") << "555-CALL-NOW" << false << "555-CAL-LNOW";
    QTest::newRow("long raw text cut to 20")
        << "(555) 123-4567 ext. 1234" << true << "(555) 123-4567 ext. ";
}

void tst_FunctionsFormatting::formatPhoneNumber()
{
    QFETCH(QString, raw);
    QFETCH(bool, parenthesis);
    QFETCH(QString, expected);
    QCOMPARE(f.FormatPhoneNumber(raw, parenthesis), expected);
}

void tst_FunctionsFormatting::formatZipCode_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nine digits") << "123456789"
                                 << "12345-6789";
    QTest::newRow("already dashed") << "12345-6789"
                                    << "12345-6789";
    QTest::newRow("five digits") << "12345"
                                 << "12345";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_FunctionsFormatting::formatZipCode()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(f.FormatZipCode(raw), expected);
}

void tst_FunctionsFormatting::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("floor");
    QTest::addColumn<double>("ceiling");
    QTest::newRow("2.5") << 2.5 << 2.0 << 3.0;
    QTest::newRow("2.7") << 2.7 << 2.0 << 3.0;
    QTest::newRow("2.2") << 2.2 << 2.0 << 3.0;
    QTest::newRow("3.0 unchanged") << 3.0 << 3.0 << 3.0;
    QTest::newRow("1.5") << 1.5 << 1.0 << 2.0;
    QTest::newRow("0.5") << 0.5 << 0.0 << 1.0;
    QTest::newRow("-2.5") << -2.5 << -3.0 << -2.0;
    QTest::newRow("-2.7") << -2.7 << -3.0 << -2.0;
    QTest::newRow("-0.5") << -0.5 << -1.0 << 0.0;
    QTest::newRow("-7 unchanged") << -7.0 << -7.0 << -7.0;
    QTest::newRow("32-bit edge") << 2147483646.5 << 2147483646.0 << 2147483647.0;
    QTest::newRow("beyond 32 bits") << 1e10 + 0.5 << 1e10 << 1e10 + 1;
}

void tst_FunctionsFormatting::rounding()
{
    QFETCH(double, value);
    QFETCH(double, floor);
    QFETCH(double, ceiling);
    QCOMPARE(f.RoundFloor(value), floor);
    QCOMPARE(f.RoundCeiling(value), ceiling);
}

void tst_FunctionsFormatting::writeToFileAsksBeforeReplacing()
{
    const QString name = QDir::temp().filePath("tst_FunctionsFormatting.txt");
    QFile::remove(name);
    int asked = 0;
    int answer = dialogs::vbNo;
    dialogs::SetAnswerer([&](const dialogs::BoxRequest&) {
        ++asked;
        return answer;
    });
    const auto contents = [&] {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    QVERIFY(f.WriteToFile(name, "first"));
    QCOMPARE(asked, 0);
    QVERIFY(!f.WriteToFile(name, "second"));
    QCOMPARE(asked, 1);
    QCOMPARE(contents(), QString("first"));
    answer = dialogs::vbYes;
    QVERIFY(f.WriteToFile(name, "second"));
    QCOMPARE(contents(), QString("second"));

    dialogs::SetAnswerer({});
    QFile::remove(name);
}

QTEST_MAIN(tst_FunctionsFormatting)
#include "tst_FunctionsFormatting.moc"
