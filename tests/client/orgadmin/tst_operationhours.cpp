// The business hours window against a recording gateway: the list built from the server's
// hours, the right-click menu, and the statements of an add, an edit and a delete.

#include "LocalHttpServer.h"
#include "OrgAdminGateway.h"
#include "Pictures.h"
#include "QVDays.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVOrganizationOperationHours.h"
#include "QVSettings.h"
#include "SamePicture.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "Twips.h"
#include "TypedPicker.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "frmQVOrganizationOperationHours.h"
#include "modQVMainLists.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimeEdit>

// Runs the business hours window against rows made by hours() and checks the list, the editors,
// the menu and the recorded statements. initTestCase sets the language and fills the seven days
// once; init goes back to two rows of hours and empties the shared collection, so a new window has
// to ask the server. The window fills its list when first drawn, so a test waits for exposure
// before it looks at anything. Menu entries 1, 2 and 3 are add, edit and delete; the first two
// open the editors until Save or Cancel, the third sends at once.
class tst_OperationHours : public QObject
{
    Q_OBJECT

    SettingsFixture fx;
    OrgAdminGateway gateway;

    // Row i has the number 40 + i, a day from 1 to 7 that starts again after seven rows, and a
    // start of 07:30, 08:30 or 09:30 in turn. So row 1 is 41, day 2, 08:30 to 17:00, and row 7 is
    // 47, day 1 again, 08:30 to 17:00. The tests spell out these values, so a change here changes
    // what they must expect.
    static rowset::Recordset hours(int rows)
    {
        rowset::Recordset rs({QStringLiteral("OrganizationOperationHourSys"),
                              QStringLiteral("DaySys"), QStringLiteral("startTime"),
                              QStringLiteral("endTime")});
        for (int i = 0; i < rows; ++i)
            rs.AddRow({40 + i, i % 7 + 1, QStringLiteral("0%1:30").arg(7 + i % 3),
                       QStringLiteral("17:00")});
        return rs;
    }

    static frmQVOrganizationOperationHours& openWindow()
    {
        frmQVOrganizationOperationHours& f = frmQVOrganizationOperationHours::Form();
        f.show();
        return f;
    }

    static const char* const* dayNames()
    {
        static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                            "Friday", "Saturday", "Sunday"};
        return names;
    }

