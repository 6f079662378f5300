#include "HttpErrors.h"

namespace http
{

qint32 MapNetworkError(QNetworkReply::NetworkError error, bool answerStarted)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return 0;
    case E::ConnectionRefusedError:
    case E::HostNotFoundError:
    case E::RemoteHostClosedError:
    case E::TimeoutError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::UnknownNetworkError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
        return answerStarted ? ErrDownloadFailure : ErrResourceNotFound;
    case E::ProtocolFailure:
        return answerStarted ? ErrDownloadFailure : ErrUnspecified;
    default:
        break;
    }
    const int code = int(error);
    // Content (2xx) and server (4xx) errors are HTTP statuses with an answer of their own.
    if ((code >= 201 && code <= 299) || (code >= 401 && code <= 499))
        return 0;
    return ErrUnspecified;
}

qint32 MapHttpStatus(int status)
{
    if (status >= 200 && status <= 299)
        return 0;
    if (status == 404 || status == 410)
        return ErrResourceNotFound;
    return ErrUnspecified;
}

} // namespace http
