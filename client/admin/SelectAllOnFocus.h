#pragma once

#include <functional>

class QLineEdit;

namespace admin
{

// onEnter runs whenever the box gets the focus, once the event that gave it (a click) is done;
// onLeave, when given, runs when the focus goes to another control of the window.
void OnFocusChange(QLineEdit* box, std::function<void()> onEnter, std::function<void()> onLeave);

// The box selects its whole text whenever it gets the focus (after the click that gave it);
// onLeave as above.
void SelectAllOnFocus(QLineEdit* box, std::function<void()> onLeave = {});

} // namespace admin
