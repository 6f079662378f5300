// The registry store and the round trip of every settings value through the options window.

#include "AutoStartEntry.h"
#include "MailCalendar.h"
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SettingsFixture.h"
#include "frmQVSettings.h"
#include "modQVRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace
{

// Stands for a value that is not stored, which the tests must tell apart from a stored empty text:
// a row with it skips the write, while a row with "" writes an empty value.
const QString kAbsent = QStringLiteral("<absent>");

// What the window shows for a registry value: a check box's state number, a text box's text,
// a colour box's colour, a label's caption, "1"/"0" for an option button or a property.
QString shown(frmQVSettings& f, const QString& name)
{
    // Names whose setting is read through something other than a control named by the prefix rule
    // come first; the lookups further down build the control name from a prefix and the registry
    // name.
    if (name == QLatin1String("ExitShutdown"))
        return f.ExitShutdown() ? QStringLiteral("True") : QStringLiteral("False");
    if (name == QLatin1String("LeftClickShowMenu"))
        return f.LeftClickShowMenu() ? QStringLiteral("True") : QStringLiteral("False");
    // Either the standard button is on and the answer is "1", or it is not and the answer is "2",
    // whatever the other buttons show.
    if (name == QLatin1String("ViewChoice"))
        return f.optStandardView->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    if (name == QLatin1String("OutlookSync"))
        return f.optOutlook->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (name == QLatin1String("GroupWiseSync"))
        return f.optGroupwise->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The control has another name than the registry value, so the "chk" lookup below would miss
    // it.
    if (name == QLatin1String("OnlyPromptForRequiredUpgrade"))
        return QString::number(f.chkDoNotPromptForUpgrade->Value());
    if (name == QLatin1String("RoundReturnTime"))
        return QString::number(f.chkRoundReturnTime->Value());
    // With nothing selected the answer is an empty text, which differs from "-1", the key the
    // <All> entry carries.
    if (name == QLatin1String("OrganizationLocationSys"))
        return f.cboLocation->currentIndex() < 0 ? QString()
                                                 : f.cboLocation->currentData().toString();
    if (auto* box = f.findChild<QVCheckBox*>(QStringLiteral("chk") + name))
        return QString::number(box->Value());
    // Colour boxes and text boxes share the "txt" prefix; the type given to findChild tells them
    // apart.
    if (auto* color = f.findChild<QVColorBox*>(QStringLiteral("txt") + name))
        return QString::number(color->BackColor());
    if (auto* text = f.findChild<QLineEdit*>(QStringLiteral("txt") + name))
        return text->text();
    if (auto* label = f.findChild<QLabel*>(QStringLiteral("lbl") + name))
        return label->text();
    // Several rows expect an empty text, so a name without a control gets a text that no row
    // expects and the comparison fails visibly.
    return QStringLiteral("<no control>");
}

} // namespace

// The tests store texts through the fixture, let the first call of frmQVSettings::Form() load them
// into the window and the settings, and then compare what the window, QVMain::Settings() and the
// store hold. Order matters: a value stored after the window is open is seen only by a direct read
// or another RegistryLoad(). RegistrySave() carries the controls back into the store.
class tst_modQVRegistry : public QObject
{
    Q_OBJECT

    SettingsFixture fx;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the values or the window state of the one before.
    void init() { fx.Reset(); }

    // The store.

    void absentKeyReadsEmpty()
    {
        QCOMPARE(modQVRegistry::GetRegistryString(SettingsFixture::Key(), "WebAddress"), QString());
        QCOMPARE(modQVRegistry::GetRegistryPath(), QStringLiteral("Software\\Tarquel\\Quorvane"));
        // Reading a value must not open the settings window as a side effect, although a read can
        // disable a box in a window that is open.
        QVERIFY(!frmQVSettings::IfLoaded());
    }

