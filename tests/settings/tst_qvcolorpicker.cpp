// The colour picker and the options window's two colour boxes, against a recording gateway
// double that answers the colour list.

#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "SettingsFixture.h"
#include "Twips.h"
#include "frmQVSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_QVColorPicker : public QObject
{
    Q_OBJECT

    SettingsFixture fx;
    // Shared by all the tests and started once in initTestCase, so init has to clear its requests
    // and set its answer again before each test.
    RecordingGateway gateway;

    // Codes repeat after seven while names count from 1: index 5 is "Colour 6", and index 7 would
    // be FF0000 again as "Colour 8".
    static rowset::Recordset colourList(int colours)
    {
        rowset::Recordset rs({QStringLiteral("ColorCode"), QStringLiteral("ColorName")});
        const char* codes[] = {"FF0000", "00FF00", "0000FF", "FFFF00",
                               "000000", "808080", "FFFFFF"};
        for (int i = 0; i < colours; ++i)
            rs.AddRow({QString::fromLatin1(codes[i % 7]), QStringLiteral("Colour %1").arg(i + 1)});
        return rs;
    }

    // The cancel button is a push button too, so it is left out by name. The tests index the
    // result as the order of the colour list.
    QList<QPushButton*> swatches(QVColorPicker& picker) const
    {
        QList<QPushButton*> buttons;
        for (QPushButton* button : picker.findChildren<QPushButton*>())
            if (button->objectName() != QLatin1String("cmdCancel"))
                buttons << button;
        return buttons;
    }

private slots:
    void initTestCase() { QVERIFY(gateway.Start()); }

    void init()
    {
        fx.Reset();
        gateway.ClearRequests();
        gateway.AnswerWith(colourList(7));
        // The address goes into both the live settings and the stored user setting. Organisation 7
        // below is the number expected in the statement the options window sends.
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
        const QList<QPushButton*> buttons = swatches(picker);
        QCOMPARE(buttons.size(), 7);
        // Columns are 960 twips apart and rows 1080, from a margin of 135. Button 1 sits at x =
        // 1095 in the first row; button 5, the sixth, wraps to column 0 at y = 1215.
        QCOMPARE(buttons[1]->pos(), QPoint(TwipsToPixels(135 + 960), TwipsToPixels(135)));
        QCOMPARE(buttons[5]->pos(), QPoint(TwipsToPixels(135), TwipsToPixels(135 + 1080)));
        QStringList names;
        for (QLabel* label : picker.findChildren<QLabel*>())
            names << label->text();
        QVERIFY(names.contains("Colour 6"));
        auto* cancel = picker.findChild<QPushButton*>("cmdCancel");
        QVERIFY(cancel->y() > buttons[5]->geometry().bottom());
        // QRect::bottom() is the last row inside the button, so 1 is added to reach its edge
        // before the 500 twips of space.
        QCOMPARE(picker.height(), cancel->geometry().bottom() + 1 + TwipsToPixels(500));

        buttons[0]->click();
        buttons[2]->click();
        QCOMPARE(picked.size(), 2);
        // Red is the lowest byte of the colour number: FF0000 arrives as 255, and 0000FF as 255 <<
        // 16, or 16711680.
        QCOMPARE(picked[0][0].toInt(), 255);
        QCOMPARE(picked[1][0].toInt(), 255 << 16);
        cancel->click();
        QCOMPARE(cancelled.size(), 1);

        // Loading again must replace the swatches, giving 2 and not 9. No event loop runs before
        // the count, so the old buttons must have left the picker by the time the call returns.
        gateway.AnswerWith(colourList(2));
        const int tall = picker.height();
        picker.LoadColorPicker(7);
        QCOMPARE(swatches(picker).size(), 2);
        QVERIFY(picker.height() < tall);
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
        // isHidden() reads the picker's own state; isVisible() would also need its window on
        // screen, and this test never shows one.
        QVERIFY(!f.ctlColorPicker->isHidden());
        QCOMPARE(f.ctlColorPicker->geometry().topLeft(), QPoint(TwipsToPixels(700), 0));
        QCOMPARE(f.ctlColorPicker->width(), TwipsToPixels(5000));
        QCOMPARE(gateway.Statements(), QStringList{"EXEC sp_GetColorList 7"});
        QCOMPARE(swatches(*f.ctlColorPicker).size(), 7);
        // Swatch 1 is 00FF00, which reaches the box as 255 << 8, or 65280. Picking also closes the
        // picker.
        swatches(*f.ctlColorPicker)[1]->click();
        QVERIFY(f.ctlColorPicker->isHidden());
        QCOMPARE(f.findChild<QVColorBox*>(box)->BackColor(), 255 << 8);
        // The box that was not chosen must still be 0. In the second row that is the chat box,
        // coloured by the first row, so this also relies on the colour being reset in between.
        const QString other =
            box == QLatin1String("txtChatFontColor") ? "txtViewFontColor" : "txtChatFontColor";
        QCOMPARE(f.findChild<QVColorBox*>(other)->BackColor(), 0);
    }
};

// The tests create widgets, which need the full QApplication that this macro sets up.
QTEST_MAIN(tst_QVColorPicker)
#include "tst_qvcolorpicker.moc"
