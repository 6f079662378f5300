#include "StatusTimes.h"

#include "RegionalDateTime.h"

namespace statustimes
{

namespace
{

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> installed;
    return installed;
}

} // namespace

QDateTime Now()
{
    return clock() ? clock()() : FromLocal(QDateTime::currentDateTime());
}

void SetClock(std::function<QDateTime()> replacement)
{
    clock() = std::move(replacement);
}

QDateTime At(const QDate& date, const QTime& time)
{
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime AddInterval(const QDateTime& t, const QString& kind, qint32 count)
{
    if (kind == QLatin1String("d"))
        return t.addDays(count);
    if (kind == QLatin1String("h"))
        return t.addSecs(qint64(count) * 3600);
    if (kind == QLatin1String("n"))
        return t.addSecs(qint64(count) * 60);
    return t.addSecs(count);
}

QDateTime NextHalfHourMark(const QDateTime& t)
{
    const int m = t.time().minute();
    const int step = (m == 0 || m == 30) ? 30 : (m < 30 ? 30 - m : 60 - m);
    return t.addSecs(qint64(step) * 60);
}

qint64 MinutesBetween(const QDateTime& a, const QDateTime& b)
{
    const auto minute = [](qint64 seconds) {
        return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
    };
    return minute(b.toSecsSinceEpoch()) - minute(a.toSecsSinceEpoch());
}

QDateTime EndOfDayRule(const QDateTime& t)
{
    return t.time().hour() == 0 && t.time().minute() == 0 ? t.addSecs(-60) : t;
}

QString DateMinuteText(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    return text::RegionalDateTimeText(text::LocalDateTime(t.date(), QTime(0, 0))) +
           QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm"));
}

QDateTime ToLocal(const QDateTime& t)
{
    return text::LocalDateTime(t.date(), t.time());
}

QDateTime FromLocal(const QDateTime& t)
{
    const QDateTime local = t.toLocalTime();
    return At(local.date(), local.time());
}

} // namespace statustimes
