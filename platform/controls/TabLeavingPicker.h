#pragma once

#include <QAbstractSpinBox>

// A date or time picker from which Tab and Shift+Tab go to the next or previous control from
// any of its parts, as out of any other box; Left and Right move between its parts
// (PickerTyping).
template <class Edit> class TabLeavingPicker : public Edit
{
public:
    using Edit::Edit;

protected:
    bool focusNextPrevChild(bool next) override
    {
        return QAbstractSpinBox::focusNextPrevChild(next);
    }
};
