#include "PopupNotify.h"

#include "TrayClearance.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace controls
{

PopupNotify::PopupNotify(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("NotificationsPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    QFont font = m_label->font();
    font.setPointSize(10);
    font.setBold(false);
    font.setUnderline(false);
    m_label->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);

    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    connect(m_displayTimer, &QTimer::timeout, this, &PopupNotify::Close);
    m_forceOffTimer = new QTimer(this);
    m_forceOffTimer->setSingleShot(true);
    m_forceOffTimer->setInterval(ForceOffAfter);
    connect(m_forceOffTimer, &QTimer::timeout, this, &PopupNotify::Close);
}

bool PopupNotify::Post(const Notice& notice)
{
    if (!m_onScreen) {
        ShowNow(notice);
        return true;
    }
    if (notice.toolTipText == m_current.toolTipText)
        return false;
    m_waiting.append(notice);
    if (!m_forceOffTimer->isActive())
        m_forceOffTimer->start();
    return true;
}

void PopupNotify::Close()
{
    m_displayTimer->stop();
    m_forceOffTimer->stop();
    if (!m_onScreen)
        return;
    m_onScreen = false;
    hide();
    emit Hidden();
    if (!m_waiting.isEmpty())
        ShowNow(m_waiting.takeFirst());
}

bool PopupNotify::Withdraw(const QString& toolTipText)
{
    const qsizetype dropped = m_waiting.removeIf(
        [&toolTipText](const Notice& notice) { return notice.toolTipText == toolTipText; });
    if (m_waiting.isEmpty())
        m_forceOffTimer->stop();
    if (!m_onScreen || m_current.toolTipText != toolTipText)
        return dropped > 0;
    Close();
    return true;
}

void PopupNotify::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit Clicked();
}

void PopupNotify::ShowNow(const Notice& notice)
{
    m_current = notice;
    QString text = notice.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    m_label->setText(text);
    setToolTip(notice.toolTipTitle.isEmpty() ? notice.toolTipText
                                             : notice.toolTipTitle + u'\n' + notice.toolTipText);
    adjustSize();
    PlaceInCorner();
    m_onScreen = true;
    show();
    emit Shown();
    if (notice.displayTime >= 0)
        m_displayTimer->start(notice.displayTime);
    if (!m_waiting.isEmpty())
        m_forceOffTimer->start();
}

void PopupNotify::PlaceInCorner()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = desktop::WorkAreaClearOfTray(screen);
    move(area.right() - width() - 8, area.bottom() - height() - 8);
}

} // namespace controls