    // The machine value takes precedence if it has text; an empty one and a missing one both let
    // the user value through. With machine "" and user "u" the read gives "u".
    void machineValueWinsOnlyWhenNotEmpty_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("result");
        QTest::newRow("machine wins") << "m"
                                      << "u"
                                      << "m";
        QTest::newRow("empty machine value") << ""
                                             << "u"
                                             << "u";
        QTest::newRow("no machine value") << kAbsent << "u"
                                          << "u";
        QTest::newRow("user value empty") << kAbsent << ""
                                          << "";
        // The NUL is joined in as a QChar because a plain C string literal would end there. The
        // read stops at it, so "a", NUL, "b" comes back as "a" and still beats the user value.
        QTest::newRow("text before a NUL") << QString("a" + QString(QChar(0)) + "b") << "u"
                                           << "a";
    }
    void machineValueWinsOnlyWhenNotEmpty()
    {
        QFETCH(QString, machine);
        QFETCH(QString, user);
        QFETCH(QString, result);
        // Leaving the write out is what makes the "no machine value" row differ from the "empty
        // machine value" row.
        if (machine != kAbsent)
            fx.SetMachine("SortOrder", machine);
        fx.SetUser("SortOrder", user);
        QCOMPARE(modQVRegistry::GetRegistryString(SettingsFixture::Key(), "SortOrder"), result);
        // The read must leave the user value as it was, also when the machine value won.
        QCOMPARE(fx.User("SortOrder"), user);
    }

    void valueOfAnotherTypeIsAbsent()
    {
        // No machine value has been stored in this test, so the folder may not exist yet; mkpath
        // also succeeds if it does.
        QDir().mkpath(fx.MachineRoot() + "/Tarquel");
        QFile ini(fx.MachineRoot() + "/Tarquel/Quorvane.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file is written by hand because the entry must hold a serialized QVariant instead of
        // a text. Such an entry counts as missing, and the user value is returned.
        ini.write("[General]\nWebAddress=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
        // Closing flushes the text to disk before the registry code reads the file.
        ini.close();
        fx.SetUser("WebAddress", "http://user.example");
        QCOMPARE(modQVRegistry::GetRegistryString(SettingsFixture::Key(), "WebAddress"),
                 QStringLiteral("http://user.example"));
        // An entry of the wrong type does not lock the box either, unlike an empty text, which
        // does.
        QVERIFY(frmQVSettings::Form().txtWebAddress->isEnabled());
    }

    // A machine value for one of these names disables its text box. The stored name may use any
    // capitals, but the name asked for must match exactly: asking for "webaddress" still finds the
    // value and leaves the box enabled.
    void lockingNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("locked");
        QTest::newRow("WebAddress") << "WebAddress"
                                    << "WebAddress"
                                    << "txtWebAddress" << true;
        QTest::newRow("ChatServer") << "ChatServer"
                                    << "ChatServer"
                                    << "txtChatServer" << true;
        QTest::newRow("ChatServerPort") << "ChatServerPort"
                                        << "ChatServerPort"
                                        << "txtChatServerPort" << true;
        QTest::newRow("stored in other capitals") << "WEBADDRESS"
                                                  << "WebAddress"
                                                  << "txtWebAddress" << true;
        QTest::newRow("asked in other capitals") << "WebAddress"
                                                 << "webaddress"
                                                 << "txtWebAddress" << false;
        QTest::newRow("not a locking name") << "IdleTime"
                                            << "IdleTime"
                                            << "txtIdleTime" << false;
    }
    void lockingNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(QString, box);
        QFETCH(bool, locked);
        // The window is opened before anything is stored, so its own load meets no machine value
        // and a box found disabled below was disabled by the GetRegistryString call.
        frmQVSettings& f = frmQVSettings::Form();
        // The machine value is empty on purpose: the user's "15" is returned, yet the box is
        // locked, so the presence of the value decides the lock and not its text.
        fx.SetMachine(stored, "");
        fx.SetUser(stored, "15");
        QCOMPARE(modQVRegistry::GetRegistryString(SettingsFixture::Key(), asked),
                 QStringLiteral("15"));
        QCOMPARE(f.findChild<QLineEdit*>(box)->isEnabled(), !locked);
    }

    void lockLastsUntilTheWindowIsUnloaded()
    {
        fx.SetMachine("WebAddress", "http://fixed.example");
        fx.SetUser("WebAddress", "http://mine.example");
        frmQVSettings& f = frmQVSettings::Form();
        QVERIFY(!f.txtWebAddress->isEnabled());
        QCOMPARE(f.txtWebAddress->text(), QStringLiteral("http://fixed.example"));
        QCOMPARE(QVMain::Settings().WebAddress(), QStringLiteral("http://fixed.example"));
        // Loading the machine value into the window and the settings must not overwrite what the
        // user had stored.
        QCOMPARE(fx.User("WebAddress"), QStringLiteral("http://mine.example"));
        // The lock belongs to the window, so the window goes first. The lines below ask Form()
        // again instead of using f, which refers to the unloaded window.
        SettingsFixture::UnloadSettingsWindow();
        registry::deleteValue(registry::Hive::LocalMachine, SettingsFixture::Key(), "WebAddress");
        QVERIFY(frmQVSettings::Form().txtWebAddress->isEnabled());
        QCOMPARE(frmQVSettings::Form().txtWebAddress->text(),
                 QStringLiteral("http://mine.example"));
    }

    void writeReplacesNulInTheCallersText()
    {
        // The text is passed by reference and changed in place: the NUL becomes a space in the
        // caller's own string as well as in the store. Writing thus keeps what follows the NUL,
        // while reading cuts it off.
        QString data = "a" + QString(QChar(0)) + "b";
        modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER, SettingsFixture::Key(),
                                         "Note", data);
        QCOMPARE(data, QStringLiteral("a b"));
        QCOMPARE(fx.User("Note"), QStringLiteral("a b"));
    }

    void deleting()
    {
        const QString key = SettingsFixture::Key();
        // Deleting a value that is not there returns false, and the attempt must not create the
        // key, as the next line verifies.
        QVERIFY(!modQVRegistry::DeleteRegValue(key, "Note", modQVRegistry::HKEY_CURRENT_USER));
        QVERIFY(!registry::keyExists(registry::Hive::CurrentUser, key));
        fx.SetUser("Note", "x");
        QVERIFY(modQVRegistry::DeleteRegValue(key, "Note", modQVRegistry::HKEY_CURRENT_USER));
        QCOMPARE(fx.User("Note"), QString());
        // User() gives an empty text for a missing value, so the second delete returning false is
        // what shows that the value is really gone.
        QVERIFY(!modQVRegistry::DeleteRegValue(key, "Note", modQVRegistry::HKEY_CURRENT_USER));
    }

    void userHiveFileIsPrivate()
    {
        fx.SetUser("Password", "<Encrypt_v2>x");
        // The file holds the remembered password, so neither the group nor others may have read
        // permission on it.
        const auto permissions = QFile::permissions(fx.UserRoot() + "/Tarquel/Quorvane.ini");
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther)));
    }

    // Every value of the settings table: what the window shows for a stored text (or for an
    // absent value), and what the save writes back.

    void roundTrip_data()
    {
        // Each row names a registry value, the text stored in the user hive, what the control
        // shows after loading and what the store holds after saving. The last two differ where
        // saving converts the value.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownValue");
        QTest::addColumn<QString>("saved");
        // The tag is separate from the value name because one name appears in several rows, such
        // as present, absent and out of range.
        const auto row = [](const char* tag, const QString& name, const QString& stored,
                            const QString& shownValue, const QString& saved) {
            QTest::newRow(tag) << name << stored << shownValue << saved;
        };
        row("WebAddress", "WebAddress", "http://gw.example", "http://gw.example",
            "http://gw.example");
        row("WebAddress absent", "WebAddress", kAbsent, "http://127.0.0.1:8080",
            "http://127.0.0.1:8080");
        row("ChatServer www.", "ChatServer", "www.chat.example", "chat.example", "chat.example");
        row("ChatServer WWW.", "ChatServer", "WWW.chat.example", "WWW.chat.example",
            "WWW.chat.example");
        row("ChatServer absent", "ChatServer", kAbsent, "", "");
        row("ChatServerPort", "ChatServerPort", "6000", "6000", "6000");
        // Leading digits count as the number, so "12ab" gives 12. A text without leading digits
        // falls back to the default, as "abc" does for IdleTime, which gives 15.
        row("ChatServerPort leading number", "ChatServerPort", "12ab", "12", "12");
        row("ChatServerPort absent", "ChatServerPort", kAbsent, "5222", "5222");
        row("EnableChat absent", "EnableChat", kAbsent, "1", "1");
        row("EnableChat clear", "EnableChat", "0", "0", "0");
        // The third state of a check box, 2, survives the round trip for this value; others
        // further down reduce it to 1.
        row("EnableChat grey", "EnableChat", "2", "2", "2");
        row("AutoDetectActivity absent", "AutoDetectActivity", kAbsent, "1", "1");
        row("IdleTime", "IdleTime", "20", "20", "20");
        row("IdleTime not a number", "IdleTime", "abc", "15", "15");
        row("IdleTime absent", "IdleTime", kAbsent, "15", "15");
        row("RoundReturnTime", "RoundReturnTime", "1", "1", "1");
        row("SuppressConnectionErrors", "SuppressConnectionErrors", "1", "1", "1");
        row("SuppressAllErrors", "SuppressAllErrors", "1", "1", "1");
        row("ExitShutdown absent", "ExitShutdown", kAbsent, "False", "False");
        row("ExitShutdown", "ExitShutdown", "True", "True", "True");
        row("AutoStartApp", "AutoStartApp", "0", "0", "0");
        row("WindowsAuthentication", "WindowsAuthentication", "1", "1", "1");
        row("AutoLogin", "AutoLogin", "1", "1", "1");
        row("UserName", "UserName", "jsmith", "jsmith", "jsmith");
        row("AutoStatusIn absent", "AutoStatusIn", kAbsent, "1", "1");
        row("PromptBeforeAutoStatus", "PromptBeforeAutoStatus", "1", "1", "1");
        // The timeout depends on PromptBeforeAutoStatus, which this row leaves unset, so a stored
        // 1 is shown and saved as 0.
        row("AutoStatusTimeout without its prompt", "AutoStatusTimeout", "1", "0", "0");
        row("AutoStatusTimeoutDuration", "AutoStatusTimeoutDuration", "120", "120", "120");
        // Durations outside the accepted range are replaced by 15 and not moved to the nearest
        // bound: both 0 and 301 become 15, while 120 is kept.
        row("AutoStatusTimeoutDuration 0", "AutoStatusTimeoutDuration", "0", "15", "15");
        row("AutoStatusTimeoutDuration 301", "AutoStatusTimeoutDuration", "301", "15", "15");
        row("AutoStatusTimeoutDuration absent", "AutoStatusTimeoutDuration", kAbsent, "15", "15");
        // The accept box keeps its 1 although the timeout is off, so it does not follow the
        // dependency that clears AutoStatusTimeout.
        row("AutoStatusTimeoutAccept without timeout", "AutoStatusTimeoutAccept", "1", "1", "1");
        row("StartMinimized", "StartMinimized", "1", "1", "1");
        row("SplashScreenSkip", "SplashScreenSkip", "2", "2", "2");
        row("OnlyPromptForRequiredUpgrade", "OnlyPromptForRequiredUpgrade", "1", "1", "1");
        row("MaxColumns", "MaxColumns", "7", "7", "7");
        row("MaxColumns not a number", "MaxColumns", "x", "5", "5");
        row("RefreshInterval absent", "RefreshInterval", kAbsent, "180", "180");
        row("OrganizationLocationSys all", "OrganizationLocationSys", "-1", "-1", "-1");
        // Without a stored key the combo still ends up on the <All> entry, and the save then
        // writes its key -1 explicitly.
        row("OrganizationLocationSys absent selects <All>", "OrganizationLocationSys", kAbsent,
            "-1", "-1");
        row("ViewChoice absent", "ViewChoice", kAbsent, "2", "2");
        row("ViewChoice standard", "ViewChoice", "1", "1", "1");
        // Only 1 selects the standard view. A 3 turns the other button on, and the save replaces
        // the stored 3 with 2.
        row("ViewChoice other", "ViewChoice", "3", "2", "2");
        row("LeftClickShowMenu absent", "LeftClickShowMenu", kAbsent, "True", "True");
        row("LeftClickShowMenu", "LeftClickShowMenu", "False", "False", "False");
        row("UseWindowSettings", "UseWindowSettings", "1", "1", "1");
        row("WindowQVViewTop", "WindowQVViewTop", "150", "150", "150");
        row("WindowQVViewTop absent", "WindowQVViewTop", kAbsent, "0", "0");
        row("WindowQVViewLeft", "WindowQVViewLeft", "300", "300", "300");
        row("WindowQVViewHeight", "WindowQVViewHeight", "7200", "7200", "7200");
        row("WindowQVViewHeight absent", "WindowQVViewHeight", kAbsent, "0", "0");
        row("WindowQVViewWidth", "WindowQVViewWidth", "12000", "12000", "12000");
        row("WindowQVViewWidth absent", "WindowQVViewWidth", kAbsent, "0", "0");
        row("WindowQVViewState", "WindowQVViewState", "2", "2", "2");
        row("SelectedGroupKey", "SelectedGroupKey", "KEY5", "KEY5", "KEY5");
        row("SelectedGroupKey absent", "SelectedGroupKey", kAbsent, "", "");
        row("FullScreenMode", "FullScreenMode", "1", "1", "1");
        row("OutlookSync absent", "OutlookSync", kAbsent, "1", "1");
        row("GroupWiseSync", "GroupWiseSync", "1", "1", "1");
        row("PromptForSyncStartup", "PromptForSyncStartup", "1", "1", "1");
        row("PromptForCalendarFolder", "PromptForCalendarFolder", "1", "1", "1");
        row("SyncToMailClient", "SyncToMailClient", "1", "1", "1");
        // The window shows the grey state as stored, but the save reduces it to on or off, so 2
        // comes back as 1. AutoSyncFreeReturn behaves the same way.
        row("MaskConfidentialEvents grey", "MaskConfidentialEvents", "2", "2", "1");
        row("MaskPersonalEvents", "MaskPersonalEvents", "1", "1", "1");
        row("MaskPrivateEvents", "MaskPrivateEvents", "1", "1", "1");
        row("ShowOutlookLocationInComment", "ShowOutlookLocationInComment", "1", "1", "1");
        row("AutoSyncCalendar", "AutoSyncCalendar", "1", "1", "1");
        row("AutoSyncCalendarFrequency", "AutoSyncCalendarFrequency", "45", "45", "45");
        row("AutoSyncCalendarFrequency 0", "AutoSyncCalendarFrequency", "0", "15", "15");
        row("AutoSyncShowPopup", "AutoSyncShowPopup", "1", "1", "1");
        row("AutoSyncFree", "AutoSyncFree", "1", "1", "1");
        row("AutoSyncFreeReturn grey", "AutoSyncFreeReturn", "2", "2", "1");
        row("AutoSyncTentative", "AutoSyncTentative", "1", "1", "1");
        row("AutoSyncTentativeReturn", "AutoSyncTentativeReturn", "1", "1", "1");
        row("AutoSyncBusy", "AutoSyncBusy", "1", "1", "1");
        row("AutoSyncBusyReturn", "AutoSyncBusyReturn", "1", "1", "1");
        row("AutoSyncOutOfOffice", "AutoSyncOutOfOffice", "1", "1", "1");
        row("AutoSyncOutOfOfficeReturn", "AutoSyncOutOfOfficeReturn", "1", "1", "1");
        row("ChatPlaySoundFirst", "ChatPlaySoundFirst", "1", "1", "1");
        row("ChatPlaySoundAlways", "ChatPlaySoundAlways", "1", "1", "1");
        row("ChatSoundFile", "ChatSoundFile", "/sounds/ding.wav", "/sounds/ding.wav",
            "/sounds/ding.wav");
        row("CalendarFile", "CalendarFile", "/home/ann/calendar.ics", "/home/ann/calendar.ics",
            "/home/ann/calendar.ics");
        row("CalendarFile absent", "CalendarFile", kAbsent, "", "");
        row("ChatDisplayDateTimeStamp", "ChatDisplayDateTimeStamp", "1", "1", "1");
        row("ChatOpenMinimized", "ChatOpenMinimized", "1", "1", "1");
        row("ChatFontSize", "ChatFontSize", "10", "10", "10");
        // An absent font size leaves the box empty and is saved as an empty text, while an absent
        // font colour becomes the number 0.
        row("ChatFontSize absent", "ChatFontSize", kAbsent, "", "");
        row("ChatFontColor", "ChatFontColor", "255", "255", "255");
        row("ChatFontColor absent", "ChatFontColor", kAbsent, "0", "0");
        row("ViewFontSize", "ViewFontSize", "12", "12", "12");
        row("ViewFontColor", "ViewFontColor", "65280", "65280", "65280");
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, shownValue);
        QFETCH(QString, saved);
        // The value must be stored before the first Form() call, because that call does the
        // loading.
        if (stored != kAbsent)
            fx.SetUser(name, stored);
        frmQVSettings& f = frmQVSettings::Form();
        QCOMPARE(shown(f, name), shownValue);
        // The auto-sync values are saved only after their tab has been entered; without this
        // switch their rows would find the old text in the store.
        f.vstOptions_Switch(4);
        modQVRegistry::RegistrySave();
        QCOMPARE(fx.User(name), saved == kAbsent ? QString() : saved);
        // Neither loading nor saving may have added an entry to fx.boxes, not even for the rows
        // with unusable text.
        QVERIFY(fx.boxes.isEmpty());
        // The mail calendar code must report the same path as the one just saved, including the
        // empty one.
        if (name == u"CalendarFile")
            QCOMPARE(mailclient::CalendarFile(), saved);
    }

    void statusKeysGoStraightIntoSettingsAndStay_data()
    {
        QTest::addColumn<QString>("name");
        // Four states with two keys each give eight rows, for example AutoSyncBusyStatusSys and
        // AutoSyncBusyReturnStatusSys.
        for (const char* state : {"Free", "Tentative", "Busy", "OutOfOffice"}) {
            const QString base = QStringLiteral("AutoSync") + state;
            QTest::newRow(qPrintable(base)) << base + "StatusSys";
            QTest::newRow(qPrintable(base + "Return")) << base + "ReturnStatusSys";
        }
    }
    void statusKeysGoStraightIntoSettingsAndStay()
    {
        QFETCH(QString, name);
        fx.SetUser(name, "17");
        frmQVSettings& f = frmQVSettings::Form();
        const QVSettings& s = QVMain::Settings();
        const qint32 keys[] = {
            s.AutoSyncFreeStatusSys,        s.AutoSyncFreeReturnStatusSys,
            s.AutoSyncTentativeStatusSys,   s.AutoSyncTentativeReturnStatusSys,
            s.AutoSyncBusyStatusSys,        s.AutoSyncBusyReturnStatusSys,
            s.AutoSyncOutOfOfficeStatusSys, s.AutoSyncOutOfOfficeReturnStatusSys};
        // Exactly one of the eight fields may hold 17; a count of 2 would mean that one registry
        // value was copied into two fields.
        QCOMPARE(std::count(std::begin(keys), std::end(keys), 17), 1);
        f.vstOptions_Switch(4);
        modQVRegistry::RegistrySave();
        // The test adds no entry to any combo, so the key has to survive the save without a
        // matching choice in the window.
        QCOMPARE(fx.User(name), QStringLiteral("17"));
    }

    void loadCopiesIntoSettings()
    {
        fx.SetUser("IdleTime", "25");
        fx.SetUser("ViewChoice", "1");
        fx.SetUser("AutoStatusTimeoutDuration", "45");
        // All three values are needed: with the prompt left out, the load would clear the timeout
        // and the check of AutoStatusTimeout below would fail.
        fx.SetUser("AutoStatusIn", "1");
        fx.SetUser("PromptBeforeAutoStatus", "1");
        fx.SetUser("AutoStatusTimeout", "1");
        fx.SetUser("IgnoreVersionMinor", "4");
        fx.SetUser("OrganizationLocationSys", "12");
        // One toolbar flag comes from the machine hive and the others from the user hive, so both
        // sources are covered in one load.
        fx.SetMachine("HideToolbar", "1");
        fx.SetUser("HideLegend", "0");
        fx.SetUser("HideSearch", "1");
        // The returned window is not needed; the call is made for its loading.
        frmQVSettings::Form();
        const QVSettings& s = QVMain::Settings();
        QCOMPARE(s.IdleTime, 25);
        QCOMPARE(s.ViewChoice, 1);
        QCOMPARE(s.AutoStatusTimeoutDuration, qint16(45));
        QVERIFY(s.AutoStatusTimeout);
        QCOMPARE(QVMain::instance().IgnoreVersionMinor, 4);
        // No major version was stored, so it reads as 0. HideCalendar, also not stored, likewise
        // ends up false, the same as a stored "0".
        QCOMPARE(QVMain::instance().IgnoreVersionMajor, 0);
        QCOMPARE(s.OrganizationLocationSys(), 12);
        QVERIFY(s.HideToolbar);
        QVERIFY(!s.HideLegend);
        QVERIFY(s.HideSearch);
        QVERIFY(!s.HideCalendar);
    }

    // The sign-in loads the registry again into a window whose combos show earlier choices.
    void loadingAgainKeepsTheKeysJustRead()
    {
        fx.SetUser("OrganizationLocationSys", "-1");
        frmQVSettings& f = frmQVSettings::Form();
        QCOMPARE(f.cboLocation->currentData().toInt(), -1);
        // The combo now has key 6 selected while the store is about to get 9, a key that no entry
        // added here carries.
        f.cboAutoSyncBusyStatusSys->addItem("Busy", 6);
        f.cboAutoSyncBusyStatusSys->setCurrentIndex(0);
        fx.SetUser("OrganizationLocationSys", "5");
        fx.SetUser("AutoSyncBusyStatusSys", "9");
        // This load runs with the window already open. If the old selections were copied over the
        // keys just read, the settings would end with -1 and 6 instead of 5 and 9.
        modQVRegistry::RegistryLoad();
        QCOMPARE(QVMain::Settings().OrganizationLocationSys(), 5);
        QCOMPARE(QVMain::Settings().AutoSyncBusyStatusSys, 9);
    }

    void saveWritesTheTimeZoneOffset()
    {
        // The offset is set directly in the settings, not through a control, and the save writes
        // it with its sign under "tz".
        QVMain::Settings().ClientTimeZoneOffset = -120;
        frmQVSettings::Form();
        modQVRegistry::RegistrySave();
        QCOMPARE(fx.User("tz"), QStringLiteral("-120"));
    }

    void autoSyncBlockOnlyAfterItsTabWasEntered()
    {
        fx.SetUser("AutoSyncCalendarFrequency", "30");
        fx.SetUser("AutoSyncBusy", "0");
        frmQVSettings& f = frmQVSettings::Form();
        // Both controls are changed without entering the auto-sync tab, so the save has new values
        // in the window but must leave the stored ones alone.
        f.chkAutoSyncBusy->SetValue(1);
        f.txtAutoSyncCalendarFrequency->setText("90");
        modQVRegistry::RegistrySave();
        QCOMPARE(fx.User("AutoSyncCalendarFrequency"), QStringLiteral("30"));
        QCOMPARE(fx.User("AutoSyncBusy"), QStringLiteral("0"));
        // The settings in memory do take the new values, so after this save they differ from the
        // store: 90 against 30, and on against "0".
        QVERIFY(QVMain::Settings().AutoSyncBusy);
        QCOMPARE(QVMain::Settings().AutoSyncCalendarFrequency, 90);
    }

    // The remembered password.

    void passwordForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        // The stored texts are produced by the program's own functions at run time, so the rows
        // follow those functions if their output changes.
        const QVFunctions& fn = QVMain::Functions();
        QTest::newRow("<Encrypt_v2>")
            << "<Encrypt_v2>" + fn.EncryptCompress("s3cret pw") << "s3cret pw";
        // A text without the marker is taken as the output of EncodeDecode, and loading turns it
        // back into the plain password.
        QTest::newRow("scrambled") << fn.EncodeDecode("old one") << "old one";
        QTest::newRow("empty in form 1") << "<Encrypt_v2>"
                                         << "";
        QTest::newRow("absent") << kAbsent << "";
        // The marker promises cipher text, so when deciphering fails the password becomes empty
        // and the stored text is not shown in its place.
        QTest::newRow("cipher text that does not decipher") << "<Encrypt_v2>bm90IGNpcGhlcg=="
                                                            << "";
    }
    void passwordForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        if (stored != kAbsent)
            fx.SetUser("Password", stored);
        frmQVSettings& f = frmQVSettings::Form();
        QCOMPARE(f.txtPassword->text(), password);
        QCOMPARE(QVMain::Settings().Password, password);
        // The save uses the marked form whatever was loaded, so a scrambled or absent password is
        // also stored as <Encrypt_v2> afterwards.
        modQVRegistry::RegistrySave();
        const QString written = fx.User("Password");
        QVERIFY(written.startsWith("<Encrypt_v2>"));
        // The marker is 12 characters long, so mid(12) leaves just the cipher text. Comparing
        // after deciphering avoids any assumption about how that text looks.
        QCOMPARE(QVMain::Functions().DecryptInflate(written.mid(12), false), password);
        // Every string contains the empty string, so this comparison would fail for the rows with
        // an empty password.
        if (!password.isEmpty())
            QVERIFY(!written.contains(password));
    }

    // The auto-start entry follows its box.

    void autoStartEntry()
    {
        frmQVSettings& f = frmQVSettings::Form();
        f.chkAutoStartApp->SetValue(1);
        modQVRegistry::RegistrySave();
        QFile entry(autostart::EntryPath());
        // The entry must lie below the fixture's own folder, so that the test does not touch the
        // autostart entries of the account it runs under.
        QVERIFY(entry.fileName().startsWith(fx.UserRoot()));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        entry.close();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The line breaks around the text make it match a whole line, and the quotes keep a
        // program path with spaces together as one argument.
        QVERIFY(
            text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
        QCOMPARE(fx.User("AutoStartApp"), QStringLiteral("1"));
        // For the entry, only the checked state counts as on: the grey state 2 removes the file,
        // while the registry still records 2.
        f.chkAutoStartApp->SetValue(2);
        modQVRegistry::RegistrySave();
        QVERIFY(!entry.exists());
        QCOMPARE(fx.User("AutoStartApp"), QStringLiteral("2"));
        // Saving once more with the entry already gone must pass quietly, so removing a missing
        // file is not reported.
        modQVRegistry::RegistrySave();
        QVERIFY(fx.boxes.isEmpty());
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_modQVRegistry)
#include "tst_modqvregistry.moc"
