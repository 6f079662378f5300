#include "TrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace desktop
{

namespace
{

QList<TrayIcon*>& liveIcons()
{
    static QList<TrayIcon*> icons;
    return icons;
}

bool IsIconWindow(const QObject* object)
{
    return object->isWidgetType() &&
           qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

// Every icon window of an XEmbed tray made a transient of the modal window that now holds the
// input, if one does.
void AnchorIconWindows()
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsIconWindow(widget) && widget->windowHandle())
            widget->windowHandle()->setTransientParent(modal);
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent)
{
    liveIcons().append(this);
}

TrayIcon::~TrayIcon()
{
    liveIcons().removeOne(this);
}

// An XEmbed tray shows the icon in a window of the program's own, which a modal window blocks
// as any other: the icon would answer neither a click nor its menu, even with the modal window
// minimised and the icon the way back to it. A window that belongs to the modal one (its
// transient) is not blocked by it, so the icon is made one whenever a modal window blocks it,
// and again once a modal window comes or goes: a modal notice over a minimised modal window
// takes the icon for its own, and when it goes the icon would stay its transient, blocked by
// the window still holding the input (Qt tells the icon nothing while the notice's own owner
// keeps it unblocked). A D-Bus tray's icon is no window of the program's and is never blocked.
bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked && IsIconWindow(watched)) {
        AnchorIconWindows();
    } else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
               watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
               static_cast<QWidget*>(watched)->windowModality() != Qt::NonModal) {
        // Once the modal window's own showing or hiding is done.
        QTimer::singleShot(0, this, &AnchorIconWindows);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::ensureIcon()
{
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    qApp->installEventFilter(this);
    m_icon = new QSystemTrayIcon(this);
    if (m_menu)
        m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (!m_clicked)
                    return;
                if (reason == QSystemTrayIcon::Trigger)
                    m_clicked(Click::Left);
                else if (reason == QSystemTrayIcon::DoubleClick)
                    m_clicked(Click::Double);
                else if (reason == QSystemTrayIcon::MiddleClick)
                    m_clicked(Click::Middle);
            });
}

bool TrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::SetAvailabilityHandler(std::function<void(bool)> handler)
{
    const bool first = !m_availabilityChanged;
    m_availabilityChanged = std::move(handler);
    m_available = Available();
    if (!first)
        return;
    auto* watch = new QTimer(this);
    watch->setInterval(2000);
    connect(watch, &QTimer::timeout, this, [this] {
        const bool available = Available();
        if (available == m_available)
            return;
        m_available = available;
        // A tray that came (back) gets the icon.
        if (available && m_shown)
            Show(m_image, m_tip);
        if (m_availabilityChanged)
            m_availabilityChanged(available);
    });
    watch->start();
}

QRect TrayIcon::Geometry() const
{
    return m_icon && m_shown ? m_icon->geometry() : QRect();
}

QRect TrayIcon::ShownIconsArea()
{
    QRect area;
    for (const TrayIcon* icon : std::as_const(liveIcons()))
        area |= icon->Geometry();
    return area;
}

void TrayIcon::ShowMessage(const QString& title, const QString& text)
{
    if (m_icon && m_shown)
        m_icon->showMessage(title, text, QSystemTrayIcon::Information);
}

void TrayIcon::SetMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void TrayIcon::Show(const QIcon& image, const QString& tip)
{
    m_shown = true;
    m_image = image;
    ensureIcon();
    if (m_icon) {
        m_icon->setIcon(image);
        m_icon->show();
    }
    SetTip(tip);
}

void TrayIcon::SetTip(const QString& tip)
{
    m_tip = tip;
    if (m_icon)
        m_icon->setToolTip(tip);
}

void TrayIcon::Hide()
{
    m_shown = false;
    if (m_icon)
        m_icon->hide();
}

} // namespace desktop
