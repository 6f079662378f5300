#include "ChatFrameReader.h"

#include "ChatFrames.h"

#include <utility>

namespace chatwire
{

FrameReader::FrameReader(qsizetype cap, Unframed unframed) : m_cap(cap), m_unframed(unframed) {}

void FrameReader::Append(QByteArrayView bytes)
{
    Q_ASSERT(m_unframed == Unframed::Dropped || bytes.size() <= Room());
    m_buffer.append(bytes);
}

std::optional<QByteArray> FrameReader::Next()
{
    const qsizetype start = m_buffer.indexOf(StartMarker);
    const qsizetype begin = start + StartMarker.size();
    const qsizetype end = start < 0 ? -1 : m_buffer.indexOf(EndMarker, begin);
    if (end < 0) {
        if (m_unframed == Unframed::Dropped)
            DropUnframed();
        return std::nullopt;
    }
    QByteArray payload = m_buffer.sliced(begin, end - begin);
    m_buffer.remove(0, end + EndMarker.size());
    return payload;
}

// Keeps an unfinished frame from its start marker on, or else what follows the last end marker
// as far as it may be the first part of a start marker.
void FrameReader::DropUnframed()
{
    const qsizetype start = m_buffer.indexOf(StartMarker);
    if (start >= 0) {
        m_buffer.remove(0, start);
    } else {
        const qsizetype end = m_buffer.lastIndexOf(EndMarker);
        if (end >= 0)
            m_buffer.remove(0, end + EndMarker.size());
        m_buffer = m_buffer.right(StartMarker.size() - 1);
    }
    if (m_buffer.size() > m_cap)
        m_buffer.clear();
}

QByteArray FrameReader::TakeBuffer()
{
    return std::exchange(m_buffer, {});
}

} // namespace chatwire
