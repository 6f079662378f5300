/*
 * Exercises the lookup functions of QVFunctions on real widgets: the combo fillers, the day,
 * status and opening-hours look-ups, and the time spin on ctDEdit. The functions read shared
 * collections in modQVMain and flags in QVMain::Settings(), so init() rebuilds these before each
 * test function and data row, and a test may overwrite them. The mobile carriers are the
 * exception: they come from the RecordingGateway started in initTestCase() and stay cached for the
 * rest of the run, so mobileCarriers() has to be the first test that asks for them. The data
 * tables pair an input with the exact text, key or index expected back.
 */
#include "QVDataAccess.h"
#include "QVDays.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganizationOperationHours.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "RecordingGateway.h"
#include "RegionalDateTime.h"
#include "ctDEdit.h"
#include "modQVMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QtTest>

namespace
{

QVFunctions& Functions()
{
    return QVMain::Functions();
}

// Sunday has to come first, because SetDays() derives DaySys from the position: index 0 becomes 1
// and index 6 becomes 7.
const QStringList kEnglishDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
// Same order as the English list, and in lower case as QLocale writes French day names, so that
// "mardi" derived from a date matches the table entry.
const QStringList kFrenchDays = {"dimanche", "lundi",    "mardi", "mercredi",
                                 "jeudi",    "vendredi", "samedi"};

// The Days table: DaySys 1 (Sunday) to 7 (Saturday).
void SetDays(const QStringList& names)
{
    // Replaces the whole collection, so calling this again within a test, as operationTimes() does
    // after init(), leaves no days of the earlier language behind.
    modQVMain::colDays() = QVCollection<QVDays>();
    for (int i = 0; i < names.size(); ++i) {
        auto day = std::make_shared<QVDays>();
        day->DaySys = i + 1;
        day->DayLongName = names.at(i);
        // "Saturday" gives "Sat", the short name that dayNames() expects for key 7.
        day->DayShortName = names.at(i).left(3);
        modQVMain::colDays().Add(day);
    }
}

// Business hours on Monday and Tuesday only.
void SetHours()
{
    modQVMain::colOrganizationOperationHours() = QVCollection<QVOrganizationOperationHours>();
    const auto add = [](int daySys, QTime start, QTime end) {
        auto hours = std::make_shared<QVOrganizationOperationHours>();
        hours->DaySys = daySys;
        // The field takes a date and a time, so the hour is combined with the date from DayZero();
        // the tests compare only the time of day.
        hours->startTime = text::LocalDateTime(text::DayZero(), start);
        hours->endTime = text::LocalDateTime(text::DayZero(), end);
        modQVMain::colOrganizationOperationHours().Add(hours);
    };
    // Monday runs from minute 540 to 1050 and Tuesday from 450 to 960, the figures
    // operationTimes() expects. The other five days have no record and so lead to the default
    // hours.
    add(2, QTime(9, 0), QTime(17, 30));
    add(3, QTime(7, 30), QTime(16, 0));
}

// Replaces the available statuses with the given pairs. Their order matters, since statusCombo()
// expects the items in the order in which they were added here.
void SetStatuses(const QList<QPair<int, QString>>& statuses)
{
    modQVMain::colAvailableStatuses() = QVCollection<QVStatus>();
    for (const auto& [key, text] : statuses) {
        auto status = std::make_shared<QVStatus>();
        status->StatusSys = key;
        status->StatusText = text;
        modQVMain::colAvailableStatuses().Add(status, status->Key());
    }
}

// The items of a combo as "text=data".
QStringList Items(const QComboBox& combo)
{
    // Joining text and data lets one comparison check both, along with order and count. A numeric
    // key is written as digits, so Sunday with key 1 reads "Sunday=1", and an item without text
    // reads "=14".
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i) + QLatin1Char('=') + combo.itemData(i).toString();
    return items;
}

} // namespace

// The lookup fillers, look-ups and the time spin over real widgets.
class TestLookups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this before each test function and again before each data row, while
    // initTestCase() and cleanupTestCase() run once for the whole class.
    void init();
    void cleanupTestCase();

    void fillStatesAndTimes();
    void fillDayCombo();
    void dayNames_data();
    void dayNames();
    void operationTimes_data();
    void operationTimes();
    void timeFormat_data();
    void timeFormat();
    void statusCombo();
    void setStatus_data();
    void setStatus();
    void statusName_data();
    void statusName();
    void mobileCarriers();
    void spin_data();
    void spin();
    void spinFromKeysAndButtons();
    void timeEditText_data();
    void timeEditText();

