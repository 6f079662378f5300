#pragma once

#include <functional>

class QLineEdit;

namespace admin
{

// The box selects its whole text whenever it gets the focus (after the click that gave it);
// onLeave, when given, runs when the focus goes to another control of the window.
void SelectAllOnFocus(QLineEdit* box, std::function<void()> onLeave = {});

} // namespace admin
