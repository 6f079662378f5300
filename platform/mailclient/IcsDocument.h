#pragma once

#include "IcsLimits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <libical/ical.h>
#include <memory>

namespace mailclient::ics
{

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Root = std::unique_ptr<icalcomponent, ComponentFree>;

// A calendar file as libical reads it, with the text of each of its components: saving writes
// every component that was not changed back as it was read, byte for byte.
class Document
{
public:
    // Read: only read. List: a file missing from a folder that exists is first written as an
    // empty calendar. Push: as List, and the text of every component is kept for Save.
    enum class Use { Read, List, Push };
    explicit Document(const QString& file, Use use = Use::Read);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The VCALENDAR; null when the file cannot be read, holds no calendar or is refused.
    icalcomponent* Calendar() const { return m_root.get(); }
    // Why the file is refused, as told to the user; empty unless it is.
    QString Refusal() const;
    // What is left for the work on the file; a refusal while working is the file's refusal.
    Budget& Work() { return m_budget; }

    // Takes a component out of the calendar.
    void Remove(icalcomponent* component);

    // Writes the calendar back atomically; false when it could not be written. Only for Push.
    bool Save() const;

private:
    // A stretch of the file: text kept as it is, or one top-level component (span >= 0).
    struct Piece {
        QByteArray text;
        int span = -1;
    };
    struct Span {
        QList<icalcomponent*> components; // as parsed, in order
        QByteArray written;               // their libical text when read
    };

    bool Scan(const QByteArray& bytes, QByteArray& frame);
    void Parse(QByteArray frame, bool keepText);

    QString m_file;
    Budget m_budget;
    QList<Piece> m_pieces;
    qsizetype m_insertAt = -1; // the piece new components are written before; -1 at the end
    QList<Span> m_spans;
    QHash<icalcomponent*, int> m_spanOf;
    QList<icalcomponent*> m_removed;
    Root m_root;
};

// A component as written by a push: parameter values in caret encoding and stamps holding a date
// alone without the VALUE parameter that the reader refuses on them.
QByteArray Written(icalcomponent* component);

} // namespace mailclient::ics
