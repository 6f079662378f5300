#include "QVFunctionsUrl.h"

#include "UrlEncoding.h"

QString QVFunctionsUrl::URLEncode(const QString& strText) const
{
    return QString::fromLatin1(url::Encode(strText));
}

QString QVFunctionsUrl::URLDecode(const QString& strText) const
{
    return url::Decode(strText);
}
