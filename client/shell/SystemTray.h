#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QMenu;

namespace desktop
{
class TrayIcon;
}

// The program's tray icon with its five images (over desktop::TrayIcon, which keeps the state
// where the desktop has no tray, so the program reads back what it set).
class SystemTray : public QObject
{
    Q_OBJECT

public:
    // The images of the tray icon.
    enum Image { Normal = 1, In = 2, Out = 3, Unavailable = 4, ServerUnavailable = 5 };
    static constexpr int MaxTipLength = 64;

    explicit SystemTray(QObject* parent = nullptr);

    void SetMenu(QMenu* menu);
    // Puts up (or changes) the icon with the image and tip; the tip is cut to 64 characters.
    void Show(Image image, const QString& tip);
    void SetTip(const QString& tip);
    void Remove();
    // A short notice beside the icon.
    void ShowMessage(const QString& title, const QString& text);
    // Called with a left click (false) or a double click (true) on the icon.
    void SetClickHandler(std::function<void(bool blnDouble)> handler);
    // Whether the desktop has a tray; without one the main window carries the menu.
    static bool Available();
    // Called when the desktop's tray comes (true) or goes (false).
    void SetAvailabilityHandler(std::function<void(bool blnAvailable)> handler);
    // Where the icon is on the screen; empty where that is not known.
    QRect Geometry() const;

    QString Tip() const;
    Image CurrentImage() const { return m_image; }
    bool IsShown() const;

    static QIcon ImageIcon(Image image);

private:
    desktop::TrayIcon* m_icon;
    Image m_image = Normal;
};
