#include "QVDatePicker.h"
#include "QVIndexTab.h"

#include <QTabBar>
#include <QtTest>

// The wizards' containers: one page change at a time, decided before the switch; the date
// picker's time of day.
class tst_QVIndexTab : public QObject
{
    Q_OBJECT

private slots:
    void oneChangeAtATime();
    void datePickerKeepsTheTime();
};

// While a page change is being decided (it may wait on the server, letting events in), a
// second change by code or by the strip is refused, and the strip takes no clicks.
void tst_QVIndexTab::oneChangeAtATime()
{
    QVIndexTab tab;
    tab.SetCaption(QStringLiteral("1.  One|2.  Two|3.  Three"));
    QTabBar* strip = tab.findChild<QTabBar*>();
    QVERIFY(strip);
    QList<QPair<int, int>> decided;
    bool stripEnabledInside = true;
    connect(&tab, &QVIndexTab::BeforeSwitch, this, [&](int oldTab, int newTab, bool& cancel) {
        decided.append({oldTab, newTab});
        stripEnabledInside = strip->isEnabled();
        QVERIFY(tab.Switching());
        tab.SetCurrTab(2);
        cancel = newTab == 2;
    });
    tab.SetCurrTab(1);
    QCOMPARE(tab.CurrTab(), 1);
    QCOMPARE(decided, (QList<QPair<int, int>>{{0, 1}}));
    QVERIFY(!stripEnabledInside);
    QVERIFY(strip->isEnabled());
    QVERIFY(!tab.Switching());

    // A cancelled change keeps the page, by code and by the strip alike.
    tab.SetCurrTab(2);
    QCOMPARE(tab.CurrTab(), 1);
    strip->setCurrentIndex(2);
    QCOMPARE(tab.CurrTab(), 1);
    QCOMPARE(strip->currentIndex(), 1);
}

void tst_QVIndexTab::datePickerKeepsTheTime()
{
    QVDatePicker picker;
    const QDateTime opened(QDate(2030, 3, 1), QTime(9, 41, 7, 250), Qt::UTC);
    picker.SetValue(opened);
    QCOMPARE(picker.Value(), opened);
    picker.setDate(QDate(2030, 3, 5));
    QCOMPARE(picker.Value().time(), QTime(9, 41, 7, 250));
    QVERIFY(picker.Value() != opened);
    picker.ClearTimeOfDay();
    QCOMPARE(picker.Value(), QDateTime(QDate(2030, 3, 5), QTime(0, 0), Qt::UTC));
}

QTEST_MAIN(tst_QVIndexTab)
#include "tst_qvindextab.moc"
