#pragma once

#include "QVCollection.h"

#include <QString>

class QVDays;
class QVOrganizationOperationHours;
class QVStatus;

// The parts of the application module that the records use: the organisation's lists and the
// field splitter. The rest of the module is in modQVMain.h of the shell.
namespace modQVMain
{

// The organisation's statuses in the order the server returned them, keyed by StatusSys in
// decimal; filled after sign-in.
QVCollection<QVStatus>& colAvailableStatuses();
// The weekdays and the organisation's business hours, in the order the server returned them;
// filled after sign-in.
QVCollection<QVDays>& colDays();
QVCollection<QVOrganizationOperationHours>& colOrganizationOperationHours();

// Field n (from 1) of strText split at strDelimiter, trimmed, double quotes removed.
QString GetDelimitedField(const QString& strText, const QString& strDelimiter, qint32 n);

} // namespace modQVMain
