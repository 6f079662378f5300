#include "QVDatePicker.h"
#include "QVIndexTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

// The index tabs: one page change at a time, decided before the switch; Ctrl+Tab between the
// enabled tabs, and in a wizard the focus into each page shown instead; the date picker's time
// of day; captions that stand apart.
class tst_QVIndexTab : public QObject
{
    Q_OBJECT

private slots:
    void oneChangeAtATime();
    void ctrlTabGoesBetweenTheEnabledTabs_data();
    void ctrlTabGoesBetweenTheEnabledTabs();
    void ctrlTabLeavesABoxThatTakesTab();
    void aWizardTakesNoCtrlTabAndFocusesEachPage();
    void aWindowOpeningOnTheStripStartsInThePage();
    void datePickerKeepsTheTime();
    void captionsStandApart_data();
    void captionsStandApart();
};

namespace
{

// Three pages, each with a box named after it (the second also with a disabled box first),
// beside a button outside the tabs.
struct Tabs {
    QWidget window;
    QVIndexTab* tab = new QVIndexTab(&window);
    QPushButton* outside = new QPushButton(QStringLiteral("Close"), &window);

    Tabs()
    {
        tab->SetCaption(QStringLiteral("One|Two|Three"));
        for (int page = 0; page < 3; ++page) {
            auto* layout = new QVBoxLayout(tab->Page(page));
            if (page == 1) {
                auto* off = new QLineEdit(tab->Page(page));
                off->setObjectName(QStringLiteral("off"));
                off->setEnabled(false);
                layout->addWidget(off);
            }
            auto* box = new QLineEdit(tab->Page(page));
            box->setObjectName(QStringLiteral("box%1").arg(page));
            layout->addWidget(box);
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tab);
        layout->addWidget(outside);
        window.show();
        window.activateWindow();
    }
    QString Focus() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

} // namespace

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

void tst_QVIndexTab::ctrlTabGoesBetweenTheEnabledTabs_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QList<int>>("disabled");
    QTest::addColumn<int>("to");
    QTest::newRow("on") << 0 << false << QList<int>{} << 1;
    QTest::newRow("on past a disabled tab") << 0 << false << QList<int>{1} << 2;
    QTest::newRow("on from the last, round to the first") << 2 << false << QList<int>{} << 0;
    QTest::newRow("back") << 2 << true << QList<int>{} << 1;
    QTest::newRow("back from the first, round to the last") << 0 << true << QList<int>{} << 2;
    QTest::newRow("back past a disabled tab") << 2 << true << QList<int>{1} << 0;
    QTest::newRow("every other tab disabled") << 0 << false << QList<int>{1, 2} << 0;
}

// Ctrl+Tab and Ctrl+Shift+Tab, typed in a page's box, bring the next or previous enabled tab
// forward as a click does (BeforeSwitch and Switch), and the focus goes into that page.
void tst_QVIndexTab::ctrlTabGoesBetweenTheEnabledTabs()
{
    QFETCH(int, from);
    QFETCH(bool, back);
    QFETCH(QList<int>, disabled);
    QFETCH(int, to);
    Tabs tabs;
    QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
    tabs.tab->SetCurrTab(from);
    for (const int index : disabled)
        tabs.tab->SetTabEnabled(index, false);
    QList<int> switched;
    connect(tabs.tab, &QVIndexTab::Switch, this, [&](int, int newTab) { switched << newTab; });
    QWidget* box = tabs.tab->Page(from)->findChild<QLineEdit*>(QStringLiteral("box%1").arg(from));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab,
                    back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(tabs.tab->CurrTab(), to);
    QCOMPARE(switched, to == from ? QList<int>{} : QList<int>{to});
    QCOMPARE(tabs.Focus(), QStringLiteral("box%1").arg(to));
}

// A date box takes Tab for its own sections; Ctrl+Tab and Ctrl+Shift+Tab (as the keyboard
// sends it, a back tab with Shift held) still go between the tabs from it.
void tst_QVIndexTab::ctrlTabLeavesABoxThatTakesTab()
{
    Tabs tabs;
    QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
    auto* date = new QVDatePicker(tabs.tab->Page(0));
    tabs.tab->Page(0)->layout()->addWidget(date);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs.tab->CurrTab(), 1);
    tabs.tab->SetCurrTab(0);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs.tab->CurrTab(), 2);
    QCOMPARE(tabs.Focus(), QStringLiteral("box2"));
}

// A wizard's strip takes no Ctrl+Tab; each page the program shows takes the focus, in its first
// enabled control, away from the button that changed it.
void tst_QVIndexTab::aWizardTakesNoCtrlTabAndFocusesEachPage()
{
    Tabs tabs;
    QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
    tabs.tab->SetWizard(true);
    tabs.outside->setFocus();
    tabs.tab->SetCurrTab(1);
    QCOMPARE(tabs.Focus(), QStringLiteral("box1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs.tab->CurrTab(), 1);
    tabs.tab->SetCurrTab(2);
    QCOMPARE(tabs.Focus(), QStringLiteral("box2"));
}

// A window whose first focus falls on the strip (the first control of its Tab order) starts
// in the current page's first box; the strip the user Tabs to keeps the focus, also when the
// window is left and activated again.
void tst_QVIndexTab::aWindowOpeningOnTheStripStartsInThePage()
{
    Tabs tabs;
    QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
    QTRY_COMPARE(tabs.Focus(), QStringLiteral("box0"));
    tabs.tab->findChild<QTabBar*>()->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    QCOMPARE(tabs.Focus(), QStringLiteral("tabStrip"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    tabs.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
    QTest::qWait(20);
    QCOMPARE(tabs.Focus(), QStringLiteral("tabStrip"));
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

void tst_QVIndexTab::captionsStandApart_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fill");
    QTest::newRow("a wizard's numbered steps")
        << "1.  Contact Selection|2.  Review Time Cards|3.  Review Time Card Details|"
           "4.  Payroll Export Options|5.  Export File"
        << false;
    QTest::newRow("tabs that fill the strip")
        << "   Users   | Manage Groups / Locations | Status Management | Company Settings | My "
           "Customers | Resources "
        << true;
}

// A caption never runs into the next tab's: each tab leaves room beside its text, also where
// the captions are as wide as the window placed the strip, which then grows to hold them.
void tst_QVIndexTab::captionsStandApart()
{
    QFETCH(QString, caption);
    QFETCH(bool, fill);
    QWidget window;
    auto* tab = new QVIndexTab(&window);
    tab->SetCaption(caption);
    tab->SetTabsFillStrip(fill);
    const QTabBar* bar = tab->findChild<QTabBar*>();
    QVERIFY(bar);
    int texts = 0;
    for (int i = 0; i < bar->count(); ++i)
        texts += bar->fontMetrics().horizontalAdvance(bar->tabText(i));
    // As wide as the texts alone, as a window designed for a narrower font places it.
    tab->setGeometry(0, 0, texts, 300);
    window.resize(texts, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    for (int i = 0; i < bar->count(); ++i) {
        const QString text = bar->tabText(i).trimmed();
        const int room = bar->tabRect(i).width() - bar->fontMetrics().horizontalAdvance(text);
        QVERIFY2(room >= 12, qPrintable(QStringLiteral("%1: %2").arg(text).arg(room)));
        QVERIFY2(tab->rect().contains(bar->tabRect(i)), qPrintable(text));
    }
}

QTEST_MAIN(tst_QVIndexTab)
#include "tst_qvindextab.moc"
