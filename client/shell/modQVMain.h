#pragma once

#include "modQVMainLists.h"

#include <QString>

// The application module: start-up, the tray menu logic, rights and view options, the chat
// procedures and small helpers.
namespace modQVMain
{

// The tray tip that marks an outage shown to the user.
inline QString ServerUnavailableTip()
{
    return QStringLiteral("Quorvane Server Unavailable");
}

// Start-up: one instance per user and display, the tray icon, the settings, the splash, the
// version check, the update offer and the sign-in; then the event loop. Answers the exit code.
int Main();

// Rebuilds the tray menu and tip: the outage form when blnServerUnavailable is true, the
// server has never answered or the network test fails; otherwise the status menu and the
// "Not Logged In" or user's status tip.
void BuildMenuItems(bool blnServerUnavailable);

// Enables, shows and hides the tray entries and board controls that depend on the sign-in,
// the connection and the user's rights; signed off or offline it also closes the user's
// windows.
void ManageApplicationSecurity(bool blnSignedOff);

// Applies the lock-down options and full-screen mode to the board (when loaded) and the tray.
void ApplyViewOptions();
// With HideMyStatus set, disables the tray's entries that change the user's own status.
void LockStatusItems();

// Connects the chat unless the organisation or the user has it switched off.
void ChatConnect(bool blnFlag);
// The chat server accepted the connection: the user shows online.
void SetChatConnected();
// Closes the chat connection; unless the program is exiting, shows the user offline on the
// board.
void ChatDisconnect();
// Chat off and the polling timers stopped (calendar sync, network check, idle, status poll and
// the board's refresh), as after a request that finally failed.
void StopPolling();
// The polling timers StopPolling stopped run again, the loaded board's refresh with them.
void StartPolling();
// "Chat: Offline", with the rule that keeps chat off where one does (the organisation's
// switch, no chat server named).
QString ChatOfflineText();
// The board's chat panel after its status bar was refreshed: the offline text says why.
void ShowChatOfflineReason();

// Ends the program: leaves the event loop, or exits at once when none is running yet.
void EndProgram();

} // namespace modQVMain
