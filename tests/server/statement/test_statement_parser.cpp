/*
 * Checks which statements the parser takes and which it refuses: procedure calls with or without
 * EXEC, and a few plain SQL statements that it turns into calls with names such as raw.Days.
 * Tables of rows feed accepts and refuses, and Describe flattens a parsed statement into one line
 * so that a row can state its result as text. A refusal must also report the procedure name when
 * the head could be read. The last tests lower the limits and go to the boundary on both sides,
 * first through ParseStatement and then on the tokenizer alone.
 */
#include "StatementParser.h"
#include "Tokenizer.h"

#include <QTest>

using namespace qvserver;

namespace
{

// "proc[...]" with each argument as N:number, T:text, B:TRUE|FALSE, NULL or E (empty slot),
// named ones as @Name=....
QString Describe(const Statement& statement)
{
    QStringList parts;
    for (const Argument& argument : statement.arguments) {
        QString value;
        // Has no default, so a compiler can warn here when a new kind of literal is added. The
        // prefixes keep apart values with the same spelling: the number 1 is N:1 and the text '1'
        // is T:1.
        switch (argument.value.kind) {
        case Literal::Kind::Empty:
            value = QStringLiteral("E");
            break;
        case Literal::Kind::Null:
            value = QStringLiteral("NULL");
            break;
        case Literal::Kind::Number:
            value = QStringLiteral("N:") + argument.value.text;
            break;
        case Literal::Kind::Text:
            value = QStringLiteral("T:") + argument.value.text;
            break;
        case Literal::Kind::Boolean:
            value = QStringLiteral("B:") + argument.value.text;
            break;
        }
        parts << (argument.name.isEmpty() ? value : u'@' + argument.name + u'=' + value);
    }
    return statement.procedure + u'[' + parts.join(u',') + u']';
}

} // namespace

class StatementParserTest : public QObject
{
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();
    void refuses_data();
    void refuses();
    void limits();
    void tokenizerCapsTokensBeforeCopying_data();
    void tokenizerCapsTokensBeforeCopying();
};

