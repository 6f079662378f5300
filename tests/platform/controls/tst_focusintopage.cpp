#include "QVIndexTab.h"
#include "TabPageFocus.h"
#include "ctTree.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// The focus given to a control of several parts, or to a window of pages, goes where the
// user's next key belongs: into the page shown, into the tree of the tree control.
class tst_FocusIntoPage : public QObject
{
    Q_OBJECT

private slots:
    // A tab widget as the index tab: the strip takes no focus, so the window's first focus is
    // the first control of the page shown, and a page the user brings forward gives it to its
    // first control; a page changed by the program while the focus is outside stays away.
    void tabWidgetPagesTakeTheFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tabs = new QTabWidget(&window);
        layout->addWidget(tabs);
        QList<QLineEdit*> first;
        for (int page = 0; page < 3; ++page) {
            auto* widget = new QWidget;
            auto* boxes = new QVBoxLayout(widget);
            boxes->addWidget(new QLabel(QStringLiteral("page")));
            first << new QLineEdit(widget);
            boxes->addWidget(first.last());
            boxes->addWidget(new QLineEdit(widget));
            tabs->addTab(widget, QStringLiteral("Page %1").arg(page));
        }
        auto* outside = new QLineEdit(&window);
        layout->addWidget(outside);
        controls::FocusIntoTabPages(*tabs);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), first[0]);
        QTest::keyClick(first[0], Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), first[1]);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QCOMPARE(QApplication::focusWidget(), first[2]);
        outside->setFocus();
        tabs->setCurrentIndex(0);
        QCOMPARE(QApplication::focusWidget(), outside);
    }

    // The index tab given the focus itself hands it on to its current page.
    void indexTabHandsTheFocusToItsPage()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* next = new QPushButton(QStringLiteral("Next"), &window);
        auto* tab = new QVIndexTab(&window);
        tab->SetCaption(QStringLiteral("One|Two"));
        auto* box = new QLineEdit(tab->Page(1));
        (new QVBoxLayout(tab->Page(1)))->addWidget(box);
        layout->addWidget(tab);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tab->SetCurrTab(1);
        next->setFocus();
        tab->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // The tree control given the focus gives it to its tree, so the keys move at once.
    void treeControlHandsTheFocusToItsTree()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tree = new ctTree(&window);
        layout->addWidget(tree);
        tree->AddColumn(QStringLiteral("Name"), 1500);
        tree->AddNode(QStringLiteral("Ann"), 0, 1);
        tree->AddNode(QStringLiteral("Bo"), 0, 1);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tree->SetCurrentNode(0);
        tree->setFocus();
        QCOMPARE(QApplication::focusWidget(), tree->View());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(tree->CurrentNode(), 1);
    }
};

QTEST_MAIN(tst_FocusIntoPage)
#include "tst_focusintopage.moc"