private:
    // One gateway serves the whole run and its record is not cleared here. A test that sent a
    // request ahead of mobileCarriers() would shift the counts checked there.
    RecordingGateway m_server;
};

void TestLookups::initTestCase()
{
    // Sends requests for the local gateway straight to it, even on a machine where a proxy is
    // configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The gateway is started before its address is handed to the settings, so the client gets the
    // address of a running server.
    QVERIFY(m_server.Start());
    QVMain::Settings().SetWebAddress(m_server.Address());
}

void TestLookups::init()
{
    // operationTimes() switches the default locale row by row. Without this reset, tests that
    // expect "1:30 PM" or read "4/24/2026" would depend on which test ran before them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetDays(kEnglishDays);
    SetHours();
    // Status 14 exists but has no text: the combo still lists it, while GetStatusName() answers
    // "Out" for it.
    SetStatuses({{11, "In"}, {12, "Out"}, {13, "Lunch"}, {14, ""}});
    // spin() sets this flag from its row. Left on, it would turn the minute steps in
    // spinFromKeysAndButtons() into half-hour steps, and 9:05 would not go to 9:06.
    QVMain::Settings().RoundReturnTimeReg = false;
    QVMain::Settings().RoundReturnTimeDB = false;
}

void TestLookups::cleanupTestCase()
{
    QLocale::setDefault(QLocale::system());
}

void TestLookups::fillStatesAndTimes()
{
    QComboBox combo;
    // A leftover item shows that the filler empties the combo before adding its own; the same
    // trick is used in the other filler tests.
    combo.addItem(QStringLiteral("stale"), 99);
    Functions().cboFillStates(&combo);
    // Fifty states and DC, ordered by abbreviation, which is why AK and not AL comes first and WY
    // sits at index 50.
    QCOMPARE(combo.count(), 51);
    QCOMPARE(combo.itemText(0), QStringLiteral("AK"));
    QVERIFY(combo.findText(QStringLiteral("DC")) >= 0);
    QCOMPARE(combo.itemText(50), QStringLiteral("WY"));
    QCOMPARE(combo.findText(QStringLiteral("stale")), -1);

    // The combo still holds the 51 states here, so a count of 48 also proves that they were
    // cleared.
    Functions().FillTimeCombo(&combo);
    QCOMPARE(combo.count(), 48);
    QCOMPARE(combo.itemText(0), QStringLiteral("12:00 AM"));
    QCOMPARE(combo.itemText(1), QStringLiteral("12:30 AM"));
    // Index i stands for i times 30 minutes: 27 gives 810 minutes, which is 13:30, and the last
    // index 47 gives 1410, which is 23:30.
    QCOMPARE(combo.itemText(27), QStringLiteral("1:30 PM"));
    QCOMPARE(combo.itemText(47), QStringLiteral("11:30 PM"));
}

void TestLookups::fillDayCombo()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"), 99);
    Functions().FillDayCombo(&combo);
    QCOMPARE(Items(combo), (QStringList{"Sunday=1", "Monday=2", "Tuesday=3", "Wednesday=4",
                                        "Thursday=5", "Friday=6", "Saturday=7"}));

    modQVMain::colDays() = QVCollection<QVDays>();
    // An empty Days table must still clear the seven items of the first fill, not return early and
    // leave them.
    Functions().FillDayCombo(&combo);
    QCOMPARE(combo.count(), 0);
}

void TestLookups::dayNames_data()
{
    QTest::addColumn<int>("daySys");
    QTest::addColumn<bool>("shortName");
    QTest::addColumn<QString>("name");
    QTest::newRow("long") << 2 << false << "Monday";
    QTest::newRow("short") << 7 << true << "Sat";
    // Keys just outside the table, 8 above and 0 below, give an empty name for the long and the
    // short form alike.
    QTest::newRow("no such day") << 8 << false << "";
    QTest::newRow("key 0") << 0 << true << "";
}

