#include "QVDateBox.h"
#include "RegionalDateTime.h"
#include "ctList.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QtTest>

// The list's structured rows: cells given one by one (a "|" in a cell shifts nothing), row notes
// under the cells with heights fitted to them, date columns sorted as dates; and the date box
// that can be empty.
class tst_ctListRows : public QObject
{
    Q_OBJECT

private slots:
    void cellsGivenOneByOneKeepTheirSeparators()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Name"), 100);
        list.AddColumn(QStringLiteral("City"), 100);
        const int row = list.AddRowCells({QStringLiteral("Smith | Sons"), QStringLiteral("Reno")});
        QCOMPARE(list.CellText(row, 1), QStringLiteral("Smith | Sons"));
        QCOMPARE(list.CellText(row, 2), QStringLiteral("Reno"));
        QCOMPARE(list.RowText(row, QStringLiteral("\t")), QStringLiteral("Smith | Sons\tReno"));
        // A display text is still cut at the separator.
        const int cut = list.AddRow(QStringLiteral("A|B|"));
        QCOMPARE(list.CellText(cut, 2), QStringLiteral("B"));
    }

    void dateColumnsSortByDayNotByText()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctList list;
        const int date = list.AddColumn(QStringLiteral("Signup Date"), 80);
        list.SetColumnKind(date, ctList::DateColumn);
        // 9 January 2024 reads before 10 January as text ("1/10" < "1/9") but not as a date.
        const QDate days[] = {QDate(2024, 1, 10), QDate(2023, 12, 31), QDate(2024, 1, 9)};
        for (const QDate& day : days)
            list.AddRowCells({ctList::DateTimeToDayNumber(QDateTime(day, QTime(15, 30)))});
        list.AddRowCells({QString()});
        list.SetSortColumn(date);
        list.Sort();
        QStringList shown;
        for (int row = 0; row < list.RowCount(); ++row)
            shown << list.CellDisplay(row, date);
        QCOMPARE(shown, (QStringList{"", "12/31/2023", "1/9/2024", "1/10/2024"}));
        QLocale::setDefault(QLocale::c());
    }

    void notesGrowTheirRowsOnlyWhenFitted()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Name"), 200);
        list.resize(300, 300);
        list.show();
        const int plain = list.AddRowCells({QStringLiteral("Plain")});
        const int noted = list.AddRowCells({QStringLiteral("Noted")});
        list.SetRowNote(noted, QStringLiteral("DISABLED\rThree lines\rof note"));
        QCOMPARE(list.RowNote(noted), QStringLiteral("DISABLED\rThree lines\rof note"));
        const auto height = [&list](int row) {
            return list.visualItemRect(list.topLevelItem(row)).height();
        };
        QCOMPARE(height(noted), height(plain));
        list.SetFitRowsToNotes(true);
        QVERIFY(height(noted) > 2 * height(plain));
        list.SetRowNote(noted, QString());
        list.doItemsLayout();
        QCOMPARE(height(noted), height(plain));
    }

    void checkBoxesReportTheUsersTicksOnly()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Name"), 100);
        list.SetCheckBoxes(true);
        const int row = list.AddRowCells({QStringLiteral("Acme")});
        QSignalSpy changes(&list, &ctList::CheckChanged);
        list.SetRowCheck(row, 1);
        QCOMPARE(list.RowCheck(row), qint16(1));
        QCOMPARE(list.topLevelItem(row)->checkState(0), Qt::Checked);
        QCOMPARE(changes.size(), 0);
        // The user's click on the box, as the view applies it.
        list.topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(list.RowCheck(row), qint16(0));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][1].value<qint16>(), qint16(0));
    }

    // Space ticks the selected row's box in the first cell, with any of its cells current, as
    // the user's tick; Down then moves on, and Space ticks the next row.
    void spaceTicksTheBoxOfTheSelectedRow()
    {
        ctList list;
        list.AddColumn(QStringLiteral("Name"), 100);
        list.AddColumn(QStringLiteral("City"), 100);
        list.SetCheckBoxes(true);
        list.AddRowCells({QStringLiteral("Acme"), QStringLiteral("Reno")});
        list.AddRowCells({QStringLiteral("Zephyr"), QStringLiteral("Elko")});
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy changes(&list, &ctList::CheckChanged);
        list.setCurrentItem(list.topLevelItem(0), 1);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(0), qint16(1));
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(1), qint16(1));
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(1), qint16(0));
        QCOMPARE(list.RowCheck(0), qint16(1));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.last(), (QVariantList{1, QVariant::fromValue(qint16(0))}));
    }

    void dateBoxIsEmptyOrDated()
    {
        QVDateBox box(QStringLiteral("MM/dd/yy"), true);
        const QDateTime when(QDate(2024, 8, 1), QTime(9, 0));
        box.SetValue(when);
        QVERIFY(!box.IsEmpty());
        QCOMPARE(box.Value(), when);
        box.SetEmpty();
        QVERIFY(box.IsEmpty());
        QVERIFY(!box.Value().isValid());
        QVERIFY(!box.Picker()->isEnabled());
        // Setting a date fills it again; an invalid value empties it.
        box.SetValue(when);
        QVERIFY(box.Picker()->isEnabled());
        box.SetValue(QDateTime());
        QVERIFY(box.IsEmpty());
        // A box that cannot be empty always holds its date.
        QVDateBox fixed(QStringLiteral("MM/d/yy"), false);
        fixed.SetEmpty();
        QVERIFY(!fixed.IsEmpty());
        QVERIFY(fixed.Value().isValid());
    }
};

QTEST_MAIN(tst_ctListRows)
#include "tst_ctlistrows.moc"
