/*
 * Opens small named windows and checks which of them the open-form functions find, hide, unload or
 * leave alone. Lookups go by object name, so the names given to open() decide how a window is
 * treated. An unloaded window is deleted later, through the event queue, so the tests call
 * processDeletes before checking that a pointer has gone null. The list of windows holds guarded
 * pointers, which lets cleanup delete whatever a test left.
 */
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVMain.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

namespace
{

// A window that may refuse to unload; its unload deletes it.
class Window : public QVForm<Window, QWidget>
{
public:
    // Delete on close turns an accepted unload into a deferred deletion. The window shows itself
    // at once, so tests that need a hidden one hide it afterwards.
    explicit Window(const QString& name, const QString& tag = QString())
    {
        setObjectName(name);
        setAttribute(Qt::WA_DeleteOnClose);
        SetFormTag(this, tag);
        show();
    }
    bool refuseClose = false;

protected:
    // Any Cancel other than 0 keeps the window loaded.
    void Form_QueryUnload(int& Cancel, int) override { Cancel = refuseClose ? 1 : 0; }
};

// Delivers the pending deletions now; in a test function no event loop is running that would get
// to them.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_OpenForms : public QObject
{
    Q_OBJECT

private:
    QVFunctions& fn = QVMain::Functions();
    QList<QPointer<Window>> windows;

    Window* open(const QString& name, const QString& tag = QString())
    {
        auto* window = new Window(name, tag);
        windows.append(window);
        return window;
    }

private slots:
    void cleanup()
    {
        // Deletes outright instead of closing, so a window that refuses to unload goes too. Those
        // already unloaded are null here, and deleting null does nothing.
        for (const QPointer<Window>& window : std::as_const(windows))
            delete window.data();
        windows.clear();
    }

    void checkForOpenForm()
    {
        open(QStringLiteral("frmQVView"));
        Window* hidden = open(QStringLiteral("frmQVSettings"));
        hidden->hide();
        // Has a name but is not a QVForm, so the lookup must not report it.
        auto* plain = new QWidget;
        plain->setObjectName(QStringLiteral("mnuPopupSys"));
        // The names differ in case from those the windows were given, and the second window is
        // hidden; both must still be found.
        QVERIFY(fn.CheckForOpenForm(QStringLiteral("FRMQVVIEW")));
        QVERIFY(fn.CheckForOpenForm(QStringLiteral("frmqvsettings")));
        QVERIFY(!fn.CheckForOpenForm(QStringLiteral("frmQVChat")));
        QVERIFY(!fn.CheckForOpenForm(QStringLiteral("mnuPopupSys")));
        delete plain;
    }

    void closeForms_data()
    {
        QTest::addColumn<bool>("closeSettings");
        QTest::newRow("options window kept") << false;
        QTest::newRow("options window closed") << true;
    }
    void closeForms()
    {
        QFETCH(bool, closeSettings);
        Window* board = open(QStringLiteral("frmQVView"));
        QPointer<Window> settings = open(QStringLiteral("frmQVSettings"));
        Window* main = open(QStringLiteral("frmQVMain"));
        main->hide();
        Window* chat = open(QStringLiteral("frmQVChat"));
        Window* login = open(QStringLiteral("frmQVLogin"));
        QPointer<Window> notes = open(QStringLiteral("frmQVReadNotes"));
        QPointer<Window> modal = open(QStringLiteral("frmQVStatus"), QStringLiteral("Modal"));

        fn.CloseForms(closeSettings);
        // Asked before the deletions run: an unloaded form must stop counting as open at once,
        // though its object still exists.
        QVERIFY(!fn.CheckForOpenForm(QStringLiteral("frmQVReadNotes")));
        QVERIFY(!fn.CheckForOpenForm(QStringLiteral("frmQVStatus")));
        processDeletes();

        QVERIFY(!notes);
        QVERIFY(!modal);
        QCOMPARE(bool(settings), !closeSettings);
        QCOMPARE(fn.CheckForOpenForm(QStringLiteral("frmQVSettings")), !closeSettings);
        QVERIFY(fn.CheckForOpenForm(QStringLiteral("frmQVView")));
        // The board is hidden but stays loaded, unlike the notes and status windows, while chat
        // and login are left on screen.
        QVERIFY(board->isHidden());
        QVERIFY(fn.CheckForOpenForm(QStringLiteral("frmQVMain")));
        QVERIFY(chat->isVisible());
        QVERIFY(login->isVisible());
    }

    void windowThatRefusesToCloseStaysLoaded()
    {
        Window* editor = open(QStringLiteral("frmQVLeaveNote"));
        editor->refuseClose = true;
        fn.CloseForms(false);
        processDeletes();
        // The guarded pointer is checked first, as editor would dangle had the window been
        // deleted.
        QVERIFY(windows.last());
        QVERIFY(fn.CheckForOpenForm(QStringLiteral("frmQVLeaveNote")));
        QVERIFY(editor->isVisible());
    }

    void unloadAllFormsKeepsOne()
    {
        Window* main = open(QStringLiteral("frmQVMain"));
        QPointer<Window> board = open(QStringLiteral("frmQVView"));
        // The tag is in capitals here and "Modal" in closeForms; the window must be unloaded
        // either way.
        QPointer<Window> modal =
            open(QStringLiteral("frmQVNotificationManagement"), QStringLiteral("MODAL"));
        QVFunctionsOpenForms::UnloadAllForms(main);
        processDeletes();
        QVERIFY(!board);
        QVERIFY(!modal);
        // Compares the complete list, so a form left over from an earlier test would fail it;
        // cleanup prevents that.
        QCOMPARE(QVFunctionsOpenForms::LoadedForms(), QList<QWidget*>{main});
    }
};

QTEST_MAIN(tst_OpenForms)
#include "tst_openforms.moc"
