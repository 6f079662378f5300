/*
 * Holds one day, month and year and paints that month as a grid, with the cell positions worked
 * out from the widget's size at each use. The setters and a left click go through moveTo, which
 * stores the three parts, asks for a repaint and reports a change only when the effective date
 * differs. Painting, hit testing and printing share one geometry: firstOffset and weekRows place
 * the weeks, DayRect turns a day into a rectangle and DayAt searches those rectangles. Headings
 * and offsets both start from the locale's first day of the week, so they must change together.
 */
#include "ctMonth.h"

#include "QVColorValue.h"
#include "RegionalDateTime.h"
#include "ViewPrint.h"

#include <QMouseEvent>
#include <QPainter>

namespace
{
// A cell is wide enough for this many characters and high enough for its day number and
// this many lines.
constexpr int kCellCharacters = 11;
constexpr int kCellLines = 3;

// Text that is no whole number gives the fallback. The colour setters pass their present colour
// for it, so such a text leaves the colour as it was.
QColor colorOfText(const QString& value, const QColor& fallback)
{
    bool ok = false;
    const qint32 number = value.trimmed().toInt(&ok);
    return ok ? ColorFromValue(number) : fallback;
}

// Gives Qt's weekday number, 1 for Monday to 7 for Sunday, of a grid column counted from 0. With
// weeks that start on Sunday (7), column 0 gives 6 % 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1.
int weekdayOfColumn(int column)
{
    return (int(QLocale().firstDayOfWeek()) - 1 + column) % 7 + 1;
}

// The month's heading: bold, two points larger than the grid's font.
QFont headingFont(const QFont& font)
{
    QFont heading = font;
    heading.setBold(true);
    heading.setPointSizeF(font.pointSizeF() + 2);
    return heading;
}

QStringList linesOf(const QString& text)
{
    // CRLF becomes a plain line feed first, or each line would keep a carriage return at its end.
    // Empty lines survive the split and keep their place.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(QLatin1Char('\n'));
}

} // namespace

ctMonth::ctMonth(QWidget* parent) : QWidget(parent)
{
    const QDate today = QDate::currentDate();
    m_day = today.day();
    m_month = today.month();
    m_year = today.year();
    // Without tracking, move events arrive only while a button is held, and Hover would miss a
    // free pointer.
    setMouseTracking(true);
}

// Clamps the kept day to the month: day 31 in February 2026 adds min(31, 28) - 1 = 27 days to the
// 1st and gives the 28th, while m_day stays 31.
QDate ctMonth::Date() const
{
    const QDate first(m_year, m_month, 1);
    return first.addDays(qMin(m_day, first.daysInMonth()) - 1);
}

qint32 ctMonth::DateSerial() const
{
    return qint32(text::DayZero().daysTo(Date()));
}

void ctMonth::SetDate(qint32 serial)
{
    const QDate date = text::DayZero().addDays(serial);
    // The same year range as SetYear; a serial outside it leaves the date alone.
    if (date.isValid() && date.year() >= 100 && date.year() <= 9999)
        moveTo(date.day(), date.month(), date.year());
}

void ctMonth::SetDay(int day)
{
    // Takes up to 31 whatever the month is, since the month may be written afterwards; Date() does
    // the clamping.
    if (day >= 1 && day <= 31)
        moveTo(day, m_month, m_year);
}

void ctMonth::SetMonth(int month)
{
    if (month >= 1 && month <= 12)
        moveTo(m_day, month, m_year);
}

void ctMonth::SetYear(int year)
{
    if (year >= 100 && year <= 9999)
        moveTo(m_day, m_month, year);
}

void ctMonth::moveTo(int day, int month, int year)
{
    // Effective dates are compared, not the stored parts: in April a kept day 31 already shows as
    // the 30th, so writing 30 raises nothing. The signal likewise carries the clamped day.
    const QDate before = Date();
    m_day = day;
    m_month = month;
    m_year = year;
    const QDate after = Date();
    update();
    if (after != before)
        emit DateChange(0, after.day(), after.month(), after.year());
}