// Each row pairs a statement with the form Describe gives it, so the expected column also fixes
// the order, names and kinds of the arguments.
void StatementParserTest::accepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("EXEC, no arguments") << "EXEC qv_CheckNetwork"
                                        << "qv_CheckNetwork[]";
    QTest::newRow("EXECUTE") << "EXECUTE qv_VersionCheck"
                             << "qv_VersionCheck[]";
    QTest::newRow("no keyword") << "qv_GetContactInformation 0"
                                << "qv_GetContactInformation[N:0]";
    // The keyword is matched in any case, but the procedure name is passed on as it was written;
    // whoever looks it up has to allow for that.
    QTest::newRow("keyword and name in any case") << "exec QV_CHECKNETWORK"
                                                  << "QV_CHECKNETWORK[]";
    QTest::newRow("trailing blank") << "EXEC qv_GetMobileCarriers "
                                    << "qv_GetMobileCarriers[]";
    QTest::newRow("two blanks after the name") << "EXEC qv_GetContactNotesUnread  12, 7, 1, 3"
                                               << "qv_GetContactNotesUnread[N:12,N:7,N:1,N:3]";
    // A doubled quote inside text stands for one quote, so It''s becomes It's. Commas and colons
    // within quotes have no meaning, and the carriage return is kept.
    QTest::newRow("LogAnomaly, seven values")
        << "EXECUTE LogAnomaly 'It''s gone: \r',-2147467259,'frmQVView:ReloadGrid',"
           "'Quorvane 1.0.0',0,'8q2P6tdW+/=*','host-1'"
        << "LogAnomaly[T:It's gone: \r,N:-2147467259,T:frmQVView:ReloadGrid,T:Quorvane 1.0.0,"
           "N:0,T:8q2P6tdW+/=*,T:host-1]";
    QTest::newRow("named, blanks around =")
        << "EXEC qv_SetStatus @ContactSys = 12, @StatusSys = 3, @ReturningDate = NULL, "
           "@Comment = 'At lunch', @SessionSys = 991, @Counter = 0"
        << "qv_SetStatus[@ContactSys=N:12,@StatusSys=N:3,@ReturningDate=NULL,"
           "@Comment=T:At lunch,@SessionSys=N:991,@Counter=N:0]";
    QTest::newRow("named, no blanks") << "EXEC qv_X @A=1,@B='x'"
                                      << "qv_X[@A=N:1,@B=T:x]";
    // A missing value is a kind of its own, E, and not the same as a written NULL.
    QTest::newRow("named, empty value") << "EXEC qv_SetStatus @ReturningDate = , @Comment = 'x'"
                                        << "qv_SetStatus[@ReturningDate=E,@Comment=T:x]";
    QTest::newRow("empty first value") << "EXECUTE qv_FutureStatusRemove , 12"
                                       << "qv_FutureStatusRemove[E,N:12]";
    QTest::newRow("empty middle value") << "EXEC qv_X 1,,2"
                                        << "qv_X[N:1,E,N:2]";
    // A comma at the end opens one more slot, which stays empty: "1," gives two arguments. With
    // named arguments the same comma is refused, as a row of refuses_data shows.
    QTest::newRow("empty last value") << "EXEC qv_X 1,"
                                      << "qv_X[N:1,E]";
    // Numbers keep the spelling they came with, exponent and leading point included; the parser
    // does not convert them.
    QTest::newRow("numbers") << "EXEC qv_X 1E+16, 1E-05, -5, 7.5, -1200.5, .5, 0"
                             << "qv_X[N:1E+16,N:1E-05,N:-5,N:7.5,N:-1200.5,N:.5,N:0]";
    QTest::newRow("bare TRUE and FALSE, NULL")
        << "EXEC qv_CheckUserExists 12,'bob',NULL,'id',TRUE,'pw', false"
        << "qv_CheckUserExists[N:12,T:bob,NULL,T:id,B:TRUE,T:pw,B:FALSE]";
    QTest::newRow("any spacing") << "  EXEC\tqv_X\t 1 ,\n 2  ,'a'"
                                 << "qv_X[N:1,N:2,T:a]";
    QTest::newRow("text with line breaks and marks")
        << "EXEC qv_AddContactNote 12,'line1\r\nline2 | ; % ^ * --x /*y*/',7,0"
        << "qv_AddContactNote[N:12,T:line1\r\nline2 | ; % ^ * --x /*y*/,N:7,N:0]";
    // These characters are taken within text although they do not print. U+FFFD lies directly
    // below U+FFFE, which refuses_data turns down, and the tab lies between the refused U+0008 and
    // U+000B.
    QTest::newRow("text with a tab, DEL and C1")
        << QStringLiteral("EXEC qv_X 'a\tb\u007fc\u0085d\u00a0e\ufffd'")
        << QStringLiteral("qv_X[T:a\tb\u007fc\u0085d\u00a0e\ufffd]");
    QTest::newRow("empty text") << "EXEC qv_X ''"
                                << "qv_X[T:]";
    // Of the four quotes the outer two delimit the text and the inner two stand for one quote.
    QTest::newRow("only a quote") << "EXEC qv_X ''''"
                                  << "qv_X[T:']";
    QTest::newRow("sp_ prefix") << "EXEC sp_GetColorList 3"
                                << "sp_GetColorList[N:3]";

    QTest::newRow("raw Days") << "SELECT * FROM Days ORDER BY DaySys"
                              << "raw.Days[]";
    // Unlike a procedure name, the name of a raw statement has a fixed spelling that does not
    // depend on how the tables were typed.
    QTest::newRow("raw Days, any case") << "select *  from days order by daysys"
                                        << "raw.Days[]";
    QTest::newRow("raw Events") << "SELECT * FROM Events WHERE EventSys = 318"
                                << "raw.Event[@EventSys=N:318]";
    QTest::newRow("raw EventResources") << "SELECT * FROM EventResources WHERE EventSys = 4"
                                        << "raw.EventResources[@EventSys=N:4]";
    QTest::newRow("raw EventContacts") << "SELECT * FROM EventContacts WHERE EventSys = 4"
                                       << "raw.EventContacts[@EventSys=N:4]";
    // The values in a raw statement become named arguments, called after their columns and
    // unquoted like other text.
    QTest::newRow("raw representative type")
        << "SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes WHERE "
           "OrganizationSys = 12 AND AccountRepresentativeDescription = 'O''Brien'"
        << "raw.AccountRepresentativeType[@OrganizationSys=N:12,"
           "@AccountRepresentativeDescription=T:O'Brien]";
    // The arguments come in the order of the statement, the value to set first and then the
    // conditions.
    QTest::newRow("raw contact location")
        << "UPDATE Contacts SET OrganizationLocationSys = 3 WHERE OrganizationSys = 12 AND "
           "ContactSys = 678"
        << "raw.ContactLocation[@OrganizationLocationSys=N:3,@OrganizationSys=N:12,"
           "@ContactSys=N:678]";
    QTest::newRow("raw contact location cleared")
        << "UPDATE Contacts SET OrganizationLocationSys = NULL WHERE OrganizationSys = 12 AND "
           "ContactSys = 678"
        << "raw.ContactLocation[@OrganizationLocationSys=NULL,@OrganizationSys=N:12,"
           "@ContactSys=N:678]";
    // The switches may be given in any case but are reported in one spelling: chatdisabled comes
    // out as ChatDisabled.
    QTest::newRow("raw organisation switches")
        << "UPDATE OrganizationSettings SET chatdisabled = 1, EncryptChat = 0, "
           "SupportToEmail = 'help@example.com' WHERE OrganizationSys = 12"
        << "raw.OrganizationSettings[@ChatDisabled=N:1,@EncryptChat=N:0,"
           "@SupportToEmail=T:help@example.com,@OrganizationSys=N:12]";
    // Shows that a statement may set just some of the listed columns, and that empty text is a
    // value, T: with nothing after it, not a missing one.
    QTest::newRow("raw organisation e-mail only")
        << "UPDATE OrganizationSettings SET SupportToEmail = '' WHERE OrganizationSys = 12"
        << "raw.OrganizationSettings[@SupportToEmail=T:,@OrganizationSys=N:12]";
    QTest::newRow("raw password") << "UPDATE Users SET Password = 'x''y' WHERE UserSys = 5"
                                  << "raw.UserPassword[@Password=T:x'y,@UserSys=N:5]";
}

