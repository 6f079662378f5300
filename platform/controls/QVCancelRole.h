#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// The button that Esc presses in a window, and the only thing Esc does there. The window hands
// the role to a button, moves it to another or takes it away; while no enabled, shown button
// holds it, Esc does nothing (a dialog does not close on it); a button on a tab page that is
// not the current one counts as shown. A dialog holding a role closes through its close event:
// its reject() calls close(), never a button's click.
class QVCancelRole : public QObject
{
    Q_OBJECT

public:
    explicit QVCancelRole(QWidget* window, QPushButton* button = nullptr);

    // The role of the window, or nullptr when it has none.
    static QVCancelRole* Of(const QWidget* window);

    QPushButton* Button() const { return m_button; }
    void SetButton(QPushButton* button) { m_button = button; }
    // True while Esc presses the button.
    bool Armed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPushButton> m_button;
};
