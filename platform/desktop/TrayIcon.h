#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace desktop
{

// An icon in the desktop's tray, or only its state where the desktop has no tray: the tip and
// whether it is up are kept either way, and the icon goes up with the first Show once a tray
// is there. A window that holds the input (a modal one) leaves the icon its clicks and its
// menu, whatever kind of tray draws it.
class TrayIcon : public QObject
{
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The menu of the icon (owned by the caller).
    void SetMenu(QMenu* menu);
    // Puts up (or changes) the icon with this image and tip.
    void Show(const QIcon& image, const QString& tip);
    void SetTip(const QString& tip);
    void Hide();

    // A short notice beside the icon (nothing where the desktop has no tray).
    void ShowMessage(const QString& title, const QString& text);
    // Called with the click on the icon: a left click, a double click or a middle click.
    enum class Click { Left, Double, Middle };
    void SetClickHandler(std::function<void(Click)> handler) { m_clicked = std::move(handler); }
    // Whether the desktop has a tray to put the icon in.
    static bool Available();
    // Called with the new answer of Available() when the desktop's tray comes or goes (looked
    // at every two seconds; Qt announces neither).
    void SetAvailabilityHandler(std::function<void(bool)> handler);
    // Where the icon is on the screen; empty where that is not known.
    QRect Geometry() const;
    // Where the program's shown icons are, together; empty where that is not known.
    static QRect ShownIconsArea();

    QString Tip() const { return m_tip; }
    bool IsShown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureIcon();

    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QString m_tip;
    QIcon m_image;
    bool m_shown = false;
    std::function<void(Click)> m_clicked;
    std::function<void(bool)> m_availabilityChanged;
    bool m_available = false;
};

} // namespace desktop
