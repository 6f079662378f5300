#pragma once

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace desktop
{

// The program's current printer: the system's default until the user chooses another. Where
// the system has no printer it is a PDF printer without a file, on which printing cannot start.
QPrinter& CurrentPrinter();

// Shows the printer choice owned by `owner`, starting from the current printer. On OK the
// choice (printer, copies, orientation, colour mode, duplex, paper source and size) becomes
// current and the answer is true; on cancel, or without a screen, false.
bool SelectPrinter(QWidget* owner);

// Begins `painter` on a printer or other page device. When printing cannot start (no printer,
// or the printer or its file refuses the job) the user is told so in a message box and the
// answer is false.
bool BeginPrint(QPainter& painter, QPagedPaintDevice& device);

// Prints a text document on `printer`; where no printer is available the user is told so, as
// BeginPrint tells, and the answer is false.
bool PrintDocument(const QTextDocument& document, QPrinter& printer);

} // namespace desktop
