#pragma once

class QWidget;

// Deletes a closed window once no gateway request waits. A request waits with events running,
// so a window closed meanwhile may still be running the code that waits for it.
void UnloadWhenIdle(QWidget* window);
