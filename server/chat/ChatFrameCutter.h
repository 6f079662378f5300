#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Cuts a stream into frame payloads. Text before a start marker is dropped with the frame it
// precedes; a partial frame is kept for the next read. The buffer never holds more than the
// cap: a caller reads at most room() bytes, and full() reports a stream that has gone on for
// the whole cap without completing a frame.
class ChatFrameCutter
{
public:
    explicit ChatFrameCutter(qsizetype cap);

    qsizetype room() const { return m_cap - m_buffer.size(); }
    bool full() const { return m_buffer.size() >= m_cap; }

    // Precondition: bytes.size() <= room().
    void append(QByteArrayView bytes);

    // The payload of the next complete frame, removed from the buffer.
    std::optional<QByteArray> next();

    // Everything still buffered, leaving the cutter empty.
    QByteArray takeBuffer();

private:
    qsizetype m_cap;
    QByteArray m_buffer;
};
