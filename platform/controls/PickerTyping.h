#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QDateTimeEdit;
class QKeyEvent;

namespace controls
{

// Qt's display format for a picker format written in the platform's letters ("hh:mm tt" is
// "hh:mm AP").
QString PickerDisplayFormat(const QString& format);

// Typing into a date or time picker in the form it shows, part by part (day, month, year,
// hour, minute, AM/PM) as the platform's picker takes it. A part takes the digits typed into
// it, and the next part is selected once no further digit could follow (the "3" of a month,
// the "03" of an hour); a separator typed then is the form's own, one typed in a part not yet
// whole ends that part. A or P (the first letter of the locale's AM or PM) sets the marker from
// any part, the rest of the marker is stepped over; a month name is typed by its first letters.
// With the whole text selected, or with the caret in a part of letters when a digit is typed,
// the typing starts at the first part.
//
// The typing ends when the last part is whole, the focus leaves, or another key, a shortcut,
// the mouse or the wheel acts on the picker; then the picker takes the value typed and raises
// its change signals once. What it cannot read (a month 13, an hour 0 on the 12-hour clock, a
// year of three digits, a day its month does not have, a letter among digits) leaves the value
// it had before the typing, and no signal is raised. Backspace and Delete change nothing, so
// the text is always a whole date or time. Left and Right select the part before or after;
// Up, Down, the drop-down and the wheel stay the picker's own.
class PickerTyping : public QObject
{
    Q_OBJECT

public:
    // Takes the typing of the picker, whose child it becomes.
    static void Install(QDateTimeEdit* picker);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind {
        Day,
        Month,
        MonthName,
        Year,
        TwoDigitYear,
        Hour12,
        Hour24,
        Minute,
        Second,
        Millisecond,
        AmPm,
        Other,
    };
    struct Part {
        Kind kind;
        // The separators of the form between this part and the next.
        int separatorsAfter = 0;
        bool longName = false;
    };
    // The numbers a part of digits takes, and how many digits it has.
    struct Range {
        int low;
        int high;
        int digits;
    };

    explicit PickerTyping(QDateTimeEdit* picker);

    static QList<Part> ReadParts(const QString& format);
    static Range RangeOf(Kind kind);
    // Whether what was typed into a part of that kind reads as a value.
    static bool Reads(Kind kind, const QString& typed);

    bool typeKey(const QKeyEvent* event);
    void startTyping();
    void startPart(int index);
    void typeDigit(QChar digit);
    void typeLetter(QChar letter);
    // A or P typed in a part of digits sets the marker.
    void typeAmPm(QChar letter);
    void typeSeparator();
    // Whether the letter goes on with the name that the last part taken was typed as.
    bool continuesName(QChar letter);
    void nameTaken(const QStringList& spellings, const QString& typed);
    // Marks a typing it cannot read when the part ends with what it cannot read.
    void endPart();
    // Ends the part and selects the next, counting the separators of the form that are still
    // to be stepped over; after the last part the typing ends.
    void nextPart(int separatorsTyped);
    // Ends the typing: the picker takes what was typed, or shows again what it had.
    void finish();
    // Shows a value without raising the picker's signals.
    void show(const QDateTime& value);
    void selectPart(int index);
    // Selects the part before or after the current one (the arrows); at either end the current
    // one stays selected.
    void stepPart(int step);
    bool wholeTextSelected() const;
    QDateTime withNumber(Kind kind, int number) const;
    // The spellings of each month (or of AM and PM), in order.
    QList<QStringList> names(Kind kind, bool longName) const;

    QDateTimeEdit* m_picker;
    QList<Part> m_parts;
    bool m_typing = false;
    // The value before the typing, which the picker's handlers last heard of.
    QDateTime m_start;
    bool m_unreadable = false;
    int m_part = -1;
    QString m_typed;
    int m_separatorsLeft = 0;
    // The day typed (or shown at the start), and whether it was typed.
    int m_day = 0;
    bool m_dayTyped = false;
    // The name the last part was taken as, and its letters typed so far.
    QStringList m_name;
    QString m_nameTyped;
};

} // namespace controls
