#include "QVConfigFile.h"
#include "QVFunctionsColours.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The scrambler with no keys file anywhere, and the lookup of configuration files.
class tst_ScramblerKeysFile : public QObject
{
    Q_OBJECT

private slots:
    void missingKeysFileFailsSafely();
    void configLines_data();
    void configLines();
    void besideProgramComesFirst();

private:
    static bool writeFile(const QString& strPath, const QByteArray& contents)
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
};

void tst_ScramblerKeysFile::missingKeysFileFailsSafely()
{
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/legacy-scrambler-keys"));
    QVFunctionsColours f;
    QTest::ignoreMessage(QtWarningMsg, "Legacy scrambler: no keys set and no "
                                       "legacy-scrambler-keys file with two keys found");
    QCOMPARE(f.EncodeDecode("old one"), QString());

    QTest::failOnWarning(QRegularExpression("."));
    QCOMPARE(f.EncodeDecode("old one"), QString());
    QVFunctionsColours::SetEncodeDecodeKeys("k", QByteArray());
    QCOMPARE(f.EncodeDecode("old one"), QString());
    QVFunctionsColours::SetEncodeDecodeKeys(QByteArray(), "jJ");
    QCOMPARE(f.EncodeDecode("aa"), QString() + QChar('a' ^ 'k' ^ 'j') + QChar('a' ^ 'k' ^ 'J'));
}

void tst_ScramblerKeysFile::configLines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArrayList>("lines");
    const QByteArray key1("/)<%]~{:*_ x\t$");
    const QByteArray key2(" &}U,-~^)BLRW ");
    QTest::newRow("two keys") << key1 + '\n' + key2 + '\n' << QByteArrayList{key1, key2};
    QTest::newRow("CR LF") << key1 + "\r\n" + key2 + "\r\n" << QByteArrayList{key1, key2};
    QTest::newRow("no final line break") << key1 + '\n' + key2 << QByteArrayList{key1, key2};
    QTest::newRow("blank line kept") << QByteArray("a\n\nb\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("lone CR kept inside") << QByteArray("a\rb\n") << QByteArrayList{"a\rb"};
    QTest::newRow("one line break") << QByteArray("\n") << QByteArrayList{};
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
}

void tst_ScramblerKeysFile::configLines()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir dir;
    const QString strPath = dir.filePath("settings");
    QVERIFY(writeFile(strPath, contents));
    QCOMPARE(config::LinesBesideProgram("tst-absent-config", strPath), lines);
}

void tst_ScramblerKeysFile::besideProgramComesFirst()
{
    QTemporaryDir dir;
    const QString strBuildTreeCopy = dir.filePath("tst-beside-config");
    QVERIFY(writeFile(strBuildTreeCopy, "build tree\n"));
    const QString strBeside = QCoreApplication::applicationDirPath() + "/tst-beside-config";
    QVERIFY(writeFile(strBeside, "beside\n"));
    const auto lines = config::LinesBesideProgram("tst-beside-config", strBuildTreeCopy);
    QFile::remove(strBeside);
    QCOMPARE(lines, QByteArrayList{"beside"});
    QCOMPARE(config::LinesBesideProgram("tst-beside-config", strBuildTreeCopy),
             QByteArrayList{"build tree"});
    QCOMPARE(config::LinesBesideProgram("tst-beside-config", dir.filePath("absent")), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_ScramblerKeysFile)
#include "tst_ScramblerKeysFile.moc"
