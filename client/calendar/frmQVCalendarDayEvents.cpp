#include "frmQVCalendar.h"

void frmQVCalendar::ctDays_FirstDraw()
{
}

void frmQVCalendar::ctDays_KeyPress(int& keyCode)
{
    Q_UNUSED(keyCode);
}

void frmQVCalendar::ctDays_MouseDown(int& button, int shift, float x, float y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void frmQVCalendar::ctDays_MouseMove(int& button, int shift, float x, float y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void frmQVCalendar::ctDays_ItemSelected(int item)
{
    Q_UNUSED(item);
}

void frmQVCalendar::ctDays_ItemDblClick(int item)
{
    Q_UNUSED(item);
}

void frmQVCalendar::ctDays_ItemEditBegins(int item)
{
    Q_UNUSED(item);
}

void frmQVCalendar::ctDays_ItemChanged(int item, int what)
{
    Q_UNUSED(item);
    Q_UNUSED(what);
}

void frmQVCalendar::ctDays_ItemEditEnds(int item)
{
    Q_UNUSED(item);
}

void frmQVCalendar::ctDays_ItemMoved(int item, const QString& text, int startMinute, int endMinute)
{
    Q_UNUSED(item);
    Q_UNUSED(text);
    Q_UNUSED(startMinute);
    Q_UNUSED(endMinute);
}

void frmQVCalendar::ctDays_ItemTyped(int item, int startMinute, int endMinute, int flag)
{
    Q_UNUSED(item);
    Q_UNUSED(startMinute);
    Q_UNUSED(endMinute);
    Q_UNUSED(flag);
}
