// The options window: its check-box rules, the load order, OK and its checks, the buttons.

#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "frmQVSettings.h"
#include "frmQVUpdate.h"
#include "modQVMainLists.h"
#include "modQVRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace
{

// "chkName=1" sets a box (or "txtName=text" a text box); the expectation "chkName=1/on" also
// names the enabled state ("on" or "off").
void apply(frmQVSettings& f, const QString& assignment)
{
    // The name ends at the first '=' and the rest is the value, so "txtUserName=jsmith" gives
    // "txtUserName" and "jsmith", while "txtUserName=" empties the box. For a check box, text that
    // is not a number counts as 0. An unknown name fails the test, but QFAIL returns from this
    // helper alone and the caller runs on.
    const QString name = assignment.section('=', 0, 0);
    const QString value = assignment.section('=', 1);
    if (auto* box = f.findChild<QVCheckBox*>(name))
        box->SetValue(value.toInt());
    else if (auto* text = f.findChild<QLineEdit*>(name))
        text->setText(value);
    else
        QFAIL(qPrintable("no control " + name));
}

// Gives a control's state in the form the expectations use: "1/on" for a check box, "15/off" for a
// text box, and just "on" or "off" for other widgets. isEnabled() is also false when a parent is
// disabled, so a control inside a disabled frame reads "off" here.
QString actual(frmQVSettings& f, const QString& name)
{
    if (auto* box = f.findChild<QVCheckBox*>(name))
        return QString::number(box->Value()) + (box->isEnabled() ? "/on" : "/off");
    if (auto* text = f.findChild<QLineEdit*>(name))
        return text->text() + (text->isEnabled() ? "/on" : "/off");
    // This lookup has to stay last: a QLineEdit is a QWidget too and would lose its text part if
    // it were matched here.
    if (auto* widget = f.findChild<QWidget*>(name))
        return widget->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
    // A misspelt name yields a text that matches no expectation, so the comparison fails and shows
    // the cause.
    return QStringLiteral("<no control>");
}

} // namespace

// Each test builds the window through Form(), which loads it from the fixture's registry, acts on
// its controls or slots, and then checks the controls, the recorded requests and the stored
// values. One fixture serves the whole run. The objects behind QVMain also live through the run,
// so a test that changes them must put them back unless init() does it.
class tst_frmQVSettings : public QObject
{
    Q_OBJECT

    SettingsFixture fx;

    // Collects the prompts in the order the boxes came, so that one comparison checks their
    // number, text and order.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : fx.boxes)
            texts << box.prompt;
        return texts;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see the registry values or boxes of earlier rows.
    void init()
    {
        fx.Reset();
        // These two flags live in memory, where emptying the hives does not reach them. Several
        // tests set ChatDisabled and rely on this line to clear it.
        QVMain::ActiveOrganization().ChatDisabled = false;
        QVMain::Settings().FullScreenMode = false;
    }

