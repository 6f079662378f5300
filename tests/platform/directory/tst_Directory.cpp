#include "Directory.h"
#include "LocalHttpServer.h"
#include "LocalSlapd.h"

#include <QTemporaryFile>
#include <QtTest>

using directory::Directory;
using directory::Entry;

namespace
{

const QString kBase = QStringLiteral("dc=example,dc=com");
const QStringList kAttributes{"givenName", "sn", "mail", "department"};
constexpr int kManyUsers = 1200;

QString TestFile(const QString& name)
{
    return qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/platform/directory/") + name;
}

QStringList Described(const QList<Entry>& entries)
{
    QStringList described;
    for (const Entry& entry : entries)
        described << entry.className + u' ' + entry.name;
    return described;
}

} // namespace

class tst_Directory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No Kerberos ticket: every bind here is anonymous.
        qputenv("KRB5CCNAME", QByteArray("FILE:") + QFile::encodeName(m_none.filePath("cc")));
        if (!LocalSlapd::Available())
            return;
        QFile base(TestFile(QStringLiteral("domain.ldif")));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QVERIFY(m_ldif.open());
        m_ldif.write(base.readAll());
        m_ldif.write(
            "\ndn: ou=Many,dc=example,dc=com\nobjectClass: organizationalUnit\nou: Many\n");
        for (int i = 0; i < kManyUsers; ++i)
            m_ldif.write(QStringLiteral("\ndn: cn=user%1,ou=Many,dc=example,dc=com\nobjectClass: "
                                        "user\ncn: user%1\ngivenName: U%1\n")
                             .arg(i, 4, 10, QChar(u'0'))
                             .toUtf8());
        m_ldif.close();
        LocalSlapd::Options options{
            kBase, {TestFile(QStringLiteral("directory.schema"))}, m_ldif.fileName(), false, 500};
        QVERIFY2(m_plain.start(options), qPrintable(m_plain.error()));
        options.tls = true;
        QVERIFY2(m_tls.start(options), qPrintable(m_tls.error()));
        // Read once, when the directory library first starts.
        qputenv("LDAPTLS_CACERT", QFile::encodeName(m_tls.certificatePath()));
    }

    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("baseDn");
        QTest::newRow("two labels") << "dc1"
                                    << "ldap://dc1"
                                    << "";
        QTest::newRow("domain") << "ex.com"
                                << "ldap://ex.com"
                                << "DC=ex,DC=com";
        QTest::newRow("three labels") << "corp-1.ex.com"
                                      << "ldap://corp-1.ex.com"
                                      << "DC=corp-1,DC=ex,DC=com";
        QTest::newRow("port") << "dc1:3268"
                              << "ldap://dc1:3268"
                              << "";
        QTest::newRow("port zero") << "dc1:0"
                                   << ""
                                   << "";
        QTest::newRow("port too high") << "dc1:65536"
                                       << ""
                                       << "";
        QTest::newRow("url typed") << "ldap://dc1"
                                   << ""
                                   << "";
        QTest::newRow("path") << "dc1/x"
                              << ""
                              << "";
        QTest::newRow("blank") << "dc 1"
                               << ""
                               << "";
        QTest::newRow("empty label") << "ex..com"
                                     << ""
                                     << "";
        QTest::newRow("dn injection") << "ex,DC=evil.com"
                                      << ""
                                      << "";
        QTest::newRow("filter characters") << "ex*.com"
                                           << ""
                                           << "";
        QTest::newRow("trailing dot") << "ex.com."
                                      << ""
                                      << "";
    }

    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QFETCH(QString, baseDn);
        QCOMPARE(directory::ServerUrl(typed), url);
        QCOMPARE(directory::BaseDn(typed), baseDn);
    }

    void kerberosTicket()
    {
        QTemporaryFile cache;
        QVERIFY(cache.open());
        const QByteArray saved = qgetenv("KRB5CCNAME");
        const struct {
            QByteArray value;
            bool held;
        } cases[] = {{"FILE:" + QFile::encodeName(cache.fileName()), true},
                     {QFile::encodeName(cache.fileName()), true},
                     {"FILE:" + QFile::encodeName(m_none.filePath("none")), false},
                     {"KEYRING:persistent:1000", true}};
        for (const auto& c : cases) {
            qputenv("KRB5CCNAME", c.value);
            QVERIFY2(directory::HasKerberosTicket() == c.held, c.value.constData());
        }
        qputenv("KRB5CCNAME", saved);
    }

    void walk()
    {
        if (!LocalSlapd::Available())
            QSKIP("slapd is not installed");
        Directory ldap;
        QVERIFY2(ldap.open(m_plain.server()), qPrintable(ldap.errorString()));
        QCOMPARE(ldap.bindMethod(), QStringLiteral("anonymous"));
        QVERIFY(!ldap.usesTls());

        QList<Entry> entries;
        QVERIFY2(ldap.children(kBase, kAttributes, entries), qPrintable(ldap.errorString()));
        QCOMPARE(Described(entries),
                 (QStringList{"organizationalunit Sales", "organizationalunit Support",
                              "organizationalunit Many"}));
        QVERIFY(ldap.children(entries[0].dn, kAttributes, entries));
        QCOMPARE(Described(entries),
                 (QStringList{"user Ann Lee", "container Staff", "user Cy Dale"}));
        QCOMPARE(entries[0].attribute(QStringLiteral("GivenName")), QStringLiteral("Ann"));
        QCOMPARE(entries[0].attribute(QStringLiteral("mail")), QStringLiteral("ann@example.com"));
        QCOMPARE(entries[0].attribute(QStringLiteral("Department")), QStringLiteral("Sales"));
        QCOMPARE(entries[0].attribute(QStringLiteral("pager")), QString()); // not asked for
        QCOMPARE(entries[2].attribute(QStringLiteral("mail")), QString());

        QVERIFY(ldap.children(QStringLiteral("ou=Support,") + kBase, kAttributes, entries));
        QCOMPARE(Described(entries), (QStringList{"group Helpers", "computer WS01",
                                                  "contact Val Vendor", "user nofirst"}));
        QVERIFY(ldap.children(entries[0].dn, kAttributes, entries));
        // The name is the relative name's value, its escapes undone.
        QCOMPARE(Described(entries), QStringList{"user Dee Ewe, Jr."});
    }

    // More entries than the server answers at once come in pages.
    void paged()
    {
        if (!LocalSlapd::Available())
            QSKIP("slapd is not installed");
        Directory ldap;
        QVERIFY2(ldap.open(m_plain.server()), qPrintable(ldap.errorString()));
        QList<Entry> entries;
        QVERIFY2(ldap.children(QStringLiteral("ou=Many,") + kBase, kAttributes, entries),
                 qPrintable(ldap.errorString()));
        QCOMPARE(entries.size(), kManyUsers);
        QCOMPARE(entries.last().name,
                 QStringLiteral("user%1").arg(kManyUsers - 1, 4, 10, QChar(u'0')));
    }

    void startTls()
    {
        if (!LocalSlapd::Available())
            QSKIP("slapd is not installed");
        Directory ldap;
        QVERIFY2(ldap.open(m_tls.server()), qPrintable(ldap.errorString()));
        QVERIFY(ldap.usesTls());
        QList<Entry> entries;
        QVERIFY2(ldap.children(kBase, kAttributes, entries), qPrintable(ldap.errorString()));
        QCOMPARE(entries.size(), 3);
    }

    void failures()
    {
        Directory ldap;
        QVERIFY(!ldap.open(QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort())));
        QVERIFY2(ldap.errorString().contains(u"Can't contact LDAP server"),
                 qPrintable(ldap.errorString()));
        QVERIFY(!ldap.isOpen());
        QVERIFY(!ldap.open(QStringLiteral("dc1/x")));
        QCOMPARE(ldap.errorString(), QStringLiteral("\"dc1/x\" is not a server name"));
        if (!LocalSlapd::Available())
            return;
        QVERIFY(ldap.open(m_plain.server()));
        QList<Entry> entries;
        QVERIFY(!ldap.children(QStringLiteral("dc=missing,dc=com"), kAttributes, entries));
        QVERIFY2(ldap.errorString().startsWith(u"the search of dc=missing,dc=com failed"),
                 qPrintable(ldap.errorString()));
    }

private:
    QTemporaryDir m_none;
    QTemporaryFile m_ldif;
    LocalSlapd m_plain;
    LocalSlapd m_tls;
};

QTEST_GUILESS_MAIN(tst_Directory)
#include "tst_Directory.moc"
