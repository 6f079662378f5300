/*
 * Sends mouse and key events to a day schedule and checks the exact order of the events it raises,
 * then its geometry, painting and printing. Most interaction tests call sample() for a shown
 * schedule with two items, attach a Recorder afterwards so that the set-up stays out of the log,
 * act, and compare take() with the expected lines. Click positions come from the schedule's own
 * rectangles, so they do not depend on fonts or row heights. Handlers connected by a test run
 * inside the event they answer, and several tests use them to cancel, lock or remove something
 * halfway through a press or an edit.
 */
#include "PdfPages.h"
#include "Screens.h"
#include "ctDays.h"

#include <QHBoxLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

// The day schedule: items numbered from 1, their values and locks, and above all the order of
// its events as the user selects, retypes, moves, stretches and types new items.
class tst_ctDays : public QObject
{
    Q_OBJECT

    // Writes every event of the schedule into a log, one line each.
    struct Recorder {
        // Lines stay in the order the events arrived, which is what the tests compare. Events that
        // carry no item use 0.
        QStringList log;

        // The slots capture the recorder's address, so a Recorder must stay where it was built and
        // not be copied or moved.
        explicit Recorder(ctDays& days)
        {
            // The button arrives by reference because a handler may change it; the recorder only
            // reads it. 1 is the left button and 2 the right.
            QObject::connect(&days, &ctDays::MouseDown, [this](int& button, int, float, float) {
                log << QStringLiteral("down %1").arg(button);
            });
            QObject::connect(&days, &ctDays::ItemSelected,
                             [this](int item) { log << QStringLiteral("selected %1").arg(item); });
            QObject::connect(&days, &ctDays::ItemDblClick,
                             [this](int item) { log << QStringLiteral("double %1").arg(item); });
            QObject::connect(&days, &ctDays::ItemEditBegins,
                             [this](int item) { log << QStringLiteral("begins %1").arg(item); });
            QObject::connect(&days, &ctDays::ItemChanged, [this](int item, int) {
                log << QStringLiteral("changed %1").arg(item);
            });
            QObject::connect(&days, &ctDays::ItemEditEnds,
                             [this](int item) { log << QStringLiteral("ends %1").arg(item); });
            QObject::connect(&days, &ctDays::ItemMoved,
                             [this](int item, const QString& text, int start, int end) {
                                 log << QStringLiteral("moved %1 %2 %3-%4")
                                            .arg(item)
                                            .arg(text)
                                            .arg(start)
                                            .arg(end);
                             });
            // The text is read from the schedule while the event is being raised, so a line such
            // as "typed 3 900-930 0 [D]" also proves that the item already holds its first
            // character.
            QObject::connect(&days, &ctDays::ItemTyped,
                             [this, &days](int item, int start, int end, int flag) {
                                 log << QStringLiteral("typed %1 %2-%3 %4 [%5]")
                                            .arg(item)
                                            .arg(start)
                                            .arg(end)
                                            .arg(flag)
                                            .arg(days.ItemText(item));
                             });
        }
        // The log since the last take.
        QStringList take() { return std::exchange(log, {}); }
    };

    // A shown schedule at 9:00 with two items: Dentist 9:30-10:30 and Lunch 12:00-13:00.
    static void sample(ctDays& days)
    {
        // The schedule is shown before the tests send it input, since key events are later sent to
        // whichever widget has the focus.
        days.resize(420, 600);
        days.show();
        QVERIFY(QTest::qWaitForWindowExposed(&days));
        // Times are minutes after midnight, so 540 is 9:00. Tests click the empty rows at 900 and
        // 1020, which must lie in view; with half-hour rows, 1020 is the seventeenth row from
        // here.
        days.SetTopTime(540);
        // These become items 1 and 2, the numbers used by the tests. The next item added or typed
        // is 3.
        days.AddItem(570, 630, QStringLiteral("Dentist"), QStringLiteral("11"));
        days.AddItem(720, 780, QStringLiteral("Lunch"), QStringLiteral("12"));
    }

    // The centre lies on the text between the two bars, where a left press begins an edit and not
    // a drag.
    static QPoint bodyOf(const ctDays& days, int item) { return days.ItemRect(item).center(); }

    static QPoint topBarOf(const ctDays& days, int item)
    {
        // Half a bar's height inside the edge hits the middle of the bar.
        const QRect box = days.ItemRect(item);
        return {box.center().x(), box.top() + days.BarHeight() / 2};
    }

    static QPoint bottomBarOf(const ctDays& days, int item)
    {
        const QRect box = days.ItemRect(item);
        return {box.center().x(), box.bottom() - days.BarHeight() / 2};
    }

    static void drag(ctDays& days, QPoint from, int rows)
    {
        // The distance is counted in whole rows, and a negative count drags upwards.
        const QPoint to = from + QPoint(0, rows * days.RowRect(0).height());
        QTest::mousePress(days.viewport(), Qt::LeftButton, {}, from);
        // The move is built by hand so that it names no button of its own but lists the left one
        // as held; without that it would be a plain pointer movement and not a drag.
        QMouseEvent move(QEvent::MouseMove, to, days.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(days.viewport(), &move);
        QTest::mouseRelease(days.viewport(), Qt::LeftButton, {}, to);
    }

private slots:
    void itemsAreNumberedFromOneAndKeepTheirTimes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("keptStart");
        QTest::addColumn<int>("keptEnd");
        // Times may run to 1470, half past midnight of the next day. So 1600 is cut to 1470, a
        // start of -30 is raised to 0, and an end of 500 before a start of 600 becomes 600,
        // leaving an item of no length.
        QTest::newRow("an hour") << 540 << 600 << 540 << 600;
        QTest::newRow("overnight, to half past midnight") << 1320 << 1470 << 1320 << 1470;
        QTest::newRow("from the day before") << 0 << 360 << 0 << 360;
        QTest::newRow("past the last minute") << 1320 << 1600 << 1320 << 1470;
        QTest::newRow("an end before the start") << 600 << 500 << 600 << 600;
        QTest::newRow("a start before midnight") << -30 << 30 << 0 << 30;
    }

