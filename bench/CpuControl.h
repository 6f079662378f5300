#pragma once

#include "Encryption.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <array>

// A fixed CPU-bound control, measured beside a benchmark's figures in the same run: the payload
// cipher enciphering 64 KiB of answer text, the median of 15 rounds, in microseconds. This
// machine's speed swings with other load by more than most changes gain or lose; a figure is
// read against the control printed beside it.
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
    std::array<double, 15> rounds{};
    for (double& round : rounds) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray out = cipher.EncryptSQLBytes(text);
        round = double(timer.nsecsElapsed()) / 1e3;
        if (out.isEmpty())
            return -1;
    }
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
}
