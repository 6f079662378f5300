/*
 * Opens the real sign-in and sign-out prompt and the countdown window and checks their texts,
 * answers, colours and place. Prompt tests go through Ask, which queues a callback and then calls
 * LoadForm; the callback reads the window and ends it, and LoadForm's result comes back as the
 * answer. That answer is true when the present status is kept and false when it is changed. The
 * countdown window needs no such callback: it is loaded, inspected and unloaded in line. The
 * prompt is steered through the shared settings of QVMain, which init puts back before each row.
 */
#include "ClippedTexts.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "Screens.h"
#include "StatusFixture.h"
#include "Twips.h"
#include "frmQVAutoStatusSignOut.h"
#include "frmQVCountdown.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace
{

// The lines of text drawn in the image: for each band of rows holding dark pixels, from the
// top, the width from its leftmost to its rightmost dark pixel.
QList<int> InkLines(const QImage& image)
{
    // left and right hold the extent of the band being read, and -1 in left means that no band is
    // open.
    QList<int> widths;
    int left = -1;
    int right = -1;
    // The loop runs one row past the image. That extra row has no pixels and counts as blank, so a
    // band that touches the bottom edge is closed and counted too.
    for (int y = 0; y <= image.height(); ++y) {
        int rowLeft = -1;
        int rowRight = -1;
        // The test of y keeps the extra row from reading a pixel outside the image.
        for (int x = 0; y < image.height() && x < image.width(); ++x) {
            // Only pixels darker than the middle count, so the pale edges of smoothed letters are
            // left out and a line may measure slightly narrower than its text.
            if (QColor(image.pixel(x, y)).lightness() < 128) {
                rowLeft = rowLeft < 0 ? x : rowLeft;
                rowRight = x;
            }
        }
        // A band grows over its rows: dark pixels from 3 to 10 in one row and 5 to 12 in the next
        // give 3 to 12.
        if (rowLeft >= 0) {
            left = left < 0 ? rowLeft : std::min(left, rowLeft);
            right = std::max(right, rowRight);
        } else if (left >= 0) {
            // Both ends belong to the band, hence the 1: 3 to 12 is 10 pixels wide. Two lines of
            // text count as two only if a row without dark pixels lies between them.
            widths.append(right - left + 1);
            left = right = -1;
        }
    }
    return widths;
}

} // namespace

// The sign-in and sign-out prompt, which can answer by itself, and the countdown window.
class tst_StatusPrompt : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void promptTexts_data();
    void promptTexts();
    void countdownAnswersByItself_data();
    void countdownAnswersByItself();
    void userAnswers_data();
    void userAnswers();
    void countdownColours_data();
    void countdownColours();
    void countdownSitsWholeInTheCorner();

private:
    // Runs LoadForm; while it waits, `during` acts on the window.
    static bool Ask(bool blnSignOut, const std::function<void(frmQVAutoStatusSignOut&)>& during);

    StatusFixture m_fixture;
};

void tst_StatusPrompt::init()
{
    m_fixture.Reset(QDateTime(QDate(2030, 3, 14), QTime(10, 7), Qt::UTC));
    QVSettings& settings = QVMain::Settings();
    // The settings outlive a row, so a timeout switched on by one test would otherwise start a
    // countdown in the next.
    settings.AutoStatusTimeout = false;
    settings.AutoStatusTimeoutDuration = 0;
    settings.AutoStatusTimeoutAccept = false;
    QVMain::ActiveStatus().StatusText = QStringLiteral("Lunch");
}

bool tst_StatusPrompt::Ask(bool blnSignOut,
                           const std::function<void(frmQVAutoStatusSignOut&)>& during)
{
    // The zero timer must be queued before LoadForm, which does not return until the prompt is
    // answered; its waiting loop is what runs the callback. The callback therefore has to end the
    // window, or the test would wait for good.
    QTimer::singleShot(0, [during] {
        frmQVAutoStatusSignOut* form = frmQVAutoStatusSignOut::IfLoaded();
        QVERIFY(form && form->isVisible());
        during(*form);
    });
    return frmQVAutoStatusSignOut::LoadForm(blnSignOut);
}

