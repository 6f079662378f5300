/*
 * Draws a column of up to twelve month calendars, one below another, and lets the user pick a day
 * with the left button. The setters, the stepping methods and the mouse hand their date to moveTo,
 * which brings it into view, repaints, and raises DateChange if the date is new. Layout runs from
 * metrics through cellSize to monthRect; painting and hit testing both build on these, so a click
 * lands on the day drawn there. Day styles are kept by month and day without a year, so a mark
 * returns in each year shown.
 */
#include "ctYear.h"

#include "QVColorValue.h"
#include "RegionalDateTime.h"

#include <QMouseEvent>
#include <QPainter>

namespace
{
constexpr int kMarkStyle = 2;
// Six rows hold the worst case: a 31-day month starting in the last column fills 6 + 31 = 37
// cells, more than five rows' 35.
constexpr int kWeekRows = 6;
// The two extra rows are the month's title and the weekday letters.
constexpr int kRowsPerMonth = kWeekRows + 2;

int styleKey(int month, int day)
{
    // Unique because a day stays below 100: 3 March gives 303, 31 December 1231.
    return month * 100 + day;
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

QString titleOf(QDate month)
{
    return QLocale().standaloneMonthName(month.month()) + QLatin1Char(' ') +
           QString::number(month.year());
}

// The weekday of each column, from the locale's first day of the week.
int weekdayOfColumn(int column)
{
    // With Sunday (7) first, column 0 gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 gives 1, Monday.
    return (int(QLocale().firstDayOfWeek()) - 1 + column) % 7 + 1;
}

// Keeps the day inside the month: day 31 in February 2023 becomes the 28th, day 0 the 1st. A month
// that does not exist gives a null date, which moveTo ignores.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.addDays(qBound(1, day, first.daysInMonth()) - 1) : QDate();
}

bool takenYear(int year)
{
    return year >= 100 && year <= 9999;
}

} // namespace

// The first shown month is computed from m_selected, so the class must declare m_selected before
// m_firstShown: members are initialised in declaration order.
ctYear::ctYear(QWidget* parent)
    : QWidget(parent), m_selected(QDate::currentDate()),
      m_firstShown(m_selected.year(), m_selected.month(), 1),
      m_titleColor(palette().color(QPalette::Button)),
      m_selectedColor(palette().color(QPalette::Highlight))
{
    setFocusPolicy(Qt::ClickFocus);
}

void ctYear::SetSelected(QDate date)
{
    if (date.isValid() && takenYear(date.year()))
        moveTo(date, false);
}

void ctYear::SetSelectedDay(int day)
{
    moveTo(clampedDate(m_selected.year(), m_selected.month(), day), false);
}

void ctYear::SetSelectedMonth(int month)
{
    if (month >= 1 && month <= 12)
        moveTo(clampedDate(m_selected.year(), month, m_selected.day()), false);
}

void ctYear::SetSelectedYear(int year)
{
    if (takenYear(year))
        moveTo(clampedDate(year, m_selected.month(), m_selected.day()), false);
}

qint32 ctYear::SelectedDate() const
{
    // Days counted from text::DayZero(), negative for earlier dates; SetSelectedDate is the
    // inverse.
    return qint32(text::DayZero().daysTo(m_selected));
}

void ctYear::SetSelectedDate(qint32 serial)
{
    SetSelected(text::DayZero().addDays(serial));
}

// Moves only the view: the selected date stays, even if it is no longer shown, and no DateChange
// is raised.
void ctYear::SetShownMonth(int month)
{
    if (month >= 1 && month <= 12) {
        m_firstShown = QDate(m_firstShown.year(), month, 1);
        update();
    }
}

void ctYear::SetShownYear(int year)
{
    if (takenYear(year)) {
        m_firstShown = QDate(year, m_firstShown.month(), 1);
        update();
    }
}

