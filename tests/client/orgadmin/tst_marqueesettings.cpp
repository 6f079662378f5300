// The marquee window against a recording gateway: what it shows of the settings, the sample,
// the statement its Save sends byte for byte, and that nothing is taken before the server agreed.

#include "OrgAdminGateway.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "Twips.h"
#include "frmQVMarqueeSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// Drives the marquee window through its controls and checks the widgets, the statements the
// gateway recorded and the settings held by QVMain. Tests start from the same stored settings,
// which init writes along with organisation 12 and the gateway's address; openWindow then shows
// the window, and cleanup unloads it. Settings a test wants changed must be stored before
// openWindow, and answers it wants from the server must be given before the click that asks for
// them. Message boxes are collected in fx.boxes, so a refusal is checked by its title and prompt.
class tst_MarqueeSettings : public QObject
{
    Q_OBJECT

    SettingsFixture fx;
    OrgAdminGateway gateway;

    static void storeSettings(const QString& text, qint16 size, const QString& colour,
                              bool scrolling, qint16 rate, qint16 fullScreen)
    {
        QVSettings& settings = QVMain::Settings();
        settings.MarqueeText = text;
        settings.MarqueeFontSize = size;
        settings.MarqueeFontColorCode = colour;
        settings.MarqueeScrolling = scrolling;
        settings.MarqueeScrollRate = rate;
        settings.MarqueeFullScreenOnly = fullScreen;
    }

    // Returns as soon as show() does, before events have run; a test that needs the focus or an
    // active window has to wait for that itself. The reference is good until the window is
    // unloaded, so it must not be used after that.
    static frmQVMarqueeSettings& openWindow()
    {
        frmQVMarqueeSettings& f = frmQVMarqueeSettings::Form();
        f.show();
        return f;
    }

private slots:
    void initTestCase() { QVERIFY(gateway.Start()); }

    void init()
    {
        fx.Reset();
        gateway.Reset();
        QVMain::Settings().SetWebAddress(gateway.Address());
        fx.SetUser("WebAddress", gateway.Address());
        QVMain::ActiveOrganization().OrganizationSys = 12;
        // Size 14, red and rate 7 differ from what Reset sets, which is 12, black and 5, so a
        // stored value replaced by a default shows up in the comparisons.
        storeSettings(QStringLiteral("Welcome"), 14, QStringLiteral("FF0000"), true, 7, 1);
    }

    // Runs after a failed test too, so a window left open by an early return is gone before the
    // next test calls the static Form().
    void cleanup() { frmQVMarqueeSettings::Unload(); }

