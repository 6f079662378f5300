#pragma once

#include "QVTipWindow.h"

#include <QPointer>
#include <QString>

class QWidget;

// The tool tip of one control: after Create the whole control is the tip's tool, and its tip
// window shows the title (with its icon) and the text once the mouse has rested on the control
// for DelayTime, for VisibleTime. Style, Centered and the two times take effect at the next
// Create; Icon, Title, colours and TipText also reach a window that exists, as each setter
// says. Colours are platform colour values (red in the low byte); 0 at Create keeps the
// system's colour.
class QVTooltip
{
public:
    QVTooltip() = default;
    ~QVTooltip();
    QVTooltip(const QVTooltip&) = delete;
    QVTooltip& operator=(const QVTooltip&) = delete;

    // 1 a balloon, any other value a rectangle.
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 value) { m_style = value; }
    // Centred below the tool instead of at the mouse.
    bool Centered() const { return m_centered; }
    void SetCentered(bool value) { m_centered = value; }
    // 0 none, 1 information, 2 warning, 3 error. A window takes a new icon at once when the
    // icon is not 0 and the title is not empty.
    qint32 Icon() const { return m_icon; }
    void SetIcon(qint32 value);
    // A window takes a new title at once when the icon is not 0 and the title is not empty.
    QString Title() const { return m_title; }
    void SetTitle(const QString& value);
    // A window takes a new colour at once, 0 included.
    qint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(qint32 value);
    qint32 BackColor() const { return m_backColor; }
    void SetBackColor(qint32 value);
    // Plain text; a window takes it at once.
    QString TipText() const { return m_tipText; }
    void SetTipText(const QString& value);
    // Milliseconds.
    qint32 VisibleTime() const { return m_visibleTime; }
    void SetVisibleTime(qint32 value) { m_visibleTime = value; }
    qint32 DelayTime() const { return m_delayTime; }
    void SetDelayTime(qint32 value) { m_delayTime = value; }

    // Makes a new tip window for the control (replacing one that exists). Answers false
    // whether or not a window was made; callers look at Window().
    bool Create(QWidget* parent);
    // Removes the tip window; nothing when there is none.
    void Destroy();
    // The tip window between Create and Destroy; nullptr otherwise (also once the control is
    // gone).
    QVTipWindow* Window() const { return m_window; }

private:
    qint32 m_style = 0;
    bool m_centered = false;
    qint32 m_icon = 0;
    QString m_title;
    qint32 m_foreColor = 0;
    qint32 m_backColor = 0;
    QString m_tipText;
    qint32 m_visibleTime = 5000;
    qint32 m_delayTime = 500;
    QPointer<QVTipWindow> m_window;
};
