#include "FormFields.h"

#include "UrlEncoding.h"

namespace qvserver
{

std::optional<QByteArray> FormField(QByteArrayView body, QByteArrayView name)
{
    qsizetype start = 0;
    while (start <= body.size()) {
        qsizetype end = body.indexOf('&', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView pair = body.sliced(start, end - start);
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && pair.first(equals) == name)
            return url::DecodeStrict(pair.sliced(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace qvserver
