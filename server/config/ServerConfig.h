#pragma once

#include "GatewayServer.h"
#include "ProcedureSettings.h"

#include <QString>
#include <QStringList>

namespace qvserver
{

// Everything quorvane-server is told: a configuration file (INI) and the command line, whose
// options win over the file.
struct ServerConfig {
    GatewaySettings gateway;        // [server] listen, port, workers, tls_cert, tls_key, ...
    quint16 chatPort = 5222;        // [chat] port
    QString database;               // [database] url: a SQLite file or postgresql://...
    QString passphraseFile;         // [cipher] passphrase_file
    int sessionIdleMinutes = 720;   // [sessions] idle_minutes
    int sessionTouchSeconds = 60;   // [sessions] touch_seconds
    int sessionLifetimeHours = 168; // [sessions] lifetime_hours
    int sessionsPerUser = 10;       // [sessions] per_user
    int futureStatusSeconds = 30;   // [future_statuses] interval_seconds
    int outboxSeconds = 300;        // [mail] outbox_seconds
    int outboxKeepDays = 28;        // [mail] keep_days: sent and given-up mail is deleted after
    ProcedureSettings procedures;   // [server] timezone, mode; [update] ...; [mail] ...
    bool demo = false;              // --demo
    QString demoPassword;           // [demo] password; generated when empty
    QString configFile;             // the file read, if any
};

// Reads the command line (arguments as main() got them). Answers false with a message for the
// user in *message: an error, or the help or version text when those were asked (*exitCode 0).
bool LoadServerConfig(const QStringList& arguments, ServerConfig* config, QString* message,
                      int* exitCode);

} // namespace qvserver
