#pragma once

#include <QString>
#include <QTimeZone>

namespace qvserver
{

// What the procedures read of the server's configuration.
struct ProcedureSettings {
    QTimeZone timeZone = QTimeZone::systemTimeZone(); // the server's own zone
    bool intranet = true;                             // --mode intranet (false: hosted)

    // Where the client's self-update is fetched (qv_VersionCheck). No password is ever handed
    // out: the site must offer the installer to an account without one.
    QString ftpSite;
    QString ftpDirectory;
    QString ftpUpdateFileName;
    QString ftpUserName;
    QString updateSha256; // SHA-256 of the installer, hex; empty when not published

    // LogAnomaly needs no session, so its reports are rate-limited per client address and in all.
    int anomalyBurstPerAddress = 20;
    double anomaliesPerSecondPerAddress = 1.0 / 3;
    int anomalyBurstTotal = 200;
    double anomaliesPerSecondTotal = 10;
};

} // namespace qvserver