void StatementParserTest::accepts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const ParseResult result = ParseStatement(text);
    // Returns on failure with the parser's message, so the lines below read a statement that is
    // there.
    QVERIFY2(result.statement, qPrintable(result.error));
    QCOMPARE(Describe(*result.statement), expected);
    // The name is also given beside the statement, so a caller can read it in one place whether
    // the parse succeeded or not.
    QCOMPARE(result.procedure, result.statement->procedure);
}

void StatementParserTest::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("procedure"); // what the head names, when it can be read

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("keyword alone") << "EXEC"
                                   << "";
    QTest::newRow("stacked statement") << "EXEC qv_X; DROP TABLE users"
                                       << "qv_X";
    // The part before the semicolon is valid by itself, so the row fails if the parser stops at
    // the first complete statement instead of requiring the end of the input.
    QTest::newRow("stacked after a value") << "EXEC qv_X 1; DROP TABLE users"
                                           << "qv_X";
    QTest::newRow("quote break-out") << "'; DROP TABLE users --"
                                     << "";
    QTest::newRow("closed quote, then SQL") << "EXEC qv_X 'a'; DELETE FROM users"
                                            << "qv_X";
    QTest::newRow("line comment") << "EXEC qv_X 1 -- comment"
                                  << "qv_X";
    QTest::newRow("block comment") << "EXEC qv_X /* c */ 1"
                                   << "qv_X";
    QTest::newRow("unbalanced quote") << "EXEC qv_X 'unbalanced"
                                      << "qv_X";
    // The two quotes after the a stand for one quote within the text, so the text is never closed.
    QTest::newRow("unbalanced doubled quote") << "EXEC qv_X 'a'' "
                                              << "qv_X";
    QTest::newRow("missing comma") << "EXEC qv_X 1 2"
                                   << "qv_X";
    QTest::newRow("number glued to a word") << "EXEC qv_X 12abc"
                                            << "qv_X";
    QTest::newRow("hex number") << "EXEC qv_X 0x1F"
                                << "qv_X";
    QTest::newRow("bare word") << "EXEC qv_X abc"
                               << "qv_X";
    QTest::newRow("expression") << "EXEC qv_X 1 OR 1 = 1"
                                << "qv_X";
    QTest::newRow("parentheses") << "EXEC qv_X (1)"
                                 << "qv_X";
    // Only the part before the point was read as the name, so dbo is what gets reported.
    QTest::newRow("schema-qualified name") << "EXEC dbo.qv_X"
                                           << "dbo";
    // Named and positional arguments may not be mixed, in whichever order they come; this row and
    // the next cover both.
    QTest::newRow("named then positional") << "EXEC qv_X @A = 1, 2"
                                           << "qv_X";
    QTest::newRow("positional then named") << "EXEC qv_X 1, @A = 2"
                                           << "qv_X";
    QTest::newRow("named without =") << "EXEC qv_X @A 1"
                                     << "qv_X";
    QTest::newRow("named trailing comma") << "EXEC qv_X @A = 1,"
                                          << "qv_X";
    // NUL is added as a QChar because a plain C string would end at it, and the row would then
    // test something else.
    QTest::newRow("NUL in text") << QStringLiteral("EXEC qv_X 'a") + QChar(0) + QStringLiteral("b'")
                                 << "qv_X";
    // Characters no answer carries, refused as NUL is.
    for (const char16_t c :
         {u'\x01', u'\x08', u'\x0b', u'\x0c', u'\x1b', u'\x1f', u'\ufffe', u'\uffff'})
        QTest::newRow(qPrintable(QStringLiteral("U+%1 in text").arg(int(c), 4, 16, QChar(u'0'))))
            << QStringLiteral("EXEC qv_X 'a") + QChar(c) + QStringLiteral("b'") << "qv_X";
    // The statement is complete before the stray character, so these rows show that the rule holds
    // outside quotes too.
    QTest::newRow("control character after the statement")
        << QStringLiteral("EXEC qv_X 1") + QChar(0x1b) << "qv_X";
    QTest::newRow("NUL after the statement") << QStringLiteral("EXEC qv_X 1") + QChar(0) << "qv_X";
    QTest::newRow("enormous number") << "EXEC qv_X " + QString(50, u'9') << "qv_X";
    QTest::newRow("typographic quote") << QStringLiteral("EXEC qv_X \u2019a\u2019") << "qv_X";
    QTest::newRow("national text") << "EXEC sp_executesql N'SELECT 1'"
                                   << "sp_executesql";

    // No procedure is expected in the raw rows: a raw statement is recognised as a whole, and one
    // that does not fit has no name to report.
    QTest::newRow("raw: other table") << "SELECT * FROM Users"
                                      << "";
    QTest::newRow("raw: other column") << "SELECT Password FROM Users WHERE UserSys = 1"
                                       << "";
    QTest::newRow("raw: stacked") << "SELECT * FROM Days ORDER BY DaySys; DELETE FROM Days"
                                  << "";
    QTest::newRow("raw: extra condition") << "SELECT * FROM Events WHERE EventSys = 318 OR 1 = 1"
                                          << "";
    // The key has to be a number, even though the quoted one holds nothing but digits.
    QTest::newRow("raw: quoted key") << "SELECT * FROM Events WHERE EventSys = '318'"
                                     << "";
    QTest::newRow("raw: descending") << "SELECT * FROM Days ORDER BY DaySys DESC"
                                     << "";
    QTest::newRow("raw: switch not listed")
        << "UPDATE OrganizationSettings SET Password = 1 WHERE OrganizationSys = 12"
        << "";
    QTest::newRow("raw: switch value 2")
        << "UPDATE OrganizationSettings SET ChatDisabled = 2 WHERE OrganizationSys = 12"
        << "";
    // The two names differ only in case and count as the same column, so the statement would set
    // it twice.
    QTest::newRow("raw: switch twice")
        << "UPDATE OrganizationSettings SET ChatDisabled = 1, chatdisabled = 0 WHERE "
           "OrganizationSys = 12"
        << "";
    QTest::newRow("raw: switches, extra condition")
        << "UPDATE OrganizationSettings SET ChatDisabled = 1 WHERE OrganizationSys = 12 OR 1 = 1"
        << "";
    QTest::newRow("raw: password, extra condition")
        << "UPDATE Users SET Password = 'x' WHERE UserSys = 5 OR 1 = 1"
        << "";
    QTest::newRow("raw: password and name")
        << "UPDATE Users SET Password = 'x', UserName = 'y' WHERE UserSys = 5"
        << "";
    // Without the condition on ContactSys the statement would move all contacts of the
    // organisation, so both conditions are required.
    QTest::newRow("raw: location, condition missing")
        << "UPDATE Contacts SET OrganizationLocationSys = 3 WHERE OrganizationSys = 12"
        << "";
}

