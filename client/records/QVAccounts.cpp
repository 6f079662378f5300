#include "QVAccounts.h"

#include "RecordFill.h"

using namespace recordfill;

void QVAccounts::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("AccountSys"), AccountSys, Integer)
        .Column(QStringLiteral("AccountName"), AccountName, TrimmedText);
}
