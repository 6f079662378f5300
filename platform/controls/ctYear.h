#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

// A date selector showing several months one below the other, from a first shown month on.
// One date is selected; DateChange reports every move of it, whether the user clicked a day,
// the program wrote the date or ran a navigation step (never for a write that leaves the date
// where it was). It also reports the selected date once, when it is first shown.
//
// Days can carry a style by month and day of month (any year); style 2 marks a day that holds
// items and shows it bold and underlined. Dates as a whole are day serials: days since
// 30 December 1899.
class ctYear : public QWidget
{
    Q_OBJECT

public:
    explicit ctYear(QWidget* parent = nullptr);

    // The selected date. A day beyond the month's last is taken as its last day; a month
    // outside 1 to 12 or a year outside 100 to 9999 is not taken.
    QDate Selected() const { return m_selected; }
    void SetSelected(QDate date);
    int SelectedDay() const { return m_selected.day(); }
    int SelectedMonth() const { return m_selected.month(); }
    int SelectedYear() const { return m_selected.year(); }
    void SetSelectedDay(int day);
    void SetSelectedMonth(int month);
    void SetSelectedYear(int year);
    qint32 SelectedDate() const;
    void SetSelectedDate(qint32 serial);

    // The first shown month. The shown months follow the selected date when a write moves it
    // out of them; a navigation step shows its month first.
    int ShownMonth() const { return m_firstShown.month(); }
    int ShownYear() const { return m_firstShown.year(); }
    void SetShownMonth(int month);
    void SetShownYear(int year);
    int MonthCount() const { return m_monthCount; }
    void SetMonthCount(int count);

    // Navigation: each moves the selected date (a day beyond the new month's last is taken as
    // its last day) and shows its month first.
    void PreviousMonth();
    void PreviousYear();
    void NextMonth();
    void NextYear();
    void Today();

    void ClearMarks();
    void SetDayStyle(int month, int day, int style);
    int DayStyle(int month, int day) const;

    // The colour of the month titles, as the decimal text of a platform colour value, and the
    // colour of the selected day, as a platform colour value.
    QString Color() const;
    void SetColor(const QString& value);
    qint32 SecondColor() const;
    void SetSecondColor(qint32 value);

    // The day shown at a point, an invalid date where none is.
    QDate DateAt(const QPoint& point) const;
    // Where a date of a shown month is drawn; empty for other dates.
    QRect DayRect(QDate date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The first value is always 0.
    void DateChange(int unused, int day, int month, int year);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Metrics {
        int cellWidth;
        int cellHeight;
        int margin;
    };
    Metrics metrics() const;
    QSize cellSize() const;
    QRect monthRect(int index) const;
    QDate firstCellDate(QDate month) const;
    void moveTo(QDate date, bool showFirst);
    void showMonthOf(QDate date);

    QDate m_selected;
    QDate m_firstShown;
    int m_monthCount = 3;
    QHash<int, int> m_styles;
    QColor m_titleColor;
    QColor m_selectedColor;
    bool m_reported = false;
};