void tst_StatusPrompt::promptTexts_data()
{
    QTest::addColumn<bool>("signOut");
    QTest::addColumn<int>("outStatus");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("countdown");

    // The expected lines are split where the label is to wrap; a wrap at another word changes both
    // widths and fails the row.
    const QString ask = QStringLiteral("Would you like Quorvane to change your");
    QTest::newRow("sign-out") << true << int(StatusFixture::Out)
                              << "Change Quorvane Status to \"Out\"?"
                              << QStringList{ask, "Status from \"Lunch\" to \"Out\"?"} << false;
    // The out status is set here as well, yet the text reads "In": the sign-out flag picks the
    // target, not the setting.
    QTest::newRow("sign-in") << false << int(StatusFixture::Out)
                             << "Change Quorvane Status to \"In\"?"
                             << QStringList{ask, "Status from \"Lunch\" to \"In\"?"} << true;
    // The number 99 stands for no status in the list, and the prompt must still name a target.
    QTest::newRow("a target outside the list reads Out")
        << true << 99 << "Change Quorvane Status to \"Out\"?"
        << QStringList{ask, "Status from \"Lunch\" to \"Out\"?"} << false;
}

// The question as the label draws it: its two lines, read from the pixels, each as wide as
// its text, and every text of the window whole.
void tst_StatusPrompt::promptTexts()
{
    QFETCH(bool, signOut);
    QFETCH(int, outStatus);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    QFETCH(bool, countdown);
    QVMain::Settings().OutStatusSys = outStatus;
    // Without a duration no countdown; with one, the countdown line too.
    QVMain::Settings().AutoStatusTimeout = true;
    // The timeout is on in every row, so the duration alone decides whether a countdown appears.
    QVMain::Settings().AutoStatusTimeoutDuration = countdown ? 15 : 0;
    QString shownCaption;
    QList<int> inkWidths;
    QList<int> textWidths;
    QStringList clipped;
    // Starts as true so that the rows without a countdown cannot pass when the callback never ran.
    bool countdownShown = true;
    const bool keep = Ask(signOut, [&](frmQVAutoStatusSignOut& form) {
        shownCaption = form.windowTitle();
        const QImage drawn = form.lblPrompt->grab().toImage();
        // Measured from the drawn label, because its text property would not show where the lines
        // break or whether they are cut.
        inkWidths = InkLines(drawn);
        for (const QString& line : lines)
            textWidths.append(form.lblPrompt->fontMetrics().horizontalAdvance(line));
        // The line and the timer belong together: a visible line with a stopped timer would count
        // as no countdown.
        countdownShown = form.lblTimeout->isVisible() && form.tmrTimeout->isActive();
        clipped = ClippedTexts(form);
        QVERIFY(SaveScreen(form, countdown ? QStringLiteral("frmQVAutoStatusSignOut-countdown")
                                           : QStringLiteral("frmQVAutoStatusSignOut")));
        // Comes last, since the click ends the wait and the window must still be whole for the
        // picture and the measurements.
        form.cmdNo->click();
    });
    QVERIFY(keep);
    QCOMPARE(shownCaption, caption);
    // Checked before the loop, which reads two entries without looking at the size.
    QCOMPARE(inkWidths.size(), 2);
    // The font's advance includes the blank space beside the letters, and the pale edges are not
    // counted as ink, so a difference of up to 4 pixels is allowed.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(qAbs(inkWidths[i] - textWidths[i]) <= 4,
                 qPrintable(QStringLiteral("line %1: %2 drawn, %3 wide")
                                .arg(i + 1)
                                .arg(inkWidths[i])
                                .arg(textWidths[i])));
    QCOMPARE(countdownShown, countdown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void tst_StatusPrompt::countdownAnswersByItself_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("shown"); // the number and word before each tick
    QTest::addColumn<bool>("keep");

    // The singular "second." is expected at 1, and the first tick already gives the answer.
    QTest::newRow("one second, Yes") << 1 << true << QStringList{"1 second."} << false;
    // The count is read before each tick: 3, 2, 1. The third tick selects No, so the status is
    // kept.
    QTest::newRow("three seconds, No")
        << 3 << false << QStringList{"3 seconds.", "2 seconds.", "1 second."} << true;
}

