#include "EMail.h"

#include "QVError.h"
#include "modQVErrorManagement.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringList>

namespace
{

QByteArray Addresses(const QString& list)
{
    QByteArrayList addresses;
    for (const QString& address : list.split(QRegularExpression(QStringLiteral("[;,]")))) {
        if (!address.trimmed().isEmpty())
            addresses.append(QUrl::toPercentEncoding(address.trimmed(), "@"));
    }
    return addresses.join(',');
}

// Line breaks of a mailto: body are CRLF.
QByteArray Body(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return QUrl::toPercentEncoding(lines);
}

} // namespace

QUrl EMail::MailtoUrl(const QString& to, const QString& cc, const QString& bcc,
                      const QString& subject, const QString& body)
{
    QByteArrayList fields;
    if (const QByteArray value = Addresses(cc); !value.isEmpty())
        fields.append("cc=" + value);
    if (const QByteArray value = Addresses(bcc); !value.isEmpty())
        fields.append("bcc=" + value);
    if (!subject.isEmpty())
        fields.append("subject=" + QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        fields.append("body=" + Body(body));
    QByteArray link = "mailto:" + Addresses(to);
    if (!fields.isEmpty())
        link += '?' + fields.join('&');
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void EMail::CreateOutlookEmail(const QString& EmailAddressTo, const QString& EmailAddressCC,
                               const QString& EmailAddressBCC, const QString& EmailAddressFrom,
                               const QString& EmailSubject, const QString& EmailMessage,
                               const QString& strAttachmentLocation,
                               const QString& strAttachmentName, bool ShowEmail)
{
    Q_UNUSED(EmailAddressFrom);
    Q_UNUSED(strAttachmentLocation);
    Q_UNUSED(strAttachmentName);
    Q_UNUSED(ShowEmail);
    const QUrl link =
        MailtoUrl(EmailAddressTo, EmailAddressCC, EmailAddressBCC, EmailSubject, EmailMessage);
    while (!QDesktopServices::openUrl(link)) {
        if (modQVErrorManagement::ManageError(
                QStringLiteral("EMail:errCreateOutlookEmail"),
                QStringLiteral("No mail program is set up to compose e-mail."), 429) != 1)
            return;
    }
}
