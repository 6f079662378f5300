#include "MailMessage.h"

#include <QLocale>
#include <QStringList>
#include <cstdlib>

namespace qvserver
{
namespace
{

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A header's text: ASCII without specials stays as it is, anything else an RFC 2047 word.
QByteArray HeaderText(const QString& text, bool phrase)
{
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || (phrase && QStringView(u"\"\\()<>[]:;@,.").contains(c)))
            plain = false;
    }
    if (plain)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray Mailbox(const QString& name, const QString& address)
{
    if (name.trimmed().isEmpty())
        return address.toLatin1();
    return HeaderText(name.trimmed(), true) + " <" + address.toLatin1() + '>';
}

} // namespace

bool IsPlainAddress(const QString& address)
{
    if (address.size() > 254)
        return false;
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u > 0x7e || QStringView(u"\"\\()<>[]:;,").contains(c))
            return false;
    }
    return true;
}

QString MailMessageProblem(const MailMessage& message, const QString& fromAddress)
{
    if (!IsPlainAddress(fromAddress))
        return QStringLiteral("the sender address is not a plain address");
    if (!IsPlainAddress(message.toAddress))
        return QStringLiteral("the recipient address is not a plain address");
    if (!message.replyTo.isEmpty() && !IsPlainAddress(message.replyTo))
        return QStringLiteral("the reply address is not a plain address");
    for (const QString* field : {&message.toName, &message.fromName, &message.subject}) {
        if (HasLineBreak(*field))
            return QStringLiteral("a line break in a header field");
    }
    return {};
}

QByteArray WriteMailMessage(const MailMessage& message, const QString& fromAddress,
                            const QDateTime& date, const QByteArray& messageId)
{
    QByteArray text;
    const auto header = [&](const char* name, const QByteArray& value) {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    };
    const int offset = date.offsetFromUtc() / 60;
    header("Date",
           QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
               QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                 std::abs(offset) % 60)
                   .toLatin1());
    header("From", Mailbox(message.fromName, fromAddress));
    header("To", Mailbox(message.toName, message.toAddress));
    if (!message.replyTo.isEmpty())
        header("Reply-To", message.replyTo.toLatin1());
    header("Subject", HeaderText(message.subject, false));
    header("Message-ID", '<' + messageId + '>');
    header("MIME-Version", "1.0");
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", "base64");
    text += "\r\n";
    QString body = message.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    body.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray encoded = body.toUtf8().toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        text += encoded.mid(i, 76) + "\r\n";
    return text;
}

} // namespace qvserver
