/*
 * Sends each kind of text box the same key twice, first with Alt and then plain. The text must
 * stay as it was after the first and contain the character after the second. The second press also
 * proves that the box had the focus and accepts that key, so the first check cannot pass merely
 * because nothing arrived.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

// Alt with a letter that no access key of the window takes types nothing into the box with the
// focus (the program's layers, installed for every test); the plain letter still types.
class tst_AltKeys : public QObject
{
    Q_OBJECT

private slots:
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
};

namespace
{

struct Window {
    // Must stay the first member: the boxes below are created with it as parent, and its
    // destructor deletes them.
    QWidget window;
    QLineEdit* line = new QLineEdit(&window);
    QTextEdit* rich = new QTextEdit(&window);
    QPlainTextEdit* plain = new QPlainTextEdit(&window);
    QSpinBox* spin = new QSpinBox(&window);
    QComboBox* combo = new QComboBox(&window);

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{line, rich, plain, spin, combo})
            layout->addWidget(w);
        // Only an editable combo box has a text to type into.
        combo->setEditable(true);
        spin->setRange(0, 999);
        window.show();
        window.activateWindow();
    }
    QString Text(const QString& which) const
    {
        if (which == u"line")
            return line->text();
        if (which == u"rich")
            return rich->toPlainText();
        if (which == u"plain")
            return plain->toPlainText();
        if (which == u"spin")
            return spin->cleanText();
        return combo->currentText();
    }
    QWidget* Box(const QString& which) const
    {
        if (which == u"line")
            return line;
        if (which == u"rich")
            return rich;
        if (which == u"plain")
            return plain;
        if (which == u"spin")
            return spin;
        return combo;
    }
};

} // namespace

void tst_AltKeys::altLetterTypesNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    for (const char* box : {"line", "rich", "plain", "spin", "combo"}) {
        // A spin box refuses letters, so it gets a digit; otherwise the plain key would type
        // nothing either.
        const bool digits = QByteArray(box) == "spin";
        QTest::newRow(box) << QString::fromLatin1(box) << int(digits ? Qt::Key_7 : Qt::Key_C)
                           << (digits ? QStringLiteral("7") : QStringLiteral("c"));
    }
}

void tst_AltKeys::altLetterTypesNothing()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, typed);
    Window w;
    // Until the window is active there may be no focus widget, and the events below are sent to
    // exactly that.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.Box(box)->setFocus();
    const QString before = w.Text(box);
    // As the desktop sends it: the key's character with Alt held.
    QKeyEvent alt(QEvent::KeyPress, key, Qt::AltModifier, typed);
    QApplication::sendEvent(QApplication::focusWidget(), &alt);
    QCOMPARE(w.Text(box), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(w.Text(box).contains(typed));
}

QTEST_MAIN(tst_AltKeys)
#include "tst_altkeys.moc"
