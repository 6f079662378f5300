#include "QVStatus.h"

#include "RecordFill.h"

using namespace recordfill;

void QVStatus::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    const std::optional<quint8> none;
    const std::optional<quint8> one = 1;
    GuardedFill(rsData)
        .Column(QStringLiteral("StatusSys"), StatusSys, Integer)
        .Column(QStringLiteral("StatusTypeSys"), StatusTypeSys, Integer)
        .Column(QStringLiteral("Status"), StatusText, TrimmedText)
        .Column(QStringLiteral("ColorSys"), ColorSys, Integer)
        .Column(QStringLiteral("ColorCode"), ColorCode, TrimmedText)
        .Column(QStringLiteral("StatusPictureLocation"), PictureLocation, TrimmedText)
        .Column(QStringLiteral("ColumnLocked"), ColumnLocked, Integer16)
        .Column(QStringLiteral("DefaultReturnTime"), DefaultReturnTime, Flag)
        .Column(QStringLiteral("DefaultReturnTimeDuration"), DefaultReturnTimeDuration, Integer)
        .Column(QStringLiteral("DefaultReturnTimeCustomizable"), DefaultReturnTimeCustomizable,
                Flag, none, one)
        .Column(QStringLiteral("Counter"), Counter, Flag)
        .Column(QStringLiteral("CounterCustomizable"), CounterCustomizable, Flag, none, one)
        .Column(QStringLiteral("CounterColorSys"), CounterColorSys, Integer)
        .Column(QStringLiteral("RequireComment"), RequireComment, Integer16);
}