void ctYear::SetMonthCount(int count)
{
    m_monthCount = qBound(1, count, 12);
    // The size hint depends on the number of months, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void ctYear::PreviousMonth()
{
    // Qt shortens the day to fit: 31 March goes back to the last day of February, and NextMonth
    // from there does not return to the 31st.
    moveTo(m_selected.addMonths(-1), true);
}

void ctYear::PreviousYear()
{
    moveTo(m_selected.addYears(-1), true);
}

void ctYear::NextMonth()
{
    moveTo(m_selected.addMonths(1), true);
}

void ctYear::NextYear()
{
    moveTo(m_selected.addYears(1), true);
}

void ctYear::Today()
{
    moveTo(QDate::currentDate(), true);
}

void ctYear::showMonthOf(QDate date)
{
    m_firstShown = QDate(date.year(), date.month(), 1);
}

void ctYear::moveTo(QDate date, bool showFirst)
{
    if (!date.isValid() || !takenYear(date.year()))
        return;
    // The last day in view: three months from 1 November end at 1 February less one day, 31
    // January.
    const QDate lastShown = m_firstShown.addMonths(m_monthCount).addDays(-1);
    if (showFirst || date < m_firstShown || date > lastShown)
        showMonthOf(date);
    // Comes before the test for an unchanged date, since the view may have moved although the
    // selection did not.
    update();
    if (date == m_selected)
        return;
    // Stored before the signal, so that a handler reads the new date and selecting the same date
    // again from there raises nothing.
    m_selected = date;
    emit DateChange(0, date.day(), date.month(), date.year());
}

void ctYear::ClearMarks()
{
    m_styles.clear();
    update();
}

void ctYear::SetDayStyle(int month, int day, int style)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return;
    // Style 0 is stored as no entry, because DayStyle answers 0 for a missing key.
    if (style == 0)
        m_styles.remove(styleKey(month, day));
    else
        m_styles.insert(styleKey(month, day), style);
    update();
}

int ctYear::DayStyle(int month, int day) const
{
    return m_styles.value(styleKey(month, day));
}

QString ctYear::Color() const
{
    return QString::number(ValueFromColor(m_titleColor));
}

void ctYear::SetColor(const QString& value)
{
    // Text that is not a whole decimal number leaves the colour as it was.
    bool ok = false;
    const qint32 number = value.trimmed().toInt(&ok);
    if (ok) {
        m_titleColor = ColorFromValue(number);
        update();
    }
}

qint32 ctYear::SecondColor() const
{
    return ValueFromColor(m_selectedColor);
}

void ctYear::SetSecondColor(qint32 value)
{
    m_selectedColor = ColorFromValue(value);
    update();
}

ctYear::Metrics ctYear::metrics() const
{
    const QFontMetrics plain(font());
    const QFontMetrics bold(boldOf(font()));
    int widestTitle = 0;
    for (int month = 1; month <= 12; ++month)
        widestTitle = qMax(widestTitle, bold.horizontalAdvance(titleOf(QDate(2000, month, 1))));
    int widestDay = bold.horizontalAdvance(QStringLiteral("00"));
    for (int column = 0; column < 7; ++column)
        widestDay = qMax(widestDay, plain.horizontalAdvance(QLocale().standaloneDayName(
                                        weekdayOfColumn(column), QLocale::NarrowFormat)));
    const int margin = plain.height() / 4 + 1;
    // A cell is wide enough for a day and for a seventh of the title, rounded up: a title needing
    // 110 pixels gives 110 / 7 + 1 = 16, and 7 * 16 = 112.
    return {qMax(widestDay + 2 * margin, (widestTitle + 2 * margin) / 7 + 1),
            qMax(plain.height(), bold.height()) + margin, margin};
}

QSize ctYear::sizeHint() const
{
    const Metrics m = metrics();
    // One margin stands above each month and one below the last, hence count + 1.
    return {7 * m.cellWidth + 2 * m.margin,
            m_monthCount * kRowsPerMonth * m.cellHeight + (m_monthCount + 1) * m.margin};
}

QSize ctYear::cellSize() const
{
    const Metrics m = metrics();
    // The seven columns share the width, narrower than the font would have them where the
    // control is narrow: a column cut off would hide its weekday.
    const int width = (this->width() - 2 * m.margin) / 7;
    const int height =
        (this->height() - (m_monthCount + 1) * m.margin) / (m_monthCount * kRowsPerMonth);
    // Rows grow with the control but never get lower than the font needs. The width falls back to
    // the font's when there is no room, which also keeps DateAt from dividing by zero.
    return {width >= 1 ? width : m.cellWidth, qMax(m.cellHeight, height)};
}

QRect ctYear::monthRect(int index) const
{
    const Metrics m = metrics();
    const QSize cell = cellSize();
    const int blockWidth = 7 * cell.width();
    const int left = qMax(m.margin, (width() - blockWidth) / 2);
    return {left, m.margin + index * (kRowsPerMonth * cell.height() + m.margin), blockWidth,
            kRowsPerMonth * cell.height()};
}