void tst_StatusPrompt::countdownAnswersByItself()
{
    QFETCH(int, seconds);
    QFETCH(bool, accept);
    QFETCH(QStringList, shown);
    QFETCH(bool, keep);
    QVSettings& settings = QVMain::Settings();
    settings.AutoStatusTimeout = true;
    settings.AutoStatusTimeoutDuration = qint16(seconds);
    settings.AutoStatusTimeoutAccept = accept;
    QStringList seen;
    QString lead;
    bool yesIsDefault = false;
    const bool answer = Ask(true, [&](frmQVAutoStatusSignOut& form) {
        QVERIFY(form.tmrTimeout->isActive());
        QCOMPARE(form.tmrTimeout->interval(), 1000);
        lead = form.lblTimeout->text();
        // The default button is the one the countdown will select, so Enter and waiting lead to
        // the same answer.
        yesIsDefault = form.cmdYes->isDefault();
        // Each tick of the timer, driven here instead of waited for.
        while (frmQVAutoStatusSignOut::IfLoaded() && form.isVisible()) {
            // The loop condition asks IfLoaded() before it touches the form, so the reference is
            // not used once a tick has unloaded the window.
            seen.append(form.lblTimeoutDuration->text() + u' ' + form.lblTimeoutSeconds->text());
            // The timer's Tag carries the count between ticks.
            QCOMPARE(form.tmrTimeout->property("Tag").toString(), form.lblTimeoutDuration->text());
            form.tmrTimeout_Timer();
        }
    });
    QCOMPARE(answer, keep);
    QCOMPARE(seen, shown);
    QCOMPARE(yesIsDefault, accept);
    // The button named in the text has to be the one that gives the answer checked above.
    QCOMPARE(lead, QStringLiteral("This screen will automatically select \"") +
                       (accept ? QStringLiteral("Yes") : QStringLiteral("No")) +
                       QStringLiteral("\" after"));
}

void tst_StatusPrompt::userAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keep");
    QTest::newRow("Yes") << "yes" << false;
    // Without a timeout Yes is the default button, although the accept setting is false here.
    QTest::newRow("Enter answers Yes") << "enter" << false;
    QTest::newRow("No") << "no" << true;
    QTest::newRow("Esc") << "esc" << true;
    QTest::newRow("close box") << "close" << true;
}

void tst_StatusPrompt::userAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, keep);
    // init has switched the timeout off, so no countdown can answer before the user does.
    const bool answer = Ask(false, [how](frmQVAutoStatusSignOut& form) {
        if (how == QLatin1String("yes"))
            form.cmdYes->click();
        else if (how == QLatin1String("no"))
            form.cmdNo->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(&form, Qt::Key_Return);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();
    });
    QCOMPARE(answer, keep);
}

void tst_StatusPrompt::countdownColours_data()
{
    QTest::addColumn<int>("span");      // seconds from the update to the return
    QTest::addColumn<int>("remaining"); // seconds from now to the return
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("blinking");

    QTest::newRow("ten minutes, black") << 600 << 600 << "10:00" << false << false;
    // Here 5 % of the span is 30 s as well: 600 / 20 = 30, and 20 s lies below it.
    QTest::newRow("within 30 s, red and blinking") << 600 << 20 << "20" << true << true;
    // 5 % of 7200 s is 360 s, so 359 s is just inside the warning and the 400 s of the next row is
    // still outside.
    QTest::newRow("5 % of two hours") << 7200 << 359 << "5:59" << true << true;
    QTest::newRow("before 5 % of two hours") << 7200 << 400 << "6:40" << false << false;
    // 65 s past the return is shown as 1:05 with a minus sign; the blinking belongs only to the
    // time before the return.
    QTest::newRow("overdue, steady red") << 600 << -65 << "- 1:05" << true << false;
}

