#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

namespace forms
{
namespace
{

const char* const kDragging = "textFitDragging";
const char* const kWatched = "textFitWatched";
const char* const kPending = "textFitPending";
const char* const kUserSized = "textFitUserSized";
// The rows whose texts are measured for a column's widest cell.
constexpr int kMeasuredRows = 2000;

bool InLayout(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && InLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

// The parent places the widget itself: no layout of the parent's holds it, and it is no
// item view's cell widget or editor.
bool PlacedByHand(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return false;
    if (parent->layout() && InLayout(parent->layout(), widget))
        return false;
    return !qobject_cast<const QAbstractItemView*>(parent->parentWidget());
}

int PushButtonWidth(const QPushButton* button)
{
    const QStyle* style = button->style();
    // A caption of several lines is as wide as its longest.
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    if (button->autoDefault())
        width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
    return width;
}

// The size the control needs for its whole text; an invalid size where it needs nothing.
QSize Needed(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty())
            return QSize();
        if (label->wordWrap())
            return QSize(label->width(), label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text().isEmpty() ? QSize() : QSize(PushButtonWidth(button), 0);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().isEmpty() ? QSize() : button->sizeHint();
    // A combo box sized to a minimum length keeps its width: its long entries are cut.
    if (auto* combo = qobject_cast<QComboBox*>(widget);
        combo && combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon)
        return QSize();
    if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget))
        return QSize(widget->sizeHint().width(), 0);
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->layout() ? group->layout()->totalMinimumSize()
                               : QSize(group->minimumSizeHint().width(), 0);
    if (widget->layout() && !qobject_cast<QAbstractItemView*>(widget))
        return widget->layout()->totalMinimumSize();
    return QSize();
}

Qt::Alignment HorizontalAnchor(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return QStyle::visualAlignment(label->layoutDirection(), label->alignment()) &
               Qt::AlignHorizontal_Mask;
    if (qobject_cast<const QPushButton*>(widget))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Widens (or heightens) a parent placed by hand to hold a grown child.
void Hold(QWidget* parent, const QRect& child)
{
    const QSize wanted = parent->size().expandedTo(QSize(child.right() + 1, child.bottom() + 1));
    if (wanted == parent->size())
        return;
    if (parent->isWindow()) {
        if (parent->minimumWidth() == parent->maximumWidth())
            parent->setFixedWidth(wanted.width());
        if (parent->minimumHeight() == parent->maximumHeight())
            parent->setFixedHeight(wanted.height());
        parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
        parent->resize(wanted);
        return;
    }
    QWidget* holder = parent->parentWidget();
    if (holder && holder->layout() && InLayout(holder->layout(), parent)) {
        // The layout gives it the room once it is its minimum.
        parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
        return;
    }
    if (!PlacedByHand(parent))
        return;
    const bool inside = holder->rect().contains(parent->geometry());
    parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
    parent->resize(wanted);
    if (inside)
        Hold(holder, parent->geometry());
}

// A frame or group box beneath the widget (an earlier sibling) in which the widget starts:
// the widget is drawn as a part of it.
QWidget* FrameBeneath(const QWidget* widget)
{
    const QObjectList& siblings = widget->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget) - 1; i >= 0; --i) {
        auto* frame = qobject_cast<QFrame*>(siblings.at(i));
        QWidget* box = frame && frame->frameShape() != QFrame::NoFrame
                           ? static_cast<QWidget*>(frame)
                           : qobject_cast<QGroupBox*>(siblings.at(i));
        if (box && box->isVisible() && box->geometry().contains(widget->geometry().topLeft()))
            return box;
    }
    return nullptr;
}

