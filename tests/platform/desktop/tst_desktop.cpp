/*
 * Calls the program's window and desktop functions on real widgets and reads the result back from
 * window flags, palettes, the override cursor stack and the strings returned. The window, cursor,
 * folder and user-name tests go through the one QVFunctions object of QVMain; the save picker is
 * called in the desktop namespace, and the tray is an object of its own. The answerer and the
 * cursor stack belong to the whole application, so cleanup() resets both after each test. Where a
 * call blocks in a modal loop, a timer armed beforehand does the user's part from inside that
 * loop.
 */
#include "ClientEvents.h"
#include "DesktopRequests.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SystemTray.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

namespace
{

QVFunctions& Functions()
{
    return QVMain::Functions();
}

// Asks to close the window as the window manager does for the title bar's close box or
// Alt+F4: a spontaneous close event. Answers whether the window accepted it.
bool CloseFromOutside(QWidget& window)
{
    QCloseEvent event;
    // The flag tells a request from the window system apart from the program's own close(), which
    // sends the same event without it. It is protected in QEvent, hence the helper from QtTest.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Goes straight to notify(), because sendEvent() would clear the spontaneous flag again.
    QCoreApplication::instance()->notify(&window, &event);
    // A close event starts out accepted, so false means that something on its way to the window
    // ignored it.
    return event.isAccepted();
}

// Null when no override cursor is set.
const QCursor* TopCursor()
{
    return QGuiApplication::overrideCursor();
}

// Any override other than the blank one counts as shown, such as the wait cursor in
// hideMouseCursor().
bool CursorShown()
{
    return !TopCursor() || TopCursor()->shape() != Qt::BlankCursor;
}

} // namespace

// The window and desktop services over real widgets, on the offscreen platform.
class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConnectClientEvents(); }
    void cleanup();

    void showOnTop_data();
    void showOnTop();
    void transparency_data();
    void transparency();
    void closeButton_data();
    void closeButton();
    void closeButtonOfNoWindow();
    void closeButtonOfRunningDialog();
    void hideMouseCursor();
    void browseForFolderAnswered();
    void browseForFolderPicker_data();
    void browseForFolderPicker();
    void saveFilePickerOverAFile_data();
    void saveFilePickerOverAFile();
    void windowsUserName();
    void trayWithoutATray();
};

// QtTest runs this after each test function and each data row, also after a failed one.
void TestDesktop::cleanup()
{
    // The answerer of browseForFolderAnswered() holds references to that test's locals, so it must
    // not stay set once the test has returned.
    desktop::SetAnswerer({});
    // Each restore takes one cursor off the stack, and hideMouseCursor() ends with the pointer
    // still hidden, so this goes on until the stack is empty.
    while (TopCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestDesktop::showOnTop_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown window") << true;
    QTest::newRow("hidden window") << false;
}

void TestDesktop::showOnTop()
{
    QFETCH(bool, shown);
    QWidget window;
    window.setGeometry(120, 80, 300, 200);
    window.setVisible(shown);
    if (shown)
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read only after the window is exposed, since showing it may still change its geometry.
    const QRect geometry = window.geometry();

    Functions().ShowOnTop(&window, true);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a shown widget when its window flags are set, so the shown row proves that it comes
    // back, and the hidden row that the call does not bring up a window nobody had shown.
    QCOMPARE(window.isVisible(), shown);
    QCOMPARE(window.geometry(), geometry);

    Functions().ShowOnTop(&window, false);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.isVisible(), shown);
    QCOMPARE(window.geometry(), geometry);

    // A control inside a window is no window: nothing changes, nothing breaks.
    QLabel label(&window);
    Functions().ShowOnTop(&label, true);
    QVERIFY(!label.isWindow());
    // There is nothing to compare here: the call passes by returning.
    Functions().ShowOnTop(nullptr, true);
}

