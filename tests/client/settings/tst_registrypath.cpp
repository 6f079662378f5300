// The development key, with "/DEVELOPMENT" on this program's command line (in capitals: the
// line is lower-cased before the search).

#include "SettingsFixture.h"
#include "frmQVSettings.h"
#include "modQVRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace
{
// Shows that a program started with the development switch takes its settings from the development
// key, but only if that key holds a web address. main puts the switch on the command line given to
// QApplication, each test plants values through the fixture, and then asks for the path or opens
// the settings form. init resets the fixture before each data row, so the rows do not build on
// each other.
const QString kDevelopmentKey = QStringLiteral("Software\\Tarquel\\QuorvaneDEV");
}

class tst_RegistryPath : public QObject
{
    Q_OBJECT

    SettingsFixture fx;

private slots:
    void init() { fx.Reset(); }

    void developmentKeyNeedsItsWebAddress_data()
    {
        QTest::addColumn<QString>("hive");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::newRow("no development key") << ""
                                            << "" << SettingsFixture::Key();
        // The value exists here but is empty, and the expected path is the ordinary key: existence
        // alone does not select the development key.
        QTest::newRow("empty address") << "user"
                                       << "" << SettingsFixture::Key();
        QTest::newRow("address in the user hive") << "user"
                                                  << "http://dev" << kDevelopmentKey;
        QTest::newRow("address in the machine hive") << "machine"
                                                     << "http://dev" << kDevelopmentKey;
    }
    void developmentKeyNeedsItsWebAddress()
    {
        QFETCH(QString, hive);
        QFETCH(QString, address);
        QFETCH(QString, path);
        // The first row names no hive, so neither branch runs and nothing is written.
        if (hive == QLatin1String("user"))
            fx.SetUser("WebAddress", address, kDevelopmentKey);
        else if (hive == QLatin1String("machine"))
            fx.SetMachine("WebAddress", address, kDevelopmentKey);
        QCOMPARE(modQVRegistry::GetRegistryPath(), path);
    }

    void everyValueComesFromTheDevelopmentKey()
    {
        // Both keys hold an address, so the text in the form tells which one was read.
        fx.SetUser("WebAddress", "http://live", SettingsFixture::Key());
        fx.SetUser("WebAddress", "http://dev", kDevelopmentKey);
        fx.SetUser("IdleTime", "42", kDevelopmentKey);
        frmQVSettings& f = frmQVSettings::Form();
        QCOMPARE(f.txtWebAddress->text(), QStringLiteral("http://dev"));
        QCOMPARE(f.txtIdleTime->text(), QStringLiteral("42"));
        f.txtIdleTime->setText("43");
        modQVRegistry::RegistrySave();
        QCOMPARE(fx.User("IdleTime", kDevelopmentKey), QStringLiteral("43"));
        QCOMPARE(fx.User("IdleTime"), QString());
    }
};

int main(int argc, char** argv)
{
    QVector<char*> arguments(argv, argv + argc);
    char development[] = "/DEVELOPMENT";
    // The switch goes in behind the program name. argv itself keeps its old content, because qExec
    // would take the extra word for the name of a test function.
    arguments.insert(1, development);
    // Counted before the closing null is added: argc 1 gives count 2 and three elements.
    int count = int(arguments.size());
    arguments.append(nullptr);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication refers to count and the array for its whole life, so both are declared before
    // it.
    QApplication app(count, arguments.data());
    tst_RegistryPath test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registrypath.moc"
