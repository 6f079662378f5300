#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

class QPagedPaintDevice;

// A multi-column list. A row is added from one display text that holds its cells in column
// order, each followed by the column separator; each row also carries a number (its item
// data), a hidden text, a description, a cargo text, a value of the host's, a check state, a
// picture and a colour. Rows count from 0 (-1 is "no row"), columns from 1.
//
// Events: Setup once, before the first row is added or the list is first shown, whichever
// comes first; FirstDraw once, the first time the list becomes visible; RowMenu when the user
// asks for a row's menu (right click or the menu key); RowChange when a row becomes the current
// and selected one (the focus alone, making a row current, raises none); CheckChanged when the user
// ticks or clears a row's box (never for the program's own changes); RowDoubleClick and RowHover
// for the row under the pointer.
class ctList : public QTreeWidget
{
    Q_OBJECT

public:
    // The kinds of a column: plain text, or a date-time held as a day number (days since
    // 30 December 1899, the time of day as the fraction, in the text form of a double) and
    // shown as a date and time; an empty cell holds no time. A date column holds the same day
    // number and shows the date alone. Both kinds sort by their day numbers.
    enum ColumnKind { TextColumn = 0, DateColumn = 1, DateTimeColumn = 3 };
    // How a column's cells are aligned.
    enum ColumnAlignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit ctList(QWidget* parent = nullptr);

    // Free text kept for the host.
    QString Tag;

    // The report's title and sub-title, centred at the top of each printed page; the title also
    // names the print job.
    QString ReportTitle;
    QString ReportSubTitle;
    // Prints the list: the titles and the column headers on each page, then every row and shown
    // column with its text, pictures and boxes. Each column is as wide as its widest text on
    // paper; a sheet wider than the page turns it, is scaled down no further than the readable
    // size and then wraps its longest texts within their columns. False, with the user told,
    // when printing could not start.
    bool Print(QPagedPaintDevice& device);

    // The separator of the cells in a display text; "|" at start.
    QString ColumnSeparator() const { return m_separator; }
    void SetColumnSeparator(const QString& separator) { m_separator = separator; }

    // Columns. AddColumn answers the new column's number; the width is in pixels.
    void ClearColumns();
    int AddColumn(const QString& title, int width);
    // Where a layout places the list, it needs the width of the columns the program gave it, as
    // far as its window stays on the screen (past that it scrolls sideways).
    QSize minimumSizeHint() const override;
    int ColumnCount() const { return columnCount(); }
    QString ColumnTitle(int column) const;
    void SetColumnKind(int column, int kind);
    int ColumnKindOf(int column) const;
    // Aligns the column's title and its cells alike; the two setters below align one of them.
    void SetColumnAlignment(int column, int alignment);
    void SetTitleAlignment(int column, int alignment);
    void SetCellAlignment(int column, int alignment);
    // The column that shows each row's check box, centred; 0 for none (at start).
    void SetCheckColumn(int column);
    int CheckColumn() const { return m_checkColumn; }
    // Whether the user may drag the column's width; on at start.
    void SetColumnResizable(int column, bool resizable);
    bool ColumnResizable(int column) const;