void TestDesktop::transparency_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<double>("windowOpacity");
    QTest::addColumn<bool>("keyed");

    // In these rows alpha works as two bits, 1 for the colour key and 2 for the opacity. Here 3
    // asks for both, and 240 becomes 240 / 255, about 0.94.
    QTest::newRow("key and opacity, as the countdown") << 3 << 240 << 240 / 255.0 << true;
    QTest::newRow("opacity only") << 2 << 128 << 128 / 255.0 << false;
    // Without bit 2 the 240 is ignored and the window stays fully opaque.
    QTest::newRow("key only") << 1 << 240 << 1.0 << true;
    QTest::newRow("invisible") << 2 << 0 << 0.0 << false;
    // An opacity outside 0 to 255 cancels the whole call: alpha 3 asks for the key as well, yet
    // nothing is keyed. 256 and -1 are the nearest values outside the range.
    QTest::newRow("opacity above 255") << 3 << 256 << 1.0 << false;
    QTest::newRow("negative opacity") << 3 << -1 << 1.0 << false;
}

void TestDesktop::transparency()
{
    QFETCH(int, alpha);
    QFETCH(int, opacity);
    QFETCH(double, windowOpacity);
    QFETCH(bool, keyed);
    QWidget window;
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    // This label sets no colour of its own and takes white from the window's palette, so it shows
    // whether the key reaches the children too.
    QLabel whiteLabel(&window);
    whiteLabel.setAutoFillBackground(true);
    QLabel redLabel(&window);
    QPalette red = redLabel.palette();
    red.setColor(QPalette::Window, Qt::red);
    redLabel.setPalette(red);
    redLabel.setAutoFillBackground(true);
    window.show();

    // 16777215 is 0xFFFFFF, the white given to the window above, so the window and the white label
    // match the key and the red label does not.
    Functions().SetFormTransparent(&window, alpha, opacity, 16777215);

    // qFuzzyCompare() compares relative to the size of its arguments and is no use around 0, which
    // the invisible row expects. Adding 1 to both sides avoids that.
    QVERIFY(qFuzzyCompare(window.windowOpacity() + 1, windowOpacity + 1));
    QCOMPARE(window.testAttribute(Qt::WA_TranslucentBackground), keyed);
    const QColor background = keyed ? QColor(Qt::transparent) : QColor(Qt::white);
    QCOMPARE(window.palette().color(QPalette::Window), background);
    QCOMPARE(whiteLabel.palette().color(QPalette::Window), background);
    // A background in another colour than the key is left alone in every row.
    QCOMPARE(redLabel.palette().color(QPalette::Window), QColor(Qt::red));
}

void TestDesktop::closeButton_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("window") << false;
    QTest::newRow("dialog") << true;
}

void TestDesktop::closeButton()
{
    QFETCH(bool, dialog);
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    window->setGeometry(50, 60, 200, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Disabled twice: the second call finds it disabled and answers 0 as well.
    QCOMPARE(Functions().EnableDisableFormCloseButton(window.get(), false), qint16(0));
    QCOMPARE(Functions().EnableDisableFormCloseButton(window.get(), false), qint16(0));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowTitleHint));
    // Qt gives a plain window a minimise button by default and a dialog none. Taking the close box
    // away must neither remove the one nor add the other.
    QCOMPARE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), !dialog);
    QVERIFY(window->isVisible());
    // Clearing the hint is not enough, since a request to close can still arrive from outside, as
    // with Alt+F4; it has to be refused as well.
    QVERIFY(!CloseFromOutside(*window));

    // Enabled again in one call.
    QCOMPARE(Functions().EnableDisableFormCloseButton(window.get(), true), qint16(0));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), !dialog);
    QVERIFY(CloseFromOutside(*window));

    // The program itself still closes a window whose close box is disabled.
    window->show();
    // An accepted close event hides a dialog, so the window was shown again first; otherwise the
    // last check would pass without close() doing anything.
    Functions().EnableDisableFormCloseButton(window.get(), false);
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
}

