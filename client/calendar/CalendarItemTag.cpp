#include "CalendarItemTag.h"

#include <QStringList>

namespace
{

const QString kOpen = QStringLiteral("<MsgID>");
const QString kClose = QStringLiteral("</MsgID>");

QString NumberText(const std::optional<qint32>& value)
{
    return value ? QString::number(*value) : QString();
}

std::optional<bool> MultiDayOf(const QString& text)
{
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    return std::nullopt;
}

} // namespace

std::optional<qint32> CheckedKey(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

CalendarItemTag CalendarItemTag::Parse(const QString& text)
{
    CalendarItemTag tag;
    QString head = text;
    const qsizetype open = text.indexOf(kOpen);
    if (open >= 0) {
        tag.WithMsgId = true;
        const qsizetype close = text.lastIndexOf(kClose);
        const qsizetype idStart = open + kOpen.size();
        tag.MsgId = close >= idStart ? text.mid(idStart, close - idStart) : text.mid(idStart);
        head = text.left(open);
    }
    const bool closed = head.endsWith(QLatin1Char('|'));
    if (closed)
        head.chop(1);
    QStringList fields = head.split(QLatin1Char('|'));
    if (fields.size() >= 1)
        tag.StatusSys = CheckedKey(fields.value(0));
    if (fields.size() >= 2)
        tag.ContactSys = CheckedKey(fields.value(1));
    if (fields.size() >= 3)
        tag.CompanyCalendar = CheckedKey(fields.value(2));
    if (fields.size() <= 3) {
        tag.form = Form::TypedEvent;
        return tag;
    }
    tag.form = closed || tag.WithMsgId ? Form::FutureStatus : Form::Event;
    // Fields 5 to 7 are the last three; whatever lies between field 3 and them is the prefix.
    const QStringList rest = fields.mid(3);
    const qsizetype prefixCount = std::max<qsizetype>(1, rest.size() - 3);
    tag.Prefix = rest.mid(0, prefixCount).join(QLatin1Char('|'));
    const QStringList tail = rest.mid(prefixCount);
    tag.TailFields = tail.size();
    tag.ReadTail = tail;
    tag.MultiDay = MultiDayOf(tail.value(0));
    tag.Processed = CheckedKey(tail.value(1));
    tag.EventSys = CheckedKey(tail.value(2));
    return tag;
}

QString CalendarItemTag::Text() const
{
    const QString msgId = WithMsgId ? kOpen + MsgId + kClose + QLatin1Char('|') : QString();
    QString text = NumberText(StatusSys) + QLatin1Char('|') + NumberText(ContactSys) +
                   QLatin1Char('|') + NumberText(CompanyCalendar) + QLatin1Char('|');
    if (form == Form::TypedEvent)
        return text + msgId;
    text += Prefix;
    QString multiDay;
    if (MultiDay)
        multiDay = *MultiDay ? QStringLiteral("True") : QStringLiteral("False");
    const QString processed = form == Form::Event ? QStringLiteral("NULL") : NumberText(Processed);
    const QString tail[] = {multiDay, processed, NumberText(EventSys)};
    const bool asRead[] = {
        MultiDayOf(ReadTail.value(0)) == MultiDay,
        CheckedKey(ReadTail.value(1)) == Processed,
        CheckedKey(ReadTail.value(2)) == EventSys,
    };
    for (qsizetype field = 0; field < std::min<qsizetype>(TailFields, 3); ++field)
        text += QLatin1Char('|') +
                (field < ReadTail.size() && asRead[field] ? ReadTail.at(field) : tail[field]);
    if (form == Form::Event)
        return text;
    return text + QLatin1Char('|') + msgId;
}

CalendarItemTag CalendarItemTag::TypedStatus(qint32 lngOutStatusSys, qint32 lngContactSys)
{
    CalendarItemTag tag;
    tag.StatusSys = lngOutStatusSys;
    tag.ContactSys = lngContactSys;
    tag.CompanyCalendar = 1;
    tag.WithMsgId = true;
    return tag;
}

CalendarItemTag CalendarItemTag::TypedEvent(qint32 lngContactSys)
{
    CalendarItemTag tag;
    tag.form = Form::TypedEvent;
    tag.StatusSys = 0;
    tag.ContactSys = lngContactSys;
    tag.CompanyCalendar = 1;
    return tag;
}
