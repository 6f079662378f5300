/*
 * Wraps a QTreeWidget and a title label in one control whose nodes are addressed by number. A
 * node's number is its index in m_nodes, which holds the nodes depth first, each parent before its
 * children, so a subtree is one unbroken range that ends where the level drops back. Adding and
 * removing nodes must keep four things in step: that list, the numbers stored in the nodes, the
 * index by item data and the view's own items. An event filter on the view and its viewport turns
 * keys, mouse presses and drags into signals, and the host answers them by calling back, for
 * example to change a tick or mark a drop target. Columns count from 1 in the control's methods
 * and from 0 in the nodes and in Qt.
 */
#include "ctTree.h"

#include "ScreenRoom.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// One node: its tree item with what the tree keeps for it.
class ctTreeNode : public QTreeWidgetItem
{
public:
    // The item is made without a view; InsertNode hangs it in the tree once its level and kind are
    // set.
    ctTreeNode(const ctTree* owner, const QStringList& cells)
        : QTreeWidgetItem(cells), m_owner(owner)
    {
    }

    // Works out ticks and drop highlighting at the moment of drawing instead of storing them as
    // roles. The node's own colours are thus never overwritten by the highlight and come back by
    // themselves when the drop target moves on.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::CheckStateRole) {
            // An invalid value means that the cell has no box at all. Both the node's flag and the
            // column's must be on.
            if (!checkBoxEnabled || !m_owner->ColumnCheckBox(column + 1))
                return {};
            // The answer comes from the node's own ticks, so a check state that the view writes on
            // a click has no effect on what is shown; only SetCheck changes it.
            return Check(column) ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::BackgroundRole && m_owner->m_dropTarget == this)
            return m_owner->palette().highlight();
        if (role == Qt::ForegroundRole && m_owner->m_dropTarget == this)
            return m_owner->palette().highlightedText();
        if (role == Qt::ForegroundRole)
            return Foreground(column);
        return QTreeWidgetItem::data(column, role);
    }

    // Disabled text on a node's own back colour is dimmed towards that colour, not drawn in the
    // palette's disabled grey, which may be the back colour itself: the names stay readable.
    QVariant Foreground(int column) const
    {
        // The base class is asked directly, because data() sends the foreground role back to this
        // method and the call would never end.
        const QVariant own = QTreeWidgetItem::data(column, Qt::ForegroundRole);
        const QVariant back = QTreeWidgetItem::data(column, Qt::BackgroundRole);
        const QTreeWidget* view = treeWidget();
        // A colour set for the node wins. Dimming needs a back colour and a node or view that is
        // disabled.
        if (own.isValid() || !back.isValid() || !view || (view->isEnabled() && !isDisabled()))
            return own;
        const QColor text = view->palette().color(QPalette::Active, QPalette::Text);
        const QColor fill = back.value<QBrush>().color();
        // The mean of text and fill, channel by channel: text at 0 on a fill at 200 gives 100.
        return QColor((text.red() + fill.red()) / 2, (text.green() + fill.green()) / 2,
                      (text.blue() + fill.blue()) / 2);
    }

    // The tick list grows only when a tick is written, so a column past its end counts as clear.
    int Check(int column) const { return column < checks.size() ? checks.at(column) : 0; }
    // Makes emitDataChanged, which is protected in Qt's item class, available to the control for
    // changes that the item cannot notice, such as a new drop target.
    void Redraw() { emitDataChanged(); }
    void SetCheck(int column, int state)
    {
        if (column >= checks.size())
            checks.resize(column + 1, 0);
        if (checks.at(column) == state)
            return;
        checks[column] = qint8(state);
        // The tick is stored even in a column without boxes, where there is nothing to redraw.
        if (m_owner->ColumnCheckBox(column + 1))
            emitDataChanged();
    }

    // The node's index in m_nodes, kept right by Renumber; adding or removing an earlier node
    // changes it.
    int number = 0;
    // 1 for a top node and one more than the parent's for others. SubtreeEnd finds a node's
    // descendants by this value alone, so it must match the tree.
    int level = 1;
    int kind = 0;
    int style = 0;
    bool checkBoxEnabled = true;
    // The key of this node in m_byItemData unless it is 0, so it may be written only through
    // SetItemData.
    qint32 itemData = 0;
    QString dataText;
    QVector<qint8> checks; // by column number - 1

private:
    const ctTree* m_owner;
};

