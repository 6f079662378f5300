// The rules of the organisation tabs as units: the settings partner rules, the rows shown,
// the settings statement, and the status definitions' pictures, return times and statements.

#include "OrganizationSettingsRules.h"
#include "QVMain.h"
#include "StatusDefinition.h"

#include <QTest>

using admin::SettingChange;
using Changes = QList<SettingChange>;
// QTest keeps each data column as a meta type value and QFETCH reads it back the same way, so the
// list is declared as one here.
Q_DECLARE_METATYPE(Changes)
using States = QList<admin::SettingState>;
Q_DECLARE_METATYPE(States)

class tst_OrgAdminRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the column just edited, its new state and the changes expected on other rows.
    // ShowLocation may be on only while ShowLocationWithStatus is on, so the pair has one rule for
    // each way of breaking that: ticking the first ticks the second, and clearing the second
    // clears the first.
    void partnerRules_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("state");
        QTest::addColumn<Changes>("changes");
        QTest::newRow("location ticked")
            << "ShowLocation" << 1 << Changes{{"ShowLocationWithStatus", 1}};
        QTest::newRow("location for update cleared")
            << "ShowLocationWithStatus" << 0 << Changes{{"ShowLocation", 0}};
        // The customer pair follows the same scheme as the location pair: the comment setting
        // needs the update setting, so ticking the one ticks the other and clearing the other
        // clears the one.
        QTest::newRow("customer location in comment")
            << "ShowCustomerLocationInStatusComment" << 1
            << Changes{{"ShowCustomerLocationWithStatus", 1}};
        QTest::newRow("customer location for update")
            << "ShowCustomerLocationWithStatus" << 0
            << Changes{{"ShowCustomerLocationInStatusComment", 0}};
        // Two partners change at once. The expected list is compared element by element, so the
        // rule has to name AllowAutoFutureStatusUpdate before DisableCalendarSync.
        QTest::newRow("future status disabled ticked")
            << "FutureStatusDisabled" << 1
            << Changes{{"AllowAutoFutureStatusUpdate", 0}, {"DisableCalendarSync", 1}};
        // Clearing restores nothing: the two partners keep the state that the ticking gave them.
        QTest::newRow("future status disabled cleared") << "FutureStatusDisabled" << 0 << Changes{};
        QTest::newRow("automatic updates ticked")
            << "AllowAutoFutureStatusUpdate" << 1 << Changes{{"FutureStatusDisabled", 0}};
        QTest::newRow("automatic updates cleared")
            << "AllowAutoFutureStatusUpdate" << 0 << Changes{};
        // The reverse of the ticking rule. FutureStatusDisabled requires DisableCalendarSync to be
        // 1, so setting that to 0 must also turn FutureStatusDisabled off.
        QTest::newRow("calendar sync cleared")
            << "DisableCalendarSync" << 0 << Changes{{"FutureStatusDisabled", 0}};
        QTest::newRow("calendar sync ticked") << "DisableCalendarSync" << 1 << Changes{};
        // The two counter columns exclude each other, so ticking either clears the other. Clearing
        // one does not tick the other, which means both may be off.
        QTest::newRow("admins' counter ticked")
            << "ShowCounterColAdmins" << 1 << Changes{{"ShowCounterColAllUsers", 0}};
        QTest::newRow("everyone's counter ticked")
            << "ShowCounterColAllUsers" << 1 << Changes{{"ShowCounterColAdmins", 0}};
        QTest::newRow("a counter cleared") << "ShowCounterColAllUsers" << 0 << Changes{};
        // Column names are matched exactly: the lower-case spelling of ShowLocation finds no rule
        // and gives an empty list.
        QTest::newRow("case counts") << "showlocation" << 1 << Changes{};
        QTest::newRow("any other row") << "ChatDisabled" << 1 << Changes{};
    }
    // After the direct comparison each produced change is fed back in as if it were an edit. A
    // follow-up on the edited column must carry the state just set, and one on another column must
    // already be in the list. Two rules that kept switching each other back would fail here.
    void partnerRules()
    {
        QFETCH(QString, column);
        QFETCH(int, state);
        QFETCH(Changes, changes);
        QCOMPARE(admin::SettingsRuleChanges(column, qint16(state)), changes);
        // A rule applied to what another rule produced changes nothing further.
        for (const SettingChange& change : changes)
            for (const SettingChange& next :
                 admin::SettingsRuleChanges(change.column, change.state))
                QVERIFY(next.column == column
                            ? next.state == state
                            : std::find(changes.begin(), changes.end(), next) != changes.end());
    }

    // The counts show where the hosting rule applies: 32 rows less 29 is 3, and 16 less 13 is 3 as
    // well, so the three rows kept for an intranet all stand among the first sixteen.
    void rowsShown_data()
    {
        QTest::addColumn<bool>("intranet");
        QTest::addColumn<bool>("everyColumn");
        QTest::addColumn<int>("rows");
        QTest::newRow("hosted, every column") << false << true << 29;
        QTest::newRow("intranet, every column") << true << true << 32;
        QTest::newRow("hosted, only the first sixteen columns") << false << false << 13;
        QTest::newRow("intranet, only the first sixteen columns") << true << false << 16;
    }
    // The third argument of SettingRowShown is true for all 32 rows when everyColumn is set, and
    // otherwise for indexes 0 to 15 alone.
    void rowsShown()
    {
        QFETCH(bool, intranet);
        QFETCH(bool, everyColumn);
        QFETCH(int, rows);
        const auto& all = admin::OrganizationSettingRows();
        // A failed QCOMPARE leaves the function, so a shorter list never reaches the read of index
        // 26 below.
        QCOMPARE(all.size(), 32);
        int shown = 0;
        for (int i = 0; i < all.size(); ++i)
            shown += admin::SettingRowShown(all[i], intranet, everyColumn || i < 16) ? 1 : 0;
        QCOMPARE(shown, rows);
        // The counts would stay the same if rows were reordered within their group. This pins one
        // caption to its index.
        QCOMPARE(QString::fromLatin1(all[26].caption),
                 QStringLiteral("Change Statuses to \"In\" After Return Time Passes"));
    }

    // A SettingState is written here as column, old state, new state. A row enters the statement
    // when the two states differ, and the new one is what gets written.
    void settingsStatement_data()
    {
        using admin::SettingState;
        QTest::addColumn<States>("rows");
        QTest::addColumn<bool>("addressChanged");
        QTest::addColumn<QString>("statement");
        const States unchanged = {{"ChatDisabled", 1, 1}, {"SortOrder", 0, 0}};
        QTest::newRow("nothing changed") << unchanged << false << QString();
        QTest::newRow("only the address")
            << unchanged << true
            << "UPDATE OrganizationSettings SET SupportToEmail = 'help@example.org' WHERE "
               "OrganizationSys = 12";
        // SortOrder goes from 0 to 1 and ShowLocation from 1 to 0, so both are written.
        // ChatDisabled is 1 before and after and drops out without leaving a stray comma.
        QTest::newRow("changed rows alone, in list order")
            << States{{"SortOrder", 0, 1}, {"ChatDisabled", 1, 1}, {"ShowLocation", 1, 0}} << false
            << "UPDATE OrganizationSettings SET SortOrder = 1, ShowLocation = 0 WHERE "
               "OrganizationSys = 12";
        // The address follows the setting rows. It is handed over with its quotes already on and
        // goes into the text as it stands.
        QTest::newRow("rows and address")
            << States{{"EncryptChat", 0, 1}} << true
            << "UPDATE OrganizationSettings SET EncryptChat = 1, SupportToEmail = "
               "'help@example.org' WHERE OrganizationSys = 12";
        QTest::newRow("a row without a column is never written")
            << States{{"", 0, 1}} << false << QString();
    }
    void settingsStatement()
    {
        QFETCH(States, rows);
        QFETCH(bool, addressChanged);
        QFETCH(QString, statement);
        QCOMPARE(admin::SettingsUpdateStatement(rows, addressChanged,
                                                QStringLiteral("'help@example.org'"), 12),
                 statement);
    }

    // The picture is chosen by the first test that matches, so several rows hold names that fit
    // two tests and fix which one wins. Here type 1 decides before the name is looked at: Lunch
    // gives 1, while the same name under type 3 gives 2.
    void pictures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("picture");
        QTest::newRow("the In type comes first") << 1 << "Lunch" << 1;
        QTest::newRow("lunch") << 3 << "Lunch" << 2;
        QTest::newRow("dinner") << 3 << "Team DINNER" << 2;
        QTest::newRow("conference call") << 2 << "Conference call" << 3;
        // Names are searched for a piece of text, not for whole words, so the end of Recall is
        // enough for picture 3.
        QTest::newRow("recall holds call") << 2 << "Recall" << 3;
        QTest::newRow("vacation before trip") << 2 << "Holiday travel" << 4;
        QTest::newRow("business trip") << 2 << "Business Trip" << 5;
        // Home Office also contains home. The longer phrase has to be tested first, or this row
        // would give 7 instead of 6.
        QTest::newRow("home office") << 2 << "Home Office" << 6;
        QTest::newRow("home") << 2 << "Working from home" << 7;
        QTest::newRow("none") << 2 << "Jury Duty" << 8;
    }
    void pictures()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, picture);
        QCOMPARE(admin::StatusPicture(type, name), picture);
    }

    // Each row checks the cell text and the split into hours and minutes. A part that is zero is
    // left out of the text, as 7200 seconds show with 2 Hours, and a part of one takes the
    // singular.
    void returnTimes_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::newRow("5400") << true << 5400 << "1 Hour 30 Minutes" << 1 << 30;
        QTest::newRow("7200") << true << 7200 << "2 Hours" << 2 << 0;
        QTest::newRow("1800") << true << 1800 << "30 Minutes" << 0 << 30;
        QTest::newRow("60") << true << 60 << "1 Minute" << 0 << 1;
        QTest::newRow("3660") << true << 3660 << "1 Hour 1 Minute" << 1 << 1;
        QTest::newRow("45") << true << 45 << "" << 0 << 0;
        // 400000 seconds hold 111 whole hours, but the hours stop at 99. Those take 356400
        // seconds, and the 43600 left over make 726 whole minutes, so the minutes can exceed 59.
        QTest::newRow("400000 caps the hours")
            << true << 400000 << "99 Hours 726 Minutes" << 99 << 726;
        QTest::newRow("flag with no duration") << true << 0 << "Unknown" << 0 << 0;
        // The flag governs the text alone. SplitDuration does not receive it and still gives 1 and
        // 30 for 5400 seconds.
        QTest::newRow("no flag") << false << 5400 << "" << 1 << 30;
    }
    void returnTimes()
    {
        QFETCH(bool, flag);
        QFETCH(int, seconds);
        QFETCH(QString, cell);
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QCOMPARE(admin::ReturnTimeText(flag, seconds), cell);
        const admin::HoursMinutes split = admin::SplitDuration(seconds);
        QCOMPARE(split.hours, hours);
        QCOMPARE(split.minutes, minutes);
    }

    // The duration is sent in seconds, so 1 hour and 30 minutes become 3600 + 1800 = 5400. A key
    // of 0 stands for a new status and is sent as NULL.
    void statusStatements_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<QString>("statement");
        QTest::newRow("new Lunch")
            << 0 << "Lunch"
            << "1"
            << "30" << false
            << "EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 3, 12, 1, NULL, '00FF00', NULL, NULL, "
               "1, 5400, 1, 1, 1, 'FF0000', 0";
        // An existing key is sent in quotes. The name loses its outer blanks and has its
        // apostrophe doubled, since a single one would end the SQL string early.
        QTest::newRow("quoted key, trimmed name with a quote")
            << 17 << "  Bob's  "
            << "2"
            << "" << false
            << "EXEC qv_InsertUpdateStatuses '17', 'Bob''s', 3, 12, 1, NULL, '00FF00', NULL, "
               "NULL, 1, 7200, 1, 1, 1, 'FF0000', 0";
        // Minutes are not held to 59: 90 of them give 5400 seconds, the same as 1 hour 30.
        QTest::newRow("minutes alone") << 0 << "A"
                                       << ""
                                       << "90" << false
                                       << "EXEC qv_InsertUpdateStatuses NULL, 'A', 3, 12, 1, "
                                          "NULL, '00FF00', NULL, NULL, 1, 5400, 1, 1, 1, "
                                          "'FF0000', 0";
        QTest::newRow("unknown") << 0 << "A"
                                 << ""
                                 << "" << true
                                 << "EXEC qv_InsertUpdateStatuses NULL, 'A', 3, 12, 1, NULL, "
                                    "'00FF00', NULL, NULL, 1, NULL, 1, 1, 1, 'FF0000', 0";
        // A duration of zero is sent as NULL with the flag still 1, which is the very statement
        // that Unknown produces.
        QTest::newRow("zero duration") << 0 << "A"
                                       << "0"
                                       << "0" << false
                                       << "EXEC qv_InsertUpdateStatuses NULL, 'A', 3, 12, 1, "
                                          "NULL, '00FF00', NULL, NULL, 1, NULL, 1, 1, 1, "
                                          "'FF0000', 0";
        // The duration is NULL here too. Only the flag before it, now 0, tells a status without a
        // default from one whose return time is unknown.
        QTest::newRow("no default return time")
            << 0 << "A"
            << ""
            << "" << false
            << "EXEC qv_InsertUpdateStatuses NULL, 'A', 3, 12, 1, NULL, '00FF00', NULL, NULL, 0, "
               "NULL, 1, 1, 1, 'FF0000', 0";
    }
    // Everything but the key, the name and the duration is fixed, so a difference between two
    // rows' statements comes from those fields.
    void statusStatements()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(bool, unknown);
        QFETCH(QString, statement);
        admin::StatusEntry entry;
        entry.StatusSys = key;
        entry.Status = name;
        entry.StatusTypeSys = 3;
        entry.OrganizationSys = 12;
        entry.Paid = true;
        entry.ColorCode = QStringLiteral("00FF00");
        entry.HoursText = hours;
        entry.MinutesText = minutes;
        entry.Unknown = unknown;
        entry.DefaultReturnTimeCustomizable = true;
        entry.Counter = true;
        entry.CounterCustomizable = true;
        entry.CounterColorCode = QStringLiteral("FF0000");
        QCOMPARE(admin::StatusSaveStatement(QVMain::DataAccess(), entry), statement);
        // Deleting uses the same procedure as saving, with the key and a 1 in the ninth place,
        // where a save sends NULL.
        QCOMPARE(admin::StatusDeleteStatement(QVMain::DataAccess(), 17),
                 QStringLiteral("EXEC qv_InsertUpdateStatuses '17', NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, 1"));
    }
};

// The class is declared in this source file, so its generated meta object code has to be included
// below. QTest finds the slots through it and pairs each test with the slot of the same name
// ending in _data.
QTEST_MAIN(tst_OrgAdminRules)
#include "tst_orgadminrules.moc"
