#pragma once

#include "Recordset.h"

// The answer of qv_GetContactList for two contacts: Day, Bo (901) and Lee, Ann (812).
inline rowset::Recordset TwoContactRows()
{
    rowset::Recordset rows(
        {QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("ContactSys")});
    rows.AddRow({"Day", "Bo", 901});
    rows.AddRow({"Lee", "Ann", 812});
    return rows;
}
