#pragma once

#include <QTreeWidget>

// The list view in report form: keyed columns with widths in twips (a width of 0 hides the
// column for good: the user cannot widen it), rows of a text and sub-items with a tag, an icon
// and a ghosted (dimmed) look. ItemClick is raised when the user picks a row; DblClick on a
// double click; BeforeLabelEdit before the row's text would be edited in place, and a cancel
// refuses the edit.
class QVReportList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit QVReportList(QWidget* parent = nullptr);

    void AddColumn(const QString& key, const QString& caption, int widthTwips);
    int ColumnIndex(const QString& key) const;
    int ColumnWidthTwips(int column) const;

    // Removes every row.
    void ClearRows();
    // Adds a row of `text` (column 0) and `subItems` (columns 1 on); answers its index. The
    // first row added to an empty list becomes the selected one.
    int AddRow(const QString& text, const QStringList& subItems, const QVariant& tag,
               const QIcon& icon = QIcon());
    int RowCount() const { return topLevelItemCount(); }
    QString Text(int row) const;
    QString SubItem(int row, int index) const;
    QVariant Tag(int row) const;
    bool Ghosted(int row) const;
    void SetGhosted(int row, bool ghosted);

    // The selected row, -1 for none.
    int SelectedRow() const;
    void SetSelectedRow(int row);

signals:
    void ItemClick(int row);
    void DblClick();
    void BeforeLabelEdit(int row, bool& cancel);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList m_keys;
};
