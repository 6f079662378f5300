/*
 * Fills records from small record sets and checks what ends up in their fields. Row and PastTheEnd
 * build the sets from column names and values; many tests preset fields before the fill, so that a
 * kept value can be told from an overwritten one. Two styles recur: a guarded fill leaves a field
 * alone when its value is NULL or unusable, a direct fill writes 0 or an empty text instead. The
 * settings and the active user in QVMain are shared by the tests, and init puts them back before a
 * test runs.
 */
#include "QVContact.h"
#include "QVContactSelection.h"
#include "QVDays.h"
#include "QVEvent.h"
#include "QVGroup.h"
#include "QVMain.h"
#include "QVNotes.h"
#include "QVOrganization.h"
#include "QVOrganizationOperationHours.h"
#include "QVResource.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVStatusType.h"
#include "QVUser.h"
#include "RecordRows.h"
#include "RegionalDateTime.h"

#include <QtTest>

// The two fill styles and the column rules of the record fillers.
class tst_RecordFill : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the rights
    // set in toolTip and the offset set in eventFlagsAndTimes do not reach the next run. The fixed
    // locale keeps regional date and time texts independent of the machine.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVMain::ActiveUser().SetSignedOut();
        QVMain::Settings().HideStatusHistory = false;
        QVMain::Settings().ClientTimeZoneOffset = 0;
        QVMain::Settings().ServerTimeZoneOffset = 0;
    }

    void guardedAndDirectFill_data();
    void guardedAndDirectFill();
    void statusRules();
    void statusTypeRules();
    void contactColumns_data();
    void contactColumns();
    void toolTip_data();
    void toolTip();
    void statusRow();
    void notes_data();
    void notes();
    void contactSelection_data();
    void contactSelection();
    void resourceKeys_data();
    void resourceKeys();
    void eventFlagsAndTimes();
    void operationHours();
};

// The same rows through QVGroup (guarded) and QVDays (direct), into records that already hold
// GroupSys/DaySys 5 and Name/DayLongName "Old": what each style keeps and what it overwrites.
void tst_RecordFill::guardedAndDirectFill_data()
{
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<bool>("withColumns");
    QTest::addColumn<bool>("pastTheEnd");
    QTest::addColumn<int>("guardedNumber");
    QTest::addColumn<QString>("guardedText");
    QTest::addColumn<int>("directNumber");
    QTest::addColumn<QString>("directText");

    // The last four values are the guarded number and text, then the direct number and text.
    QTest::newRow("values") << QVariant(12) << QVariant(" Sales ") << true << false << 12 << "Sales"
                            << 12 << "Sales";
    // NULL is where the styles part: 5 and Old survive the guarded fill, while the direct one
    // writes 0 and an empty text.
    QTest::newRow("NULLs") << QVariant() << QVariant() << true << false << 5 << "Old" << 0 << "";
    // An absent column leaves the field alone under both styles, unlike a NULL in a column that is
    // present.
    QTest::newRow("missing columns")
        << QVariant(12) << QVariant("Sales") << false << false << 5 << "Old" << 5 << "Old";
    // With no current row the direct fill acts as it does on NULL and clears both fields.
    QTest::newRow("past the last row")
        << QVariant(12) << QVariant("Sales") << true << true << 5 << "Old" << 0 << "";
    // The guarded fill wants the whole text to be a number and keeps 5; the direct fill takes the
    // leading digits and gets 12.
    QTest::newRow("number text with a tail")
        << QVariant("12abc") << QVariant("x") << true << false << 5 << "x" << 12 << "x";
    QTest::newRow("no number at all")
        << QVariant("abc") << QVariant("x") << true << false << 5 << "x" << 0 << "x";
    // A tie goes to the even neighbour in both styles, so 2.5 gives 2 and not 3.
    QTest::newRow("half to even") << QVariant(2.5) << QVariant("x") << true << false << 2 << "x"
                                  << 2 << "x";
    // The low 32 bits of this value are all 0, so a guarded fill that merely cut it to size would
    // show 0 here instead of the kept 5.
    QTest::newRow("out of range") << QVariant(qint64(1) << 40) << QVariant("x") << true << false
                                  << 5 << "x" << 0 << "x";
}

