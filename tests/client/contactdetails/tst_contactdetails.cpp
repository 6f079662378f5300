/*
 * Drives the contact window end to end. A test stores one row in answer and showContact opens the
 * window for a contact number; the window's request reaches the responder set up in initTestCase,
 * which sends that row back or, for a picture address, a drawn PNG. The tests then read the
 * labels, the geometry and the page file the window wrote. The row must be in place before
 * showContact, because the labels are compared as soon as it returns, while the picture may come
 * later and is waited for. One window instance is shared, so it is unloaded between tests.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "QVWebBrowser.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "Twips.h"
#include "frmQVContactDetails.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QNetworkProxy>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace
{

// The order matters: a row is a plain list of values matched to these names by position. A column
// added or moved here needs the same change in demoContact, and the indexes in
// secondContactAndPicture count along this list too.
const QStringList kColumns = {"ContactSys",
                              "FirstName",
                              "LastName",
                              "OrganizationName",
                              "Position",
                              "Phone",
                              "Ext",
                              "Fax",
                              "Cell",
                              "Pager",
                              "EmailAddress",
                              "HomeAddress",
                              "HomeCity",
                              "HomeState",
                              "HomeZip",
                              "HomePhone",
                              "HomeFax",
                              "HomeEMail",
                              "ContactPictureLocation",
                              "ShowHomeInfo"};

// The demo contact 12 as qv_GetContactInformation answers it.
QStringList demoContact(const QString& showHomeInfo, const QString& picture)
{
    // One value for each name in kColumns, in that order. The last two run picture then
    // showHomeInfo, the reverse of the parameters.
    return {"12",
            "Ann",
            "Example",
            "Demo Organization",
            "Receptionist",
            "555-0100",
            "204",
            "555-0101",
            "555-0102",
            "555-0103",
            "ann@demo.example",
            "1 Elm Street",
            "Springfield",
            "IL",
            "62701",
            "555-0200",
            "555-0201",
            "ann@home.example",
            picture,
            showHomeInfo};
}

// Draws a 240 by 240 picture, the size the page's image tag asks for. The corners keep the
// background colour (90, 140, 200), which screenshot looks for at (20, 20): the ellipse starts at
// x 70, y 40 and the rectangle at x 50, y 170, so neither covers that point.
QByteArray portraitPng()
{
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QPainter painter(&image);
    painter.setBrush(QColor(250, 220, 180));
    painter.drawEllipse(QRect(70, 40, 100, 120));
    painter.drawRect(QRect(50, 170, 140, 70));
    // Painting has to be finished before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Reads the page file as raw bytes, without text mode, so its CR LF stays visible to the
// comparisons. A page that cannot be opened gives an empty string, which matches none of the
// expected lines.
QString pageText()
{
    QFile page(frmQVContactDetails::PicturePagePath());
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

} // namespace

// The contact details window against a loopback gateway that answers the contact and serves
// its picture: the fill, the two heights, the picture page, and a rendering under screens/.
class tst_ContactDetails : public QObject
{
    Q_OBJECT

    RecordingGateway gateway;
    // Read by the responder at the time of each request, so a new value takes effect with the next
    // contact asked for.
    rowset::Recordset answer{kColumns};
    // Raised by the responder for each request under /pictures/ and set back to 0 in init.
    int pictureRequests = 0;

    // Replaces the whole recordset instead of adding to it, so the server answers with exactly one
    // row even on the second call within a test.
    void answerWith(const QStringList& row)
    {
        answer = rowset::Recordset(kColumns);
        answer.AddRow(QVector<QVariant>(row.begin(), row.end()));
    }

    // Fills in just the number and a name that differs from the server's. Seeing "Ann Example"
    // afterwards proves that the answer was used, seeing "Board Row" that the caller's record was
    // kept. The returned reference is valid until the window is unloaded.
    static frmQVContactDetails& showContact(qint32 contactSys)
    {
        QVContact contact;
        contact.ContactSys = contactSys;
        contact.FirstName = QStringLiteral("Board");
        contact.LastName = QStringLiteral("Row");
        frmQVContactDetails::ShowContact(contact);
        return frmQVContactDetails::Form();
    }

    // Runs the event loop until no image is outstanding, for at most 5 seconds, and returns false
    // on a timeout. A page without an image passes at once.
    static bool waitForPicture(frmQVContactDetails& form)
    {
        QVWebBrowser* browser = form.webContactPicture;
        return QTest::qWaitFor([browser] { return browser->PendingImages() == 0; }, 5000);
    }

private slots:
    void initTestCase()
    {
        // Standard paths are redirected to test locations before the client code runs, so the
        // user's own files stay out of the test.
        QStandardPaths::setTestModeEnabled(true);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ConnectClientEvents();
        // Boxes are answered with OK from code, so none can wait for a user during an unattended
        // run.
        dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
        QVERIFY(gateway.Start());
        const QByteArray png = portraitPng();
        // The PNG is captured by value because the local variable is gone when requests come in.
        // Paths under /pictures/ get the image; any other request gets the current answer, written
        // as a rowset and enciphered.
        gateway.SetResponder([this, png](const LocalHttpServer::Request& request) {
            if (request.path.startsWith("/pictures/")) {
                ++pictureRequests;
                LocalHttpServer::Answer picture = LocalHttpServer::Answer::Ok(png);
                picture.headers = {{"Content-Type", "image/png"}};
                return picture;
            }
            return EncipheredAnswer(rowset::WriteRowset(answer));
        });
        // Comes after Start, since the address belongs to the running gateway.
        QVMain::Settings().SetWebAddress(gateway.Address());
        QVMain::ActiveUser().SetSignedIn(7, 12, 991);
    }

    // Runs before each data row as well. Clearing the requests is what lets a test take statement
    // 0 as its own first one, and the connection flags are restored in case an earlier test
    // changed them.
    void init()
    {
        QVDataAccess& access = QVMain::DataAccess();
        access.ConnectionEnabled = true;
        access.OnceConnected = true;
        access.blnErrored = false;
        gateway.ClearRequests();
        pictureRequests = 0;
    }

    // Without this the next test would reuse the open window instead of building one. It also runs
    // after escapeAndCloseUnload, where the window is already gone.
    void cleanup() { frmQVContactDetails::Unload(); }

    // Home data only with ShowHomeInfo 1; the window's height and the close button's place as
    // the layout computes them in twips.
    void fillAndHeights_data()
    {
        QTest::addColumn<QString>("showHomeInfo");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("closeTop");
        // Heights and button tops are in twips and given separately, as the space under the button
        // differs: 8160 - 7035 - 480 leaves 645 with home data, 5300 - 4220 - 480 leaves 600
        // without.
        QTest::newRow("shown") << "1" << true << 8160 << 7035;
        QTest::newRow("not shown") << "0" << false << 5300 << 4220;
        // Tells a comparison with 1 from a test for nonzero, which would show the home data here.
        QTest::newRow("any other value") << "2" << false << 5300 << 4220;
    }

    void fillAndHeights()
    {
        QFETCH(QString, showHomeInfo);
        QFETCH(bool, home);
        answerWith(demoContact(showHomeInfo, QString()));
        frmQVContactDetails& form = showContact(12);
        // value(0) gives an empty string if nothing was sent, so a missing request fails the
        // comparison instead of reading past the list.
        QCOMPARE(gateway.Statements().value(0), QStringLiteral("qv_GetContactInformation 12"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Contact Details"));
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!form.isModal());

        const QList<QPair<QLabel*, QString>> work = {
            {form.lblOrganizationName, "Demo Organization"},
            {form.lblName, "Ann Example"},
            {form.lblTitle, "Receptionist"},
            {form.lblPhone, "555-0100"},
            {form.lblExtensionReturned, "204"},
            {form.lblFax, "555-0101"},
            {form.lblCell, "555-0102"},
            {form.lblPager, "555-0103"},
            {form.lblEmail, "ann@demo.example"}};
        for (const auto& [label, text] : work) {
            QCOMPARE(label->text(), text);
            // Tooltips are drawn as rich text when they look like markup, so the label's text has
            // to be converted to be shown literally.
            QCOMPARE(label->toolTip(), Qt::convertFromPlainText(text));
        }
        // The city line is put together from three columns: "Springfield", "IL" and "62701".
        const QList<QPair<QLabel*, QString>> homeLabels = {
            {form.lblHomeAddress, "1 Elm Street"},
            {form.lblHomeCity, "Springfield, IL 62701"},
            {form.lblHomePhone, "555-0200"},
            {form.lblHomeFax, "555-0201"},
            {form.lblHomeEmail, "ann@home.example"}};
        for (const auto& [label, text] : homeLabels) {
            // The server's row carries the home values in all the data rows, so hiding the labels
            // is not enough: they must be empty too.
            QCOMPARE(label->isVisible(), home);
            QCOMPARE(label->text(), home ? text : QString());
        }
        QFETCH(int, height);
        QFETCH(int, closeTop);
        QCOMPARE(form.size(), QSize(TwipsToPixels(9060), TwipsToPixels(height)));
        QCOMPARE(form.cmdClose->geometry(), QRect(TwipsToPixels(3930), TwipsToPixels(closeTop),
                                                  TwipsToPixels(1200), TwipsToPixels(480)));
    }

    // The picture page holds one line: the text without a location, else one image tag whose
    // address cannot end its attribute.
    void picturePage_data()
    {
        // In the expected line, %1 stands for the gateway's address, which picturePage fills in.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("line");
        QTest::newRow("no picture") << ""
                                    << "<dd>No Picture Available";
        QTest::newRow("a picture") << "pictures/12.png"
                                   << "<img src=\"%1/pictures/12.png\" HEIGHT=240 WIDTH=240>";
        QTest::newRow("quotes and brackets are escaped")
            << "p\"><script>x&y</script>.png"
            << "<img src=\"%1/p&quot;&gt;&lt;script&gt;x&amp;y&lt;/script&gt;.png\" HEIGHT=240 "
               "WIDTH=240>";
    }

    void picturePage()
    {
        QFETCH(QString, location);
        QFETCH(QString, line);
        // QString::arg warns when a string has no place marker, as in the row without a picture.
        if (line.contains(QLatin1String("%1")))
            line = line.arg(gateway.Address());
        // First the line builder alone, then the file written by opening the window with the same
        // location.
        QCOMPARE(frmQVContactDetails::PicturePageLine(gateway.Address(), location), line);
        answerWith(demoContact("0", location));
        frmQVContactDetails& form = showContact(12);
        QCOMPARE(pageText(), line + QStringLiteral("\r\n"));
        QVERIFY(waitForPicture(form));
        QCOMPARE(form.webContactPicture->toPlainText().contains("No Picture Available"),
                 location.isEmpty());
        if (location.isEmpty())
            QCOMPARE(pictureRequests, 0);
    }

    // A second contact asked for while the window is open is shown in the same window, its
    // page written anew; the image arrives from the server's web address.
    void secondContactAndPicture()
    {
        answerWith(demoContact("1", QStringLiteral("pictures/12.png")));
        frmQVContactDetails& first = showContact(12);
        QVERIFY(waitForPicture(first));
        QCOMPARE(pictureRequests, 1);
        // The image is looked up under its full address, so this also checks that the page's
        // address was resolved as the server's address plus the location.
        const QImage picture = first.webContactPicture->document()
                                   ->resource(QTextDocument::ImageResource,
                                              QUrl(gateway.Address() + "/pictures/12.png"))
                                   .value<QImage>();
        QCOMPARE(picture.size(), QSize(240, 240));

        QStringList other = demoContact("0", QString());
        other[0] = "13";
        // Markup in a name must appear as typed, which the text and the plain text format below
        // confirm together.
        other[1] = "<b>Bob</b>";
        answerWith(other);
        frmQVContactDetails& second = showContact(13);
        // Compares addresses: the second call must return the same object, now shrunk from the
        // tall layout to the short one.
        QCOMPARE(&second, &first);
        QCOMPARE(gateway.Statements().last(), QStringLiteral("qv_GetContactInformation 13"));
        QCOMPARE(second.lblName->text(), QStringLiteral("<b>Bob</b> Example"));
        QCOMPARE(second.lblName->textFormat(), Qt::PlainText);
        QVERIFY(!second.lblHomeAddress->isVisible());
        QCOMPARE(second.height(), TwipsToPixels(5300));
        QCOMPARE(pageText(), QStringLiteral("<dd>No Picture Available\r\n"));
    }

    // No row from the server keeps the record the caller gave.
    void emptyAnswerKeepsTheBoardRow()
    {
        // Has the columns but no rows.
        answer = rowset::Recordset(kColumns);
        frmQVContactDetails& form = showContact(44);
        QCOMPARE(form.lblName->text(), QStringLiteral("Board Row"));
        QVERIFY(!form.lblHomeAddress->isVisible());
    }

    // Esc, the close button, and Enter on the window as it opens (the keys are on the close
    // button, not on the picture, which has nothing to act on).
    void escapeAndCloseUnload()
    {
        answerWith(demoContact("0", QString()));
        // The pointer turns null when the window is destroyed. The checks retry because the
        // deletion may come from the event loop after the key or click has returned.
        QPointer<frmQVContactDetails> form = &showContact(12);
        QTest::keyClick(form.data(), Qt::Key_Escape);
        QTRY_VERIFY(form.isNull());
        QVERIFY(!frmQVContactDetails::IsLoaded());
        form = &showContact(12);
        form->cmdClose->click();
        QTRY_VERIFY(form.isNull());
        form = &showContact(12);
        // Qt reports no focus widget while none of the program's windows is active, so the window
        // must be active before the focus is checked.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.data()));
        QCOMPARE(QApplication::focusWidget(), form->cmdClose);
        // Sent to whichever widget has the focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(form.isNull());
    }

    void screenshot()
    {
        answerWith(demoContact("1", QStringLiteral("pictures/12.png")));
        frmQVContactDetails& form = showContact(12);
        QVERIFY(waitForPicture(form));
        const QImage image = form.grab().toImage();
        QVERIFY(!image.isNull());
        // The picture is drawn in its frame.
        const QPoint inPicture = form.fmeUserPicture->geometry().topLeft() + QPoint(20, 20);
        // Shows that the image reached the screen and not just the document: (20, 20) inside the
        // frame falls on the portrait's plain background.
        QCOMPARE(image.pixelColor(inPicture), QColor(90, 140, 200));
        QVERIFY(SaveScreen(form, QStringLiteral("frmQVContactDetails")));
    }
};

// Creates the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ContactDetails)
#include "tst_contactdetails.moc"
