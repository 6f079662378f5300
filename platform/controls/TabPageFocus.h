#pragma once

class QTabWidget;
class QWidget;

namespace controls
{

// Gives the focus to the first control of the page in the window's tab order (enabled, shown,
// taking Tab); false when the page holds none.
bool FocusFirstControlOf(QWidget* page);

// A tab widget as the index-tab control: its strip takes no focus, so the window's first focus
// is the first control of the page shown, and each page brought forward by the user (a click,
// Ctrl+Tab) gives the focus to its first control.
void FocusIntoTabPages(QTabWidget& tabs);

} // namespace controls
