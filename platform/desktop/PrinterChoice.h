#pragma once

class QPrinter;
class QWidget;

namespace desktop
{

// The program's current printer: the system's default until the user chooses another.
QPrinter& CurrentPrinter();

// Shows the printer choice owned by `owner`, starting from the current printer. On OK the
// choice (printer, copies, orientation, colour mode, duplex, paper source and size) becomes
// current and the answer is true; on cancel, or without a screen, false.
bool SelectPrinter(QWidget* owner);

} // namespace desktop
