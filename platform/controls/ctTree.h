#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMultiHash>
#include <QString>
#include <QVector>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ctTreeNode;

// A multi-column tree with check boxes. Columns are numbered from 1; nodes from 0 in display
// order, counted across levels (a parent, then its descendants, then the next parent), so two
// trees filled alike number their nodes alike. A node's text holds its cells' texts joined by
// the cell separator. Each node carries an item data number, a data text and a check state per
// column (0 or 1). A click never changes a check box by itself: it raises CheckBoxClicked and
// NodeClicked, and the host changes the ticks; Space on the current node raises the same as a
// click on its check box. A title bar may stand above the nodes. While
// dragging is on, a drag of a node raises DragOver and DragDropped instead of moving anything;
// the host marks the target with DragFeedback and moves what it wants.
class ctTree : public QWidget
{
    Q_OBJECT

public:
    explicit ctTree(QWidget* parent = nullptr);
    ~ctTree() override;

    // Columns.
    void ClearColumns();
    int AddColumn(const QString& heading, int width); // answers the new column's number
    int ColumnCount() const;
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    // A check-box column shows each node's check state as a box, centred in the cell; in
    // column 1, which holds the branches, the box stands before the node's picture and text.
    void SetColumnCheckBox(int column, bool checkBox);
    bool ColumnCheckBox(int column) const;
    void ShowHeadings(bool show);
    void SetHeadingFont(const QFont& font);
    void SetCellSeparator(const QString& separator);
    QString CellSeparator() const { return m_separator; }

    // The title bar above the nodes; hidden at start.
    void ShowTitle(bool show);
    bool TitleVisible() const;
    void SetTitle(const QString& text);
    QString Title() const;
    void SetTitleBackColor(const QColor& color);
    void SetTitleFont(const QFont& font);

    // Nodes. A node of level 1 goes to the top; a node of level n under the current node when
    // that is of level n - 1, else under the last node of level n - 1, after its descendants.
    // Answers the new node's number, or -1 when there is no node it could go under.
    void Clear();
    int AddNode(const QString& text, int kind, int level);
    // A node under parent after its existing children, or at the top for parent -1; answers
    // its number, or -1 when there is no such parent. The current node is not touched.
    int AddChildNode(int parent, const QString& text, int kind);
    // Removes the node with its descendants; the nodes after it move up.
    void RemoveNode(int node);
    int NodeCount() const { return int(m_nodes.size()); }
    int Level(int node) const;
    int Parent(int node) const; // -1 for a node at the top or no node
    int Kind(int node) const;   // the value given to AddNode
    QString CellText(int node, int column) const;
    void SetCellText(int node, int column, const QString& text);
    int ChildCount(int node) const;
    int FirstChild(int node) const;  // -1 when it has none
    int NextSibling(int node) const; // -1 for the last child

    qint32 ItemData(int node) const;
    void SetItemData(int node, qint32 value);
    // The first node in display order whose item data is value, or -1; by look-up, not a walk.
    int FindItemData(qint32 value) const;
    QString DataText(int node) const;
    void SetDataText(int node, const QString& text);

    int Check(int node, int column) const;
    void SetCheck(int node, int column, int state);
    // A node's check boxes are available unless switched off; a switched-off box is not shown.
    void SetCheckBoxEnabled(int node, bool enabled);
    bool CheckBoxEnabled(int node) const;

    void SetBackColor(int node, const QColor& color);
    QColor BackColor(int node) const;
    void SetForeColor(int node, const QColor& color);
    void SetPicture(int node, const QIcon& picture);
    // A parent node shows its expand button even while it has no children.
    void SetParentFlag(int node, bool parent);
    bool ParentFlag(int node) const;
    void SetStyle(int node, int style);
    int Style(int node) const;
    void SetExpanded(int node, bool expanded);
    bool Expanded(int node) const;
    void SetNodeEnabled(int node, bool enabled);
    bool NodeEnabled(int node) const;

    int CurrentNode() const;       // -1 when there is none
    void SetCurrentNode(int node); // -1 for none

    // Off: changes are not drawn until it is switched on again.
    void SetRedraw(bool redraw);
    bool Redraw() const { return m_redraw; }

    // Dragging a node (off at start). The drag-over states are those of DragOver.
    enum DragState { DragEnter = 0, DragLeave = 1, DragOverNode = 2 };
    void SetDragEnabled(bool enabled);
    bool DragEnabled() const { return m_dragEnabled; }
    // Marks the node at height y (in the tree's own pixels) as the drop target and answers it,
    // -1 over empty space or when state is DragLeave.
    int DragFeedback(int y, int state);
    // The end of a drag: the mark goes; answers the node at height y, or -1.
    int DropFeedback(int y);

    QTreeWidget* View() const { return m_view; }

    // Where the last menu asked by RightClicked opens, on the screen: at the pointer for the
    // mouse, under the current node's current cell (the tree's top corner without one) for the
    // menu key.
    QPoint MenuPosition() const { return m_menuAt; }

    // Where a layout places the tree, it needs the width of the columns the program gave it, as
    // far as its window stays on the screen (past that it scrolls sideways).
    QSize minimumSizeHint() const override;

signals:
    // A click on a node's cell; column from 1.
    void NodeClicked(int node, int column);
    // A click on a check-box cell, before NodeClicked; checked is the state the box shows,
    // which the click did not change.
    void CheckBoxClicked(int node, int column, bool checked);
    // The mouse entered the tree.
    void MouseEntered();
    // A mouse button went down over the nodes, before the tree handles it.
    void MouseDown();
    // A key went down in the tree, before the tree handles it.
    void KeyDown();
    // The right button went down over a node (-1 over empty space), or the menu key was pressed
    // (the current node); the menu goes to MenuPosition().
    void RightClicked(int node);
    void NodeExpanded(int node);
    void NodeCollapsed(int node);
    // A drag of one of this tree's nodes moves over the tree, and is dropped on it; x and y in
    // the tree's own pixels.
    void DragOver(int x, int y, int state);
    void DragDropped(int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ctTreeNode;
    ctTreeNode* NodeAt(int node) const;
    int SubtreeEnd(int node) const; // the number after the node's last descendant
    void Renumber(int from);
    int InsertNode(int parent, const QString& text, int kind, int level);
    void OnClicked(QTreeWidgetItem* item, int column);
    bool KeyPressed(const QKeyEvent& key);
    bool DragEvent(QEvent* event);
    int NodeAtHeight(int y) const;
    void Unindex(int from, int end);

    QLabel* m_title;
    QTreeWidget* m_view;
    QVector<ctTreeNode*> m_nodes;                 // in display order
    QMultiHash<qint32, ctTreeNode*> m_byItemData; // nodes whose item data is not 0
    ctTreeNode* m_dropTarget = nullptr;
    bool m_dragEnabled = false;
    QVector<bool> m_checkColumns; // by column number - 1
    QVector<int> m_columnWidths;  // as the program set them, by column number - 1
    QString m_separator = QStringLiteral(";");
    bool m_redraw = true;
    QPoint m_menuAt;
};
