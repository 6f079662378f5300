#include "MailSender.h"

#include "Database.h"

#include <QUuid>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace qvserver
{
namespace
{

struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, upload->data.size() - upload->offset);
    std::memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

} // namespace

MailSender::MailSender(MailSettings settings) : m_settings(std::move(settings))
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_background.setMaxThreadCount(1);
}

MailSender::~MailSender()
{
    m_stopping = true;
    m_background.waitForDone();
}

MailSender::Outcome MailSender::Send(const MailMessage& message) const
{
    if (!m_settings.Configured())
        return {Outcome::Kind::NotConfigured, QStringLiteral("no mail relay is configured")};
    const QString problem = MailMessageProblem(message, m_settings.fromAddress);
    if (!problem.isEmpty())
        return {Outcome::Kind::Refused, problem};

    const QByteArray domain = m_settings.fromAddress.section(u'@', 1).toLatin1();
    Upload upload{
        WriteMailMessage(message, m_settings.fromAddress, QDateTime::currentDateTime(),
                         QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain),
        0};
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl)
        return {Outcome::Kind::Failed, QStringLiteral("libcurl could not start")};
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(m_settings.smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                 m_settings.host)
            .arg(m_settings.port)
            .toUtf8();
    const QByteArray from = '<' + m_settings.fromAddress.toLatin1() + '>';
    const QByteArray to = '<' + message.toAddress.toLatin1() + '>';
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(
        recipients, curl_slist_free_all);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE, long(upload.data.size()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(m_settings.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(m_settings.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!m_settings.user.isEmpty()) {
        // Credentials never travel in clear.
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    } else {
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return {Outcome::Kind::Sent, {}};
    long answer = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer);
    // A 5xx answer to the sender, a recipient or the text refuses this mail; a refused login
    // is the relay's settings.
    const bool refused = answer >= 500 && answer < 600 && code != CURLE_LOGIN_DENIED;
    return {refused ? Outcome::Kind::Refused : Outcome::Kind::Failed,
            QStringLiteral("the relay %1:%2 %3 the mail: %4")
                .arg(m_settings.host)
                .arg(m_settings.port)
                .arg(refused ? QStringLiteral("refused") : QStringLiteral("did not take"))
                .arg(QString::fromUtf8(*error ? error : curl_easy_strerror(code)))};
}

void MailSender::Post(const MailMessage& message, std::function<void(const Outcome&)> done)
{
    if (!Run([this, message, done] { done(Send(message)); }))
        done({Outcome::Kind::Failed, QStringLiteral("too many mails are waiting")});
}

bool MailSender::Run(std::function<void()> job)
{
    if (m_waiting.fetch_add(1) >= kMostWaiting) {
        m_waiting.fetch_sub(1);
        return false;
    }
    m_background.start([this, job = std::move(job)] {
        job();
        m_waiting.fetch_sub(1);
        // The pool's threads end on their own time, perhaps after main() has returned.
        Database::CloseThreadConnections();
    });
    return true;
}

} // namespace qvserver
