// Board members whose windows and controls are not built yet: each answers as a board with
// nothing to show.

#include "frmQVView.h"

void frmQVView::OpenCalendarRequest(const QVContact& SelectedContact, qint32 CalendarType)
{
    Q_UNUSED(SelectedContact);
    Q_UNUSED(CalendarType);
}

void frmQVView::UpdateNoteCount() {}

void frmQVView::DisplayOutput(QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                              qint32 lngMessageColor)
{
    Q_UNUSED(objChatMessage);
    Q_UNUSED(lngUserNameColor);
    Q_UNUSED(lngMessageColor);
}

void frmQVView::SearchContacts(bool blnDontChangeContact)
{
    Q_UNUSED(blnDontChangeContact);
}

void frmQVView::BuildGuestLog() {}
