#pragma once

#include <QString>
#include <QStringList>

// The hosting organisation's support mailbox and the signature that staff e-mails to customers
// end with; set by the installation (empty support address and a bare signature until then).
namespace VendorMail
{

QString SupportAddress();
void SetSupportAddress(const QString& address);
QStringList SignatureLines();
void SetSignatureLines(const QStringList& lines);
// The signature as one text, each line ended by a carriage return and line feed.
QString Signature();

} // namespace VendorMail