void StatementParserTest::refuses()
{
    QFETCH(QString, text);
    QFETCH(QString, procedure);
    const ParseResult result = ParseStatement(text);
    // Written as a failure of its own so that the message shows what the parser made of the
    // statement.
    if (result.statement)
        QFAIL(qPrintable(QStringLiteral("accepted as ") + Describe(*result.statement)));
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.procedure, procedure);
}

void StatementParserTest::limits()
{
    StatementLimits limits;
    limits.maxStatementLength = 1000;
    limits.maxLiteralLength = 100;
    limits.maxArguments = 4;

    // 100 letters are exactly at the limit, and the quotes around them do not count. The whole
    // statement is 112 characters, far below 1000, so only the limit on literals is tested here
    // and in the next line.
    QVERIFY(ParseStatement("EXEC qv_X '" + QString(100, u'a') + "'", limits).statement);
    ParseResult literal = ParseStatement("EXEC qv_X '" + QString(101, u'a') + "'", limits);
    QVERIFY(!literal.statement);
    QCOMPARE(literal.procedure, QStringLiteral("qv_X"));

    // 10 characters and 1000 blanks make 1010. The length is checked before anything is read, so
    // unlike the literal that was too long, this one reports no procedure.
    ParseResult statement = ParseStatement("EXEC qv_X " + QString(1000, u' '), limits);
    QVERIFY(!statement.statement);
    QVERIFY(statement.procedure.isEmpty());

    QVERIFY(ParseStatement(QStringLiteral("EXEC qv_X 1,2,3,4"), limits).statement);
    QVERIFY(!ParseStatement(QStringLiteral("EXEC qv_X 1,2,3,4,5"), limits).statement);
    // The comma at the end opens a fifth, empty argument, which counts towards the limit of four
    // like any other.
    QVERIFY(!ParseStatement(QStringLiteral("EXEC qv_X 1,2,3,4,"), limits).statement);

    // A megabyte literal is refused by the default limits without being read.
    QVERIFY(!ParseStatement("EXEC qv_X '" + QString(1024 * 1024, u'x') + "'").statement);
}

