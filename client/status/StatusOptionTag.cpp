#include "StatusOptionTag.h"

#include "QVFunctions.h"
#include "QVMain.h"
#include "QVStatus.h"

QString StatusOptionTag::Text(const QVStatus& status)
{
    return QStringList{status.Key(),
                       QString::number(status.DefaultReturnTime),
                       QString::number(status.DefaultReturnTimeDuration),
                       QString::number(status.DefaultReturnTimeCustomizable),
                       QString::number(status.Counter),
                       QString::number(status.CounterCustomizable)}
        .join(QLatin1Char('|'));
}

StatusOptionTag StatusOptionTag::Read(const QString& strTag)
{
    const QVFunctions& functions = QVMain::Functions();
    const auto field = [&](qint16 n) {
        return functions.ParseString(strTag, QStringLiteral("|"), n).toString().toInt();
    };
    StatusOptionTag tag;
    tag.StatusSys = field(1);
    tag.DefaultReturnTime = field(2);
    tag.Duration = field(3);
    tag.Customizable = field(4);
    tag.Counter = field(5);
    tag.CounterCustomizable = field(6);
    return tag;
}
