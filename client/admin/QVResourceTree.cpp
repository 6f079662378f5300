/*
 * Shows resource types and resources as one tree and turns clicks and drops into reports to the
 * host or a move on the server. A build fills colResources when it is empty, then places nodes
 * from that cache, giving each its item data, by which children find their parent, and its cargo
 * text, which a drop reads. A click changes checks, carries the change down to the children and
 * passes it to Report. A drop uses the target index that drag-over stored, sends the move, empties
 * the cache and builds again. ResourceTreeType selects among these paths, so the host sets it
 * before building.
 */
#include "QVResourceTree.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResourceTreeRequests.h"
#include "ResourceStatements.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "Twips.h"
#include "ctTree.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace
{

constexpr int kCheckColumn = 1;

// Rounds to the nearest pixel, so that a position turned from pixels into twips and back does not
// slip a row by truncation. With 15 twips to the pixel, 100 twips is 6.67 pixels and gives 7.
int TwipsToPixelsRounded(int twips)
{
    return int(std::lround(double(twips) / PixelsToTwips(1)));
}

} // namespace

QVResourceTree::QVResourceTree(QWidget* parent) : QWidget(parent), ctResourceTree(new ctTree(this))
{
    setObjectName(QStringLiteral("QVResourceTree"));
    ctResourceTree->setObjectName(QStringLiteral("ctResourceTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ctResourceTree);
    resize(TwipsToPixels(4005), TwipsToPixels(4005));

    connect(ctResourceTree, &ctTree::NodeClicked, this, &QVResourceTree::ctResourceTree_NodeClick);
    connect(ctResourceTree, &ctTree::CheckBoxClicked, this,
            &QVResourceTree::ctResourceTree_CheckBoxClick);
    connect(ctResourceTree, &ctTree::NodeExpanded, this, &QVResourceTree::ctResourceTree_Expand);
    connect(ctResourceTree, &ctTree::NodeCollapsed, this, &QVResourceTree::ctResourceTree_Collapse);
    connect(ctResourceTree, &ctTree::MouseDown, this, &QVResourceTree::ctResourceTree_MouseDown);
    connect(ctResourceTree, &ctTree::KeyDown, this, &QVResourceTree::ctResourceTree_KeyDown);
    connect(ctResourceTree, &ctTree::RightClicked, this,
            &QVResourceTree::ctResourceTree_RightClick);
    // The inner tree reports pixels while the public drag handlers take twips, so both drag
    // connections convert first.
    connect(ctResourceTree, &ctTree::DragOver, this, [this](int x, int y, int state) {
        ctResourceTree_DragOver(ctResourceTree, PixelsToTwips(x), PixelsToTwips(y), state);
    });
    connect(ctResourceTree, &ctTree::DragDropped, this, [this](int x, int y) {
        ctResourceTree_DragDrop(ctResourceTree, PixelsToTwips(x), PixelsToTwips(y));
    });
}

QVResourceTree::~QVResourceTree() = default;

// The order of the fields is fixed, since CargoField and the drop code read them by position. A
// resource 41 of type 12 named Projector, with the other texts empty, gives
// "0|41|12|Projector||||". The three numbers come before the free texts, so their positions do not
// depend on what a name holds.
QString QVResourceTree::CargoText(const QVResource& resource)
{
    const QChar separator = ResourceStatements::CargoSeparator;
    return QString::number(resource.ResourceType) + separator +
           QString::number(resource.ResourceSys) + separator +
           QString::number(resource.ResourceTypeSys) + separator + resource.ResourceName +
           separator + resource.ResourceDescription + separator + resource.ModelNumber + separator +
           resource.SerialNumber + separator;
}

// The sign keeps the two number ranges apart, so one FindItemData serves both: type 7 is stored as
// -7 and resource 7 as 7.
qint32 QVResourceTree::NodeData(const QVResource& resource)
{
    return resource.ResourceType == 1 ? -resource.ResourceTypeSys : resource.ResourceSys;
}

// Loaded once: each node shares the one picture, so its pixmaps are decoded once.
QIcon QVResourceTree::TypePicture()
{
    // The style is asked at the first call only, so the application object must exist by then, and
    // a later change of style does not replace the picture.
    static const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return picture;
}

QIcon QVResourceTree::ResourcePicture()
{
    static const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return picture;
}

// Modes 2, 3 and 4 have check boxes. The build uses this to set up the column and the click
// handler to choose between ticking and plain selection.
bool QVResourceTree::Checkable() const
{
    return ResourceTreeType >= 2 && ResourceTreeType <= 4;
}

// Fields count from 1: field 1 is the kind, 2 the ResourceSys and 3 the ResourceTypeSys.
QString QVResourceTree::CargoField(int node, int field) const
{
    return QVMain::Functions()
        .ParseString(ctResourceTree->DataText(node), QString(ResourceStatements::CargoSeparator),
                     qint16(field))
        .toString();
}

// Works in stages: reset the control, load the cache if it is empty, place the nodes parents
// first, then colour the rows and select. Node indexes held from before the call are void
// afterwards, which is why the node to select is named by its item data.
void QVResourceTree::BuildResourceTree(bool blnShowTitle, qint32 lngSelectedNodeData)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:BuildResourceTree"));
    ctTree& tree = *ctResourceTree;
    frame.Step([&] {
        tree.SetRedraw(false);
        tree.Clear();
        tree.ClearColumns();
    });
    frame.Step([&] {
        tree.ShowTitle(blnShowTitle);
        if (blnShowTitle) {
            tree.SetTitle(QStringLiteral("Resources and Resource Types"));
            tree.SetTitleBackColor(QColor(184, 184, 255));
            QFont font(QStringLiteral("Arial"), 11);
            font.setBold(true);
            tree.SetTitleFont(font);
        }
    });
    frame.Step([&] {
        tree.ShowHeadings(false);
        tree.View()->setRootIsDecorated(true);
        tree.View()->header()->setStretchLastSection(true);
        tree.AddColumn(QString(), 1);
        tree.SetColumnCheckBox(kCheckColumn, Checkable());
        // Moving nodes by dragging is open to the administration mode alone.
        tree.SetDragEnabled(ResourceTreeType == 1);
    });
    // A filled cache is used as it stands, so a caller that needs fresh records must empty it
    // first. An organisation without records is queried again at each build.
    if (colResources->Count() == 0) {
        RecordsetPtr rsResources;
        frame.Step([&] {
            g_strSQL =
                ResourceStatements::ResourceList(QVMain::ActiveOrganization().OrganizationSys);
            qint32 lngEstimatedQueryTime = 0;
            rsResources =
                QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
            if (!rsResources)
                throw QVError(QVError::ObjectNotSet,
                              QStringLiteral("Object variable or With block variable not set"));
        });
        // Each record is read in a step of its own, and MoveNext comes last in it. The test of
        // Ended stops the loop once the frame has ended, when the record set might be missing or
        // no longer advance.
        while (!frame.Ended() && !rsResources->Eof()) {
            frame.Step([&] {
                objResource = std::make_shared<QVResource>();
                objResource->FillObjectWithRecordSet(rsResources);
                colResources->Add(objResource, objResource->Key());
                objResource.reset();
                rsResources->MoveNext();
            });
        }
    }
    // Each pass places every record whose parent node is there; a pass that places none ends
    // the build, leaving out orphans and cycles.
    QList<QVCollection<QVResource>::Pointer> remaining(colResources->begin(), colResources->end());
    // For example, if a resource of type 5 comes before type 5 itself, the first pass finds no
    // node -5 and keeps the resource, then places the type. The second pass places the resource,
    // and the list is empty.
    while (!frame.Ended() && !remaining.isEmpty()) {
        qsizetype kept = 0;
        frame.Step([&] {
            // Records that must wait are moved to the front of the same list while it is being
            // read. This works because kept never runs ahead of the record being read, so nothing
            // unread is overwritten.
            for (const auto& record : std::as_const(remaining)) {
                objResource = record;
                int parent = -1;
                if (record->ResourceType == 1) {
                    if (record->ParentResourceTypeSys != 0)
                        parent = tree.FindItemData(-record->ParentResourceTypeSys);
                } else {
                    // A parent resource takes precedence over the type: with ParentResourceSys 0
                    // the record hangs directly under its type, looked up by the negative number.
                    parent = tree.FindItemData(record->ParentResourceSys != 0
                                                   ? record->ParentResourceSys
                                                   : -record->ResourceTypeSys);
                }
                // Only a type without a parent type may stand at the top; any other record without
                // a placed parent waits for the next pass.
                const bool topType =
                    record->ResourceType == 1 && record->ParentResourceTypeSys == 0;
                if (!topType && parent < 0) {
                    remaining[kept++] = record;
                    continue;
                }
                const int node = tree.AddChildNode(parent, record->ResourceName, 0);
                tree.SetItemData(node, NodeData(*record));
                tree.SetDataText(node, CargoText(*record));
                tree.SetPicture(node,
                                record->ResourceType == 1 ? TypePicture() : ResourcePicture());
                tree.SetExpanded(node, true);
                // Expanding a node in code can reach the same slot as a user's expansion, which
                // sets this flag. Without the reset the user's next click could be swallowed.
                blnIgnoreClick = false;
            }
        });
        // Must be tested before the resize: afterwards the two numbers are always equal and the
        // build would stop after one pass.
        if (kept == remaining.size())
            break;
        remaining.resize(kept);
    }
    objResource.reset();
    frame.Step([&] {
        // Negative item data marks a type, which gets grey; resources alternate between light
        // yellow and white by their row index. This runs after placing, because inserting a node
        // can shift the indexes of others.
        for (int node = 0; node < tree.NodeCount(); ++node) {
            if (tree.ItemData(node) < 0)
                tree.SetBackColor(node, QColor(192, 192, 192));
            else
                tree.SetBackColor(node, node % 2 == 0 ? QColor(255, 255, 192) : QColor(Qt::white));
        }
        tree.SetCurrentNode(-1);
        if (lngSelectedNodeData != 0)
            tree.SetCurrentNode(tree.FindItemData(lngSelectedNodeData));
    });
    // Pairs with SetRedraw(false) at the start, so the tree is painted once with its nodes in
    // place.
    tree.SetRedraw(true);
}

void QVResourceTree::SelectAllResources(bool blnSelectAll)
{
    for (int node = 0; node < ctResourceTree->NodeCount(); ++node) {
        ctResourceTree->SetCheck(node, kCheckColumn, blnSelectAll ? 1 : 0);
        if (ResourceTreeType == 4)
            QVCalendarResourceRequests::Current().ManageSelectedResourcesCollection(node,
                                                                                    !blnSelectAll);
    }
}

// Sends a changed check to the host of the current mode; in the modes without check boxes it does
// nothing.
void QVResourceTree::Report(int nIndex, bool blnRemove)
{
    if (ResourceTreeType == 2 || ResourceTreeType == 3)
        QVWizardResourceRequests::Current().ManageEventResourcesCollection(ResourceTreeType, nIndex,
                                                                           blnRemove);
    else if (ResourceTreeType == 4)
        QVCalendarResourceRequests::Current().ManageSelectedResourcesCollection(nIndex, blnRemove);
}

// Calls itself for children that have children of their own. blnChecking and blnUnchecking tell
// those inner calls which direction the user's click took, so they follow it instead of toggling
// by their own check. Only the outermost call selects the node and clears the flags at the end.
void QVResourceTree::ctResourceTree_NodeClick(int node, int column)
{
    Q_UNUSED(column);
    ctTree& tree = *ctResourceTree;
    // The ignore flag is used up here whatever the reason for leaving, so it costs one click at
    // most.
    if (node < 0 || !tree.CheckBoxEnabled(node) || blnIgnoreClick) {
        blnIgnoreClick = false;
        return;
    }
    if (!Checkable()) {
        tree.SetCurrentNode(node);
        return;
    }
    const bool unchecking = blnUnchecking || (tree.Check(node, kCheckColumn) == 1 && !blnChecking);
    bool outermost = false;
    if (unchecking && !blnUnchecking) {
        outermost = true;
        tree.SetCurrentNode(node);
        // Clearing a node also clears its whole chain of parents, as a parent's tick stands for
        // everything below it. Ticking does not climb: the parents stay as they are.
        for (int ancestor = node; ancestor >= 0; ancestor = tree.Parent(ancestor)) {
            tree.SetCheck(ancestor, kCheckColumn, 0);
            Report(ancestor, true);
        }
    } else if (!unchecking && !blnChecking) {
        outermost = true;
        tree.SetCurrentNode(node);
        tree.SetCheck(node, kCheckColumn, 1);
        Report(node, false);
    }
    const int value = unchecking ? 0 : 1;
    // A child whose box is disabled is skipped together with its subtree.
    for (int child = tree.FirstChild(node); child >= 0; child = tree.NextSibling(child)) {
        if (!tree.CheckBoxEnabled(child))
            continue;
        tree.SetCheck(child, kCheckColumn, value);
        Report(child, unchecking);
        if (tree.FirstChild(child) >= 0) {
            (unchecking ? blnUnchecking : blnChecking) = true;
            ctResourceTree_NodeClick(child, column);
        }
    }
    if (!outermost)
        return;
    blnChecking = false;
    blnUnchecking = false;
    // Asked once, after the whole subtree has been reported, and not for each inner call.
    if (ResourceTreeType == 3)
        QVWizardResourceRequests::Current().ConfigureAvailableTimes(false);
}

void QVResourceTree::ctResourceTree_CheckBoxClick(int node, int, bool)
{
    // The inner tree never changes a box by itself, so the click handling that follows is what
    // changes the check, once.
    ctResourceTree->SetCurrentNode(node);
}

// The click that opens or closes a branch can also arrive as a node click, which must not tick the
// box. The flag set here drops it, and the next mouse press or key clears the flag.
void QVResourceTree::ctResourceTree_Expand(int)
{
    blnIgnoreClick = true;
}

void QVResourceTree::ctResourceTree_Collapse(int)
{
    blnIgnoreClick = true;
}

void QVResourceTree::ctResourceTree_MouseDown()
{
    blnIgnoreClick = false;
}

// An expand or collapse by the keys raises no click to be ignored: Space after it ticks.
void QVResourceTree::ctResourceTree_KeyDown()
{
    blnIgnoreClick = false;
}

void QVResourceTree::ctResourceTree_RightClick(int node)
{
    if (ResourceTreeType == 1)
        emit ResourceMenuRequested(node);
}

// Remembers the row under the pointer for the drop that follows; -1 stands for empty space.
void QVResourceTree::ctResourceTree_DragOver(QObject*, int, int y, int State)
{
    lngDropTargetIndex = ctResourceTree->DragFeedback(TwipsToPixelsRounded(y), State);
}

void QVResourceTree::ctResourceTree_DragDrop(QObject*, int, int y)
{
    ctTree& tree = *ctResourceTree;
    tree.DropFeedback(TwipsToPixelsRounded(y));
    const int dragged = tree.CurrentNode();
    // Dropping a node on the parent it already has changes nothing, so no statement is sent.
    if (dragged < 0 || lngDropTargetIndex == tree.Parent(dragged))
        return;
    const int kind = CargoField(dragged, 1).toInt();
    // The key sits in field 3 for a type and in field 2 for a resource.
    const qint32 selectedSys = CargoField(dragged, kind == 1 ? 3 : 2).toInt();
    int targetKind = -1;
    qint32 targetSys = 0;
    // Over empty space a type goes to the top, sent as target 0. A resource there, or any node
    // dropped on a resource, leaves targetKind other than 1 and the move is dropped below.
    if (lngDropTargetIndex == -1 && kind == 1) {
        targetKind = 1;
    } else if (lngDropTargetIndex >= 0 && lngDropTargetIndex < tree.NodeCount()) {
        targetKind = CargoField(lngDropTargetIndex, 1).toInt();
        targetSys = CargoField(lngDropTargetIndex, targetKind == 1 ? 3 : 2).toInt();
    }
    if (selectedSys <= 0 || (kind != 0 && kind != 1) || targetKind != 1)
        return;
    // Taken before the rebuild, since the index in dragged means nothing afterwards.
    const qint32 draggedData = tree.ItemData(dragged);
    // No second drag or menu while the move waits for its answer.
    tree.setEnabled(false);
    g_strSQL = ResourceStatements::MoveResource(kind, selectedSys, targetSys);
    const bool moved = SendChangeStatement(g_strSQL);
    tree.setEnabled(true);
    // Emptying the cache makes the build load again. This happens after a refusal too, so the tree
    // shows what the server holds.
    QVMain::Functions().ClearCollection(*colResources);
    BuildResourceTree(true, draggedData);
    if (!moved)
        modQVErrorManagement::TellRefusal(
            QStringLiteral("Sorry, the server did not move it there."),
            dialogs::vbOKOnly | dialogs::vbCritical);
}
