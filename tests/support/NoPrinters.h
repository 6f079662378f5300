#pragma once

#include <QtGlobal>

// Points the print system (CUPS) at a server that is not there, so that Qt finds no printer, as
// on a machine that has none, whatever printers this machine has: for the tests of what the
// program does where no printer is available. Called before the test's first printer is made.
inline void UsePrintSystemWithoutPrinters()
{
    qputenv("CUPS_SERVER", "/nonexistent/quorvane-tests/cups.sock");
    // The user's own default printer, which CUPS would look for by name.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}
