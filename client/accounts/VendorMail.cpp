#include "VendorMail.h"

namespace VendorMail
{
namespace
{

QString& Support()
{
    static QString address;
    return address;
}

QStringList& Lines()
{
    static QStringList lines;
    return lines;
}

} // namespace

QString SupportAddress()
{
    return Support();
}

void SetSupportAddress(const QString& address)
{
    Support() = address;
}

QStringList SignatureLines()
{
    return Lines();
}

void SetSignatureLines(const QStringList& lines)
{
    Lines() = lines;
}

void SetSignature(const QString& text)
{
    Lines() = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

QString Signature()
{
    QString text;
    for (const QString& line : Lines())
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace VendorMail