void TestLookups::dayNames()
{
    QFETCH(int, daySys);
    QFETCH(bool, shortName);
    QFETCH(QString, name);
    QCOMPARE(Functions().GetDayNameFromSys(daySys, shortName), name);
    // The way back from name to key is checked only for long names: "Sat" is a short name, and an
    // unknown day has no name to look up.
    if (!name.isEmpty() && !shortName) {
        QCOMPARE(Functions().GetDaySysFromName(name), daySys);
        // The name is compared with case.
        QCOMPARE(Functions().GetDaySysFromName(name.toLower()), 0);
    }
    // Zero is the answer for "no such day"; it cannot be mistaken for a real one, because the
    // table starts at 1.
    QCOMPARE(Functions().GetDaySysFromName(QString()), 0);
}

void TestLookups::operationTimes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Minutes since midnight: 9:00 is 9 * 60 = 540 and 17:30 is 17 * 60 + 30 = 1050.
    QTest::addColumn<int>("startMinutes");
    QTest::addColumn<int>("endMinutes");

    // 27 April 2026 is a Monday, so the date leads to DaySys 2 and its 9:00 to 17:30 hours.
    QTest::newRow("Monday") << "en_US" << kEnglishDays << "4/27/2026"
                            << "9:00:00 AM"
                            << "5:30:00 PM" << 540 << 1050;
    // The time of day in the argument plays no part: 3:15 PM on a Tuesday still yields Tuesday's
    // opening and closing times.
    QTest::newRow("Tuesday with a time") << "en_US" << kEnglishDays << "4/28/2026 3:15 PM"
                                         << "7:30:00 AM"
                                         << "4:00:00 PM" << 450 << 960;
    // A day without a record gets the default of 8:00 AM to 5:00 PM. The default has no seconds,
    // whereas times taken from the table are written with them.
    QTest::newRow("Saturday without hours") << "en_US" << kEnglishDays << "5/2/2026"
                                            << "8:00 AM"
                                            << "5:00 PM" << 480 << 1020;
    // Text that is not a date ends in the same default, not in an empty string.
    QTest::newRow("not a date") << "en_US" << kEnglishDays << "someday"
                                << "8:00 AM"
                                << "5:00 PM" << 480 << 1020;
    // A user whose language names the days otherwise still finds the English Days table.
    QTest::newRow("German user, English table") << "de_DE" << kEnglishDays << "27.04.2026"
                                                << "09:00:00"
                                                << "17:30:00" << 540 << 1050;
    QTest::newRow("French user, French table") << "fr_FR" << kFrenchDays << "28/04/2026"
                                               << "07:30:00"
                                               << "16:00:00" << 450 << 960;
    // "Montag" and "Monday" are both absent from a French table, so the default applies. It keeps
    // its 12-hour form under a German locale, and ctDaysTimeFormat() has to read it there too.
    QTest::newRow("German user, French table") << "de_DE" << kFrenchDays << "27.04.2026"
                                               << "8:00 AM"
                                               << "5:00 PM" << 480 << 1020;
}

void TestLookups::operationTimes()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, days);
    QFETCH(QString, date);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, startMinutes);
    QFETCH(int, endMinutes);
    // Must precede the look-ups: the default locale decides how the date text is read, how the day
    // is named and how the time is written.
    QLocale::setDefault(QLocale(locale));
    SetDays(days);

    // The flag picks the end of the day: false asks for the opening time, true for the closing
    // time.
    const QString opening = Functions().GetOrganizationOperationTimes(date, false);
    const QString closing = Functions().GetOrganizationOperationTimes(date, true);
    QCOMPARE(opening, start);
    QCOMPARE(closing, end);
    // The texts go back in unchanged and under the same locale, so both functions must agree on
    // the format: "17:30:00" under de_DE has to come out as 1050.
    QCOMPARE(Functions().ctDaysTimeFormat(opening), startMinutes);
    QCOMPARE(Functions().ctDaysTimeFormat(closing), endMinutes);
}

void TestLookups::timeFormat_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("minutes");
    // 7:05 PM is 19:05, so 19 * 60 + 5 = 1145.
    QTest::newRow("12-hour") << "7:05 PM" << 1145;
    QTest::newRow("midnight") << "12:00 AM" << 0;
    // Seconds are dropped, not rounded: 23:59:59 stays at 1439 and does not reach 1440.
    QTest::newRow("24-hour with seconds") << "23:59:59" << 1439;
    QTest::newRow("date and time") << "4/24/2026 7:01:02 PM" << 1141;
    QTest::newRow("date alone") << "4/24/2026" << 0;
    // Unreadable and empty text both count as 0, the same result as midnight, so a caller cannot
    // tell them apart from the number.
    QTest::newRow("no time") << "late" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestLookups::timeFormat()
{
    QFETCH(QString, time);
    QFETCH(int, minutes);
    QCOMPARE(Functions().ctDaysTimeFormat(time), minutes);
}

