#pragma once

#include "QVCalendarItem.h"
#include "QVCollection.h"

#include <QDateTime>
#include <QString>

class SpreadGrid;

// One for the whole program: set when the synchronisation window closes or a running
// synchronisation is cancelled, which stops the run and silences its error frames.
inline bool blnCancelSync = false;

// The mail client's calendar for the synchronisation: the readers of both flavours, which list
// the appointments of a range into colCalendarItems, and the push of one future status.
namespace modOutlookCalendar
{

// The records of the last listing, in listing order, keyed by QVCalendarItem::Key.
QVCollection<QVCalendarItem>& colCalendarItems();
// The number of records when the last listing completed; kept when a listing ends early.
qint32& lngCalendarItemCount();
// Set when the mail client is missing or the user cancelled the choice of a calendar.
bool& blnCancelSelected();
// Whether the last listing read the whole range of a readable calendar.
bool& blnListingComplete();

// The readers read the range of the synchronisation window (QVSyncWindowRequests) and list
// nothing while none is installed.
// The appointments starting from the first day 00:00 up to and including 00:00 after the last:
// not a meeting, or a meeting organised or received that the user has answered; never a
// cancelled one.
void ListCalendarItems();
// The accepted appointments starting from the first day 00:00 up to 00:00 after the last.
void ListGroupwiseCalendarItems();

// The names of the organisation's statuses, each followed by a tab, in the order of
// colAvailableStatuses: the item list of the grid's status cells.
QString& strStatusSelections();
void LoadStatusSelections();

// Writes every ticked row of the synchronisation window's grid (row n shows item n of
// colCalendarItems, and is made the current row for its turn) as a future status of the user, then
// has the server remove the synchronised future statuses of the window's range that this run did
// not write. The rows run to lngCalendarItemCount; an item missing for a row ends the run. The
// removal is left out when the listing or a row's write did not complete, and the run stops once
// blnCancelSync is set.
void SyncCalendar();
// Writes the current row of the synchronisation window's grid, the item's row, as one future
// status stamped with the run's stamp and keeps the returned key in the row; answers whether
// the server stored it.
bool Syncronize(const QVCalendarItem& item, const QDateTime& stamp);

// The push of one future status; the result is the mail-client id for the caller to store.
QString SyncToOutlook(const QString& strStart, const QString& strEnd, const QString& strStatus,
                      const QString& strComment, QString& strEntryID, bool blnDelete);
QString SyncToGroupWise(const QString& strStart, const QString& strEnd, const QString& strStatus,
                        const QString& strComment, QString& strEntryID, bool blnDelete);

} // namespace modOutlookCalendar
