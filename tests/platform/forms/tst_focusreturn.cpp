#include "FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// A window that closes gives the keys back to the window it was opened from, on the control
// that had them there, and not to whichever window the desktop picks (the main window).
class tst_FocusReturn : public QObject
{
    Q_OBJECT

    struct Window {
        QWidget widget;
        QPushButton* first = nullptr;
        QPushButton* opener = nullptr;
        explicit Window(const QString& title)
        {
            widget.setWindowTitle(title);
            auto* layout = new QVBoxLayout(&widget);
            first = new QPushButton(QStringLiteral("First"), &widget);
            opener = new QPushButton(QStringLiteral("Open"), &widget);
            layout->addWidget(first);
            layout->addWidget(opener);
        }
        bool Activate()
        {
            widget.show();
            widget.activateWindow();
            return QTest::qWaitForWindowActive(&widget);
        }
    };

    static void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        QTest::qWait(20);
    }

private slots:
    void initTestCase() { forms::InstallFocusReturn(); }

    void closingWindowHandsTheKeysBack_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("what");
        QTest::newRow("a modal window opened from a second window") << true << "open";
        QTest::newRow("a window of its own opened from a second window") << false << "open";
        QTest::newRow("the opener minimised meanwhile keeps its place") << false << "minimise";
        QTest::newRow("the opener closed meanwhile") << false << "close opener";
        QTest::newRow("a window opened as it closes takes the keys") << false << "open another";
    }

    void closingWindowHandsTheKeysBack()
    {
        QFETCH(bool, modal);
        QFETCH(QString, what);
        Window main(QStringLiteral("Main"));
        QVERIFY(main.Activate());
        auto* second = new Window(QStringLiteral("Second"));
        QVERIFY(second->Activate());
        second->opener->setFocus();
        QDialog opened;
        opened.setWindowTitle(QStringLiteral("Opened"));
        auto* close = new QPushButton(QStringLiteral("Close"), &opened);
        connect(close, &QPushButton::clicked, &opened, &QDialog::accept);
        bool wasActive = false;
        QWidget another;
        another.setWindowTitle(QStringLiteral("Another"));
        auto closeIt = [&] {
            wasActive = QApplication::activeWindow() == &opened;
            if (what == QStringLiteral("minimise"))
                second->widget.showMinimized();
            else if (what == QStringLiteral("close opener")) {
                delete second;
                second = nullptr;
            } else if (what == QStringLiteral("open another")) {
                another.show();
            }
            // The desktop hands the activation to the main window as the opened one goes.
            opened.accept();
            main.widget.activateWindow();
        };
        if (modal) {
            QTimer::singleShot(0, &opened, [&] {
                opened.activateWindow();
                QTimer::singleShot(50, &opened, closeIt);
            });
            opened.exec();
        } else {
            opened.show();
            opened.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&opened));
            closeIt();
        }
        QVERIFY(wasActive);
        Settle();
        if (what == QStringLiteral("open")) {
            QTRY_COMPARE(QApplication::activeWindow(), &second->widget);
            QCOMPARE(QApplication::focusWidget(), second->opener);
        } else if (what == QStringLiteral("open another")) {
            QTRY_COMPARE(QApplication::activeWindow(), &another);
            // Closed in turn, it hands the keys to the window the closed one came from.
            another.close();
            main.widget.activateWindow();
            Settle();
            QTRY_COMPARE(QApplication::activeWindow(), &second->widget);
        } else {
            QCOMPARE(QApplication::activeWindow(), &main.widget);
        }
        delete second;
    }

    // A window the program brings forward while a modal box holds the input (the sign-in after
    // the server ended the session under a box) cannot take the keys then: it takes them once
    // the box closes, however long that takes, and is not left behind the box's opener, whichever
    // window the desktop activates as the box goes.
    void windowShownUnderAModalBoxTakesTheKeysWhenItCloses_data()
    {
        QTest::addColumn<bool>("desktopPicksTheShownWindow");
        QTest::newRow("the desktop activates another window") << false;
        QTest::newRow("the desktop activates the window shown") << true;
    }
    void windowShownUnderAModalBoxTakesTheKeysWhenItCloses()
    {
        QFETCH(bool, desktopPicksTheShownWindow);
        Window main(QStringLiteral("Main"));
        QVERIFY(main.Activate());
        Window second(QStringLiteral("Second"));
        QVERIFY(second.Activate());
        QDialog box(&second.widget);
        box.setWindowTitle(QStringLiteral("Box"));
        box.setWindowModality(Qt::ApplicationModal);
        QWidget signIn;
        signIn.setWindowTitle(QStringLiteral("Sign in"));
        bool boxActive = false;
        QTimer::singleShot(0, &box, [&] {
            box.activateWindow();
            QTimer::singleShot(50, &box, [&] {
                // Brought forward, it stays behind the box, which keeps the keys.
                signIn.show();
                forms::TakeKeysOnceFree(&signIn);
                box.activateWindow();
                QTimer::singleShot(1200, &box, [&] {
                    boxActive = QApplication::activeWindow() == &box;
                    box.accept();
                    // The desktop hands the activation on as the box goes.
                    if (desktopPicksTheShownWindow)
                        signIn.activateWindow();
                    else
                        main.widget.activateWindow();
                });
            });
        });
        box.exec();
        QVERIFY(boxActive);
        Settle();
        QTRY_COMPARE(QApplication::activeWindow(), &signIn);
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), &signIn);
    }
};

QTEST_MAIN(tst_FocusReturn)
#include "tst_focusreturn.moc"