namespace
{

// Draws a check-box cell with its box centred and no text.
class CenteredCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        // The first column is left to the standard drawing, which puts the box beside the node's
        // text.
        if (!check.isValid() || index.column() == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Only the size of this rectangle is used. It has to be asked for before the check feature
        // is taken out below, since the style lays out the box by that feature.
        const QRect box =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        // With box and text removed, this draws the rest of the cell, such as its background and
        // selection, for the centred box to go on.
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem indicator = cell;
        indicator.rect =
            QStyle::alignedRect(cell.direction, Qt::AlignCenter, box.size(), option.rect);
        // Both bits are cleared first so that exactly one of them is set.
        indicator.state &= ~(QStyle::State_On | QStyle::State_Off);
        indicator.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, painter, widget);
    }
};

} // namespace

ctTree::ctTree(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_view(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    m_title->setVisible(false);
    layout->addWidget(m_title);
    layout->addWidget(m_view);
    m_view->setColumnCount(0);
    m_view->setUniformRowHeights(true);
    // The view must show the nodes in the order of m_nodes; sorting would break the link between a
    // node's number and its place.
    m_view->setSortingEnabled(false);
    m_view->setItemDelegate(new CenteredCheckDelegate(m_view));
    m_view->header()->setStretchLastSection(false);
    // The focus given to the control is its tree's, so the keys act on the nodes at once.
    setFocusProxy(m_view);
    // Keys reach the view itself, while mouse and drag events go to its viewport, so both are
    // watched.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTreeWidget::itemClicked, this, &ctTree::OnClicked);
    // The cast holds because InsertNode fills the view with ctTreeNode items alone. The number is
    // read when the signal comes, as it may have changed since the node was added.
    connect(m_view, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        emit NodeExpanded(static_cast<ctTreeNode*>(item)->number);
    });
    connect(m_view, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        emit NodeCollapsed(static_cast<ctTreeNode*>(item)->number);
    });
}

ctTree::~ctTree() = default;

void ctTree::ClearColumns()
{
    m_checkColumns.clear();
    m_columnWidths.clear();
    m_view->setColumnCount(0);
    updateGeometry();
}

int ctTree::AddColumn(const QString& heading, int width)
{
    // The length of m_checkColumns is the column count, so the new number is taken before the list
    // grows.
    const int column = ColumnCount() + 1;
    m_checkColumns.append(false);
    m_columnWidths.append(width);
    m_view->setColumnCount(column);
    m_view->headerItem()->setText(column - 1, heading);
    m_view->setColumnWidth(column - 1, width);
    updateGeometry();
    return column;
}

int ctTree::ColumnCount() const
{
    return int(m_checkColumns.size());
}

void ctTree::SetColumnWidth(int column, int width)
{
    if (column < 1 || column > ColumnCount())
        return;
    // The program's width is kept apart from the view's, which the user may drag: minimumSizeHint
    // adds up the former, ColumnWidth answers the latter.
    m_columnWidths[column - 1] = width;
    m_view->setColumnWidth(column - 1, width);
    updateGeometry();
}

QSize ctTree::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    int columns = 0;
    for (int column = 0; column < m_columnWidths.size(); ++column)
        if (!m_view->isColumnHidden(column))
            columns += m_columnWidths[column];
    // Without a shown column that has a width, the layout's own minimum stands.
    if (columns == 0)
        return least;
    const int frame = 2 * m_view->frameWidth();
    // Room for the vertical scroll bar is counted even while none is shown. Columns of 200 and 100
    // with a frame of 1 and a bar of 16 ask for 300 + 2 + 16 = 318 pixels, before the screen's
    // limit.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    least.setWidth(std::max(least.width(),
                            controls::WidthTheScreenAllows(*this, columns + frame + scrollBar)));
    return least;
}

int ctTree::ColumnWidth(int column) const
{
    return column >= 1 && column <= ColumnCount() ? m_view->columnWidth(column - 1) : 0;
}

void ctTree::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 1 || column > ColumnCount())
        return;
    m_view->headerItem()->setTextAlignment(column - 1, alignment);
    for (ctTreeNode* node : std::as_const(m_nodes))
        node->setTextAlignment(column - 1, alignment);
}

void ctTree::SetColumnCheckBox(int column, bool checkBox)
{
    if (column < 1 || column > ColumnCount())
        return;
    // The nodes keep their ticks, so switching the boxes off and on again brings them back. A
    // repaint is enough, as the nodes ask for this flag each time they are drawn.
    m_checkColumns[column - 1] = checkBox;
    m_view->viewport()->update();
}