private slots:
    void initTestCase()
    {
        // The times in the list are compared as US English text, such as 8:30:00 AM, so the locale
        // is fixed before a window is made and the machine's own doesn't matter.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(gateway.Start());
        modQVMain::colDays() = QVCollection<QVDays>();
        for (int i = 0; i < 7; ++i) {
            auto day = std::make_shared<QVDays>();
            // Days count from 1 while the array counts from 0, so Tuesday, index 1, has DaySys 2.
            // The same number as text is its key in the collection.
            day->DaySys = i + 1;
            day->DayLongName = QLatin1String(dayNames()[i]);
            day->DayShortName = day->DayLongName.left(3);
            modQVMain::colDays().Add(day, QString::number(i + 1));
        }
    }

    void init()
    {
        fx.Reset();
        gateway.Reset();
        gateway.Answer(QStringLiteral("qv_GetOrganizationOperationHours"), hours(2));
        QVMain::Settings().SetWebAddress(gateway.Address());
        fx.SetUser("WebAddress", gateway.Address());
        QVMain::ActiveOrganization().OrganizationSys = 12;
        // Hours left by an earlier test would pass for loaded ones, and the opening would send no
        // query. An empty collection makes the window ask.
        modQVMain::colOrganizationOperationHours() = QVCollection<QVOrganizationOperationHours>();
    }

    void cleanup() { frmQVOrganizationOperationHours::Unload(); }

    // The first drawing lays the list out and fills it; the first row is in the editors.
    void opensWithTheServersHours()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(gateway.Statements(), QStringList{"EXEC qv_GetOrganizationOperationHours 12"});
        QCOMPARE(f.ctHours->ColumnCount(), 3);
        QCOMPARE(f.ctHours->ColumnTitle(2), QStringLiteral("Start Time"));
        QCOMPARE(f.ctHours->RowCount(), 2);
        // CellText counts rows from 0 and columns from 1, so 1, 2 is the start time of the second
        // row. Row number and hidden text hold the record's number, 41, and its day, 2; both
        // values come back in the delete statement.
        QCOMPARE(f.ctHours->CellText(0, 1), QStringLiteral("Monday"));
        QCOMPARE(f.ctHours->CellText(1, 2), QStringLiteral("8:30:00 AM"));
        QCOMPARE(f.ctHours->CellText(1, 3), QStringLiteral("5:00:00 PM"));
        QCOMPARE(f.ctHours->RowNumber(1), 41);
        QCOMPARE(f.ctHours->RowHiddenText(1), QStringLiteral("2"));
        QCOMPARE(f.ctHours->SelectedRow(), 0);
        QCOMPARE(f.cboDay->currentText(), QStringLiteral("Monday"));
        QCOMPARE(f.startTime->time(), QTime(7, 30));
        QCOMPARE(f.endTime->time(), QTime(17, 0));
        QVERIFY(f.ctHours->isEnabled());
        QVERIFY(!f.cboDay->isEnabled());
        QVERIFY(f.cmdSave->isHidden());
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Close"));
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVOrganizationOperationHours")));

        f.ctHours->SetSelectedRow(1);
        QCOMPARE(f.cboDay->currentText(), QStringLiteral("Tuesday"));
        QCOMPARE(f.startTime->time(), QTime(8, 30));
    }

    // More than seven rows leave room for the scroll bar: the Day column narrows.
    void theDayColumnNarrowsPastSevenRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("units");
        QTest::newRow("seven") << 7 << 125;
        QTest::newRow("eight") << 8 << 115;
    }
    void theDayColumnNarrowsPastSevenRows()
    {
        QFETCH(int, rows);
        QFETCH(int, units);
        gateway.Answer(QStringLiteral("qv_GetOrganizationOperationHours"), hours(rows));
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.ctHours->RowCount(), rows);
        // Qt's own column index starts at 0, so this is the Day column. Its share of the width
        // inside the frame is units out of 265: with 530 pixels inside, seven rows give 530 * 125
        // / 265 = 250 and eight rows give 230. The product is taken before the integer division,
        // which would otherwise give 0.
        QCOMPARE(f.ctHours->columnWidth(0),
                 (f.ctHours->width() - 2 * f.ctHours->frameWidth()) * units / 265);
    }

    // Below the last row only Add is offered; over a row all three, with pictures.
    void theMenuOffersWhatTheRowAllows()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // -1 stands for a click below the last row. It also clears the selection, so that no row
        // is left for an edit or a delete.
        f.ctHours_RowMenu(-1);
        QCOMPARE(f.ctDropMenu->Count(), 3);
        QCOMPARE(f.ctDropMenu->Text(1), QStringLiteral("Add"));
        QCOMPARE(f.ctDropMenu->Picture(3), 3);
        // The window's own pictures, not the menu's lettered plates.
        QVERIFY(SamePicture(f.ctDropMenu->Action(1)->icon(),
                            desktop::Picture(QStringLiteral("list-add"))));
        QVERIFY(SamePicture(f.ctDropMenu->Action(3)->icon(),
                            desktop::Picture(QStringLiteral("edit-delete"))));
        QVERIFY(f.ctDropMenu->Enabled(1));
        QVERIFY(!f.ctDropMenu->Enabled(2));
        QVERIFY(!f.ctDropMenu->Enabled(3));
        QCOMPARE(f.ctHours->SelectedRow(), -1);
        f.ctDropMenu->Menu()->close();
        f.ctHours_RowMenu(1);
        QVERIFY(f.ctDropMenu->Enabled(2) && f.ctDropMenu->Enabled(3));
        QCOMPARE(f.ctHours->SelectedRow(), 1);
        QCOMPARE(f.cboDay->currentText(), QStringLiteral("Tuesday"));
        f.ctDropMenu->Menu()->close();
    }

    // The menu key opens the menu at the selected row, not at the pointer.
    void theMenuKeyOpensTheMenuAtTheSelectedRow()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        f.ctHours->setFocus();
        f.ctHours->SetSelectedRow(1);
        // The pointer is parked near the window's top left corner and the event carries the point
        // 1, 1, both away from the place under row 1, so a menu that followed either of them would
        // miss the expected position.
        QCursor::setPos(f.mapToGlobal(QPoint(2, 2)));
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              f.ctHours->viewport()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(f.ctHours->viewport(), &key);
        QTRY_VERIFY(f.ctDropMenu->Menu()->isVisible());
        const QRect row = f.ctHours->visualItemRect(f.ctHours->topLevelItem(1));
        const QPoint under = f.ctHours->viewport()->mapToGlobal(row.bottomLeft());
        QCOMPARE(f.ctHours->RowMenuPosition(), under);
        QVERIFY(f.ctDropMenu->Enabled(2) && f.ctDropMenu->Enabled(3));
        // The menu's corner need not match exactly when it is shown. An offset of 10 pixels across
        // and 20 down adds up to 30 and passes, while 20 and 20 make 40 and fail.
        QVERIFY((f.ctDropMenu->Menu()->geometry().topLeft() - under).manhattanLength() < 40);
        f.ctDropMenu->Menu()->close();
    }

    void savesSendOneStatement_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("statement");
        // The numbers are the entry, the record (0 for a new one), the organisation and the day,
        // then both times. Add and edit carry the values set in the test; delete carries those of
        // row 1 as listed, day 2 from 08:30 to 17:00.
        QTest::newRow("add")
            << 1 << "EXEC qv_InsertUpdateOrganizationOperationHours 1, 0, 12, 3, '09:00', '09:01'";
        QTest::newRow("edit")
            << 2 << "EXEC qv_InsertUpdateOrganizationOperationHours 2, 41, 12, 3, '09:00', '09:01'";
        QTest::newRow("delete")
            << 3 << "EXEC qv_InsertUpdateOrganizationOperationHours 3, 41, 12, 2, '08:30', '17:00'";
    }
    void savesSendOneStatement()
    {
        QFETCH(int, entry);
        QFETCH(QString, statement);
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ctHours->SetSelectedRow(1);
        gateway.ClearRequests();
        f.ctDropMenu_ItemClick(qint16(entry));
        // Delete has no editing step: its statement has gone out by the time the item click
        // returns.
        if (entry != 3) {
            QVERIFY(f.cboDay->isEnabled());
            QVERIFY(!f.ctHours->isEnabled());
            QCOMPARE(f.cmdClose->text(), QStringLiteral("&Cancel"));
            if (entry == 1) {
                QCOMPARE(f.ctHours->SelectedRow(), -1);
                QCOMPARE(f.startTime->time(), QTime(8, 0));
                QCOMPARE(f.endTime->time(), QTime(17, 0));
            }
            // Index 2 is Wednesday, sent as day 3. One minute between the times is the least that
            // is accepted.
            f.cboDay->setCurrentIndex(2);
            f.startTime->setTime(QTime(9, 0));
            f.endTime->setTime(QTime(9, 1));
            f.cmdSave->click();
        }
        // The change comes first and the reload after it, so the list shows what the server holds;
        // the selection is then back on the first row.
        QCOMPARE(gateway.Statements(),
                 (QStringList{statement, "EXEC qv_GetOrganizationOperationHours 12"}));
        QVERIFY(fx.boxes.isEmpty());
        QVERIFY(f.ctHours->isEnabled());
        QVERIFY(f.cmdSave->isHidden());
        QCOMPARE(f.ctHours->SelectedRow(), 0);
    }

    // A save the server never got (the connection lost on its way) leaves the hours listed as
    // they were, told once by the gateway; the list was emptied by a reload that failed too.
    void aSaveWithTheServerGoneKeepsTheHours()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const int rows = f.ctHours->RowCount();
        QVERIFY(rows > 0);
        struct UserActions : QVGatewayEvents {
            quint64 UserAction() const override { return 1; }
        } events;
        QVGatewayEvents::Install(&events);
        // Declared after events, so it is destroyed first and the pointer is taken back while the
        // object still lives. A guard is needed because a failed QVERIFY returns from the method
        // at once, and the tests that follow need the connection enabled again.
        const auto restore = qScopeGuard([] {
            QVGatewayEvents::Install(nullptr);
            QVMain::DataAccess().ConnectionEnabled = true;
        });
        f.ctHours->SetSelectedRow(1);
        f.ctDropMenu_ItemClick(2);
        f.startTime->setTime(QTime(9, 0));
        // The window has loaded its rows from the working gateway by now; the address is switched
        // this late so that the Save is what fails. init sets it back for the next test.
        QVMain::Settings().SetWebAddress(
            QStringLiteral("http://127.0.0.1:%1").arg(ClosedLoopbackPort()));
        fx.boxes.clear();
        f.cmdSave->click();
        QCOMPARE(fx.boxes.size(), 1);
        QVERIFY(
            fx.boxes.first().prompt.startsWith(QStringLiteral("Quorvane has lost its connection")));
        QCOMPARE(f.ctHours->RowCount(), rows);
        QCOMPARE(modQVMain::colOrganizationOperationHours().Count(), rows);
        QVERIFY(f.ctHours->isEnabled());
    }

    // A day is required and the end must come at least a minute after the start; a refusal
    // keeps the edit open with its save mode.
    void refusalsKeepTheEditOpen_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        // The start is 09:00 for each row. Ends of 09:00 and 08:59 are refused for the time; the
        // row without a day has a valid end, 10:00, so the day alone can cause its message.
        QTest::newRow("equal times") << 0 << QTime(9, 0) << "Invalid Time Selected"
                                     << "Sorry, the End Time must be after the Start Time.";
        QTest::newRow("end before start") << 0 << QTime(8, 59) << "Invalid Time Selected"
                                          << "Sorry, the End Time must be after the Start Time.";
        QTest::newRow("no day") << -1 << QTime(10, 0) << "No Day Selected"
                                << "Sorry, you must select a Day.";
    }
    void refusalsKeepTheEditOpen()
    {
        QFETCH(int, day);
        QFETCH(QTime, end);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        gateway.ClearRequests();
        f.ctDropMenu_ItemClick(1);
        f.cboDay->setCurrentIndex(day);
        f.startTime->setTime(QTime(9, 0));
        f.endTime->setTime(end);
        f.cmdSave->click();
        QVERIFY(gateway.Statements().isEmpty());
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, title);
        QCOMPARE(fx.boxes[0].prompt, prompt);
        QVERIFY(!f.cmdSave->isHidden());
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Cancel"));

        // Cancel of an add: no row is selected, so the editors keep the add's values.
        f.cmdClose->click();
        QVERIFY(gateway.Statements().isEmpty());
        QVERIFY(f.cmdSave->isHidden());
        QCOMPARE(f.startTime->time(), QTime(9, 0));
        QVERIFY(frmQVOrganizationOperationHours::IsLoaded());
    }

    // Cancel of an edit puts the row back; Close then unloads the window.
    void cancelRestoresTheRowAndCloseUnloads()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // No row is chosen here, so the edit is of the first one, which the opening selected:
        // 07:30 is the time that has to come back.
        f.ctDropMenu_ItemClick(2);
        f.startTime->setTime(QTime(6, 0));
        // close() returns false while the edit is open: the window stays, and the changed time is
        // still there for Cancel to undo.
        QVERIFY(!f.close());
        f.cmdClose->click();
        QCOMPARE(f.startTime->time(), QTime(7, 30));
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Close"));
        f.cmdClose->click();
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVOrganizationOperationHours::IsLoaded());
    }

    // Typed by the keys alone: a time typed after Tab lands in the next box, Start Time's
    // parts are not stepped through.
    void timesTypedAfterTabLandInTheirBoxes()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.ctDropMenu_ItemClick(1);
        f.startTime->setFocus(Qt::TabFocusReason);
        TypeKeys(f.startTime, QStringLiteral("0730AM"));
        // A Qt time box by default moves from hour to minute to AM/PM on Tab; here a single Tab
        // has to leave it.
        QTest::keyClick(f.startTime, Qt::Key_Tab);
        QVERIFY(f.endTime->hasFocus());
        TypeKeys(f.endTime, QStringLiteral("0600PM"));
        QTest::keyClick(f.endTime, Qt::Key_Tab);
        QCOMPARE(f.startTime->time(), QTime(7, 30));
        QCOMPARE(f.endTime->time(), QTime(18, 0));
    }

    // By keys alone: the menu's Add or Edit puts the keys in the day box, not on Cancel (the
    // list the focus was in is disabled), so Enter there ends no edit; Cancel by Esc and Save
    // give them back to the list.
    void theEditTakesTheKeysAndGivesThemBack_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("save");
        QTest::newRow("add, then Esc") << 1 << false;
        QTest::newRow("edit, then Esc") << 2 << false;
        QTest::newRow("edit, then Save") << 2 << true;
    }

    void theEditTakesTheKeysAndGivesThemBack()
    {
        QFETCH(int, entry);
        QFETCH(bool, save);
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.ctHours->setFocus(Qt::TabFocusReason);
        f.ctDropMenu_ItemClick(qint16(entry));
        QVERIFY(f.cboDay->hasFocus());
        // The key goes to the focused widget. If that were the Cancel button, the edit would end
        // here and the button would read Close.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Cancel"));
        if (save) {
            f.cmdSave->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.cmdSave, Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Close"));
        QVERIFY(f.ctHours->hasFocus());
        QVERIFY(frmQVOrganizationOperationHours::IsLoaded());
    }

    // Esc in the day box cancels the edit, and then closes the window.
    void escapeCancelsThenCloses()
    {
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ctDropMenu_ItemClick(2);
        f.cboDay->setFocus();
        QTest::keyClick(f.cboDay, Qt::Key_Escape);
        QCOMPARE(f.cmdClose->text(), QStringLiteral("&Close"));
        QVERIFY(f.cmdSave->isHidden());
        // The same key does two things in turn: with an edit open it cancels, with none open it
        // closes the window. The second press goes to the list, which takes the keys back after a
        // cancel.
        QTest::keyClick(f.ctHours, Qt::Key_Escape);
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVOrganizationOperationHours::IsLoaded());
    }

    // An organisation without hours asks the server again at every build.
    void anEmptyListAsksAgain()
    {
        gateway.Answer(QStringLiteral("qv_GetOrganizationOperationHours"), hours(0));
        frmQVOrganizationOperationHours& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The list was already built once at the opening. An empty collection looks the same as
        // one not yet loaded, so this second build sends the query again, where two rows at the
        // opening needed just one.
        f.BuildOrganizationOperationHours();
        QCOMPARE(gateway.Statements(), (QStringList{"EXEC qv_GetOrganizationOperationHours 12",
                                                    "EXEC qv_GetOrganizationOperationHours 12"}));
        QCOMPARE(f.ctHours->RowCount(), 0);
    }
};

QTEST_MAIN(tst_OperationHours)
#include "tst_operationhours.moc"
