/*
 * Feeds raw chat lines to PopulateMessageBlock and compares the public fields it leaves in a
 * QVMessageBlock. A data row holds the line, seven header fields and the message text, and
 * populate parses it into a new block. The last test parses two lines into one block, because
 * values left over from an earlier line could not show up with a new block per row.
 */
#include "QVMessageBlock.h"

#include <QtTest>

// A received chat line taken apart into the message block.
class tst_MessageBlock : public QObject
{
    Q_OBJECT

private slots:
    void populate_data();
    void populate();
    void reuseOverwritesEveryField();
};

void tst_MessageBlock::populate_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // type, sent, offset, source, name, contact, dest
    QTest::addColumn<QString>("message");

    QTest::newRow("message") << "MESSAGE|3/4/2024 10:15:00 AM|300|ann7|Ann Lee|17|bo9^cy4|<=>hi"
                             << QStringList{"MESSAGE", "3/4/2024 10:15:00 AM",
                                            "300",     "ann7",
                                            "Ann Lee", "17",
                                            "bo9^cy4"}
                             << "hi";
    // Only the first <=> ends the header. Later bars and <=> marks belong to the text, which loses
    // its outer blanks but keeps its quotes.
    QTest::newRow("text kept as typed")
        << "MESSAGE|t|0|ann7|Ann|17|bo9|<=> say \"hello\" | twice <=> again  "
        << QStringList{"MESSAGE", "t", "0", "ann7", "Ann", "17", "bo9"}
        << "say \"hello\" | twice <=> again";
    // The empty seventh field stays an empty destination; the 3 and Acme after it must not shift
    // into the seven compared fields.
    QTest::newRow("connection request")
        << "CONNECTIONREQUEST|t|0|ann7|Ann|17||3|Acme|<=>"
        << QStringList{"CONNECTIONREQUEST", "t", "0", "ann7", "Ann", "17", ""} << "";
    QTest::newRow("server notice")
        << "SERVER||||||| <=>Connection Accepted." << QStringList{"SERVER", "", "", "", "", "", ""}
        << "Connection Accepted.";
    QTest::newRow("bare word") << "PONG" << QStringList{"PONG", "", "", "", "", "", ""} << "";
    QTest::newRow("quotes and blanks around fields")
        << "MESSAGE| \"t\" |0|ann7| \"Ann\" |17|bo9|<=>x"
        << QStringList{"MESSAGE", "t", "0", "ann7", "Ann", "17", "bo9"} << "x";
}

void tst_MessageBlock::populate()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QVMessageBlock block;
    block.PopulateMessageBlock(line);
    QCOMPARE((QStringList{block.MessageType, block.SentDateTime, block.TimeZoneOffset,
                          block.SourceUserName, block.SourceFullName, block.SourceContactSys,
                          block.DestinationUserNames}),
             fields);
    QTEST(block.Message, "message");
}

void tst_MessageBlock::reuseOverwritesEveryField()
{
    QVMessageBlock block;
    block.PopulateMessageBlock(QStringLiteral("MESSAGE|t|0|ann7|Ann|17|bo9|<=>hi"));
    // This line has no bars and no <=>, so the parser itself must clear ann7 and hi.
    block.PopulateMessageBlock(QStringLiteral("PING"));
    QCOMPARE(block.MessageType, QStringLiteral("PING"));
    QCOMPARE(block.SourceUserName, QString());
    QCOMPARE(block.Message, QString());
}

QTEST_APPLESS_MAIN(tst_MessageBlock)
#include "tst_messageblock.moc"
