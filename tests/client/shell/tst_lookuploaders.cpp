/*
 * Runs the list loaders of modQVMain against a local recording gateway with canned rowsets, then
 * compares the statements sent, the lists that result and the combos filled from them. The rowsets
 * are registered once in initTestCase and stay installed for the slots after it. The lists, the
 * settings and the active user are global state that outlives a slot, so the combo slots load the
 * list they need themselves and do not rely on an earlier slot having run.
 */
#include "QVAccounts.h"
#include "QVDays.h"
#include "QVGroup.h"
#include "QVLocation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVOrganizationOperationHours.h"
#include "QVResource.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusType.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SignInAnswers.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QtTest>

// The organisation's lists filled from canned rowsets: the statement of each loader, the order
// and keys of the records, and the location and account combos filled from them.
class tst_LookupLoaders : public QObject
{
    Q_OBJECT

private:
    RecordingGateway server;
    SignInAnswers answers;

    // Walks the list in its own iteration order and collects the text that the callback gives for
    // each record, so one comparison covers both the order and the members. The callback is a
    // plain function pointer, so a lambda passed in must capture nothing, and the calls spell out
    // T because a lambda cannot be deduced against a function pointer type.
    template <class T>
    static QStringList keys(const QVCollection<T>& list, QString (*text)(const T&))
    {
        QStringList result;
        for (const auto& record : list)
            result << text(*record);
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.Start());
        QVMain::Settings().SetWebAddress(server.Address());
        // An error report raised during the run ends in this empty sender and goes no further.
        modQVErrorManagement::SetReportSender([](QString&) {});
        // This is the 3 at the end of the statements compared in loadersFillTheLists; the Days
        // statement is the one that does not carry it.
        QVMain::ActiveOrganization().OrganizationSys = 3;
        // Key 12 comes twice with different texts, and ahead of 11. Three rows must therefore give
        // two records, "Out" and then "In", with "Out again" dropped.
        answers.Set(QStringLiteral("qv_GetAvailableStatuses"),
                    {"StatusSys", "StatusTypeSys", "Status"},
                    {{12, 2, "Out"}, {11, 1, "In"}, {12, 2, "Out again"}});
        answers.Set(QStringLiteral("qv_GetAvailableStatusTypes"),
                    {"StatusTypeSys", "StatusTypeName"}, {{1, "In"}, {2, "Out"}});
        answers.Set(QStringLiteral("qv_GetOrganizationGroups"), {"GroupSys", "Name"},
                    {{9, "Sales"}, {5, "Support"}});
        answers.Set(QStringLiteral("qv_GetOrganizationLocations"),
                    {"OrganizationLocationSys", "LocationName"},
                    {{22, "Warehouse"}, {21, "Head Office"}});
        // Account 32 has an empty name, so four rows give three entries in the list.
        answers.Set(QStringLiteral("qv_GetAccounts"), {"AccountSys", "AccountName"},
                    {{31, "zeta"}, {32, ""}, {33, "Alpha"}, {34, "beta"}});
        answers.Set(QStringLiteral("Days"), {"DaySys", "DayLongName", "DayShortName"},
                    {{1, "Monday", "Mon"}, {2, "Tuesday", "Tue"}});
        answers.Set(QStringLiteral("qv_GetOrganizationOperationHours"),
                    {"OrganizationOperationHourSys", "DaySys", "startTime", "endTime"},
                    {{4, 1, "8:00 AM", "5:00 PM"}});
        // The two rows are keyed differently: the one with blnResourceType 1 by its type, as T6,
        // and the other by its ResourceSys, as R8. The prefixes keep a type and a resource of
        // equal number apart.
        answers.Set(QStringLiteral("qv_GetResourceList"),
                    {"blnResourceType", "ResourceSys", "ResourceTypeSys", "ResourceName"},
                    {{1, 0, 6, "Rooms"}, {0, 8, 6, "Room 1"}});
        answers.Install(server);
    }

    void loadersFillTheLists()
    {
        using namespace modQVMain;
        // The comparison below takes in the complete list of statements since the server started,
        // so the order of these calls has to match it, and an additional request from a loader
        // would fail it as well.
        LoadAvailableStatuses();
        LoadAvailableStatusTypes();
        LoadAvailableGroups();
        LoadAvailableLocations();
        LoadAvailableAccounts();
        LoadDays();
        LoadOrganizationOperationHours();
        LoadAvailableResources();
        // The text is compared exactly, and the loaders differ in using EXEC or EXECUTE.
        QCOMPARE(server.Statements(),
                 (QStringList{
                     "EXEC qv_GetAvailableStatuses 3", "EXECUTE qv_GetAvailableStatusTypes 3",
                     "EXEC qv_GetOrganizationGroups 3", "EXEC qv_GetOrganizationLocations 3",
                     "EXEC qv_GetAccounts 3", "SELECT * FROM Days ORDER BY DaySys",
                     "EXEC qv_GetOrganizationOperationHours 3", "EXECUTE qv_GetResourceList 3"}));

        // The server's order; a repeated key is skipped.
        QCOMPARE(
            keys<QVStatus>(colAvailableStatuses(), [](const QVStatus& s) { return s.StatusText; }),
            (QStringList{"Out", "In"}));
        QCOMPARE(colAvailableStatuses().Item(QStringLiteral("11"))->StatusText,
                 QStringLiteral("In"));
        QCOMPARE(colAvailableStatusTypes().Item(QStringLiteral("2"))->StatusTypeName,
                 QStringLiteral("Out"));
        // Given a number, Item goes by position counted from 1; given a string it goes by key. The
        // first group is the row with GroupSys 9, and group keys carry the prefix KEY where the
        // status lists use the bare number.
        QCOMPARE(colAvailableGroups().Item(1)->Key(), QStringLiteral("KEY9"));
        QCOMPARE(colAvailableLocations().Item(QStringLiteral("21"))->LocationName,
                 QStringLiteral("Head Office"));
        // Accounts without a name are left out, the rest sorted by name regardless of case.
        QCOMPARE(keys<QVAccounts>(colAvailableAccounts(),
                                  [](const QVAccounts& a) { return a.AccountName; }),
                 (QStringList{"Alpha", "beta", "zeta"}));
        QVERIFY(colAvailableAccounts().Contains(QStringLiteral("34")));
        QCOMPARE(colDays().Item(QStringLiteral("2"))->DayShortName, QStringLiteral("Tue"));
        QCOMPARE(colOrganizationOperationHours().Item(QStringLiteral("4"))->DaySys, 1);
        QCOMPARE(
            keys<QVResource>(colAvailableResources(), [](const QVResource& r) { return r.Key(); }),
            (QStringList{"T6", "R8"}));
        // A missing key gives a result that tests false, so callers can ask for a group without
        // knowing whether it exists.
        QVERIFY(GetCollectionItem(colAvailableGroups(), QStringLiteral("KEY5")));
        QVERIFY(!GetCollectionItem(colAvailableGroups(), QStringLiteral("KEY6")));

        // A second load replaces the list, it does not add to it.
        LoadAvailableStatuses();
        QCOMPARE(colAvailableStatuses().Count(), 2);
    }

    // The location items keep the server's order, Warehouse (22) before Head Office (21), behind
    // one leading entry: "<All>" in the rows without noAll, "<None>" in those with addNone.
    void locationCombo_data()
    {
        QTest::addColumn<bool>("noAll");
        QTest::addColumn<bool>("addNone");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("ownLocation");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("selected");
        const QStringList all = {"<All>", "Warehouse", "Head Office"};
        // The setting 21 wins over the user's own location 22.
        QTest::newRow("setting chosen") << false << false << 21 << 22 << all << "Head Office";
        // 0 sets no filter: the board shows every location.
        QTest::newRow("0 keeps <All>") << false << false << 0 << 22 << all << "<All>";
        QTest::newRow("all") << false << false << -1 << 22 << all << "<All>";
        QTest::newRow("unknown stays on the first") << false << false << 99 << 22 << all << "<All>";
        QTest::newRow("status dialog: none, no all")
            << true << true << 0 << 0 << QStringList{"<None>", "Warehouse", "Head Office"}
            << "<None>";
        // The own location counts here because noAll and addNone are set and the setting is 0. The
        // same pair of 0 and 22 without those flags leaves "<All>" selected, as the second row
        // shows.
        QTest::newRow("status dialog: 0 is the user's own")
            << true << true << 0 << 22 << QStringList{"<None>", "Warehouse", "Head Office"}
            << "Warehouse";
    }
    void locationCombo()
    {
        QFETCH(bool, noAll);
        QFETCH(bool, addNone);
        QFETCH(int, setting);
        QFETCH(int, ownLocation);
        QFETCH(QStringList, items);
        QFETCH(QString, selected);
        modQVMain::LoadAvailableLocations();
        QVMain::Settings().SetOrganizationLocationSys(setting);
        QVMain::ActiveUser().SetLocation(ownLocation, QString());
        QComboBox combo;
        // LoadLocationCombo has to empty the combo before filling it, or this entry would turn up
        // in the items compared below.
        combo.addItem(QStringLiteral("stale"));
        modQVMain::LoadLocationCombo(&combo, noAll, addNone);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown << combo.itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(combo.currentText(), selected);
    }

    // Three named accounts and a leading entry with the data -1 make four items. Qt selects the
    // first item added to an empty combo by itself, so ending with the index -1 takes a deliberate
    // step in LoadAccountsCombo.
    void accountsCombo()
    {
        modQVMain::LoadAvailableAccounts();
        QComboBox combo;
        modQVMain::LoadAccountsCombo(&combo, false);
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.itemData(0).toInt(), -1);
        QCOMPARE(combo.itemText(1), QStringLiteral("Alpha"));
        QCOMPARE(combo.currentIndex(), -1);
    }
};

QTEST_MAIN(tst_LookupLoaders)
#include "tst_lookuploaders.moc"
