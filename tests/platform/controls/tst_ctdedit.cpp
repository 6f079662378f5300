#include "ComboWheel.h"
#include "ctDEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// The time edit shows its whole time in any font and keeps a time typed out in its form; a
// combo box in a grid takes the wheel only once it has the focus.
class tst_ctDEdit : public QObject
{
    Q_OBJECT

    static QLineEdit* Edit(ctDEdit& edit) { return edit.findChild<QLineEdit*>(); }

private slots:
    // Placed narrower than its text (as a window laid out in twips for a smaller font does),
    // the box stays wide enough to show hours and marker without scrolling.
    void showsTheWholeTime_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("pointSize");
        for (int size : {9, 11, 14})
            for (const char* time : {"10:20 AM", "12:49 PM", "08:08 PM"})
                QTest::addRow("%s %dpt", time, size) << time << size;
    }
    void showsTheWholeTime()
    {
        QFETCH(QString, time);
        QFETCH(int, pointSize);
        QWidget window;
        QFont font = window.font();
        font.setPointSize(pointSize);
        window.setFont(font);
        ctDEdit edit(&window);
        edit.setGeometry(0, 0, 72, 21);
        edit.SetText(time);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(edit.Text(), time);
        QLineEdit* line = Edit(edit);
        line->setCursorPosition(time.size());
        const int room = line->contentsRect().width() - 4;
        QVERIFY2(line->fontMetrics().horizontalAdvance(time) + 1 <= room,
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(room)
                                .arg(line->fontMetrics().horizontalAdvance(time))));
    }

    // Typed from the first character over the time shown, the whole form is taken as typed:
    // the ":", the blank and the marker's M step over the form's own.
    void keepsATimeTypedInItsForm_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        QTest::newRow("lunch") << "10:20 AM"
                               << "12:49 PM" << QTime(12, 49);
        QTest::newRow("morning") << "12:49 PM"
                                 << "10:20 AM" << QTime(10, 20);
        QTest::newRow("lower case") << "10:20 AM"
                                    << "12:49 pm" << QTime(12, 49);
        QTest::newRow("digits and marker") << "10:20 AM"
                                           << "1249p" << QTime(12, 49);
        QTest::newRow("midnight hour") << "10:20 PM"
                                       << "12:05a" << QTime(0, 5);
    }
    void keepsATimeTypedInItsForm()
    {
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        ctDEdit edit;
        edit.show();
        edit.setFocus();
        edit.SetText(shown);
        Edit(edit)->setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.Time(), time);
        QCOMPARE(edit.Text(), QLocale::c().toString(time, QStringLiteral("hh:mm AP")));
    }

    // Typed with the caret anywhere in a part, a digit starts that part, and ":" or a blank
    // ends a part not yet whole: "03:00 PM" typed into the hour of "04:15 PM" is 3 PM wherever
    // the caret stood in the hour, typed into the minutes it sets the minutes alone.
    void digitsStartThePartTheCaretIsIn_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        for (int caret : {0, 1, 2})
            QTest::addRow("03:00 PM at %d", caret) << caret << "03:00 PM"
                                                   << "03:00 PM" << QTime(15, 0);
        for (int caret : {3, 4, 5})
            QTest::addRow("03:00 PM at %d", caret) << caret << "03:00 PM"
                                                   << "04:03 PM" << QTime(16, 3);
        QTest::newRow("one digit, then the separator") << 0 << "3:5 a"
                                                       << "03:05 AM" << QTime(3, 5);
        QTest::newRow("1 waits for a second digit") << 1 << "1:"
                                                    << "01:15 PM" << QTime(13, 15);
        QTest::newRow("10 and 12 are hours") << 0 << "1012"
                                             << "10:12 PM" << QTime(22, 12);
        QTest::newRow("13 is no hour: the 3 starts it again") << 0 << "13"
                                                              << "03:15 PM" << QTime(15, 15);
        QTest::newRow("minutes 7 are whole") << 3 << "7"
                                             << "04:07 PM" << QTime(16, 7);
        QTest::newRow("digits in the marker change nothing") << 6 << "12"
                                                             << "04:15 PM" << QTime(16, 15);
    }
    void digitsStartThePartTheCaretIsIn()
    {
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QTime, time);
        ctDEdit edit;
        edit.show();
        edit.setFocus();
        edit.SetText(QStringLiteral("04:15 PM"));
        Edit(edit)->setCursorPosition(caret);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.Text(), text);
        QCOMPARE(edit.Time(), time);
    }

    // With its seconds shown the box writes and takes "hh:mm:ss AM", its marker after the
    // seconds, and is wide enough for it; switched off, it shows hours and minutes again.
    void secondsDisplay()
    {
        ctDEdit edit;
        const int narrow = edit.sizeHint().width();
        edit.SetSecondsShown(true);
        QVERIFY(edit.sizeHint().width() > narrow);
        edit.show();
        edit.setFocus();
        edit.SetText(QStringLiteral("21:05:30"));
        QCOMPARE(edit.Text(), QStringLiteral("09:05:30 PM"));
        Edit(edit)->setCursorPosition(0);
        QTest::keyClicks(&edit, QStringLiteral("10:20:15a"));
        QCOMPARE(edit.Time(), QTime(10, 20, 15));
        QCOMPARE(edit.Text(), QStringLiteral("10:20:15 AM"));
        edit.SetSecondsShown(false);
        QCOMPARE(edit.Text(), QStringLiteral("10:20 AM"));
    }

    // The wheel over a combo box in a grid leaves its choice alone until the box has the focus.
    void comboInAGridTakesTheWheelOnlyWhenFocused()
    {
        controls::InstallComboWheelGuard();
        QTableWidget grid(20, 1);
        auto* combo = new QComboBox;
        combo->addItems(
            {QStringLiteral("Cell"), QStringLiteral("FirstName"), QStringLiteral("LastName")});
        grid.setCellWidget(0, 0, combo);
        QComboBox outside;
        outside.addItems({QStringLiteral("a"), QStringLiteral("b")});
        grid.show();
        outside.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        const auto wheel = [](QWidget* target) {
            QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(target, &event);
        };
        wheel(combo);
        QCOMPARE(combo->currentIndex(), 0);
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        combo->setFocus();
        QVERIFY(QTest::qWaitFor([combo] { return combo->hasFocus(); }));
        wheel(combo);
        QCOMPARE(combo->currentIndex(), 1);
        // A combo box outside any grid or list keeps the usual wheel.
        QCOMPARE(outside.focusPolicy(), Qt::WheelFocus);
    }
};

QTEST_MAIN(tst_ctDEdit)
#include "tst_ctdedit.moc"
