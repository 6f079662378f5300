#include "ClientAgainstServer.h"
#include "QVFunctionsOpenForms.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "Registry.h"
#include "ctList.h"
#include "frmQVAdmin.h"
#include "frmQVCalendar.h"
#include "frmQVMain.h"
#include "frmQVNotificationManagement.h"
#include "frmQVOrganizationOperationHours.h"
#include "frmQVReadNotes.h"
#include "frmQVSettings.h"
#include "frmQVStatus.h"
#include "frmQVView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace
{

// One window of the table: how the user opens it, what they type into it, whether a reopened
// one still shows that, the boxes Esc is pressed in and the button that cancels; refuse puts
// the window in a state its QueryUnload refuses to leave (none for a window that never refuses).
struct Window {
    bool dialog = true;
    std::function<QWidget*()> open;
    std::function<QWidget*()> loaded;
    std::function<void(QWidget*)> type;
    std::function<bool(QWidget*)> typedShows;
    std::function<QWidget*(QWidget*)> plainBox;
    std::function<QWidget*(QWidget*)> filteredBox;
    std::function<QWidget*(QWidget*)> multiLineBox;
    std::function<QPushButton*(QWidget*)> cancel;
    std::function<void(QWidget*)> refuse;
    std::function<void(QWidget*)> allow;
    // The program's unload goes through the refusal (a refusal holds only against the user's
    // close: no window of one user stays loaded for the next).
    bool shutDownRefused = true;
};

template <class T> T* As(QWidget* w)
{
    return static_cast<T*>(w);
}

Window WindowNamed(const QString& name)
{
    Window w;
    if (name == QLatin1String("options")) {
        w.open = [] {
            frmQVMain::Form().mnuSettings_Click();
            return static_cast<QWidget*>(frmQVSettings::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVSettings::IfLoaded()); };
        w.type = [](QWidget* f) {
            As<frmQVSettings>(f)->vstOptions->setCurrentIndex(2);
            As<frmQVSettings>(f)->txtChatServerPort->setText(QStringLiteral("9999"));
        };
        w.typedShows = [](QWidget* f) {
            return As<frmQVSettings>(f)->txtChatServerPort->text() == QLatin1String("9999") ||
                   As<frmQVSettings>(f)->vstOptions->currentIndex() != 0;
        };
        w.plainBox = [](QWidget* f) { return As<frmQVSettings>(f)->txtRefreshInterval; };
        w.filteredBox = [](QWidget* f) { return As<frmQVSettings>(f)->txtChatServerPort; };
        w.cancel = [](QWidget* f) { return As<frmQVSettings>(f)->cmdCancel; };
    } else if (name == QLatin1String("status")) {
        w.open = [] {
            frmQVMain::Form().mnuMyStatus_Click();
            return static_cast<QWidget*>(frmQVStatus::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVStatus::IfLoaded()); };
        w.type = [](QWidget* f) {
            As<frmQVStatus>(f)->txtComment->setPlainText(QStringLiteral("typed before"));
        };
        w.typedShows = [](QWidget* f) {
            return As<frmQVStatus>(f)->txtComment->toPlainText().contains(
                QLatin1String("typed before"));
        };
        w.filteredBox = [](QWidget* f) { return As<frmQVStatus>(f)->cboLocation; };
        w.multiLineBox = [](QWidget* f) { return As<frmQVStatus>(f)->txtComment; };
        w.cancel = [](QWidget* f) { return As<frmQVStatus>(f)->cmdCancel; };
    } else if (name == QLatin1String("watch list")) {
        w.open = [] {
            frmQVMain::Form().mnuNotificationManagement_Click();
            return static_cast<QWidget*>(frmQVNotificationManagement::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVNotificationManagement::IfLoaded()); };
        w.cancel = [](QWidget* f) { return As<frmQVNotificationManagement>(f)->cmdCancel; };
    } else if (name == QLatin1String("notes")) {
        w.dialog = false;
        w.open = [] {
            frmQVMain::Form().mnuReadNotes_Click();
            return static_cast<QWidget*>(frmQVReadNotes::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVReadNotes::IfLoaded()); };
        w.multiLineBox = [](QWidget* f) { return As<frmQVReadNotes>(f)->txtMessageText; };
        w.cancel = [](QWidget* f) { return As<frmQVReadNotes>(f)->cmdClose; };
    } else if (name == QLatin1String("calendar")) {
        w.dialog = false;
        w.open = [] {
            frmQVMain::Form().mnuMyCalendar_Click();
            return static_cast<QWidget*>(frmQVCalendar::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVCalendar::IfLoaded()); };
        w.cancel = [](QWidget* f) { return As<frmQVCalendar>(f)->cmdClose; };
    } else if (name == QLatin1String("administration")) {
        w.open = [] {
            frmQVMain::Form().mnuPopAdmin_Click();
            return static_cast<QWidget*>(frmQVAdmin::IfLoaded());
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVAdmin::IfLoaded()); };
        w.cancel = [](QWidget* f) { return As<frmQVAdmin>(f)->CancelButton(); };
        // An edit of one user open: Close is disabled until it is saved or cancelled.
        w.refuse = [](QWidget* f) {
            As<frmQVAdmin>(f)->cmdClose->setEnabled(false);
            As<frmQVAdmin>(f)->blnEditSpecificUser = true;
        };
        w.allow = [](QWidget* f) {
            if (!f)
                return;
            As<frmQVAdmin>(f)->cmdClose->setEnabled(true);
            As<frmQVAdmin>(f)->blnEditSpecificUser = false;
        };
        w.shutDownRefused = false;
    } else {
        // The board: a close in full-screen mode only leaves full-screen mode.
        w.dialog = false;
        w.open = [] {
            frmQVView& board = frmQVView::Form();
            board.show();
            return static_cast<QWidget*>(&board);
        };
        w.loaded = [] { return static_cast<QWidget*>(frmQVView::IfLoaded()); };
        w.refuse = [](QWidget*) { QVMain::Settings().FullScreenMode = true; };
        w.allow = [](QWidget*) { QVMain::Settings().FullScreenMode = false; };
        w.shutDownRefused = false;
    }
    return w;
}

