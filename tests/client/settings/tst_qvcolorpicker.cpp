// The colour picker and the options window's two colour boxes, against a recording gateway
// double that answers the colour list.

#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "Twips.h"
#include "frmQVSettings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The gateway double answers whatever list a case hands it, and the cases then read the picker's
// child labels: those named lblColor are the swatches, the other shown labels their names. Both
// lists follow the order of the colours, so the same index gives a swatch and its name.
class tst_QVColorPicker : public QObject
{
    Q_OBJECT

    SettingsFixture fx;
    RecordingGateway gateway;

    // Codes are red, green and blue in hexadecimal and repeat after seven, so the eighth colour is
    // FF0000 again. The names count from 1: index 5 is "Colour 6".
    static rowset::Recordset colourList(int colours)
    {
        rowset::Recordset rs({QStringLiteral("ColorCode"), QStringLiteral("ColorName")});
        const char* codes[] = {"FF0000", "00FF00", "0000FF", "FFFF00",
                               "000000", "808080", "FFFFFF"};
        for (int i = 0; i < colours; ++i)
            rs.AddRow({QString::fromLatin1(codes[i % 7]), QStringLiteral("Colour %1").arg(i + 1)});
        return rs;
    }

    // The swatches on show, in the order of the list.
    static QList<QLabel*> swatches(QVColorPicker& picker)
    {
        // Labels left from a longer list may still be children but hidden, so they are skipped.
        // The test is isHidden() and not isVisible(), because most cases never show the picker
        // itself and a child of an unshown widget is never visible.
        QList<QLabel*> swatches;
        for (QLabel* label : picker.findChildren<QLabel*>(QStringLiteral("lblColor")))
            if (!label->isHidden())
                swatches << label;
        return swatches;
    }

    static void click(QWidget* swatch) { QTest::mouseClick(swatch, Qt::LeftButton); }

    QList<QLabel*> names(QVColorPicker& picker) const
    {
        QList<QLabel*> labels;
        for (QLabel* label : picker.findChildren<QLabel*>())
            if (!label->isHidden() && label->objectName() != QLatin1String("lblColor"))
                labels << label;
        return labels;
    }

    // The four values are converted one by one, so a sum such as lastTop + 540 has to be made in
    // twips before it comes here, or rounding could put it a pixel off.
    static QRect twips(int left, int top, int width, int height)
    {
        return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                     TwipsToPixels(height));
    }

