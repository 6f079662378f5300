// Tabs 2 to 4 of the administration window against a recording gateway: the groups and
// locations panels, the status definitions and the company settings, with their statements
// byte for byte and a PNG of each tab.

#include "CutCells.h"
#include "DesktopScreen.h"
#include "FramedControls.h"
#include "OrgAdminGateway.h"
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVContact.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatusType.h"
#include "QVUser.h"
#include "Screens.h"
#include "SecurityObjects.h"
#include "SettingsFixture.h"
#include "ctList.h"
#include "frmQVAdmin.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Drives the administration form in the test process through its own buttons, lists and handlers,
// and compares what the gateway recorded, which boxes were shown and how the controls ended up.
// The gateway, the settings fixture and the QVMain globals are shared by the tests, so init() puts
// them back to known values before a test runs and cleanup() unloads the form after it. A test
// opens the form with window(), brings up a tab or calls its build method so that the lists are
// loaded, clears the recorded statements, then acts and compares. Answers that differ from the
// defaults have to be given before the action that asks for them.
class tst_AdminTabs : public QObject
{
    Q_OBJECT

    SettingsFixture fx;
    // Started once in initTestCase() and kept for the whole run. Its answers are matched latest
    // first, so a test overrides a default from init() by calling Answer() again with the same
    // procedure name.
    OrgAdminGateway gateway;

    // Builds an answer from column names and row values; the values of a row are matched to the
    // columns by position, so both lists have to stay in the same order.
    static rowset::Recordset rows(const QStringList& columns, const QList<QVector<QVariant>>& data)
    {
        rowset::Recordset rs(columns);
        for (const QVector<QVariant>& row : data)
            rs.AddRow(row);
        return rs;
    }

    // A one-row, one-column answer, the form in which the check procedures and the status writer
    // reply here: 0 means the name is free, 1 that it is taken. The number is sent as text.
    static rowset::Recordset exists(const QString& column, int value)
    {
        return rows({column}, {{QString::number(value)}});
    }

    // Status, StatusTypeSys, StatusTypeName, StatusSys, Paid, ColumnLocked, ColorCode,
    // DefaultReturnTime, DefaultReturnTimeDuration, DefaultReturnTimeCustomizable, Counter,
    // CounterCustomizable, CounterColorCode, RequireComment.
    static rowset::Recordset statuses()
    {
        // Three rows for three cases: a locked status, one with a real duration (5400 seconds,
        // shown as 1 hour 30 minutes), and one whose name holds separators and quotes, with an
        // empty colour, a null counter colour and a duration of 0 that is shown as "Unknown".
        // Several tests rely on the row order: 0 is In, 1 is Lunch.
        return rows(
            {"Status", "StatusTypeSys", "StatusTypeName", "StatusSys", "Paid", "ColumnLocked",
             "ColorCode", "DefaultReturnTime", "DefaultReturnTimeDuration",
             "DefaultReturnTimeCustomizable", "Counter", "CounterCustomizable", "CounterColorCode",
             "RequireComment"},
            {{"In", 1, "In", 1, 1, 1, "00FF00", 0, 0, 1, 0, 1, "FF0000", 0},
             {"Lunch", 3, "Out", 17, 1, 0, "FFFF00", 1, 5400, 1, 1, 1, "FF0000", 0},
             {"A|b \"quoted\"; name", 3, "Out", 18, 0, 0, "", 1, 0, 0, 1, 0, QVariant(), 1}});
    }

