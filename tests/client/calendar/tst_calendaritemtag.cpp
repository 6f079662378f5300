/*
 * Checks that a calendar item's tag survives the trip between its text and its typed fields. The
 * rows of forms_data go from text to fields and back to the identical text, while the delimiter
 * test starts from the fields. Two further tests change fields after a parse and check which
 * contact keys are accepted as numbers. Each test builds its own tag, so the tests share no state
 * and need no order.
 */
#include "CalendarItemTag.h"

#include <QtTest>

// The day-view item tag: each form written byte for byte and read back typed, also when the
// name prefix holds the delimiter.
class tst_CalendarItemTag : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
    void delimiterInTheNameKeepsTheFields();
    void changedFieldWrittenAnew();
    void keysAreCheckedNumbers_data();
    void keysAreCheckedNumbers();
};

void tst_CalendarItemTag::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("processed"); // -1 empty
    QTest::addColumn<int>("eventSys");  // -1 empty
    QTest::addColumn<QString>("msgId");
    // The id stands between its own markers and not just between delimiters. The sixth and seventh
    // fields, 1 and 0, come back as Processed and EventSys.
    QTest::newRow("future status")
        << "3|12|0||False|1|0|<MsgID>AB12</MsgID>|" << int(CalendarItemTag::Form::FutureStatus)
        << "" << 1 << 0 << "AB12";
    QTest::newRow("company item") << "3|12|1|Smith, Ann - |True|0|44|<MsgID></MsgID>|"
                                  << int(CalendarItemTag::Form::FutureStatus) << "Smith, Ann - "
                                  << 0 << 44 << "";
    // An event's text ends at EventSys without a closing delimiter, and NULL in the sixth field
    // reads as an empty Processed.
    QTest::newRow("event") << "1|12|0||False|NULL|31" << int(CalendarItemTag::Form::Event) << ""
                           << -1 << 31 << "";
    // Empty numbers must stay empty and not become 0, or the text written back would differ from
    // the text read.
    QTest::newRow("typed status") << "5|12|1|||||<MsgID></MsgID>|"
                                  << int(CalendarItemTag::Form::FutureStatus) << "" << -1 << -1
                                  << "";
    QTest::newRow("typed event") << "0|12|1|" << int(CalendarItemTag::Form::TypedEvent) << "" << -1
                                 << -1 << "";
    // An event's fields after the name as read: an EventSys that is not a number written back
    // empty would close the tag with "|", which reads as a future status.
    QTest::newRow("event whose EventSys is not a number")
        << "1|12|3|p|True|1|x" << int(CalendarItemTag::Form::Event) << "p" << 1 << -1 << "";
    QTest::newRow("event with a several-days flag that is neither")
        << "1|12|3|p|yes|NULL|7" << int(CalendarItemTag::Form::Event) << "p" << -1 << 7 << "";
    // Cut tags from outside are written back as they were read, not completed into another form.
    QTest::newRow("event without its key")
        << "1|12|3|x" << int(CalendarItemTag::Form::Event) << "x" << -1 << -1 << "";
    QTest::newRow("status without its key")
        << "1|12|3|x|" << int(CalendarItemTag::Form::FutureStatus) << "x" << -1 << -1 << "";
    // The id directly after the third field still makes a typed event, and its markers are not
    // taken for a name prefix.
    QTest::newRow("typed event with an id")
        << "1|12|3|<MsgID>abc</MsgID>|" << int(CalendarItemTag::Form::TypedEvent) << "" << -1 << -1
        << "abc";
}

void tst_CalendarItemTag::forms()
{
    QFETCH(QString, text);
    QFETCH(int, form);
    QFETCH(QString, prefix);
    QFETCH(int, processed);
    QFETCH(int, eventSys);
    QFETCH(QString, msgId);
    const CalendarItemTag tag = CalendarItemTag::Parse(text);
    QCOMPARE(int(tag.form), form);
    // Every row carries 12 as its second field, so the contact needs no column of its own.
    QCOMPARE(tag.ContactSys, std::optional<qint32>(12));
    QCOMPARE(tag.Prefix, prefix);
    // The -1 for an empty value works because no row uses -1 as a real number.
    QCOMPARE(tag.Processed.value_or(-1), processed);
    QCOMPARE(tag.EventSys.value_or(-1), eventSys);
    QCOMPARE(tag.MsgId, msgId);
    QCOMPARE(tag.Text(), text);
}

void tst_CalendarItemTag::delimiterInTheNameKeepsTheFields()
{
    // Cutting at each delimiter by position would give "Sm" as the prefix and "th, A" as the
    // several-days flag. The id holds a delimiter too, so counting from the end alone fails as
    // well.
    CalendarItemTag tag;
    tag.StatusSys = 3;
    tag.ContactSys = 12;
    tag.CompanyCalendar = 1;
    tag.Prefix = QStringLiteral("Sm|th, A|n - ");
    tag.MultiDay = true;
    tag.Processed = 1;
    tag.EventSys = 44;
    tag.WithMsgId = true;
    tag.MsgId = QStringLiteral("X|Y");
    const CalendarItemTag back = CalendarItemTag::Parse(tag.Text());
    QCOMPARE(back.Prefix, tag.Prefix);
    QCOMPARE(back.MultiDay, std::optional<bool>(true));
    QCOMPARE(back.Processed, std::optional<qint32>(1));
    QCOMPARE(back.EventSys, std::optional<qint32>(44));
    QCOMPARE(back.MsgId, tag.MsgId);

    tag.form = CalendarItemTag::Form::Event;
    const CalendarItemTag event = CalendarItemTag::Parse(tag.Text());
    QCOMPARE(event.Prefix, tag.Prefix);
    QCOMPARE(event.EventSys, std::optional<qint32>(44));
    // The tag still holds Processed = 1, but a tag built as an event does not carry it into its
    // text.
    QVERIFY(!event.Processed);
}

// A field read as it was is kept only while its value stands.
void tst_CalendarItemTag::changedFieldWrittenAnew()
{
    // Only the two assigned fields change: True becomes False and the unreadable x becomes 5,
    // while the 1 between them stays as read.
    CalendarItemTag tag = CalendarItemTag::Parse(QStringLiteral("1|12|3|p|True|1|x"));
    tag.EventSys = 5;
    tag.MultiDay = false;
    QCOMPARE(tag.Text(), QStringLiteral("1|12|3|p|False|1|5"));
}

void tst_CalendarItemTag::keysAreCheckedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contact");
    QTest::newRow("number") << "3|12|0||False|0|0|" << true;
    QTest::newRow("statement in the key") << "3|12; DROP TABLE x|0||False|0|0|" << false;
    QTest::newRow("empty") << "3||0||False|0|0|" << false;
    QTest::newRow("fraction") << "3|1.5|0||False|0|0|" << false;
}

void tst_CalendarItemTag::keysAreCheckedNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, contact);
    // Text that is not a whole number leaves the key empty as a whole; "12; DROP TABLE x" does not
    // yield its leading 12.
    QCOMPARE(CalendarItemTag::Parse(text).ContactSys.has_value(), contact);
}

// The tests handle strings only, so they run without an application object.
QTEST_APPLESS_MAIN(tst_CalendarItemTag)
#include "tst_calendaritemtag.moc"
