#include "frmQVAutoStatusSignOut.h"

#include "QVCancelRole.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

const QChar kQuote(u'"');

} // namespace

frmQVAutoStatusSignOut::frmQVAutoStatusSignOut()
{
    setObjectName(QStringLiteral("frmQVAutoStatusSignOut"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetFormTag(this, QStringLiteral("MODAL"));
    setFixedSize(TwipsToPixels(4410), TwipsToPixels(1635));

    auto* logo = new QLabel(this);
    logo->setPixmap(QApplication::windowIcon().pixmap(TwipsToPixels(480)));
    Place(logo, 465, 180, 480, 480);
    lblPrompt = new QLabel(this);
    lblPrompt->setTextFormat(Qt::PlainText);
    Place(lblPrompt, 1050, 180, 2895, 585);
    cmdYes = new QPushButton(QStringLiteral("&Yes"), this);
    Place(cmdYes, 663, 870, 1250, 450);
    cmdNo = new QPushButton(QStringLiteral("&No"), this);
    Place(cmdNo, 2498, 870, 1250, 450);
    lblTimeout = new QLabel(this);
    lblTimeout->setTextFormat(Qt::PlainText);
    Place(lblTimeout, 30, 1410, 3345, 195);
    lblTimeoutDuration = new QLabel(this);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblTimeoutDuration->setFont(bold);
    lblTimeoutDuration->setAlignment(Qt::AlignCenter);
    Place(lblTimeoutDuration, 3405, 1395, 315, 225);
    lblTimeoutSeconds = new QLabel(this);
    Place(lblTimeoutSeconds, 3750, 1410, 645, 195);
    tmrTimeout = new QTimer(this);

    connect(cmdYes, &QPushButton::clicked, this, &frmQVAutoStatusSignOut::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmQVAutoStatusSignOut::cmdNo_Click);
    new QVCancelRole(this, cmdNo);
    connect(tmrTimeout, &QTimer::timeout, this, &frmQVAutoStatusSignOut::tmrTimeout_Timer);
}

void frmQVAutoStatusSignOut::cmdYes_Click()
{
    blnKeepStatus = false;
    close();
}

void frmQVAutoStatusSignOut::cmdNo_Click()
{
    close();
}

bool frmQVAutoStatusSignOut::LoadForm(bool blnSignOut)
{
    QPointer<frmQVAutoStatusSignOut> form = &Form();
    form->SetUp(blnSignOut);
    bool keep = true;
    connect(form, &QDialog::finished, form, [&keep, &form] { keep = form->blnKeepStatus; });
    form->exec();
    return keep;
}

void frmQVAutoStatusSignOut::SetUp(bool blnSignOut)
{
    const QVSettings& settings = QVMain::Settings();
    tmrTimeout->stop();
    tmrTimeout->setInterval(1000);
    setWindowTitle(QStringLiteral("Change Quorvane Status to ") + kQuote +
                   (blnSignOut ? QStringLiteral("Out") : QStringLiteral("In")) + kQuote +
                   QLatin1Char('?'));
    // The question's two lines: a label breaks its text at a line feed, not at a lone
    // carriage return.
    lblPrompt->setText(QStringLiteral("Would you like Quorvane to change your") +
                       QLatin1Char('\n') + QStringLiteral("Status from ") + kQuote +
                       QVMain::ActiveStatus().StatusText + kQuote + QStringLiteral(" to ") +
                       kQuote +
                       QVMain::Functions().GetStatusName(blnSignOut ? settings.OutStatusSys
                                                                    : settings.InStatusSys) +
                       kQuote + QLatin1Char('?'));
    // The seconds left wait in the timer's Tag.
    tmrTimeout->setProperty("Tag", QString::number(settings.AutoStatusTimeoutDuration));
    const bool countdown = settings.AutoStatusTimeout && settings.AutoStatusTimeoutDuration > 0;
    QPushButton* first = settings.AutoStatusTimeoutAccept || !countdown ? cmdYes : cmdNo;
    first->setDefault(true);
    setTabOrder(first, first == cmdYes ? cmdNo : cmdYes);
    if (countdown) {
        lblTimeout->setText(
            QStringLiteral("This screen will automatically select ") + kQuote +
            (settings.AutoStatusTimeoutAccept ? QStringLiteral("Yes") : QStringLiteral("No")) +
            kQuote + QStringLiteral(" after"));
        ShowSecondsLeft(settings.AutoStatusTimeoutDuration);
        tmrTimeout->start();
    }
    lblTimeout->setVisible(countdown);
    lblTimeoutDuration->setVisible(countdown);
    lblTimeoutSeconds->setVisible(countdown);
    FitToTexts();
    blnKeepStatus = true;
}

void frmQVAutoStatusSignOut::FitToTexts()
{
    // The design's places, widened and heightened where the desktop's font needs more room:
    // the question's two lines and the countdown line whole, the buttons kept in the middle.
    const int designWidth = TwipsToPixels(4410);
    const QFontMetrics prompt = lblPrompt->fontMetrics();
    int longest = 0;
    for (const QString& line : lblPrompt->text().split(u'\n'))
        longest = std::max(longest, prompt.horizontalAdvance(line));
    const QFontMetrics timeout = lblTimeout->fontMetrics();
    const int lineHeight = std::max(TwipsToPixels(195), timeout.height());
    const int timeoutWidth =
        std::max(TwipsToPixels(3345), timeout.horizontalAdvance(lblTimeout->text()) + 2);
    const int durationLeft = TwipsToPixels(30) + timeoutWidth + TwipsToPixels(30);
    const int secondsLeft = durationLeft + TwipsToPixels(315) + TwipsToPixels(30);
    const int secondsWidth = std::max(
        TwipsToPixels(645),
        lblTimeoutSeconds->fontMetrics().horizontalAdvance(QStringLiteral("seconds.")) + 2);
    const int promptWidth = std::max(TwipsToPixels(2895), longest + 2);
    const int width = std::max({designWidth, TwipsToPixels(1050) + promptWidth + TwipsToPixels(465),
                                secondsLeft + secondsWidth + TwipsToPixels(15)});
    const int shift = (width - designWidth) / 2;

    lblPrompt->setGeometry(TwipsToPixels(1050), TwipsToPixels(180), promptWidth,
                           std::max(TwipsToPixels(585), 2 * prompt.lineSpacing()));
    cmdYes->move(TwipsToPixels(663) + shift, cmdYes->y());
    cmdNo->move(TwipsToPixels(2498) + shift, cmdNo->y());
    lblTimeout->setGeometry(TwipsToPixels(30), TwipsToPixels(1410), timeoutWidth, lineHeight);
    lblTimeoutDuration->setGeometry(
        durationLeft, TwipsToPixels(1395), TwipsToPixels(315),
        std::max(TwipsToPixels(225), lblTimeoutDuration->fontMetrics().height()));
    lblTimeoutSeconds->setGeometry(secondsLeft, TwipsToPixels(1410), secondsWidth, lineHeight);
    setFixedSize(width, std::max(TwipsToPixels(1635),
                                 lblTimeoutDuration->geometry().bottom() + TwipsToPixels(30)));
}

void frmQVAutoStatusSignOut::tmrTimeout_Timer()
{
    const int secondsLeft = tmrTimeout->property("Tag").toString().toInt() - 1;
    tmrTimeout->setProperty("Tag", QString::number(secondsLeft));
    if (secondsLeft > 0) {
        ShowSecondsLeft(secondsLeft);
        return;
    }
    tmrTimeout->stop();
    if (QVMain::Settings().AutoStatusTimeoutAccept)
        cmdYes->click();
    else
        cmdNo->click();
}

void frmQVAutoStatusSignOut::ShowSecondsLeft(int seconds)
{
    lblTimeoutDuration->setText(QString::number(seconds));
    lblTimeoutSeconds->setText(seconds == 1 ? QStringLiteral("second.")
                                            : QStringLiteral("seconds."));
}