QDate ctYear::firstCellDate(QDate month) const
{
    // The number of empty cells before the 1st. For a Wednesday (3) in a week starting on Sunday
    // (7) it is (3 - 7 + 7) % 7 = 3; the added 7 keeps the remainder from going negative.
    const int offset = (month.dayOfWeek() - int(QLocale().firstDayOfWeek()) + 7) % 7;
    return month.addDays(-offset);
}

QRect ctYear::DayRect(QDate date) const
{
    const QSize cell = cellSize();
    for (int index = 0; index < m_monthCount; ++index) {
        const QDate month = m_firstShown.addMonths(index);
        if (date.year() != month.year() || date.month() != month.month())
            continue;
        const int offset = int(firstCellDate(month).daysTo(date));
        const QRect block = monthRect(index);
        // Offset 10 lies in column 3 of the second week, which is row 2 + 1 = 3 below the title
        // and weekday rows. A date outside the shown months gets an empty rectangle.
        return {block.left() + (offset % 7) * cell.width(),
                block.top() + (2 + offset / 7) * cell.height(), cell.width(), cell.height()};
    }
    return {};
}

QDate ctYear::DateAt(const QPoint& point) const
{
    const QSize cell = cellSize();
    for (int index = 0; index < m_monthCount; ++index) {
        const QRect block = monthRect(index);
        if (!block.contains(point))
            continue;
        // The title and weekday rows come out as -2 and -1, and so hold no date.
        const int row = (point.y() - block.top()) / cell.height() - 2;
        const int column = (point.x() - block.left()) / cell.width();
        if (row < 0 || column > 6)
            return {};
        const QDate month = m_firstShown.addMonths(index);
        const QDate date = firstCellDate(month).addDays(row * 7 + column);
        // Cells before the 1st and after the last day fall in neighbouring months; they are
        // painted empty, so they answer no date.
        return date.month() == month.month() ? date : QDate();
    }
    return {};
}

void ctYear::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QSize cell = cellSize();
    const QFont bold = boldOf(font());
    const QDate today = QDate::currentDate();
    for (int index = 0; index < m_monthCount; ++index) {
        const QDate month = m_firstShown.addMonths(index);
        const QRect block = monthRect(index);
        const QRect title(block.left(), block.top(), block.width(), cell.height());
        painter.fillRect(title, m_titleColor);
        painter.setFont(bold);
        painter.setPen(m_titleColor.lightness() < 128 ? Qt::white : Qt::black);
        painter.drawText(title, Qt::AlignCenter, titleOf(month));
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        for (int column = 0; column < 7; ++column)
            painter.drawText(
                QRect(block.left() + column * cell.width(), block.top() + cell.height(),
                      cell.width(), cell.height()),
                Qt::AlignCenter,
                QLocale().standaloneDayName(weekdayOfColumn(column), QLocale::NarrowFormat));
        for (int day = 1; day <= month.daysInMonth(); ++day) {
            const QDate date(month.year(), month.month(), day);
            const QRect box = DayRect(date);
            // Other styles are stored but drawn like a plain day.
            const bool marked = DayStyle(date.month(), day) == kMarkStyle;
            QColor pen = palette().color(QPalette::Text);
            if (date == m_selected) {
                painter.fillRect(box.adjusted(1, 1, -1, -1), m_selectedColor);
                pen = m_selectedColor.lightness() < 128 ? Qt::white : Qt::black;
            }
            if (date == today) {
                painter.setPen(palette().color(QPalette::Highlight));
                // drawRect reaches one pixel past the given width and height, so -2 puts the frame
                // on the edge of the selection's fill. It is drawn after the fill so that it stays
                // visible when today is selected.
                painter.drawRect(box.adjusted(1, 1, -2, -2));
            }
            QFont dayFont = marked ? bold : font();
            dayFont.setUnderline(marked);
            painter.setFont(dayFont);
            painter.setPen(pen);
            painter.drawText(box, Qt::AlignCenter, QString::number(day));
        }
    }
}

void ctYear::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QDate date = DateAt(event->position().toPoint());
    if (date.isValid())
        moveTo(date, false);
}

void ctYear::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_reported)
        return;
    // Set before the signal, so that a handler which hides and shows the control again does not
    // cause a second report. This first report comes even though the date has not changed, giving
    // the host its starting value.
    m_reported = true;
    emit DateChange(0, m_selected.day(), m_selected.month(), m_selected.year());
}
