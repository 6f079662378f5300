#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Calendar texts for the tests of this folder: the checked-in files, calendars made of
// components, and what a file holds.
namespace icstest
{

// A file of tests/mailclient (such as "data/truncated.ics"), whole.
inline QByteArray Data(const QString& name)
{
    QFile in(QString::fromUtf8(qgetenv("QV_SOURCE_DIR")) + QStringLiteral("/tests/platform/mailclient/") +
             name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A calendar of these components.
inline QByteArray Calendar(const QByteArray& components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + components +
           "END:VCALENDAR\r\n";
}

inline QByteArray Bytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace icstest
