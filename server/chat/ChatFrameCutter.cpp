#include "ChatFrameCutter.h"

#include "ChatWire.h"

#include <utility>

ChatFrameCutter::ChatFrameCutter(qsizetype cap) : m_cap(cap) {}

void ChatFrameCutter::append(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() <= room());
    m_buffer.append(bytes);
}

std::optional<QByteArray> ChatFrameCutter::next()
{
    const qsizetype start = m_buffer.indexOf(ChatWire::StartMarker);
    if (start < 0)
        return std::nullopt;
    const qsizetype begin = start + ChatWire::StartMarker.size();
    const qsizetype end = m_buffer.indexOf(ChatWire::EndMarker, begin);
    if (end < 0)
        return std::nullopt;
    QByteArray payload = m_buffer.sliced(begin, end - begin);
    m_buffer.remove(0, end + ChatWire::EndMarker.size());
    return payload;
}

QByteArray ChatFrameCutter::takeBuffer()
{
    return std::exchange(m_buffer, {});
}
