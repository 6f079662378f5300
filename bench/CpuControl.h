#pragma once

#include "Encryption.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <array>

// A fixed CPU-bound control, measured beside a benchmark's figures in the same run: the payload
// cipher enciphering 64 KiB of answer text into a buffer made once (so that the allocator's state
// after the work measured does not count), the fastest of 15 rounds (a round another thread took
// the CPU from does not count), in microseconds. This machine's speed swings with other load by
// more than most changes gain or lose; a figure is read against the control printed beside it.
inline double ControlMicroseconds()
{
    static const Encryption cipher(QStringLiteral("control pass phrase"));
    static const QByteArray text = [] {
        const QByteArray row = "\t<z:row FirstName='Person42' LastName='Staff42' ContactSys='1042' "
                               "Status='Out' Comment='Back at 13:30'/>\n";
        QByteArray made;
        while (made.size() < 64 * 1024)
            made += row;
        made.truncate(64 * 1024);
        return made;
    }();
    QByteArray out;
    out.reserve(Encryption::EncryptedSQLBytesSize(text.size()) + 64);
    std::array<double, 15> rounds{};
    for (double& round : rounds) {
        QByteArray chain(16, '\0');
        out.resize(0);
        QElapsedTimer timer;
        timer.start();
        const bool enciphered = cipher.EncryptSQLBytesPiece(chain, text, true, out);
        round = double(timer.nsecsElapsed()) / 1e3;
        if (!enciphered)
            return -1;
    }
    return *std::min_element(rounds.begin(), rounds.end());
}
