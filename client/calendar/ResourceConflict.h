#pragma once

#include "QVDataAccess.h"

#include <QStringList>

// The resources a refused booking or move conflicts with: the names of an answer's
// ResourceName column (none when the answer has no such column).
QStringList ConflictingResources(const RecordsetPtr& rows);

// "Resource Scheduling Conflict": the taken resources, one per line.
void ShowResourceConflict(const QStringList& names);
