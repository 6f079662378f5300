#pragma once

#include <QNetworkReply>

namespace http
{

// The failure numbers of the request, as signed 32-bit values; a failed exchange raises
// errors::Error with one of them.
// The server or the page could not be reached.
inline constexpr qint32 ErrResourceNotFound = qint32(0x800C0005);
// The address does not form a valid URL.
inline constexpr qint32 ErrInvalidUrl = qint32(0x800401E4);
// The transfer broke off while the answer was arriving.
inline constexpr qint32 ErrDownloadFailure = qint32(0x800C0008);
// Any other failure of the exchange.
inline constexpr qint32 ErrUnspecified = qint32(0x80004005);

// The failure number of a finished reply's error; 0 when the exchange counts as answered.
// An HTTP status, whatever it is, is an answer here: only the transport can fail (the status
// is read with MapHttpStatus). answerStarted tells whether any of the answer had arrived when
// the error came.
qint32 MapNetworkError(QNetworkReply::NetworkError error, bool answerStarted);

// The failure number of an answer's HTTP status: 0 for a success (2xx), ErrResourceNotFound
// for a page that is not there (404, 410), ErrUnspecified for any other status.
qint32 MapHttpStatus(int status);

} // namespace http