void TestLookups::statusCombo()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"), 1);
    Functions().cboFillStatus(&combo);
    QCOMPARE(Items(combo), (QStringList{"In=11", "Out=12", "Lunch=13", "=14"}));
}

void TestLookups::setStatus_data()
{
    QTest::addColumn<QList<int>>("data");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("statusSys");
    QTest::addColumn<bool>("selectIfNotFound");
    QTest::addColumn<int>("expected");

    // The key 7 appears at index 1 and again at index 3; the "found" row expects the first of
    // them.
    const QList<int> data = {5, 7, 9, 7};
    QTest::newRow("found") << data << -1 << 7 << false << 1;
    QTest::newRow("found, replacing a selection") << data << 2 << 5 << true << 0;
    // The fallback to the first item needs both conditions: nothing selected beforehand and
    // selectIfNotFound set.
    QTest::newRow("not found, nothing selected") << data << -1 << 42 << true << 0;
    QTest::newRow("not found, left unselected") << data << -1 << 42 << false << -1;
    // An existing selection outranks the fallback, so index 2 stays although selectIfNotFound is
    // true.
    QTest::newRow("not found, selection kept") << data << 2 << 42 << true << 2;
    QTest::newRow("not found, selection kept either way") << data << 2 << 42 << false << 2;
    // With no items there is no first one to fall back on, and the index stays at -1.
    QTest::newRow("empty combo") << QList<int>{} << -1 << 42 << true << -1;
}

void TestLookups::setStatus()
{
    QFETCH(QList<int>, data);
    QFETCH(int, selected);
    QFETCH(int, statusSys);
    QFETCH(bool, selectIfNotFound);
    QFETCH(int, expected);
    QComboBox combo;
    for (int value : data)
        combo.addItem(QString::number(value), value);
    // Set after the items are in, because QComboBox selects the first item by itself when an empty
    // combo gets one; the -1 rows have to undo that.
    combo.setCurrentIndex(selected);
    QCOMPARE(combo.currentIndex(), selected);

    Functions().cboSetStatus(&combo, statusSys, selectIfNotFound);
    QCOMPARE(combo.currentIndex(), expected);
}

void TestLookups::statusName_data()
{
    QTest::addColumn<int>("statusSys");
    QTest::addColumn<QString>("name");
    QTest::newRow("In") << 11 << "In";
    QTest::newRow("Lunch") << 13 << "Lunch";
    // An empty text and an unknown key are treated alike: both are answered with "Out".
    QTest::newRow("empty text") << 14 << "Out";
    QTest::newRow("not in the list") << 99 << "Out";
}

void TestLookups::statusName()
{
    QFETCH(int, statusSys);
    QFETCH(QString, name);
    QCOMPARE(Functions().GetStatusName(statusSys), name);
}

