#pragma once

#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace forms
{

// The window's default button while it can take Enter: the button the window made its default
// (never one the toolkit promoted), shown and enabled; nullptr when there is none.
QPushButton* DefaultButton(const QWidget* window);

// True for Return or the keypad's Enter with no modifier held.
bool IsPlainEnter(const QKeyEvent& event);

namespace detail
{

// Enter in a window: a focused push button (a tool button too) takes it as its own click, in a
// dialog and in a plain window alike; anywhere else the window's default button takes it. Where
// neither can, the key goes on to the window's own key handling. No button becomes a default by the
// toolkit's rules (a dialog's first button when it has none, a button while it has the focus).
class EnterKey : public QObject
{
public:
    explicit EnterKey(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace detail

} // namespace forms