// A dialog run modally keeps running while its close box is taken away and given back, and
// its shown window takes the change.
void TestDesktop::closeButtonOfRunningDialog()
{
    QDialog dialog;
    dialog.setGeometry(50, 60, 200, 100);
    bool shownWithoutClose = false;
    bool stillShown = false;
    // Queued before exec(), so it runs inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        // Changing flags hides a window, and hiding a dialog ends its exec(). The function has to
        // change the flags without letting that happen.
        Functions().EnableDisableFormCloseButton(&dialog, false);
        // Reads the flags of the native window's QWindow, because those of the widget could change
        // without the shown window following.
        shownWithoutClose = dialog.isVisible() &&
                            !dialog.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint);
        Functions().EnableDisableFormCloseButton(&dialog, true);
        // Looks again in a later pass of the loop, after both changes have had time to take
        // effect.
        QTimer::singleShot(0, &dialog, [&] {
            stillShown = dialog.isVisible();
            dialog.accept();
        });
    });
    // exec() gives Accepted only through the accept() above; had a flag change ended the loop, the
    // result would be Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(shownWithoutClose);
    QVERIFY(stillShown);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void TestDesktop::closeButtonOfNoWindow()
{
    QWidget window;
    QLabel label(&window);
    // -1 means there was no window to work on, either null or a control inside a window;
    // closeButton() gets 0 for real windows.
    QCOMPARE(Functions().EnableDisableFormCloseButton(nullptr, false), qint16(-1));
    QCOMPARE(Functions().EnableDisableFormCloseButton(&label, false), qint16(-1));
    QVERIFY(!label.isWindow());
}

void TestDesktop::hideMouseCursor()
{
    // Hidden twice, shown once: shown.
    Functions().HideMouseCursor(true);
    Functions().HideMouseCursor(true);
    QVERIFY(!CursorShown());
    Functions().HideMouseCursor(false);
    QVERIFY(CursorShown());
    // The stack is empty, so the second hide left no blank cursor behind.
    QVERIFY(!TopCursor());

    // Shown when already shown: nothing changes; other code's cursors are left as they are.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // An unconditional restore would take away the wait cursor, which other code had set.
    Functions().HideMouseCursor(false);
    QCOMPARE(TopCursor()->shape(), Qt::WaitCursor);
    Functions().HideMouseCursor(true);
    QVERIFY(!CursorShown());
    Functions().HideMouseCursor(false);
    QCOMPARE(TopCursor()->shape(), Qt::WaitCursor);

    // Other code took the blank cursor away: hiding again hides.
    Functions().HideMouseCursor(true);
    // Removes the blank cursor without telling the function. If it went only by a remembered
    // state, the next call would do nothing and the pointer would stay visible.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(CursorShown());
    Functions().HideMouseCursor(true);
    QVERIFY(!CursorShown());
}

void TestDesktop::browseForFolderAnswered()
{
    QWidget owner;
    QList<desktop::DesktopRequest> asked;
    QString answer = QStringLiteral("/srv/exports");
    // With an answerer set, its string is the result of the call. It captures answer by reference,
    // so clearing that string below makes the second request come back empty, as if cancelled.
    desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
        asked.append(request);
        return answer;
    });
    QCOMPARE(Functions().BrowseForFolder(&owner, QStringLiteral("Quorvane Timecard Save Location")),
             QStringLiteral("/srv/exports"));
    answer.clear();
    QCOMPARE(Functions().BrowseForFolder(&owner, QStringLiteral("Pick")), QString());
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.first().kind, desktop::DesktopRequest::Folder);
    QCOMPARE(asked.first().owner, &owner);
    QCOMPARE(asked.first().title, QStringLiteral("Quorvane Timecard Save Location"));
}

