/*
 * Checks a registry kept in files: a hive is a directory, Software\Org\App is the file Org/App.ini
 * below it, and deeper keys are groups inside that file. init() empties both hive directories and
 * points the library at them, so no test sees another's values or the user's real ones. Tests
 * store values through the registry functions or place a file with writeFile(), then query them or
 * look at the disk. The hive roots are state of the whole process, so each test depends on init()
 * having run.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using registry::Hive;
using registry::ValueType;

namespace
{
// Maps to Tarquel/Quorvane.ini below a hive root; the leading Software gets no folder of its own.
const QString kKey = QStringLiteral("Software\\Tarquel\\Quorvane");
}

class tst_registry : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

    QString userRoot() const { return tmp.path() + QStringLiteral("/user"); }
    QString machineRoot() const { return tmp.path() + QStringLiteral("/machine"); }

    void writeFile(const QString& path, const QByteArray& text)
    {
        // Opening a file for writing does not create missing folders, and init() has removed them.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void init()
    {
        // The folders are removed and not created again, because some tests check that nothing
        // appears on disk; a successful write creates what it needs.
        QDir(userRoot()).removeRecursively();
        QDir(machineRoot()).removeRecursively();
        registry::setHiveRoot(Hive::CurrentUser, userRoot());
        registry::setHiveRoot(Hive::LocalMachine, machineRoot());
    }

    void hiveRoots()
    {
        // An empty root cancels the one set by init(), so the environment variable decides. With
        // neither of them, the machine hive falls back to /etc/xdg.
        registry::setHiveRoot(Hive::CurrentUser, QString());
        qputenv("QV_REGISTRY_USER_ROOT", "/somewhere/else");
        QCOMPARE(registry::hiveRoot(Hive::CurrentUser), QStringLiteral("/somewhere/else"));
        // init() does not restore the environment, so the test has to clear the variable itself.
        qunsetenv("QV_REGISTRY_USER_ROOT");
        registry::setHiveRoot(Hive::LocalMachine, QString());
        qunsetenv("QV_REGISTRY_MACHINE_ROOT");
        QCOMPARE(registry::hiveRoot(Hive::LocalMachine), QStringLiteral("/etc/xdg"));
    }

    void absentEverything()
    {
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "WebAddress").type,
                 ValueType::Absent);
        QVERIFY(!registry::keyExists(Hive::LocalMachine, kKey));
        QVERIFY(!registry::deleteValue(Hive::CurrentUser, kKey, "WebAddress"));
        // Neither the queries nor the failed delete may leave a folder behind.
        QVERIFY(!QFileInfo::exists(userRoot() + "/Tarquel"));
    }

    void roundTripInIniFileOfTheKey()
    {
        // Comma, equals sign and semicolon have a meaning in INI files. Stored without quoting,
        // the comma alone would turn the text into a list, the case that otherTypesAndNul()
        // reports as Other.
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "WebAddress", "a, b=c;d"));
        QVERIFY(QFileInfo::exists(userRoot() + "/Tarquel/Quorvane.ini"));
        // The organisation level exists as a key as soon as its folder does, although
        // refusedWrites() shows that it takes no values.
        QVERIFY(registry::keyExists(Hive::CurrentUser, "Software\\Tarquel"));
        QVERIFY(registry::keyExists(Hive::CurrentUser, kKey));
        const auto v = registry::queryValue(Hive::CurrentUser, kKey, "WebAddress");
        QCOMPARE(v.type, ValueType::Text);
        QCOMPARE(v.text, QStringLiteral("a, b=c;d"));
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "Empty", ""));
        // An empty text is a value and must not be confused with Absent.
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Empty").type, ValueType::Text);
    }

    void namesWithoutRegardToCase()
    {
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "WebAddress", "one"));
        QCOMPARE(
            registry::queryValue(Hive::CurrentUser, "software\\TARQUEL\\quorvane", "webaddress")
                .text,
            QStringLiteral("one"));
        // Writing in another case must update the existing entry and keep its first spelling. The
        // test reads the raw file, since a query ignores case and could not tell one entry from
        // two.
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "WEBADDRESS", "two"));
        QFile f(userRoot() + "/Tarquel/Quorvane.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("WebAddress=two"));
        QVERIFY(!text.contains("WEBADDRESS"));
    }

    void subKeysAreGroups()
    {
        const QString sub = kKey + "\\Wizard\\Page";
        QVERIFY(registry::setTextValue(Hive::CurrentUser, sub, "Skip", "1"));
        QVERIFY(registry::keyExists(Hive::CurrentUser, sub));
        QCOMPARE(registry::queryValue(Hive::CurrentUser, sub, "Skip").text, QStringLiteral("1"));
        // The subkey shares a file with the application key, so its values must not show up one
        // level higher.
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Skip").type, ValueType::Absent);
    }

    void otherTypesAndNul()
    {
        // Each \\0 puts a backslash and a 0 into the file, which the INI format reads as a NUL
        // character. The literal itself holds no NUL, so its conversion to QByteArray is not cut
        // short.
        writeFile(
            machineRoot() + "/Tarquel/Quorvane.ini",
            "[General]\nPort=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nList=1,2\nBytes=@ByteArray(ab)\n"
            "Nul=ab\\0cd\n");
        QCOMPARE(registry::queryValue(Hive::LocalMachine, kKey, "Port").type, ValueType::Other);
        QCOMPARE(registry::queryValue(Hive::LocalMachine, kKey, "List").type, ValueType::Other);
        QCOMPARE(registry::queryValue(Hive::LocalMachine, kKey, "Bytes").type, ValueType::Other);
        const auto nul = registry::queryValue(Hive::LocalMachine, kKey, "Nul");
        QCOMPARE(nul.type, ValueType::Text);
        // Joined from pieces so that the NUL and the text after it take part in the comparison:
        // five characters, not two.
        QCOMPARE(nul.text, QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")));
    }

    void deleting()
    {
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "A", "1"));
        // Deleting ignores case as well; the second attempt below returns false because nothing is
        // left to delete.
        QVERIFY(registry::deleteValue(Hive::CurrentUser, kKey, "a"));
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "A").type, ValueType::Absent);
        QVERIFY(!registry::deleteValue(Hive::CurrentUser, kKey, "A"));
        QVERIFY(!registry::deleteValue(Hive::CurrentUser, "Software\\Tarquel\\Nothing", "A"));
        // A delete in a key that does not exist must not create an empty file for it.
        QVERIFY(!QFileInfo::exists(userRoot() + "/Tarquel/Nothing.ini"));
    }

    void numbersReadBackAsNumbers()
    {
        QVERIFY(registry::setNumberValue(Hive::CurrentUser, kKey, "Load", 3));
        // The largest unsigned 32-bit value, out of range for a signed one, must survive too.
        QVERIFY(registry::setNumberValue(Hive::CurrentUser, kKey, "Max", 0xFFFFFFFFu));
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "Digits", "3"));
        const auto load = registry::queryValue(Hive::CurrentUser, kKey, "load");
        QCOMPARE(load.type, ValueType::Number);
        QCOMPARE(load.number, 3u);
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Max").number, 0xFFFFFFFFu);
        // A text of digits stays a text, and a number written over a text replaces it.
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Digits").type, ValueType::Text);
        QVERIFY(registry::setNumberValue(Hive::CurrentUser, kKey, "Digits", 4));
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Digits").type, ValueType::Number);
    }

    void keysCreatedAndRemoved()
    {
        const QString parent = kKey + "\\Addins";
        const QString key = parent + "\\Some.Addin";
        bool created = false;
        QVERIFY(registry::createKey(Hive::CurrentUser, key, &created));
        QVERIFY(created);
        QVERIFY(registry::setTextValue(Hive::CurrentUser, key, "Name", "x"));
        // Lies in the same INI file as the key deleted below, and so shows that only that key's
        // group is removed.
        QVERIFY(registry::setTextValue(Hive::CurrentUser, kKey, "Kept", "y"));
        // createKey() succeeds for an existing key too; only the created flag tells the two cases
        // apart.
        QVERIFY(registry::createKey(Hive::CurrentUser, key, &created));
        QVERIFY(!created);
        // A key that holds keys of its own stays.
        QVERIFY(!registry::deleteKey(Hive::CurrentUser, parent));
        // The upper-case path shows that deleting a key ignores case.
        QVERIFY(registry::deleteKey(Hive::CurrentUser, key.toUpper()));
        QVERIFY(!registry::keyExists(Hive::CurrentUser, key));
        QCOMPARE(registry::queryValue(Hive::CurrentUser, key, "Name").type, ValueType::Absent);
        QCOMPARE(registry::queryValue(Hive::CurrentUser, kKey, "Kept").text, QStringLiteral("y"));
        QVERIFY(!registry::deleteKey(Hive::CurrentUser, key));
        // After the deletion the key counts as new again.
        QVERIFY(registry::createKey(Hive::CurrentUser, key, &created));
        QVERIFY(created);
        // An application's file without keys inside goes; the organisation folder goes when empty.
        QVERIFY(registry::setTextValue(Hive::CurrentUser, "Software\\Other\\App", "A", "1"));
        QVERIFY(registry::deleteKey(Hive::CurrentUser, "Software\\Other\\App"));
        QVERIFY(!QFileInfo::exists(userRoot() + "/Other/App.ini"));
        QVERIFY(registry::deleteKey(Hive::CurrentUser, "Software\\Other"));
        QVERIFY(!QFileInfo::exists(userRoot() + "/Other"));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        // Each row breaks one rule: the key must be below Software and reach at least the
        // application level, and the name must not be empty or contain a slash, which separates
        // groups in the INI file.
        QTest::newRow("outside Software") << "System\\Tarquel\\Quorvane"
                                          << "A";
        QTest::newRow("organisation level holds no values") << "Software\\Tarquel"
                                                            << "A";
        QTest::newRow("separator in the name") << kKey << "A/B";
        QTest::newRow("empty name") << kKey << "";
    }
    void refusedWrites()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QVERIFY(!registry::setTextValue(Hive::CurrentUser, key, name, "x"));
    }

    void readOnlyHiveRefusesQuietly()
    {
        writeFile(machineRoot() + "/Tarquel/Quorvane.ini", "[General]\nA=1\n");
        QFile::setPermissions(machineRoot() + "/Tarquel/Quorvane.ini", QFile::ReadOwner);
        // The folder is locked as well as the file, because a writer that saves to a temporary
        // file and renames it needs write access only to the folder.
        QFile::setPermissions(machineRoot() + "/Tarquel", QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(machineRoot() + "/Tarquel/Quorvane.ini").isWritable())
            QSKIP("running with rights that ignore file permissions");
        QVERIFY(!registry::setTextValue(Hive::LocalMachine, kKey, "A", "2"));
        QVERIFY(!registry::deleteValue(Hive::LocalMachine, kKey, "A"));
        // Reading still works, and the refused write and delete have left the old value in place.
        QCOMPARE(registry::queryValue(Hive::LocalMachine, kKey, "A").text, QStringLiteral("1"));
        // Without write access to the folder, neither init() nor QTemporaryDir could remove the
        // file in it.
        QFile::setPermissions(machineRoot() + "/Tarquel",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(tst_registry)
#include "tst_registry.moc"
