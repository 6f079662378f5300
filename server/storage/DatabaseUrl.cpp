#include "DatabaseUrl.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace qvserver
{

bool DatabaseUrl::Parse(const QString& text, DatabaseUrl* url, QString* error)
{
    *url = {};
    if (text.startsWith(QLatin1StringView("postgresql://")) ||
        text.startsWith(QLatin1StringView("postgres://"))) {
        const QUrl parsed(text, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty()) {
            *error = QStringLiteral("not a PostgreSQL URL: %1").arg(text);
            return false;
        }
        url->backend = Backend::PostgreSQL;
        url->host = parsed.host();
        url->port = parsed.port(5432);
        url->user = parsed.userName();
        url->password = parsed.password();
        url->database = parsed.path().mid(1);
        url->schema = QUrlQuery(parsed).queryItemValue(QStringLiteral("schema"));
        if (url->database.isEmpty()) {
            *error = QStringLiteral("the PostgreSQL URL names no database: %1").arg(text);
            return false;
        }
        static const QRegularExpression identifier(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
        if (!url->schema.isEmpty() && !identifier.match(url->schema).hasMatch()) {
            *error = QStringLiteral("schema name not accepted: %1").arg(url->schema);
            return false;
        }
        return true;
    }
    url->backend = Backend::SQLite;
    url->path = text.startsWith(QLatin1StringView("sqlite://")) ? text.mid(9) : text;
    if (url->path.isEmpty()) {
        *error = QStringLiteral("no database file given");
        return false;
    }
    return true;
}

QString DatabaseUrl::Display() const
{
    if (backend == Backend::SQLite)
        return path;
    QString text =
        QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    if (!schema.isEmpty())
        text += QStringLiteral("?schema=") + schema;
    return text;
}

} // namespace qvserver
