/*
 * Builds a document from coloured runs, writes it as RTF, reads that back and compares the runs.
 * The reader returns neighbouring text of one colour as one run, so the expected runs are joined
 * the same way before comparing. A further test looks at the raw bytes, which a round trip alone
 * would not pin down.
 */
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// The transcript's RTF, read back: runs and colours survive, the characters RTF reserves and
// those beyond ASCII come back as they were, and the file itself is plain ASCII.
class tst_RtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void reservedAndWideCharactersAreEncoded();
};

namespace
{

using Runs = QList<RtfRun>;

// A run without a valid colour leaves the foreground unset, which differs from black. A "\n" in
// the text starts a new paragraph, and the parent owns the document.
QTextDocument* Document(const Runs& runs, QObject* parent)
{
    auto* document = new QTextDocument(parent);
    QTextCursor cursor(document);
    for (const RtfRun& run : runs) {
        QTextCharFormat format;
        if (run.color.isValid())
            format.setForeground(run.color);
        cursor.insertText(run.text, format);
    }
    return document;
}

} // namespace

void tst_RtfWriter::roundTrip_data()
{
    const QColor blue(0, 0, 255);
    const QColor grey(160, 160, 160);
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<int>("colorCount");

    // Four runs but three colours: black is used twice and gets one table entry.
    QTest::newRow("two colours over two paragraphs")
        << Runs{{QStringLiteral("Bo Cole says: \n   "), blue},
                {QStringLiteral("hello\n"), QColor(Qt::black)},
                {QStringLiteral("Ann Lee says: \n   "), grey},
                {QStringLiteral("bye\n"), QColor(Qt::black)}}
        << 3;
    QTest::newRow("braces and backslashes")
        << Runs{{QStringLiteral("C:\\temp\\{draft} } { \\par"), blue}} << 1;
    QTest::newRow("beyond ASCII, surrogates and a tab")
        << Runs{{QStringLiteral("Zoë paid 5€\tfor ☕ and 😀 — 日本"), grey}} << 1;
    // Text without a colour adds nothing to the table, so red is the one entry.
    QTest::newRow("no colour of its own")
        << Runs{{QStringLiteral("plain"), QColor()}, {QStringLiteral(" red"), QColor(Qt::red)}}
        << 1;
    QTest::newRow("empty document") << Runs{} << 0;
}

void tst_RtfWriter::roundTrip()
{
    QFETCH(Runs, runs);
    QFETCH(int, colorCount);
    QTextDocument* document = Document(runs, this);

    const QByteArray rtf = WriteRtf(*document);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.endsWith("}\n"));
    const RtfContent content = ReadRtf(rtf);
    QVERIFY(content.ascii);
    QCOMPARE(content.colors.size(), colorCount);

    // The last paragraph ends with "\par" like every other.
    Runs expected = runs;
    // Even an empty document has one paragraph, so a run is needed to carry its line end.
    if (expected.isEmpty())
        expected.append({QString(), QColor()});
    expected.last().text += u'\n';
    Runs merged;
    for (const RtfRun& run : std::as_const(expected)) {
        if (!merged.isEmpty() && merged.last().color == run.color)
            merged.last().text += run.text;
        else
            merged.append(run);
    }
    if (runs.isEmpty())
        merged.first().color = QColor();
    QCOMPARE(content.runs, merged);
}

void tst_RtfWriter::reservedAndWideCharactersAreEncoded()
{
    QTextDocument* document = Document({{QStringLiteral("{a}\\é😀"), QColor(1, 2, 3)}}, this);
    const QByteArray rtf = WriteRtf(*document);
    // The empty entry before the first semicolon is the default colour, number 0, so the first
    // real colour is number 1, as in \cf1 below.
    QVERIFY(rtf.contains("{\\colortbl ;\\red1\\green2\\blue3;}"));
    // é is U+00E9; the emoji is the surrogate pair D83D DE00, written as signed 16-bit units.
    QVERIFY2(rtf.contains("\\cf1 \\{a\\}\\\\\\u233?\\u-10179?\\u-8704?\\par"), rtf.constData());
}

QTEST_MAIN(tst_RtfWriter)
#include "tst_rtfwriter.moc"
