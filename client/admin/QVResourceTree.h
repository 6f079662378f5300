#pragma once

#include "QVCollection.h"
#include "QVResource.h"

#include <QIcon>
#include <QWidget>
#include <memory>

class QObject;
class ctTree;

// The organisation's resource types and resources as one tree: types at the top or under their
// parent type, resources under their type or parent resource. The host sets ResourceTreeType
// and calls BuildResourceTree:
//   1 administration (title, no check boxes, the administration window's right-click menu,
//     drag and drop to move a node under a type or to the top);
//   2, 3 the wizard's two trees, 4 the calendar's filter (check boxes; each change of a check
//     is reported to that host; mode 3 then asks the wizard to recompute its available times);
//   any other value a plain tree.
// Each node carries as item data its ResourceSys, or minus its ResourceTypeSys for a type, and
// as data text its cargo: kind ("1" type, "0" resource), ResourceSys, ResourceTypeSys, name,
// description, model number and serial number, each followed by "|". The tree keeps no set of
// checked resources: the hosts do.
class QVResourceTree : public QWidget
{
    Q_OBJECT

public:
    explicit QVResourceTree(QWidget* parent = nullptr);
    ~QVResourceTree() override;

    // Every record of the organisation as last loaded, under QVResource::Key, in the server's
    // order: the cache a build loads only while it is empty. A host may empty it to force a
    // reload, or give two trees one list.
    std::shared_ptr<QVCollection<QVResource>> colResources =
        std::make_shared<QVCollection<QVResource>>();
    qint32 ResourceTreeType = 0;

    // The drag handlers; x and y in twips from the control's top left corner. Source and x are
    // not used.
    void ctResourceTree_DragDrop(QObject* Source, int x, int y);
    void ctResourceTree_DragOver(QObject* Source, int x, int y, int State);

    // Rebuilds the tree; lngSelectedNodeData names the node made current at the end (0 none).
    void BuildResourceTree(bool blnShowTitle, qint32 lngSelectedNodeData = 0);
    // Sets every node's check, without propagation; mode 4 reports each node to the calendar.
    void SelectAllResources(bool blnSelectAll);

    ctTree* ResourceTree() const { return ctResourceTree; }

    // The cargo text of a record's node.
    static QString CargoText(const QVResource& resource);
    // The item data of a record's node.
    static qint32 NodeData(const QVResource& resource);
    // The marks of the two kinds of node (pictures 1 and 2), also shown in the hosts' legends.
    static QIcon TypePicture();
    static QIcon ResourcePicture();

signals:
    // Mode 1: the right button went down over node nIndex (-1 over empty space).
    void ResourceMenuRequested(int nIndex);

private:
    bool Checkable() const;
    void Report(int nIndex, bool blnRemove);
    QString CargoField(int node, int field) const;

    void ctResourceTree_NodeClick(int node, int column);
    void ctResourceTree_CheckBoxClick(int node, int column, bool checked);
    void ctResourceTree_Expand(int node);
    void ctResourceTree_Collapse(int node);
    void ctResourceTree_MouseDown();
    void ctResourceTree_KeyDown();
    void ctResourceTree_RightClick(int node);

    ctTree* ctResourceTree;
    std::shared_ptr<QVResource> objResource;
    bool blnChecking = false;
    bool blnUnchecking = false;
    bool blnIgnoreClick = false;
    qint32 lngDropTargetIndex = 0;
};
