#pragma once

#include "modQVMainLists.h"

#include <QString>

// The application module: the tray menu logic, the chat procedures and small helpers.
namespace modQVMain
{

// The tray tip that marks an outage shown to the user.
inline QString ServerUnavailableTip()
{
    return QStringLiteral("Quorvane Server Unavailable");
}

// Rebuilds the tray menu and tip: the outage form when blnServerUnavailable is true, the
// server has never answered or the network test fails; otherwise the status menu and the
// "Not Logged In" or user's status tip.
void BuildMenuItems(bool blnServerUnavailable);

// Closes the chat connection; unless the program is exiting, shows the user offline on the
// board.
void ChatDisconnect();

// Ends the program: leaves the event loop, or exits at once when none is running yet.
void EndProgram();

} // namespace modQVMain
