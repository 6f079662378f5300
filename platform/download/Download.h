#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Fetching one file over FTP, FTPS, HTTP or HTTPS (chosen by the URL's scheme), through libcurl.
namespace download
{

// Bytes received so far, and the size announced by the server (0 while unknown).
using Progress = std::function<void(qint64 received, qint64 total)>;

struct Result {
    bool ok = false;
    // Why it failed, for the user or a log; never holds the account.
    QString error;
};

// Fetches url into a new file at filePath, readable and writable by its owner only; an
// existing file is refused. The account is sent only when userName is not empty. The transfer
// runs on a worker thread while the caller's events run; progress is called on the caller's
// thread. A failed transfer leaves no file behind.
Result Fetch(const QUrl& url, const QString& userName, const QString& password,
             const QString& filePath, const Progress& progress = {});

} // namespace download