bool ctTree::ColumnCheckBox(int column) const
{
    return column >= 1 && column <= ColumnCount() && m_checkColumns.at(column - 1);
}

void ctTree::ShowHeadings(bool show)
{
    m_view->setHeaderHidden(!show);
}

void ctTree::SetHeadingFont(const QFont& font)
{
    m_view->header()->setFont(font);
}

void ctTree::SetCellSeparator(const QString& separator)
{
    // Applies to nodes added from now on; an empty separator puts the whole text into the first
    // cell.
    m_separator = separator;
}

void ctTree::ShowTitle(bool show)
{
    m_title->setVisible(show);
}

bool ctTree::TitleVisible() const
{
    // Asks whether the title was hidden explicitly; isVisible would also answer false while the
    // control itself is not on the screen.
    return !m_title->isHidden();
}

void ctTree::SetTitle(const QString& text)
{
    m_title->setText(text);
}

QString ctTree::Title() const
{
    return m_title->text();
}

void ctTree::SetTitleBackColor(const QColor& color)
{
    QPalette palette = m_title->palette();
    // The label fills its background with the Window colour, which the constructor switched on.
    palette.setColor(QPalette::Window, color);
    m_title->setPalette(palette);
}

void ctTree::SetTitleFont(const QFont& font)
{
    m_title->setFont(font);
}

void ctTree::Clear()
{
    // The pointers are dropped first, because clearing the view deletes the nodes they point to.
    m_dropTarget = nullptr;
    m_byItemData.clear();
    m_nodes.clear();
    m_view->clear();
}

// Finds the parent from the level. The current node is taken when it lies one level higher,
// otherwise the last node of that level: a node of level 3 goes under the current node if that has
// level 2, else under the last level 2 node. Without a parent, or with a level below 1, nothing is
// added and the answer is -1.
int ctTree::AddNode(const QString& text, int kind, int level)
{
    if (level < 1)
        return -1;
    int parent = -1;
    if (level > 1) {
        const int current = CurrentNode();
        if (current >= 0 && m_nodes.at(current)->level == level - 1) {
            parent = current;
        } else {
            for (int i = NodeCount() - 1; i >= 0 && parent < 0; --i) {
                if (m_nodes.at(i)->level == level - 1)
                    parent = i;
            }
        }
        if (parent < 0)
            return -1;
    }
    return InsertNode(parent, text, kind, level);
}

int ctTree::AddChildNode(int parent, const QString& text, int kind)
{
    // A negative parent asks for a top node, while a number past the last node adds nothing and
    // gives -1.
    if (parent < 0)
        return InsertNode(-1, text, kind, 1);
    const ctTreeNode* found = NodeAt(parent);
    return found ? InsertNode(parent, text, kind, found->level + 1) : -1;
}

int ctTree::InsertNode(int parent, const QString& text, int kind, int level)
{
    QStringList cells =
        m_separator.isEmpty() ? QStringList{text} : text.split(m_separator, Qt::KeepEmptyParts);
    auto* node = new ctTreeNode(this, cells);
    node->level = level;
    node->kind = kind;
    // The new node goes behind the parent's last descendant, where the view appends it too. With
    // parent 2 and descendants 3 and 4 it becomes 5, and the former 5 becomes 6.
    const int number = parent < 0 ? NodeCount() : SubtreeEnd(parent);
    // The place is always behind the parent, so the parent's index still holds for the lookup
    // below.
    m_nodes.insert(number, node);
    if (parent < 0)
        m_view->addTopLevelItem(node);
    else
        m_nodes.at(parent)->addChild(node);
    Renumber(number);
    return number;
}

void ctTree::RemoveNode(int node)
{
    if (!NodeAt(node))
        return;
    // Found while the nodes still exist, since their levels mark the end of the range.
    const int end = SubtreeEnd(node);
    // Must come before the deletion, as it reads each node's item data.
    Unindex(node, end);
    delete m_nodes.at(node); // its tree item takes its children with it
    // Until this cut the list still holds pointers to deleted nodes, so nothing may walk it in
    // between.
    m_nodes.remove(node, end - node);
    Renumber(node);
}

int ctTree::Level(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->level : 0;
}

