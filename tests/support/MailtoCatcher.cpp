#include "MailtoCatcher.h"

#include <QDesktopServices>
#include <QUrlQuery>

MailtoCatcher::MailtoCatcher()
{
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
}

MailtoCatcher::~MailtoCatcher()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void MailtoCatcher::open(const QUrl& url)
{
    opened.append(url);
}

MailtoCatcher::Mail MailtoCatcher::Read(const QUrl& link)
{
    const QUrlQuery query(link);
    const auto item = [&](const char* key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    return {link.path(QUrl::FullyDecoded), item("cc"), item("bcc"), item("subject"), item("body")};
}