void ctMonth::SetCellText(int day, const QString& text)
{
    if (day < 1 || day > 31)
        return;
    // Texts are keyed by day number alone, so they stay in place when the month changes.
    m_cells.insert(day, text);
    update();
}

void ctMonth::SetTipText(int day, const QString& text)
{
    if (day >= 1 && day <= 31)
        m_tips.insert(day, text);
}

void ctMonth::ClearDayTexts()
{
    m_cells.clear();
    m_tips.clear();
    update();
}

void ctMonth::SetPaleColor(const QString& value)
{
    m_pale = colorOfText(value, m_pale);
    update();
}

void ctMonth::SetDeepColor(const QString& value)
{
    m_deep = colorOfText(value, m_deep);
    update();
}

void ctMonth::SetMultiLine(bool on)
{
    m_multiLine = on;
    update();
}

// The number of empty cells before the 1st. For a Thursday (4) in weeks starting on Sunday (7) it
// is (4 - 7 + 7) % 7 = 4; adding 7 keeps the remainder from going negative.
int ctMonth::firstOffset() const
{
    const QDate first(m_year, m_month, 1);
    return (first.dayOfWeek() - int(QLocale().firstDayOfWeek()) + 7) % 7;
}

int ctMonth::weekRows() const
{
    // Adding 6 rounds up to whole weeks: offset 4 with 31 days gives 41 / 7 = 5 rows, offset 6
    // gives 43 / 7 = 6.
    return (firstOffset() + QDate(m_year, m_month, 1).daysInMonth() + 6) / 7;
}

QString ctMonth::Heading() const
{
    return QLocale().standaloneMonthName(m_month) + QLatin1Char(' ') + QString::number(m_year);
}

int ctMonth::headingHeight() const
{
    return QFontMetrics(headingFont(font())).height() + 6;
}

int ctMonth::headerHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).height() + 4;
}

QSize ctMonth::minimumCell() const
{
    const QFontMetrics metrics(font());
    int widestName = 0;
    for (int column = 0; column < 7; ++column)
        widestName = qMax(widestName, metrics.horizontalAdvance(QLocale().standaloneDayName(
                                          weekdayOfColumn(column), QLocale::ShortFormat)));
    return {qMax(metrics.averageCharWidth() * kCellCharacters, widestName) + 6,
            metrics.height() * (kCellLines + 1) + 6};
}

QSize ctMonth::minimumSizeHint() const
{
    const QSize cell = minimumCell();
    const int heading = QFontMetrics(headingFont(font())).horizontalAdvance(Heading()) + 12;
    // Room for six weeks is kept whatever the month needs, so the least height does not jump from
    // month to month.
    return {std::max(7 * cell.width() + 1, heading),
            headingHeight() + headerHeight() + 6 * cell.height() + 1};
}

QSize ctMonth::sizeHint() const
{
    return minimumSizeHint() * 1.25;
}

QRect ctMonth::DayRect(int day) const
{
    if (day < 1 || day > QDate(m_year, m_month, 1).daysInMonth())
        return {};
    // Whole-number division keeps the columns equal and leaves spare pixels at the right: a width
    // of 705 gives cells of 100 and 5 pixels over. The pixel taken off first is for the closing
    // grid line.
    const int cellWidth = (width() - 1) / 7;
    const int top = headingHeight() + headerHeight();
    const int cellHeight = (height() - 1 - top) / weekRows();
    const int offset = firstOffset() + day - 1;
    return {(offset % 7) * cellWidth, top + (offset / 7) * cellHeight, cellWidth, cellHeight};
}

int ctMonth::DayAt(const QPoint& point) const
{
    for (int day = 1; day <= QDate(m_year, m_month, 1).daysInMonth(); ++day)
        if (DayRect(day).contains(point))
            return day;
    return 0;
}

