#pragma once

#include <QString>
#include <QStringList>

// The hosting organisation's support mailbox and the signature that staff e-mails to customers
// end with; the server's configuration, taken at each sign-in (empty when it names none).
namespace VendorMail
{

QString SupportAddress();
void SetSupportAddress(const QString& address);
QStringList SignatureLines();
void SetSignatureLines(const QStringList& lines);
// The signature as the sign-in answer carries it: its lines parted by CR LF.
void SetSignature(const QString& text);
// The signature as one text, each line ended by a carriage return and line feed.
QString Signature();

} // namespace VendorMail
