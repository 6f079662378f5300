#pragma once

#include "QVDataAccess.h"

#include <QString>

// A change statement whose answer says whether the server stored it: a row, whose Result column
// (where it has one) is not 0. A refusal is an empty rowset or Result 0; a request that never got
// an answer counts as not stored.
bool StatementAccepted(const RecordsetPtr& rsAnswer);

// Sends g_strSQL and answers whether the server stored it. The gateway handles and reports a
// lost connection itself; nothing is raised to the caller.
bool SendChangeStatement(QString& g_strSQL);
