#include "Windows1252.h"

#include <QTest>

class tst_Windows1252 : public QObject
{
    Q_OBJECT

private slots:
    void toWindows1252_data();
    void toWindows1252();
    void everyByteRoundTrips();
    void misfits_data();
    void misfits();
    void fromWindows1252_data();
    void fromWindows1252();
};

void tst_Windows1252::toWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii with controls")
        << QStringLiteral("a b\r\n\t'\"") << QByteArray("a b\r\n\t'\"");
    QTest::newRow("nul kept") << QString(QChar(0)) + u'x' << QByteArray("\0x", 2);
    QTest::newRow("latin-1 letters")
        << QStringLiteral("caf\u00e9 \u00fc\u00df\u00ff") << QByteArray("caf\xe9 \xfc\xdf\xff");
    QTest::newRow("upper half of 1252")
        << QStringLiteral("\u20ac\u201c\u201d\u2122\u0178") << QByteArray("\x80\x93\x94\x99\x9f");
    QTest::newRow("not in 1252") << QStringLiteral("a\u263ab\u0151c") << QByteArray("a?b?c");
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("undefined bytes as controls")
        << QStringLiteral("\u0081\u008d\u008f\u0090\u009d") << QByteArray("\x81\x8d\x8f\x90\x9d");
    QTest::newRow("other C1 controls") << QStringLiteral("\u0080\u009f") << QByteArray("??");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'a' << QByteArray("?a");
    // Long ASCII runs are checked a word at a time: a special unit in a later word or the tail.
    QTest::newRow("euro after two words")
        << QStringLiteral("abcdefgh\u20acij") << QByteArray("abcdefgh\x80ij");
    QTest::newRow("euro last of a word")
        << QStringLiteral("abcdefg\u20ac") << QByteArray("abcdefg\x80");
    QTest::newRow("latin-1 past a word then euro") << QStringLiteral("abcd\u00e9fgh\u2122")
                                                   << QByteArray("abcd\xe9"
                                                                 "fgh\x99");
    QTest::newRow("misfit past words")
        << QStringLiteral("abcdefghijk\u263a") << QByteArray("abcdefghijk?");
}

void tst_Windows1252::toWindows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(text::ToWindows1252(text), bytes);
}

void tst_Windows1252::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = text::FromWindows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text::ToWindows1252(text), all);
}

void tst_Windows1252::misfits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misfits");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("all of 1252 fits")
        << QStringLiteral("caf\u00e9 \u20ac5 \u201cok\u201d\r\n\u0081") << QStringList();
    QTest::newRow("emoji is one character")
        << QStringLiteral("ok \U0001F600!") << QStringList{QStringLiteral("\U0001F600")};
    QTest::newRow("each once, in order")
        << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e9 \u0633\u0644\u0627\u0645")
        << QStringList{QStringLiteral("\u05e9"), QStringLiteral("\u05dc"), QStringLiteral("\u05d5"),
                       QStringLiteral("\u05dd"), QStringLiteral("\u0633"), QStringLiteral("\u0644"),
                       QStringLiteral("\u0627"), QStringLiteral("\u0645")};
    QTest::newRow("C1 control without a byte")
        << QStringLiteral("a\u0080") << QStringList{QStringLiteral("\u0080")};
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + u'a' << QStringList{QString(QChar(0xD800))};
}

// What Windows1252Misfits names is exactly what ToWindows1252 would turn into '?'.
void tst_Windows1252::misfits()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misfits);
    QCOMPARE(text::Windows1252Misfits(text), misfits);
    QCOMPARE(text::FromWindows1252(text::ToWindows1252(text)) == text, misfits.isEmpty());
}

void tst_Windows1252::fromWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("euro and quotes")
        << QByteArray("\x80\x93ok\x94") << QStringLiteral("\u20ac\u201cok\u201d");
    QTest::newRow("latin-1") << QByteArray("\xe9\xff") << QStringLiteral("\u00e9\u00ff");
    QTest::newRow("undefined bytes") << QByteArray("a\x81\x9d") << QStringLiteral("a\u0081\u009d");
    QTest::newRow("euro after a word")
        << QByteArray("abcdefghij\x80") << QStringLiteral("abcdefghij\u20ac");
    QTest::newRow("quote ending the first word")
        << QByteArray("abcdefg\x93xyz") << QStringLiteral("abcdefg\u201cxyz");
    QTest::newRow("ascii words") << QByteArray("abcdefghijklmnop")
                                 << QStringLiteral("abcdefghijklmnop");
}

void tst_Windows1252::fromWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(text::FromWindows1252(bytes), text);
}

QTEST_APPLESS_MAIN(tst_Windows1252)
#include "tst_Windows1252.moc"