private slots:
    void initTestCase() { QVERIFY(gateway.Start()); }

    // Clearing the requests lets a case compare the complete list of statements with the one it
    // expects. The seven colours are the default answer, and the organisation key 7 is what the
    // options window sends; the two sevens have nothing to do with each other.
    void init()
    {
        fx.Reset();
        gateway.ClearRequests();
        gateway.AnswerWith(colourList(7));
        QVMain::Settings().SetWebAddress(gateway.Address());
        fx.SetUser("WebAddress", gateway.Address());
        QVMain::ActiveOrganization().OrganizationSys = 7;
    }

    void laysTheColoursOutFiveToARow()
    {
        QVColorPicker picker;
        QSignalSpy picked(&picker, &QVColorPicker::SelectionColor);
        QSignalSpy cancelled(&picker, &QVColorPicker::SelectionCancel);
        picker.LoadColorPicker(7);
        QCOMPARE(gateway.Statements(), QStringList{"EXEC sp_GetColorList 7"});
        const QList<QLabel*> buttons = swatches(picker);
        QCOMPARE(buttons.size(), 7);
        // The second swatch lies one column to the right of the first, at 1095 twips. The sixth
        // starts the second row, back at 135 from the left and at 1215 from the top.
        QCOMPARE(buttons[1]->pos(), QPoint(TwipsToPixels(135 + 960), TwipsToPixels(135)));
        QCOMPARE(buttons[5]->pos(), QPoint(TwipsToPixels(135), TwipsToPixels(135 + 1080)));
        QCOMPARE(names(picker)[5]->text(), QStringLiteral("Colour 6"));
        auto* cancel = picker.findChild<QPushButton*>("cmdCancel");
        QVERIFY(cancel->y() > buttons[5]->geometry().bottom());

        click(buttons[0]);
        click(buttons[2]);
        QCOMPARE(picked.size(), 2);
        // Red ends up in the lowest byte and blue in the third, the reverse of the code's order:
        // FF0000 gives 255 and 0000FF gives 255 << 16.
        QCOMPARE(picked[0][0].toInt(), 255);
        QCOMPARE(picked[1][0].toInt(), 255 << 16);
        cancel->click();
        QCOMPARE(cancelled.size(), 1);

        gateway.AnswerWith(colourList(2));
        // The height for two rows is noted before the same picker loads a shorter list. Only two
        // swatches and two names may remain on show, and the picker has to shrink as well as grow.
        const int tall = picker.height();
        picker.LoadColorPicker(7);
        QCOMPARE(swatches(picker).size(), 2);
        QCOMPARE(names(picker).size(), 2);
        QVERIFY(picker.height() < tall);
    }

    // Swatch 825 x 510, its name 540 below its top, columns 960 and rows 1080 apart; Cancel
    // 500 below the last name and the height 500 below Cancel.
    void geometryFollowsTheNumberOfColours_data()
    {
        // For six colours the last top is 135 + 1080 = 1215, its name is at 1755, Cancel at 2255
        // and the height 2755. For five the last left is 135 + 4 * 960 = 3975. Rows need at least
        // five colours, as the case reads the fifth swatch.
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("lastLeft");
        QTest::addColumn<int>("lastTop");
        QTest::addColumn<int>("cancelTop");
        QTest::addColumn<int>("height");
        QTest::newRow("one full row") << 5 << 3975 << 135 << 1175 << 1675;
        QTest::newRow("a second row begun") << 6 << 135 << 1215 << 2255 << 2755;
        QTest::newRow("three rows") << 11 << 135 << 2295 << 3335 << 3835;
    }
    void geometryFollowsTheNumberOfColours()
    {
        QFETCH(int, colours);
        QFETCH(int, lastLeft);
        QFETCH(int, lastTop);
        QFETCH(int, cancelTop);
        QFETCH(int, height);
        QVColorPicker picker;
        // The width is the host's to choose and is set before loading. Loading must keep it at
        // 5000 and change only the height, as checked below.
        picker.resize(TwipsToPixels(5000), picker.height());
        gateway.AnswerWith(colourList(colours));
        picker.LoadColorPicker(7);
        const QList<QLabel*> buttons = swatches(picker);
        QCOMPARE(buttons.size(), colours);
        QCOMPARE(buttons.last()->geometry(), twips(lastLeft, lastTop, 825, 510));
        QCOMPARE(names(picker).last()->geometry(), twips(lastLeft, lastTop + 540, 825, 375));
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
        // The fifth swatch ends at 3975 + 825 = 4800 twips, inside the width of 5000.
        QCOMPARE(buttons[4]->geometry().right() + 1, TwipsToPixels(4800));
        auto* cancel = picker.findChild<QPushButton*>("cmdCancel");
        QCOMPARE(cancel->geometry(), twips(2182, cancelTop, 1050, 330));
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(picker.height(), TwipsToPixels(height));
        QCOMPARE(picker.width(), TwipsToPixels(5000));
        if (colours == 11) {
            SaveScreen(picker, QStringLiteral("QVColorPicker"));
            // A white swatch shows its single border around the colour.
            const QImage white = buttons[6]->grab().toImage();
            QCOMPARE(white.pixelColor(white.width() / 2, white.height() / 2), QColor(Qt::white));
            QVERIFY(white.pixelColor(0, white.height() / 2).lightness() < 128);
            QCOMPARE(white.pixelColor(1, white.height() / 2), QColor(Qt::white));
        }
    }

    // An empty list leaves Cancel alone; a NULL or short code is white, a navy code is navy.
    void emptyListsAndOddCodes()
    {
        QVColorPicker picker;
        // Seven colours are loaded first so that the empty list has something to clear away.
        // Cancel then moves up to the top margin of 135, and the height is 135 + 500 = 635.
        gateway.AnswerWith(colourList(7));
        picker.LoadColorPicker(7);
        gateway.AnswerWith(
            rowset::Recordset({QStringLiteral("ColorCode"), QStringLiteral("ColorName")}));
        picker.LoadColorPicker(7);
        QVERIFY(swatches(picker).isEmpty());
        QVERIFY(names(picker).isEmpty());
        auto* cancel = picker.findChild<QPushButton*>("cmdCancel");
        QCOMPARE(cancel->y(), TwipsToPixels(135));
        QCOMPARE(picker.height(), TwipsToPixels(635));

        rowset::Recordset odd({QStringLiteral("ColorCode"), QStringLiteral("ColorName")});
        odd.AddRow({QVariant(), QStringLiteral("Unset")});
        odd.AddRow({QStringLiteral("FFF"), QVariant()});
        odd.AddRow({QStringLiteral("000080"), QStringLiteral(" Navy ")});
        gateway.AnswerWith(odd);
        picker.LoadColorPicker(7);
        // The spy is set after loading, so it counts the three clicks and nothing earlier.
        QSignalSpy picked(&picker, &QVColorPicker::SelectionColor);
        const QList<QLabel*> buttons = swatches(picker);
        QCOMPARE(buttons.size(), 3);
        for (QLabel* button : buttons)
            click(button);
        QCOMPARE(picked.size(), 3);
        QCOMPARE(picked[0][0].toInt(), 0xFFFFFF);
        QCOMPARE(picked[1][0].toInt(), 0xFFFFFF);
        // 000080 has its 0x80 in blue, which is the third byte of the picked value, so navy comes
        // out as 0x800000. The two white values read the same in either byte order.
        QCOMPARE(picked[2][0].toInt(), 0x800000);
        // A NULL name shows as empty text, and the blanks around " Navy " are trimmed.
        QCOMPARE(names(picker)[1]->text(), QString());
        QCOMPARE(names(picker)[2]->text(), QStringLiteral("Navy"));
    }

    // By keyboard alone: Tab and Shift+Tab go round the swatches and Cancel, never to the host's
    // controls under the palette; the arrows move along the rows and columns; Enter and Space
    // on a swatch pick its colour, and the host's default button is not pressed.
    void swatchesArePickedByTheKeys()
    {
        QWidget host;
        auto* save = new QPushButton(QStringLiteral("&Save"), &host);
        save->setDefault(true);
        QSignalSpy saved(save, &QPushButton::clicked);
        auto* picker = new QVColorPicker(&host);
        picker->LoadColorPicker(7);
        host.resize(600, 400);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        picker->raise();
        // Focus given to the picker itself lands on Cancel, which is where the walk below starts.
        picker->setFocus();
        auto* cancel = picker->findChild<QPushButton*>("cmdCancel");
        QCOMPARE(QApplication::focusWidget(), cancel);
        const QList<QLabel*> shown = swatches(*picker);
        QCOMPARE(shown.size(), 7);

        // Sends the key to whichever widget has the focus now and returns the one that has it
        // afterwards, so each line below starts from where the line before ended.
        const auto key = [](int code, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(code), modifiers);
            return QApplication::focusWidget();
        };
        QCOMPARE(key(Qt::Key_Tab), shown[0]);
        QCOMPARE(key(Qt::Key_Right), shown[1]);
        // Seven swatches fill one row of five and one of two, so Down from index 1 goes to 1 + 5 =
        // 6. A second Down finds no row below and stays, as Left does on the first swatch.
        QCOMPARE(key(Qt::Key_Down), shown[6]);
        QCOMPARE(key(Qt::Key_Down), shown[6]);
        QCOMPARE(key(Qt::Key_Up), shown[1]);
        QCOMPARE(key(Qt::Key_Left), shown[0]);
        QCOMPARE(key(Qt::Key_Left), shown[0]);
        // Backwards from the first swatch comes Cancel and then the last swatch, and forwards the
        // same ring again, so the focus doesn't leave for the host's Save.
        QCOMPARE(key(Qt::Key_Backtab, Qt::ShiftModifier), cancel);
        QCOMPARE(key(Qt::Key_Backtab, Qt::ShiftModifier), shown[6]);
        QCOMPARE(key(Qt::Key_Tab), cancel);
        QCOMPARE(key(Qt::Key_Tab), shown[0]);

        QSignalSpy picked(picker, &QVColorPicker::SelectionColor);
        // The focus is on the first swatch here. Right and Return pick the second, 00FF00, then
        // Right and Space the third, 0000FF, which is reported as 0xFF0000.
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked[0][0].toInt(), 0x00FF00);
        QCOMPARE(picked[1][0].toInt(), 0xFF0000);
        QCOMPARE(saved.size(), 0);
        // The swatch with the keys is drawn apart from the one it had them before, and back
        // as before once they leave it.
        QWidget* focused = QApplication::focusWidget();
        // The same swatch is drawn with the focus, without it and with it again. The third image
        // has to equal the first, so the focus mark leaves nothing behind.
        const QImage withKeys = focused->grab().toImage();
        key(Qt::Key_Left);
        const QImage without = focused->grab().toImage();
        QVERIFY(withKeys != without);
        key(Qt::Key_Right);
        QCOMPARE(focused->grab().toImage(), withKeys);
        QVERIFY(SaveScreen(host, QStringLiteral("qvcolorpicker_keys")));
    }

    // Picked or cancelled, the palette gives the keys back to the control that opened it, not
    // to the next control of the window.
    void theKeysGoBackToTheOpener_data()
    {
        QTest::addColumn<bool>("pickColour");
        QTest::newRow("a colour picked") << true;
        QTest::newRow("Cancel") << false;
    }
    void theKeysGoBackToTheOpener()
    {
        QFETCH(bool, pickColour);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* opener = new QPushButton(QStringLiteral("..."), &host);
        layout->addWidget(opener);
        auto* picker = new QVColorPicker(&host);
        // A child hidden before its host is shown stays hidden when the host appears, so the
        // palette opens only through the button.
        picker->setVisible(false);
        // A control after the palette in the window's Tab order, where the keys went before.
        layout->addWidget(new QLineEdit(&host));
        // The host does no more than hide the palette on either signal. Nothing in this case sets
        // the focus back, so its return to the opener has to come from the picker.
        QObject::connect(picker, &QVColorPicker::SelectionColor, picker, &QWidget::hide);
        QObject::connect(picker, &QVColorPicker::SelectionCancel, picker, &QWidget::hide);
        // The palette is made visible before it is given the focus, since a hidden widget cannot
        // take the keys at once. The colours are loaded first so that it appears complete.
        QObject::connect(opener, &QPushButton::clicked, picker, [picker] {
            picker->LoadColorPicker(7);
            picker->setVisible(true);
            picker->raise();
            picker->setFocus();
        });
        host.resize(600, 400);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The opener must hold the focus before the palette opens, as it is the control the keys
        // are expected to return to.
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(picker->isVisible());
        // The palette opens with the keys on Cancel; Tab takes them to the first swatch.
        QCOMPARE(QApplication::focusWidget(), picker->findChild<QPushButton*>("cmdCancel"));
        // One Tab moves from Cancel to the first swatch. The same Space then either picks a colour
        // or cancels, and both ways are held to the same checks.
        if (pickColour)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!picker->isVisible());
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    void colourBoxesTakeThePickedColour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("chat font") << "cmdChatFontColor"
                                   << "txtChatFontColor";
        QTest::newRow("view font") << "cmdViewFontColor"
                                   << "txtViewFontColor";
    }
    void colourBoxesTakeThePickedColour()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        frmQVSettings& f = frmQVSettings::Form();
        f.findChild<QPushButton*>(button)->click();
        // The options window is never shown here, so isVisible() would be false throughout;
        // isHidden() tells whether the palette itself has been opened or closed.
        QVERIFY(!f.ctlColorPicker->isHidden());
        QCOMPARE(f.ctlColorPicker->geometry().topLeft(), QPoint(TwipsToPixels(700), 0));
        QCOMPARE(f.ctlColorPicker->width(), TwipsToPixels(5000));
        QCOMPARE(gateway.Statements(), QStringList{"EXEC sp_GetColorList 7"});
        QCOMPARE(swatches(*f.ctlColorPicker).size(), 7);
        click(swatches(*f.ctlColorPicker)[1]);
        QVERIFY(f.ctlColorPicker->isHidden());
        // The second swatch is 00FF00, whose green sits in the second byte: 255 << 8.
        QCOMPARE(f.findChild<QVColorBox*>(box)->BackColor(), 255 << 8);
        // Both boxes share one palette, so the colour must go to the box whose button opened it.
        // The other box stays at 0.
        const QString other =
            box == QLatin1String("txtChatFontColor") ? "txtViewFontColor" : "txtChatFontColor";
        QCOMPARE(f.findChild<QVColorBox*>(other)->BackColor(), 0);
    }
};

QTEST_MAIN(tst_QVColorPicker)
#include "tst_qvcolorpicker.moc"
