#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

class QPagedPaintDevice;

// A month grid: the month's name and year over the weeks of one month, each day's cell showing a
// text of lines separated by CRLF under its day number, and holding a tip text that the grid does
// not show. One day is the grid's date; DateChange reports every move of it, by a click or by the
// program's writes of the date, its day, month or year (never a write that leaves it where it was).
// Day, month and year are written one by one: a day beyond the month's last is kept and shows as
// the last day until a longer month makes it valid. Dates as a whole are day serials.
class ctMonth : public QWidget
{
    Q_OBJECT

public:
    explicit ctMonth(QWidget* parent = nullptr);

    QDate Date() const;
    qint32 DateSerial() const;
    void SetDate(qint32 serial);
    int Day() const { return Date().day(); }
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    void SetDay(int day);
    void SetMonth(int month);
    void SetYear(int year);

    // The heading above the weekdays: the shown month's name and year, as "December 2026".
    QString Heading() const;

    // The texts of day 1 to the month's last; they stay until written again or cleared.
    QString CellText(int day) const { return m_cells.value(day); }
    void SetCellText(int day, const QString& text);
    QString TipText(int day) const { return m_tips.value(day); }
    void SetTipText(int day, const QString& text);
    void ClearDayTexts();

    // The colours, as decimal texts of platform colour values: the pale one fills the cells of
    // days with text, the deep one the weekday titles and the date's cell frame.
    void SetPaleColor(const QString& value);
    void SetDeepColor(const QString& value);
    QColor PaleColor() const { return m_pale; }
    QColor DeepColor() const { return m_deep; }

    // Whether a cell shows every line of its text (on) or only the first (off); on at start.
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool on);
    // Redraws the grid once its cells are filled.
    void Refresh() { update(); }

    // Printing: a title, a sub-title, the option (0 prints the grid at its size, any other
    // value fits it to the page) and the colour switch (off prints without fill colours).
    QString ReportTitle;
    QString ReportSubTitle;
    int PrintOption = 0;
    bool PrintColors = false;
    bool Print(QPagedPaintDevice& device);

    // The day of the shown month at a point, 0 where none is, and where a day is drawn.
    int DayAt(const QPoint& point) const;
    QRect DayRect(int day) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The first value is always 0.
    void DateChange(int unused, int day, int month, int year);
    // The day under a double click, 0 for none.
    void DblClick(int day);
    // The day under the pointer, each time it changes (0 off the days).
    void Hover(int day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int weekRows() const;
    int firstOffset() const;
    int headingHeight() const;
    int headerHeight() const;
    QSize minimumCell() const;
    void paintGrid(QPainter& painter, const QSize& size, bool colors) const;
    void moveTo(int day, int month, int year);

    int m_day;
    int m_month;
    int m_year;
    QHash<int, QString> m_cells;
    QHash<int, QString> m_tips;
    QColor m_pale = QColor(255, 244, 188);
    QColor m_deep = QColor(250, 215, 120);
    bool m_multiLine = true;
    int m_hovered = 0;
};
