#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace chatwire
{

// Cuts a stream into frame payloads, several per read, and keeps a partial frame for the next
// read. Text before a start marker goes with the frame it precedes.
class FrameReader
{
public:
    // What becomes of text that does not (yet) complete a frame.
    enum class Unframed {
        // Held until a frame completes and counted against the cap: a caller appends at most
        // Room() bytes, and Full() reports a stream that has filled the cap without a frame.
        Held,
        // Dropped as soon as it cannot begin a frame; an unfinished frame longer than the cap
        // is forgotten. Any amount may be appended.
        Dropped,
    };

    FrameReader(qsizetype cap, Unframed unframed);

    qsizetype Room() const { return m_cap - m_buffer.size(); }
    bool Full() const { return m_buffer.size() >= m_cap; }

    // With Unframed::Held, precondition: bytes.size() <= Room().
    void Append(QByteArrayView bytes);

    // The payload of the next complete frame, removed from the buffer.
    std::optional<QByteArray> Next();

    // Everything still buffered, leaving the reader empty.
    QByteArray TakeBuffer();
    void Clear() { m_buffer.clear(); }

private:
    void DropUnframed();

    qsizetype m_cap;
    Unframed m_unframed;
    QByteArray m_buffer;
};

} // namespace chatwire
