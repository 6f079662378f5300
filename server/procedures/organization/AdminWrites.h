#pragma once

#include "Arguments.h"
#include "Rowsets.h"

#include <QString>

namespace qvserver::procedures
{

// The administration's writers answer one row: Success 1, with the key written where it has
// one; refused, Success 0 (and key 0).
rowset::Recordset Succeeded(const QString& keyColumn = {}, qint32 key = 0);
void DefineWriterRefusal(Procedure& procedure, const QString& keyColumn = {});

// The trimmed text of a name parameter; refuses a name that is empty once trimmed.
QString RequiredName(const Arguments& arguments, const QString& parameter);

// A colour of six hexadecimal digits, red first, in capitals; refuses anything else.
QString ColorCode(const Arguments& arguments, const QString& parameter);

} // namespace qvserver::procedures
