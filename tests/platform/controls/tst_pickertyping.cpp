#include "QVDateBox.h"
#include "QVDatePicker.h"
#include "QVTimePicker.h"
#include "TypedPicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

// Dates and times typed into the pickers in the form they show are taken as typed, with one
// change signal once the typing ends; what they cannot read leaves the value they had, with no
// signal.
class tst_PickerTyping : public QObject
{
    Q_OBJECT

    using Make = std::function<QDateTimeEdit*(QWidget*)>;

    // Each case is typed twice, left once by a click elsewhere and once by Tab.
    enum class Leaving { ByClick, ByTab };
    static constexpr Leaving kLeavings[] = {Leaving::ByClick, Leaving::ByTab};
    static const char* Named(Leaving way)
    {
        return way == Leaving::ByTab ? "left by Tab" : "left by a click";
    }

    // A window with a box before and after the picker; the picker takes the focus by Tab (its
    // first part selected) or by a click, and the typing ends with a click on the box after it
    // or with Tab.
    struct Typing {
        QWidget window;
        QLineEdit* before;
        QDateTimeEdit* picker;
        QLineEdit* after;

        Typing(const Make& make, const QDateTime& start)
        {
            auto* layout = new QVBoxLayout(&window);
            before = new QLineEdit(&window);
            picker = make(&window);
            after = new QLineEdit(&window);
            layout->addWidget(before);
            layout->addWidget(picker);
            layout->addWidget(after);
            picker->setDateTime(start);
            window.show();
            window.activateWindow();
        }
        bool ready() { return QTest::qWaitForWindowActive(&window); }
        QString text() const { return picker->findChild<QLineEdit*>()->text(); }
        void tabIn()
        {
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        void leave() { QTest::mouseClick(after, Qt::LeftButton); }
        // Leaves by one Tab, from whichever part: false when the focus is not in the box after
        // the picker then.
        bool tabOut()
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return after->hasFocus();
        }
        bool leave(Leaving way)
        {
            if (way == Leaving::ByTab)
                return tabOut();
            leave();
            return true;
        }
    };

    static Make DatePicker()
    {
        return [](QWidget* parent) { return new QVDatePicker(parent); };
    }
    static Make TimePicker()
    {
        return [](QWidget* parent) { return new QVTimePicker(parent); };
    }
    static Make DateBox(const QString& format)
    {
        return
            [format](QWidget* parent) { return (new QVDateBox(format, false, parent))->Picker(); };
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void typedInTheShownForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Make>("make");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("read");

        const QDateTime newYear(QDate(2025, 1, 1), QTime(0, 0));
        const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
        // US short date, M/d/yyyy.
        QTest::newRow("us date") << "en_US" << DatePicker() << newYear << "3/15/2025"
                                 << day(2025, 3, 15);
        QTest::newRow("us two-digit month")
            << "en_US" << DatePicker() << newYear << "12/05/2025" << day(2025, 12, 5);
        QTest::newRow("us leading zeros")
            << "en_US" << DatePicker() << newYear << "03/07/2026" << day(2026, 3, 7);
        QTest::newRow("us two-digit year")
            << "en_US" << DatePicker() << newYear << "3/15/25" << day(2025, 3, 15);
        QTest::newRow("us leap day typed before its year")
            << "en_US" << DatePicker() << newYear << "2/29/2024" << day(2024, 2, 29);
        QTest::newRow("us month only")
            << "en_US" << DatePicker() << newYear << "11" << day(2025, 11, 1);
        // German, dd.MM.yyyy: day first.
        QTest::newRow("de date") << "de_DE" << DatePicker() << newYear << "15.03.2025"
                                 << day(2025, 3, 15);
        QTest::newRow("de short parts")
            << "de_DE" << DatePicker() << newYear << "5.3.2025" << day(2025, 3, 5);
        QTest::newRow("de day its shown month lacks")
            << "de_DE" << DatePicker() << QDateTime(QDate(2025, 2, 10), QTime(0, 0)) << "31.03.2025"
            << day(2025, 3, 31);
        QTest::newRow("gb date") << "en_GB" << DatePicker() << newYear << "15/03/2025"
                                 << day(2025, 3, 15);
        // The C locale's short date names the month.
        QTest::newRow("c month name")
            << "C" << DatePicker() << newYear << "15 Mar 2025" << day(2025, 3, 15);
        QTest::newRow("c month name among two")
            << "C" << DatePicker() << newYear << "1 May 2025" << day(2025, 5, 1);
        QTest::newRow("c month name lower case")
            << "C" << DatePicker() << newYear << "9 dec 2026" << day(2026, 12, 9);

        // The time picker, hh:mm tt.
        const QDateTime nine(QDate(2000, 1, 1), QTime(9, 0));
        const auto at = [](int h, int m) { return QDateTime(QDate(2000, 1, 1), QTime(h, m)); };
        QTest::newRow("time afternoon")
            << "en_US" << TimePicker() << nine << "03:00 PM" << at(15, 0);
        QTest::newRow("time one-digit hour")
            << "en_US" << TimePicker() << nine << "3:00 PM" << at(15, 0);
        QTest::newRow("time after midnight")
            << "en_US" << TimePicker() << nine << "12:30 AM" << at(0, 30);
        QTest::newRow("time noon") << "en_US" << TimePicker() << nine << "12:00 PM" << at(12, 0);
        QTest::newRow("time lower case")
            << "en_US" << TimePicker() << nine << "11:45 am" << at(11, 45);
        QTest::newRow("time digits and marker")
            << "en_US" << TimePicker() << nine << "0310p" << at(15, 10);
        QTest::newRow("time hour and marker")
            << "en_US" << TimePicker() << nine << "4p" << at(16, 0);
        QTest::newRow("time marker kept")
            << "en_US" << TimePicker() << nine << "10:05" << at(10, 5);
        QTest::newRow("time in C") << "C" << TimePicker() << nine << "07:15 PM" << at(19, 15);

        // The date box in its own forms.
        QTest::newRow("box MM/d/yy") << "en_US" << DateBox(QStringLiteral("MM/d/yy")) << newYear
                                     << "03/15/25" << day(2025, 3, 15);
        QTest::newRow("box hh:mm tt") << "en_US" << DateBox(QStringLiteral("hh:mm tt")) << newYear
                                      << "02:30 PM" << QDateTime(QDate(2025, 1, 1), QTime(14, 30));
    }
    void typedInTheShownForm()
    {
        QFETCH(QString, locale);
        QFETCH(Make, make);
        QFETCH(QDateTime, start);
        QFETCH(QString, typed);
        QFETCH(QDateTime, read);
        QLocale::setDefault(QLocale(locale));
        for (const Leaving way : kLeavings) {
            Typing typing(make, start);
            QVERIFY(typing.ready());
            QSignalSpy changed(typing.picker, &QDateTimeEdit::dateTimeChanged);
            typing.tabIn();
            QVERIFY(typing.picker->hasFocus());
            TypeKeys(typing.picker, typed);
            QVERIFY2(typing.leave(way), Named(way));
            QVERIFY2(typing.picker->dateTime() == read,
                     qPrintable(typing.text() + QStringLiteral(", ") + Named(way)));
            // One signal, for the value typed: none for the parts on the way.
            QVERIFY2(changed.size() == 1, Named(way));
            QCOMPARE(changed.first().first().toDateTime(), read);
        }
    }

    void unreadableKeepsTheOldValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("typed");

        QTest::newRow("month 13") << "en_US" << DatePicker() << "13/15/2025";
        QTest::newRow("month 0") << "en_US" << DatePicker() << "0/5/2025";
        QTest::newRow("day its month lacks") << "en_US" << DatePicker() << "2/30/2025";
        QTest::newRow("day 32") << "de_DE" << DatePicker() << "32.01.2025";
        QTest::newRow("three-digit year") << "en_US" << DatePicker() << "3/15/202";
        QTest::newRow("letters") << "en_US" << DatePicker() << "abc";
        QTest::newRow("no such month name") << "C" << DatePicker() << "15 Mxy 2025";
        QTest::newRow("marker in a date") << "en_US" << DatePicker() << "3/p";
        QTest::newRow("hour 13") << "en_US" << TimePicker() << "13:00 PM";
        QTest::newRow("hour 00") << "en_US" << TimePicker() << "00:30 AM";
        QTest::newRow("minute 60") << "en_US" << TimePicker() << "12:60 PM";
        QTest::newRow("letters in a time") << "en_US" << TimePicker() << "ab:cd";
        QTest::newRow("box letters") << "en_US" << DateBox(QStringLiteral("MM/d/yy")) << "x";
    }
    void unreadableKeepsTheOldValue()
    {
        QFETCH(QString, locale);
        QFETCH(Make, make);
        QFETCH(QString, typed);
        QLocale::setDefault(QLocale(locale));
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
        for (const Leaving way : kLeavings) {
            Typing typing(make, start);
            QVERIFY(typing.ready());
            const QString shown = typing.text();
            const QDateTime old = typing.picker->dateTime();
            QSignalSpy changed(typing.picker, &QDateTimeEdit::dateTimeChanged);
            typing.tabIn();
            TypeKeys(typing.picker, typed);
            QVERIFY2(typing.leave(way), Named(way));
            QVERIFY2(typing.picker->dateTime() == old, Named(way));
            QVERIFY2(typing.text() == shown,
                     qPrintable(typing.text() + QStringLiteral(", ") + Named(way)));
            QVERIFY2(changed.isEmpty(), Named(way));
        }
    }

    // A part chosen with the mouse takes what is typed there; the whole text selected takes the
    // whole form; Backspace and Delete leave the text whole.
    void typedIntoAPartOrOverTheWhole()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Typing typing(TimePicker(), QDateTime(QDate(2000, 1, 1), QTime(9, 0)));
        QVERIFY(typing.ready());
        QLineEdit* line = typing.picker->findChild<QLineEdit*>();
        const int minutes = line->fontMetrics().horizontalAdvance(QStringLiteral("09:0"));
        QTest::mouseClick(line, Qt::LeftButton, {},
                          QPoint(line->contentsRect().left() + 4 + minutes, line->height() / 2));
        QCOMPARE(typing.picker->currentSection(), QDateTimeEdit::MinuteSection);
        TypeKeys(typing.picker, QStringLiteral("30"));
        typing.leave();
        QCOMPARE(typing.picker->time(), QTime(9, 30));

        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(typing.picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(typing.picker, Qt::Key_Backspace);
        QTest::keyClick(typing.picker, Qt::Key_Delete);
        QCOMPARE(typing.text(), QStringLiteral("09:30 AM"));
        TypeKeys(typing.picker, QStringLiteral("04:15 PM"));
        typing.leave();
        QCOMPARE(typing.picker->time(), QTime(16, 15));
    }

    // From any part Tab goes to the next control and Shift+Tab to the one before; Left and
    // Right move between the parts, staying at either end, and change no value.
    void tabLeavesAndArrowsMoveBetweenParts_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("parts");
        QTest::newRow("date picker") << DatePicker() << 3;
        QTest::newRow("time picker") << TimePicker() << 3;
        QTest::newRow("date box") << DateBox(QStringLiteral("MM/dd/yy")) << 3;
        QTest::newRow("time box") << DateBox(QStringLiteral("hh:mm tt")) << 3;
    }
    void tabLeavesAndArrowsMoveBetweenParts()
    {
        QFETCH(Make, make);
        QFETCH(int, parts);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const QDateTime start(QDate(2025, 3, 15), QTime(9, 30));
        Typing typing(make, start);
        QVERIFY(typing.ready());
        QDateTimeEdit* picker = typing.picker;
        QCOMPARE(picker->sectionCount(), parts);
        for (int part = 0; part < parts; ++part) {
            typing.tabIn();
            QCOMPARE(picker->currentSectionIndex(), 0);
            for (int i = 0; i < part; ++i)
                QTest::keyClick(picker, Qt::Key_Right);
            QCOMPARE(picker->currentSectionIndex(), part);
            QTest::keyClick(picker, Qt::Key_Tab);
            QVERIFY2(typing.after->hasFocus(), qPrintable(QString::number(part)));
            picker->setFocus(Qt::TabFocusReason);
            picker->setCurrentSectionIndex(part);
            QTest::keyClick(picker, Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY2(typing.before->hasFocus(), qPrintable(QString::number(part)));
        }
        typing.tabIn();
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), 0);
        for (int i = 0; i < parts + 1; ++i)
            QTest::keyClick(picker, Qt::Key_Right);
        QCOMPARE(picker->currentSectionIndex(), parts - 1);
        QCOMPARE(picker->currentSection(), picker->sectionAt(parts - 1));
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), parts - 2);
        QCOMPARE(picker->dateTime(), start);
    }

    // The arrows still step the part selected, and a shortcut pressed while a part is half
    // typed finds the value typed so far already announced, as does a click in the text.
    void arrowsAndShortcutsEndTheTyping()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Typing typing(DatePicker(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
        QVERIFY(typing.ready());
        QDate heard;
        connect(typing.picker, &QDateTimeEdit::dateChanged, &typing.window,
                [&heard](QDate date) { heard = date; });
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+N")), &typing.window);
        QDate atShortcut;
        connect(shortcut, &QShortcut::activated, &typing.window, [&] { atShortcut = heard; });
        typing.tabIn();
        TypeKeys(typing.picker, QStringLiteral("12/1"));
        QTest::keyClick(typing.picker, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(atShortcut, QDate(2025, 12, 1));
        QTest::keyClick(typing.picker, Qt::Key_Up);
        QCOMPARE(typing.picker->date(), QDate(2025, 12, 2));
        QCOMPARE(heard, QDate(2025, 12, 2));
        // A click in the text ends the typing too.
        TypeKeys(typing.picker, QStringLiteral("5"));
        QCOMPARE(heard, QDate(2025, 12, 2));
        QTest::mouseClick(typing.picker->findChild<QLineEdit*>(), Qt::LeftButton);
        QCOMPARE(heard, QDate(2025, 12, 5));
    }
};

QTEST_MAIN(tst_PickerTyping)
#include "tst_pickertyping.moc"
