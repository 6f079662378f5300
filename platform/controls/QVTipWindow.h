#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// The window of a QVTooltip: a frameless tip, a balloon or a rectangle, that watches its tool
// (the control, and the viewport of a scrolling control) for the mouse. It shows after the
// mouse has rested on the tool for the delay, hides after the visible time, when the mouse
// leaves or presses, and shows again after the next rest. It goes when its tool goes.
class QVTipWindow : public QWidget
{
    Q_OBJECT

public:
    QVTipWindow(QWidget* tool, bool balloon, bool centered);

    QWidget* Tool() const { return m_tool; }
    bool Balloon() const { return m_balloon; }
    bool Centered() const { return m_centered; }

    // The icon shows only beside a non-empty title.
    void SetTitle(qint32 icon, const QString& title);
    QString TitleText() const { return m_title; }
    qint32 TitleIcon() const { return m_icon; }
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    // An invalid colour is the system's.
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return m_textColor; }
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    void SetTimes(int visibleMs, int delayMs);
    int VisibleTime() const { return m_visible.interval(); }
    int DelayTime() const { return m_delay.interval(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTip();
    void hideTip();
    void place();
    void applyLook();

    QPointer<QWidget> m_tool;
    bool m_balloon;
    bool m_centered;
    qint32 m_icon = 0;
    QString m_title;
    QString m_text;
    QColor m_textColor;
    QColor m_backColor;
    QTimer m_delay;
    QTimer m_visible;
    QLabel* m_iconLabel;
    QLabel* m_titleLabel;
    QLabel* m_textLabel;
};
