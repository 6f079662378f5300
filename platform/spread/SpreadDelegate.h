#pragma once

#include <QStyledItemDelegate>

class QComboBox;
class SpreadGrid;

// Paints the grid's cells: check boxes and pictures centred, combo boxes with their arrow, the
// grid lines the grid asks for; edits text cells within their length limit and combo box cells
// with a drop-down list of their items.
class SpreadDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpreadDelegate(SpreadGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // Ends the edit of a combo box cell once its list has closed.
    void closeList(QComboBox* combo) const;

    SpreadGrid* m_grid;
};
