#include "QVCancelRole.h"
#include "QVForm.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace
{

// What the windows under test were asked, in order, across their lives.
QStringList& Steps()
{
    static QStringList steps;
    return steps;
}

int& Refusals()
{
    static int count = 0;
    return count;
}

// A dialog with a text box, a multi-line box and a Cancel button that Esc presses; its
// QueryUnload refuses while Refusals() is above 0.
class frmTestDialog : public QVForm<frmTestDialog, QDialog>
{
public:
    frmTestDialog()
    {
        setObjectName(QStringLiteral("frmTestDialog"));
        auto* layout = new QVBoxLayout(this);
        txtName = new QLineEdit(this);
        txtNotes = new QPlainTextEdit(this);
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
        layout->addWidget(txtName);
        layout->addWidget(txtNotes);
        layout->addWidget(cmdCancel);
        new QVCancelRole(this, cmdCancel);
        connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
        // A touch of the window while it loads answers this one.
        Steps() << QStringLiteral("load %1").arg(&Form() == this);
    }

    QLineEdit* txtName = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override
    {
        Steps() << QStringLiteral("query %1").arg(UnloadMode);
        if (Refusals() > 0) {
            --Refusals();
            Cancel = 1;
        }
    }
    void Form_Unload(int&) override
    {
        Steps() << QStringLiteral("unload %1").arg(IfLoaded() == this);
    }
};

// A main window without a dialog's reject().
class frmTestMain : public QVForm<frmTestMain, QMainWindow>
{
public:
    frmTestMain() { setObjectName(QStringLiteral("frmTestMain")); }

protected:
    void Form_QueryUnload(int& Cancel, int UnloadMode) override
    {
        Steps() << QStringLiteral("query %1").arg(UnloadMode);
        Cancel = Refusals() > 0 ? 1 : 0;
    }
    void Form_Unload(int&) override { Steps() << QStringLiteral("unload"); }
};

void ProcessDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// The life of a window: every way out asks QueryUnload once, then runs Unload once; a refusal
// keeps the window loaded and as it was; an unloaded window leaves its slot at once, so the
// next touch loads a fresh one.
class tst_QVForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void waysOut_data();
    void waysOut();
    void modalShowing();
    void mainWindow();
    void busyDefersDeletion();
    void unloadStopsTimers();
    void otherInstanceLeavesSlot();
};

void tst_QVForm::init()
{
    Steps().clear();
    Refusals() = 0;
}

void tst_QVForm::cleanup()
{
    Refusals() = 0;
    frmTestDialog::Unload();
    frmTestMain::Unload();
    QVFormLife::SetBusy({});
    ProcessDeferredDeletes();
}

void tst_QVForm::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("mode");
    for (const bool refuse : {false, true}) {
        const char* suffix = refuse ? ", refused" : "";
        QTest::addRow("close box%s", suffix) << "close box" << refuse << 0;
        QTest::addRow("Esc in the text box%s", suffix) << "esc text" << refuse << 0;
        QTest::addRow("Esc in the multi-line box%s", suffix) << "esc notes" << refuse << 0;
        QTest::addRow("Cancel%s", suffix) << "cancel" << refuse << 0;
        QTest::addRow("reject()%s", suffix) << "reject" << refuse << 0;
        QTest::addRow("accept()%s", suffix) << "accept" << refuse << 1;
        QTest::addRow("the program's unload%s", suffix) << "unload" << refuse << 1;
    }
}