void tst_RecordFill::guardedAndDirectFill()
{
    QFETCH(QVariant, number);
    QFETCH(QVariant, text);
    QFETCH(bool, withColumns);
    QFETCH(bool, pastTheEnd);
    // Builds the same set for both records under their own column names. Without those columns the
    // set still has a row, with the number under Other, so the fill misses the column and not the
    // row.
    const auto rows = [&](const QString& numberColumn, const QString& textColumn) {
        const QStringList columns = withColumns ? QStringList{numberColumn, textColumn}
                                                : QStringList{QStringLiteral("Other")};
        const QVector<QVariant> values =
            withColumns ? QVector<QVariant>{number, text} : QVector<QVariant>{number};
        return pastTheEnd ? PastTheEnd(columns, values) : Row(columns, values);
    };

    QVGroup group;
    group.GroupSys = 5;
    group.Name = QStringLiteral("Old");
    group.FillObjectWithRecordSet(rows(QStringLiteral("GroupSys"), QStringLiteral("name")));
    QTEST(group.GroupSys, "guardedNumber");
    QTEST(group.Name, "guardedText");

    QVDays day;
    day.DaySys = 5;
    day.DayLongName = QStringLiteral("Old");
    day.FillObjectWithRecordSet(rows(QStringLiteral("DaySys"), QStringLiteral("DayLongName")));
    QTEST(day.DaySys, "directNumber");
    QTEST(day.DayLongName, "directText");
}

void tst_RecordFill::statusRules()
{
    // Without the two Customizable columns both flags are 1; present but NULL they stay 0.
    QVStatus status;
    // Two ways to write a set flag as text, True and a 1 with blanks around it, both end as 1. The
    // status text is trimmed on the way in.
    status.FillObjectWithRecordSet(
        Row({"StatusSys", "Status", "DefaultReturnTime", "Counter", "ColumnLocked"},
            {QVariant(3), QVariant("  Lunch  "), QVariant("True"), QVariant(" 1 "), QVariant(1)}));
    QCOMPARE(status.StatusSys, 3);
    QCOMPARE(status.StatusText, QStringLiteral("Lunch"));
    QCOMPARE(status.DefaultReturnTime, quint8(1));
    QCOMPARE(status.Counter, quint8(1));
    QCOMPARE(status.ColumnLocked, qint16(1));
    QCOMPARE(status.DefaultReturnTimeCustomizable, quint8(1));
    QCOMPARE(status.CounterCustomizable, quint8(1));

    QVStatus fresh;
    fresh.FillObjectWithRecordSet(
        Row({"DefaultReturnTimeCustomizable", "CounterCustomizable", "Counter", "RequireComment"},
            {QVariant(), QVariant(), QVariant(-1), QVariant(70000)}));
    QCOMPARE(fresh.DefaultReturnTimeCustomizable, quint8(0));
    QCOMPARE(fresh.CounterCustomizable, quint8(0));
    QCOMPARE(fresh.Counter, quint8(0));        // a flag is 1 only for 1 or "True"
    QCOMPARE(fresh.RequireComment, qint16(0)); // beyond 16 bits: kept

    // The status poll refills in place: what the new row lacks stays.
    status.FillObjectWithRecordSet(Row({"StatusSys"}, {QVariant()}));
    // The NULL number leaves 3 in place, so QVStatus fills in the guarded style.
    QCOMPARE(status.StatusSys, 3);
    QCOMPARE(status.StatusText, QStringLiteral("Lunch"));

    QVStatus copy;
    copy.CopyStatusObject(status);
    QCOMPARE(copy.StatusText, status.StatusText);
    // The source holds 1 here and a new record starts at 0, so this fails if the copy skips the
    // field.
    QCOMPARE(copy.CounterCustomizable, status.CounterCustomizable);
}