void Fit(QWidget* widget)
{
    if (!widget->isVisible() || !PlacedByHand(widget) || widget->width() <= 0 ||
        widget->height() <= 0)
        return;
    QWidget* parent = widget->parentWidget();
    const QRect was = widget->geometry();
    // A control that starts inside its parent belongs to it: the parent is made to hold it whole,
    // whether it grew or was placed past the parent's edge. In a group box it grows no further
    // up or left than the room under the caption and inside the border.
    const bool inside = parent->rect().contains(was.topLeft());
    const QRect room = qobject_cast<QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
    const QSize needed = Needed(widget);
    QRect grown = was;
    if (needed.isValid() && needed.width() > was.width()) {
        const int extra = needed.width() - was.width();
        const Qt::Alignment anchor = HorizontalAnchor(widget);
        const int left = anchor.testFlag(Qt::AlignRight)     ? was.x() - extra
                         : anchor.testFlag(Qt::AlignHCenter) ? was.x() - extra / 2
                                                             : was.x();
        grown.setRect(inside ? std::max(left, room.left()) : left, was.y(), needed.width(),
                      was.height());
    }
    if (needed.isValid() && needed.height() > was.height()) {
        // Wrapped text reads on downwards; a single line keeps its middle.
        const auto* label = qobject_cast<const QLabel*>(widget);
        const int top =
            label && label->wordWrap() ? was.y() : was.y() - (needed.height() - was.height()) / 2;
        grown.setTop(inside ? std::max(top, std::min(room.top(), was.y())) : top);
        grown.setHeight(needed.height());
    }
    const bool grew = grown != was;
    if (grew)
        widget->setGeometry(grown);
    if (QWidget* frame = FrameBeneath(widget);
        frame && !frame->geometry().contains(widget->geometry())) {
        frame->resize(frame->geometry().united(widget->geometry()).size());
        Hold(parent, frame->geometry());
    }
    // Placed past the edge, a label is left there (it may scroll through its frame), and of
    // a window's own children only a button is held (a window may cut off what it hides).
    const bool held = !qobject_cast<QLabel*>(widget) &&
                      (!parent->isWindow() || qobject_cast<QAbstractButton*>(widget));
    if (inside && (grew || held))
        Hold(parent, widget->geometry());
}

// A window whose own layout needs more room than the window was given grows to it.
void FitWindow(QWidget* window)
{
    if (window->isVisible() && window->layout())
        Hold(window, QRect(QPoint(), window->layout()->totalMinimumSize()));
}

bool UserSized(const QHeaderView* header, int section)
{
    return header->property(kUserSized).toList().contains(section);
}

// The width the widest cell of a column needs: the texts of the rows are measured, and the
// view's delegate sizes the widest of them (with its check box, picture and margins).
int WidestCell(const QAbstractItemView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    const QFontMetrics metrics(view->font());
    QModelIndex widest;
    int widestText = -1;
    for (int row = 0; row < std::min(model->rowCount(root), kMeasuredRows); ++row) {
        const QModelIndex index = model->index(row, column, root);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QVariant font = index.data(Qt::FontRole);
        const int width = font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                         : metrics.horizontalAdvance(text);
        if (width > widestText) {
            widestText = width;
            widest = index;
        }
    }
    QAbstractItemDelegate* delegate =
        widest.isValid() ? view->itemDelegateForIndex(widest) : nullptr;
    if (!delegate)
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    int needed = delegate->sizeHint(option, widest).width();
    if (const auto* tree = qobject_cast<const QTreeView*>(view);
        tree && tree->header()->visualIndex(column) == 0 && tree->rootIsDecorated())
        needed += tree->indentation();
    if (const auto* table = qobject_cast<const QTableView*>(view); table && table->showGrid())
        needed += 1;
    return needed;
}

// A column whose cells are cut short grows to its widest cell as far as the list's empty room
// goes, column by column from the left; what is still cut shows its tip.
void GrowCutSections(QHeaderView* header)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
    if (!view || view->model() != header->model() || header->orientation() != Qt::Horizontal ||
        header->stretchLastSection() || !view->isVisible())
        return;
    int room = view->viewport()->width() - header->length();
    for (int visual = 0; visual < header->count() && room > 0; ++visual) {
        const int section = header->logicalIndex(visual);
        const int size = header->sectionSize(section);
        if (header->isSectionHidden(section) || size <= 0 || UserSized(header, section) ||
            (header->sectionResizeMode(section) != QHeaderView::Interactive &&
             header->sectionResizeMode(section) != QHeaderView::Fixed))
            continue;
        const int grow = std::min(WidestCell(view, section) - size, room);
        if (grow > 0) {
            header->resizeSection(section, size + grow);
            room -= grow;
        }
    }
}

