#include "QVEvent.h"

#include "QVFunctions.h"
#include "QVMain.h"
#include "RecordFill.h"
#include "RegionalDateTime.h"

namespace
{

std::optional<QString> ClientTime(const QVDataAccess& da, const rowset::Field* value)
{
    return text::RegionalDateTimeText(QVMain::Functions().DateOffset(da.DBOStr(value)));
}

} // namespace

void QVEvent::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData)
        .Long(QStringLiteral("EventSys"), EventSys)
        .Str(QStringLiteral("EventName"), EventName)
        .Str(QStringLiteral("EventDescription"), EventDescription)
        .Converted(QStringLiteral("StartDateTime"), StartDateTime, ClientTime)
        .Converted(QStringLiteral("EndDateTime"), EndDateTime, ClientTime)
        .Byte(QStringLiteral("AllDay"), AllDay)
        .Byte(QStringLiteral("ExcludeMe"), ExcludeMe)
        .Byte(QStringLiteral("AddFutureStatus"), FutureStatus)
        .Boolean(QStringLiteral("MeOnly"), MeOnly)
        .Long(QStringLiteral("FutureStatus"), FutureStatusSys)
        .Long(QStringLiteral("AutoReturnStatus"), AutoReturnStatusSys)
        .Str(QStringLiteral("FutureStatusMessage"), FutureStatusMessage)
        .Byte(QStringLiteral("PrivateNote"), PrivateNote)
        .Byte(QStringLiteral("EmailNote"), EmailNote)
        .Byte(QStringLiteral("AutoAccept"), AutoAccept);
}

void QVEventResource::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData).Long(QStringLiteral("ResourceSys"), ResourceSys);
}

void QVEventContact::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData).Long(QStringLiteral("ContactSys"), ContactSys);
}