    void layout()
    {
        // The first Form() call creates and loads the window; later calls return the same one
        // until it is unloaded.
        frmQVSettings& f = frmQVSettings::Form();
        QCOMPARE(f.objectName(), QStringLiteral("frmQVSettings"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Quorvane Settings"));
        QStringList tabs;
        for (int i = 0; i < f.vstOptions->count(); ++i)
            tabs << f.vstOptions->tabText(i);
        QCOMPARE(tabs.join('|'),
                 QStringLiteral("General|Startup|Views|Calendar Sync|Auto Sync|Chat"));
        QCOMPARE(f.vstOptions->currentIndex(), 0);
        QVERIFY(f.cmdOK->isDefault());
        QCOMPARE(f.txtWebAddress->maxLength(), 100);
        QCOMPARE(f.txtChatServerPort->maxLength(), 5);
        QCOMPARE(f.txtChatSoundFile->maxLength(), 200);
        QCOMPARE(f.txtPassword->echoMode(), QLineEdit::Password);
        // The window is not shown in this test, so isVisible() would be false for every control.
        // isHidden() is true just for those that were hidden explicitly.
        QVERIFY(f.fmeOutlookAddIn->isHidden());
        QVERIFY(f.lblWindowQVViewTop->isHidden());
        QVERIFY(f.ctlColorPicker->isHidden());
        QCOMPARE(f.cboLocation->itemText(0), QStringLiteral("<All>"));
        QCOMPARE(f.cboLocation->itemData(0).toInt(), -1);
        // A fresh window has an empty tag. Reading the tag back through a second Form() call
        // proves that the call did not build a new window.
        QCOMPARE(FormTag(&f), QString());
        SetFormTag(&f, "MODAL");
        QCOMPARE(FormTag(&frmQVSettings::Form()), QStringLiteral("MODAL"));
    }

    // A box set by code runs its rule; the table gives the boxes as they end up.
    void checkBoxRules_data()
    {
        // Each row starts from a fresh window with default settings. The setup steps bring it to a
        // starting state, the action steps are what is tested, and the expected entries are read
        // with actual() afterwards.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("idle detection off disables the idle time")
            << QStringList{} << QStringList{"chkAutoDetectActivity=0"}
            << QStringList{"txtIdleTime=15/off", "lblIdleTime=off", "lblIdleTimeMinutes=off"};
        // Grey is the value 2. The rule disables the idle time for 0 and treats 2 like 1.
        QTest::newRow("idle detection grey keeps it enabled")
            << QStringList{"chkAutoDetectActivity=0"} << QStringList{"chkAutoDetectActivity=2"}
            << QStringList{"txtIdleTime=15/on"};
        QTest::newRow("suppress all checks and locks the connection box")
            << QStringList{} << QStringList{"chkSuppressAllErrors=1"}
            << QStringList{"chkSuppressConnectionErrors=1/off"};
        // Suppress all ticks the connection box when it is set but does not untick it when
        // cleared; it just unlocks it. The user's earlier choice is not remembered.
        QTest::newRow("clearing suppress all keeps the connection box checked")
            << QStringList{"chkSuppressAllErrors=1"} << QStringList{"chkSuppressAllErrors=0"}
            << QStringList{"chkSuppressConnectionErrors=1/on"};
        QTest::newRow("automatic login enables the credentials")
            << QStringList{} << QStringList{"chkAutoLogin=1"}
            << QStringList{"txtUserName=/on", "txtPassword=/on"};
        // Windows authentication unticks nothing: automatic login stays 1 and is locked, while the
        // name and password are emptied as well as locked.
        QTest::newRow("windows authentication empties and locks the credentials")
            << QStringList{"chkAutoLogin=1", "txtUserName=jsmith", "txtPassword=pw"}
            << QStringList{"chkWindowsAuthentication=1"}
            << QStringList{"chkAutoLogin=1/off", "txtUserName=/off", "txtPassword=/off"};
        // Here automatic login was not ticked beforehand, so clearing Windows authentication
        // unlocks that box but leaves the credentials disabled, since they depend on automatic
        // login.
        QTest::newRow("windows authentication cleared again")
            << QStringList{"chkWindowsAuthentication=1"}
            << QStringList{"chkWindowsAuthentication=0"}
            << QStringList{"chkAutoLogin=0/on", "txtUserName=/off", "txtPassword=/off"};
        // Each link of the chain enables the next: the prompt enables the timeout, and the timeout
        // enables the accept box and the duration. The steps therefore have to run in this order.
        QTest::newRow("automatic status chain enables step by step")
            << QStringList{} << QStringList{"chkPromptBeforeAutoStatus=1", "chkAutoStatusTimeout=1"}
            << QStringList{"chkPromptBeforeAutoStatus=1/on", "chkAutoStatusTimeout=1/on",
                           "chkAutoStatusTimeoutAccept=0/on", "txtAutoStatusTimeoutDuration=15/on"};
        // Unticking the head of the chain unticks and locks all that follows, but the duration
        // keeps its 15.
        QTest::newRow("clearing automatic status clears the whole chain")
            << QStringList{"chkPromptBeforeAutoStatus=1", "chkAutoStatusTimeout=1",
                           "chkAutoStatusTimeoutAccept=1"}
            << QStringList{"chkAutoStatusIn=0"}
            << QStringList{"chkPromptBeforeAutoStatus=0/off", "chkAutoStatusTimeout=0/off",
                           "chkAutoStatusTimeoutAccept=0/off",
                           "txtAutoStatusTimeoutDuration=15/off"};
        // Clearing a middle link affects what comes after it and leaves the head ticked and
        // enabled.
        QTest::newRow("clearing the prompt clears timeout and accept")
            << QStringList{"chkPromptBeforeAutoStatus=1", "chkAutoStatusTimeout=1",
                           "chkAutoStatusTimeoutAccept=1"}
            << QStringList{"chkPromptBeforeAutoStatus=0"}
            << QStringList{"chkAutoStatusIn=1/on", "chkAutoStatusTimeout=0/off",
                           "chkAutoStatusTimeoutAccept=0/off"};
        // Busy was ticked beforehand, so its combo and return box open up. Free was not, so its
        // own box is enabled but its combo and return box stay off. Tentative has its return
        // ticked without the state itself, which leaves that return box off while its combo is on.
        QTest::newRow("auto sync on checks out of office and enables the checked states")
            << QStringList{"chkAutoSyncBusy=1", "chkAutoSyncTentativeReturn=1"}
            << QStringList{"chkAutoSyncCalendar=1"}
            << QStringList{"chkAutoSyncOutOfOffice=1/on",
                           "cboAutoSyncOutOfOfficeStatusSys=on",
                           "chkAutoSyncOutOfOfficeReturn=0/on",
                           "fmeStatusFree=on",
                           "chkAutoSyncFree=0/on",
                           "cboAutoSyncFreeStatusSys=off",
                           "chkAutoSyncFreeReturn=0/off",
                           "cboAutoSyncBusyStatusSys=on",
                           "chkAutoSyncBusyReturn=0/on",
                           "chkAutoSyncTentativeReturn=1/off",
                           "cboAutoSyncTentativeReturnStatusSys=on"};
        // Unlike the automatic status chain, this switch locks the boxes without clearing them, so
        // Busy and its return stay 1 and come back when auto sync is turned on again. The
        // frequency box stays enabled throughout.
        QTest::newRow("auto sync off disables everything and keeps the values")
            << QStringList{"chkAutoSyncCalendar=1", "chkAutoSyncBusy=1", "chkAutoSyncBusyReturn=1"}
            << QStringList{"chkAutoSyncCalendar=0"}
            << QStringList{"fmeStatusBusy=off",
                           "chkAutoSyncBusy=1/off",
                           "cboAutoSyncBusyStatusSys=off",
                           "chkAutoSyncBusyReturn=1/off",
                           "cboAutoSyncBusyReturnStatusSys=off",
                           "chkAutoSyncOutOfOffice=1/off",
                           "txtAutoSyncCalendarFrequency=15/on"};
        // Ticking Free again enables its return box but does not bring back the tick that was lost
        // when Free was cleared.
        QTest::newRow("clearing a state clears its return box")
            << QStringList{"chkAutoSyncCalendar=1", "chkAutoSyncFree=1", "chkAutoSyncFreeReturn=1"}
            << QStringList{"chkAutoSyncFree=0", "chkAutoSyncFree=1"}
            << QStringList{"chkAutoSyncFreeReturn=0/on", "cboAutoSyncFreeReturnStatusSys=off",
                           "cboAutoSyncFreeStatusSys=on"};
        // The first action disables the name box directly, so its text survives. Setting automatic
        // login to the 1 it already has would enable the name box again if the rule ran; the box
        // staying off shows that it did not.
        QTest::newRow("setting a box to the value it has runs nothing")
            << QStringList{"chkAutoLogin=1", "txtUserName=jsmith"}
            << QStringList{"txtUserName=/off", "chkAutoLogin=1"}
            << QStringList{"txtUserName=jsmith/off"};
    }
    void checkBoxRules()
    {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, action);
        QFETCH(QStringList, expected);
        frmQVSettings& f = frmQVSettings::Form();
        for (const QString& step : setup)
            apply(f, step);
        for (const QString& step : action) {
            // A step ending in "/off" is not an assignment: it disables the named control without
            // running a rule or changing its text. "txtUserName=/off" therefore disables
            // txtUserName.
            if (step.endsWith("/off"))
                f.findChild<QWidget*>(step.section('=', 0, 0))->setEnabled(false);
            else
                apply(f, step);
        }
        // An entry such as "txtIdleTime=15/off" is split at the first '=', so actual() for
        // txtIdleTime must return "15/off".
        for (const QString& expectation : expected)
            QCOMPARE(actual(f, expectation.section('=', 0, 0)),
                     expectation.contains('=') ? expectation.section('=', 1) : expectation);
        // The check-box rules work silently; none of these rows may bring up a box.
        QVERIFY(fx.boxes.isEmpty());
    }

    void autoSyncFallsBackToTheOutStatus_data()
    {
        // The combo offers 3, 4 and 8, and the organisation's Out status is 4. A stored 0 counts
        // as no choice and gives 4, a stored 8 is found, and a stored 99 is neither found nor
        // replaced by 4.
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("no stored status: the organisation's Out") << 0 << "Out";
        QTest::newRow("stored status in the list") << 8 << "Lunch";
        QTest::newRow("stored status not in the list: none") << 99 << "";
    }
    void autoSyncFallsBackToTheOutStatus()
    {
        QFETCH(qint32, stored);
        QFETCH(QString, selected);
        frmQVSettings& f = frmQVSettings::Form();
        // The items are added by hand because this test does not enter the Auto Sync tab, which is
        // what fills the combos. The second argument is the item data that the stored number is
        // matched against.
        f.cboAutoSyncOutOfOfficeStatusSys->addItem("In", 3);
        f.cboAutoSyncOutOfOfficeStatusSys->addItem("Out", 4);
        f.cboAutoSyncOutOfOfficeStatusSys->addItem("Lunch", 8);
        // QComboBox selects the first item added to an empty list. Without this reset, the row for
        // 99 could end on "In" instead of nothing.
        f.cboAutoSyncOutOfOfficeStatusSys->setCurrentIndex(-1);
        // These are set after Form(), because loading the window reads the settings from the
        // registry again and could overwrite them.
        QVMain::Settings().OutStatusSys = 4;
        QVMain::Settings().AutoSyncOutOfOfficeStatusSys = stored;
        // Turning auto sync on ticks Out of Office, and that rule selects the status in the combo.
        f.chkAutoSyncCalendar->SetValue(1);
        QCOMPARE(f.cboAutoSyncOutOfOfficeStatusSys->currentIndex() < 0
                     ? QString()
                     : f.cboAutoSyncOutOfOfficeStatusSys->currentText(),
                 selected);
        // The settings object outlives the window, so the stored status goes back to 0 for the
        // tests that follow.
        QVMain::Settings().AutoSyncOutOfOfficeStatusSys = 0;
    }

    // The load sets the boxes in its order, so the stored values win over earlier rules.
    void loadOrderStoredValuesWin()
    {
        // The stored values contradict the rules on purpose: Windows authentication would empty
        // the user name, and auto sync would tick Out of Office.
        fx.SetUser("WindowsAuthentication", "1");
        fx.SetUser("AutoLogin", "1");
        fx.SetUser("UserName", "jsmith");
        fx.SetUser("SuppressAllErrors", "1");
        fx.SetUser("SuppressConnectionErrors", "0");
        fx.SetUser("AutoStatusIn", "0");
        fx.SetUser("PromptBeforeAutoStatus", "1");
        fx.SetUser("AutoDetectActivity", "0");
        fx.SetUser("AutoSyncCalendar", "1");
        fx.SetUser("AutoSyncOutOfOffice", "0");
        fx.SetUser("GroupWiseSync", "1");
        fx.SetUser("MaskPersonalEvents", "1");
        frmQVSettings& f = frmQVSettings::Form();
        // Windows authentication has emptied and locked the credentials by the time the login
        // values are loaded, so the stored 1 and "jsmith" come back while the controls stay
        // locked.
        QCOMPARE(actual(f, "chkAutoLogin"), QStringLiteral("1/off"));
        QCOMPARE(actual(f, "txtUserName"), QStringLiteral("jsmith/off"));
        // Here the rule beats the stored value: suppress all turns the stored 0 into 1. In the
        // next check, automatic status being off turns the stored 1 of the prompt into 0.
        QCOMPARE(actual(f, "chkSuppressConnectionErrors"), QStringLiteral("1/off"));
        QCOMPARE(actual(f, "chkPromptBeforeAutoStatus"), QStringLiteral("0/off"));
        QCOMPARE(actual(f, "txtIdleTime"), QStringLiteral("15/off"));
        // The auto sync rule ticks Out of Office, then the stored 0 is loaded and unticks it.
        // Loading the two the other way round would lose the user's choice.
        QCOMPARE(actual(f, "chkAutoSyncOutOfOffice"), QStringLiteral("0/on"));
        QCOMPARE(actual(f, "fmeStatusBusy"), QStringLiteral("on"));
        // The mail client choice decides both the caption of the sync box and whether the
        // confidential mask is offered; GroupWise hides that mask.
        QVERIFY(f.optGroupwise->isChecked());
        QCOMPARE(f.chkSyncToMailClient->text(),
                 QStringLiteral("Add Quorvane Future Status to GroupWise"));
        QVERIFY(f.chkMaskConfidentialEvents->isHidden());
        QCOMPARE(f.chkMaskPersonalEvents->Value(), 1);
        QVERIFY(!f.chkMaskPrivateEvents->isHidden());
        // Checking one radio button unchecks the other, and the caption and the confidential mask
        // must follow at once.
        f.optOutlook->setChecked(true);
        QVERIFY(!f.chkMaskConfidentialEvents->isHidden());
        QCOMPARE(f.chkSyncToMailClient->text(),
                 QStringLiteral("Add Quorvane Future Status to Outlook"));
    }

    void programWritesToTheAddressKeepTheSuppressBoxes()
    {
        // Editing the address is meant to clear the suppress boxes, so that errors about a new
        // address are shown. Filling the box from code must not count as such an edit.
        fx.SetUser("SuppressConnectionErrors", "1");
        frmQVSettings& f = frmQVSettings::Form();
        // setText() changes the text twice here without a key press, and the stored 1 has to
        // survive both.
        f.txtWebAddress->setText("");
        f.txtWebAddress->setText(QVMain::Settings().WebAddress());
        QCOMPARE(f.chkSuppressConnectionErrors->Value(), 1);
        f.show();
        f.txtWebAddress->setFocus();
        // One typed character is a user edit and clears the box. The user can still tick it again
        // afterwards, as the next lines check.
        QTest::keyClick(f.txtWebAddress, Qt::Key_X);
        QCOMPARE(f.chkSuppressConnectionErrors->Value(), 0);
        f.chkSuppressConnectionErrors->SetValue(1);
        QCOMPARE(f.chkSuppressConnectionErrors->Value(), 1);
    }

    // The keys go into the page shown, never to the tab strip: on opening the first box of
    // General, after Ctrl+Tab to Calendar Sync its calendar file, where a typed path goes in.
    void theFocusIsInThePageShown()
    {
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        f.activateWindow();
        // QApplication::focusWidget() is null until the window is active, so the test has to wait
        // here.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.txtWebAddress);
        // Three steps lead from tab 0 to tab 3. The focus widget is fetched anew for each key,
        // because the focus moves into the new page with each step.
        for (int tab = 0; tab < 3; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.vstOptions->currentIndex(), 3);
        QCOMPARE(QApplication::focusWidget(), f.txtCalendarFile);
        f.txtCalendarFile->clear();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/tmp/c.ics"));
        QCOMPARE(f.txtCalendarFile->text(), QStringLiteral("/tmp/c.ics"));
        // Ctrl+Shift+Tab goes one page back, from 3 to 2. The last check names no control: any
        // focus widget inside the page will do, and a null one fails.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.vstOptions->currentIndex(), 2);
        QVERIFY(f.vstOptions->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    }

    void userClickTogglesWithoutGrey()
    {
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        f.vstOptions->setCurrentIndex(1);
        // Code can set the grey value 2, but a click takes it to 1, and further clicks alternate
        // between 0 and 1 without passing through grey.
        f.chkStartMinimized->SetValue(2);
        f.chkStartMinimized->click();
        QCOMPARE(f.chkStartMinimized->Value(), 1);
        f.chkStartMinimized->click();
        QCOMPARE(f.chkStartMinimized->Value(), 0);
        f.chkStartMinimized->click();
        QCOMPARE(f.chkStartMinimized->Value(), 1);
    }

    void timeoutDurationRule_data()
    {
        // The allowed range is 1 to 300 and is enforced just while the timeout is ticked. With it
        // off, a 0 is silently replaced by 15. An empty box is accepted in silence, so that the
        // user can clear it before typing a new number.
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("0 with the timeout on") << 1 << "0"
                                               << "0" << 1;
        QTest::newRow("301 with the timeout on") << 1 << "301"
                                                 << "301" << 1;
        QTest::newRow("300 with the timeout on") << 1 << "300"
                                                 << "300" << 0;
        QTest::newRow("0 with the timeout off") << 0 << "0"
                                                << "15" << 0;
        QTest::newRow("empty") << 1 << ""
                               << "" << 0;
    }
    void timeoutDurationRule()
    {
        QFETCH(int, timeout);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, messages);
        frmQVSettings& f = frmQVSettings::Form();
        // The prompt has to be ticked before the timeout, because the timeout is locked while the
        // prompt is off.
        f.chkPromptBeforeAutoStatus->SetValue(1);
        f.chkAutoStatusTimeout->SetValue(timeout);
        // The check runs as the text changes, without leaving the box. The message does not
        // correct the entry: "301" is still there afterwards.
        f.txtAutoStatusTimeoutDuration->setText(typed);
        QCOMPARE(f.txtAutoStatusTimeoutDuration->text(), text);
        QCOMPARE(fx.boxes.size(), messages);
        // The list is empty in the silent rows, so its first entry may be read just when a message
        // is expected.
        if (messages) {
            QCOMPARE(fx.boxes[0].prompt,
                     QStringLiteral("Please enter a timeout duration between 1 "
                                    "and 300\ror uncheck the timeout setting."));
            QCOMPARE(fx.boxes[0].title, QStringLiteral("Invalid Timeout Value"));
        }
    }

    void frequencyOnLeaving_data()
    {
        // This rule runs on leaving the box, not while typing. A 0 is raised to 1, with a message
        // if the tab is enabled and without one if it is disabled. An empty box gets its 15 back
        // in silence.
        QTest::addColumn<bool>("tabEnabled");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("0, tab enabled") << true << "0"
                                        << "1" << 1;
        QTest::newRow("0, tab disabled") << false << "0"
                                         << "1" << 0;
        QTest::newRow("emptied") << true << ""
                                 << "15" << 0;
        QTest::newRow("30") << true << "30"
                            << "30" << 0;
    }
    void frequencyOnLeaving()
    {
        QFETCH(bool, tabEnabled);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, messages);
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Activation while signed out disables this tab, as activationWhileSignedOut shows, so it
        // is enabled again before the switch.
        f.vstOptions->setTabEnabled(4, true);
        f.vstOptions->setCurrentIndex(4);
        f.txtAutoSyncCalendarFrequency->setFocus();
        // The text is set while the box has the focus, so that the rule meets it when the focus
        // leaves.
        f.txtAutoSyncCalendarFrequency->setText(typed);
        f.vstOptions->setTabEnabled(4, tabEnabled);
        // Moving the focus to another control triggers the rule; the Help button is not pressed.
        f.cmdHelp->setFocus();
        QCOMPARE(f.txtAutoSyncCalendarFrequency->text(), text);
        QCOMPARE(fx.boxes.size(), messages);
    }

