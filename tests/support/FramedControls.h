#pragma once

#include <QStringList>

class QWidget;

// The shown controls of the window's captioned frames (group boxes) that do not stand wholly
// under the frame's caption and inside its border, each as "frame: control" by object name (a
// control without one by its class and caption).
QStringList ControlsOutsideTheirFrames(QWidget& window);
