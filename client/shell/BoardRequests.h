#pragma once

// Answers what every board asks of the shell: its tool bar, menus and window commands, and the
// double-click on its name panel. Called once at start-up by ConnectClientEvents.
void ConnectBoardRequests();
