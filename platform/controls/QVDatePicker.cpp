#include "QVDatePicker.h"

#include "PickerTyping.h"
#include "RegionalFormats.h"

QVDatePicker::QVDatePicker(QWidget* parent) : TabLeavingPicker<QDateEdit>(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(text::ShortDateFormat(QLocale()));
    controls::PickerTyping::Install(this);
}

QDateTime QVDatePicker::Value() const
{
    return QDateTime(date(), m_time, Qt::UTC);
}

void QVDatePicker::SetValue(const QDateTime& value)
{
    m_time = value.time();
    setDate(value.date());
}

void QVDatePicker::ClearTimeOfDay()
{
    m_time = QTime(0, 0);
}