void FitSections(QHeaderView* header)
{
    header->setProperty(kPending, false);
    if (header->property(kDragging).toBool() || !header->model())
        return;
    int last = -1;
    for (int i = header->count() - 1; i >= 0 && last < 0; --i)
        if (!header->isSectionHidden(header->logicalIndex(i)))
            last = header->logicalIndex(i);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0 ||
            (header->sectionResizeMode(section) != QHeaderView::Interactive &&
             header->sectionResizeMode(section) != QHeaderView::Fixed) ||
            (section == last && header->stretchLastSection()) ||
            header->model()
                ->headerData(section, header->orientation(), Qt::DisplayRole)
                .toString()
                .isEmpty())
            continue;
        const int hint = header->sectionSizeHint(section);
        if (hint > header->sectionSize(section) && !UserSized(header, section))
            header->resizeSection(section, hint);
    }
    GrowCutSections(header);
}

// Fits the header once the program's change is complete (a fill, a column's title, then its
// width), however many changes come before.
void FitSectionsLater(QHeaderView* header)
{
    if (header->property(kPending).toBool())
        return;
    header->setProperty(kPending, true);
    const QPointer<QHeaderView> watched(header);
    QMetaObject::invokeMethod(
        header,
        [watched] {
            if (watched)
                FitSections(watched);
        },
        Qt::QueuedConnection);
}

void WatchHeader(QHeaderView* header)
{
    if (header->orientation() != Qt::Horizontal || header->property(kWatched).toBool())
        return;
    header->setProperty(kWatched, true);
    // A width the user drags a column to is left alone from then on.
    QObject::connect(header, &QHeaderView::sectionResized, header, [header](int section) {
        if (!header->property(kDragging).toBool()) {
            FitSectionsLater(header);
            return;
        }
        QVariantList sized = header->property(kUserSized).toList();
        if (!sized.contains(section))
            header->setProperty(kUserSized, sized << section);
    });
    const auto later = [header] { FitSectionsLater(header); };
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, later);
    if (QAbstractItemModel* model = header->model()) {
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, later);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, header, later);
        QObject::connect(model, &QAbstractItemModel::dataChanged, header, later);
        QObject::connect(model, &QAbstractItemModel::modelReset, header, later);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, header, later);
    }
    FitSections(header);
}

// A cell whose text the view cuts short shows it whole as its tip, unless the cell has a tip
// of its own.
bool ShowCellTip(QAbstractItemView* view, QHelpEvent* help)
{
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    if (text.isEmpty() || !view->itemDelegateForIndex(index))
        return false;
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.rect = cell;
    if (view->itemDelegateForIndex(index)->sizeHint(option, index).width() <= cell.width())
        return false;
    QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
    return true;
}

class TextFitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (auto* header = qobject_cast<QHeaderView*>(widget))
                WatchHeader(header);
            Fit(widget);
            if (widget->isWindow())
                FitWindow(widget);
            break;
        case QEvent::Resize:
        case QEvent::FontChange:
            // A list given more room, or another font, fits its columns again.
            if (auto* header = qobject_cast<QHeaderView*>(widget);
                header && header->property(kWatched).toBool())
                FitSectionsLater(header);
            Fit(widget);
            break;
        case QEvent::LayoutRequest:
            if (widget->isWindow())
                FitWindow(widget);
            // A child's text changed where no layout holds it.
            if (!widget->layout())
                for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    Fit(child);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (auto* header = qobject_cast<QHeaderView*>(widget->parentWidget()))
                header->setProperty(kDragging, event->type() == QEvent::MouseButtonPress);
            break;
        case QEvent::ToolTip:
            if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
                view && view->viewport() == widget && !qobject_cast<QHeaderView*>(view))
                return ShowCellTip(view, static_cast<QHelpEvent*>(event));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallTextFit()
{
    static QPointer<TextFitFilter> filter;
    if (!filter && qApp) {
        filter = new TextFitFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace forms