void tst_RecordFill::statusTypeRules()
{
    QVStatusType type;
    // Unlike the status text above, the type name keeps its outer blanks. A NULL organization must
    // read as -1, which stays distinct from the number 0.
    type.FillObjectWithRecordSet(
        Row({"StatusTypeSys", "StatusTypeName", "OrganizationSys", "CurrentValue"},
            {QVariant(2), QVariant(" Out "), QVariant(), QVariant()}));
    QCOMPARE(type.StatusTypeSys, 2);
    QCOMPARE(type.StatusTypeName, QStringLiteral(" Out "));
    QCOMPARE(type.OrganizationSys, -1);
    QCOMPARE(type.CurrentValue, quint8(0));

    QVStatusType copy;
    // CopyStatusObject leaves CurrentValue out: the source holds 0, and the 1 set here must still
    // be there afterwards.
    copy.CurrentValue = 1;
    copy.CopyStatusObject(type);
    QCOMPARE(copy.OrganizationSys, -1);
    QCOMPARE(copy.CurrentValue, quint8(1));

    QVOrganization organization;
    // The letter in the key stands in for the sign. An organization not yet filled has number 0
    // and gives P0; after the fill -3 gives N3, with no minus sign.
    QCOMPARE(organization.Key(), QStringLiteral("P0"));
    organization.FillObjectWithRecordSet(
        Row({"OrganizationSys", "OrgName", "Address"}, {QVariant(-3), QVariant(" Acme "), {}}));
    QCOMPARE(organization.Key(), QStringLiteral("N3"));
    QCOMPARE(organization.OrganizationName, QStringLiteral("Acme"));
    QVGroup group;
    QCOMPARE(group.Key(), QStringLiteral("KEY0"));
}

void tst_RecordFill::contactColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // the field's value as text after the fill

    // Each row fills one column only. The expectations true, 7 and old@home in the rows that keep
    // a value are the presets made in contactColumns, so both places have to change together.
    QTest::newRow("first name trimmed") << "FirstName" << QVariant("  Ann ") << "FirstName"
                                        << "Ann";
    QTest::newRow("user name not trimmed") << "UserName" << QVariant(" ann ") << "UserName"
                                           << " ann ";
    QTest::newRow("chat status NULL keeps") << "ChatStatus" << QVariant() << "ChatStatus"
                                            << "true";
    QTest::newRow("chat status 0") << "ChatStatus" << QVariant(0) << "ChatStatus"
                                   << "false";
    QTest::newRow("chat status False text") << "ChatStatus" << QVariant(" False ") << "ChatStatus"
                                            << "false";
    // Only recognised texts change the flag; anything else counts as no value, and the preset true
    // stays.
    QTest::newRow("chat status other text keeps")
        << "ChatStatus" << QVariant("maybe") << "ChatStatus"
        << "true";
    QTest::newRow("group flag 1") << "blnGroup" << QVariant(1) << "Group"
                                  << "1";
    // 300 is more than 8 bits can hold. The preset 7 stays, where a plain cast would have stored
    // 300 - 256 = 44.
    QTest::newRow("group flag 300 keeps") << "blnGroup" << QVariant(300) << "Group"
                                          << "7";
    QTest::newRow("home e-mail column") << "HomeEMail" << QVariant(" a@b ") << "HomeEMailAddress"
                                        << "a@b";
    QTest::newRow("home e-mail missing keeps") << "Other" << QVariant("x") << "HomeEMailAddress"
                                               << "old@home";
    QTest::newRow("show home info from text") << "ShowHomeInfo" << QVariant(" 1 ") << "ShowHomeInfo"
                                              << "1";
    // The field is a text although the column delivers a number, so 42 arrives as the characters
    // 42.
    QTest::newRow("account representative is text")
        << "AccountRepresentativeSys" << QVariant(42) << "AccountRepresentativeSys"
        << "42";
}

void tst_RecordFill::contactColumns()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QVContact contact;
    contact.ChatStatus = true;
    contact.Group = 7;
    contact.HomeEMailAddress = QStringLiteral("old@home");
    contact.FillObjectWithRecordSet(Row({column}, {value}));
    // Turns the checked fields into text so that one expected column serves them all. A field
    // named in the data but not listed here reads as an empty text, so a new row may need an entry
    // here too.
    const QHash<QString, QString> fields = {
        {"FirstName", contact.FirstName},
        {"UserName", contact.UserName},
        {"ChatStatus", contact.ChatStatus ? "true" : "false"},
        {"Group", QString::number(contact.Group)},
        {"HomeEMailAddress", contact.HomeEMailAddress},
        {"ShowHomeInfo", QString::number(contact.ShowHomeInfo)},
        {"AccountRepresentativeSys", contact.AccountRepresentativeSys},
    };
    QTEST(fields.value(field), "expected");
}

