#pragma once

#include "QVCollection.h"

#include <QString>

class QVDays;
class QVOrganizationOperationHours;
class QVStatus;

// The application module: the tray menu logic, the chat procedures and small helpers.
namespace modQVMain
{

// The tray tip that marks an outage shown to the user.
inline QString ServerUnavailableTip()
{
    return QStringLiteral("Quorvane Server Unavailable");
}

// The organisation's statuses in the order the server returned them, keyed by StatusSys in
// decimal; filled after sign-in.
QVCollection<QVStatus>& colAvailableStatuses();
// The weekdays and the organisation's business hours, in the order the server returned them;
// filled after sign-in.
QVCollection<QVDays>& colDays();
QVCollection<QVOrganizationOperationHours>& colOrganizationOperationHours();

// Rebuilds the tray menu and tip: the outage form when blnServerUnavailable is true, the
// server has never answered or the network test fails; otherwise the status menu and the
// "Not Logged In" or user's status tip.
void BuildMenuItems(bool blnServerUnavailable);

// Closes the chat connection; unless the program is exiting, shows the user offline on the
// board.
void ChatDisconnect();

// Ends the program: leaves the event loop, or exits at once when none is running yet.
void EndProgram();

// Field n (from 1) of strText split at strDelimiter, trimmed, double quotes removed.
QString GetDelimitedField(const QString& strText, const QString& strDelimiter, qint32 n);

} // namespace modQVMain
