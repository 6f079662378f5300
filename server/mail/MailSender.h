#pragma once

#include "MailMessage.h"
#include "MailSettings.h"

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>

namespace qvserver
{

// Hands mail to the configured SMTP relay through libcurl (smtp:// with STARTTLS when the
// relay offers it, and required when there are credentials; or smtps://). Safe to share
// between threads.
class MailSender
{
public:
    explicit MailSender(MailSettings settings);
    ~MailSender(); // waits for the jobs still running or waiting

    struct Outcome {
        enum class Kind { Sent, NotConfigured, Refused, Failed };
        Kind kind = Kind::Failed;
        // Refused: the message, or the relay's 5xx answer to it; Failed: the relay not reached,
        // or no answer of it about the message.
        QString reason; // for the log: why it was refused or failed (never a secret)
        bool sent() const { return kind == Kind::Sent; }
    };

    bool Configured() const { return m_settings.Configured(); }
    // Sends one message and waits for the relay's answer (at most the configured time-out).
    Outcome Send(const MailMessage& message) const;
    // Sends in the background and answers at once; done is called with the outcome on the
    // sending thread. At most kMostWaiting messages wait: beyond that done is called at once
    // with Failed.
    static constexpr int kMostWaiting = 32;
    void Post(const MailMessage& message, std::function<void(const Outcome&)> done);
    // Runs a job that sends on the background thread, as Post does; false, and the job never
    // run, when kMostWaiting wait already.
    bool Run(std::function<void()> job);
    // True once the sender is being destroyed: a job that has a later chance (mail kept in
    // the outbox) does not start to send.
    bool Stopping() const { return m_stopping; }

private:
    const MailSettings m_settings;
    std::atomic<int> m_waiting{0};
    std::atomic<bool> m_stopping{false};
    QThreadPool m_background;
};

} // namespace qvserver