void tst_RecordFill::toolTip_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("hideHistory");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("expected");

    // The leading blank, the font tags and the upper-case BR are all there to be cleaned up by the
    // fill.
    const QString tip = QStringLiteral(
        " <font color=blue>Buyer</font><BR>Last Updated: 3/4/2024 10:15 AM by Ann Lee");
    // The font tags and the leading blank go, and the BR becomes a carriage return and line feed.
    QTest::newRow("shown whole") << tip << false << false
                                 << "Buyer\r\nLast Updated: 3/4/2024 10:15 AM by Ann Lee";
    // The cut runs from the colon after the marker up to the blank before by, so the name stays
    // and only the time disappears.
    QTest::newRow("update time hidden")
        << tip << true << false << "Buyer\r\nLast Updated by Ann Lee";
    // The same setting as in the row before, but the administrator right overrides it.
    QTest::newRow("administrator sees it")
        << tip << true << true << "Buyer\r\nLast Updated: 3/4/2024 10:15 AM by Ann Lee";
    // The search ignores case, and what remains keeps the case it came in.
    QTest::newRow("marker in any case")
        << "LAST UPDATED: noon BY Bo" << true << false << "LAST UPDATED BY Bo";
    // Without a BY there is no end for the cut, so the text stays whole, time included.
    QTest::newRow("no BY after the marker")
        << "Last Updated: noon" << true << false << "Last Updated: noon";
    QTest::newRow("lower-case br stays") << "a<br>b" << false << false << "a<br>b";
}

void tst_RecordFill::toolTip()
{
    QFETCH(QString, tip);
    QFETCH(bool, hideHistory);
    QFETCH(bool, administrator);
    // The cut is made during the fill and its result is stored in ToolTip, so the setting and the
    // rights must be in place before FillObjectWithRecordSet.
    QVMain::Settings().HideStatusHistory = hideHistory;
    QVMain::ActiveUser().SetSignedIn(7, 12, 991);
    QVMain::ActiveUser().SetRights(administrator ? QList<qint32>{QVUser::Administrator}
                                                 : QList<qint32>{});
    QVContact contact;
    contact.FillObjectWithRecordSet(Row({"ToolTip"}, {tip}));
    QTEST(contact.ToolTip, "expected");
}

void tst_RecordFill::statusRow()
{
    QVStatusRow row;
    // These presets differ from what an empty record would hold, which lets the checks below tell
    // a field that was kept from one that was reset.
    row.Comment = QStringLiteral("kept");
    row.MyContact = true;
    row.LocationSys = 7;
    row.AccountSys = 8;
    row.ExactUpdatedDateTime = QStringLiteral("before");
    const QDateTime returning(QDate(2024, 3, 4), QTime(15, 5));
    // Three rules meet in this row. Comment has no column and stays, MyContact, LocationSys and
    // AccountSys have none either but are reset, and of the two dates only the one with a value
    // replaces its text.
    row.FillObjectWithRecordSet(
        Row({"OriginalComment", "StaticComment", "DateReturning", "DateUpdated"},
            {QVariant(" was "), QVariant(), QVariant(returning), QVariant()}));
    QCOMPARE(row.Comment, QStringLiteral("kept")); // no Comment column
    QCOMPARE(row.OriginalComment, QStringLiteral("was"));
    QCOMPARE(row.StaticComment, QString()); // NULL under the direct fill
    QCOMPARE(row.MyContact, false);         // the optional columns are absent
    QCOMPARE(row.LocationSys, 0);
    QCOMPARE(row.AccountSys, 0);
    QCOMPARE(row.ExactReturnDateTime, text::RegionalDateTimeText(returning));
    QCOMPARE(row.ReturningText(), text::RegionalDateTimeText(returning));
    QCOMPARE(row.ExactUpdatedDateTime, QStringLiteral("before")); // NULL keeps

    // Past the last row even the columns that are present change nothing: Comment stays at kept
    // and LocationSys at 0, not 3.
    row.FillObjectWithRecordSet(PastTheEnd({"Comment", "MyFriend", "LocationSys"},
                                           {QVariant("new"), QVariant(1), QVariant(3)}));
    QCOMPARE(row.Comment, QStringLiteral("kept"));
    QCOMPARE(row.LocationSys, 0);

    // MyContact is read from the MyFriend column. AccountSys accepts its number as text.
    row.FillObjectWithRecordSet(Row({"Comment", "MyFriend", "LocationSys", "AccountSys"},
                                    {QVariant(" new "), QVariant(1), QVariant(3), QVariant("4")}));
    QCOMPARE(row.Comment, QStringLiteral("new"));
    QCOMPARE(row.MyContact, true);
    QCOMPARE(row.LocationSys, 3);
    QCOMPARE(row.AccountSys, 4);
}