    // The bar runs from 1 to 20. A stored rate inside it is shown as it is, so 20 stays 20; one
    // outside is not moved to the nearer end but replaced by 5, so both 25 and 0 show 5.
    void loadShowsTheSettings_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("in range") << 7 << 7;
        QTest::newRow("fastest") << 20 << 20;
        QTest::newRow("above the bar") << 25 << 5;
        QTest::newRow("below the bar") << 0 << 5;
    }
    void loadShowsTheSettings()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QVMain::Settings().MarqueeScrollRate = qint16(stored);
        frmQVMarqueeSettings& f = openWindow();
        QCOMPARE(f.txtMarqueeText->text(), QStringLiteral("Welcome"));
        QCOMPARE(f.txtMarqueeFontSize->text(), QStringLiteral("14"));
        // The box gives its colour with red in the low byte: FF0000 in the settings is 0x0000FF
        // here, which is 255.
        QCOMPARE(f.txtMarqueeFontColorBG->BackColor(), 255);
        QVERIFY(f.chkMarqueeScrolling->isChecked());
        QVERIFY(f.chkMarqueeFullScreenOnly->isChecked());
        QCOMPARE(f.scrMarqueeScrollRate->value(), shown);
        QCOMPARE(f.scrMarqueeScrollRate->minimum(), 1);
        QCOMPARE(f.scrMarqueeScrollRate->maximum(), 20);
        QVERIFY(f.scrMarqueeScrollRate->isEnabled());
        QVERIFY(f.tmrMarqueeScroll->isActive());
        QCOMPARE(f.fmeMarqueeSample->x(), 0);
        QCOMPARE(f.fmeMarqueeSample->width(), f.width());
        QVERIFY(gateway.Statements().isEmpty());
        if (stored == 7)
            QVERIFY(SaveScreen(f, QStringLiteral("frmQVMarqueeSettings")));
    }

    // The sample shows the trimmed text once, one blank after it, in the typed size and the
    // box's colour: centred while it fits and stands still, else at the left edge.
    void sampleFollowsTheControls()
    {
        storeSettings(QStringLiteral("Tea & cake"), 12, QStringLiteral("0000FF"), false, 5, 0);
        frmQVMarqueeSettings& f = openWindow();
        QCOMPARE(f.lblMarqueeSample->text(), QStringLiteral("Tea & cake "));
        QCOMPARE(f.lblMarqueeSample->font().pointSize(), 12);
        QCOMPARE(f.lblMarqueeSample->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The two halves are rounded down one by one, as the exact comparison needs. With a frame
        // of 300 and a label of 101 this gives 150 - 50 = 100, while half of the difference, 199 /
        // 2, would give 99.
        const int centred = f.fmeMarqueeSample->width() / 2 - f.lblMarqueeSample->width() / 2;
        QCOMPARE(f.lblMarqueeSample->x(), centred);
        QVERIFY(!f.scrMarqueeScrollRate->isEnabled());
        QVERIFY(!f.tmrMarqueeScroll->isActive());

        f.txtMarqueeFontSize->setText(QStringLiteral("5"));
        QCOMPARE(f.lblMarqueeSample->font().pointSize(), 12);
        f.txtMarqueeFontSize->setText(QStringLiteral("20"));
        QCOMPARE(f.lblMarqueeSample->font().pointSize(), 20);

        // 200 wide letters make the sample broader than its frame, which the next line makes sure
        // of. Centring it would give a negative x and cut off the start of the text, so it has to
        // sit at 0.
        f.txtMarqueeText->setText(QString(200, QLatin1Char('W')));
        QVERIFY(f.lblMarqueeSample->width() > f.fmeMarqueeSample->width());
        QCOMPARE(f.lblMarqueeSample->x(), 0);
    }

    // The "..." button opens the organisation's palette over the window; a choice colours the
    // box and the sample, Cancel leaves both.
    void theColourComesFromThePicker()
    {
        rowset::Recordset colours({QStringLiteral("ColorCode"), QStringLiteral("ColorName")});
        colours.AddRow({QStringLiteral("000080"), QStringLiteral("Navy")});
        gateway.Answer(QStringLiteral("sp_GetColorList"), colours);
        frmQVMarqueeSettings& f = openWindow();
        f.cmdFontColorSelection->click();
        QCOMPARE(gateway.Statements(), QStringList{"EXEC sp_GetColorList 12"});
        QVERIFY(f.ctlColorPicker->isVisible());
        QCOMPARE(f.ctlColorPicker->geometry().topLeft(),
                 QPoint(TwipsToPixels(3075), TwipsToPixels(100)));
        QCOMPARE(f.ctlColorPicker->width(), TwipsToPixels(5000));
        f.ctlColorPicker->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!f.ctlColorPicker->isVisible());
        QCOMPARE(f.txtMarqueeFontColorBG->BackColor(), 255);

        f.cmdFontColorSelection->click();
        for (QLabel* swatch : f.ctlColorPicker->findChildren<QLabel*>(QStringLiteral("lblColor")))
            QTest::mouseClick(swatch, Qt::LeftButton);
        QVERIFY(!f.ctlColorPicker->isVisible());
        // Navy is 000080 in the recordset, with 80 as the blue part. Blue is the high byte of the
        // box's colour, so the box holds 0x800000, while QColor takes the parts as 0, 0 and 128.
        QCOMPARE(f.txtMarqueeFontColorBG->BackColor(), 0x800000);
        QCOMPARE(f.lblMarqueeSample->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(QVMain::Settings().MarqueeFontColorCode, QStringLiteral("FF0000"));
    }

    // By the keys: Enter on "..." opens the palette with the focus on its Cancel; the next Enter
    // closes it, the focus back on "...", and nothing is saved; Tab reaches each swatch, whose
    // Enter picks its colour.
    void theKeysOpenAndCloseThePalette()
    {
        frmQVMarqueeSettings& f = openWindow();
        f.activateWindow();
        // QApplication::focusWidget() gives null while no window of the program has the focus, and
        // several key clicks below are sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.cmdFontColorSelection->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.cmdFontColorSelection, Qt::Key_Return);
        QVERIFY(f.ctlColorPicker->isVisible());
        auto* cancel = f.ctlColorPicker->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!f.ctlColorPicker->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.cmdFontColorSelection);
        QVERIFY(frmQVMarqueeSettings::IsLoaded());
        QVERIFY(gateway.Statements().filter(QStringLiteral("qv_UpdateMarqueeSettings")).isEmpty());

        // Tab from Cancel reaches the swatches; Enter on one picks its colour, not Save.
        rowset::Recordset colours({QStringLiteral("ColorCode"), QStringLiteral("ColorName")});
        // Red is the colour the box already has. A pick of the first swatch instead of the second
        // would leave 255 in the box and fail the check for 0x800000.
        colours.AddRow({QStringLiteral("FF0000"), QStringLiteral("Red")});
        colours.AddRow({QStringLiteral("000080"), QStringLiteral("Navy")});
        gateway.Answer(QStringLiteral("sp_GetColorList"), colours);
        QTest::keyClick(f.cmdFontColorSelection, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(cancel, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lblColor"));
        QVERIFY(SaveScreen(f, QStringLiteral("frmQVMarqueeSettings-palette-keys")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!f.ctlColorPicker->isVisible());
        QCOMPARE(f.txtMarqueeFontColorBG->BackColor(), 0x800000);
        QCOMPARE(QApplication::focusWidget(), f.cmdFontColorSelection);
        QVERIFY(frmQVMarqueeSettings::IsLoaded());
        QVERIFY(gateway.Statements().filter(QStringLiteral("qv_UpdateMarqueeSettings")).isEmpty());
    }

    // At rate 20 the sample moves 200 twips a step and comes back in at the right edge.
    void runningSampleStepsByTheRate()
    {
        QVMain::Settings().MarqueeScrollRate = 20;
        frmQVMarqueeSettings& f = openWindow();
        QCOMPARE(f.lblMarqueeSample->x(), 0);
        // The handler is called directly. No events run between these lines, so the timer itself
        // can't add a step and the positions are exact.
        f.tmrMarqueeScroll_Timer();
        QCOMPARE(f.lblMarqueeSample->x(), -TwipsToPixels(200));
        // Puts the sample just out of sight, its right end at the frame's left edge. The next step
        // has to place it at the frame's full width instead of moving it further left.
        f.lblMarqueeSample->move(-f.lblMarqueeSample->width(), f.lblMarqueeSample->y());
        f.tmrMarqueeScroll_Timer();
        QCOMPARE(f.lblMarqueeSample->x(), f.fmeMarqueeSample->width());
        f.chkMarqueeScrolling->click();
        QVERIFY(!f.tmrMarqueeScroll->isActive());
    }

    // Each row gives what is typed, the exact statement and what the settings hold afterwards.
    // Where the text has a quote the last two differ: it is doubled for SQL, while the settings
    // keep the single one.
    void saveSendsTheValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<int>("storedSize");
        const QString tail = QStringLiteral(", @MarqueeFontColorCode = 'FF0000', "
                                            "@MarqueeScrolling = 1, @MarqueeScrollRate = 7, "
                                            "@MarqueeFullScreenOnly = 1");
        const QString head =
            QStringLiteral("EXEC qv_UpdateMarqueeSettings @OrganizationSys = 12, ");
        QTest::newRow("quote doubled, ampersand kept, blanks cut")
            << "  Tom's & Jerry's  "
            << "24" << head + "@MarqueeText = 'Tom''s & Jerry''s', @MarqueeFontSize = 24" + tail
            << "Tom's & Jerry's" << 24;
        // An empty size is not refused like a number out of range; it is sent and stored as 12.
        QTest::newRow("empty text and size take the defaults")
            << ""
            << "" << head + "@MarqueeText = '', @MarqueeFontSize = 12" + tail << "" << 12;
        QTest::newRow("upper bound")
            << "Hi"
            << "90" << head + "@MarqueeText = 'Hi', @MarqueeFontSize = 90" + tail << "Hi" << 90;
    }
    void saveSendsTheValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, size);
        QFETCH(QString, statement);
        QFETCH(QString, storedText);
        QFETCH(int, storedSize);
        frmQVMarqueeSettings& f = openWindow();
        f.txtMarqueeText->setText(text);
        f.txtMarqueeFontSize->setText(size);
        f.cmdSave->click();
        QCOMPARE(gateway.Statements(), QStringList{statement});
        QVERIFY(fx.boxes.isEmpty());
        QCOMPARE(QVMain::Settings().MarqueeText, storedText);
        QCOMPARE(int(QVMain::Settings().MarqueeFontSize), storedSize);
        QCOMPARE(QVMain::Settings().MarqueeFontColorCode, QStringLiteral("FF0000"));
        QCOMPARE(int(QVMain::Settings().MarqueeFullScreenOnly), 1);
        // The window is removed by a deferred delete, and no event loop runs here to carry it out.
        // f must not be used after this line.
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVMarqueeSettings::IsLoaded());
    }

    // Until the server answers with its agreement nothing is taken, the window stays and the
    // refusal is said.
    void aRefusedSaveKeepsTheWindowAndTheSettings_data()
    {
        // Both rows are a refusal: one answer has a row whose Success is 0, the other has the
        // Success column but no row in it.
        QTest::addColumn<bool>("emptyAnswer");
        QTest::newRow("Success 0") << false;
        QTest::newRow("no row") << true;
    }
    void aRefusedSaveKeepsTheWindowAndTheSettings()
    {
        QFETCH(bool, emptyAnswer);
        gateway.Answer(QStringLiteral("qv_UpdateMarqueeSettings"),
                       emptyAnswer ? rowset::Recordset({QStringLiteral("Success")})
                                   : OrgAdminGateway::Success(0));
        frmQVMarqueeSettings& f = openWindow();
        f.txtMarqueeText->setText(QStringLiteral("Changed"));
        f.chkMarqueeFullScreenOnly->click();
        f.cmdSave->click();
        QCOMPARE(gateway.Statements().size(), 1);
        // Carries out pending deletes first, so that IsLoaded() would be false below if the
        // refused Save had unloaded the window.
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(frmQVMarqueeSettings::IsLoaded());
        QVERIFY(f.isVisible());
        QCOMPARE(QVMain::Settings().MarqueeText, QStringLiteral("Welcome"));
        QCOMPARE(int(QVMain::Settings().MarqueeFullScreenOnly), 1);
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Marquee Settings"));
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("The marquee settings could not be saved.\rPlease try again."));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A size outside 8 to 90 is refused with the range message before anything is sent;
    // pasted text counts by the number it starts with.
    void saveChecksTheSize_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("too small") << "5" << true;
        QTest::newRow("too large") << "91" << true;
        // With no digits at the front there is no size to take, so ab is refused; 12ab in the next
        // row counts as 12 and is sent.
        QTest::newRow("letters alone") << "ab" << true;
        QTest::newRow("digits then letters") << "12ab" << false;
        QTest::newRow("lower bound") << "8" << false;
    }
    void saveChecksTheSize()
    {
        QFETCH(QString, size);
        QFETCH(bool, refused);
        frmQVMarqueeSettings& f = openWindow();
        // setText cuts its text to the box's maximum length, so the limit is raised to let the
        // four characters of 12ab in whole.
        f.txtMarqueeFontSize->setMaxLength(10);
        f.txtMarqueeFontSize->setText(size);
        f.cmdSave->click();
        QCOMPARE(gateway.Statements().isEmpty(), refused);
        QCOMPARE(fx.boxes.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(fx.boxes[0].prompt,
                     QStringLiteral("Please enter a Font Size between 8 and 90."));
            QCOMPARE(fx.boxes[0].title, QStringLiteral("Invalid Font Size"));
            QCOMPARE(QVMain::Settings().MarqueeFontSize, qint16(14));
        }
    }

    // Typing filters keys; leaving the box with a size out of range shows the message.
    void theSizeBoxTakesDigitsAndChecksOnLeaving()
    {
        frmQVMarqueeSettings& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        f.txtMarqueeFontSize->setFocus();
        f.txtMarqueeFontSize->clear();
        QTest::keyClicks(f.txtMarqueeFontSize, QStringLiteral("5x-."));
        QCOMPARE(f.txtMarqueeFontSize->text(), QStringLiteral("5"));
        f.txtMarqueeText->setFocus();
        // The boxes are not emptied during this test, so the count runs 1, 2, 3, one for each
        // attempt to leave.
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Invalid Font Size"));
        QVERIFY(f.txtMarqueeFontSize->hasFocus());

        // Tabbing onto Cancel checks too, and the focus comes back.
        f.cmdCancel->setFocus(Qt::TabFocusReason);
        QCOMPARE(fx.boxes.size(), 2);
        QCOMPARE(fx.boxes[1].prompt, QStringLiteral("Please enter a Font Size between 8 and 90."));
        QVERIFY(f.txtMarqueeFontSize->hasFocus());

        // A click on Cancel checks, then cancels: the window closes with nothing saved.
        gateway.ClearRequests();
        // The press takes the focus from the size box, which brings the third message; the click
        // still has to reach Cancel after the message and close the window.
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
        QCOMPARE(fx.boxes.size(), 3);
        QCOMPARE(fx.boxes[2].title, QStringLiteral("Invalid Font Size"));
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVMarqueeSettings::IsLoaded());
        QVERIFY(gateway.Statements().isEmpty());
    }

    // A click into either box selects its whole text, once the click is done.
    void boxesSelectTheirTextOnFocus()
    {
        frmQVMarqueeSettings& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        f.txtMarqueeText->setText(QStringLiteral("Welcome"));
        for (QLineEdit* box : {f.txtMarqueeFontSize, f.txtMarqueeText}) {
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            QVERIFY(box->hasFocus());
            // The selection is made after the click has been handled, so the check is repeated
            // while events run until it holds or the time is up.
            QTRY_COMPARE(box->selectedText(), box->text());
        }
    }

    // Esc in the size box still reaches the window's Cancel.
    void escapeInTheSizeBoxCancels()
    {
        frmQVMarqueeSettings& f = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        f.txtMarqueeFontSize->setFocus();
        // The size box filters keys; a filter that kept Esc for itself would leave the window
        // loaded.
        QTest::keyClick(f.txtMarqueeFontSize, Qt::Key_Escape);
        SettingsFixture::ProcessDeferredDeletes();
        QVERIFY(!frmQVMarqueeSettings::IsLoaded());
        QVERIFY(gateway.Statements().isEmpty());
    }

    // Reset empties the text, 12 points, black, rate 5, both boxes cleared; Cancel after it
    // sends nothing and keeps the settings.
    void resetThenCancelChangesNothing()
    {
        frmQVMarqueeSettings& f = openWindow();
        f.cmdReset->click();
        QCOMPARE(f.txtMarqueeText->text(), QString());
        QCOMPARE(f.txtMarqueeFontSize->text(), QStringLiteral("12"));
        QCOMPARE(f.txtMarqueeFontColorBG->BackColor(), 0);
        QCOMPARE(f.scrMarqueeScrollRate->value(), 5);
        QVERIFY(!f.chkMarqueeScrolling->isChecked());
        QVERIFY(!f.chkMarqueeFullScreenOnly->isChecked());
        QVERIFY(!f.tmrMarqueeScroll->isActive());
        // Reset has changed the controls alone. With Cancel the settings stay as init wrote them,
        // Welcome and rate 7, not the empty text and the 5 now in the window.
        f.cmdCancel->click();
        QVERIFY(gateway.Statements().isEmpty());
        QCOMPARE(QVMain::Settings().MarqueeText, QStringLiteral("Welcome"));
        QCOMPARE(QVMain::Settings().MarqueeScrollRate, qint16(7));
    }
};

// The class uses Q_OBJECT in a source file, so the moc output has to be included below it; without
// that the meta-object code is missing at link time. QTEST_MAIN supplies main and the application
// object the widgets need.
QTEST_MAIN(tst_MarqueeSettings)
#include "tst_marqueesettings.moc"
