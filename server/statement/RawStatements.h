#pragma once

#include "Statement.h"
#include "Tokenizer.h"

#include <QStringList>
#include <optional>

namespace qvserver
{

// The few statements the client sends that are not procedure calls, each matched as a whole
// template (keywords and names without regard to case, integers and texts only where the
// template has a value) and mapped to a named call of an internal procedure:
//   SELECT * FROM Days ORDER BY DaySys                          -> raw.Days
//   SELECT * FROM Events WHERE EventSys = n                     -> raw.Event
//   SELECT * FROM EventResources WHERE EventSys = n             -> raw.EventResources
//   SELECT * FROM EventContacts WHERE EventSys = n              -> raw.EventContacts
//   SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes
//       WHERE OrganizationSys = n AND AccountRepresentativeDescription = 't'
//                                                               -> raw.AccountRepresentativeType
//   UPDATE Contacts SET OrganizationLocationSys = n|NULL
//       WHERE OrganizationSys = n AND ContactSys = n            -> raw.ContactLocation
//   UPDATE OrganizationSettings SET switch = 0|1, ... [, SupportToEmail = 't']
//       WHERE OrganizationSys = n                               -> raw.OrganizationSettings
//   UPDATE Users SET Password = 't' WHERE UserSys = n           -> raw.UserPassword
std::optional<Statement> MatchRawStatement(const QVector<Token>& tokens, QString* error);

// The organisation switches an UPDATE OrganizationSettings statement may set.
const QStringList& OrganizationSettingSwitches();

} // namespace qvserver
