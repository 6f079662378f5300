#pragma once

#include <QString>
#include <optional>

// The tag every day-view item carries: fields joined by "|", counted from 1. Fields 1–3 are
// keys, field 4 the name prefix of a company calendar (which may itself hold "|"), then the
// several-days flag, Processed and EventSys, then the mail-client id between "<MsgID>" and
// "</MsgID>". Parse reads the fields typed whatever the prefix holds; Text writes the forms.
struct CalendarItemTag {
    enum class Form {
        FutureStatus, // fields 1–7 and "|", then "<MsgID>id</MsgID>|" when WithMsgId
        Event,        // fields 1–7, no closing "|"
        TypedStatus,  // field 1–3, "|||||<MsgID></MsgID>|"
        TypedEvent,   // "0|", field 2, "|1|"
    };

    Form form = Form::FutureStatus;
    // StatusSys, or the event's FutureStatus flag; empty when not numeric.
    std::optional<qint32> StatusSys;
    std::optional<qint32> ContactSys;
    std::optional<qint32> CompanyCalendar;
    QString Prefix;
    bool MultiDay = false;
    // Processed: 1 processed, 2 an unaccepted event; empty when not a number ("NULL" on an
    // event, empty on a typed item), which counts as not processed.
    std::optional<qint32> Processed;
    std::optional<qint32> EventSys;
    bool WithMsgId = false;
    QString MsgId;

    static CalendarItemTag Parse(const QString& text);
    QString Text() const;

    static CalendarItemTag TypedStatus(qint32 lngOutStatusSys, qint32 lngContactSys);
    static CalendarItemTag TypedEvent(qint32 lngContactSys);
};
