#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qvserver
{

// One plain-text mail. The From address is the relay's sender (MailSettings::fromAddress);
// the person it comes from is named in its display name and answered through Reply-To.
struct MailMessage {
    QString toAddress;
    QString toName;
    QString fromName;
    QString replyTo; // may be empty
    QString subject;
    QString body;
};

// Why a message cannot be written, or an empty text: an address that is not one plain
// address, or a carriage return or line feed in any header field (no header can be injected).
QString MailMessageProblem(const MailMessage& message, const QString& fromAddress);

// True for one plain address: local part "@" domain, printable ASCII, no blanks, brackets,
// quotes, commas or control characters.
bool IsPlainAddress(const QString& address);

// The message as it goes over the wire (headers, a blank line, the body in Base64, CRLF line
// ends), for a message without a problem.
QByteArray WriteMailMessage(const MailMessage& message, const QString& fromAddress,
                            const QDateTime& date, const QByteArray& messageId);

} // namespace qvserver
