#pragma once

#include "LocalTimes.h"

#include <QDateTime>
#include <QStringView>

// The date-time values of the rowset format: "yyyy-MM-ddTHH:mm:ss" with an optional
// fraction of a second and an optional zone ("Z", "+02:00", "-0500"); a date alone
// ("yyyy-MM-dd", midnight) or a time alone ("HH:mm[:ss]", on day zero) as well.
namespace rowset::iso
{

// Invalid for anything else. A text without a zone is a local time, built by localTimes.
QDateTime Parse(QStringView text, LocalTimes& localTimes);

// "yyyy-MM-ddTHH:mm:ss", with ".zzz" when there are milliseconds; in local time, but a value
// in Qt::UTC as it stands (the server's zone-less wall-clock times).
QString Write(const QDateTime& value);

} // namespace rowset::iso
