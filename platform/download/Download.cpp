#include "Download.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace download
{
namespace
{

// What the worker shares with the caller's thread.
struct Transfer {
    QFile file;
    std::atomic<qint64> received = 0;
    std::atomic<qint64> total = 0;
    // Set while a progress report is queued, so reports do not pile up.
    std::atomic<bool> reportQueued = false;
    QObject* receiver = nullptr;
    const Progress* progress = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 bytes = qint64(size * count);
    return transfer->file.write(data, bytes) == bytes ? size * count : 0;
}

int ReportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (!*transfer->progress || transfer->received == received)
        return 0;
    transfer->received = received;
    transfer->total = total;
    if (!transfer->reportQueued.exchange(true))
        QMetaObject::invokeMethod(
            transfer->receiver,
            [transfer] {
                transfer->reportQueued = false;
                (*transfer->progress)(transfer->received, transfer->total);
            },
            Qt::QueuedConnection);
    return 0;
}

void InitialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString Perform(Transfer& transfer, const QUrl& url, const QString& userName,
                const QString& password)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return QStringLiteral("The transfer could not be prepared.");
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    const QByteArray user = userName.toUtf8();
    const QByteArray secret = password.toUtf8();
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Give up on a transfer that stalls for a minute.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, secret.constData());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return QString();
    return QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
}

} // namespace

Result Fetch(const QUrl& url, const QString& userName, const QString& password,
             const QString& filePath, const Progress& progress)
{
    InitialiseCurl();
    QObject receiver;
    Transfer transfer;
    transfer.receiver = &receiver;
    transfer.progress = &progress;
    transfer.file.setFileName(filePath);
    if (!transfer.file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {false, QStringLiteral("The file %1 could not be created: %2")
                           .arg(filePath, transfer.file.errorString())};

    QString error;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { error = Perform(transfer, url, userName, password); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();

    if (error.isEmpty() && !transfer.file.flush())
        error = transfer.file.errorString();
    transfer.file.close();
    if (!error.isEmpty()) {
        QFile::remove(filePath);
        return {false, error};
    }
    return {true, QString()};
}

} // namespace download
