#pragma once

#include <QString>

// The statement text that callers build and hand to the gateway by reference. After a request
// it holds the enciphered request text; the error handler logs whatever it holds.
extern QString g_strSQL;
