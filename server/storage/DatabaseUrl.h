#pragma once

#include <QString>

namespace qvserver
{

enum class Backend { SQLite, PostgreSQL };

// Where the data lives: a SQLite file (a plain path or sqlite:///path) or a PostgreSQL database
// (postgresql://user[:password]@host[:port]/database[?schema=name]).
struct DatabaseUrl {
    Backend backend = Backend::SQLite;
    QString path; // SQLite
    QString host, user, password, database, schema;
    int port = 5432;

    // Answers false and the reason in *error for a text that names no database.
    static bool Parse(const QString& text, DatabaseUrl* url, QString* error);
    // The URL without its password, for log lines.
    QString Display() const;
};

} // namespace qvserver
