#pragma once

// Subscribes the tray, the main window and the other windows to what the gateway and the
// records announce. Called once at start-up, before the first request; calling it again
// changes nothing.
void ConnectClientEvents();