int ctTree::Parent(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    if (!found || !found->parent())
        return -1;
    // The parent's stored number saves a search through the list.
    return static_cast<const ctTreeNode*>(found->parent())->number;
}

int ctTree::Kind(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->kind : 0;
}

QString ctTree::CellText(int node, int column) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && column >= 1 ? found->text(column - 1) : QString();
}

void ctTree::SetCellText(int node, int column, const QString& text)
{
    if (ctTreeNode* found = NodeAt(node); found && column >= 1)
        found->setText(column - 1, text);
}

int ctTree::ChildCount(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->childCount() : 0;
}

int ctTree::FirstChild(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    // In depth-first order the first child directly follows its parent.
    return found && found->childCount() > 0 ? node + 1 : -1;
}

// The node behind the subtree is a sibling if it has the same level; a lower level means that this
// was the last child. With levels 1, 2, 3, 2, 1, node 1 gives 3, while node 3 gives -1.
int ctTree::NextSibling(int node) const
{
    if (!NodeAt(node))
        return -1;
    const int next = SubtreeEnd(node);
    return next < NodeCount() && m_nodes.at(next)->level == m_nodes.at(node)->level ? next : -1;
}

qint32 ctTree::ItemData(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->itemData : 0;
}

void ctTree::SetItemData(int node, qint32 value)
{
    ctTreeNode* found = NodeAt(node);
    if (!found || found->itemData == value)
        return;
    // The old entry goes by key and node together, since several nodes may share a value, and
    // before the value changes, or it could no longer be found. Zero is never indexed.
    if (found->itemData != 0)
        m_byItemData.remove(found->itemData, found);
    found->itemData = value;
    if (value != 0)
        m_byItemData.insert(value, found);
}

int ctTree::FindItemData(qint32 value) const
{
    // Zero is not in the index, so the list is searched; the first hit has the lowest number.
    if (value == 0) {
        for (const ctTreeNode* node : m_nodes) {
            if (node->itemData == 0)
                return node->number;
        }
        return -1;
    }
    int first = -1;
    for (auto it = m_byItemData.constFind(value); it != m_byItemData.cend() && it.key() == value;
         ++it) {
        // Entries with the same key come in no useful order, so the lowest number is picked: nodes
        // 7 and 3 give 3.
        if (first < 0 || it.value()->number < first)
            first = it.value()->number;
    }
    return first;
}

QString ctTree::DataText(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->dataText : QString();
}

void ctTree::SetDataText(int node, const QString& text)
{
    if (ctTreeNode* found = NodeAt(node))
        found->dataText = text;
}

int ctTree::Check(int node, int column) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && column >= 1 ? found->Check(column - 1) : 0;
}

void ctTree::SetCheck(int node, int column, int state)
{
    ctTreeNode* found = NodeAt(node);
    // Any state other than 0 is stored as 1. No CheckBoxClicked follows, as that signal comes only
    // from OnClicked.
    if (found && column >= 1 && column <= ColumnCount())
        found->SetCheck(column - 1, state ? 1 : 0);
}

void ctTree::SetCheckBoxEnabled(int node, bool enabled)
{
    ctTreeNode* found = NodeAt(node);
    if (!found || found->checkBoxEnabled == enabled)
        return;
    // The ticks stay stored while the boxes are off, and Check still answers them.
    found->checkBoxEnabled = enabled;
    found->Redraw();
}

bool ctTree::CheckBoxEnabled(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && found->checkBoxEnabled;
}

void ctTree::SetForeColor(int node, const QColor& color)
{
    ctTreeNode* found = NodeAt(node);
    if (!found)
        return;
    for (int column = 0; column < ColumnCount(); ++column)
        found->setForeground(column, color);
}

void ctTree::SetPicture(int node, const QIcon& picture)
{
    if (ctTreeNode* found = NodeAt(node))
        found->setIcon(0, picture);
}

void ctTree::SetBackColor(int node, const QColor& color)
{
    ctTreeNode* found = NodeAt(node);
    if (!found)
        return;
    for (int column = 0; column < ColumnCount(); ++column)
        found->setBackground(column, color);
}

QColor ctTree::BackColor(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    // The first column speaks for the row, because SetBackColor gives all columns the same colour.
    return found ? found->background(0).color() : QColor();
}

