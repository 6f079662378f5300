#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The default button looks like the default while a box has the focus, and like any other
// button while another button has it (that button takes Enter); the focus back in a box, the
// look comes back (the program's layers, installed for every test).
class tst_DefaultButtonLook : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheButtonThatTakesEnterLooksIt();
};

void tst_DefaultButtonLook::onlyTheButtonThatTakesEnterLooksIt()
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* save = new QPushButton(QStringLiteral("&Save"), &window);
    auto* reset = new QPushButton(QStringLiteral("&Reset"), &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(save);
    layout->addWidget(reset);
    save->setDefault(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto look = [save] {
        QCoreApplication::processEvents();
        return save->grab().toImage();
    };
    box->setFocus(Qt::TabFocusReason);
    const QImage asDefault = look();
    reset->setFocus(Qt::TabFocusReason);
    const QImage plain = look();
    QVERIFY(plain != asDefault);
    QVERIFY(save->isDefault());
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(look(), asDefault);
    // Its own focus keeps it looking the default.
    save->setFocus(Qt::TabFocusReason);
    QVERIFY(look() != plain);
}

QTEST_MAIN(tst_DefaultButtonLook)
#include "tst_defaultbuttonlook.moc"
