#include "frmQVCalendar.h"

#include "QVTooltip.h"

frmQVCalendar::frmQVCalendar()
{
}

frmQVCalendar::~frmQVCalendar()
{
}

frmQVCalendar& frmQVCalendar::Open(const QVContact& SelectedContact, qint32 CalendarType)
{
    Q_UNUSED(SelectedContact);
    Q_UNUSED(CalendarType);
    return Form();
}

void frmQVCalendar::Form_Load()
{
}

void frmQVCalendar::FillCalendarName(bool blnRefreshCalendar)
{
    Q_UNUSED(blnRefreshCalendar);
}

void frmQVCalendar::cboCalendarName_SelectionChange(int entry)
{
    Q_UNUSED(entry);
}

void frmQVCalendar::SetCalendarCaption()
{
}

void frmQVCalendar::SetViewInstructions()
{
}

void frmQVCalendar::Form_Resize()
{
}

void frmQVCalendar::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(keyCode);
    Q_UNUSED(shift);
}

void frmQVCalendar::Form_Unload()
{
}

void frmQVCalendar::cmdClose_Click()
{
}

void frmQVCalendar::tmrAddingEvent_Timer()
{
}

void frmQVCalendar::StorePendingChange()
{
}

void frmQVCalendar::BuildControls()
{
}

void frmQVCalendar::ConnectControls()
{
}

void frmQVCalendar::resizeEvent(QResizeEvent* event)
{
    Q_UNUSED(event);
}

void frmQVCalendar::keyPressEvent(QKeyEvent* event)
{
    Q_UNUSED(event);
}

void frmQVCalendar::closeEvent(QCloseEvent* event)
{
    Q_UNUSED(event);
}