    // Every column of the rows shown whatever the answer holds, and two of the others.
    static rowset::Recordset settings(const QString& without = QString())
    {
        // With a column name given, that column is left out of the answer, which is how the tests
        // of an incomplete answer get their rowset. Without one the answer holds 17 columns.
        QStringList columns = {"SupportToEmail",         "AllowAutoFutureStatusUpdate",
                               "ChatDisabled",           "FutureStatusDisabled",
                               "DisableCalendarSync",    "ShowLocation",
                               "ShowLocationWithStatus", "SearchAllOrganizations",
                               "SignOutAllUsers",        "AllowReceptionistCommentEdit",
                               "NotificationsDisabled",  "DisableEditDeleteFutureStatus",
                               "HideStatusHistory",      "HideStatusHistoryForOtherUsers",
                               "PicturesDisabled",       "SortOrder",
                               "ShowLunchTimes"};
        // Matched to the columns by position. The odd values are there on purpose: the address has
        // blanks around it to show the trimming, ChatDisabled is the text "True" and must count as
        // checked, and SignOutAllUsers is 2, which must count as unchecked.
        QVector<QVariant> values = {" help@example.org ",
                                    1,
                                    QStringLiteral("True"),
                                    0,
                                    0,
                                    0,
                                    0,
                                    1,
                                    2,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
        // A name found in no column gives -1 and leaves both lists whole. Name and value are
        // removed at the same index, or the values after it would slide under the wrong columns.
        if (const qsizetype at = columns.indexOf(without); at >= 0) {
            columns.removeAt(at);
            values.removeAt(at);
        }
        return rows(columns, {values});
    }

    // Shows the form and hands out a reference to it. The reference must not be kept beyond the
    // test, because cleanup() unloads the form.
    static frmQVAdmin& window()
    {
        frmQVAdmin& f = frmQVAdmin::Form();
        f.show();
        return f;
    }

    static QList<QListWidgetItem*> items(QListWidget* list)
    {
        QList<QListWidgetItem*> all;
        for (int i = 0; i < list->count(); ++i)
            all << list->item(i);
        return all;
    }

private slots:
    // Runs once before the first test. The status types filled in here are not restored by init(),
    // so a test that changed them would change them for the tests after it.
    void initTestCase()
    {
        QVERIFY(gateway.Start());
        // Taken by reference: the form reads this shared collection, and a copy would leave it
        // unfilled.
        auto& types = modQVMain::colAvailableStatusTypes();
        types = QVCollection<QVStatusType>();
        // Three types, of which "Old" has a CurrentValue of 0. The type box on the status tab
        // therefore offers two entries: index 0 is In (1) and index 1 is Out (3).
        for (const auto& [sys, name, current] :
             QList<std::tuple<int, QString, int>>{{1, "In", 1}, {3, "Out", 1}, {4, "Old", 0}}) {
            auto type = std::make_shared<QVStatusType>();
            type->StatusTypeSys = sys;
            type->StatusTypeName = name;
            type->CurrentValue = quint8(current);
            types.Add(type, type->Key());
        }
    }

    // Runs before each test function and again before each of its data rows. The resets come
    // first, since they drop the answers an earlier test put over the defaults; the defaults are
    // then given anew.
    void init()
    {
        fx.Reset();
        gateway.Reset();
        QVMain::Settings().SetWebAddress(gateway.Address());
        fx.SetUser("WebAddress", gateway.Address());
        // The hosted case is the default. The setting outlives the form, so it is put back here
        // after the tests that switch the intranet rows on.
        QVMain::Settings().Intranet = false;
        // These numbers come back in the expected statements: 12 is the organisation and 45 the
        // user who makes the change, as in "qv_OrganizationGroupRemove 5,45".
        QVMain::ActiveOrganization().OrganizationSys = 12;
        QVMain::ActiveContact().OrganizationSys = 12;
        QVMain::ActiveContact().UserSys = 45;
        QVMain::ActiveUser().SetRights({rights::Administrator});
        gateway.Answer("qv_GetUserList", rowset::Recordset({"UserSys"}));
        // Four rows of which two are listed: the blank name and the null name drop out, and "
        // Support " loses its blanks. Entry 1 of the list is thus the fourth row, with key 7.
        gateway.Answer("qv_GetOrganizationGroups",
                       rows({"Name", "GroupSys"},
                            {{"Sales", 5}, {"  ", 6}, {QVariant(), 8}, {" Support ", 7}}));
        gateway.Answer("qv_GetOrganizationLocations",
                       rows({"LocationName", "OrganizationLocationSys"}, {{"Head Office", 3}}));
        // Names are free by default, so a save goes through unless a test answers 1 here.
        gateway.Answer("qv_OrganizationGroupCheckExists", exists("OrganizationGroupExists", 0));
        gateway.Answer("qv_OrganizationLocationCheckExists",
                       exists("OrganizationLocationExists", 0));
        gateway.Answer("qv_GetAvailableStatuses", statuses());
        gateway.Answer("qv_InsertUpdateStatuses", exists("StatusExists", 0));
        gateway.Answer("qv_GetOrganizationSettings", settings());
        // Navy comes first and is therefore the first swatch in the picker, which the test of a
        // new status clicks.
        gateway.Answer("sp_GetColorList",
                       rows({"ColorCode", "ColorName"}, {{"000080", "Navy"}, {"FF0000", "Red"}}));
    }

    // Qt Test calls this also after a failed check, which leaves the test function early, so the
    // next test does not inherit a form with an edit still open.
    void cleanup() { frmQVAdmin::Unload(); }

    // The lists leave out empty names and show the others trimmed, in the server's order.
    void groupsAndLocationsAreListed()
    {
        frmQVAdmin& f = window();
        // Bringing the tab forward is what loads its two lists; the statements checked next come
        // from this.
        f.ROZAdmin->SetCurrTab(frmQVAdmin::GroupsLocationsTab);
        QVERIFY(gateway.Statements().contains("EXEC qv_GetOrganizationGroups 12"));
        QVERIFY(gateway.Statements().contains("EXEC qv_GetOrganizationLocations 12"));
        QCOMPARE(f.lstGroupList->count(), 2);
        QCOMPARE(f.lstGroupList->item(1)->text(), QStringLiteral("Support"));
        // The key travels with the entry under Qt::UserRole, so it still belongs to the right
        // group after rows with empty names are left out: entry 1 carries 7, not 6.
        QCOMPARE(f.lstGroupList->item(1)->data(Qt::UserRole).toInt(), 7);
        QCOMPARE(f.lstLocationsList->count(), 1);
        // Loading selects nothing, so there is no group to edit yet and the name box stays closed
        // until a row is chosen.
        QVERIFY(!f.cmdEditGroup->isEnabled());
        QVERIFY(!f.txtGroupName->isEnabled());
        f.lstGroupList->setCurrentRow(1);
        QCOMPARE(f.txtGroupName->text(), QStringLiteral("Support"));
        QVERIFY(f.cmdEditGroup->isEnabled() && f.cmdDeleteGroup->isEnabled());
        // Lets the queued events run before the picture is taken.
        SettlePendingEvents();
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVAdmin-groups")));
    }

    // The expected statements come in the order check, write, reload. For a rename the check also
    // carries the key of the entry (5 or 3), for an add it does not. The group writers have a NULL
    // between name and organisation; the location writers have no such argument.
    void namesAreSaved_data()
    {
        QTest::addColumn<bool>("location");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("new group")
            << false << true
            << QStringList{"EXEC qv_OrganizationGroupCheckExists 'O''Brien',12",
                           "EXEC qv_OrganizationGroupAdd 'O''Brien',NULL,12,45",
                           "EXEC qv_GetOrganizationGroups 12"};
        QTest::newRow("renamed group")
            << false << false
            << QStringList{"EXEC qv_OrganizationGroupCheckExists 'O''Brien',12,5",
                           "EXEC qv_OrganizationGroupModify 5,'O''Brien',NULL,12,45",
                           "EXEC qv_GetOrganizationGroups 12"};
        QTest::newRow("new location")
            << true << true
            << QStringList{"EXEC qv_OrganizationLocationCheckExists 'O''Brien',12",
                           "EXEC qv_OrganizationLocationAdd 'O''Brien',12,45",
                           "EXEC qv_GetOrganizationLocations 12"};
        QTest::newRow("renamed location")
            << true << false
            << QStringList{"EXEC qv_OrganizationLocationCheckExists 'O''Brien',12,3",
                           "EXEC qv_OrganizationLocationModify 3,'O''Brien',12,45",
                           "EXEC qv_GetOrganizationLocations 12"};
    }
    // One body serves both halves of the tab, which work alike: the edit button opens a rename and
    // then saves it, while an add is opened by its New button and saved by that same edit button.
    void namesAreSaved()
    {
        QFETCH(bool, location);
        QFETCH(bool, adding);
        QFETCH(QStringList, statements);
        frmQVAdmin& f = window();
        // The lists are built directly, without bringing the tab forward. This has to come before
        // a row is selected, because the rename works on row 0.
        f.BuildManageGroups();
        f.BuildManageLocations();
        QListWidget* list = location ? f.lstLocationsList : f.lstGroupList;
        QLineEdit* name = location ? f.txtLocationName : f.txtGroupName;
        QPushButton* edit = location ? f.cmdEditLocation : f.cmdEditGroup;
        QPushButton* cancel = location ? f.cmdDeleteLocation : f.cmdDeleteGroup;
        if (adding) {
            (location ? f.cmdNewLocation : f.cmdNewGroup)->click();
            QVERIFY(location ? f.blnNewLocation : f.blnNewGroup);
        } else {
            list->setCurrentRow(0);
            edit->click();
            // A rename opens with text in the name box already selected, so that typing replaces
            // it.
            QVERIFY(name->hasSelectedText());
        }
        // While an add or a rename is open the delete button serves as Cancel, and the list is
        // locked so that the entry being edited cannot change underneath.
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(!list->isEnabled() && name->isEnabled());
        // Tests trimming and quoting together: the blanks are dropped and the apostrophe is
        // doubled, giving 'O''Brien' in the statements.
        name->setText(QStringLiteral("  O'Brien  "));
        // Drops the statements of the list building above, so that the comparison sees those of
        // the save alone.
        gateway.ClearRequests();
        edit->click();
        QCOMPARE(gateway.Statements(), statements);
        // A save of a name that goes through is silent: no message box, just the reloaded list and
        // the panel back at rest.
        QVERIFY(fx.boxes.isEmpty());
        QVERIFY(list->isEnabled() && !name->isEnabled());
        QCOMPARE(edit->text(),
                 location ? QStringLiteral("Edi&t Location") : QStringLiteral("&Edit Group"));
    }

    // A Ctrl+click on the selected entry clears the selection: the half is back at rest, and a
    // rename reached without an entry sends nothing.
    void aClearedSelectionLeavesNothingToRename_data()
    {
        QTest::addColumn<bool>("location");
        QTest::newRow("groups") << false;
        QTest::newRow("locations") << true;
    }
    void aClearedSelectionLeavesNothingToRename()
    {
        QFETCH(bool, location);
        frmQVAdmin& f = window();
        // The clicks below are real mouse events at item positions, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ROZAdmin->SetCurrTab(frmQVAdmin::GroupsLocationsTab);
        QListWidget* list = location ? f.lstLocationsList : f.lstGroupList;
        QLineEdit* name = location ? f.txtLocationName : f.txtGroupName;
        QPushButton* edit = location ? f.cmdEditLocation : f.cmdEditGroup;
        QPushButton* remove = location ? f.cmdDeleteLocation : f.cmdDeleteGroup;
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself.
        const QPoint first = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        QCOMPARE(name->text(), list->item(0)->text());
        // With the Control modifier a click on the selected entry takes it out of the selection.
        // The buttons and the name box must follow the selection, not the last entry clicked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!edit->isEnabled());
        QVERIFY(!remove->isEnabled());
        QVERIFY(name->text().isEmpty());
        QVERIFY(SaveScreen(
            f, QStringLiteral("frmQVAdmin-%1-cleared")
                   .arg(location ? QLatin1String("locations") : QLatin1String("groups"))));

        // The button is disabled at rest and a disabled button ignores click(), so it is enabled
        // by force to reach the rename without an entry.
        edit->setEnabled(true);
        edit->click();
        name->setText(QStringLiteral("Renamed"));
        gateway.ClearRequests();
        edit->click();
        // Other statements, such as a reload of the list, are tolerated here; what must not appear
        // is a Modify, which would have no key to work on.
        for (const QString& statement : gateway.Statements())
            QVERIFY2(!statement.contains(QStringLiteral("Modify")), qPrintable(statement));
        QVERIFY(list->isEnabled() && !name->isEnabled());
    }

    // Names of blanks are refused before anything is sent; a taken name keeps the add open.
    void refusedNamesKeepThePanelOpen_data()
    {
        QTest::addColumn<bool>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("sent");
        QTest::newRow("group of one blank") << false << " "
                                            << "You must enter a group name." << 0;
        QTest::newRow("location of blanks") << true << "   "
                                            << "You must enter a location name." << 0;
        QTest::newRow("group taken") << false << "Sales"
                                     << "Sorry, that group name already exists.\rPlease enter a "
                                        "new group name."
                                     << 1;
        QTest::newRow("location taken") << true << "Head Office"
                                        << "Sorry, that location name already exists.\rPlease "
                                           "enter a new location name."
                                        << 1;
    }
    void refusedNamesKeepThePanelOpen()
    {
        QFETCH(bool, location);
        QFETCH(QString, name);
        QFETCH(QString, prompt);
        QFETCH(int, sent);
        // Laid over the free-name defaults from init(). The rows with blank names get this answer
        // too, but their save ends before the check is sent.
        gateway.Answer("qv_OrganizationGroupCheckExists", exists("OrganizationGroupExists", 1));
        gateway.Answer("qv_OrganizationLocationCheckExists",
                       exists("OrganizationLocationExists", 1));
        frmQVAdmin& f = window();
        f.BuildManageGroups();
        f.BuildManageLocations();
        (location ? f.cmdNewLocation : f.cmdNewGroup)->click();
        (location ? f.txtLocationName : f.txtGroupName)->setText(name);
        // Leaves the two list loads above out of the count.
        gateway.ClearRequests();
        (location ? f.cmdEditLocation : f.cmdEditGroup)->click();
        QCOMPARE(gateway.Statements().size(), sent);
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].prompt, prompt);
        // The add flag and the open name box show that the user can correct the name and save
        // again without starting over.
        QVERIFY(location ? f.blnNewLocation : f.blnNewGroup);
        QVERIFY((location ? f.txtLocationName : f.txtGroupName)->isEnabled());
    }

    // A delete asks first; No sends nothing, Yes removes and rebuilds; Cancel of an add
    // only rebuilds.
    void deletesAreConfirmed()
    {
        frmQVAdmin& f = window();
        f.BuildManageGroups();
        f.lstGroupList->setCurrentRow(0);
        gateway.ClearRequests();
        // The fixture hands each message box to this function and takes the result as the button
        // pressed, so no real dialog waits for a user.
        fx.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbNo); };
        f.cmdDeleteGroup->click();
        QVERIFY(gateway.Statements().isEmpty());
        // Title and text are compared whole; the text names the selected group, here row 0,
        // 'Sales'.
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Confirm Deletion"));
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("Are you sure you want to permanately delete the group 'Sales'?\r\r"
                                "This action cannot be undone!\r\rAll users that are part of this "
                                "group will no longer have be associated with this group."));
        fx.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbYes); };
        f.cmdDeleteGroup->click();
        // The refused delete recorded nothing, so no further clearing is needed and the list holds
        // the statements of the confirmed one: the removal of group 5 by user 45, then the reload.
        QCOMPARE(gateway.Statements(), (QStringList{"EXEC qv_OrganizationGroupRemove 5,45",
                                                    "EXEC qv_GetOrganizationGroups 12"}));

        gateway.ClearRequests();
        f.cmdNewLocation->click();
        // With an add open this click is a Cancel: no removal is sent, and the add flag is
        // dropped.
        f.cmdDeleteLocation->click();
        QCOMPARE(gateway.Statements(), QStringList{"EXEC qv_GetOrganizationLocations 12"});
        QVERIFY(!f.blnNewLocation);
    }

    // The list keeps a record per row: a name with the separators and quotes comes back whole;
    // the cells, pictures and colours follow the rowset.
    void statusesAreListed()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        // Two of the three status types are current, and just those are offered.
        QCOMPARE(f.cboStatusType->count(), 2);
        ctList* list = f.ctStatusList;
        // Rows are counted from 0 and columns from 1 in the cell checks: CellText(1, 2) is the
        // name in the second row.
        QCOMPARE(list->ColumnCount(), 8);
        QCOMPARE(list->ColumnTitle(7), QStringLiteral("Counter/Disable"));
        QCOMPARE(list->RowCount(), 3);
        QCOMPARE(list->CellText(1, 2), QStringLiteral("Lunch"));
        QCOMPARE(list->CellText(1, 4), QStringLiteral("Paid"));
        // 5400 seconds are written as 1 hour (3600) and 30 minutes (1800).
        QCOMPARE(list->CellText(1, 5), QStringLiteral("1 Hour 30 Minutes"));
        QCOMPARE(list->CellText(1, 7), QStringLiteral("Yes / Yes"));
        QCOMPARE(list->CellText(2, 2), QStringLiteral("A|b \"quoted\"; name"));
        // This row has a default return time but a duration of 0, which reads as "Unknown" and not
        // as zero minutes.
        QCOMPARE(list->CellText(2, 5), QStringLiteral("Unknown"));
        QCOMPARE(list->CellText(2, 6), QStringLiteral("No"));
        // The picture follows the status type: 1 for In, 2 for Out.
        QCOMPARE(list->RowPicture(0), 1);
        QCOMPARE(list->RowPicture(1), 2);
        // The colour text is red, green, blue in hex, so FFFF00 is yellow; the empty text of the
        // next row falls back to white.
        QCOMPARE(list->RowColor(1), QColor(255, 255, 0));
        QCOMPARE(list->RowColor(2), QColor(255, 255, 255));
        // The row number holds the key of the status, which the saves and deletes send.
        QCOMPARE(list->RowNumber(1), 17);
        QCOMPARE(list->SelectedRow(), 0);
        // The In row is selected after the load. It is locked, so it cannot be deleted, though it
        // can still be edited.
        QVERIFY(!f.cmdStatusDelete->isEnabled());
        QVERIFY(f.cmdStatusEdit->isEnabled());
        SettlePendingEvents();
        // Once the column fit has run, every status shows whole.
        QCOMPARE(CutCells(*list), QStringList());
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVAdmin-statuses")));
        // "Use Counter" under its frame's caption, "Expired Color:" inside its left edge.
        QCOMPARE(ControlsOutsideTheirFrames(f).join(QStringLiteral(", ")), QString());

        // Selecting a row fills the panel below the list. This row has both an unknown return time
        // and a counter, two settings that exclude each other in the panel, so the order in which
        // the boxes are filled decides the outcome.
        list->SetSelectedRow(2);
        QCOMPARE(f.txtStatusName->text(), QStringLiteral("A|b \"quoted\"; name"));
        // Unknown is set before Use Counter, whose rule then clears Unknown.
        QCOMPARE(f.chkStatusCounter->Value(), 1);
        QCOMPARE(f.chkStatusReturnUnknown->Value(), 0);
        QCOMPARE(f.txtStatusColor->BackColor(), 0xFFFFFF);
        QCOMPARE(f.chkRequireComment->Value(), 1);
        list->SetSelectedRow(1);
        // The duration is split back into its two boxes: 5400 seconds give 1 and 30.
        QCOMPARE(f.txtStatusReturnHours->text(), QStringLiteral("1"));
        QCOMPARE(f.txtStatusReturnMinutes->text(), QStringLiteral("30"));
        QCOMPARE(f.cboStatusType->currentText(), QStringLiteral("Out"));
        QVERIFY(f.cmdStatusDelete->isEnabled());
    }

    // The locked In status keeps its type, return time and counter; a new entry does not.
    void lockedStatusesKeepTheirControls()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        // The load has selected row 0, the locked In status, so this opens that one without a
        // selection of its own.
        f.cmdStatusEdit->click();
        QVERIFY(f.txtStatusName->isEnabled());
        QVERIFY(!f.cboStatusType->isEnabled());
        QVERIFY(!f.chkStatusCounter->isEnabled());
        QVERIFY(!f.txtStatusReturnHours->isEnabled());
        f.cmdStatusDelete->click();
        f.cmdStatusNew->click();
        // The lock belongs to the listed status and must not carry over to an entry that has no
        // row yet.
        QVERIFY(f.cboStatusType->isEnabled());
        QVERIFY(f.chkStatusCounter->isEnabled());
        QVERIFY(f.txtStatusReturnHours->isEnabled());
    }

    // The three check-box rules of the panel, whoever changes a box.
    void panelRules_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("before"); // unknown, customizable, counter
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<bool>("durationKept");
        QTest::newRow("unknown ticked empties the duration and clears the counter")
            << "chkStatusReturnUnknown" << 1 << QList<int>{0, 1, 1} << QList<int>{1, 1, 0} << false;
        QTest::newRow("counter ticked clears unknown")
            << "chkStatusCounter" << 1 << QList<int>{1, 1, 0} << QList<int>{0, 1, 1} << true;
        QTest::newRow("customizable cleared with unknown clears the counter")
            << "chkStatusReturnCustomizable" << 0 << QList<int>{1, 1, 1} << QList<int>{1, 0, 0}
            << true;
        QTest::newRow("customizable cleared without unknown changes nothing else")
            << "chkStatusReturnCustomizable" << 0 << QList<int>{0, 1, 1} << QList<int>{0, 0, 1}
            << true;
        QTest::newRow("unknown cleared changes nothing else")
            << "chkStatusReturnUnknown" << 0 << QList<int>{1, 1, 0} << QList<int>{0, 1, 0} << true;
    }
    void panelRules()
    {
        QFETCH(QString, box);
        QFETCH(int, value);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(bool, durationKept);
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.cmdStatusNew->click();
        // The order matches the lists in the data: unknown, customizable, counter.
        QVCheckBox* boxes[] = {f.chkStatusReturnUnknown, f.chkStatusReturnCustomizable,
                               f.chkStatusCounter};
        // The starting values are set without their rules.
        for (int i = 0; i < 3; ++i) {
            // With signals on, the rules would already act during the set-up: a start of {1, 1, 1}
            // could not be reached, since ticking the counter clears unknown. The blocker ends
            // with each turn of the loop, so the change under test does run its rule.
            const QSignalBlocker quiet(boxes[i]);
            boxes[i]->SetValue(before[i]);
        }
        // Set from code and not typed, because a typed digit clears Unknown and would spoil the
        // rows that start with it ticked.
        f.txtStatusReturnHours->setText(QStringLiteral("2"));
        f.txtStatusReturnMinutes->setText(QStringLiteral("30"));
        // The data names the box by its object name, so renaming the control in the form also
        // means changing the data rows.
        f.findChild<QVCheckBox*>(box)->SetValue(value);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(boxes[i]->Value(), after[i]);
        // Hours and minutes go together: both are emptied or both are kept.
        QCOMPARE(f.txtStatusReturnHours->text().isEmpty(), !durationKept);
        QCOMPARE(f.txtStatusReturnMinutes->text().isEmpty(), !durationKept);
    }

    // The duration boxes take digits alone; a digit that goes through clears Unknown.
    void durationBoxesTakeDigits()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.cmdStatusNew->click();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Ticked first so that both effects show: refused keys must leave it ticked, and the first
        // digit that is accepted must clear it.
        f.chkStatusReturnUnknown->SetValue(1);
        f.txtStatusReturnHours->setFocus();
        // The letter, the sign, the separators and the blank are all refused, so the box is still
        // empty and the Unknown box has not moved.
        QTest::keyClicks(f.txtStatusReturnHours, QStringLiteral("x-., "));
        QCOMPARE(f.txtStatusReturnHours->text(), QString());
        QCOMPARE(f.chkStatusReturnUnknown->Value(), 1);
        QTest::keyClicks(f.txtStatusReturnHours, QStringLiteral("4"));
        QCOMPARE(f.txtStatusReturnHours->text(), QStringLiteral("4"));
        QCOMPARE(f.chkStatusReturnUnknown->Value(), 0);
    }

    // Browsing ends a new entry: an Edit after it opens the listed status and sends nothing.
    void browsingEndsANewEntry()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.cmdStatusNew->click();
        QVERIFY(f.blnNewStatus);
        // Called directly to put the panel back to browsing without pressing Save or Cancel. It
        // has to drop the new-entry flag as well.
        f.StatusEnableControls(false);
        QVERIFY(!f.blnNewStatus);
        f.ctStatusList->SetSelectedRow(1);
        gateway.ClearRequests();
        // The edit button decides between opening and saving. Here it must open row 1: nothing is
        // sent, its caption turns to Save, and the panel shows Lunch.
        f.cmdStatusEdit->click();
        QVERIFY(gateway.Statements().isEmpty());
        QCOMPARE(f.cmdStatusEdit->text(), QStringLiteral("&Save"));
        QCOMPARE(f.txtStatusName->text(), QStringLiteral("Lunch"));
    }

    // A new status needs a colour picked; palette navy is a colour like any other.
    void aNewStatusIsSavedWithItsPickedColour()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.cmdStatusNew->click();
        f.txtStatusName->setText(QStringLiteral(" Tea's "));
        // Index 1 is Out, which appears in the statement below as type 3.
        f.cboStatusType->setCurrentIndex(1);
        f.txtStatusReturnMinutes->setText(QStringLiteral("15"));
        gateway.ClearRequests();
        // The first save is stopped for want of a colour before anything is sent; the entry stays
        // open, so the same button saves it further down.
        f.cmdStatusEdit->click();
        QVERIFY(gateway.Statements().isEmpty());
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("No Status Color Specified"));

        f.cmdStatusColor->click();
        QVERIFY(f.ctlColorPicker->isVisible());
        QCOMPARE(gateway.Statements(), QStringList{"EXEC sp_GetColorList 12"});
        // The swatches share one object name and are taken in the order found; the first one shows
        // Navy, the first row of the colour list.
        const QList<QLabel*> swatches =
            f.ctlColorPicker->findChildren<QLabel*>(QStringLiteral("lblColor"));
        QTest::mouseClick(swatches[0], Qt::LeftButton);
        QVERIFY(!f.ctlColorPicker->isVisible());
        // The control keeps its colour with blue in the high byte, so the code 000080 (red 00,
        // green 00, blue 80) reads 0x800000 here. The saved statement has it back as '000080'.
        QCOMPARE(f.txtStatusColor->BackColor(), 0x800000);
        gateway.ClearRequests();
        f.cmdStatusEdit->click();
        // The leading NULL stands where an existing status sends its key. The 15 minutes become
        // 900 seconds, and the name is trimmed with its apostrophe doubled. The list is read again
        // after the write.
        QCOMPARE(gateway.Statements(),
                 (QStringList{"EXEC qv_InsertUpdateStatuses NULL, 'Tea''s', 3, 12, 0, NULL, "
                              "'000080', NULL, NULL, 1, 900, 1, 0, 1, '000080', 0",
                              "EXEC qv_GetAvailableStatuses 12"}));
        // The box from the refused first save is still in the list, so the latest one is looked
        // at.
        QCOMPARE(fx.boxes.last().title, QStringLiteral("Add Status"));
        QCOMPARE(fx.boxes.last().prompt,
                 QStringLiteral("The status \"Tea's\" has been added successfully.\r\rYou must "
                                "restart Quorvane to see the changes take effect."));
        QVERIFY(!f.blnNewStatus);
        QCOMPARE(f.cmdStatusEdit->text(), QStringLiteral("&Edit"));
    }

    // A taken name keeps the edit open; the next save sends the same key again.
    void aTakenStatusNameKeepsTheEdit()
    {
        // The name check is part of the writing procedure itself: it answers 1 for a taken name,
        // so there is no separate check statement as there is for groups.
        gateway.Answer("qv_InsertUpdateStatuses", exists("StatusExists", 1));
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.ctStatusList->SetSelectedRow(1);
        f.cmdStatusEdit->click();
        f.txtStatusName->setText(QStringLiteral("In"));
        gateway.ClearRequests();
        f.cmdStatusEdit->click();
        // Key '17' is the Lunch row, and the values not touched go back as they were loaded, such
        // as 5400 and 'FF0000'. No reload follows the refusal, which would throw away what was
        // typed.
        QCOMPARE(gateway.Statements(),
                 QStringList{"EXEC qv_InsertUpdateStatuses '17', 'In', 3, 12, 1, NULL, "
                             "'FFFF00', NULL, NULL, 1, 5400, 1, 1, 1, 'FF0000', 0"});
        QCOMPARE(fx.boxes.last().title, QStringLiteral("Status Name Already Exists"));
        QCOMPARE(f.cmdStatusEdit->text(), QStringLiteral("&Save"));
        // The name is left selected so that it can be typed over at once.
        QVERIFY(f.txtStatusName->hasSelectedText());
    }

    void deletesAreAnswered_data()
    {
        QTest::addColumn<int>("success");
        QTest::addColumn<QString>("title");
        QTest::newRow("deleted") << 1 << "Delete Status";
        QTest::newRow("refused") << 0 << "Deletion Error";
    }
    void deletesAreAnswered()
    {
        QFETCH(int, success);
        QFETCH(QString, title);
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        f.ctStatusList->SetSelectedRow(1);
        // A delete goes through the same procedure as a save, so this replaces the save's default
        // answer with a Success row of 1 or 0.
        gateway.Answer("qv_InsertUpdateStatuses", OrgAdminGateway::Success(success));
        // The question and the report that follows both come through here. Yes is given to the
        // question alone; the report gets OK.
        fx.answer = [](const dialogs::BoxRequest& box) {
            return box.title == QLatin1String("Confirm Deletion") ? int(dialogs::vbYes)
                                                                  : int(dialogs::vbOK);
        };
        gateway.ClearRequests();
        f.cmdStatusDelete->click();
        // The delete sends the key, a run of NULLs and a final 1. The list is read again in both
        // cases, also when the server refuses.
        QCOMPARE(gateway.Statements(),
                 (QStringList{"EXEC qv_InsertUpdateStatuses '17', NULL, NULL, NULL, NULL, NULL, "
                              "NULL, NULL, 1",
                              "EXEC qv_GetAvailableStatuses 12"}));
        QCOMPARE(fx.boxes.last().title, title);
    }

    // The rows are sorted by caption, each carrying its column and loaded value; hosted
    // installations never show the intranet rows.
    void settingsAreListed()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        ctList* list = f.ctOrganizationSettings;
        QCOMPARE(list->ColumnCount(), 2);
        // The check mark sits in column 1 and the caption in column 2, the one the text checks
        // below read.
        QCOMPARE(list->CheckColumn(), 1);
        QCOMPARE(f.txtSupportToEmail->text(), QStringLiteral("help@example.org"));
        // Rows 1 to 12 and 16, and the two later columns in the answer.
        QCOMPARE(list->RowCount(), 15);
        // The 17 columns of the answer give 15 rows: the address has its own box, and
        // SearchAllOrganizations is an intranet row.
        QCOMPARE(list->CellText(0, 2), QStringLiteral("Allow Automatic Future Status Updates"));
        QCOMPARE(list->CellText(14, 2), QStringLiteral("Sort By First Name, Last Name"));
        const QVFunctions& functions = QVMain::Functions();
        // Rows are found by their column name, kept as cargo, because the sorting by caption says
        // nothing about their place; -1 means not listed.
        QCOMPARE(functions.FindIndexFromCargo(list, "SearchAllOrganizations"), -1);
        const int chat = functions.FindIndexFromCargo(list, "ChatDisabled");
        // The text "True" counts as checked, while the 2 of SignOutAllUsers does not.
        QCOMPARE(list->RowCheck(chat), qint16(1));
        QCOMPARE(list->RowCheck(functions.FindIndexFromCargo(list, "SignOutAllUsers")), qint16(0));
        QVERIFY(!list->isEnabled());
        QVERIFY(f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
        SettlePendingEvents();
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVAdmin-company")));

        // The setting is read when the rows are built, so a rebuild is enough to bring in the
        // sixteenth row, which the sorting puts at index 2.
        QVMain::Settings().Intranet = true;
        f.BuildGeneralSettings();
        QCOMPARE(list->RowCount(), 16);
        QCOMPARE(list->CellText(2, 2), QStringLiteral("Allow Users to Search All Organizations"));
    }

    // Brought forward by Ctrl+Tab while browsing, the page's boxes locked, the keys start on
    // Edit, which opens them, not on the first button in the tab order; Edit gives the list
    // the focus, and the end of the edit gives it back to Edit.
    void ctrlTabToTheSettingsStartsOnEdit()
    {
        frmQVAdmin& f = window();
        f.activateWindow();
        // The focus checks need an active window; without one there may be no focus widget to send
        // the key to.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.ROZAdmin->SetCurrTab(frmQVAdmin::StatusTab);
        SettlePendingEvents();
        // Sent to whatever has the focus, as a real key press would be; from the status tab it
        // moves on to the company tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        SettlePendingEvents();
        QCOMPARE(f.ROZAdmin->CurrTab(), int(frmQVAdmin::CompanyTab));
        QCOMPARE(QApplication::focusWidget(), f.cmdEditGeneralSettings);
        // Space presses the focused button, so the edit is opened by keyboard and the focus must
        // move into the list it unlocks.
        QTest::keyClick(f.cmdEditGeneralSettings, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), f.ctOrganizationSettings);
        // Cancel pressed with the keys in the list (as Save by its access key) locks the list
        // again: the keys go back to Edit, where they went on to 'Marquee Settings'.
        f.cmdCancelGeneralSettings->click();
        SettlePendingEvents();
        QVERIFY(!f.ctOrganizationSettings->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f.cmdEditGeneralSettings);
    }

    // A column of a row shown whatever the answer holds, missing from the answer: reported, and
    // the load stops with that row listed unchecked and the rows after it left out.
    void aMissingAlwaysShownColumnStopsTheLoad_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("intranet");
        QTest::addColumn<int>("rows");
        QTest::newRow("first row") << "AllowAutoFutureStatusUpdate" << false << 1;
        QTest::newRow("row 11") << "SortOrder" << false << 11;
        QTest::newRow("row 16") << "ShowLunchTimes" << false << 13;
        QTest::newRow("intranet row 13") << "SearchAllOrganizations" << true << 13;
    }
    void aMissingAlwaysShownColumnStopsTheLoad()
    {
        QFETCH(QString, column);
        QFETCH(bool, intranet);
        // This local variable hides the rows() helper for the rest of the function.
        QFETCH(int, rows);
        QVMain::Settings().Intranet = intranet;
        // Given before the tab is opened, since opening it runs the load under test.
        gateway.Answer("qv_GetOrganizationSettings", settings(column));
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        ctList* list = f.ctOrganizationSettings;
        QCOMPARE(list->RowCount(), rows);
        // The failing row is the last one: the load ends before the sorting by caption, which
        // would have moved SearchAllOrganizations near the top.
        QCOMPARE(list->RowCargo(rows - 1), column);
        QCOMPARE(list->RowCheck(rows - 1), qint16(0));
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title,
                 QStringLiteral("Anomaly Report ::frmQVAdmin:BuildGeneralSettings"));
        QVERIFY(fx.boxes[0].prompt.contains(QStringLiteral("Item cannot be found")));
        if (QTest::currentDataTag() == QLatin1String("row 11"))
            QVERIFY(SaveScreen(f, QStringLiteral("frmQVAdmin-company-column-missing")));
        // The tab is still left browsing and the window unlocked.
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Edit"));
        QVERIFY(f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
    }

    // An edit locks the tabs; a tick brings its partners along; the save writes only the rows
    // that end changed, says "successfully" only after the server's row and reloads; a refusal
    // is said and keeps the edit.
    void settingsAreSavedOnlyWhereChanged()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        ctList* list = f.ctOrganizationSettings;
        f.cmdEditGeneralSettings->click();
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Save"));
        QVERIFY(list->isEnabled());
        QVERIFY(!f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
        QVERIFY(!f.cmdClose->isEnabled());
        // The address box stays closed during an edit in a hosted installation; the address test
        // below turns the intranet setting on to open it.
        QVERIFY(!f.txtSupportToEmail->isEnabled());
        const QVFunctions& functions = QVMain::Functions();
        // Looks the row up anew by its column name, so the test does not depend on where the
        // sorting puts it.
        const auto row = [&](const char* column) {
            return int(functions.FindIndexFromCargo(list, QString::fromLatin1(column)));
        };
        // The handler is called directly, as if the box had been ticked. It clears
        // AllowAutoFutureStatusUpdate, loaded as 1, and ticks DisableCalendarSync, loaded as 0, so
        // one tick makes three changed rows.
        f.ctOrganizationSettings_CheckChanged(row("FutureStatusDisabled"), 1, 1);
        QCOMPARE(list->RowCheck(row("AllowAutoFutureStatusUpdate")), qint16(0));
        QCOMPARE(list->RowCheck(row("DisableCalendarSync")), qint16(1));
        // Ticked and then turned back by the double click, so ShowLocation ends at its loaded
        // value and must not appear in the UPDATE.
        f.ctOrganizationSettings_CheckChanged(row("ShowLocation"), 1, 1);
        f.ctOrganizationSettings_DoubleClick(row("ShowLocation"), 1);
        // A double click that hits no row comes with -1 and must change nothing.
        f.ctOrganizationSettings_DoubleClick(-1, 1);
        f.ctOrganizationSettings_MouseOver(row("ChatDisabled"), 1);
        QCOMPARE(list->toolTip(), QStringLiteral("If checked, Chat will be disabled."));

        // A plain statement is answered by its first word, so this makes the server refuse the
        // update.
        gateway.Answer("UPDATE", OrgAdminGateway::Success(0));
        gateway.ClearRequests();
        f.cmdEditGeneralSettings->click();
        const QString update = "UPDATE OrganizationSettings SET AllowAutoFutureStatusUpdate = 0, "
                               "DisableCalendarSync = 1, FutureStatusDisabled = 1 WHERE "
                               "OrganizationSys = 12";
        // After a refusal the settings are not reloaded, as that would overwrite the ticks the
        // user still wants to save.
        QCOMPARE(gateway.Statements(), QStringList{update});
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Quorvane General Settings"));
        QCOMPARE(fx.boxes[0].prompt, QStringLiteral("Your settings could not be updated.\rPlease "
                                                    "check them and try again."));
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Save"));
        QVERIFY(f.cmdCancelGeneralSettings->isEnabled());
        // Emptied so that the count after the second save covers that save alone.
        fx.boxes.clear();

        gateway.Answer("UPDATE", OrgAdminGateway::Success(1));
        gateway.ClearRequests();
        f.cmdEditGeneralSettings->click();
        // The same UPDATE goes out again, because the refused save did not take the new values as
        // loaded ones. This time the reload follows.
        QCOMPARE(gateway.Statements(), (QStringList{update, "EXEC qv_GetOrganizationSettings 12"}));
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Quorvane General Settings"));
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Edit"));
        QVERIFY(f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
        QVERIFY(f.cmdClose->isEnabled());
    }

    // A reload that fails still leaves the tab browsing and the window unlocked.
    void aFailedReloadStillUnlocksTheWindow()
    {
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        f.cmdEditGeneralSettings->click();
        QVERIFY(!f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
        // Given after the tab has loaded, so the first load succeeds and the one that Cancel
        // starts gets the failing page.
        gateway.AnswerText("qv_GetOrganizationSettings", QStringLiteral("Server Error"));
        f.cmdCancelGeneralSettings->click();
        // The list is emptied rather than left with the old rows, while the buttons and tabs
        // return to browsing all the same.
        QCOMPARE(f.ctOrganizationSettings->RowCount(), 0);
        QCOMPARE(f.cmdEditGeneralSettings->text(), QStringLiteral("&Edit"));
        QVERIFY(f.ROZAdmin->TabEnabled(frmQVAdmin::UsersTab));
        QVERIFY(f.cmdClose->isEnabled());
        QVERIFY(!f.cmdCancelGeneralSettings->isEnabled());
    }

    // The address is written trimmed, and only when it differs from the loaded one.
    void theAddressIsWrittenWhenChanged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("blanks around it")
            << "  help@example.org " << QStringList{"EXEC qv_GetOrganizationSettings 12"};
        QTest::newRow("emptied") << ""
                                 << QStringList{"UPDATE OrganizationSettings SET SupportToEmail = "
                                                "'' WHERE OrganizationSys = 12",
                                                "EXEC qv_GetOrganizationSettings 12"};
        QTest::newRow("another") << " desk@example.org"
                                 << QStringList{"UPDATE OrganizationSettings SET SupportToEmail = "
                                                "'desk@example.org' WHERE OrganizationSys = 12",
                                                "EXEC qv_GetOrganizationSettings 12"};
    }
    void theAddressIsWrittenWhenChanged()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, statements);
        // The address box opens for editing with the intranet setting on, so this comes before the
        // tab is built.
        QVMain::Settings().Intranet = true;
        frmQVAdmin& f = window();
        f.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        f.cmdEditGeneralSettings->click();
        QVERIFY(f.txtSupportToEmail->isEnabled());
        f.txtSupportToEmail->setText(typed);
        gateway.ClearRequests();
        // No answer is given for UPDATE here, so the gateway falls back to its success row and the
        // save runs on to the reload.
        f.cmdEditGeneralSettings->click();
        QCOMPARE(gateway.Statements(), statements);
    }
};

// The include below has to stay: the class with Q_OBJECT is defined in this source file, so its
// generated code is compiled in here.
QV_DESKTOP_SCREEN_MAIN(tst_AdminTabs)
#include "tst_admintabs.moc"