void TestLookups::mobileCarriers()
{
    QComboBox combo;

    // No answer: nothing kept, and the next call asks again.
    m_server.SetResponder(
        [](const LocalHttpServer::Request&) { return LocalHttpServer::Answer::Broken("<xml"); });
    // The broken answer must not be cached as an empty list, otherwise the second call below would
    // send nothing.
    Functions().cboFillMobileCarriers(&combo);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(m_server.Statements(), QStringList{QStringLiteral("EXEC qv_GetMobileCarriers ")});

    rowset::Recordset carriers(
        {"MobileCarrierSys", "MobileCarrierName", "MobileCarrierEmailDomain"});
    carriers.AddRow({8, "Verizon", "vtext.com"});
    carriers.AddRow({3, "T-Mobile", "tmomail.net"});
    // Repeats key 8. The first row with a key wins, so "Verizon again" appears neither in the
    // combo nor in the kept collection.
    carriers.AddRow({8, "Verizon again", "other.example"});
    // 70000 is beyond the range of a 16-bit key, and the row is left out.
    carriers.AddRow({70000, "Too large", "x.example"});
    // A key sent as text is converted to 5, the name loses its surrounding blanks, and a null
    // domain is kept as an empty string.
    carriers.AddRow({"5", " Cricket ", QVariant()});
    m_server.AnswerWith(carriers);
    combo.addItem(QStringLiteral("stale"), 1);
    Functions().cboFillMobileCarriers(&combo);
    const QStringList expected = {"Verizon=8", "T-Mobile=3", "Cricket=5"};
    QCOMPARE(Items(combo), expected);
    // One request for the failed attempt and one for this answer.
    QCOMPARE(m_server.Requests().size(), 2);
    const auto& kept = QVFunctionsLookups::colMobileCarriers();
    QCOMPARE(kept.Count(), 3);
    QCOMPARE(kept.Item(QStringLiteral("8"))->MobileCarrierEmailDomain, QStringLiteral("vtext.com"));
    QCOMPARE(kept.Item(QStringLiteral("5"))->MobileCarrierEmailDomain, QString());

    // Kept for the run: no further request.
    QComboBox other;
    Functions().cboFillMobileCarriers(&other);
    Functions().cboFillMobileCarriers(&combo);
    QCOMPARE(Items(other), expected);
    QCOMPARE(Items(combo), expected);
    QCOMPARE(m_server.Requests().size(), 2);
}

void TestLookups::spin_data()
{
    QTest::addColumn<QString>("time");
    // The caret picks the part that steps in "hh:mm AP": positions 0 to 2 the hour, 3 to 5 the
    // minutes, 6 to 8 the AM/PM marker.
    QTest::addColumn<int>("selStart");
    QTest::addColumn<bool>("halfHours");
    // 0 steps up and 1 steps down; the "half: 10 down" row shows that 2 steps down as well.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("shown");
    // Start and end of the part that stays selected after the step, joined by "|", which lets the
    // next step act on the same part.
    QTest::addColumn<QString>("tag");

    QTest::newRow("hour up") << "9:05" << 0 << false << 0 << "10:05 AM"
                             << "0|2";
    // The hour wraps within the day and leaves the minutes alone: 23:15 becomes 0:15, shown as
    // 12:15 AM.
    QTest::newRow("hour 23 up") << "23:15" << 1 << false << 0 << "12:15 AM"
                                << "0|2";
    QTest::newRow("hour 0 down") << "0:15" << 2 << true << 1 << "11:15 PM"
                                 << "0|2";
    // Half-hour mode moves to the next half-hour mark instead of adding 30 minutes: 9:15 goes up
    // to 9:30, and 9:45 up to 10:00 or down to 9:30.
    QTest::newRow("half: 15 up") << "9:15" << 3 << true << 0 << "09:30 AM"
                                 << "3|5";
    QTest::newRow("half: 30 up") << "9:30" << 4 << true << 0 << "10:00 AM"
                                 << "3|5";
    QTest::newRow("half: 45 up") << "9:45" << 5 << true << 0 << "10:00 AM"
                                 << "3|5";
    QTest::newRow("half: 45 down") << "9:45" << 3 << true << 1 << "09:30 AM"
                                   << "3|5";
    QTest::newRow("half: 30 down") << "9:30" << 3 << true << 1 << "09:00 AM"
                                   << "3|5";
    QTest::newRow("half: 10 down") << "9:10" << 3 << true << 2 << "09:00 AM"
                                   << "3|5";
    QTest::newRow("half: 0 down") << "9:00" << 3 << true << 1 << "08:30 AM"
                                  << "3|5";
    QTest::newRow("half: 0:00 down") << "0:00" << 3 << true << 1 << "11:30 PM"
                                     << "3|5";
    QTest::newRow("minute up") << "9:05" << 4 << false << 0 << "09:06 AM"
                               << "3|5";
    QTest::newRow("minute down") << "9:05" << 4 << false << 1 << "09:04 AM"
                                 << "3|5";
    // Unlike the hour step, a minute step carries into the hour and on past midnight.
    QTest::newRow("23:59 up") << "23:59" << 3 << false << 0 << "12:00 AM"
                              << "3|5";
    QTest::newRow("0:00 down") << "0:00" << 5 << false << 1 << "11:59 PM"
                               << "3|5";
    // On the marker both directions do the same and move the time by twelve hours: 12:30 becomes
    // 0:30, and 13:15 becomes 1:15.
    QTest::newRow("marker on 12:30") << "12:30" << 6 << false << 0 << "12:30 AM"
                                     << "6|8";
    QTest::newRow("marker on 0:30") << "0:30" << 7 << false << 1 << "12:30 PM"
                                    << "6|8";
    QTest::newRow("marker on 13:15") << "13:15" << 8 << true << 0 << "01:15 AM"
                                     << "6|8";
    // An empty control counts as midnight, so one hour up gives 1:00.
    QTest::newRow("empty control") << "" << 0 << false << 0 << "01:00 AM"
                                   << "0|2";
}