void ProcessDeferredDeletes()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString StoredUserValue(const QString& name)
{
    const registry::Value value = registry::queryValue(
        registry::Hive::CurrentUser, QStringLiteral("Software\\Tarquel\\Quorvane"), name);
    return value.type == registry::ValueType::Text ? value.text : QString();
}

} // namespace

// Every window, whatever the way out (its close box, Esc in any of its boxes, its cancel
// button, the toolkit's reject(), the shell's shut-down), is unloaded through its QueryUnload
// and Unload, or kept where its QueryUnload refuses; reopened, it is loaded afresh.
class tst_E2EWindowLife : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
    }
    void init()
    {
        if (!QVMain::ActiveUser().ValidUser())
            QVERIFY(m_client.SignIn(QStringLiteral("admin")));
        m_client.Clear();
    }
    void cleanup() { QVMain::Settings().FullScreenMode = false; }

    void waysOut_data();
    void waysOut();
    void optionsAfterSignInDropWhatEscThrewAway();
    void signOutEndsTheEditsOfTheUserSigningOut();
};

void tst_E2EWindowLife::waysOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<bool>("kept");
    const QStringList windows = {QStringLiteral("options"),    QStringLiteral("status"),
                                 QStringLiteral("watch list"), QStringLiteral("notes"),
                                 QStringLiteral("calendar"),   QStringLiteral("administration"),
                                 QStringLiteral("board")};
    const QStringList ways = {
        QStringLiteral("close box"),         QStringLiteral("Esc, plain box"),
        QStringLiteral("Esc, filtered box"), QStringLiteral("Esc, multi-line box"),
        QStringLiteral("cancel button"),     QStringLiteral("reject()"),
        QStringLiteral("shut-down")};
    for (const QString& window : windows) {
        const Window w = WindowNamed(window);
        for (const QString& way : ways) {
            if ((way == QLatin1String("Esc, plain box") && !w.plainBox) ||
                (way == QLatin1String("Esc, filtered box") && !w.filteredBox) ||
                (way == QLatin1String("Esc, multi-line box") && !w.multiLineBox) ||
                (way == QLatin1String("cancel button") && !w.cancel) ||
                (way == QLatin1String("reject()") && !w.dialog))
                continue;
            QTest::addRow("%s, %s", qPrintable(window), qPrintable(way))
                << window << way << false << false;
            // A refusal is the window's own answer to a close request; Esc and the cancel
            // button may be the window's to refuse otherwise.
            if (w.refuse && !way.startsWith(QLatin1String("Esc")) &&
                way != QLatin1String("cancel button"))
                QTest::addRow("%s, %s, refusing", qPrintable(window), qPrintable(way))
                    << window << way << true
                    << (way != QLatin1String("shut-down") || w.shutDownRefused);
        }
    }
}

void tst_E2EWindowLife::waysOut()
{
    QFETCH(QString, window);
    QFETCH(QString, way);
    QFETCH(bool, refusing);
    QFETCH(bool, kept);
    const Window w = WindowNamed(window);
    QPointer<QWidget> form = w.open();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    if (w.type)
        w.type(form);
    if (refusing)
        w.refuse(form);

    if (way == QLatin1String("close box"))
        form->windowHandle()->close();
    else if (way == QLatin1String("Esc, plain box"))
        QTest::keyClick(w.plainBox(form), Qt::Key_Escape);
    else if (way == QLatin1String("Esc, filtered box"))
        QTest::keyClick(w.filteredBox(form), Qt::Key_Escape);
    else if (way == QLatin1String("Esc, multi-line box"))
        QTest::keyClick(w.multiLineBox(form), Qt::Key_Escape);
    else if (way == QLatin1String("cancel button"))
        QTest::mouseClick(w.cancel(form), Qt::LeftButton);
    else if (way == QLatin1String("reject()"))
        qobject_cast<QDialog*>(form.data())->reject();
    else
        QVFunctionsOpenForms::UnloadAllForms(&frmQVMain::Form());
    ProcessDeferredDeletes();

    if (refusing && !kept)
        w.allow(nullptr);
    if (kept) {
        QVERIFY(form);
        QCOMPARE(w.loaded(), form.data());
        QVERIFY(form->isVisible());
        w.allow(form);
        form->close();
        ProcessDeferredDeletes();
        QVERIFY(!w.loaded());
        return;
    }
    QVERIFY(!w.loaded());
    QVERIFY(!form);
    QWidget* again = w.open();
    QVERIFY(again);
    if (w.typedShows)
        QVERIFY(!w.typedShows(again));
    again->close();
    ProcessDeferredDeletes();
    QVERIFY(!w.loaded());
}

