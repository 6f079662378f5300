#pragma once

#include "TabLeavingPicker.h"

#include <QDateEdit>
#include <QDateTime>

// The date picker of the windows, in the short date with a four-digit year, a date typed in
// that form (PickerTyping) or chosen from its drop-down. It holds a time of day beside the date
// it shows: the user changes the date and the time stays, so a value set with a time reads back
// with it until the time is cleared.
class QVDatePicker : public TabLeavingPicker<QDateEdit>
{
    Q_OBJECT

public:
    explicit QVDatePicker(QWidget* parent = nullptr);

    QDateTime Value() const;
    void SetValue(const QDateTime& value);
    // Sets the hour, minute and second to 0.
    void ClearTimeOfDay();

private:
    QTime m_time{0, 0};
};
