#include "QVTimePicker.h"

#include "PickerTyping.h"

QVTimePicker::QVTimePicker(QWidget* parent) : TabLeavingPicker<QTimeEdit>(parent)
{
    setDisplayFormat(controls::PickerDisplayFormat(QStringLiteral("hh:mm tt")));
    controls::PickerTyping::Install(this);
}
