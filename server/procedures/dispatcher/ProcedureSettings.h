#pragma once

#include "Encryption.h"
#include "MailSettings.h"

#include <QString>
#include <QTimeZone>
#include <optional>

namespace qvserver
{

// What the procedures read of the server's configuration.
struct ProcedureSettings {
    QTimeZone timeZone = QTimeZone::systemTimeZone(); // the server's own zone
    bool intranet = true;                             // --mode intranet (false: hosted)
    // Hosted: the organisation of the provider's own staff (0: none), the only one where the
    // master administrator's right reaches other organisations.
    qint32 vendorOrganizationSys = 0;
    // Hosted: the provider's support mailbox and the signature its staff's mails to customers end
    // with (lines joined by CR LF); handed to the client at sign-in, empty when not configured.
    QString vendorSupportAddress;
    QString vendorSignature;
    // The payload cipher of the gateway: stored card numbers and expiries travel in it.
    std::optional<Encryption> payloadCipher;

    // Where the client's self-update is fetched (qv_VersionCheck). No password is ever handed
    // out: the site must offer the installer to an account without one.
    QString ftpSite;
    QString ftpDirectory;
    QString ftpUpdateFileName;
    QString ftpUserName;
    QString updateSha256; // SHA-256 of the installer, hex; empty when not published

    // LogAnomaly needs no session: its reports are rate-limited per user (signed in) or per
    // client address (without a session), and those without a session also in all. The table
    // keeps the newest anomalyRowCap reports.
    int anomalyBurstPerAddress = 10;
    double anomaliesPerSecondPerAddress = 10.0 / 60;
    int anomalyBurstTotal = 60;
    double anomaliesPerSecondTotal = 1;
    int anomalyRowCap = 50000;

    // Notes (qv_AddContactNote) per user: a burst, enough for one note to a large group, then
    // one more each interval.
    int noteBurst = 100;
    int noteRefillMs = 1000;

    // A whole board of an organisation of this many contacts or more is read in two shares
    // at once on SQLite (a second thread and connection cost as much as a few hundred rows).
    int boardShareContacts = 500;
    // A board snapshot keeps viewers' enciphered answers while they fit in this many bytes,
    // and while the process holds no more than boardProcessBytes (resident) with them; one
    // beyond is enciphered for each request as it is sent. Beyond boardProcessBytes the board
    // cache lets go of the snapshots unused longest as well.
    qsizetype boardAnswerBytes = qsizetype(80) << 20;
    qsizetype boardProcessBytes = qsizetype(224) << 20;

    // The relay of the password reminder's notice and of qv_SendEmail; none: nothing is sent.
    MailSettings mail;
};

} // namespace qvserver
