#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QTreeWidget>

// A multi-column list. A row is added from one display text that holds its cells in column
// order, each followed by the column separator; each row also carries a number and a hidden
// text for its host. Rows count from 0 (-1 is "no row"), columns from 1.
//
// Events: FirstDraw once, the first time the list becomes visible; RowMenu when the user asks
// for a row's menu (right click or the menu key).
class ctList : public QTreeWidget
{
    Q_OBJECT

public:
    // The kinds of a column: plain text, or a date-time held as a day number (days since
    // 30 December 1899, the time of day as the fraction, in the text form of a double) and
    // shown as a date and time; an empty cell holds no time.
    enum ColumnKind { TextColumn = 0, DateTimeColumn = 3 };
    // How a column's cells are aligned.
    enum ColumnAlignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit ctList(QWidget* parent = nullptr);

    // Free text kept for the host.
    QString Tag;

    // The separator of the cells in a display text; "|" at start.
    QString ColumnSeparator() const { return m_separator; }
    void SetColumnSeparator(const QString& separator) { m_separator = separator; }

    // Columns. AddColumn answers the new column's number; the width is in pixels.
    void ClearColumns();
    int AddColumn(const QString& title, int width);
    int ColumnCount() const { return columnCount(); }
    QString ColumnTitle(int column) const;
    void SetColumnKind(int column, int kind);
    int ColumnKindOf(int column) const;
    void SetColumnAlignment(int column, int alignment);
    // Whether the user may drag the column's width; off at start.
    void SetColumnResizable(int column, bool resizable);
    bool ColumnResizable(int column) const;

    // Rows.
    void ClearRows();
    // Adds a row at the end from a display text; cells beyond the columns are dropped, missing
    // ones stay empty. Answers the row's index.
    int AddRow(const QString& displayText);
    int RowCount() const { return topLevelItemCount(); }
    // The cell as given in the display text (a date-time cell holds its day number).
    QString CellText(int row, int column) const;
    // The cell as shown.
    QString CellDisplay(int row, int column) const;
    qint32 RowNumber(int row) const;
    void SetRowNumber(int row, qint32 number);
    QString RowHiddenText(int row) const;
    void SetRowHiddenText(int row, const QString& text);
    // The selected row, -1 when none; selecting -1 clears the selection.
    int SelectedRow() const;
    void SetSelectedRow(int row);

    // While painting is off the list does not redraw; switching it on redraws at once.
    bool Redraw() const { return updatesEnabled(); }
    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

    // The fonts of the rows and of the column titles.
    void SetRowFont(const QFont& font) { setFont(font); }
    void SetTitleFont(const QFont& font);

    // Colours of the list's elements and its grid lines (off at start).
    void SetBackColor(const QColor& color);
    void SetAlternateBackColor(const QColor& color);
    void SetTitleBackColor(const QColor& color);
    void SetSelectionBackColor(const QColor& color);
    void SetGridLineColor(const QColor& color);
    void SetGridLines(bool on);
    bool GridLines() const { return m_gridLines; }

    // The date-time of a day number; an invalid QDateTime for text that is no number.
    static QDateTime DayNumberToDateTime(const QString& dayNumber);
    // The text form of a date-time's day number.
    static QString DateTimeToDayNumber(const QDateTime& value);

signals:
    void FirstDraw();
    // The row under the pointer (the selected row for the menu key), -1 over no row.
    void RowMenu(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    QTreeWidgetItem* rowItem(int row) const;
    void setCell(QTreeWidgetItem* item, int column, const QString& text) const;

    QString m_separator = QStringLiteral("|");
    QList<int> m_kinds;
    bool m_drawn = false;
    bool m_gridLines = false;
    QColor m_gridLineColor = Qt::lightGray;
};