void ctTree::SetParentFlag(int node, bool parent)
{
    // When on, the node shows its expander even without children, so it can be offered for opening
    // before they are added.
    if (ctTreeNode* found = NodeAt(node))
        found->setChildIndicatorPolicy(parent ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool ctTree::ParentFlag(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && found->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void ctTree::SetStyle(int node, int style)
{
    if (ctTreeNode* found = NodeAt(node))
        found->style = style;
}

int ctTree::Style(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found ? found->style : 0;
}

void ctTree::SetExpanded(int node, bool expanded)
{
    if (ctTreeNode* found = NodeAt(node))
        found->setExpanded(expanded);
}

bool ctTree::Expanded(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && found->isExpanded();
}

void ctTree::SetNodeEnabled(int node, bool enabled)
{
    if (ctTreeNode* found = NodeAt(node))
        found->setDisabled(!enabled);
}

bool ctTree::NodeEnabled(int node) const
{
    const ctTreeNode* found = NodeAt(node);
    return found && !found->isDisabled();
}

int ctTree::CurrentNode() const
{
    const auto* current = static_cast<const ctTreeNode*>(m_view->currentItem());
    return current ? current->number : -1;
}

void ctTree::SetCurrentNode(int node)
{
    // Only -1 clears the current node; other numbers without a node leave it as it is.
    if (node == -1)
        m_view->setCurrentItem(nullptr);
    else if (ctTreeNode* found = NodeAt(node))
        m_view->setCurrentItem(found);
}

void ctTree::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    m_view->setUpdatesEnabled(redraw);
}

void ctTree::SetDragEnabled(bool enabled)
{
    m_dragEnabled = enabled;
    m_view->setDragEnabled(enabled);
    m_view->setDragDropMode(enabled ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // The view's drop line stays off because DragFeedback highlights the target node instead.
    m_view->setDropIndicatorShown(false);
    m_view->viewport()->setAcceptDrops(enabled);
}

// Moves the highlight to the node at a height of the control and answers its number, -1 over none.
// DragLeave leaves the target empty and so removes the highlight.
int ctTree::DragFeedback(int y, int state)
{
    ctTreeNode* target = nullptr;
    if (state != DragLeave)
        target = NodeAt(NodeAtHeight(y));
    if (target == m_dropTarget)
        return target ? target->number : -1;
    ctTreeNode* previous = m_dropTarget;
    // Set before the redraws, since the nodes compare themselves with it to choose their colours.
    m_dropTarget = target;
    if (previous)
        previous->Redraw();
    if (target)
        target->Redraw();
    return target ? target->number : -1;
}

int ctTree::DropFeedback(int y)
{
    // Removes the highlight first; the node is then looked up afresh from the height.
    DragFeedback(y, DragLeave);
    return NodeAtHeight(y);
}

int ctTree::NodeAtHeight(int y) const
{
    // The height counts from the control's top, title and headings included: with 20 and 24 pixels
    // of these and no frame, 50 becomes 6 in the viewport. The fixed 1 across makes the whole row
    // count, wherever the pointer is sideways.
    const QPoint at = m_view->viewport()->mapFrom(this, QPoint(0, y));
    const auto* item = static_cast<const ctTreeNode*>(m_view->itemAt(QPoint(1, at.y())));
    return item ? item->number : -1;
}

// Answers true in each case, so the view's own drag handling never sees these events.
bool ctTree::DragEvent(QEvent* event)
{
    // Enter and move events derive from the drop event in Qt, so one cast serves all three.
    auto* drag = static_cast<QDropEvent*>(event);
    // Only drags that began in this tree are taken, and only while dragging is on.
    if (!m_dragEnabled || drag->source() != m_view) {
        event->ignore();
        return true;
    }
    // Positions are turned into the control's coordinates, the ones that DragFeedback and
    // DropFeedback expect.
    const QPoint at = m_view->viewport()->mapTo(this, drag->position().toPoint());
    switch (event->type()) {
    case QEvent::DragEnter:
        drag->acceptProposedAction();
        emit DragOver(at.x(), at.y(), DragEnter);
        break;
    case QEvent::DragMove:
        drag->acceptProposedAction();
        emit DragOver(at.x(), at.y(), DragOverNode);
        break;
    default:
        // The tree moves nothing itself: the host decides.
        drag->setDropAction(Qt::IgnoreAction);
        // With the action set to ignore, the view that started the drag does not remove the
        // dragged row, as it would after a move, which would leave m_nodes pointing to a deleted
        // node.
        drag->accept();
        emit DragDropped(at.x(), at.y());
        break;
    }
    return true;
}

bool ctTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        // Raised for each key press, before the tree acts on it. A false answer from KeyPressed
        // lets the view handle the key as usual.
        emit KeyDown();
        return KeyPressed(*static_cast<QKeyEvent*>(event));
    }
    // The mouse's menu is raised by its press; the menu key's by the event it sends.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
        (watched == m_view || watched == m_view->viewport())) {
        const auto* item = static_cast<const ctTreeNode*>(m_view->currentItem());
        // The cell's left is where the node's indentation ends, even where that is past the
        // cell's width.
        const QPoint under =
            item ? m_view->visualRect(m_view->currentIndex()).bottomLeft() : QPoint(0, 0);
        // Set before the signal, so the new place is already known while its handlers run. Without
        // a current node it is the viewport's top left corner.
        m_menuAt = m_view->viewport()->mapToGlobal(under);
        emit RightClicked(item ? item->number : -1);
        return true;
    }
    // From here on only the viewport's events matter.
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        emit MouseEntered();
        break;
    case QEvent::MouseButtonPress: {
        emit MouseDown();
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            m_menuAt = mouse->globalPosition().toPoint();
            const auto* item =
                static_cast<const ctTreeNode*>(m_view->itemAt(mouse->position().toPoint()));
            // The filter runs before the view handles the press, so the current node may still be
            // the previous one while this signal's handlers run; the signal's number is the node
            // clicked.
            emit RightClicked(item ? item->number : -1);
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return DragEvent(event);
    case QEvent::DragLeave:
        if (m_dragEnabled)
            emit DragOver(-1, -1, DragLeave);
        // The view is kept from the leave event as it is from the other drag events.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

ctTreeNode* ctTree::NodeAt(int node) const
{
    return node >= 0 && node < NodeCount() ? m_nodes.at(node) : nullptr;
}

// Gives the index just past a node's last descendant; the node must exist. With levels 1, 2, 3, 2,
// 1, node 0 gives 4 and node 2 gives 3.
int ctTree::SubtreeEnd(int node) const
{
    const int level = m_nodes.at(node)->level;
    int end = node + 1;
    while (end < NodeCount() && m_nodes.at(end)->level > level)
        ++end;
    return end;
}

// Takes the nodes from one index up to, not including, another out of the item data index and
// forgets a drop target among them. The nodes must still be alive.
void ctTree::Unindex(int from, int end)
{
    for (int i = from; i < end; ++i) {
        ctTreeNode* node = m_nodes.at(i);
        if (node->itemData != 0)
            m_byItemData.remove(node->itemData, node);
        if (node == m_dropTarget)
            m_dropTarget = nullptr;
    }
}

// Nodes before the given index have not moved, so their numbers stand. It is called after each
// change to the list, with the first index affected.
void ctTree::Renumber(int from)
{
    for (int i = from; i < NodeCount(); ++i)
        m_nodes.at(i)->number = i;
}

// Space on the current node is a click on its check box: the host's rules change the tick, the
// view's own toggle never runs. The current cell's column when it holds check boxes, else the
// first column that does.
bool ctTree::KeyPressed(const QKeyEvent& key)
{
    // The keypad flag is ignored, but a press with Shift, Ctrl or another modifier goes on to the
    // view.
    if ((key.key() != Qt::Key_Space && key.key() != Qt::Key_Select) ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QTreeWidgetItem* item = m_view->currentItem();
    if (!item)
        return false;
    int column = m_view->currentColumn() + 1;
    if (!ColumnCheckBox(column)) {
        // Flags of off, on, on give column 2. Without a check-box column the key is left to the
        // view.
        const auto first = std::find(m_checkColumns.cbegin(), m_checkColumns.cend(), true);
        if (first == m_checkColumns.cend())
            return false;
        column = int(first - m_checkColumns.cbegin()) + 1;
    }
    // The same path as a mouse click, so CheckBoxClicked and NodeClicked both follow.
    OnClicked(item, column - 1);
    return true;
}

void ctTree::OnClicked(QTreeWidgetItem* item, int column)
{
    const auto* node = static_cast<const ctTreeNode*>(item);
    // A click anywhere in the cell counts, not just on the box. The signal carries the tick as it
    // stands, before the host has changed it.
    if (ColumnCheckBox(column + 1))
        emit CheckBoxClicked(node->number, column + 1, node->Check(column) == 1);
    emit NodeClicked(node->number, column + 1);
}