    void digitsOnlyBoxes()
    {
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        // Text already in the box would mix with the typed digits and use up part of its five
        // characters.
        f.txtChatServerPort->clear();
        f.txtChatServerPort->setFocus();
        // The keys arrive one at a time and each is filtered on its own: of "5a-2.2" the letter,
        // the minus and the point are dropped, which leaves "522".
        QTest::keyClicks(f.txtChatServerPort, "5a-2.2");
        QCOMPARE(f.txtChatServerPort->text(), QStringLiteral("522"));
    }

    // OK.

    void okChecks_data()
    {
        // An empty message means that OK accepts the value. The rows sit on both sides of each
        // limit: 1 and 10 columns pass while 0 and 11 do not, and a refresh of 30 passes while 29
        // does not.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("columns 0") << "txtMaxColumns"
                                   << "0"
                                   << "The Max Columns must be a value between 1 and 10.";
        QTest::newRow("columns 11") << "txtMaxColumns"
                                    << "11"
                                    << "The Max Columns must be a value between 1 and 10.";
        QTest::newRow("columns 1") << "txtMaxColumns"
                                   << "1"
                                   << "";
        QTest::newRow("columns 10") << "txtMaxColumns"
                                    << "10"
                                    << "";
        QTest::newRow("columns x") << "txtMaxColumns"
                                   << "x"
                                   << "The Max Columns must be a numeric value.";
        QTest::newRow("refresh 29") << "txtRefreshInterval"
                                    << "29"
                                    << "The Refresh Interval must be at least 30 seconds.";
        QTest::newRow("refresh 30") << "txtRefreshInterval"
                                    << "30"
                                    << "";
        QTest::newRow("refresh empty") << "txtRefreshInterval"
                                       << ""
                                       << "The Refresh Interval must be a numeric value.";
        QTest::newRow("idle 0") << "txtIdleTime"
                                << "0"
                                << "The Idle time setting must be at least 1 minute.";
        QTest::newRow("idle 1") << "txtIdleTime"
                                << "1"
                                << "";
        QTest::newRow("idle x") << "txtIdleTime"
                                << "x"
                                << "The Idle Time must be a numeric value.";
        QTest::newRow("port 1") << "txtChatServerPort"
                                << "1"
                                << "";
        QTest::newRow("port 32767") << "txtChatServerPort"
                                    << "32767"
                                    << "";
        QTest::newRow("port 0") << "txtChatServerPort"
                                << "0"
                                << "The Chat Server Port must be a value between 1 and 32767.";
        // An empty port gets the range message, whereas an empty refresh interval is reported as
        // not numeric.
        QTest::newRow("port empty") << "txtChatServerPort"
                                    << ""
                                    << "The Chat Server Port must be a value between 1 and 32767.";
        // 40000 has five digits and so fits the box's length limit; the range check at OK is what
        // refuses it.
        QTest::newRow("port 40000") << "txtChatServerPort"
                                    << "40000"
                                    << "The Chat Server Port must be a value between 1 and 32767.";
    }
    void okChecks()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        frmQVSettings& f = frmQVSettings::Form();
        // With idle detection off the idle time box is disabled, yet OK must still check it. The
        // last check below needs this starting state.
        f.chkAutoDetectActivity->SetValue(0);
        f.findChild<QLineEdit*>(box)->setText(text);
        // setText() goes past the key filters, so a value such as "x" can reach the checks in OK.
        f.cmdOK_Click();
        // An accepted OK asks for the window's deletion, which has to run before IfLoaded() can be
        // tested. After a refusal nothing is deleted and f stays usable.
        SettingsFixture::ProcessDeferredDeletes();
        if (message.isEmpty()) {
            QVERIFY(fx.boxes.isEmpty());
            QVERIFY(!frmQVSettings::IfLoaded());
            // The registry name is the control's name without its first three letters:
            // "txtMaxColumns" is stored as "MaxColumns".
            QCOMPARE(fx.User(box.mid(3)), text);
        } else {
            QCOMPARE(boxTexts(), QStringList{message});
            QVERIFY(frmQVSettings::IfLoaded());
            // The checks come before the first write, so a refusal leaves the registry as it was.
            QCOMPARE(fx.User("MaxColumns"), QString());
            // OK enables the refused idle time box again, so that the user can correct it.
            if (box == QLatin1String("txtIdleTime"))
                QVERIFY(f.txtIdleTime->isEnabled());
        }
    }

    void okSavesAppliesReleasesAndTheNextTouchReloads()
    {
        // The stored 60 gives the window a known start; the 90 typed below must replace it both in
        // the registry and in memory.
        fx.SetUser("RefreshInterval", "60");
        frmQVSettings& f = frmQVSettings::Form();
        f.txtChatServer->setText("http://www.chat.example");
        f.txtRefreshInterval->setText("90");
        f.chkEnableChat->SetValue(0);
        f.optStandardView->setChecked(true);
        f.txtViewFontColor->SetBackColor(255);
        f.cmdOK->click();
        // The window is gone after this line, so f must not be used any more.
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVSettings::IfLoaded());
        QCOMPARE(fx.User("ChatServer"), QStringLiteral("chat.example"));
        QCOMPARE(fx.User("RefreshInterval"), QStringLiteral("90"));
        QCOMPARE(fx.User("EnableChat"), QStringLiteral("0"));
        QCOMPARE(fx.User("ViewChoice"), QStringLiteral("1"));
        QCOMPARE(fx.User("ViewFontColor"), QStringLiteral("255"));
        // OK applies the values to the live settings as well as storing them, so the program uses
        // them without a restart.
        const QVSettings& s = QVMain::Settings();
        QCOMPARE(s.ChatServer(), QStringLiteral("chat.example"));
        QCOMPARE(s.RefreshInterval, 90);
        QVERIFY(!s.EnableChat);
        QCOMPARE(s.ViewChoice, 1);
        QCOMPARE(s.ViewFontColor, QStringLiteral("255"));

        // The registry is changed while no window is loaded. The next Form() call reads it again
        // and passes 120 on to both the text box and the live settings.
        fx.SetUser("RefreshInterval", "120");
        QCOMPARE(frmQVSettings::Form().txtRefreshInterval->text(), QStringLiteral("120"));
        QCOMPARE(QVMain::Settings().RefreshInterval, 120);
    }

    // Esc is Cancel from inside the window's filtered boxes too: a digit box and a type-ahead
    // combo unload the window with nothing saved.
    void escapeFromAFilteredBoxCancels_data()
    {
        // Both boxes filter their own keys and could swallow Esc before the window sees it.
        QTest::addColumn<QString>("box");
        QTest::newRow("chat port digits") << "txtChatServerPort";
        QTest::newRow("location type-ahead") << "cboLocation";
    }
    void escapeFromAFilteredBoxCancels()
    {
        QFETCH(QString, box);
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        // This unsaved edit is the witness: had Esc saved anything, the registry would hold "999".
        f.txtRefreshInterval->setText("999");
        auto* target = f.findChild<QWidget*>(box);
        QVERIFY(target);
        // In an editable combo the keys go to its inner line edit, so Esc has to be sent there.
        // lineEdit() is null for a combo that is not editable.
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key_Escape);
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVSettings::IfLoaded());
        QCOMPARE(fx.User("RefreshInterval"), QString());
    }

    void cancelDropsTheEdits()
    {
        frmQVSettings& f = frmQVSettings::Form();
        f.txtRefreshInterval->setText("999");
        // Saving the window position ticks the box that uses it, and this tick is one of the edits
        // that Cancel must drop.
        f.cmdSaveCurrentWindow_Click();
        QCOMPARE(f.chkUseWindowSettings->Value(), 1);
        QCOMPARE(boxTexts(),
                 QStringList{"Your Window and Group Settings have been saved successfully"});
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Quorvane View Setings"));
        f.show(); // Esc presses Cancel, a button the user sees
        QTest::keyClick(&f, Qt::Key_Escape);
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVSettings::IfLoaded());
        QCOMPARE(fx.User("RefreshInterval"), QString());
        // The new window starts from the empty registry and shows the default 180, not the dropped
        // 999. The tick is back at 0 as well.
        QCOMPARE(frmQVSettings::Form().txtRefreshInterval->text(), QStringLiteral("180"));
        QCOMPARE(frmQVSettings::Form().chkUseWindowSettings->Value(), 0);
    }

    void chatDisabledForTheOrganisation()
    {
        QVMain::ActiveOrganization().ChatDisabled = true;
        frmQVSettings& f = frmQVSettings::Form();
        // The user may tick chat although the organisation has it switched off. OK then shows a
        // message, turns the tick into 0 and still saves.
        f.chkEnableChat->SetValue(1);
        f.cmdOK_Click();
        QCOMPARE(boxTexts(),
                 QStringList{"Sorry, chat is currently disabled for your organization."});
        QCOMPARE(fx.User("EnableChat"), QStringLiteral("0"));
        QVERIFY(!QVMain::Settings().EnableChat);
    }

    // What keeps chat or idle detection off whatever is ticked is said beside the boxes: an
    // intranet installation without a chat server, the organisation's switch, a desktop that
    // does not tell its idle time. A chat server named (127.0.0.1 too) lifts the chat notice.
    void noticesSayWhyChatOrIdleDetectionIsOff()
    {
        QVSettings& settings = QVMain::Settings();
        settings.Intranet = true;
        // The settings and the static function outlive this test. The guard puts them back even
        // when a failed check returns early; ChatDisabled is left to init().
        const auto restore = qScopeGuard([&] {
            settings.Intranet = false;
            frmQVSettings::DesktopIdleAvailable = [] { return true; };
        });
        // The function is replaced before the window is built, so that both loading and activation
        // see a desktop without idle detection.
        frmQVSettings::DesktopIdleAvailable = [] { return false; };
        frmQVSettings& f = frmQVSettings::Form();
        f.show();
        f.txtChatServer->clear();
        // The handler is called directly, so the notices do not depend on when the desktop
        // activates the window.
        f.Form_Activate();
        // isVisible() needs the window to be shown, which is why this test calls show() first.
        QVERIFY(f.lblChatOff->isVisible());
        QVERIFY(f.lblChatOff->text().contains(QStringLiteral("no chat server is named")));
        QVERIFY(f.lblIdleOff->isVisible());
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVSettings-notices")));

        // Naming a server lifts the notice as soon as the text changes, with no further
        // activation.
        f.txtChatServer->setText(QStringLiteral("127.0.0.1"));
        QVERIFY(!f.lblChatOff->isVisible());
        QVMain::ActiveOrganization().ChatDisabled = true;
        // Changing the organisation's flag tells the window nothing, so the notice is worked out
        // again by hand. The organisation's switch now gives the reason although a server is
        // named.
        f.ShowChatOffReason();
        QCOMPARE(f.lblChatOff->text(), QStringLiteral("Chat is disabled for your organization."));
        frmQVSettings::DesktopIdleAvailable = [] { return true; };
        // The idle notice is worked out on activation, so the handler has to run again after the
        // function is changed.
        f.Form_Activate();
        QVERIFY(!f.lblIdleOff->isVisible());
        f.close();
    }

    void autoSyncStatusesAreVerified_data()
    {
        // Both rows show the message. The tab's state decides what follows: an enabled tab lets
        // the user correct the choice, so OK stops; a disabled one cannot be corrected, so the
        // saving goes on.
        QTest::addColumn<bool>("tabEnabled");
        QTest::addColumn<bool>("saved");
        QTest::newRow("tab enabled: refused") << true << false;
        QTest::newRow("tab disabled: message, then saved") << false << true;
    }
    void autoSyncStatusesAreVerified()
    {
        QFETCH(bool, tabEnabled);
        QFETCH(bool, saved);
        frmQVSettings& f = frmQVSettings::Form();
        // The switch handler is run directly, which prepares the Auto Sync page without depending
        // on the tab being enabled.
        f.vstOptions_Switch(4);
        f.chkAutoSyncCalendar->SetValue(1);
        f.chkAutoSyncTentative->SetValue(1);
        f.vstOptions->setTabEnabled(4, tabEnabled);
        f.cmdOK_Click();
        // One box is expected, although the auto sync rule has ticked Out of Office as well as the
        // Tentative ticked here.
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("Sorry, you must select a \"Tentative\" Status\ror uncheck "
                                "Automatically Synchronize."));
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Status Not Selected"));
        // A refused OK leaves no value behind, while the other row stores the tick in spite of the
        // missing status.
        QCOMPARE(fx.User("AutoSyncTentative"), saved ? QStringLiteral("1") : QString());
    }

    // Buttons.

    void defaultButtons()
    {
        frmQVSettings& f = frmQVSettings::Form();
        // The start values differ from the defaults, so the check for 5 and 180 fails if a button
        // does nothing.
        f.txtMaxColumns->setText("9");
        f.txtRefreshInterval->setText("33");
        f.cmdDefaultColumns->click();
        f.cmdDefaultRefresh->click();
        QCOMPARE(f.txtMaxColumns->text(), QStringLiteral("5"));
        QCOMPARE(f.txtRefreshInterval->text(), QStringLiteral("180"));
        QVERIFY(fx.boxes.isEmpty());
    }

    void loadDefaultWindow()
    {
        frmQVSettings& f = frmQVSettings::Form();
        SetFormTag(&f, "MODAL");
        // Loading the default window must also leave full screen mode, so the box is ticked first.
        f.chkFullScreenMode->SetValue(1);
        f.cmdLoadDefaultWindow->click();
        QCOMPARE(f.lblWindowQVViewWidth->text(), QStringLiteral("13110"));
        QCOMPARE(f.lblWindowQVViewHeight->text(), QStringLiteral("8280"));
        QCOMPARE(f.lblSelectedGroupKey->text(), QStringLiteral("0"));
        QCOMPARE(f.chkFullScreenMode->Value(), 0);
        QCOMPARE(
            boxTexts(),
            QStringList{"Your default Window and Group Settings have been saved successfully"});
        // The window was not shown before the click, and the button must not show it.
        QVERIFY(!f.isVisible());
    }

    void checkForUpgrade_data()
    {
        QTest::addColumn<qint32>("major");
        QTest::addColumn<qint32>("minor");
        QTest::addColumn<qint32>("revision");
        QTest::addColumn<QString>("title");
        // The rows are built from the program's own version, so they stay valid when it changes.
        const qint32 ma = QVMain::AppVersionMajor();
        const qint32 mi = QVMain::AppVersionMinor();
        const qint32 re = QVMain::AppVersionRevision();
        QTest::newRow("never checked") << 0 << 0 << 0 << "Must Login to Check Version";
        QTest::newRow("same version") << ma << mi << re << "Latest Version Detected";
        // The parts are compared from left to right. If the program were 2.5.7, this row would
        // offer 2.4.8, which is older because 4 is below 5; the higher revision does not count.
        QTest::newRow("minor below, revision above")
            << ma << mi - 1 << re + 1 << "Latest Version Detected";
        QTest::newRow("revision above") << ma << mi << re + 1 << "frmQVUpdate";
    }
    void checkForUpgrade()
    {
        QFETCH(qint32, major);
        QFETCH(qint32, minor);
        QFETCH(qint32, revision);
        QFETCH(QString, title);
        // A version of 0.0.0 means that none has been read yet. With an own major version of 0,
        // that case could not be told from a real version.
        if (major == 0 && QVMain::AppVersionMajor() == 0)
            QSKIP("the program's own major version is 0");
        QVMain& main = QVMain::instance();
        main.LatestVersionMajor = major;
        main.LatestVersionMinor = minor;
        main.LatestVersionRevision = revision;
        // The check is made as if on a working connection, so that its outcome depends on the
        // version numbers alone.
        QVMain::DataAccess().ConnectionEnabled = true;
        QVMain::DataAccess().blnErrored = false;
        // A newer version opens the update window instead of a box.
        bool updateWindowShown = false;
        QTimer closer;
        // The click does not return while the update window is open, so the test cannot close it
        // from its own code. The timer fires inside the window's event loop, looks every 10 ms and
        // closes the window once it is visible.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (frmQVUpdate* window = frmQVUpdate::IfLoaded(); window && window->isVisible()) {
                updateWindowShown = true;
                window->done(QDialog::Accepted);
            }
        });
        closer.start(10);
        frmQVSettings::Form().cmdCheckForUpgrade->click();
        // The title column has two uses: "frmQVUpdate" is no box title but marks the row that
        // expects the window.
        QCOMPARE(updateWindowShown, title == QLatin1String("frmQVUpdate"));
        QCOMPARE(frmQVUpdate::IsLoaded(), false);
        if (updateWindowShown) {
            QVERIFY(fx.boxes.isEmpty());
            // init() does not reset the version numbers, so each way out of this test does.
            main.LatestVersionMajor = main.LatestVersionMinor = main.LatestVersionRevision = 0;
            return;
        }
        QCOMPARE(fx.boxes.size(), 1);
        // A request without a title stands for the program's default title, so it is compared
        // under that name.
        QCOMPARE(fx.boxes[0].title.isEmpty() ? QStringLiteral("Quorvane") : fx.boxes[0].title,
                 title);
        if (title == QLatin1String("Latest Version Detected"))
            QVERIFY(fx.boxes[0].prompt.startsWith(
                "You are currently running the latest version.\r\rDatabase Version: " +
                QStringLiteral("%1.%2.%3\rApplication Version: ")
                    .arg(major)
                    .arg(minor)
                    .arg(revision)));
        main.LatestVersionMajor = main.LatestVersionMinor = main.LatestVersionRevision = 0;
    }

    void helpWithoutTheHelpFile()
    {
        // No help folder stands beside the test program here, so the click must end in a message
        // and send nothing to the desktop.
        frmQVSettings::Form().cmdHelp->click();
        QCOMPARE(boxTexts(), QStringList{"The Help has not been installed on this system."});
        QCOMPARE(fx.boxes[0].title, dialogs::DefaultTitle());
        QCOMPARE(fx.boxes[0].flags, int(dialogs::vbOKOnly));
        QVERIFY(fx.desktopRequests.isEmpty());
    }

    // The help file beside the program opens at this window's topic.
    void helpOpensItsTopic()
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
        // The help folder lies beside the test program and not in the fixture's folder, so Reset()
        // does not remove it. Left behind, it would make helpWithoutTheHelpFile fail in the next
        // run.
        const auto removeHelp = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString file = folder.filePath(QStringLiteral("Quorvane.html"));
        // An empty file is enough: the program looks for the file and passes its address on, and
        // the fixture answers the request without opening anything.
        QFile help(file);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        frmQVSettings::Form().cmdHelp->click();
        QVERIFY(fx.boxes.isEmpty());
        QCOMPARE(fx.desktopRequests.size(), 1);
        QCOMPARE(fx.desktopRequests[0].kind, desktop::DesktopRequest::Document);
        QCOMPARE(fx.desktopRequests[0].url.toLocalFile(), file);
        // The topic travels as the fragment of the address, the part after '#', separate from the
        // file path checked above.
        QCOMPARE(fx.desktopRequests[0].url.fragment(), QStringLiteral("10"));
    }

    void chatSoundFileSearch_data()
    {
        // An empty answer from the picker means cancelled, and the name already in the box must
        // then stay.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("text");
        QTest::newRow("file chosen") << "/usr/share/sounds/ring.wav"
                                     << "/usr/share/sounds/ring.wav";
        QTest::newRow("cancelled") << ""
                                   << "chime.wav";
    }
    void chatSoundFileSearch()
    {
        QFETCH(QString, picked);
        QFETCH(QString, text);
        frmQVSettings& f = frmQVSettings::Form();
        f.txtChatSoundFile->setText(QStringLiteral("chime.wav"));
        // The answer has to be set before the click, because the fixture replies with it while the
        // click is still running.
        fx.picked = picked;
        f.cmdChatSoundFileSearch->click();
        QCOMPARE(f.txtChatSoundFile->text(), text);
        QCOMPARE(fx.desktopRequests.size(), 1);
        const desktop::DesktopRequest& request = fx.desktopRequests[0];
        QCOMPARE(request.kind, desktop::DesktopRequest::OpenFile);
        // The picker must belong to the options window, so that it opens in front of it.
        QCOMPARE(request.owner, &f);
        QCOMPARE(request.title, QStringLiteral("Find Chat Sound File"));
        QCOMPARE(request.filter, QStringLiteral("Wave Files (*.wav)"));
    }

    // The hidden add-in buttons: enabling writes a new key only, disabling removes the key of
    // every office application; neither shows a message.
    void outlookAddInButtons()
    {
        using registry::Hive;
        using registry::ValueType;
        // Builds the add-in's key for one office application; "Outlook" takes the place of %1.
        const auto key = [](const char* application) {
            return QStringLiteral("Software\\Microsoft\\Office\\%1\\Addins\\OAEQuorvane.Connect")
                .arg(QLatin1String(application));
        };
        const auto value = [&](const char* name) {
            return registry::queryValue(Hive::CurrentUser, key("Outlook"), QLatin1String(name));
        };
        frmQVSettings& f = frmQVSettings::Form();
        // Excel's key is planted by hand, because enabling is checked for Outlook and the test
        // needs a second application to show that disabling clears more than one.
        QVERIFY(registry::setNumberValue(Hive::CurrentUser, key("Excel"), "LoadBehavior", 3));
        f.cmdEnable->click();
        QCOMPARE(value("FriendlyName").text, QStringLiteral("OAEQuorvane.Connect"));
        QCOMPARE(value("Description").text, QStringLiteral("Quorvane Office Add-in"));
        // The type is checked besides the number, since a 3 stored as text would be a different
        // registry value.
        QCOMPARE(value("LoadBehavior").type, ValueType::Number);
        QCOMPARE(value("LoadBehavior").number, 3u);
        QCOMPARE(value("CommandLineSafe").type, ValueType::Number);
        QCOMPARE(value("CommandLineSafe").number, 0u);

        // Office lowered the load behaviour: enabling again leaves the key as it is.
        QVERIFY(registry::setNumberValue(Hive::CurrentUser, key("Outlook"), "LoadBehavior", 2));
        f.cmdEnable->click();
        QCOMPARE(value("LoadBehavior").number, 2u);

        f.cmdDisable->click();
        QVERIFY(!registry::keyExists(Hive::CurrentUser, key("Outlook")));
        QVERIFY(!registry::keyExists(Hive::CurrentUser, key("Excel")));
        // Disabling removed the key, so this one is new again and gets the full set of values,
        // with 3 in place of the lowered 2.
        f.cmdEnable->click();
        QCOMPARE(value("LoadBehavior").number, 3u);
        QCOMPARE(value("FriendlyName").text, QStringLiteral("OAEQuorvane.Connect"));
        QVERIFY(fx.boxes.isEmpty());
        f.cmdDisable->click();
    }

    void activationWhileSignedOut()
    {
        frmQVSettings& f = frmQVSettings::Form();
        // The test starts on the very tab that activation takes away, so that it also covers the
        // move back to the first tab.
        f.vstOptions->setCurrentIndex(4);
        f.chkWindowsAuthentication->SetValue(1);
        f.Form_Activate();
        QVERIFY(!f.vstOptions->isTabEnabled(4));
        QCOMPARE(f.vstOptions->currentIndex(), 0);
        QVERIFY(!f.cboLocation->isEnabled());
        // Windows authentication was ticked above; activation both clears and locks it while
        // signed out.
        QCOMPARE(actual(f, "chkWindowsAuthentication"), QStringLiteral("0/off"));
        // Calendar Sync stays available; of the two sync tabs, Auto Sync alone is disabled.
        QVERIFY(f.vstOptions->isTabEnabled(3));
    }

    // Entering the Auto Sync tab fills its combos with the statuses and selects the stored ones;
    // entering it again drops unsaved choices.
    void tabSwitchFillsTheStatusCombos()
    {
        // The collection is shared by the whole program, so it is filled here and emptied again at
        // the end of the test.
        auto& statuses = modQVMain::colAvailableStatuses();
        for (const auto& [key, text] :
             {std::pair{3, "In"}, std::pair{4, "Out"}, std::pair{8, "Lunch"}}) {
            auto status = std::make_shared<QVStatus>();
            status->StatusSys = key;
            status->StatusText = QString::fromLatin1(text);
            statuses.Add(status, status->Key());
        }
        // The stored 8 is one of the statuses added above, and 99 is not, so the Free combo has to
        // end up without a selection.
        fx.SetUser("AutoSyncBusyStatusSys", "8");
        fx.SetUser("AutoSyncFreeStatusSys", "99");
        frmQVSettings& f = frmQVSettings::Form();
        f.vstOptions->setTabEnabled(4, true);
        f.vstOptions->setCurrentIndex(4);
        // A combo without a stored status is filled as well; its count is 3 like that of the
        // others.
        QCOMPARE(f.cboAutoSyncTentativeReturnStatusSys->count(), 3);
        QCOMPARE(f.cboAutoSyncBusyStatusSys->currentText(), QStringLiteral("Lunch"));
        QCOMPARE(f.cboAutoSyncFreeStatusSys->currentIndex(), -1);
        // Auto sync is off here, so the fallback to the organisation's Out status does not run and
        // nothing is selected.
        QCOMPARE(f.cboAutoSyncOutOfOfficeStatusSys->currentIndex(), -1);
        // This choice of "In" is not saved, so leaving the tab and coming back must bring the
        // stored "Lunch" again.
        f.cboAutoSyncBusyStatusSys->setCurrentIndex(0);
        f.vstOptions->setCurrentIndex(0);
        f.vstOptions->setCurrentIndex(4);
        QCOMPARE(f.cboAutoSyncBusyStatusSys->currentText(), QStringLiteral("Lunch"));
        // The count is still 3 and not 6: entering the tab replaces the items and does not add to
        // them.
        QCOMPARE(f.cboAutoSyncBusyStatusSys->count(), 3);
        f.cboAutoSyncFreeStatusSys->setCurrentIndex(1);
        // Index 1 is "Out", and what gets saved is its key 4, not the index. The save reads the
        // open window and updates both the registry and the live settings.
        modQVRegistry::RegistrySave();
        QCOMPARE(fx.User("AutoSyncFreeStatusSys"), QStringLiteral("4"));
        QCOMPARE(QVMain::Settings().AutoSyncFreeStatusSys, 4);
        QVMain::Functions().ClearCollection(statuses);
    }

    void tabSwitchMarksTheAutoSyncSettingsLoaded()
    {
        // The flag tells whether the Auto Sync page was entered since the window was loaded.
        // Calendar Sync at index 3 does not set it; Auto Sync at index 4 does.
        frmQVSettings& f = frmQVSettings::Form();
        QVERIFY(!f.blnAutoSyncSettingsLoaded);
        f.vstOptions->setCurrentIndex(3);
        QVERIFY(!f.blnAutoSyncSettingsLoaded);
        f.vstOptions->setCurrentIndex(4);
        QVERIFY(f.blnAutoSyncSettingsLoaded);
        f.close();
        // Closing only asks for the deletion, so f can still be read here, before the deferred
        // deletes run.
        QVERIFY(!f.blnAutoSyncSettingsLoaded);
    }
};

// QTEST_MAIN creates the application object before the test object, so the fixture and the windows
// find it ready. The .moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_frmQVSettings)
#include "tst_frmqvsettings.moc"
