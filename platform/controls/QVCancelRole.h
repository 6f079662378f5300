#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// The button that Esc presses in a window. The window hands the role to a button, moves it to
// another or takes it away; while no enabled button holds it, Esc does nothing (a dialog does
// not close on it).
class QVCancelRole : public QObject
{
public:
    explicit QVCancelRole(QWidget* window);

    QPushButton* Button() const { return m_button; }
    void SetButton(QPushButton* button) { m_button = button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPushButton> m_button;
};
