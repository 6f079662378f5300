#include "EMail.h"

#include "QVError.h"
#include "modQVErrorManagement.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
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
    // The desktop's mail programs take a mail only into their composer: it is shown whatever
    // ShowEmail says, and the user sends it.
    Q_UNUSED(ShowEmail);
    const QUrl link =
        MailtoUrl(EmailAddressTo, EmailAddressCC, EmailAddressBCC, EmailSubject, EmailMessage);
    QString attachment;
    if (!strAttachmentLocation.isEmpty() && !strAttachmentName.isEmpty()) {
        const QFileInfo file(strAttachmentLocation + QLatin1Char('/') + strAttachmentName);
        if (file.isFile() && !file.isHidden())
            attachment = file.absoluteFilePath();
    }
    // A mailto: link carries no attachment; xdg-email hands it to the mail program.
    const auto open = [&] {
        if (attachment.isEmpty())
            return QDesktopServices::openUrl(link);
        return QProcess::startDetached(
            QStringLiteral("xdg-email"),
            {QStringLiteral("--attach"), attachment, QString::fromLatin1(link.toEncoded())});
    };
    while (!open()) {
        if (modQVErrorManagement::ManageError(
                QStringLiteral("EMail:errCreateOutlookEmail"),
                QStringLiteral("No mail program is set up to compose e-mail."), 429) != 1)
            return;
    }
}