    void itemsAreNumberedFromOneAndKeepTheirTimes()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        ctDays days;
        // A first item is added so that the one under test is number 2 and its values cannot be
        // confused with those of item 1.
        QCOMPARE(days.AddItem(60, 90, QStringLiteral("first"), QStringLiteral("1")), 1);
        QCOMPARE(days.AddItem(start, end, QStringLiteral("second"), QStringLiteral("2")), 2);
        QTEST(days.ItemStart(2), "keptStart");
        QTEST(days.ItemEnd(2), "keptEnd");
    }

    void valuesFollowTheirItemWhenOneIsRemoved()
    {
        ctDays days;
        Recorder events(days);
        for (const QString& name : QStringList{"a", "b", "c"}) {
            const int item = days.AddItem(540, 600, name, name + QStringLiteral("-key"));
            days.SetItemText2(item, name + QStringLiteral("-status"));
            days.SetItemTag(item, name + QStringLiteral("|5|1|"));
        }
        // Marker, locks and selection are put on item 3 alone. After item 2 is removed they must
        // all be found under number 2, and item 1 must have gained none of them.
        days.SetItemMarker(3, ctDays::EventMarker);
        days.SetItemLock(3, true);
        days.SetItemLock2(3, true);
        days.SetSelectedItem(3);
        // Numbers close up after a removal, so any number above the removed one is stale from here
        // on. The selection moves along with its item, from 3 to 2.
        days.RemoveItem(2);
        QCOMPARE(days.ItemCount(), 2);
        QCOMPARE(days.ItemText(2), QStringLiteral("c"));
        QCOMPARE(days.ItemText2(2), QStringLiteral("c-status"));
        QCOMPARE(days.ItemKey(2), QStringLiteral("c-key"));
        QCOMPARE(days.ItemTag(2), QStringLiteral("c|5|1|"));
        QCOMPARE(days.ItemMarker(2), int(ctDays::EventMarker));
        QCOMPARE(days.ItemMarker(1), int(ctDays::NoMarker));
        QVERIFY(days.ItemLock(2) && days.ItemLock2(2) && !days.ItemLock(1));
        QCOMPARE(days.SelectedItem(), 2);
        // Removing the selected item leaves 0, which means no selection, and does not pass the
        // selection on to a neighbour.
        days.RemoveItem(2);
        QCOMPARE(days.SelectedItem(), 0);
        days.ClearItems();
        QCOMPARE(days.ItemCount(), 0);
        // A number that names no item reads as an empty text.
        QCOMPARE(days.ItemText(1), QString());
        // Removing and clearing change the selection without the event.
        QCOMPARE(events.take(), QStringList{"selected 3"});
    }

    void selectionIsReportedForClicksAndWrites()
    {
        ctDays days;
        sample(days);
        Recorder events(days);
        days.SetSelectedItem(2);
        // Writing the same number again raises nothing. The 7 that follows names no item, so it
        // drops the selection and is reported as 0.
        days.SetSelectedItem(2);
        days.SetSelectedItem(7);
        QCOMPARE(events.take(), (QStringList{"selected 2", "selected 0"}));

        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, bodyOf(days, 1));
        // This press adds just "down 2" to the log. The "ends 1" belongs to the left press after
        // it, which closes the open edit before it reports its own "down 1" and clears the
        // selection.
        QTest::mouseClick(days.viewport(), Qt::RightButton, {}, bodyOf(days, 2));
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(900).center());
        // A press on an item's text begins its edit; the right press leaves it open and the
        // selection to its handler.
        QCOMPARE(events.take(), (QStringList{"down 1", "selected 1", "begins 1", "down 2", "ends 1",
                                             "down 1", "selected 0"}));
        // The selected row is given by its start in minutes and not by its position in the view.
        QCOMPARE(days.SelectedRow(), 900);
        QCOMPARE(days.ItemAt(bodyOf(days, 2).x(), bodyOf(days, 2).y()), 2);
        QCOMPARE(days.ItemAt(days.RowRect(900).center().x(), days.RowRect(900).center().y()), 0);
    }

    // The item menu's way: the right press selects through its handler, whose menu (shown from
    // the selection) may remove the item; the press then selects nothing of its own, not even
    // the item that now lies under the pointer.
    void aRightPressSelectsOnlyThroughItsHandler()
    {
        ctDays days;
        sample(days);
        // It shares 570-600 with Dentist, so once it is removed Dentist can spread into the place
        // under the pointer.
        const int typed = days.AddItem(570, 600, QStringLiteral("new"), QStringLiteral("0"));
        Recorder events(days);
        // Positions come in twips, 15 to a pixel, while ItemAt takes pixels. Selecting here raises
        // ItemSelected before MouseDown has returned, so the item can be gone by the time the
        // press goes on.
        QObject::connect(&days, &ctDays::MouseDown, &days,
                         [&days](int& button, int, float x, float y) {
                             if (button == 2)
                                 days.SetSelectedItem(days.ItemAt(qRound(x / 15), qRound(y / 15)));
                         });
        // This slot was connected after the recorder's, so "selected 3" is logged before the item
        // is removed.
        QObject::connect(&days, &ctDays::ItemSelected, &days, [&days, typed](int item) {
            if (item == typed)
                days.RemoveItem(item);
        });
        QTest::mouseClick(days.viewport(), Qt::RightButton, {}, bodyOf(days, typed));
        // No "selected 1" or "selected 0" may follow: the removal changes the selection silently
        // and the press must not look up the item under the pointer again.
        QCOMPARE(events.take(), (QStringList{"down 2", "selected 3"}));
        QCOMPARE(days.ItemCount(), 2);
        QCOMPARE(days.SelectedItem(), 0);
    }

    // The menu key on the selected item is a right press at its centre, where its menu then
    // belongs; a right press puts the menu at the pointer; with nothing selected the key
    // raises nothing.
    void theMenuKeyIsARightPressOnTheSelectedItem()
    {
        ctDays days;
        sample(days);
        Recorder events(days);
        QPointF at;
        QObject::connect(&days, &ctDays::MouseDown, &days,
                         [&at](int&, int, float x, float y) { at = QPointF(x, y); });
        // The event carries the point (1, 1), away from the item, so a menu placed by the event's
        // own position would fail the checks below.
        const auto menuKey = [&days] {
            QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  days.viewport()->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(days.viewport(), &key);
        };
        menuKey();
        QCOMPARE(events.take(), QStringList());
        days.SetSelectedItem(2);
        // Drops the "selected 2" of the write above, leaving the log to the key alone.
        events.take();
        menuKey();
        QCOMPARE(events.take(), QStringList{"down 2"});
        // The reported twips, turned back into pixels, must fall on the selected item, so a
        // handler that uses ItemAt works the same for the key and the mouse.
        QCOMPARE(days.ItemAt(qRound(at.x() / 15), qRound(at.y() / 15)), 2);
        // MenuPosition is in screen coordinates, hence the mapping from the viewport.
        QCOMPARE(days.MenuPosition(), days.viewport()->mapToGlobal(days.ItemRect(2).center()));
        QTest::mouseClick(days.viewport(), Qt::RightButton, {}, bodyOf(days, 1));
        QCOMPARE(days.MenuPosition(), days.viewport()->mapToGlobal(bodyOf(days, 1)));
    }

    void aPressCancelledOnMouseDownDoesNothingMore()
    {
        ctDays days;
        sample(days);
        Recorder events(days);
        // Called inside MouseDown, CancelEdit calls off the rest of the press: no selection, no
        // edit and no drag may follow. The lock set in the same handler has to last.
        QObject::connect(&days, &ctDays::MouseDown, &days, [&days](int&, int, float x, float y) {
            const int item = days.ItemAt(qRound(x / 15), qRound(y / 15));
            days.CancelEdit();
            days.SetItemLock(item, true);
        });
        // The top bar is pressed because an uncancelled press there would go on to raise
        // ItemEditBegins.
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, topBarOf(days, 1));
        QCOMPARE(events.take(), QStringList{"down 1"});
        QCOMPARE(days.SelectedItem(), 0);
        QVERIFY(days.ItemLock(1));
    }

    // Typing into an empty row, and retyping an item, with the handlers' interventions.
    void typingGoesThroughItsEvents_data()
    {
        // Setup names what a handler or property does during the run, and target tells whether a
        // new item is typed or item 1 retyped. In keys, \r stands for Enter and \b for Backspace;
        // end is the way the edit is left.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("text");
        // The first key begins with item 0, as no item exists yet, then creates item 3 with that
        // character and selects it. The closing click first reports the change and the end of the
        // edit, and only then its own press and the lost selection.
        QTest::newRow("typed into an empty row")
            << ""
            << "row"
            << "De"
            << "click" << QStringList{"begins 0",   "typed 3 900-930 0 [D]",
                                      "selected 3", "changed 3",
                                      "ends 3",     "down 1",
                                      "selected 0"}
            << "De";
        // The text is the same as when the typed event came, yet "changed 3" is expected: for a
        // new item the change is measured against no item at all.
        QTest::newRow("a typed item left at once is still a change")
            << ""
            << "row"
            << "D"
            << "tab"
            << QStringList{"begins 0", "typed 3 900-930 0 [D]", "selected 3", "changed 3", "ends 3"}
            << "D";
        // Escape ends the edit without "changed 3" and removes the item. No "selected 0" follows,
        // because a removal changes the selection silently.
        QTest::newRow("escape takes a typed item away, Enter swallowed before it")
            << "swallow"
            << "row"
            << "Enter\r test"
            << "escape" << QStringList{"begins 0", "typed 3 900-930 0 [E]", "selected 3", "ends 3"}
            << "";
        // Cancelling at "begins 0" stops the key before an item is made, so there is no typed
        // event and no matching "ends". The click then reports just its press, as nothing was
        // selected.
        QTest::newRow("typing refused at its beginning adds nothing")
            << "cancel"
            << "row"
            << "D"
            << "click" << QStringList{"begins 0", "down 1"} << "";
        QTest::newRow("read-only: no item, no events") << "readonly"
                                                       << "row"
                                                       << "D"
                                                       << "click" << QStringList{"down 1"} << "";
        // The key is added at the end of the old text and does not replace it: Dentist becomes
        // Dentists.
        QTest::newRow("a key retypes the selected item")
            << ""
            << "item"
            << "s"
            << "click" << QStringList{"begins 1", "changed 1", "ends 1", "down 1", "selected 0"}
            << "Dentists";
        // The s is typed and deleted again. Texts are compared when the edit ends, so keys that
        // cancel out raise no "changed".
        QTest::newRow("the same text again is no change")
            << ""
            << "item"
            << "s\b"
            << "click" << QStringList{"begins 1", "ends 1", "down 1", "selected 0"} << "Dentist";
        QTest::newRow("escape puts the text back")
            << ""
            << "item"
            << "xyz"
            << "escape" << QStringList{"begins 1", "ends 1"} << "Dentist";
        // The swallowed Enter neither ends the edit nor enters the text; the later click does the
        // ending. In the next row nothing swallows it, so the edit is over without a click.
        QTest::newRow("Enter swallowed keeps the edit open")
            << "swallow"
            << "item"
            << "s\r"
            << "click" << QStringList{"begins 1", "changed 1", "ends 1", "down 1", "selected 0"}
            << "Dentists";
        QTest::newRow("Enter ends the edit")
            << ""
            << "item"
            << "s\r"
            << "none" << QStringList{"begins 1", "changed 1", "ends 1"} << "Dentists";
        // The handler turns the a into a b before it is used, and the b is what arrives: Dentistb.
        QTest::newRow("a key replaced by the handler")
            << "replace"
            << "item"
            << "a"
            << "click" << QStringList{"begins 1", "changed 1", "ends 1", "down 1", "selected 0"}
            << "Dentistb";
        // No editor opens, so each of the three keys tries anew and raises its own "begins 1". A
        // refused beginning has no "ends".
        QTest::newRow("retyping refused at its beginning")
            << "cancel"
            << "item"
            << "xyz"
            << "click" << QStringList{"begins 1", "begins 1", "begins 1", "down 1", "selected 0"}
            << "Dentist";
        // A lock is tested before the edit begins, so not even "begins 1" is raised.
        QTest::newRow("a locked item is not retyped")
            << "lock"
            << "item"
            << "xyz"
            << "click" << QStringList{"down 1", "selected 0"} << "Dentist";
    }

    void typingGoesThroughItsEvents()
    {
        QFETCH(QString, setup);
        QFETCH(QString, target);
        QFETCH(QString, keys);
        QFETCH(QString, end);
        ctDays days;
        sample(days);
        days.SetReadOnly(setup == QLatin1String("readonly"));
        days.SetItemLock(1, setup == QLatin1String("lock"));
        // This is connected before the recorder, so the edit is already cancelled when the
        // recorder logs "begins".
        QObject::connect(&days, &ctDays::ItemEditBegins, &days, [&days, setup](int) {
            if (setup == QLatin1String("cancel"))
                days.CancelEdit();
        });
        // The key code arrives by reference: writing 0 swallows the key, and another code replaces
        // it. 13 is Enter.
        QObject::connect(&days, &ctDays::KeyPress, &days, [setup](int& code) {
            if (setup == QLatin1String("swallow") && code == 13)
                code = 0;
            if (setup == QLatin1String("replace") && code == 'a')
                code = 'b';
        });
        // The typed item exists, with its text, when the typed event comes.
        QObject::connect(&days, &ctDays::ItemTyped, &days, [&days](int item, int, int, int) {
            // The values are written while the first key is still being handled. Key and second
            // text are read back at the end, so neither the following keys nor the end of the edit
            // may reset them.
            days.SetItemTag(item, QStringLiteral("7|5|1|||||<MsgID></MsgID>|"));
            days.SetItemKey(item, QStringLiteral("0"));
            days.SetItemText2(item, QStringLiteral("Out"));
        });
        // Both ways of choosing the target run before the recorder exists, so their press or
        // selection is not in the expected log.
        if (target == QLatin1String("row"))
            QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(900).center());
        else
            days.SetSelectedItem(1);
        Recorder events(days);
        // The first key goes to the schedule, which has the focus, and opens the editor.
        QTest::keyClicks(QApplication::focusWidget(), keys.left(1));
        for (const QChar key : keys.mid(1)) {
            // The focus is looked up again for each key, since the editor takes it when it opens,
            // while after a refused beginning it stays with the schedule.
            QWidget* focus = QApplication::focusWidget();
            if (key == QLatin1Char('\r'))
                QTest::keyClick(focus, Qt::Key_Return);
            else if (key == QLatin1Char('\b'))
                QTest::keyClick(focus, Qt::Key_Backspace);
            else
                QTest::keyClicks(focus, QString(key));
        }
        // An end of "none" matches no branch and leaves things as the keys left them.
        if (end == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (end == QLatin1String("tab"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (end == QLatin1String("click"))
            QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(1020).center());
        QTEST(events.take(), "events");
        QFETCH(QString, text);
        // A typed item is number 3 after the two samples. When it was refused or taken away,
        // ItemText(3) is empty, which matches the empty text expected by those rows.
        const int item = target == QLatin1String("row") ? 3 : 1;
        QCOMPARE(days.ItemText(item), text);
        // An empty expected text in a row target means that no item is left, so the count falls
        // back to 2.
        QCOMPARE(days.ItemCount(), target == QLatin1String("row") && !text.isEmpty() ? 3 : 2);
        if (target == QLatin1String("row") && !text.isEmpty()) {
            QCOMPARE(days.ItemStart(3), 900);
            QCOMPARE(days.ItemKey(3), QStringLiteral("0"));
            QCOMPARE(days.ItemText2(3), QStringLiteral("Out"));
        }
    }

    // An event's text carries its resource lines: a retyped text keeps its line breaks, and an
    // edit that changes nothing reports no change.
    void lineBreaksSurviveAnEdit_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("text");
        // With no keys the editor is just opened and closed. The text must come back with its \r\n
        // intact, or the comparison would report a change.
        QTest::newRow("opened and left")
            << "" << QStringList{"begins 1", "ends 1"} << "Review\r\nResources: Room 1";
        // The 2 lands at the very end, turning Room 1 into Room 12, and the break before the
        // second line stays \r\n.
        QTest::newRow("retyped") << "2" << QStringList{"begins 1", "changed 1", "ends 1"}
                                 << "Review\r\nResources: Room 12";
    }

    void lineBreaksSurviveAnEdit()
    {
        QFETCH(QString, keys);
        ctDays days;
        sample(days);
        days.SetItemText(1, QStringLiteral("Review\r\nResources: Room 1"));
        days.SetSelectedItem(1);
        Recorder events(days);
        // F2 opens the editor without entering a character, which a letter key could not do.
        QTest::keyClick(&days, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        // Enter ends the edit even in a text of several lines and adds no further break.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTEST(events.take(), "events");
        QTEST(days.ItemText(1), "text");
    }

    void removingTheItemUnderEditEndsTheEditAlone()
    {
        ctDays days;
        sample(days);
        // The click picks the row where the typed item will start; the first letter then creates
        // item 3 with its edit open.
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(900).center());
        QTest::keyClicks(&days, QStringLiteral("Gym"));
        Recorder events(days);
        days.RemoveItem(3);
        // The edit ends without "changed 3", as there is no item left to change, and the removal
        // raises no "selected 0".
        QCOMPARE(events.take(), QStringList{"ends 3"});
        QCOMPARE(days.ItemCount(), 2);
        // A further press must find no edit still open: it reports itself and nothing else.
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(1020).center());
        QCOMPARE(events.take(), QStringList{"down 1"});
    }

    // The item menu comes from a right press; the edit it interrupts stays open until a left
    // press or the loss of the focus ends it.
    void aRightPressLeavesTheEditOpen()
    {
        ctDays days;
        sample(days);
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(900).center());
        // Both keys are sent to the schedule and not to the editor. The y has to reach the open
        // edit all the same, since the final text is Gym.
        QTest::keyClicks(&days, QStringLiteral("Gy"));
        Recorder events(days);
        QTest::mouseClick(days.viewport(), Qt::RightButton, {}, bodyOf(days, 3));
        // The m goes to whichever widget has the focus, so it joins the text only if the right
        // press left the editor open and focused.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("m"));
        QCOMPARE(events.take(), QStringList{"down 2"});
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, days.RowRect(1020).center());
        // The left press settles the edit completely before it reports itself, so its handlers
        // already see the new text.
        QCOMPARE(events.take(), (QStringList{"changed 3", "ends 3", "down 1", "selected 0"}));
        QCOMPARE(days.ItemText(3), QStringLiteral("Gym"));
    }

    void barsMoveAndStretch_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Two rows down is 60 minutes. The top bar shifts both times, 570-630 to 630-690, so the
        // length stays the same.
        QTest::newRow("moved down an hour by the top bar")
            << ""
            << "top" << 2 << QStringList{"begins 1", "moved 1 Dentist 630-690", "ends 1"} << 630
            << 690;
        QTest::newRow("moved up half an hour")
            << ""
            << "top" << -1 << QStringList{"begins 1", "moved 1 Dentist 540-600", "ends 1"} << 540
            << 600;
        // The bottom bar moves the end alone: 630 plus one row of 30 gives 660.
        QTest::newRow("stretched by the bottom bar")
            << ""
            << "bottom" << 1 << QStringList{"begins 1", "moved 1 Dentist 570-660", "ends 1"} << 570
            << 660;
        // Four rows up would put the end at 510, before the start at 570. It is held one row after
        // the start, at 600.
        QTest::newRow("never shorter than a row")
            << ""
            << "bottom" << -4 << QStringList{"begins 1", "moved 1 Dentist 570-600", "ends 1"} << 570
            << 600;
        // A press on a bar opens and closes the edit even when nothing moves, but "moved" is
        // raised only for new times.
        QTest::newRow("pressed and let go in place")
            << ""
            << "top" << 0 << QStringList{"begins 1", "ends 1"} << 570 << 630;
        // After a refusal the drag is off: neither "moved" nor "ends" follows, and the times stay.
        QTest::newRow("refused at its beginning")
            << "cancel"
            << "top" << 2 << QStringList{"begins 1"} << 570 << 630;
        QTest::newRow("locked") << "lock"
                                << "top" << 2 << QStringList{} << 570 << 630;
        // The second lock guards the times, so the bar does not even raise "begins 1".
        QTest::newRow("times locked") << "lock2"
                                      << "bottom" << 2 << QStringList{} << 570 << 630;
        QTest::newRow("read-only") << "readonly"
                                   << "top" << 2 << QStringList{} << 570 << 630;
    }

    void barsMoveAndStretch()
    {
        QFETCH(QString, setup);
        QFETCH(QString, bar);
        QFETCH(int, rows);
        ctDays days;
        sample(days);
        days.SetItemLock(1, setup == QLatin1String("lock"));
        days.SetItemLock2(1, setup == QLatin1String("lock2"));
        days.SetReadOnly(setup == QLatin1String("readonly"));
        // Selecting beforehand, with no recorder attached, keeps "selected 1" out of the log when
        // the bar is pressed.
        days.SetSelectedItem(1);
        QObject::connect(&days, &ctDays::ItemEditBegins, &days, [&days, setup](int) {
            if (setup == QLatin1String("cancel"))
                days.CancelEdit();
        });
        // The item holds its new times when the move is reported.
        QObject::connect(&days, &ctDays::ItemMoved, &days,
                         [&days](int item, const QString&, int start, int end) {
                             // A handler may read the item and need not rely on the arguments, so
                             // both must agree at this moment and not just after the release.
                             QCOMPARE(days.ItemStart(item), start);
                             QCOMPARE(days.ItemEnd(item), end);
                         });
        Recorder events(days);
        drag(days, bar == QLatin1String("top") ? topBarOf(days, 1) : bottomBarOf(days, 1), rows);
        QStringList seen = events.take();
        // The press is reported in the refused rows too. Taking it out lets the table list the
        // edit's events alone, with an empty list for a locked item.
        seen.removeAll(QStringLiteral("down 1"));
        QTEST(seen, "events");
        QTEST(days.ItemStart(1), "start");
        QTEST(days.ItemEnd(1), "end");
    }

    void aPressOnTheTextEditsItAndADoubleClickIsReported()
    {
        ctDays days;
        sample(days);
        Recorder events(days);
        // The first press opens the editor over the text, which takes the second.
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, bodyOf(days, 1));
        // By now the focus is in the editor, which covers the text. The double click is sent there
        // and must still be raised by the schedule, with the number of the item under edit.
        QTest::mouseDClick(QApplication::focusWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(events.take(), (QStringList{"down 1", "selected 1", "begins 1", "double 1"}));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
        QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, bodyOf(days, 2));
        // The edit of item 1 is finished before the press on item 2 is reported, so the two edits
        // never overlap in the log.
        QCOMPARE(events.take(),
                 (QStringList{"changed 1", "ends 1", "down 1", "selected 2", "begins 2"}));
        QCOMPARE(days.ItemText(1), QStringLiteral("Dentist!"));

        // Over the editor the pointer is still reported, in the schedule's twips.
        QList<QPoint> moves;
        // Twips are turned back into pixels, 15 to 1, so they can be compared with a point of the
        // viewport.
        QObject::connect(&days, &ctDays::MouseMove, &days, [&moves](int&, int, float x, float y) {
            moves.append(QPoint(qRound(x / 15), qRound(y / 15)));
        });
        QWidget* editor = QApplication::focusWidget();
        // Makes sure an editor really has the focus; otherwise the move below would test nothing
        // new.
        QVERIFY(editor != &days);
        QTest::mouseMove(editor, QPoint(5, 5));
        QVERIFY(!moves.isEmpty());
        // The position has to be relative to the schedule's viewport, not to the editor that
        // received the move.
        QCOMPARE(moves.last(), editor->mapTo(days.viewport(), QPoint(5, 5)));
    }

    void firstDrawMouseMoveAndKeys()
    {
        ctDays days;
        int draws = 0;
        // The handler changes fonts, layout and top time while the first draw is under way. The
        // repainting this causes must not raise the event again.
        QObject::connect(&days, &ctDays::FirstDraw, &days, [&days, &draws] {
            ++draws;
            days.SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
            for (int part = 1; part <= 5; ++part)
                days.SetPartFontName(part, QStringLiteral("Verdana"));
            // Rows must still be 30 minutes under these settings, as checked below.
            days.SetLayoutSettings(3, 2, 1);
            days.SetTopTime(420);
        });
        QList<QList<float>> moves;
        QObject::connect(&days, &ctDays::MouseMove, &days,
                         [&moves](int& button, int, float x, float y) {
                             moves.append({float(button), x, y});
                         });
        QStringList keys;
        QObject::connect(&days, &ctDays::KeyPress, &days, [&keys](int& code) {
            keys << QString::number(code);
            if (code == 13)
                code = 0;
        });
        sample(days);
        // Hiding and showing again must not count as another first draw.
        days.hide();
        days.show();
        QCOMPARE(draws, 1);
        QCOMPARE(days.ItemFont().family(), QStringLiteral("Verdana"));
        QCOMPARE(days.PartFontName(5), QStringLiteral("Verdana"));
        QCOMPARE(days.RowMinutes(), 30);

        QTest::mouseMove(days.viewport(), QPoint(100, 40));
        QVERIFY(!moves.isEmpty());
        // 100 and 40 pixels become 1500 and 600 twips, and the button is 0 since none is held.
        QCOMPARE(moves.last(), (QList<float>{0, 1500, 600}));
        // Without a selected item neither key has an edit to open or close, so the test sees the
        // plain key events.
        days.SetSelectedItem(0);
        QTest::keyClick(&days, Qt::Key_Return);
        QTest::keyClick(&days, Qt::Key_Escape);
        // Enter and Escape both reach the handler as codes, and neither may create an item.
        QCOMPARE(keys, (QStringList{"13", "27"}));
        QCOMPARE(days.ItemCount(), 2);
    }

    void aHalfHourHoldsALineOfTheItemFont()
    {
        ctDays days;
        days.SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
        const int item = days.AddItem(600, 630, QStringLiteral("Meeting"), QStringLiteral("1"));
        // The schedule is never shown here: rectangles have to be right from the size alone.
        days.resize(days.sizeHint());
        const QRect box = days.ItemRect(item);
        // What remains between the two bars must hold a full line of the large bold font, so row
        // height has to follow the item font and not the widget's own.
        QVERIFY(box.height() - 2 * days.BarHeight() >= QFontMetrics(days.ItemFont()).height());
        QVERIFY(box.width() > QFontMetrics(days.ItemFont()).horizontalAdvance("Meeting"));
        // A half-hour item fills exactly one row, bars included.
        QCOMPARE(days.RowRect(600).height(), box.height());
    }

    void overlappingItemsShareTheWidth()
    {
        ctDays days;
        days.resize(400, 600);
        // The first two share 600-630 and must stand side by side. The third is alone at its time
        // and keeps the width that the first has to give up.
        days.AddItem(540, 660, QStringLiteral("a"), QStringLiteral("1"));
        days.AddItem(600, 630, QStringLiteral("b"), QStringLiteral("2"));
        days.AddItem(900, 960, QStringLiteral("c"), QStringLiteral("3"));
        QVERIFY(!days.ItemRect(1).intersects(days.ItemRect(2)));
        QVERIFY(days.ItemRect(3).width() > days.ItemRect(1).width());
    }

    // From two lines high an item shows its title above its text: a one-hour status without a
    // comment shows its name, a one-hour event its name above the resources; an item of one
    // line shows its text alone.
    void theTitleHeadsAnItemOfTwoLines()
    {
        ctDays days;
        sample(days);
        // Item 1 lasts an hour and has a title but no text, so any ink in it comes from the title.
        days.SetItemText(1, QString());
        days.SetItemText2(1, QStringLiteral("Out"));
        const int booking = days.AddItem(840, 900, QStringLiteral("Resources: Room 1"), "13");
        days.SetItemText2(booking, QStringLiteral("Review"));
        // Half an hour leaves one line, which belongs to the text. As the text is empty, nothing
        // may be drawn although there is a title.
        const int brief = days.AddItem(960, 990, QString(), "14");
        days.SetItemText2(brief, QStringLiteral("Out"));
        // The same text and length as the booking but no title, as a measure for what the booking
        // draws in its upper half.
        const int plain = days.AddItem(1020, 1080, QStringLiteral("Resources: Room 1"), "15");
        days.SetTopTime(540);
        // Lets pending layout and paint work finish before the picture is taken.
        QCoreApplication::processEvents();
        const QImage shown = days.viewport()->grab().toImage();
        const int bar = days.BarHeight();
        // Dark pixels in the upper and the lower half of the item's body.
        const auto ink = [&](int item) {
            // The margins of 3 pixels at the sides and one beyond each bar keep frame and bars out
            // of the count, so the dark pixels are text.
            const QRect body = days.ItemRect(item).adjusted(3, bar + 1, -3, -bar - 1);
            QPair<int, int> count{0, 0};
            for (int y = body.top(); y <= body.bottom(); ++y)
                for (int x = body.left(); x <= body.right(); ++x)
                    if (shown.pixelColor(x, y).lightness() < 110)
                        ++(y < body.center().y() ? count.first : count.second);
            return count;
        };
        QVERIFY(ink(1).first > 10);
        QVERIFY(ink(booking).first > 10 && ink(booking).second > 10);
        QCOMPARE(ink(brief).first + ink(brief).second, 0);
        // The same text without a title starts at the top.
        QVERIFY(ink(plain).first > 10);
        // If the booking began with its text like the plain item, both upper halves would hold the
        // same ink. Different counts show that something else, the title, stands there.
        QVERIFY(ink(booking).first != ink(plain).first);
    }

    // An item shows its whole title before its text: a title wider than a one-hour item wraps
    // onto the lines it needs there, the text taking what is left; a short title leaves the
    // text its line; an item of one line shows its text.
    void theTitleComesWholeBeforeTheText_data()
    {
        // The shown column is the start of the item's lines joined with spaces, not the whole of
        // them, so whatever follows is left open.
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString name = QStringLiteral("Demo for Harbour Logistics and Partners");
        QTest::newRow("long title, one hour") << 60 << name << name;
        QTest::newRow("short title, one hour")
            << 60 << QStringLiteral("Review") << QStringLiteral("Review *NEW EVENT*");
        // One line is not enough for both, so the text wins and the long title is left out.
        QTest::newRow("half an hour") << 30 << name << QStringLiteral("*NEW EVENT*");
    }

    void theTitleComesWholeBeforeTheText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        ctDays days;
        days.SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
        // 780 is 13:00, and the minutes decide how many lines there are: 60 gives two rows, 30
        // gives one.
        const int item = days.AddItem(780, 780 + minutes, QStringLiteral("*NEW EVENT*"), "-1");
        days.SetItemText2(item, title);
        days.SetTopTime(720);
        days.show();
        // The narrow width is what forces the long title onto several lines.
        days.resize(320, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&days));
        QCoreApplication::processEvents();
        const QStringList lines = days.ItemLines(item);
        // Wrapping breaks the title at spaces, so joining the lines with a space restores it
        // whatever the fonts make of the breaks.
        QVERIFY2(lines.join(QLatin1Char(' ')).startsWith(shown), qPrintable(lines.join('|')));
        // U+2026 is the ellipsis used for shortened text; finding one would mean that a line was
        // cut instead of wrapped.
        for (const QString& line : lines)
            QVERIFY2(!line.contains(QChar(0x2026)), qPrintable(line));
    }

    void rendersAndPrintsADay()
    {
        ctDays days;
        days.SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
        days.SetPaleColor(QStringLiteral("12383487"));
        days.SetDeepColor(QStringLiteral("7919610"));
        // Working hours are minutes as well: 480 is 8:00 and 1020 is 17:00.
        days.SetWorkStart(480);
        days.SetWorkEnd(1020);
        sample(days);
        // Set after sample(), which puts the top at 540 and would undo an earlier value.
        days.SetTopTime(420);
        days.SetItemMarker(1, ctDays::OutlookMarker);
        days.SetItemText2(1, QStringLiteral("Out of Office"));
        const int event = days.AddItem(660, 690, QStringLiteral("Board meeting"), "7");
        days.SetItemMarker(event, ctDays::EventMarker);
        // It runs past midnight to 1470, the latest end an item can keep.
        const int overnight = days.AddItem(1320, 1470, QStringLiteral("Night shift"), "8");
        days.SetItemLock(overnight, true);
        days.SetItemLock2(overnight, true);
        // 600-660 overlaps Dentist at 570-630, so the picture also shows items side by side.
        days.AddItem(600, 660, QStringLiteral("Call"), "9");
        days.SetSelectedItem(2);
        QCOMPARE(days.TopTime(), 420);
        QVERIFY(SaveScreen(days, QStringLiteral("ctDays")));

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("day.pdf"));
        {
            // The writer lives in its own block because the file is complete only once it is
            // destroyed; size and title are read after that.
            QPdfWriter pdf(file);
            // Titles and print option are plain fields that Print reads, so they have to be set
            // before the call.
            days.ReportTitle = QStringLiteral("Quorvane Calendar Day View for Monday");
            days.ReportSubTitle = QStringLiteral("Printed on 5/12/2027 9:00:00 AM");
            days.PrintOption = 5;
            QVERIFY(days.Print(pdf));
            QCOMPARE(pdf.title(), QString()); // the job's name was the job's alone
        }
        QVERIFY(QFileInfo(file).size() > 1000);
        // The title is read back from the file only where the tools for it are installed;
        // elsewhere the size check stands alone.
        if (pdfpages::ToolsInstalled())
            QCOMPARE(pdfpages::Title(file), days.ReportTitle);
    }

    // Placed by a layout, side-by-side items get lanes wide enough for their titles and short
    // texts in the view's large bold item font, a long text for its longest word: nothing is
    // cut inside a word.
    void layoutGivesOverlappingItemsRoomForTheirTitles()
    {
        QWidget holder;
        auto* layout = new QHBoxLayout(&holder);
        auto* days = new ctDays;
        // Adding the widget to the holder's layout gives it the holder as parent, which deletes it
        // at the end of the test.
        layout->addWidget(days);
        // The stretch takes the spare width, so the schedule is given what it asks for and is not
        // simply widened by the layout.
        layout->addStretch(1);
        days->SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
        const int budget = days->AddItem(540, 630, QStringLiteral("Numbers for the board meeting"),
                                         QStringLiteral("31"));
        days->SetItemText2(budget, QStringLiteral("Budget review"));
        // 600-660 overlaps 540-630 for half an hour, so the two items need separate lanes.
        const int added =
            days->AddItem(600, 660, QStringLiteral("*NEW EVENT*"), QStringLiteral("-1"));
        days->SetItemText2(added, QStringLiteral("Review"));
        // 200 pixels is deliberately tight: the lanes must get their room from the width the
        // schedule demands of the layout.
        holder.resize(200, 400);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QCoreApplication::processEvents();
        // Titles are measured in the widget's own font in bold, texts in the item font set above,
        // as the two differ in size.
        QFont heading = days->font();
        heading.setBold(true);
        const QFontMetrics bold(heading);
        QFont item(QStringLiteral("Verdana"));
        item.setPointSize(12);
        item.setBold(true);
        const QFontMetrics text(item);
        // Lists the words that must fit on one line. The long text may wrap between words, so only
        // its longer words count, while the short text must fit whole.
        const std::pair<int, QStringList> needs[] = {
            {budget, {QStringLiteral("Numbers"), QStringLiteral("meeting")}},
            {added, {QStringLiteral("*NEW EVENT*")}}};
        for (const auto& [index, words] : needs) {
            // Takes off 3 pixels on each side, where no text is drawn.
            const int inner = days->ItemRect(index).width() - 6;
            QVERIFY2(inner >= bold.horizontalAdvance(days->ItemText2(index)),
                     qPrintable(days->ItemText2(index)));
            for (const QString& word : words)
                QVERIFY2(inner >= text.horizontalAdvance(word), qPrintable(word));
        }
    }
};

QTEST_MAIN(tst_ctDays)
#include "tst_ctdays.moc"