void tst_QVForm::waysOut()
{
    QFETCH(QString, way);
    QFETCH(bool, refuse);
    QFETCH(int, mode);
    frmTestDialog& form = frmTestDialog::Form();
    QPointer<frmTestDialog> window(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.txtName->setText(QStringLiteral("typed"));
    Refusals() = refuse ? 1 : 0;
    Steps().clear();

    if (way == QLatin1String("close box"))
        form.windowHandle()->close();
    else if (way == QLatin1String("esc text"))
        QTest::keyClick(form.txtName, Qt::Key_Escape);
    else if (way == QLatin1String("esc notes"))
        QTest::keyClick(form.txtNotes, Qt::Key_Escape);
    else if (way == QLatin1String("cancel"))
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    else if (way == QLatin1String("reject"))
        form.reject();
    else if (way == QLatin1String("accept"))
        form.accept();
    else
        QCOMPARE(frmTestDialog::Unload(), !refuse);

    if (refuse) {
        QCOMPARE(Steps(), QStringList{QStringLiteral("query %1").arg(mode)});
        QCOMPARE(frmTestDialog::IfLoaded(), &form);
        QVERIFY(form.isVisible());
        QCOMPARE(form.txtName->text(), QStringLiteral("typed"));
        return;
    }
    QCOMPARE(Steps(),
             (QStringList{QStringLiteral("query %1").arg(mode), QStringLiteral("unload 1")}));
    QVERIFY(!frmTestDialog::IfLoaded());
    QVERIFY(form.isHidden());
    ProcessDeferredDeletes();
    QVERIFY(!window);
    frmTestDialog& again = frmTestDialog::Form();
    QVERIFY(again.txtName->text().isEmpty());
    QCOMPARE(Steps().last(), QStringLiteral("load 1"));
}

void tst_QVForm::modalShowing()
{
    frmTestDialog& form = frmTestDialog::Form();
    QPointer<frmTestDialog> window(&form);
    QString tagWhileShown;
    QTimer::singleShot(0, &form, [&] {
        tagWhileShown = FormTag(&form);
        QTest::keyClick(form.txtName, Qt::Key_Escape);
    });
    QCOMPARE(form.ShowModal(), int(QDialog::Rejected));
    QCOMPARE(tagWhileShown, QStringLiteral("MODAL"));
    // The caller can still read the window right after, until the events run again.
    QVERIFY(window);
    QVERIFY(!frmTestDialog::IsLoaded());
    ProcessDeferredDeletes();
    QVERIFY(!window);
}

void tst_QVForm::mainWindow()
{
    frmTestMain& form = frmTestMain::Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Refusals() = 1;
    form.windowHandle()->close();
    QVERIFY(form.isVisible());
    QCOMPARE(frmTestMain::IfLoaded(), &form);
    Refusals() = 0;
    form.close();
    QCOMPARE(Steps(), (QStringList{QStringLiteral("query 0"), QStringLiteral("query 0"),
                                   QStringLiteral("unload")}));
    QVERIFY(!frmTestMain::IsLoaded());
}

// While something waits with events running, an unloaded window stays (hidden, out of its
// slot) and goes once the wait is over.
void tst_QVForm::busyDefersDeletion()
{
    bool waiting = true;
    QVFormLife::SetBusy([&waiting] { return waiting; });
    QPointer<frmTestDialog> window(&frmTestDialog::Form());
    QVERIFY(frmTestDialog::Unload());
    ProcessDeferredDeletes();
    QVERIFY(window);
    QVERIFY(!frmTestDialog::IsLoaded());
    QVERIFY(frmTestDialog::Form().txtName != window->txtName);
    waiting = false;
    QTRY_VERIFY(!window);
}

// An unloaded window that waits for its deletion runs none of its timers' handlers.
void tst_QVForm::unloadStopsTimers()
{
    bool waiting = true;
    QVFormLife::SetBusy([&waiting] { return waiting; });
    frmTestDialog& window = frmTestDialog::Form();
    auto* timer = new QTimer(&window);
    timer->setSingleShot(true);
    int fired = 0;
    connect(timer, &QTimer::timeout, &window, [&fired] { ++fired; });
    timer->start(0);
    QVERIFY(frmTestDialog::Unload());
    QTest::qWait(50);
    QCOMPARE(fired, 0);
}

// A window made for a purpose of its own is not the loaded one, and its unload leaves that one;
// it is deleted only when it asks to be deleted on close, else its maker deletes it.
void tst_QVForm::otherInstanceLeavesSlot()
{
    frmTestDialog& loaded = frmTestDialog::Form();
    QPointer<frmTestDialog> deletes = new frmTestDialog;
    deletes->setAttribute(Qt::WA_DeleteOnClose);
    {
        frmTestDialog kept;
        QVERIFY(&kept != &loaded);
        kept.show();
        QTest::keyClick(kept.txtName, Qt::Key_Escape);
        QVERIFY(kept.FormUnloaded());
        QVERIFY(kept.isHidden());
        ProcessDeferredDeletes();
    }
    QVERIFY(deletes->UnloadForm());
    ProcessDeferredDeletes();
    QVERIFY(!deletes);
    QCOMPARE(frmTestDialog::IfLoaded(), &loaded);
}

QTEST_MAIN(tst_QVForm)
#include "tst_qvform.moc"