// The sign-in fills the options window's location combo; opened from the tray after it, a port
// typed, then Esc: the window reopens on its first tab with the stored port, and the next OK
// stores nothing of what Esc threw away.
void tst_E2EWindowLife::optionsAfterSignInDropWhatEscThrewAway()
{
    const QString storedPort = StoredUserValue(QStringLiteral("ChatServerPort"));
    const QString storedIdle = StoredUserValue(QStringLiteral("IdleTime"));
    frmQVMain::Form().mnuSettings_Click();
    frmQVSettings* options = frmQVSettings::IfLoaded();
    QVERIFY(options && options->isVisible());
    options->txtChatServerPort->setText(QStringLiteral("9999"));
    options->txtIdleTime->setText(QStringLiteral("77"));
    options->vstOptions->setCurrentIndex(2);
    QTest::keyClick(options->txtChatServerPort, Qt::Key_Escape);
    ProcessDeferredDeletes();
    QVERIFY(!frmQVSettings::IfLoaded());

    frmQVMain::Form().mnuSettings_Click();
    options = frmQVSettings::IfLoaded();
    QVERIFY(options);
    QCOMPARE(options->vstOptions->currentIndex(), 0);
    QCOMPARE(options->txtChatServerPort->text(),
             QString::number(QVMain::Settings().ChatServerPort()));
    QVERIFY(options->txtChatServerPort->text() != QLatin1String("9999"));
    QVERIFY(options->txtIdleTime->text() != QLatin1String("77"));
    options->txtRefreshInterval->setText(QStringLiteral("95"));
    options->cmdOK->click();
    ProcessDeferredDeletes();
    QCOMPARE(StoredUserValue(QStringLiteral("RefreshInterval")), QStringLiteral("95"));
    QCOMPARE(StoredUserValue(QStringLiteral("ChatServerPort")) == QLatin1String("9999"), false);
    QCOMPARE(StoredUserValue(QStringLiteral("IdleTime")) == QLatin1String("77"), false);
    if (!storedPort.isNull())
        QCOMPARE(StoredUserValue(QStringLiteral("ChatServerPort")), storedPort);
    if (!storedIdle.isNull())
        QCOMPARE(StoredUserValue(QStringLiteral("IdleTime")), storedIdle);
}

// Business hours and the administration window in edit mode refuse the user's close; a
// sign-out ends their edits unsaved and unloads them, so the next user's opening is fresh.
void tst_E2EWindowLife::signOutEndsTheEditsOfTheUserSigningOut()
{
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.show();
    admin.cmdClose->setEnabled(false);
    admin.blnEditSpecificUser = true;
    frmQVOrganizationOperationHours& hours = frmQVOrganizationOperationHours::Form();
    SetFormTag(&hours, QStringLiteral("MODAL"));
    hours.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hours));
    const int rows = hours.ctHours->RowCount();
    hours.ctDropMenu_ItemClick(1);
    hours.startTime->setTime(QTime(6, 15));
    QCOMPARE(hours.cmdClose->text(), QStringLiteral("&Cancel"));
    QPointer<QWidget> typedIn = &hours;
    hours.windowHandle()->close();
    admin.windowHandle()->close();
    ProcessDeferredDeletes();
    QVERIFY(typedIn && hours.isVisible() && admin.isVisible());

    m_client.SignOut();
    ProcessDeferredDeletes();
    QVERIFY(!typedIn);
    QVERIFY(!frmQVOrganizationOperationHours::IsLoaded());
    QVERIFY(!frmQVAdmin::IsLoaded());

    QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
    frmQVOrganizationOperationHours& fresh = frmQVOrganizationOperationHours::Form();
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(fresh.ctHours->isEnabled() && !fresh.cmdSave->isVisible());
    QCOMPARE(fresh.ctHours->RowCount(), rows);
    QVERIFY(fresh.startTime->time() != QTime(6, 15));
    frmQVAdmin& adminAgain = frmQVAdmin::Form();
    QVERIFY(!adminAgain.blnEditSpecificUser && adminAgain.cmdClose->isEnabled());
    fresh.close();
    adminAgain.close();
    ProcessDeferredDeletes();
    QVERIFY(!frmQVOrganizationOperationHours::IsLoaded() && !frmQVAdmin::IsLoaded());
    m_client.SignOut();
}

QTEST_MAIN(tst_E2EWindowLife)
#include "tst_e2e_windowlife.moc"