void tst_RecordFill::notes_data()
{
    QTest::addColumn<QVariant>("eventSys");
    QTest::addColumn<QVariant>("eventStatus");
    QTest::addColumn<int>("expectedEventSys");
    QTest::addColumn<int>("expectedStatus");
    QTest::newRow("values") << QVariant(12) << QVariant(2) << 12 << 2;
    // The event number falls back to the preset 99, while the status beside it is still filled.
    QTest::newRow("NULL event keeps") << QVariant() << QVariant(1) << 99 << 1;
    // 70000 is above 32767, the largest signed 16-bit number, so the preset 9 stays; the event
    // number is not affected.
    QTest::newRow("status beyond 16 bits keeps") << QVariant(12) << QVariant(70000) << 12 << 9;
}

void tst_RecordFill::notes()
{
    QFETCH(QVariant, eventSys);
    QFETCH(QVariant, eventStatus);
    QVNotes note;
    note.EventSys = 99;
    note.EventStatus = 9;
    note.FillObjectWithRecordSet(
        Row({"NoteSys", "EnteredByName", "EventRequest", "EventSys", "EventStatus"},
            {QVariant(), QVariant(" Bo "), QVariant("True"), eventSys, eventStatus}));
    // QTEST compares only equal types, so the fields are converted to the int of the data columns.
    QTEST(int(note.EventSys), "expectedEventSys");
    QTEST(int(note.EventStatus), "expectedStatus");
    // The NULL NoteSys leaves the key an empty text rather than a 0.
    QCOMPARE(note.Key(), QString());
    // LeftByName is filled from the EnteredByName column, and its blanks are kept.
    QCOMPARE(note.LeftByName, QStringLiteral(" Bo "));
    QCOMPARE(note.EventRequest, quint8(1));
}

void tst_RecordFill::contactSelection_data()
{
    QTest::addColumn<QVariant>("group");
    QTest::addColumn<QVariant>("contactSys");
    QTest::addColumn<QString>("key");
    // The key joins the sign letter and number of the contact with G and the group, here P12 and
    // G4.
    QTest::newRow("a contact of a group") << QVariant(0) << QVariant(12) << "P12G4";
    // On a group row the contact part is dropped, even though a contact number is present.
    QTest::newRow("the group row") << QVariant(1) << QVariant(12) << "G4";
    // A NULL group flag counts as not a group, so the contact part stays; -3 is written as N3.
    QTest::newRow("no contact yet") << QVariant() << QVariant(-3) << "N3G4";
}

