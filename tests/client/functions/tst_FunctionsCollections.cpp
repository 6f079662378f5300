/*
 * Tests the keyed collection and the QVFunctions helpers that clear, copy and sort it. Collections
 * hold shared pointers, count positions from 1 and ignore case in keys. The tests build small
 * collections, run an operation and compare the names in order or the number of the error thrown.
 * Copying and sorting give new collections that share the records but take their keys afresh from
 * them, copying from Key and sorting from a named field.
 */
#include "QVFunctions.h"

#include <QTest>

namespace
{

// A record with a key and two fields readable by name.
struct Record {
    // Key is a plain field here and a method in Keyed; CopyCollection has to accept both.
    QString Key;
    QString Name;
    QString Sys;

    QVariant FieldValue(const QString& field) const
    {
        if (field == "Name")
            return Name;
        if (field == "Sys")
            return Sys;
        // An invalid value, not an empty string, marks an unknown field; it makes
        // SortItemCollection return no collection.
        return QVariant();
    }
};

using Records = QVCollection<Record>;

// A record whose key is a method, as the lookup records have it.
struct Keyed {
    int Sys = 0;
    QString Key() const { return "S" + QString::number(Sys); }
};

// Records with the given names, keyed "K1", "K2", ... and with Sys "1", "2", ...
Records Make(const QStringList& names)
{
    Records records;
    // For the names b and a this gives K1 with name b and Sys 1, then K2 with name a and Sys 2.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString n = QString::number(i + 1);
        records.Add(std::make_shared<Record>(Record{"K" + n, names[i], n}), "K" + n);
    }
    return records;
}

QStringList Names(const Records& records)
{
    // The entries must not be null, since each record is read without a check.
    QStringList names;
    for (const auto& r : records)
        names << r->Name;
    return names;
}

