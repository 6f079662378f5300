#include "IcsDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace mailclient::ics
{

namespace
{

constexpr char kEmptyCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                  "PRODID:-//Quorvane//Quorvane//EN\r\nEND:VCALENDAR\r\n";

// A content line: a physical line with the folded lines that continue it.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;  // past its line break
    QByteArray content; // unfolded, without line breaks
};

Line NextLine(const QByteArray& bytes, qsizetype from)
{
    Line line;
    line.begin = from;
    qsizetype pos = from;
    do {
        const qsizetype lf = bytes.indexOf('\n', pos);
        const qsizetype stop = lf < 0 ? bytes.size() : lf + 1;
        QByteArray part = bytes.mid(pos, stop - pos);
        while (part.endsWith('\n') || part.endsWith('\r'))
            part.chop(1);
        line.content += pos == from ? part : part.mid(1);
        pos = stop;
    } while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t'));
    line.end = pos;
    return line;
}

bool Starts(const QByteArray& content, const char* keyword)
{
    return content.size() >= qsizetype(qstrlen(keyword)) &&
           qstrnicmp(content.constData(), keyword, qstrlen(keyword)) == 0;
}

void EnsureLineEnd(QByteArray& text)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += "\r\n";
}

// Drops the notes libical's parser adds for what it could not read.
void StripErrors(icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
         p;) {
        icalproperty* next = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY);
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
        p = next;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        StripErrors(c);
}

// libical decodes "^^" in a parameter value but does not write it back.
void EncodeCarets(icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); q;
             q = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
            const char* value = icalparameter_get_xvalue(q);
            if (value && std::strchr(value, '^'))
                icalparameter_set_xvalue(q, QByteArray(value).replace("^", "^^").constData());
        }
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        EncodeCarets(c);
}

QByteArray Text(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    const QByteArray bytes(text ? text : "");
    icalmemory_free_buffer(text);
    return bytes;
}

} // namespace

QByteArray Written(icalcomponent* component)
{
    const Root copy(icalcomponent_new_clone(component));
    EncodeCarets(copy.get());
    QByteArray text = Text(copy.get());
    // These stamps take a date-time only; a date alone is read back without the parameter.
    for (const char* stamp : {"DTSTAMP", "CREATED", "LAST-MODIFIED", "COMPLETED"})
        text.replace(QByteArray("\n") + stamp + ";VALUE=DATE:", QByteArray("\n") + stamp + ":");
    return text;
}

