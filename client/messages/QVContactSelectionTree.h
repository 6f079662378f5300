#pragma once

#include "QVCollection.h"
#include "QVContact.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <memory>

class ctTree;

// A checkable tree of the organisation's groups, each with its members below it, in which the
// user ticks the contacts a command is for. A contact listed under several groups is ticked
// and unticked under all of them at once; ticking a group ticks its members, unticking a
// member unticks every group above one of its copies. Ticks change only through these rules,
// on a click of a node.
//
// The host sets frmCalledFrom before BuildContactTree; its object name selects what the tree
// does for it: "frmQVContactSelection" (an instant message lists only contacts signed into
// chat, and an empty list cancels the window), "frmQVResourceWizard" (each tick and untick is
// reported to the wizard, and the user's own node stays as it is while the wizard excludes
// the user), "frmQVCalendarManagement" (narrower columns, and ClickAccepted on each click the
// rules take).
//
// Nodes are numbered from 0 in display order; each carries the data text "key|GroupSys|
// ContactSys" ("0|GroupSys|0" on a group node) and the item data -1 on a contact node, the
// GroupSys on a group node. Two trees built from one list for one host number their nodes
// alike.
class QVContactSelectionTree : public QWidget
{
    Q_OBJECT

public:
    explicit QVContactSelectionTree(QWidget* parent = nullptr);

    QPointer<QWidget> frmCalledFrom;
    // The groups and contacts in the server's order, each under its QVContact::Key. The first
    // build loads it while it is empty; a host may share another tree's list, or empty it to
    // force a reload.
    std::shared_ptr<QVCollection<QVContact>> colContacts =
        std::make_shared<QVCollection<QVContact>>();
    // The record the load and build loops are working on, released when each loop ends.
    std::shared_ptr<QVContact> objContacts;
    // Third argument of the list query.
    bool blnLimitMyFriendsToOrg = false;

    // Rebuilds the tree from the list, loading the list first when it is empty. Every node is
    // left unticked and the redraw off; the host, or the mouse entering the tree, switches it
    // on.
    void BuildContactTree();
    // Unticks every node, then ticks the nodes of the wizard's event contacts.
    void ManageCheckedContacts();
    ctTree* ContactTree() const { return ctContactsTree; }

    // The check-box column.
    static constexpr int SelectColumn = 2;

signals:
    // The calendar management host: a click changed ticks by the rules.
    void ClickAccepted();

private:
    void BuildContactsCollection();
    QString HostName() const;
    bool ExcludesMe(int node) const;
    void TickMember(int node, int state);
    void ctContactsTree_NodeClick(int node, int column);
    void ctContactsTree_CheckBoxClick(int node, int column, bool checked);
    void ctContactsTree_MouseEnter();

    ctTree* ctContactsTree = nullptr;
    // The contact nodes of each ContactSys, as the last build numbered them.
    QHash<QString, QVector<int>> m_copies;
};
