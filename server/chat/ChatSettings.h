#pragma once

#include "ChatFrames.h"

#include <QHostAddress>
#include <QString>

struct ChatSettings {
    QHostAddress address = QHostAddress::Any;
    quint16 port = 5222;

    // Before its connection request a socket has this long, and this many bytes, to send it.
    int handshakeTimeoutMs = 30000;
    qsizetype handshakeFrameCap = 4096;

    // Largest frame of an accepted connection, and the most unsent bytes a connection may
    // hold before it counts as stalled and is dropped.
    qsizetype frameCap = 64 * 1024;
    qsizetype writeBufferCap = 1024 * 1024;

    // A PING every interval (none when 0); a connection that leaves this many PINGs unanswered
    // is dropped.
    int pingIntervalMs = 60000;
    int missedPongLimit = 2;

    // Messages per user: a burst of this many, then one more every refill interval.
    int messageBurst = 10;
    int messageRefillMs = 1000;

    // The payload cipher of enciphered frames.
    chatwire::Cipher cipher;
};