qint32 ErrorNumber(const std::function<void()>& action)
{
    // A result of 0 means that no QVError was thrown; other exceptions pass through.
    try {
        action();
    } catch (const QVError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

class tst_FunctionsCollections : public QObject
{
    Q_OBJECT

private slots:
    void collectionByPositionAndKey();
    void collectionFailures();
    void clearCollection();
    void copyCollection();
    void sortItemCollection_data();
    void sortItemCollection();
    void sortKeysTheRecordsBySysField();
    void sortLeavesOutATakenKey();
    void sortWithoutTheFieldGivesNoCollection();

private:
    QVFunctions f;
};

void tst_FunctionsCollections::collectionByPositionAndKey()
{
    Records records = Make({"a", "b", "c"});
    QCOMPARE(records.Count(), 3);
    QCOMPARE(records.Item(1)->Name, QString("a"));
    QCOMPARE(records.Item("k2")->Name, QString("b")); // keys ignore case
    QVERIFY(records.Find("K4") == nullptr);
    // The 1 inserts before the present first record. The empty QString gives no key, so this
    // record can be reached only by its position.
    records.Add(std::make_shared<Record>(Record{"", "first", ""}), QString(), 1);
    QCOMPARE(Names(records), QStringList({"first", "a", "b", "c"}));
    records.Remove("K2");
    QCOMPARE(Names(records), QStringList({"first", "a", "c"}));
    QVERIFY(!records.Contains("K2"));
    records.Add(std::make_shared<Record>(Record{"K2", "again", ""}), "K2");
    QCOMPARE(records.Item("K2")->Name, QString("again"));
    records.Remove(1);
    QCOMPARE(Names(records), QStringList({"a", "c", "again"}));
}

void tst_FunctionsCollections::collectionFailures()
{
    Records records = Make({"a"});
    // With one record, both 0 and 2 are out of range and give 9. An unknown or empty key gives 5,
    // and k1 gives 457 because K1 is taken.
    QCOMPARE(ErrorNumber([&] { records.Item(0); }), 9);
    QCOMPARE(ErrorNumber([&] { records.Item(2); }), 9);
    QCOMPARE(ErrorNumber([&] { records.Item("nope"); }), 5);
    QCOMPARE(ErrorNumber([&] { records.Item(""); }), 5);
    QCOMPARE(ErrorNumber([&] { records.Remove("nope"); }), 5);
    QCOMPARE(ErrorNumber([&] { records.Add(nullptr, "k1"); }), 457);
    QCOMPARE(ErrorNumber([&] { records.Add(nullptr, "x", 3); }), 9);
    QCOMPARE(records.Count(), 1);
}

void tst_FunctionsCollections::clearCollection()
{
    Records records = Make({"a", "b", "c"});
    // This pointer keeps its record alive after the collection has let go of it.
    const auto kept = records.Item(2);
    f.ClearCollection(records);
    QCOMPARE(records.Count(), 0);
    QVERIFY(!records.Contains("K1"));
    QCOMPARE(kept->Name, QString("b"));
    f.ClearCollection(records);
    QCOMPARE(records.Count(), 0);
}

void tst_FunctionsCollections::copyCollection()
{
    Records records;
    records.Add(std::make_shared<Record>(Record{"A", "first", ""}));
    records.Add(std::make_shared<Record>(Record{"B", "second", ""}));
    records.Add(std::make_shared<Record>(Record{"a", "same key", ""})); // "a" is "A"
    records.Add(nullptr);
    records.Add(std::make_shared<Record>(Record{"", "no key", ""}));
    // No key was given when adding, so the copy takes each one from the record. Five entries
    // become three: a clashes with A and the null entry is skipped, while the record with an empty
    // Key stays.
    const Records copy = f.CopyCollection(records);
    QCOMPARE(Names(copy), QStringList({"first", "second", "no key"}));
    QCOMPARE(copy.Item("b"), records.Item(2)); // the same record, shared

    QVCollection<Keyed> keyed;
    keyed.Add(std::make_shared<Keyed>(Keyed{4}));
    QCOMPARE(f.CopyCollection(keyed).Item("S4")->Sys, 4);
}

void tst_FunctionsCollections::sortItemCollection_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("text, equal values keep their order")
        << QStringList{"b", "A", "c", "a"} << false << QStringList{"A", "a", "b", "c"};
    QTest::newRow("numbers as numbers")
        << QStringList{"10", "9", "100"} << true << QStringList{"9", "10", "100"};
    // Text is compared character by character, so 100 comes before 9.
    QTest::newRow("numbers as text")
        << QStringList{"10", "9", "100"} << false << QStringList{"10", "100", "9"};
    QTest::newRow("negative and decimal numbers")
        << QStringList{"2.5", "-1", "2", " 0"} << true << QStringList{"-1", " 0", "2", "2.5"};
    // All three have the value 1, so the sort must be stable.
    QTest::newRow("equal numbers keep their order")
        << QStringList{"1", "01", "1.0"} << true << QStringList{"1", "01", "1.0"};
    QTest::newRow("empty") << QStringList{} << false << QStringList{};
}

void tst_FunctionsCollections::sortItemCollection()
{
    QFETCH(QStringList, names);
    QFETCH(bool, numeric);
    QFETCH(QStringList, sorted);
    const Records records = Make(names);
    // Name gives the order and Sys the new keys. Make never repeats a Sys, so no record is lost
    // here.
    const auto result = f.SortItemCollection(records, "Name", "Sys", numeric);
    QVERIFY(result.has_value());
    QCOMPARE(Names(*result), sorted);
    QCOMPARE(Names(records), names); // the input is not changed
}

void tst_FunctionsCollections::sortKeysTheRecordsBySysField()
{
    const Records records = Make({"b", "a"});
    const auto sorted = f.SortItemCollection(records, "Name", "Sys", false);
    QVERIFY(sorted.has_value());
    // The string is a key, not a position: 2 is the Sys of a, which now stands first.
    QCOMPARE(sorted->Item("2")->Name, QString("a"));
    QCOMPARE(sorted->Item("1"), records.Item("K1"));
}

void tst_FunctionsCollections::sortLeavesOutATakenKey()
{
    Records records = Make({"b", "a"});
    // The input takes this record because K3 is new. In the result b already holds key 1 when c,
    // the last in order, arrives, so c is left out without an error.
    records.Add(std::make_shared<Record>(Record{"K3", "c", "1"}), "K3"); // Sys "1" again
    const auto sorted = f.SortItemCollection(records, "Name", "Sys", false);
    QVERIFY(sorted.has_value());
    QCOMPARE(Names(*sorted), QStringList({"a", "b"}));
}

void tst_FunctionsCollections::sortWithoutTheFieldGivesNoCollection()
{
    const Records records = Make({"b", "a"});
    QVERIFY(!f.SortItemCollection(records, "Missing", "Sys", false).has_value());
    QVERIFY(!f.SortItemCollection(records, "Name", "Missing", true).has_value());
    // A field reader given by the caller.
    const auto byKey = [](const Record& r, const QString&) { return QVariant(r.Key); };
    // The reader ignores the field name and gives K1 for b and K2 for a, as sort value and as key.
    // So b stays first, where sorting by Name would begin with a.
    const auto sorted = f.SortItemCollection(records, "any", "any", false, byKey);
    QVERIFY(sorted.has_value());
    QCOMPARE(Names(*sorted), QStringList({"b", "a"}));
}

QTEST_MAIN(tst_FunctionsCollections)
#include "tst_FunctionsCollections.moc"