void TestLookups::spin()
{
    QFETCH(QString, time);
    QFETCH(int, selStart);
    QFETCH(bool, halfHours);
    QFETCH(int, button);
    QFETCH(QString, shown);
    QFETCH(QString, tag);
    QVMain::Settings().RoundReturnTimeReg = halfHours;
    ctDEdit control;
    control.SetText(time);
    // Equal start and end give a bare caret, so the function has to extend it to the whole part
    // itself.
    control.SetSelection(selStart, selStart);

    Functions().ctDEditSpin(&control, qint16(button));

    QCOMPARE(control.Text(), shown);
    QCOMPARE(control.Tag, tag);
    // The expected selection is taken from the tag, so the tag and the real selection cannot drift
    // apart: for "3|5" and "09:06 AM" the selected text has to be "06".
    const QStringList range = tag.split(QLatin1Char('|'));
    QCOMPARE(control.SelStart(), range.at(0).toInt());
    QCOMPARE(control.SelEnd(), range.at(1).toInt());
    QCOMPARE(control.findChild<QLineEdit*>()->selectedText(), shown.mid(range.at(0).toInt(), 2));
}

void TestLookups::spinFromKeysAndButtons()
{
    ctDEdit control;
    // The control only emits the signal; the stepping happens in ctDEditSpin(), so this connection
    // is what makes keys and wheel change the time.
    connect(&control, &ctDEdit::Spin,
            [&control](qint16 nButton) { Functions().ctDEditSpin(&control, nButton); });
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    control.SetText(QStringLiteral("9:05 AM"));

    // The caret in the minutes: Up steps them, Down steps them back and beyond.
    control.findChild<QLineEdit*>()->setCursorPosition(4);
    QTest::keyClick(&control, Qt::Key_Up);
    QCOMPARE(control.Text(), QStringLiteral("09:06 AM"));
    // Two steps down from 9:06 pass 9:05 and reach 9:04, which works only if the minutes stay the
    // active part after each step.
    QTest::keyClick(&control, Qt::Key_Down);
    QTest::keyClick(&control, Qt::Key_Down);
    QCOMPARE(control.Text(), QStringLiteral("09:04 AM"));
    QCOMPARE(control.Tag, QStringLiteral("3|5"));

    // The hours selected: the wheel steps them.
    control.SetSelection(0, 2);
    // An angle delta of 120 is one notch of a common wheel, turned away from the user, and should
    // count as a single step up.
    QWheelEvent wheel(QPointF(5, 5), control.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&control, &wheel);
    QCOMPARE(control.Text(), QStringLiteral("10:04 AM"));
    QCOMPARE(control.Tag, QStringLiteral("0|2"));
}

void TestLookups::timeEditText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as the spin writes it") << "9:5"
                                           << "09:05 AM";
    QTest::newRow("afternoon") << "21:40"
                               << "09:40 PM";
    QTest::newRow("with marker") << "12:00am"
                                 << "12:00 AM";
    QTest::newRow("seconds") << "7:01:02 PM"
                             << "07:01 PM";
    // Empty text clears the control, whereas text that cannot be read as a time leaves the earlier
    // value standing.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no time keeps the old one") << "soon"
                                               << "08:15 AM";
    QTest::newRow("hour out of range") << "25:00"
                                       << "08:15 AM";
    // An hour of 13 is refused together with a marker, although "21:40" without one is accepted.
    QTest::newRow("13 with a marker") << "13:00 PM"
                                      << "08:15 AM";
}

void TestLookups::timeEditText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ctDEdit control;
    // Gives the control a known value first, the 08:15 AM that the refused rows fall back to.
    control.SetText(QStringLiteral("8:15"));
    control.SetText(text);
    QCOMPARE(control.Text(), shown);
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
