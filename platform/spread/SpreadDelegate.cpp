#include "SpreadDelegate.h"

#include "SpreadGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace
{

constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kMaxLengthRole = Qt::UserRole + 2;
constexpr int kLockedRole = Qt::UserRole + 3;

SpreadGrid::CellType TypeOf(const QModelIndex& index)
{
    return SpreadGrid::CellType(index.data(kTypeRole).toInt());
}

QRect CentredCheckRect(const QStyleOptionViewItem& option, const QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

} // namespace

SpreadDelegate::SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void SpreadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const SpreadGrid::CellType type = TypeOf(index);
    if (m_grid->WordWrap(index.column() + 1)) {
        opt.features |= QStyleOptionViewItem::WrapText;
        opt.textElideMode = Qt::ElideNone;
    }
    if (type == SpreadGrid::CellType::CheckBox || type == SpreadGrid::CellType::Picture) {
        const QBrush background = index.data(Qt::BackgroundRole).value<QBrush>();
        if (background.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, background);
        if (type == SpreadGrid::CellType::CheckBox) {
            QStyleOptionViewItem box = opt;
            box.rect = CentredCheckRect(opt, m_grid);
            box.state &= ~QStyle::State_HasFocus;
            box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                               : QStyle::State_Off;
            m_grid->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter,
                                           m_grid);
        } else {
            const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
            if (!picture.isNull()) {
                const QSize size = picture.size().scaled(opt.rect.size(), Qt::KeepAspectRatio);
                const QRect target(opt.rect.center().x() - size.width() / 2,
                                   opt.rect.center().y() - size.height() / 2, size.width(),
                                   size.height());
                painter->drawPixmap(target, picture);
            }
        }
    } else {
        m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_grid);
    }

    painter->save();
    painter->setPen(opt.palette.color(QPalette::Mid));
    if (m_grid->m_horizontalLines)
        painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    if (m_grid->m_verticalLines)
        painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    painter->restore();
}

QWidget* SpreadDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int maxLength = index.data(kMaxLengthRole).toInt();
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && maxLength > 0)
        line->setMaxLength(maxLength);
    return editor;
}

bool SpreadDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (TypeOf(index) != SpreadGrid::CellType::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (index.data(kLockedRole).toBool())
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        return event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton ||
        !CentredCheckRect(option, m_grid).contains(mouse->position().toPoint()))
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
