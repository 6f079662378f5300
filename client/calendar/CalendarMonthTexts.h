#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class ctMonth;
class ctYear;

// One item of the calendar's month view or year selector, its times in client time.
struct CalendarMonthItem {
    QDateTime start;
    QDateTime returning;
    // The return date is the "no return" day (1 January 1901).
    bool noReturn = false;
    // Events.
    QString eventName;
    QString resources;
    QString contacts;
    // Future statuses.
    QString status;
    QString comment;
    QString firstName;
    QString lastName;
};

// What the month view lists of an item.
enum class CalendarMonthKind { Resource, Personal, Company };

// The characters of a day's first line and of each line below it, by the month view's width.
struct CalendarLineWidths {
    int first;
    int further;
};
CalendarLineWidths MonthLineWidths(int widthTwips);

// Adds the items to the day texts of the month view, which shows the month of firstOfMonth;
// the texts are cleared first.
void FillMonthTexts(ctMonth& month, QDate firstOfMonth, const QList<CalendarMonthItem>& items,
                    CalendarMonthKind kind, CalendarLineWidths widths);

// Marks (style 2) the days of the items in the year selector, counting from the first shown
// month: at most up to the 92nd counted day of an item. The marks are cleared first.
void MarkSelectorDays(ctYear& selector, QDate firstShown, const QList<CalendarMonthItem>& items);
