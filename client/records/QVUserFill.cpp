// The user's filler, defined here beside the other records' fillers.

#include "QVUser.h"
#include "RecordFill.h"

void QVUser::FillObjectWithRecordSet(const std::shared_ptr<rowset::Recordset>& rsData)
{
    recordfill::GuardedFill(rsData)
        .Column(QStringLiteral("UserSys"), m_userSys, recordfill::Integer)
        .Column(QStringLiteral("UserName"), UserName, recordfill::Text)
        .Column(QStringLiteral("ChatStatus"), ChatStatus, recordfill::Integer)
        .Column(QStringLiteral("UserID"), UserID, recordfill::Text)
        .Column(QStringLiteral("UserPIN"), UserPIN, recordfill::Text);
}
