#pragma once

#include "QVDataAccess.h"

namespace admin
{

// Whether a writer's answer says the server did the work: a row, whose Success (where the
// answer has one) reads 1. No answer or no row is a refusal or a failed request.
bool WriterAgreed(const RecordsetPtr& rs);

// Sends statement as the shared SQL text and answers its rowset; raises ObjectNotSet when no
// rowset comes back.
RecordsetPtr LoadAnswer(const QString& statement);

} // namespace admin
