#pragma once

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The focus rules of the text boxes, beside QVFunctions::SelectAllText.
namespace focusrule
{

// onEnter runs whenever the box gets the focus from another control of its window (or as the
// window's first), once the event that gave it (a click) is done; onLeave, when given, runs
// when the focus goes to another control of the window. The focus leaving for another window
// or a menu and coming back is neither.
void OnFocusChange(QWidget* box, std::function<void()> onEnter, std::function<void()> onLeave);

// The box selects its whole text whenever it gets the focus (after the click that gave it, so
// the click does not move the caret back), as QVFunctions::SelectAllText does without setting
// the focus itself; onLeave as above.
void SelectAllOnFocus(QLineEdit* box, std::function<void()> onLeave = {});
void SelectAllOnFocus(QPlainTextEdit* box, std::function<void()> onLeave = {});

} // namespace focusrule
