#include "SystemTray.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

SystemTray::SystemTray(QObject* parent) : QObject(parent) {}

QIcon SystemTray::ImageIcon(Image image)
{
    QColor colour;
    switch (image) {
    case In:
        colour = QColor(0x2e, 0xa0, 0x43);
        break;
    case Out:
        colour = QColor(0xc6, 0x28, 0x28);
        break;
    case Unavailable:
        colour = QColor(0xef, 0xa0, 0x00);
        break;
    case ServerUnavailable:
        colour = QColor(0x80, 0x80, 0x80);
        break;
    default:
        colour = QColor(0x1e, 0x63, 0xb4);
        break;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.end();
    return QIcon(pixmap);
}

void SystemTray::ensureIcon()
{
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = new QSystemTrayIcon(this);
    if (m_menu)
        m_icon->setContextMenu(m_menu);
}

void SystemTray::SetMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void SystemTray::Show(Image image, const QString& tip)
{
    m_image = image;
    m_shown = true;
    ensureIcon();
    if (m_icon) {
        m_icon->setIcon(ImageIcon(image));
        m_icon->show();
    }
    SetTip(tip);
}

void SystemTray::SetTip(const QString& tip)
{
    m_tip = tip.left(MaxTipLength);
    if (m_icon)
        m_icon->setToolTip(m_tip);
}

void SystemTray::Remove()
{
    m_shown = false;
    if (m_icon)
        m_icon->hide();
}
