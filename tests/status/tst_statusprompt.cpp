#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "Screens.h"
#include "StatusFixture.h"
#include "frmQVAutoStatusSignOut.h"
#include "frmQVCountdown.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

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

private:
    // Runs LoadForm; while it waits, `during` acts on the window.
    static bool Ask(bool blnSignOut, const std::function<void(frmQVAutoStatusSignOut&)>& during);

    StatusFixture m_fixture;
};

void tst_StatusPrompt::init()
{
    m_fixture.Reset(QDateTime(QDate(2030, 3, 14), QTime(10, 7), Qt::UTC));
    QVSettings& settings = QVMain::Settings();
    settings.AutoStatusTimeout = false;
    settings.AutoStatusTimeoutDuration = 0;
    settings.AutoStatusTimeoutAccept = false;
    QVMain::ActiveStatus().StatusText = QStringLiteral("Lunch");
}

bool tst_StatusPrompt::Ask(bool blnSignOut,
                           const std::function<void(frmQVAutoStatusSignOut&)>& during)
{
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
    QTest::addColumn<QString>("prompt");

    QTest::newRow("sign-out") << true << int(StatusFixture::Out)
                              << "Change Quorvane Status to \"Out\"?"
                              << "Would you like Quorvane to change your\rStatus from \"Lunch\" "
                                 "to \"Out\"?";
    QTest::newRow("sign-in") << false << int(StatusFixture::Out)
                             << "Change Quorvane Status to \"In\"?"
                             << "Would you like Quorvane to change your\rStatus from \"Lunch\" "
                                "to \"In\"?";
    QTest::newRow("a target outside the list reads Out")
        << true << 99 << "Change Quorvane Status to \"Out\"?"
        << "Would you like Quorvane to change your\rStatus from \"Lunch\" to \"Out\"?";
}

void tst_StatusPrompt::promptTexts()
{
    QFETCH(bool, signOut);
    QFETCH(int, outStatus);
    QFETCH(QString, caption);
    QFETCH(QString, prompt);
    QVMain::Settings().OutStatusSys = outStatus;
    QVMain::Settings().AutoStatusTimeout = true; // without a duration: no countdown
    QString shownCaption;
    QString shownPrompt;
    bool countdownShown = true;
    const bool keep = Ask(signOut, [&](frmQVAutoStatusSignOut& form) {
        shownCaption = form.windowTitle();
        shownPrompt = form.lblPrompt->text();
        countdownShown = form.lblTimeout->isVisible() || form.tmrTimeout->isActive();
        QVERIFY(SaveScreen(form, QStringLiteral("frmQVAutoStatusSignOut")));
        form.cmdNo->click();
    });
    QVERIFY(keep);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownPrompt, prompt);
    QVERIFY(!countdownShown);
}

void tst_StatusPrompt::countdownAnswersByItself_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("shown"); // the number and word before each tick
    QTest::addColumn<bool>("keep");

    QTest::newRow("one second, Yes") << 1 << true << QStringList{"1 second."} << false;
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
        yesIsDefault = form.cmdYes->isDefault();
        // Each tick of the timer, driven here instead of waited for.
        while (frmQVAutoStatusSignOut::IfLoaded() && form.isVisible()) {
            seen.append(form.lblTimeoutDuration->text() + u' ' + form.lblTimeoutSeconds->text());
            form.tmrTimeout_Timer();
        }
    });
    QCOMPARE(answer, keep);
    QCOMPARE(seen, shown);
    QCOMPARE(yesIsDefault, accept);
    QCOMPARE(lead, QStringLiteral("This screen will automatically select \"") +
                       (accept ? QStringLiteral("Yes") : QStringLiteral("No")) +
                       QStringLiteral("\" after"));
}

void tst_StatusPrompt::userAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keep");
    QTest::newRow("Yes") << "yes" << false;
    QTest::newRow("Enter answers Yes") << "enter" << false;
    QTest::newRow("No") << "no" << true;
    QTest::newRow("Esc") << "esc" << true;
    QTest::newRow("close box") << "close" << true;
}

void tst_StatusPrompt::userAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, keep);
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
    QTest::newRow("within 30 s, red and blinking") << 600 << 20 << "20" << true << true;
    QTest::newRow("5 % of two hours") << 7200 << 359 << "5:59" << true << true;
    QTest::newRow("before 5 % of two hours") << 7200 << 400 << "6:40" << false << false;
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
    const QDateTime returning = now.addSecs(remaining > 0 ? remaining + 1 : remaining);
    const QDateTime updated = returning.addSecs(-span);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    frmQVCountdown& countdown = frmQVCountdown::Form();
    countdown.LoadForm(QStringLiteral("4"), returning.toString(format), updated.toString(format));
    QCOMPARE(countdown.lblCountdown->text(), text);
    QCOMPARE(countdown.lblCountdown->styleSheet().contains(QLatin1String("red")), red);
    QCOMPARE(countdown.tmrFlash->isActive(), blinking);
    QVERIFY(countdown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (remaining == 600)
        QVERIFY(SaveScreen(countdown, QStringLiteral("frmQVCountdown")));
    frmQVCountdown::Unload();
}

QTEST_MAIN(tst_StatusPrompt)
#include "tst_statusprompt.moc"
