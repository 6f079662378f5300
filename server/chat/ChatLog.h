#pragma once

#include <QLoggingCategory>

// Chat log lines write every text quoted (never noquote()): QDebug's quoting escapes control
// characters, so a client's text cannot forge a line.
Q_DECLARE_LOGGING_CATEGORY(lcChat)