void TestDesktop::browseForFolderPicker_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestDesktop::browseForFolderPicker()
{
    QFETCH(bool, accept);
    QTemporaryDir folder;
    QWidget owner;
    QString title;
    bool foldersOnly = false;
    // Waits for the picker and answers it as the user would.
    QTimer answer;
    answer.setInterval(10);
    // BrowseForFolder() returns only when its picker closes, so the timer ticks inside the
    // picker's loop and does nothing until the picker is the active modal widget.
    connect(&answer, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        answer.stop();
        title = picker->windowTitle();
        foldersOnly = picker->fileMode() == QFileDialog::Directory &&
                      picker->testOption(QFileDialog::ShowDirsOnly);
        if (!accept) {
            picker->reject();
            return;
        }
        picker->setDirectory(folder.path());
        picker->selectFile(folder.path());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(picker)->accept();
    });
    answer.start();

    const QString chosen = Functions().BrowseForFolder(&owner, QStringLiteral("Save Location"));

    QCOMPARE(title, QStringLiteral("Save Location"));
    QVERIFY(foldersOnly);
    // Compared as canonical paths, since the temporary folder may be reached through a symbolic
    // link.
    if (accept)
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(),
                 QFileInfo(folder.path()).canonicalFilePath());
    else
        QCOMPARE(chosen, QString());
}

void TestDesktop::saveFilePickerOverAFile_data()
{
    QTest::addColumn<bool>("pickerAsks");
    QTest::newRow("the picker asks") << true;
    QTest::newRow("the caller asks") << false;
}

// An existing file chosen: the picker's own question comes only when the caller leaves it on.
void TestDesktop::saveFilePickerOverAFile()
{
    QFETCH(bool, pickerAsks);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("users.csv"));
    QFile existing(path);
    // Opening for writing creates the file, empty, so that the chosen name already exists.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QWidget owner;
    int questions = 0;
    bool accepting = false;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The question opens on top of the picker and is then the active modal widget, so the same
        // timer answers both.
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            ++questions;
            question->button(QMessageBox::Yes)->click();
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal); picker && !accepting) {
            // The whole path typed into its name box, again at each tick until it closes.
            auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            // Deferred: the picker's question runs its own loop, where this timer must fire.
            accepting = true;
            QTimer::singleShot(0, picker, [&accepting, picker] {
                // Cleared before accept(), which may return with the picker still open; a later
                // tick can then try again.
                accepting = false;
                static_cast<QDialog*>(picker)->accept();
            });
        }
    });
    answer.start();

    const QString chosen = desktop::BrowseForSaveFile(
        &owner, QString(), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), pickerAsks);

    QCOMPARE(questions, pickerAsks ? 1 : 0);
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

void TestDesktop::windowsUserName()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    QVERIFY(id.waitForFinished(5000));
    const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    // An empty name here would let an empty answer pass the comparison.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Functions().GetWindowsUserName(), expected);
}

// Where the desktop has no tray, the tray keeps what the program set, so it reads it back.
void TestDesktop::trayWithoutATray()
{
    // With a real tray the values could come from the desktop instead of from what SystemTray
    // keeps.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this desktop has a tray");
    // Declared before the tray, so it is destroyed after the tray that was given its address.
    QMenu menu;
    SystemTray tray;
    tray.SetTip(QStringLiteral("before the icon"));
    tray.SetMenu(&menu);
    QVERIFY(!tray.IsShown());
    QCOMPARE(tray.Tip(), QStringLiteral("before the icon"));
    const QString longTip(SystemTray::MaxTipLength + 10, QLatin1Char('x'));
    tray.Show(SystemTray::Out, longTip);
    QVERIFY(tray.IsShown());
    QCOMPARE(tray.CurrentImage(), SystemTray::Out);
    // The tip is ten characters over the limit, and only its first MaxTipLength characters are
    // kept.
    QCOMPARE(tray.Tip(), longTip.left(SystemTray::MaxTipLength));
    tray.SetTip(QStringLiteral("Status set to In"));
    QCOMPARE(tray.Tip(), QStringLiteral("Status set to In"));
    tray.Remove();
    QVERIFY(!tray.IsShown());
    // Removing the icon does not reset the image last shown.
    QCOMPARE(tray.CurrentImage(), SystemTray::Out);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
