#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The tag every day-view item carries: fields joined by "|", counted from 1. Fields 1–3 are
// keys, field 4 the name prefix of a company calendar (which may itself hold "|"), then the
// several-days flag, Processed and EventSys, then the mail-client id between "<MsgID>" and
// "</MsgID>". Parse reads the fields typed whatever the prefix holds; Text writes the form, a
// tag that was read written back as it was read.
struct CalendarItemTag {
    enum class Form {
        FutureStatus, // fields 1–7 each followed by "|", then "<MsgID>id</MsgID>|" if WithMsgId
        Event,        // fields 1–7 with "NULL" as field 6, no closing "|"
        TypedEvent,   // fields 1–3 each followed by "|", then the mail-client id if WithMsgId
    };

    Form form = Form::FutureStatus;
    // StatusSys, or the event's FutureStatus flag. A field that is not a whole number is empty.
    std::optional<qint32> StatusSys;
    std::optional<qint32> ContactSys;
    std::optional<qint32> CompanyCalendar;
    QString Prefix;
    // Empty on a typed item.
    std::optional<bool> MultiDay;
    // 1 processed, 2 an unaccepted event; empty ("NULL" on an event, blank on a typed item)
    // counts as not processed.
    std::optional<qint32> Processed;
    std::optional<qint32> EventSys;
    // How many of the three fields after the prefix the tag holds (fewer on a cut tag).
    qsizetype TailFields = 3;
    // Those fields as read; written back as they were while the typed values read from them
    // stand (an event's EventSys that is not a number left empty would close the tag with a
    // "|", which reads as a future status).
    QStringList ReadTail;
    bool WithMsgId = false;
    QString MsgId;

    static CalendarItemTag Parse(const QString& text);
    QString Text() const;

    // The tags of an item typed into a status calendar and into the resource calendar.
    static CalendarItemTag TypedStatus(qint32 lngOutStatusSys, qint32 lngContactSys);
    static CalendarItemTag TypedEvent(qint32 lngContactSys);
};

// A whole decimal number, or empty.
std::optional<qint32> CheckedKey(const QString& text);
