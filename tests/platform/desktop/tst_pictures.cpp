/*
 * Checks that icons are found without any theme and that a picture button fits its caption and
 * icon into a given rectangle. The theme is switched off once for the whole run, so each icon seen
 * here has to come from somewhere else.
 */
#include "Pictures.h"

#include <QToolButton>
#include <QtTest>

// Pictures on a desktop without an icon theme, and the graphical button's caption and picture.
class tst_Pictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
    }

    void programsOwnPicture()
    {
        QVERIFY(!desktop::Picture(QStringLiteral("view-refresh")).availableSizes().isEmpty());
        // An unknown name gives an icon without sizes, not an error.
        QVERIFY(desktop::Picture(QStringLiteral("no-such-picture")).availableSizes().isEmpty());
    }

    void pictureButton_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("picture");

        QTest::newRow("fits on one line") << "&Sync" << 120 << 53 << "&Sync" << 24;
        QTest::newRow("too wide: broken at the middle blank, smaller picture")
            << "&GroupWise Sync" << 60 << 53 << "&GroupWise\nSync" << 16;
        // The blanks are at 6 and 11 of 19 characters; the one at 11 is nearer the middle, so the
        // break falls there. A height of 120 leaves room for the 24 pixel picture, where 53 above
        // does not.
        QTest::newRow("too wide, room for two lines and the picture")
            << "Review Time Records" << 60 << 120 << "Review Time\nRecords" << 24;
        // With no blank to break at, the caption stays on one line and the picture keeps its full
        // size, even though the text is too wide.
        QTest::newRow("no blank: kept whole") << "Synchronise" << 30 << 53 << "Synchronise" << 24;
    }

    void pictureButton()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, shown);
        QFETCH(int, picture);
        QWidget window;
        QToolButton* button = desktop::PictureButton(caption, QStringLiteral("view-refresh"),
                                                     &window, QRect(5, 6, width, height));
        QCOMPARE(button->parentWidget(), &window);
        QCOMPARE(button->geometry(), QRect(5, 6, width, height));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button->text(), shown);
        QCOMPARE(button->iconSize(), QSize(picture, picture));
        QVERIFY(!button->icon().availableSizes().isEmpty());
    }
};

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
