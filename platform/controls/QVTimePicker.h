#pragma once

#include "TabLeavingPicker.h"

#include <QTimeEdit>

// The date picker in its time form, "hh:mm tt": a time of day typed in that form or stepped
// by the arrows.
class QVTimePicker : public TabLeavingPicker<QTimeEdit>
{
    Q_OBJECT

public:
    explicit QVTimePicker(QWidget* parent = nullptr);
};