Document::Document(const QString& file, Use use) : m_file(file)
{
    if (use != Use::Read && !QFileInfo::exists(file) && QFileInfo(file).absoluteDir().exists()) {
        QSaveFile empty(file);
        if (empty.open(QIODevice::WriteOnly) && empty.write(kEmptyCalendar) >= 0)
            empty.commit();
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QByteArray frame;
    if (!Scan(in.readAll(), frame))
        return;
    Parse(frame, use == Use::Push);
    CheckZones(m_root.get(), m_budget);
    if (m_budget.Refused())
        m_root.reset();
}

Document::~Document()
{
    for (icalcomponent* component : m_removed)
        icalcomponent_free(component);
}

QString Document::Refusal() const
{
    return m_budget.Refused() ? ics::Refusal(m_file, m_budget.reason) : QString();
}

// Cuts the first VCALENDAR of bytes into pieces and gives its own property lines in frame;
// false when there is none or it nests too deep.
bool Document::Scan(const QByteArray& bytes, QByteArray& frame)
{
    int depth = 0;
    bool found = false;
    qsizetype kept = 0;      // the start of the text not yet in a piece
    qsizetype spanStart = 0; // the start of the open top-level component
    int lastSpan = -1;       // the piece of the last closed top-level component
    const auto keep = [&](qsizetype to) {
        if (to > kept)
            m_pieces.append({bytes.mid(kept, to - kept), -1});
        kept = to;
    };
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; // a byte-order mark
    while (pos < bytes.size()) {
        const Line line = NextLine(bytes, pos);
        pos = line.end;
        const bool begins = Starts(line.content, "BEGIN:");
        const bool ends = Starts(line.content, "END:");
        if (depth == 0) {
            if (begins &&
                line.content.mid(6).trimmed().compare("VCALENDAR", Qt::CaseInsensitive) == 0) {
                found = true;
                depth = 1;
            }
            continue;
        }
        if (begins) {
            if (++depth > kMaxDepth) {
                m_budget.reason =
                    QStringLiteral("its components are nested more than %1 deep").arg(kMaxDepth);
                return false;
            }
            if (depth == 2) {
                keep(line.begin);
                spanStart = line.begin;
            }
        } else if (depth == 1 && !ends) {
            frame += bytes.mid(line.begin, line.end - line.begin);
            EnsureLineEnd(frame);
        } else if (ends) {
            if (depth == 1) {
                keep(line.begin);
                m_insertAt = m_pieces.size();
                break;
            }
            if (--depth == 1) {
                m_pieces.append({bytes.mid(spanStart, line.end - spanStart), int(m_spans.size())});
                m_spans.append(Span());
                lastSpan = int(m_pieces.size() - 1);
                kept = line.end;
            }
        }
    }
    if (!found)
        return false;
    if (depth >= 2) { // a component left open at the end of the file
        m_pieces.append({bytes.mid(spanStart), int(m_spans.size())});
        m_spans.append(Span());
        kept = bytes.size();
    }
    keep(bytes.size());
    if (m_insertAt < 0 && lastSpan >= 0)
        m_insertAt = lastSpan + 1 < m_pieces.size() ? lastSpan + 1 : -1;
    return true;
}

void Document::Parse(QByteArray frame, bool keepText)
{
    frame.prepend("BEGIN:VCALENDAR\r\n");
    frame += "END:VCALENDAR\r\n";
    m_root.reset(icalparser_parse_string(frame.constData()));
    if (!m_root || icalcomponent_isa(m_root.get()) != ICAL_VCALENDAR_COMPONENT)
        m_root.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    StripErrors(m_root.get());

    for (const Piece& piece : m_pieces) {
        if (piece.span < 0)
            continue;
        Span& span = m_spans[piece.span];
        icalcomponent* parsed = icalparser_parse_string(piece.text.constData());
        if (!parsed)
            continue;
        if (icalcomponent_isa(parsed) == ICAL_XROOT_COMPONENT) {
            while (icalcomponent* c =
                       icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT)) {
                icalcomponent_remove_component(parsed, c);
                span.components.append(c);
            }
            icalcomponent_free(parsed);
        } else {
            span.components.append(parsed);
        }
        for (icalcomponent* c : span.components) {
            StripErrors(c);
            icalcomponent_add_component(m_root.get(), c);
            m_spanOf.insert(c, piece.span);
            if (keepText)
                span.written += Text(c);
        }
    }
}

void Document::Remove(icalcomponent* component)
{
    icalcomponent_remove_component(m_root.get(), component);
    m_removed.append(component);
    const auto found = m_spanOf.constFind(component);
    if (found != m_spanOf.constEnd())
        m_spans[*found].components.removeOne(component);
}

bool Document::Save() const
{
    QByteArray out;
    const auto added = [&] {
        for (icalcomponent* c = icalcomponent_get_first_component(m_root.get(), ICAL_ANY_COMPONENT);
             c; c = icalcomponent_get_next_component(m_root.get(), ICAL_ANY_COMPONENT)) {
            if (!m_spanOf.contains(c)) {
                EnsureLineEnd(out);
                out += Written(c);
            }
        }
    };
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        if (i == m_insertAt)
            added();
        const Piece& piece = m_pieces[i];
        if (piece.span < 0) {
            out += piece.text;
            continue;
        }
        const Span& span = m_spans[piece.span];
        QByteArray now;
        for (icalcomponent* c : span.components)
            now += Text(c);
        if (now == span.written) {
            out += piece.text;
            continue;
        }
        EnsureLineEnd(out);
        for (icalcomponent* c : span.components)
            out += Written(c);
    }
    if (m_insertAt < 0)
        added();
    QSaveFile file(m_file);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

} // namespace mailclient::ics
