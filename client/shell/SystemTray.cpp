#include "SystemTray.h"

#include "TrayIcon.h"

#include <QPainter>
#include <QPixmap>

SystemTray::SystemTray(QObject* parent) : QObject(parent), m_icon(new desktop::TrayIcon(this)) {}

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

void SystemTray::SetMenu(QMenu* menu)
{
    m_icon->SetMenu(menu);
}

void SystemTray::Show(Image image, const QString& tip)
{
    m_image = image;
    m_icon->Show(ImageIcon(image), tip.left(MaxTipLength));
}

void SystemTray::SetTip(const QString& tip)
{
    m_icon->SetTip(tip.left(MaxTipLength));
}

void SystemTray::Remove()
{
    m_icon->Hide();
}

QString SystemTray::Tip() const
{
    return m_icon->Tip();
}

bool SystemTray::IsShown() const
{
    return m_icon->IsShown();
}

void SystemTray::ShowMessage(const QString& title, const QString& text)
{
    m_icon->ShowMessage(title, text);
}

void SystemTray::SetClickHandler(std::function<void(bool blnDouble)> handler)
{
    m_icon->SetClickHandler([handler = std::move(handler)](desktop::TrayIcon::Click click) {
        if (click != desktop::TrayIcon::Click::Middle)
            handler(click == desktop::TrayIcon::Click::Double);
    });
}

bool SystemTray::Available()
{
    return desktop::TrayIcon::Available();
}

void SystemTray::SetAvailabilityHandler(std::function<void(bool blnAvailable)> handler)
{
    m_icon->SetAvailabilityHandler(std::move(handler));
}

QRect SystemTray::Geometry() const
{
    return m_icon->Geometry();
}