// The size given here sets the background and the weekday columns, while the cells come from
// DayRect, which uses the widget's own size. Callers must therefore pass size(), or the titles and
// cells drift apart.
void ctMonth::paintGrid(QPainter& painter, const QSize& size, bool colors) const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor textColor = palette().color(QPalette::Text);
    const QColor line = palette().color(QPalette::Mid);
    painter.fillRect(QRect(QPoint(), size), base);
    QFont bold = font();
    bold.setBold(true);
    const int columnWidth = (size.width() - 1) / 7;
    const int heading = headingHeight();
    const int header = headerHeight();
    painter.setFont(headingFont(font()));
    painter.setPen(textColor);
    painter.drawText(QRect(0, 0, 7 * columnWidth, heading), Qt::AlignCenter, Heading());
    painter.setFont(bold);
    for (int column = 0; column < 7; ++column) {
        const QRect box(column * columnWidth, heading, columnWidth, header);
        painter.fillRect(box, colors ? m_deep : base);
        painter.setPen(line);
        painter.drawRect(box);
        painter.setPen(textColor);
        painter.drawText(
            box, Qt::AlignCenter,
            QLocale().standaloneDayName(weekdayOfColumn(column), QLocale::ShortFormat));
    }
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const QDate date = Date();
    for (int day = 1; day <= date.daysInMonth(); ++day) {
        const QRect cell = DayRect(day);
        const QString text = CellText(day);
        // The fill comes before the frame and the texts, which it would otherwise cover.
        if (!text.isEmpty() && colors)
            painter.fillRect(cell, m_pale);
        painter.setPen(line);
        painter.drawRect(cell);
        const QRect inner = cell.adjusted(3, 2, -3, -2);
        painter.setFont(bold);
        painter.setPen(textColor);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignTop, QString::number(day));
        if (day == date.day()) {
            painter.setPen(QPen(colors ? m_deep.darker(130) : textColor, 2));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        if (text.isEmpty())
            continue;
        painter.setFont(font());
        painter.setPen(textColor);
        QStringList lines = linesOf(text);
        if (!m_multiLine)
            lines = lines.mid(0, 1);
        // Lines that fit under the day number, at least one: an inner height of 64 with lines of
        // 16 gives (64 - 16) / 16 = 3.
        const int room = qMax(1, (inner.height() - lineHeight) / lineHeight);
        int top = inner.top() + lineHeight;
        for (int index = 0; index < lines.size() && index < room; ++index, top += lineHeight) {
            // When lines are left over, the last one that fits gives way to dots: five lines in
            // room for three show two lines and "...".
            const bool cut = index == room - 1 && lines.size() > room;
            const QString shown =
                cut ? QStringLiteral("...")
                    : metrics.elidedText(lines[index], Qt::ElideRight, inner.width());
            painter.drawText(QRect(inner.left(), top, inner.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }
}

void ctMonth::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGrid(painter, size(), true);
}

bool ctMonth::Print(QPagedPaintDevice& device)
{
    return PrintView(device, ReportTitle, ReportSubTitle, size(), PrintOption != 0,
                     [this](QPainter& painter) { paintGrid(painter, size(), PrintColors); });
}

void ctMonth::mousePressEvent(QMouseEvent* event)
{
    // Clicking the last day also replaces a kept day beyond it: with 31 kept in a February of 28
    // days, a click on the 28th stores 28, and March then shows the 28th.
    const int day = DayAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && day > 0)
        moveTo(day, m_month, m_year);
}

void ctMonth::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the double click has already moved the date to this day.
    if (event->button() == Qt::LeftButton)
        emit DblClick(DayAt(event->position().toPoint()));
}

void ctMonth::mouseMoveEvent(QMouseEvent* event)
{
    const int day = DayAt(event->position().toPoint());
    if (day == m_hovered)
        return;
    m_hovered = day;
    emit Hover(day);
}

void ctMonth::leaveEvent(QEvent*)
{
    // When the pointer leaves from a spot without a day, 0 is already the last value reported.
    if (m_hovered == 0)
        return;
    m_hovered = 0;
    emit Hover(0);
}
