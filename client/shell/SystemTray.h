#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

// The tray icon, or only its state where the desktop has no tray: the tip and image are kept
// either way, so the program reads back what it set.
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

    QString Tip() const { return m_tip; }
    Image CurrentImage() const { return m_image; }
    bool IsShown() const { return m_shown; }

    static QIcon ImageIcon(Image image);

private:
    void ensureIcon();

    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QString m_tip;
    Image m_image = Normal;
    bool m_shown = false;
};
