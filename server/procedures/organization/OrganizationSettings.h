#pragma once

#include "Rowsets.h"

#include <QSqlDatabase>
#include <QString>

namespace qvserver::procedures
{

// The table column of an organisation switch: AllowAutoFutureStatusUpdate is
// allow_auto_future_status_update.
QString SwitchColumn(const QString& name);

// Adds an organisation's settings to row: every switch of OrganizationSettingSwitches() under
// its own name, SupportToEmail and the six marquee columns. An organisation without settings
// gets its row of defaults first.
void AddOrganizationSettingsColumns(const QSqlDatabase& db, qint32 organizationSys, AnswerRow& row);

// When the organisation's marquee settings were last saved ("YYYY-MM-DD HH:MM:SS"); empty when
// never.
QString MarqueeDateUpdated(const QSqlDatabase& db, qint32 organizationSys);

} // namespace qvserver::procedures
