#pragma once

#include <QString>

// QVFunctions members: percent-encoding (URLEncode, URLDecode).
class QVFunctionsUrl
{
public:
    // url::Encode and url::Decode.
    QString URLEncode(const QString& strText) const;
    QString URLDecode(const QString& strText) const;
};
