#include "QVMultiLineTextBox.h"

#include <QLineEdit>
#include <QtTest>

// The multi-line box: Tab and Shift+Tab move the focus on and back, as out of a one-line box,
// and leave the text as it was, also when the whole of it is selected.
class tst_MultiLineTextBox : public QObject
{
    Q_OBJECT

private slots:
    void tabMovesTheFocus_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("selected");
        QTest::newRow("Tab") << false << false;
        QTest::newRow("Tab over the whole text selected") << false << true;
        QTest::newRow("Shift+Tab") << true << false;
        QTest::newRow("Shift+Tab over the whole text selected") << true << true;
    }

    void tabMovesTheFocus()
    {
        QFETCH(bool, back);
        QFETCH(bool, selected);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new QVMultiLineTextBox(&window);
        auto* after = new QLineEdit(&window);
        box->move(0, 30);
        after->move(0, 130);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setPlainText(QStringLiteral("Demo for Harbour Logistics"));
        box->setFocus();
        if (selected)
            box->selectAll();
        QTest::keyClick(box, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), back ? before : after);
        QCOMPARE(box->toPlainText(), QStringLiteral("Demo for Harbour Logistics"));
    }
};

QTEST_MAIN(tst_MultiLineTextBox)
#include "tst_multilinetextbox.moc"
