#pragma once

class QWidget;

namespace desktop
{

// Puts a window into the topmost band of the stacking order, or back out of it, without moving
// or sizing it; a shown window stays shown.
void SetStaysOnTop(QWidget* window, bool onTop);
bool StaysOnTop(const QWidget* window);

// Brings a window to the front: shown, restored when it was minimised (maximised or full
// screen as before), raised above the other windows and given the keyboard. While a modal
// window keeps the input from it, that window is restored and raised above it in turn.
void BringToFront(QWidget* window);

// Enables or disables a window's close box. While it is disabled, the close requests of the
// window manager and the user (the title bar, Alt+F4) are refused; the program's own close()
// still closes the window.
void SetCloseButtonEnabled(QWidget* window, bool enabled);
bool CloseButtonEnabled(const QWidget* window);

} // namespace desktop