// The picker's contact record: the contact's columns, its key as a contact's under its group.
void tst_RecordFill::contactSelection()
{
    QFETCH(QVariant, group);
    QFETCH(QVariant, contactSys);
    QVContactSelection selection;
    selection.ChatStatus = true;
    // Blanks surround most of the texts to show which are trimmed: the group name, the names and
    // the e-mail address are, the user name is not.
    selection.FillObjectWithRecordSet(
        Row({"blnGroup", "GroupSys", "GroupName", "ContactSys", "UserSys", "FirstName", "LastName",
             "UserName", "EmailAddress", "ChatStatus"},
            {group, 4, " Sales ", contactSys, 7, " Ann", "Lee ", " ann ", " ann@x ", QVariant()}));
    QTEST(selection.Key(), "key");
    QCOMPARE(selection.FullName(), QStringLiteral("Ann Lee"));
    QCOMPARE(selection.GroupName, QStringLiteral("Sales"));
    QCOMPARE(selection.UserSys, 7);
    QCOMPARE(selection.UserName, QStringLiteral(" ann "));
    QCOMPARE(selection.EmailAddress, QStringLiteral("ann@x"));
    QVERIFY(selection.ChatStatus); // NULL keeps the field
}

void tst_RecordFill::resourceKeys_data()
{
    QTest::addColumn<QVariant>("resourceType");
    QTest::addColumn<QString>("key");
    // A set type flag gives T with ResourceTypeSys, here 3; otherwise the key is R with
    // ResourceSys, here 0.
    QTest::newRow("type 1") << QVariant(1) << "T3";
    QTest::newRow("type true") << QVariant(true) << "T3";
    QTest::newRow("type True text") << QVariant("True") << "T3";
    QTest::newRow("type 0") << QVariant(0) << "R0";
    QTest::newRow("type NULL") << QVariant() << "R0";
    // The flag is not a plain non-zero test: 2 counts as unset.
    QTest::newRow("type 2") << QVariant(2) << "R0";
}

void tst_RecordFill::resourceKeys()
{
    QFETCH(QVariant, resourceType);
    QVResource resource;
    resource.FillObjectWithRecordSet(
        Row({"blnResourceType", "ResourceTypeSys", "ResourceSys"}, {resourceType, 3, 0}));
    QTEST(resource.Key(), "key");
}

void tst_RecordFill::eventFlagsAndTimes()
{
    // The server is two hours ahead of the client.
    QVMain::Settings().ServerTimeZoneOffset = -120;
    QVMain::Settings().ClientTimeZoneOffset = 0;
    QVEvent event;
    event.FillObjectWithRecordSet(Row({"EventSys", "StartDateTime", "EndDateTime", "AllDay",
                                       "MeOnly", "AddFutureStatus", "FutureStatus"},
                                      {QVariant(4), QVariant("2024-03-04 10:00"), QVariant(),
                                       QVariant(), QVariant(1), QVariant(1), QVariant(17)}));
    QCOMPARE(event.EventSys, 4);
    // The offset of -120 minutes moves the server's 10:00 to 8:00 for the client.
    QCOMPARE(event.StartDateTime,
             text::RegionalDateTimeText(QDateTime(QDate(2024, 3, 4), QTime(8, 0))));
    // A NULL end becomes midnight of day zero and is not shifted by the offset.
    QCOMPARE(event.EndDateTime,
             text::RegionalDateTimeText(text::LocalDateTime(text::DayZero(), QTime(0, 0))));
    QCOMPARE(event.AllDay, quint8(0));
    QCOMPARE(event.MeOnly, true);
    // The names cross over: FutureStatus is the flag from the AddFutureStatus column, and
    // FutureStatusSys takes the number 17 from the column called FutureStatus.
    QCOMPARE(event.FutureStatus, quint8(1));
    QCOMPARE(event.FutureStatusSys, 17);
}

void tst_RecordFill::operationHours()
{
    QVOrganizationOperationHours hours;
    // A new record already stands on day zero, which is what the NULL endTime falls back on below.
    QCOMPARE(hours.startTime.date(), text::DayZero());
    // The start column holds a time without a date, so only the time of startTime is compared
    // afterwards.
    hours.FillObjectWithRecordSet(
        Row({"DaySys", "startTime", "endTime"}, {QVariant(2), QVariant("8:30 AM"), QVariant()}));
    QCOMPARE(hours.DaySys, 2);
    QCOMPARE(hours.startTime.time(), QTime(8, 30));
    QCOMPARE(hours.endTime.date(), text::DayZero()); // NULL: no date-time, the field stays
}

QTEST_MAIN(tst_RecordFill)
#include "tst_recordfill.moc"
