#include "CalendarItemTag.h"
#include "QVCalendarRequests.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "Twips.h"
#include "ctDays.h"
#include "frmQVCalendar.h"

#include <QMenu>
#include <QTimer>

namespace
{

// The item under a point given in twips; 0 for none.
int ItemAtTwips(const ::ctDays& days, float x, float y)
{
    return days.ItemAt(qRound(x / PixelsToTwips(1)), qRound(y / PixelsToTwips(1)));
}

} // namespace

void frmQVCalendar::ctDays_FirstDraw()
{
    ctDays->SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
    for (int part = 1; part <= 5; ++part)
        ctDays->SetPartFontName(part, QStringLiteral("Verdana"));
    ctDays->SetLayoutSettings(3, 2, 1);
    ctDays->SetDisplaySetting(1);
    ctDays->SetTopTime(420);
    if (CurrentCalendarType == 1) {
        ctDays->SetPaleColor(strColorResourceLight);
        ctDays->SetDeepColor(strColorResourceDark);
    } else {
        ctDays->SetPaleColor(strColorStatusLight);
        ctDays->SetDeepColor(strColorStatusDark);
    }
}

void frmQVCalendar::ctDays_KeyPress(int& keyCode)
{
    if (keyCode == 13)
        keyCode = 0;
}

void frmQVCalendar::ctDays_MouseDown(int& button, int shift, float x, float y)
{
    Q_UNUSED(shift);
    if (blnSavingItem) {
        ctDays->SetReset(true);
        return;
    }
    const int item = ItemAtTwips(*ctDays, x, y);
    if (item > 0) {
        const CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(item));
        if (!CheckSecurity(tag.ContactSys.value_or(0), 0)) {
            ctDays->CancelEdit();
            ctDays->SetItemLock(item, true);
            return;
        }
    }
    if (button == 2) {
        if (item > 0 && item == ctDays->SelectedItem()) {
            mnuCalendarPopup->popup(ctDays->MenuPosition());
            blnShowPopupMenu = false;
            return;
        }
        if (item > 0) {
            blnShowPopupMenu = true;
            ctDays->SetSelectedItem(item);
        } else {
            ctDays->SetSelectedItem(0);
        }
        return;
    }
    blnShowPopupMenu = false;
}

void frmQVCalendar::ctDays_MouseMove(int& button, int shift, float x, float y)
{
    Q_UNUSED(shift);
    const int item = ItemAtTwips(*ctDays, x, y);
    if (button == 0 && item > 0)
        QVCalendarRequests::Current().HoverToolTip(
            item, ctDays->ItemText2(item) + QLatin1Char('\n') + ctDays->ItemText(item));
    else
        QVCalendarRequests::Current().HoverToolTip(-1, QString());
}

void frmQVCalendar::ctDays_ItemSelected(int item)
{
    const QString tagText = ctDays->ItemTag(item);
    if (tagText.isEmpty()) {
        blnShowPopupMenu = false;
        return;
    }
    const CalendarItemTag tag = CalendarItemTag::Parse(tagText);
    if (!CheckSecurity(tag.ContactSys.value_or(0), 0)) {
        blnShowPopupMenu = false;
        return;
    }
    if (CurrentCalendarType == 1 && tag.EventSys.value_or(0) > 0) {
        strSavedDescription = ctDays->ItemText(item);
        ctDays->SetItemText(item, ctDays->ItemText2(item));
        ctDays->SetItemText2(item, QString());
        blnItemChanged = false;
        blnEventNameShown = true;
    }
    if (blnShowPopupMenu)
        mnuCalendarPopup->popup(ctDays->MenuPosition());
    if (tag.MultiDay.value_or(false))
        ctDays->SetSelectedItem(0);
    blnShowPopupMenu = false;
}

void frmQVCalendar::ctDays_ItemDblClick(int item)
{
    const CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(item));
    if (!CheckSecurity(tag.ContactSys.value_or(0), qint16(item)))
        return;
    if (CurrentCalendarType == 1) {
        if (blnEventNameShown) {
            ctDays->SetItemText2(item, ctDays->ItemText(item));
            ctDays->SetItemText(item, strSavedDescription);
            strSavedDescription.clear();
            blnEventNameShown = false;
        }
        qint32 lngEventSys = tag.EventSys.value_or(0);
        OpenItemEditor(false, 0, lngEventSys, false);
    } else {
        OpenStatusScreen(item, false);
    }
}

void frmQVCalendar::ctDays_ItemEditBegins(int item)
{
    if (blnSavingItem) {
        ctDays->SetReset(true);
        return;
    }
    if (item <= 0)
        return;
    const CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(item));
    if (!CheckSecurity(tag.ContactSys.value_or(0), qint16(item))) {
        ctDays->CancelEdit();
        ctDays->SetItemLock(item, true);
        blnShowPopupMenu = false;
    }
}

void frmQVCalendar::ctDays_ItemChanged(int item, int what)
{
    Q_UNUSED(what);
    blnItemChanged = true;
    intChangedItem = qint16(item);
}

void frmQVCalendar::ctDays_ItemEditEnds(int item)
{
    if (blnItemRemoved) {
        blnItemRemoved = false;
        return;
    }
    if (CurrentCalendarType == 1 && blnEventNameShown) {
        const bool changed = blnItemChanged;
        ctDays->SetItemText2(item, ctDays->ItemText(item));
        ctDays->SetItemText(item, strSavedDescription);
        strSavedDescription.clear();
        blnItemChanged = changed;
        blnEventNameShown = false;
    }
    if (blnItemChanged) {
        blnItemChanged = false;
        blnSavingItem = true;
        int nIndex = item;
        UpdateAppointment(nIndex, ctDays->ItemStart(item), ctDays->ItemEnd(item), false);
        blnSavingItem = false;
    }
    ctDays->setFocus();
}

void frmQVCalendar::ctDays_ItemMoved(int item, const QString& text, int startMinute, int endMinute)
{
    Q_UNUSED(text);
    int nIndex = item;
    UpdateAppointment(nIndex, startMinute, endMinute, false);
}

void frmQVCalendar::ctDays_ItemTyped(int item, int startMinute, int endMinute, int flag)
{
    Q_UNUSED(startMinute);
    Q_UNUSED(endMinute);
    if (tmrAddingEvent->isActive() || flag != 0)
        return;
    tmrAddingEvent->start();
    const qint32 lngContactSys = SelectedContact.ContactSys;
    if (CurrentCalendarType == 1) {
        ctDays->SetItemTag(item, CalendarItemTag::TypedEvent(lngContactSys).Text());
    } else {
        const qint32 lngOutStatusSys = QVMain::Settings().OutStatusSys;
        ctDays->SetItemTag(item,
                           CalendarItemTag::TypedStatus(lngOutStatusSys, lngContactSys).Text());
        ctDays->SetItemText2(item, QVMain::Functions().GetStatusName(lngOutStatusSys));
    }
    ctDays->SetItemKey(item, QStringLiteral("0"));
}
