/*
 * Checks ChatLine without a network: parsing a connection request, building a message line from
 * the sender's data, and splitting destinations. The request rows feed one test function, which
 * compares the single fields only when a request is expected.
 */
#include "ChatLine.h"

#include <QTest>

class tst_ChatLine : public QObject
{
    Q_OBJECT

private slots:
    void connectionRequest_data();
    void connectionRequest();
    void messageLineIsBuiltFromTheSender();
    void destinations();
};

void tst_ChatLine::connectionRequest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<int>("contactSys");
    QTest::addColumn<int>("organizationSys");
    QTest::addColumn<QString>("ticket");

    QTest::newRow("as the client writes it")
        << "CONNECTIONREQUEST|4/24/2024 7:01:02 PM|-60|clerk42|Ann Lee|17||7|Acme Ltd|<=>Tk-9_x"
        << true << "clerk42" << 17 << 7 << "Tk-9_x";
    QTest::newRow("blanks and quotes are cleaned")
        << "CONNECTIONREQUEST|t|0| \"clerk42\" |Ann Lee| 17 ||7|Acme|<=> Tk " << true << "clerk42"
        << 17 << 7 << "Tk";
    // A request without a ticket still parses, with an empty ticket; refusing it is left to
    // whoever validates the connection. A missing organisation, in the next row, already fails
    // here.
    QTest::newRow("no ticket") << "CONNECTIONREQUEST|t|0|clerk42|Ann|17||7|Acme|<=>" << true
                               << "clerk42" << 17 << 7 << "";
    // The refused rows leave the ticket column unfilled. That works because connectionRequest()
    // returns before it fetches any expected field for them.
    QTest::newRow("no organisation")
        << "CONNECTIONREQUEST|t|0|clerk42|Ann|17||0|Acme|<=>" << false << QString() << 0 << 0;
    QTest::newRow("contact not a number")
        << "CONNECTIONREQUEST|t|0|clerk42|Ann|x17||7|Acme|<=>" << false << QString() << 0 << 0;
    QTest::newRow("fields missing")
        << "CONNECTIONREQUEST|t|0|clerk42|<=>" << false << QString() << 0 << 0;
    QTest::newRow("no identity") << "CONNECTIONREQUEST|t|0||Ann|17||7|Acme|<=>" << false
                                 << QString() << 0 << 0;
    QTest::newRow("type in lower case")
        << "connectionrequest|t|0|clerk42|Ann|17||7|Acme|<=>" << false << QString() << 0 << 0;
}

void tst_ChatLine::connectionRequest()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const std::optional<ChatConnectionRequest> request = ChatLine::parse(line).connectionRequest();
    QCOMPARE(request.has_value(), valid);
    if (!valid)
        return;
    QTEST(request->identity, "identity");
    QTEST(int(request->contactSys), "contactSys");
    QTEST(int(request->organizationSys), "organizationSys");
    QTEST(request->ticket, "ticket");
}

void tst_ChatLine::messageLineIsBuiltFromTheSender()
{
    // The sender's data holds separators on purpose. "cl|erk" loses its bar and gets the user key
    // 42, giving "clerk42"; the "<=>" in the full name shrinks to "="; and the offset "bad", not
    // being a number, becomes 0.
    const ChatUser sender{42, 17, 7, QStringLiteral("cl|erk"), QStringLiteral("Ann <=> Lee")};
    const QString line = ChatLine::message(
        QStringLiteral("4/24/2024 7:05:00 PM"), QStringLiteral("bad"), sender,
        {QStringLiteral("bob43"), QStringLiteral("Carl44")}, QStringLiteral("a | b <=> c"));
    QCOMPARE(line, QStringLiteral("MESSAGE|4/24/2024 7:05:00 PM|0|clerk42|Ann = Lee|17|"
                                  "bob43^Carl44|<=>a | b <=> c"));
    // Parsing ends the fields at the first "<=>", so later bars and markers belong to the text.
    const ChatLine parsed = ChatLine::parse(line);
    QCOMPARE(parsed.field(4), QStringLiteral("clerk42"));
    QCOMPARE(parsed.text(), QStringLiteral("a | b <=> c"));
}

void tst_ChatLine::destinations()
{
    // Blanks and quotes are stripped and empty entries dropped. "BOB43" repeats "bob43" in another
    // case, so only the first spelling stays.
    const ChatLine line =
        ChatLine::parse(QStringLiteral("MESSAGE|t|0|a1|A|1| bob43^^\"carl44\" ^BOB43^|<=>hi"));
    QCOMPARE(line.destinations(), (QStringList{"bob43", "carl44"}));
}

QTEST_GUILESS_MAIN(tst_ChatLine)
#include "tst_ChatLine.moc"
