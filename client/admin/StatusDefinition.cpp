/*
 * Turns status definitions into what the user sees, a picture number and a return time text, and
 * into the statements that save or delete them. Durations are held in seconds and split into hours
 * and minutes for display.
 */
#include "StatusDefinition.h"

#include "QVDataAccess.h"
#include "VbText.h"

#include <QStringList>

namespace admin
{

// Type 1 has its fixed picture whatever its name. Otherwise the first group with a word found
// anywhere in the name wins, regardless of case: "Lunch meeting" gives 2, not 3.
int StatusPicture(qint32 statusTypeSys, const QString& name)
{
    if (statusTypeSys == 1)
        return 1;
    const QString lower = name.toLower();
    const auto any = [&lower](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (lower.contains(QLatin1String(word)))
                return true;
        return false;
    };
    if (any({"lunch", "kitchen", "breakfast", "dinner"}))
        return 2;
    if (any({"meeting", "call", "appointment", "conference"}))
        return 3;
    if (any({"vacation", "holiday"}))
        return 4;
    if (any({"trip", "travel"}))
        return 5;
    // Must be tested before "home", which would match these names too.
    if (any({"home office"}))
        return 6;
    if (any({"home"}))
        return 7;
    return 8;
}

// Leftover seconds are dropped: 5430 gives 1 hour and 30 minutes.
HoursMinutes SplitDuration(qint32 seconds)
{
    const qint32 hours = std::min<qint32>(seconds / 3600, 99);
    return {hours, (seconds - hours * 3600) / 60};
}

QString ReturnTimeText(bool defaultReturnTime, qint32 seconds)
{
    if (!defaultReturnTime)
        return QString();
    if (seconds <= 0)
        return QStringLiteral("Unknown");
    const HoursMinutes split = SplitDuration(seconds);
    QString text;
    if (split.hours > 1)
        text = QString::number(split.hours) + QStringLiteral(" Hours");
    else if (split.hours == 1)
        text = QStringLiteral("1 Hour");
    if (split.minutes > 1)
        text += QLatin1Char(' ') + QString::number(split.minutes) + QStringLiteral(" Minutes");
    else if (split.minutes == 1)
        text += QStringLiteral(" 1 Minute");
    // Without an hours part the text starts with a blank: 1800 seconds gives " 30 Minutes" before
    // trimming.
    return text.trimmed();
}

QString StatusSaveStatement(const QVDataAccess& data, const StatusEntry& entry)
{
    const auto digit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Any entry counts as a default return time. Hours "1" and minutes "30" send 1 and 5400
    // seconds; Unknown sends 1 with a NULL duration; nothing entered sends 0 with NULL.
    const bool defaultReturnTime =
        !entry.HoursText.isEmpty() || !entry.MinutesText.isEmpty() || entry.Unknown;
    QString duration = QStringLiteral("NULL");
    if (defaultReturnTime && !entry.Unknown)
        duration = data.DBInNum(QString::number(qint32(vb::Val(entry.HoursText)) * 3600 +
                                                qint32(vb::Val(entry.MinutesText)) * 60),
                                true);
    // The order is that of the procedure's parameters. A StatusSys of 0 marks a new status and
    // goes as NULL.
    const QStringList values = {
        entry.StatusSys == 0 ? QStringLiteral("NULL") : data.DBIn(QString::number(entry.StatusSys)),
        data.DBIn(entry.Status),
        data.DBInNum(QString::number(entry.StatusTypeSys)),
        data.DBInNum(QString::number(entry.OrganizationSys)),
        data.DBInNum(digit(entry.Paid)),
        QStringLiteral("NULL"),
        data.DBIn(entry.ColorCode),
        QStringLiteral("NULL"),
        QStringLiteral("NULL"),
        digit(defaultReturnTime),
        duration,
        digit(entry.DefaultReturnTimeCustomizable),
        digit(entry.Counter),
        digit(entry.CounterCustomizable),
        data.DBIn(entry.CounterColorCode),
        digit(entry.RequireComment),
    };
    return QStringLiteral("EXEC qv_InsertUpdateStatuses ") + values.join(QStringLiteral(", "));
}

QString StatusDeleteStatement(const QVDataAccess& data, qint32 statusSys)
{
    QStringList values = {data.DBIn(QString::number(statusSys))};
    // Seven NULLs after the key put the closing 1 in ninth place, where a save sends NULL; that
    // value asks for the delete.
    for (int i = 0; i < 7; ++i)
        values << QStringLiteral("NULL");
    values << QStringLiteral("1");
    return QStringLiteral("EXEC qv_InsertUpdateStatuses ") + values.join(QStringLiteral(", "));
}

} // namespace admin
