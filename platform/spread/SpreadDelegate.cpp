#include "SpreadDelegate.h"

#include "QVMultiLineTextBox.h"
#include "SpreadGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

namespace
{

constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kMaxLengthRole = Qt::UserRole + 2;
constexpr int kLockedRole = Qt::UserRole + 3;
constexpr int kComboListRole = Qt::UserRole + 5;
constexpr int kComboChoiceRole = Qt::UserRole + 6;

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

constexpr char kChosen[] = "spreadChosen";

// Tells the cell's combo box, after the events of the moment, that its list was hidden.
class ListClosed : public QObject
{
public:
    ListClosed(QComboBox* combo, std::function<void()> closed)
        : QObject(combo), m_combo(combo), m_closed(std::move(closed))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, m_combo, m_closed);
        return false;
    }

private:
    QComboBox* m_combo;
    std::function<void()> m_closed;
};

} // namespace

SpreadDelegate::SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void SpreadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The active cell of the focused grid shows the focus whatever moved it last in the window,
    // so a grid given the focus shows where the keys act before any cell is selected.
    if (opt.state & QStyle::State_HasFocus)
        opt.state |= QStyle::State_KeyboardFocusChange;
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
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.backgroundColor = opt.palette.color(QPalette::Base);
            m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
        }
    } else if (type == SpreadGrid::CellType::ComboBox) {
        // The chosen item's text with the drop-down arrow at the right.
        const int arrow = std::min(opt.rect.height(), 16);
        QStyleOptionViewItem text = opt;
        text.rect.setRight(opt.rect.right() - arrow);
        const QBrush background = index.data(Qt::BackgroundRole).value<QBrush>();
        if (background.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, background);
        m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &text, painter, m_grid);
        QStyleOption indicator;
        indicator.initFrom(m_grid);
        indicator.rect =
            QRect(opt.rect.right() - arrow + 1, opt.rect.top(), arrow, opt.rect.height())
                .adjusted(3, 3, -3, -3);
        m_grid->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &indicator, painter, m_grid);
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
    if (TypeOf(index) == SpreadGrid::CellType::ComboBox) {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(kComboListRole).toStringList());
        // A choice is the cell's at once.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            combo->setProperty(kChosen, true);
            emit const_cast<SpreadDelegate*>(this)->commitData(combo);
            closeList(combo);
        });
        // The list closed without a choice (Esc, a click elsewhere) ends the edit, so no key
        // but the list's own reaches the choice.
        combo->view()->window()->installEventFilter(new ListClosed(combo, [this, combo] {
            if (!combo->property(kChosen).toBool())
                closeList(combo);
        }));
        return combo;
    }
    const int maxLength = index.data(kMaxLengthRole).toInt();
    if (TypeOf(index) == SpreadGrid::CellType::Edit && m_grid->EditMultiLine(index.column() + 1)) {
        auto* box = new QPlainTextEdit(parent);
        box->setTabChangesFocus(true);
        if (maxLength > 0)
            connect(box, &QPlainTextEdit::textChanged, box,
                    [box, maxLength] { controls::CutToLength(*box, maxLength); });
        return box;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && maxLength > 0)
        line->setMaxLength(maxLength);
    return editor;
}

void SpreadDelegate::closeList(QComboBox* combo) const
{
    const QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = !focus || focus == combo || combo->isAncestorOf(focus) ||
                          focus->window() == combo->view()->window();
    emit const_cast<SpreadDelegate*>(this)->closeEditor(combo);
    // The keys go back to the grid, as from a closed list.
    if (hadFocus && m_grid->isVisible())
        m_grid->setFocus(Qt::PopupFocusReason);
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

void SpreadDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QVariant chosen = index.data(kComboChoiceRole);
        combo->setCurrentIndex(chosen.isValid() && combo->itemText(chosen.toInt()) == text
                                   ? chosen.toInt()
                                   : combo->findText(text));
        combo->showPopup();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void SpreadDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Which item, not only its text: two items may read alike. Both are read first, since
        // each write puts the cell's data back into the open list.
        const int chosen = combo->currentIndex();
        const QString text = combo->currentText();
        model->setData(index, text, Qt::DisplayRole);
        model->setData(index, chosen >= 0 ? QVariant(chosen) : QVariant(), kComboChoiceRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
