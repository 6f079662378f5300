#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class ctTreeNode;

// A multi-column tree with check boxes. Columns are numbered from 1; nodes from 0 in display
// order, counted across levels (a parent, then its descendants, then the next parent), so two
// trees filled alike number their nodes alike. A node's text holds its cells' texts joined by
// the cell separator. Each node carries an item data number, a data text and a check state per
// column (0 or 1). A click never changes a check box by itself: it raises CheckBoxClicked and
// NodeClicked, and the host changes the ticks.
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
    // A check-box column shows each node's check state as a box, centred in the cell.
    void SetColumnCheckBox(int column, bool checkBox);
    bool ColumnCheckBox(int column) const;
    void ShowHeadings(bool show);
    void SetHeadingFont(const QFont& font);
    void SetCellSeparator(const QString& separator);
    QString CellSeparator() const { return m_separator; }

    // Nodes. A node of level 1 goes to the top; a node of level n under the current node when
    // that is of level n - 1, else under the last node of level n - 1, after its descendants.
    // Answers the new node's number, or -1 when there is no node it could go under.
    void Clear();
    int AddNode(const QString& text, int kind, int level);
    // Removes the node with its descendants; the nodes after it move up.
    void RemoveNode(int node);
    int NodeCount() const { return int(m_nodes.size()); }
    int Level(int node) const;
    int Parent(int node) const; // -1 for a node at the top or no node
    int Kind(int node) const;   // the value given to AddNode
    QString CellText(int node, int column) const;

    qint32 ItemData(int node) const;
    void SetItemData(int node, qint32 value);
    // The first node whose item data is value, or -1.
    int FindItemData(qint32 value) const;
    QString DataText(int node) const;
    void SetDataText(int node, const QString& text);

    int Check(int node, int column) const;
    void SetCheck(int node, int column, int state);

    void SetBackColor(int node, const QColor& color);
    QColor BackColor(int node) const;
    // A parent node shows its expand button even while it has no children.
    void SetParentFlag(int node, bool parent);
    bool ParentFlag(int node) const;
    void SetStyle(int node, int style);
    int Style(int node) const;
    void SetExpanded(int node, bool expanded);
    bool Expanded(int node) const;
    void SetNodeEnabled(int node, bool enabled);
    bool NodeEnabled(int node) const;

    int CurrentNode() const; // -1 when there is none
    void SetCurrentNode(int node);

    // Off: changes are not drawn until it is switched on again.
    void SetRedraw(bool redraw);
    bool Redraw() const { return m_redraw; }

    QTreeWidget* View() const { return m_view; }

signals:
    // A click on a node's cell; column from 1.
    void NodeClicked(int node, int column);
    // A click on a check-box cell, before NodeClicked; checked is the state the box shows,
    // which the click did not change.
    void CheckBoxClicked(int node, int column, bool checked);
    // The mouse entered the tree.
    void MouseEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ctTreeNode;
    ctTreeNode* NodeAt(int node) const;
    int SubtreeEnd(int node) const; // the number after the node's last descendant
    void Renumber(int from);
    void OnClicked(QTreeWidgetItem* item, int column);

    QTreeWidget* m_view;
    QVector<ctTreeNode*> m_nodes; // in display order
    QVector<bool> m_checkColumns; // by column number - 1
    QString m_separator = QStringLiteral(";");
    bool m_redraw = true;
};
