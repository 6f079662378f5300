#pragma once

#include <QString>
#include <QUrl>

// E-mail composition for other windows: a mailto: link opened by the desktop's mail program.
class EMail
{
public:
    // Opens the composer with the addresses, subject and body, and the attachment when the
    // folder and name (joined with "/") give an ordinary file (through xdg-email). The sender
    // is the mail program's own account; the mail program always shows the mail, so ShowEmail
    // makes no difference.
    void CreateOutlookEmail(const QString& EmailAddressTo, const QString& EmailAddressCC,
                            const QString& EmailAddressBCC, const QString& EmailAddressFrom,
                            const QString& EmailSubject, const QString& EmailMessage,
                            const QString& strAttachmentLocation, const QString& strAttachmentName,
                            bool ShowEmail);

    // The mailto: link of a mail (RFC 6068); addresses separated by ";" or ",".
    static QUrl MailtoUrl(const QString& to, const QString& cc, const QString& bcc,
                          const QString& subject, const QString& body);
};