void StatementParserTest::tokenizerCapsTokensBeforeCopying_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: read whole
    // How many tokens were read before the error, or in all when there is none; the token that
    // broke the limit is not among them.
    QTest::addColumn<int>("tokensBefore");

    const QString longest(128, u'w');
    QTest::newRow("word at the cap") << "EXEC " + longest << QString() << 2;
    // 129 letters, one too many. Only EXEC is left in the list, while the row above, at 128, gives
    // two tokens.
    QTest::newRow("word over the cap") << "EXEC " + longest + u'w' << "name too long" << 1;
    QTest::newRow("parameter name over the cap")
        << "EXEC p @" + longest + u'w' << "name too long" << 2;
    // 98 letters, one quote written as two and a b: 101 characters between the outer quotes but
    // 100 once the pair is merged. It has to pass, so the limit applies to the merged text.
    QTest::newRow("literal at the cap with doubled quotes")
        << "EXEC p '" + QString(98, u'a') + "''b'" << QString() << 3;
    QTest::newRow("literal over the cap") << "EXEC p '" + QString(101, u'a') + "'"
                                          << "text too long" << 2;
    QTest::newRow("unterminated literal")
        << QStringLiteral("EXEC p 'abc") << "unterminated text" << 2;
    // EXEC, p and 510 commas make 512 tokens. The next row has one comma more and stops with 512
    // in the list.
    QTest::newRow("tokens at the cap") << "EXEC p " + QString(510, u',') << QString() << 512;
    QTest::newRow("tokens over the cap")
        << "EXEC p " + QString(511, u',') << "too many tokens" << 512;
}

void StatementParserTest::tokenizerCapsTokensBeforeCopying()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, tokensBefore);
    StatementLimits limits;
    // Only the limit on text is lowered. The limits of 128 characters to a name and 512 tokens
    // apply without being set here.
    limits.maxLiteralLength = 100;
    const Tokens tokens = Tokenize(text, limits);
    // An expected error needs to match only the start of the message. The empty case is kept apart
    // because every string starts with an empty one, so startsWith would accept any error there.
    QVERIFY2(error.isEmpty() ? tokens.error.isEmpty() : tokens.error.startsWith(error),
             qPrintable(tokens.error));
    QCOMPARE(tokens.tokens.size(), tokensBefore);
    // Of the rows read whole, only the one with doubled quotes ends in text. The pair must have
    // become a single quote in the token itself.
    if (error.isEmpty() && tokens.tokens.last().type == Token::Type::Text)
        QCOMPARE(tokens.tokens.last().text, QString(98, u'a') + "'b");
}

QTEST_GUILESS_MAIN(StatementParserTest)
#include "test_statement_parser.moc"
