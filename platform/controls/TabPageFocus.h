#pragma once

class QTabWidget;
class QWidget;

namespace controls
{

// A control that takes input (a box, a list, a combo, an option, a check box): not a push or
// tool button, nor the strip of a tab container.
bool TakesInput(const QWidget* widget);

// Gives the focus to the page's first input control in the window's tab order (enabled, shown,
// taking Tab); false when the page holds none.
bool FocusFirstControlOf(QWidget* page);

// A tab widget as the index-tab control: its strip takes no focus, so the window's first focus
// is the first input control of the page shown, and each page brought forward by the user (a
// click, Ctrl+Tab) gives the focus to its first input control.
void FocusIntoTabPages(QTabWidget& tabs);

} // namespace controls