    // Rows.
    void ClearRows();
    // Adds a row at the end from a display text; cells beyond the columns are dropped, missing
    // ones stay empty. Answers the row's index.
    int AddRow(const QString& displayText);
    // Adds a row from its cells, one per column: a cell may hold the separator, and the row's
    // text (RowText) is built from the cells, so nothing shifts.
    int AddRowCells(const QStringList& cells);
    // The row's cells joined by the separator (or by `separator` when given).
    QString RowText(int row, const QString& separator = QString()) const;
    int RowCount() const { return topLevelItemCount(); }
    // The cell as given in the display text (a date-time cell holds its day number).
    QString CellText(int row, int column) const;
    // The cell as shown.
    QString CellDisplay(int row, int column) const;
    // Sets one cell as AddRow would, for a text that may hold the separator.
    void SetCellText(int row, int column, const QString& text);
    qint32 RowNumber(int row) const;
    void SetRowNumber(int row, qint32 number);
    QString RowHiddenText(int row) const;
    void SetRowHiddenText(int row, const QString& text);
    QString RowDescription(int row) const;
    void SetRowDescription(int row, const QString& text);
    // The cargo is held in Qt::UserRole of column 0, as in the program's other lists.
    QString RowCargo(int row) const;
    void SetRowCargo(int row, const QString& cargo);
    // A value the host keeps with the row; it travels with the row when the list is sorted.
    QVariant RowValue(int row) const;
    void SetRowValue(int row, const QVariant& value);
    // The row's check state, 0 clear or 1 ticked; setting it raises no event.
    qint16 RowCheck(int row) const;
    void SetRowCheck(int row, qint16 state);
    // Picture 1 to the size of the picture set, shown in column 1; 0 shows none.
    void SetPictureSet(const QList<QIcon>& pictures);
    int RowPicture(int row) const;
    void SetRowPicture(int row, int picture);
    // The row's note, drawn beneath its cells in the note colour; with fitted heights on, the
    // row grows to show the whole note.
    QString RowNote(int row) const;
    void SetRowNote(int row, const QString& note);
    // The row's tip, shown over each of its cells in place of a cut cell's whole text.
    QString RowTip(int row) const;
    void SetRowTip(int row, const QString& tip);
    void SetNoteColor(const QColor& color);
    QColor NoteColor() const { return m_noteColor; }
    void SetFitRowsToNotes(bool fit);
    bool FitRowsToNotes() const { return m_fitNotes; }
    // Rows added from now on show a box in their first cell that the user ticks; RowCheck reads
    // it and CheckChanged reports the user's changes.
    void SetCheckBoxes(bool on);
    // A value the host keeps with the list (2 in normal use, 0 while something is over it).
    int ListMode = 2;
    // The row's colour, shown as the background of the last column only.
    QColor RowColor(int row) const;
    void SetRowColor(int row, const QColor& color);
    // Sorts the rows ascending by the text of the sort column (1 at start).
    void SetSortColumn(int column) { m_sortColumn = column; }
    int SortColumn() const { return m_sortColumn; }
    void Sort();

    // The selected row, -1 when none; selecting -1 clears the selection.
    int SelectedRow() const;
    void SetSelectedRow(int row);

    // While painting is off the list does not redraw; switching it on redraws at once.
    bool Redraw() const { return updatesEnabled(); }
    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

    // The fonts of the rows and of the column titles.
    void SetRowFont(const QFont& font) { setFont(font); }
    // The text colour of the rows, enabled or not.
    void SetForeColor(const QColor& color);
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

    // Where the last row menu opens, on the screen: at the pointer when the mouse asked for
    // it, under the selected row's first cell (the list's top corner without one) when the
    // keyboard did.
    QPoint RowMenuPosition() const { return m_menuAt; }

signals:
    void Setup();
    void FirstDraw();
    void RowChange(int row);
    void CheckChanged(int row, qint16 state);
    // The row under the pointer, -1 over no row.
    void RowDoubleClick(int row);
    void RowHover(int row);
    // The row under the pointer (the selected row for the menu key), -1 over no row; the menu
    // goes to RowMenuPosition().
    void RowMenu(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    QTreeWidgetItem* rowItem(int row) const;
    void setCell(QTreeWidgetItem* item, int column, const QString& text) const;
    void raiseSetup();
    void userToggle(int row);
    // The row the keys act on: the one with the focus frame, else the selected one (-1: none).
    int KeyRow() const;
    void showRowColor(QTreeWidgetItem* item) const;

    QString m_separator = QStringLiteral("|");
    QList<int> m_kinds;
    QList<int> m_columnWidths; // as AddColumn gave them
    QList<Qt::Alignment> m_cellAlignments;
    QList<QIcon> m_pictures;
    int m_checkColumn = 0;
    int m_sortColumn = 1;
    // The row RowChange last reported while it stays chosen; compared, never read.
    const QTreeWidgetItem* m_chosenRow = nullptr;
    bool m_setUp = false;
    bool m_drawn = false;
    bool m_gridLines = false;
    QColor m_gridLineColor = Qt::lightGray;
    QColor m_noteColor = Qt::darkRed;
    bool m_fitNotes = false;
    bool m_checkBoxes = false;
    QPoint m_menuAt;

    friend class ctListNoteDelegate;
};
