#pragma once

#include <QStyledItemDelegate>

class SpreadGrid;

// Paints the grid's cells: check boxes and pictures centred, the grid lines the grid asks
// for; edits text cells within their length limit.
class SpreadDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpreadDelegate(SpreadGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    SpreadGrid* m_grid;
};
