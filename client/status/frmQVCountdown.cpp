#include "frmQVCountdown.h"

#include "QVFunctions.h"
#include "QVMain.h"
#include "RegionalDateTime.h"
#include "TrayClearance.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTimer>

namespace
{

std::optional<QDateTime> TagDate(const QString& strTag, qint16 intField)
{
    bool ok = false;
    const QDateTime value = text::ParseRegionalDateTime(
        QVMain::Functions().ParseString(strTag, QStringLiteral("|"), intField).toString(), &ok);
    return ok ? std::optional<QDateTime>(value) : std::nullopt;
}

bool NearlyOver(qint32 lngTotalSeconds, qint32 lngCountdown)
{
    return lngTotalSeconds * 0.05 >= lngCountdown || lngCountdown <= 30;
}

} // namespace

frmQVCountdown::frmQVCountdown()
{
    setObjectName(QStringLiteral("frmQVCountdown"));
    setWindowTitle(QStringLiteral("Countdown"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(TwipsToPixels(2760), TwipsToPixels(675));
    // White, the colour the transparency keys out, in the palette the label shares.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    lblCountdown = new QLabel(this);
    lblCountdown->setObjectName(QStringLiteral("lblCountdown"));
    lblCountdown->setGeometry(0, 0, TwipsToPixels(2760), TwipsToPixels(690));
    lblCountdown->setTextFormat(Qt::PlainText);

    tmrCountdown = new QTimer(this);
    tmrCountdown->setObjectName(QStringLiteral("tmrCountdown"));
    tmrCountdown->setInterval(1000);
    connect(tmrCountdown, &QTimer::timeout, this, &frmQVCountdown::tmrCountdown_Timer);
    tmrCountdown->start();
    tmrFlash = new QTimer(this);
    tmrFlash->setObjectName(QStringLiteral("tmrFlash"));
    tmrFlash->setInterval(250);
    connect(tmrFlash, &QTimer::timeout, this, &frmQVCountdown::tmrFlash_Timer);
    Form_Load();
}

// The corner of the work area, above the tray's icons where the desktop leaves them inside it.
void frmQVCountdown::PlaceInCorner()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = desktop::WorkAreaClearOfTray(screen);
        move(area.right() + 1 - width() - TwipsToPixels(125),
             area.bottom() + 1 - height() - TwipsToPixels(25));
    }
}

// The window grows to hold its digits in the desktop's font; it keeps to its corner.
void frmQVCountdown::resizeEvent(QResizeEvent* event)
{
    QVForm::resizeEvent(event);
    PlaceInCorner();
}

void frmQVCountdown::Form_Load()
{
    PlaceInCorner();
    lblCountdown->clear();
    QFont font(QStringLiteral("Arial"), 30);
    font.setBold(true);
    lblCountdown->setFont(font);
    // White is see-through, so only the digits show, at opacity 240 of 255.
    const QVFunctions& functions = QVMain::Functions();
    functions.SetFormTransparent(this, 3, 240, 0xFFFFFF);
    functions.ShowOnTop(this, true);
}

void frmQVCountdown::LoadForm(const QString& strStatusSys, const QString& strReturnDateTime,
                              const QString& strUpdatedDateTime)
{
    lblCountdown->clear();
    SetFormTag(this, strStatusSys + QLatin1Char('|') + strReturnDateTime + QLatin1Char('|') +
                         strUpdatedDateTime + QLatin1Char('|'));
    tmrCountdown_Timer();
    show();
}

void frmQVCountdown::tmrCountdown_Timer()
{
    tmrFlash->stop();
    const QString tag = FormTag(this);
    const std::optional<QDateTime> returning = TagDate(tag, 2);
    const std::optional<QDateTime> updated = TagDate(tag, 3);
    if (returning && updated)
        lngTotalSeconds = qint32(updated->secsTo(*returning));
    const qint32 remaining =
        returning ? qint32(QDateTime::currentDateTime().secsTo(*returning)) : 0;
    if (remaining > 0 && NearlyOver(lngTotalSeconds, remaining))
        tmrFlash->start();
    ShowCounterValue(remaining);
}

void frmQVCountdown::ShowCounterValue(qint32 lngCountdown)
{
    QPalette colours = lblCountdown->palette();
    colours.setColor(QPalette::WindowText,
                     NearlyOver(lngTotalSeconds, lngCountdown) ? Qt::red : Qt::black);
    lblCountdown->setPalette(colours);
    lblCountdown->setText(QVMain::Functions().CalculateCounterValue(lngCountdown));
}

void frmQVCountdown::tmrFlash_Timer()
{
    // The blanked text waits in the timer's Tag.
    const QString blanked = tmrFlash->property("Tag").toString();
    if (lblCountdown->text().isEmpty() && !blanked.isEmpty()) {
        lblCountdown->setText(blanked);
        tmrFlash->setProperty("Tag", QString());
    } else if (!lblCountdown->text().isEmpty()) {
        tmrFlash->setProperty("Tag", lblCountdown->text());
        lblCountdown->clear();
    }
}
