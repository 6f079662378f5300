/*
 * Replays short sequences of calls and key presses on a combo box and compares the entry numbers
 * it reports, and its final state, with what each sequence should leave. One helper fills the
 * combo with the same three entries, a signal spy gathers the reports, and a table of step strings
 * is run word by word on a fresh combo. The closing tests check which text the combo shows and
 * that a shown combo is wide enough for it.
 */
#include "Screens.h"
#include "ctCombo.h"

#include <QSignalSpy>
#include <QtTest>

// The combo with item data: entries from 0, item data and second values, and SelectionChange
// for every change of the current entry, by the user or by the program.
class tst_ctCombo : public QObject
{
    Q_OBJECT

    static QList<int> changes(const QSignalSpy& spy)
    {
        // The first argument of each recorded signal is the entry number, so a whole run compares
        // as one list, such as {0, 2}.
        QList<int> entries;
        for (const QList<QVariant>& call : spy)
            entries.append(call.at(0).toInt());
        return entries;
    }

    // A personal entry and two named ones, the second marked with a line feed.
    static void fill(ctCombo& combo)
    {
        // Clearing first makes the helper repeatable; when an entry was current, this call is what
        // reports -1.
        combo.Clear();
        // Written while the list is empty, this text matches no entry. Adding an entry with the
        // same text afterwards must still select nothing, which the first row of the step table
        // relies on.
        combo.SetText(QStringLiteral("Ann Smith Personal Calendar"));
        // AddEntry returns the number of the new entry, which SetItemData needs. The -1 here is
        // plain item data and has nothing to do with the -1 of ListIndex.
        combo.SetItemData(combo.AddEntry(QStringLiteral("Ann Smith Personal Calendar")), -1);
        combo.SetItemData(combo.AddEntry(QStringLiteral("Sales")), 12);
        combo.SetItemData(combo.AddEntry(QStringLiteral("Everyone\nx")), 40);
    }

private slots:
    void entriesCarryTheirDataFromZero()
    {
        ctCombo combo;
        fill(combo);
        QCOMPARE(combo.EntryCount(), 3);
        QCOMPARE(combo.ItemData(0), -1);
        QCOMPARE(combo.ItemData(2), 40);
        // EntryText gives the line feed back as it was added, while Text shows a space in its
        // place.
        QCOMPARE(combo.EntryText(2), QStringLiteral("Everyone\nx"));
        combo.SetSecondValue(1, QStringLiteral("second"));
        QCOMPARE(combo.SecondValue(1), QStringLiteral("second"));
        QCOMPARE(combo.SecondValue(0), QString());
        // The new number equals the count before the call, so a fourth entry gets 3. Its data
        // reads 0 until it is set.
        QCOMPARE(combo.AddEntry(QStringLiteral("Fourth")), 3);
        QCOMPARE(combo.ItemData(3), 0);
    }

    void everyChangeOfTheCurrentEntryIsReported_data()
    {
        // Steps are separated by single spaces, so the text after "text:" must be one word. A bare
        // number is written with SetListIndex.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<int>("current");
        QTest::newRow("adding entries selects none") << "fill" << QList<int>{} << -1;
        QTest::newRow("the fill selects its first entry") << "fill 0" << QList<int>{0} << 0;
        QTest::newRow("a write of the current entry again is no change")
            << "fill 0 0" << QList<int>{0} << 0;
        QTest::newRow("a write moves on") << "fill 0 2" << QList<int>{0, 2} << 2;
        // The 9 is reported as -1, the value that ListIndex then returns, and not as the number
        // that was written.
        QTest::newRow("a number naming no entry selects none")
            << "fill 1 9" << QList<int>{1, -1} << -1;
        QTest::newRow("clearing drops the current entry")
            << "fill 1 clear" << QList<int>{1, -1} << -1;
        // The second fill clears the list while entry 2 is current, which gives the -1 between the
        // 2 and the 0.
        QTest::newRow("a refill after a choice") << "fill 2 fill 0" << QList<int>{2, -1, 0} << 0;
        QTest::newRow("the user's step down") << "fill 0 down" << QList<int>{0, 1} << 1;
        QTest::newRow("the text of an entry selects it")
            << "fill 0 text:Sales" << QList<int>{0, 1} << 1;
    }

    void everyChangeOfTheCurrentEntryIsReported()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, reported);
        QFETCH(int, current);
        ctCombo combo;
        // The spy is attached before the first step, so any report made while filling counts too.
        QSignalSpy spy(&combo, &ctCombo::SelectionChange);
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("fill"))
                fill(combo);
            else if (step == QLatin1String("clear"))
                combo.Clear();
            else if (step == QLatin1String("down"))
                QTest::keyClick(&combo, Qt::Key_Down);
            else if (step.startsWith(QLatin1String("text:")))
                combo.SetText(step.mid(5));
            else
                combo.SetListIndex(step.toInt());
        }
        QCOMPARE(changes(spy), reported);
        QCOMPARE(combo.ListIndex(), current);
    }

    void theTextIsTheCurrentEntryOrTheTextWritten()
    {
        ctCombo combo;
        combo.SetText(QStringLiteral("Ann Smith Personal Calendar"));
        // With no entries the written text is kept, but no entry becomes current.
        QCOMPARE(combo.ListIndex(), -1);
        QCOMPARE(combo.Text(), QStringLiteral("Ann Smith Personal Calendar"));
        fill(combo);
        combo.SetListIndex(2);
        QCOMPARE(combo.Text(), QStringLiteral("Everyone x"));
        // Entry 2 is current here, so a text that matches no entry must also drop the selection.
        combo.SetText(QStringLiteral("No such calendar"));
        QCOMPARE(combo.ListIndex(), -1);
        QCOMPARE(combo.Text(), QStringLiteral("No such calendar"));
    }

    void rendersItsEntryWhole()
    {
        ctCombo combo;
        fill(combo);
        combo.SetListIndex(0);
        combo.setToolTip(QStringLiteral("Click to select a calendar"));
        combo.resize(combo.sizeHint());
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        const int textWidth = combo.fontMetrics().horizontalAdvance(combo.Text());
        // The width must exceed the text strictly, since the frame and the arrow need room beside
        // it.
        QVERIFY2(combo.width() > textWidth, "the current entry's text is cut");
        QVERIFY(SaveScreen(combo, QStringLiteral("ctCombo")));
    }
};

QTEST_MAIN(tst_ctCombo)
#include "tst_ctcombo.moc"
