#pragma once

#include <QList>

class QWidget;

namespace forms
{

// Sets the Tab order of a window's controls to the order given. An entry that takes no focus of
// its own (a frame, a box made of several controls) stands for the controls inside it, in the
// order they had; controls left out keep their places around the ones given.
void SetTabOrder(const QList<QWidget*>& controls);

} // namespace forms
