#pragma once

#include <QString>
#include <compare>

// A program version. Versions order by major, then minor, then revision.
struct QVVersion {
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Revision = 0;

    auto operator<=>(const QVVersion&) const = default;

    // "major.minor.revision"
    QString Text() const;

    // The program's own version, and those QVMain holds.
    static QVVersion Own();
    static QVVersion Latest();
    static QVVersion Required();
    static QVVersion Ignored();
};
