#include "IsoDateTime.h"

#include "RegionalDateTime.h"

namespace rowset::iso
{
namespace
{

// Reads count digits at pos; -1 when they are not all there.
int Digits(QStringView text, qsizetype& pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        char16_t c = text.at(pos + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return value;
}

bool Accept(QStringView text, qsizetype& pos, char16_t c)
{
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

QDate ReadDate(QStringView text, qsizetype& pos)
{
    int year = Digits(text, pos, 4);
    if (year < 0 || !Accept(text, pos, u'-'))
        return {};
    int month = Digits(text, pos, 2);
    if (month < 0 || !Accept(text, pos, u'-'))
        return {};
    int day = Digits(text, pos, 2);
    return day < 0 ? QDate() : QDate(year, month, day);
}

QTime ReadTime(QStringView text, qsizetype& pos)
{
    int hour = Digits(text, pos, 2);
    if (hour < 0 || !Accept(text, pos, u':'))
        return {};
    int minute = Digits(text, pos, 2);
    if (minute < 0)
        return {};
    int second = 0;
    int msec = 0;
    if (Accept(text, pos, u':')) {
        second = Digits(text, pos, 2);
        if (second < 0)
            return {};
        if (Accept(text, pos, u'.') || Accept(text, pos, u',')) {
            // Any number of digits; milliseconds are kept, the rest is cut off.
            int scale = 100;
            qsizetype start = pos;
            while (pos < text.size() && text.at(pos).isDigit()) {
                msec += (text.at(pos).unicode() - u'0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start)
                return {};
        }
    }
    return QTime(hour, minute, second, msec);
}

// The zone at the end of the text: answers false when the text goes on with anything else.
bool ReadZone(QStringView text, qsizetype& pos, bool& zoned, int& offsetSeconds)
{
    zoned = false;
    offsetSeconds = 0;
    if (pos == text.size())
        return true;
    zoned = true;
    if (Accept(text, pos, u'Z'))
        return pos == text.size();
    int sign = Accept(text, pos, u'+') ? 1 : Accept(text, pos, u'-') ? -1 : 0;
    if (sign == 0)
        return false;
    int hours = Digits(text, pos, 2);
    Accept(text, pos, u':');
    int minutes = Digits(text, pos, 2);
    if (hours < 0 || minutes < 0 || hours > 14 || minutes > 59)
        return false;
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
    return pos == text.size();
}

} // namespace

QDateTime Parse(QStringView text, LocalTimes& localTimes)
{
    qsizetype pos = 0;
    QDate date;
    QTime time(0, 0);
    if (text.size() >= 10 && text.at(4) == u'-') {
        date = ReadDate(text, pos);
        if (!date.isValid())
            return {};
        if (Accept(text, pos, u'T') || Accept(text, pos, u' ')) {
            time = ReadTime(text, pos);
            if (!time.isValid())
                return {};
        }
    } else {
        date = text::DayZero();
        time = ReadTime(text, pos);
        if (!time.isValid())
            return {};
    }
    bool zoned = false;
    int offset = 0;
    if (!ReadZone(text, pos, zoned, offset))
        return {};
    if (!zoned)
        return localTimes.At(date, time);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QString Write(const QDateTime& value)
{
    const QDateTime local = value.timeSpec() == Qt::UTC ? value : value.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const int year = date.year();
    if (year < 0 || year > 9999) {
        QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", year, date.month(),
                                         date.day(), time.hour(), time.minute(), time.second());
        if (time.msec() != 0)
            text += QString::asprintf(".%03d", time.msec());
        return text;
    }
    // Written digit by digit: boards write tens of thousands of these.
    char text[23];
    const auto digits = [&text](int at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    digits(0, year, 4);
    text[4] = '-';
    digits(5, date.month(), 2);
    text[7] = '-';
    digits(8, date.day(), 2);
    text[10] = 'T';
    digits(11, time.hour(), 2);
    text[13] = ':';
    digits(14, time.minute(), 2);
    text[16] = ':';
    digits(17, time.second(), 2);
    qsizetype length = 19;
    if (time.msec() != 0) {
        text[19] = '.';
        digits(20, time.msec(), 3);
        length = 23;
    }
    return QString::fromLatin1(text, length);
}

} // namespace rowset::iso