void tst_StatusPrompt::countdownColours()
{
    QFETCH(int, span);
    QFETCH(int, remaining);
    QFETCH(QString, text);
    QFETCH(bool, red);
    QFETCH(bool, blinking);
    // The texts carry whole seconds; a second more ahead keeps the count at `remaining`.
    const QDateTime now = QDateTime::currentDateTime();
    // With 20 s remaining at 10:00:00.4, the text says 10:00:21, which is 20.6 s ahead and counts
    // as 20. Overdue times need no extra second: 65.4 s late already counts as 65.
    const QDateTime returning = now.addSecs(remaining > 0 ? remaining + 1 : remaining);
    // Counted back from the return, so the span is exact whatever was added to it above.
    const QDateTime updated = returning.addSecs(-span);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    frmQVCountdown& countdown = frmQVCountdown::Form();
    countdown.LoadForm(QStringLiteral("4"), returning.toString(format), updated.toString(format));
    QCOMPARE(countdown.lblCountdown->text(), text);
    QCOMPARE(countdown.lblCountdown->palette().color(QPalette::WindowText),
             red ? QColor(Qt::red) : QColor(Qt::black));
    // Only the digits are painted: around them the desktop shows through.
    const QImage painted = countdown.grab().toImage();
    // The count of painted pixels is held between two limits: some digits must be drawn, yet they
    // may cover less than a quarter of the window.
    int opaque = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            opaque += painted.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    QCOMPARE(painted.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(painted.pixelColor(painted.width() - 1, painted.height() / 2).alpha(), 0);
    QVERIFY2(opaque > 20 && opaque < painted.width() * painted.height() / 4,
             qPrintable(QString::number(opaque)));
    QCOMPARE(countdown.tmrFlash->isActive(), blinking);
    // Invoking the timer's signal runs its connected handler at once, so each blink can be checked
    // without waiting for the interval.
    if (blinking) {
        // A blink hides the text in the flash timer's Tag and the next one brings it back.
        QMetaObject::invokeMethod(countdown.tmrFlash, "timeout");
        QVERIFY(countdown.lblCountdown->text().isEmpty());
        QCOMPARE(countdown.tmrFlash->property("Tag").toString(), text);
        QMetaObject::invokeMethod(countdown.tmrFlash, "timeout");
        QCOMPARE(countdown.lblCountdown->text(), text);
        QVERIFY(countdown.tmrFlash->property("Tag").toString().isEmpty());
    }
    QVERIFY(countdown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Only the first row has 600 s remaining, so the picture is saved once and shows the black
    // text.
    if (remaining == 600)
        QVERIFY(SaveScreen(countdown, QStringLiteral("frmQVCountdown")));
    frmQVCountdown::Unload();
}

// However large the digits make the window, it sits whole in the work area's corner, 125 twips
// from its right edge and 25 from its bottom, and shows its longest text whole.
void tst_StatusPrompt::countdownSitsWholeInTheCorner()
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // 100 hours overdue is more than two digits of hours can show, so the text stops at 99:99:99,
    // the widest case for the layout.
    const QDateTime returning = QDateTime::currentDateTime().addSecs(-100 * 3600);
    frmQVCountdown& countdown = frmQVCountdown::Form();
    countdown.LoadForm(QStringLiteral("4"), returning.toString(format),
                       returning.addSecs(-600).toString(format));
    // The window must be on the screen and its pending events handled before the geometry read
    // below can be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&countdown));
    QCoreApplication::processEvents();
    QCOMPARE(countdown.lblCountdown->text(), QStringLiteral("- 99:99:99"));
    const QLabel* label = countdown.lblCountdown;
    // A label at least as large as its size hint has room for the whole text, and the window must
    // in turn enclose the label.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->height() >= label->sizeHint().height());
    QVERIFY(countdown.rect().contains(label->geometry()));
    const QRect free = countdown.screen()->availableGeometry();
    const QRect placed = countdown.frameGeometry();
    // QRect's right() and bottom() name the last pixel inside, on both sides of the comparison, so
    // no correction by 1 is needed. The frame geometry is used because the distance counts from
    // the outer edge.
    QCOMPARE(placed.right(), free.right() - TwipsToPixels(125));
    QCOMPARE(placed.bottom(), free.bottom() - TwipsToPixels(25));
    frmQVCountdown::Unload();
}

QTEST_MAIN(tst_StatusPrompt)
#include "tst_statusprompt.moc"
