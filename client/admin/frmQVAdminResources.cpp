/*
 * Builds the Resources page of the admin form and carries out adding, editing and deleting on it.
 * A right click in the tree has BuildResourceMenu make a menu for that node; the number of the
 * chosen entry goes to ctDropResourceMenu_ItemClick, which either fills the panel and opens it
 * through EditResource or sends a delete. Saving reads back what the menu handler left behind:
 * three hidden key labels, the panel's Tag and m_resourcePanelType. Save and delete put their
 * statement in g_strSQL, send it with SendChangeStatement and rebuild the tree.
 * CreateResourcesPage has to run first, since the other methods use its widgets.
 */
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "FocusChange.h"
#include "FramePlaces.h"
#include "Pictures.h"
#include "QVCancelRole.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVUser.h"
#include "ResourceStatements.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "Twips.h"
#include "ctDropMenu.h"
#include "ctTree.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace
{

// Places in twips inside the tab's page.
constexpr int kFrameTop = 90;
// The frame's height while browsing. EditResource shortens the frame when the panel opens and
// returns it to this height when the panel closes.
constexpr int kFrameHeight = 6120;
// The panel covers the lower part of the browsing frame, so EditResource derives the shortened
// frame height from this value.
constexpr int kPanelTop = 4365;
// Used both when the tree is created and at each resize, so the width stays the same while the
// height changes.
constexpr int kTreeWidth = 9795;

// The menu's entries, numbered as they are added.
enum ResourceMenuEntry : qint16 {
    // The numbers must match the order of the AddEntry calls in BuildResourceMenu, because
    // ItemClick delivers only a number. Separators take a number too: with FirstSeparator as 5,
    // EditEntry is 6 and DeleteEntry 7. An entry added or moved there needs the same change here.
    AddTypeEntry = 1,
    ToRootEntry,
    UnderTypeEntry,
    AddResourceEntry,
    FirstSeparator,
    EditEntry,
    DeleteEntry,
    SecondSeparator,
    CancelEntry,
};

// Takes all four measures in twips, 1440 to the inch, so that 150 twips are 10 pixels at 96 dots
// per inch.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

// Creates a label under its parent, which owns and deletes it. Left and top count from the
// parent's corner, so the same numbers land elsewhere in another group box.
QLabel* PlacedLabel(const QString& name, const QString& caption, QWidget* parent, int left, int top,
                    int width, int height)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    Place(label, left, top, width, height);
    return label;
}

// The box counterpart of PlacedLabel. The length limit is set here, before any text can arrive.
QLineEdit* PlacedBox(const QString& name, QWidget* parent, int left, int top, int width, int height,
                     int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    Place(box, left, top, width, height);
    return box;
}

// The cargo separator cannot be typed or pasted into the box.
void RefuseSeparator(QWidget* box)
{
    // Setting KeyAscii to 0 swallows the keystroke. The validator below works on the whole text of
    // a line edit instead, so it also turns down a paste that contains a bar.
    QVKeyPressFilter::Install(box, [](qint16& KeyAscii) {
        if (KeyAscii == qint16(ResourceStatements::CargoSeparator))
            KeyAscii = 0;
    });
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), line));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reads a key back from one of the hidden labels. Text that is no number, or one too large for 32
// bits such as 3000000000, gives 0, the same value the labels hold when no key is set.
qint32 KeyOf(const QLabel* label)
{
    bool ok = false;
    const qint32 key = label->text().toInt(&ok);
    return ok ? key : 0;
}

} // namespace

// Creates the browsing frame with tree, help text and legend, then the menu, then the hidden
// panel, and connects the signals last, when all the widgets they touch exist. The widgets belong
// to the page or to a frame on it, while the menu belongs to the form.
void frmQVAdmin::CreateResourcesPage(QWidget* page)
{
    fmeResourceManagement = new QGroupBox(QStringLiteral("Manage Resources"), page);
    fmeResourceManagement->setObjectName(QStringLiteral("fmeResourceManagement"));
    Place(fmeResourceManagement, 150, kFrameTop, 10200, kFrameHeight);
    ucResourceTree = new QVResourceTree(fmeResourceManagement);
    ucResourceTree->setObjectName(QStringLiteral("ucResourceTree"));
    // The 850 twips left free below hold the help text and the legend. ResizeResourceTree
    // subtracts the same amount when the panel is hidden, so the two numbers must change together.
    Place(ucResourceTree, 180, 240, kTreeWidth, kFrameHeight - 850);
    lblResourceHelp = PlacedLabel(QStringLiteral("lblResourceHelp"),
                                  QStringLiteral("Right click the list of Resources to add, edit, "
                                                 "or delete a Resource Type or Resource.  You can "
                                                 "also drag and drop to move Resources."),
                                  fmeResourceManagement, 180, 5580, 6105, 405);
    lblResourceHelp->setWordWrap(true);
    fmeResourceLegend = new QGroupBox(QStringLiteral("Legend"), fmeResourceManagement);
    fmeResourceLegend->setObjectName(QStringLiteral("fmeResourceLegend"));
    Place(fmeResourceLegend, 7290, 5505, 2685, 555);
    // Each mark with its caption beside it, the second pair after the first caption's text.
    const int icon = TwipsToPixels(240);
    auto* typePicture = PlacedLabel(QStringLiteral("imgResourceType"), QString(), fmeResourceLegend,
                                    90, 240, 240, 240);
    typePicture->setPixmap(QVResourceTree::TypePicture().pixmap(icon, icon));
    QLabel* typeCaption =
        PlacedLabel(QStringLiteral("lblResourceType"), QStringLiteral("Resource Type"),
                    fmeResourceLegend, 375, 240, 1245, 240);
    // The designed width of 1245 is only a start: the label takes the width its text needs in the
    // current font, and the next mark is placed from that.
    typeCaption->resize(typeCaption->sizeHint().width(), typeCaption->height());
    // The caption's edge is in pixels while PlacedLabel expects twips, hence the conversion back.
    // QRect::right() is the last pixel inside the rectangle, so 1 is added before the gap of 90
    // twips.
    const int resourceLeft = PixelsToTwips(typeCaption->geometry().right() + 1) + 90;
    auto* resourcePicture = PlacedLabel(QStringLiteral("imgResource"), QString(), fmeResourceLegend,
                                        resourceLeft, 240, 240, 240);
    resourcePicture->setPixmap(QVResourceTree::ResourcePicture().pixmap(icon, icon));
    QLabel* resourceCaption = PlacedLabel(QStringLiteral("lblResource"), QStringLiteral("Resource"),
                                          fmeResourceLegend, resourceLeft + 285, 240, 660, 240);
    resourceCaption->resize(resourceCaption->sizeHint().width(), resourceCaption->height());
    // Captions wider in the desktop's font than in the design's widen the legend to the left:
    // its right edge stays beside the tree's.
    const int needed = resourceCaption->geometry().right() + 1 + TwipsToPixels(90);
    // With 200 pixels needed and a width of 180, the left edge moves by 180 - 200 = -20 and the
    // right edge stays where it is.
    if (needed > fmeResourceLegend->width())
        fmeResourceLegend->setGeometry(
            fmeResourceLegend->geometry().adjusted(fmeResourceLegend->width() - needed, 0, 0, 0));
    forms::KeepInsideFrame(fmeResourceLegend);
    forms::KeepInsideFrame(fmeResourceManagement);
    ctDropResourceMenu = new ctDropMenu(this);
    // The window's small pictures: the menu shows 10 to 13.
    QList<QIcon> imgsmallicons(9);
    // Nine empty icons already fill places 1 to 9, so these four land at 10 to 13. The order
    // counts: BuildResourceMenu asks for 10 on adding a type, 11 on adding a resource, 12 on edit
    // and 13 on delete.
    imgsmallicons << desktop::Picture(QStringLiteral("folder-new"))
                  << desktop::Picture(QStringLiteral("list-add"))
                  << desktop::Picture(QStringLiteral("document-properties"))
                  << desktop::Picture(QStringLiteral("edit-delete"));
    ctDropResourceMenu->SetPictureSet(imgsmallicons);
    ctDropResourceMenu->SetShowPictures(true);

    fmeManageResources = new QGroupBox(QStringLiteral("Add / Edit Resource"), page);
    fmeManageResources->setObjectName(QStringLiteral("fmeManageResources"));
    Place(fmeManageResources, 150, kPanelTop, 10200, 1845);
    // The panel starts hidden and ResizeResourceTree reads that state to choose the tree's height.
    fmeManageResources->setVisible(false);
    QWidget* panel = fmeManageResources;
    lblResourceName = PlacedLabel(QStringLiteral("lblResourceName"),
                                  QStringLiteral("Resource Name"), panel, 210, 210, 2600, 195);
    txtResourceName = PlacedBox(QStringLiteral("txtResourceName"), panel, 210, 420, 3500, 315, 100);
    lblResourceDescription =
        PlacedLabel(QStringLiteral("lblResourceDescription"),
                    QStringLiteral("Resource Description"), panel, 210, 810, 2600, 195);
    txtResourceDescription = new QVMultiLineTextBox(panel);
    txtResourceDescription->setObjectName(QStringLiteral("txtResourceDescription"));
    // Model number, serial number and name are limited to 100 characters, the description to 255.
    txtResourceDescription->SetMaxLength(255);
    txtResourceDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txtResourceDescription, 210, 1020, 3500, 690);
    lblResourceModelNumber =
        PlacedLabel(QStringLiteral("lblResourceModelNumber"), QStringLiteral("Model Number"), panel,
                    3937, 210, 1200, 195);
    txtResourceModelNumber =
        PlacedBox(QStringLiteral("txtResourceModelNumber"), panel, 3937, 420, 3500, 315, 100);
    lblResourceSerialNumber =
        PlacedLabel(QStringLiteral("lblResourceSerialNumber"), QStringLiteral("Serial Number"),
                    panel, 3937, 810, 1200, 195);
    txtResourceSerialNumber =
        PlacedBox(QStringLiteral("txtResourceSerialNumber"), panel, 3937, 1020, 3500, 315, 100);
    cmdResourceSave = new QPushButton(QStringLiteral("&Save"), panel);
    cmdResourceSave->setObjectName(QStringLiteral("cmdResourceSave"));
    Place(cmdResourceSave, 7665, 1335, 1095, 375);
    cmdResourceCancel = new QPushButton(QStringLiteral("&Cancel"), panel);
    cmdResourceCancel->setObjectName(QStringLiteral("cmdResourceCancel"));
    Place(cmdResourceCancel, 8895, 1335, 1095, 375);
    // These three labels are storage, not display: the menu handler writes keys into them as text
    // and saving reads them with KeyOf. "0" stands for no key.
    lblResourceSys = PlacedLabel(QStringLiteral("lblResourceSys"), QStringLiteral("0"), panel, 7980,
                                 420, 1695, 195);
    lblResourceTypeSys = PlacedLabel(QStringLiteral("lblResourceTypeSys"), QStringLiteral("0"),
                                     panel, 7980, 720, 1695, 195);
    lblParentResourceSys = PlacedLabel(QStringLiteral("lblParentResourceSys"), QStringLiteral("0"),
                                       panel, 7980, 1020, 1695, 195);
    for (QLabel* key : {lblResourceSys, lblResourceTypeSys, lblParentResourceSys})
        key->setVisible(false);

    // The tree's cargo is one string split at bars. A bar inside a name would push what follows
    // one place on, so the description would be read from field 6 instead of 5.
    for (QWidget* box :
         std::initializer_list<QWidget*>{txtResourceName, txtResourceDescription,
                                         txtResourceModelNumber, txtResourceSerialNumber})
        RefuseSeparator(box);
    // Each box selects its text once the click that gave it the focus is done.
    forms::OnFocusChange(txtResourceName, [this] { txtResourceName_GotFocus(); });
    forms::OnFocusChange(txtResourceDescription, [this] { txtResourceDescription_GotFocus(); });
    forms::OnFocusChange(txtResourceModelNumber, [this] { txtResourceModelNumber_GotFocus(); });
    forms::OnFocusChange(txtResourceSerialNumber, [this] { txtResourceSerialNumber_GotFocus(); });
    connect(cmdResourceSave, &QPushButton::clicked, this, &frmQVAdmin::cmdResourceSave_Click);
    connect(cmdResourceCancel, &QPushButton::clicked, this, &frmQVAdmin::cmdResourceCancel_Click);
    // The tree only reports the click and its node; the menu is built by the form, which also
    // receives the choice.
    connect(ucResourceTree, &QVResourceTree::ResourceMenuRequested, this,
            &frmQVAdmin::BuildResourceMenu);
    connect(ctDropResourceMenu, &ctDropMenu::ItemClick, this,
            &frmQVAdmin::ctDropResourceMenu_ItemClick);
}

// Opens the form for resource work alone. The tab is enabled again after TabStatus, and
// blnOpenedForResources is set before exec(), which does not return until the form closes, so that
// EditResource finds the flag each time the panel closes.
void frmQVAdmin::LoadResourceManagementTab()
{
    EnsureLoaded();
    ROZAdmin->SetCurrTab(ResourcesTab);
    TabStatus(false, false);
    ROZAdmin->SetTabEnabled(ResourcesTab, true);
    blnOpenedForResources = true;
    SetFormTag(this, QStringLiteral("MODAL"));
    exec();
}

// Fills the tree and puts the page in its browsing state. ResourceTreeType is set before the
// build, and EditResource(false, false) closes a panel that may still be open and enables the
// tree, which has to happen before the tree can take the focus.
void frmQVAdmin::BuildResourceTab()
{
    ucResourceTree->ResourceTreeType = 1;
    ucResourceTree->BuildResourceTree(true);
    EditResource(false, false);
    ucResourceTree->setFocus();
    ucResourceTree->ResourceTree()->SetRedraw(true);
    ucResourceTree->ResourceTree()->View()->setFocus();
}

// Fits the tree to the frame's present height, so the frame must be resized and the panel shown or
// hidden before this call. While browsing the tree gets 6120 - 850 = 5270 twips; with the panel
// open it gets 4215 - 425 = 3790.
void frmQVAdmin::ResizeResourceTree()
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
    // whenever the page or the form is not on screen, and the wrong height would be chosen then.
    const int height =
        fmeResourceManagement->height() - TwipsToPixels(fmeManageResources->isHidden() ? 850 : 425);
    ucResourceTree->resize(TwipsToPixels(kTreeWidth), height);
    ucResourceTree->ResourceTree()->SetRedraw(true);
}

// Switches the page between editing and browsing. With blnEdit true the panel opens, laid out for
// a type or a resource; with false it closes, and blnResourceType is not looked at. Callers set
// the title, Tag, keys and text beforehand, as this method changes none of them.
void frmQVAdmin::EditResource(bool blnEdit, bool blnResourceType)
{
    ctTree* tree = ucResourceTree->ResourceTree();
    if (blnEdit) {
        // Kept for cmdResourceSave_Click, which has no other record of which kind the panel was
        // opened for.
        m_resourcePanelType = blnResourceType;
        fmeManageResources->setVisible(true);
        // 4365 - 150 = 4215 twips high from a top of 90, the frame ends at 4305, 60 twips above
        // the panel.
        fmeResourceManagement->resize(fmeResourceManagement->width(),
                                      TwipsToPixels(kPanelTop - 150));
        // A resource type has no model or serial number, so those boxes and their labels show only
        // for a resource.
        for (QWidget* w :
             std::initializer_list<QWidget*>{lblResourceModelNumber, txtResourceModelNumber,
                                             lblResourceSerialNumber, txtResourceSerialNumber})
            w->setVisible(!blnResourceType);
        lblResourceName->setText(blnResourceType ? QStringLiteral("Resource Type Name")
                                                 : QStringLiteral("Resource Name"));
        lblResourceDescription->setText(blnResourceType
                                            ? QStringLiteral("Resource Type Description")
                                            : QStringLiteral("Resource Description"));
        // With the tree disabled, no other node can be picked and no second menu opened while the
        // hidden labels hold the keys of this edit.
        tree->setEnabled(false);
        TabStatus(false, true);
        // Cancel and Save hold the form's cancel and default roles only while the panel is open;
        // the closing branch below takes both away again.
        m_cancelRole->SetButton(cmdResourceCancel);
        cmdResourceSave->setDefault(true);
        ResizeResourceTree();
        QVMain::Functions().SelectAllText(txtResourceName);
        return;
    }
    // Hiding comes before ResizeResourceTree, which would otherwise still reckon with an open
    // panel.
    fmeManageResources->setVisible(false);
    fmeResourceManagement->resize(fmeResourceManagement->width(), TwipsToPixels(kFrameHeight));
    // Back at its browsing height, the frame holds the legend again.
    forms::KeepInsideFrame(fmeResourceManagement);
    tree->setEnabled(true);
    cmdResourceSave->setDefault(false);
    m_cancelRole->SetButton(nullptr);
    // Leaving the edit restores the tabs for normal use, but a form opened by
    // LoadResourceManagementTab gets the restricted state instead. The order matters, as the later
    // call has to win.
    TabStatus(true, true);
    if (blnOpenedForResources)
        TabStatus(false, false);
    ResizeResourceTree();
}

// Builds the menu afresh for the clicked node, or for a click beside the nodes when nIndex is -1.
// A type allows everything, a resource only a new root type, edit and delete, and empty space only
// a new root type. Entries that do not apply are disabled rather than left out, which keeps the
// numbering fixed.
void frmQVAdmin::BuildResourceMenu(int nIndex)
{
    ctTree* tree = ucResourceTree->ResourceTree();
    const QString cargo = tree->DataText(nIndex);
    // Fields of the cargo used on this page: 1 is "1" for a type, 2 the resource's key, 3 the
    // type's key, 4 the name, 5 the description, 6 the model number and 7 the serial number.
    const auto field = [&](int n) {
        return QVMain::Functions().ParseString(cargo, QStringLiteral("|"), qint16(n)).toString();
    };
    const bool clicked = nIndex != -1;
    const bool type = clicked && field(1) == QLatin1String("1");
    QString noun = QStringLiteral("Resource");
    if (clicked) {
        // The menu's answer carries no node, so the clicked one is made current here and ItemClick
        // reads it back with CurrentNode().
        tree->SetCurrentNode(nIndex);
        noun = Quoted(field(4));
    }
    ctDropMenu& menu = *ctDropResourceMenu;
    // Clearing restarts the entries for each click; from here on they must be added in the order
    // of ResourceMenuEntry.
    menu.Clear();
    menu.SetPicture(menu.AddEntry(QStringLiteral("Add Resource Type")), 10);
    menu.AddEntry(QStringLiteral("To Root Menu"), false, 2);
    // On a type named Printers this reads Under "Printers"; elsewhere it shows the general wording
    // and is disabled on the next line.
    const int under = menu.AddEntry(
        type ? QStringLiteral("Under ") + noun : QStringLiteral("Under Resource Type"), false, 2);
    menu.SetEnabled(under, type);
    const int addResource = menu.AddEntry(type ? QStringLiteral("Add Resource Under ") + noun
                                               : QStringLiteral("Add Resource"));
    menu.SetPicture(addResource, 11);
    menu.SetEnabled(addResource, type);
    menu.AddEntry(QString(), true);
    const int edit = menu.AddEntry(QStringLiteral("Edit ") + noun);
    menu.SetPicture(edit, 12);
    menu.SetEnabled(edit, clicked);
    const int remove = menu.AddEntry(QStringLiteral("Delete ") + noun);
    menu.SetPicture(remove, 13);
    menu.SetEnabled(remove, clicked);
    menu.AddEntry(QString(), true);
    menu.AddEntry(QStringLiteral("Cancel"));
    menu.PopUp(tree->MenuPosition());
}

// Acts on the current node, which BuildResourceMenu set. Adding and editing only prepare the panel
// and open it, leaving the statement to cmdResourceSave_Click, while deleting sends its statement
// from here.
void frmQVAdmin::ctDropResourceMenu_ItemClick(qint16 entry)
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:ctDropResourceMenu_ItemClick"));
    ctTree* tree = ucResourceTree->ResourceTree();
    const int node = tree->CurrentNode();
    const QString cargo = tree->DataText(node);
    const auto field = [&](int n) {
        return QVMain::Functions().ParseString(cargo, QStringLiteral("|"), qint16(n)).toString();
    };
    // Everything left from an earlier edit is wiped first, so each case below sets only what it
    // needs and an unset key stays 0.
    frame.Step([&] {
        for (QLineEdit* box : {txtResourceName, txtResourceModelNumber, txtResourceSerialNumber})
            box->clear();
        txtResourceDescription->clear();
        for (QLabel* key : {lblResourceSys, lblResourceTypeSys, lblParentResourceSys})
            key->setText(QStringLiteral("0"));
    });
    const bool type = field(1) == QLatin1String("1");
    switch (entry) {
    // No key is set: a parent of 0 puts the new type at the root.
    case ToRootEntry:
        frame.Step([&] {
            fmeManageResources->setTitle(QStringLiteral("Add Resource Type to Root"));
            fmeManageResources->setProperty("Tag", QStringLiteral("ADD"));
            EditResource(true, true);
        });
        break;
    // The clicked type becomes the parent, so its key goes into the parent label and the new
    // type's own key stays 0.
    case UnderTypeEntry:
        frame.Step([&] {
            fmeManageResources->setTitle(QStringLiteral("Add Resource Type Under ") +
                                         Quoted(field(4)));
            lblParentResourceSys->setText(field(3));
            fmeManageResources->setProperty("Tag", QStringLiteral("ADD"));
            EditResource(true, true);
        });
        break;
    // Here the clicked type's key goes into the type label, as it is the type the new resource
    // belongs to.
    case AddResourceEntry:
        frame.Step([&] {
            fmeManageResources->setTitle(QStringLiteral("Add Resource Under ") + Quoted(field(4)));
            lblResourceTypeSys->setText(field(3));
            fmeManageResources->setProperty("Tag", QStringLiteral("ADD"));
            EditResource(true, false);
        });
        break;
    // The node's own key goes into the label for its kind: field 3 for a type, field 2 for a
    // resource. The texts are filled in before EditResource, which selects the name already in the
    // box.
    case EditEntry:
        frame.Step([&] {
            fmeManageResources->setTitle(type ? QStringLiteral("Edit Resource Type")
                                              : QStringLiteral("Edit Resource"));
            (type ? lblResourceTypeSys : lblResourceSys)->setText(field(type ? 3 : 2));
            txtResourceName->setText(field(4));
            txtResourceDescription->setPlainText(field(5));
            if (!type) {
                txtResourceModelNumber->setText(field(6));
                txtResourceSerialNumber->setText(field(7));
            }
            fmeManageResources->setProperty("Tag", QStringLiteral("EDIT"));
            EditResource(true, type);
        });
        break;
    case DeleteEntry: {
        const QString kind = type ? QStringLiteral("Resource Type") : QStringLiteral("Resource");
        QString question =
            QStringLiteral("You are about to delete ") + Quoted(field(4)) + QLatin1Char('.');
        // Only a node with children gets the extra warning; FirstChild gives a negative number
        // when there are none.
        if (tree->FirstChild(node) >= 0)
            question += QStringLiteral("\rThis will delete any Resources and Resource Types "
                                       "beneath it.");
        question += QStringLiteral("\r\rAre you sure you want to do this?");
        if (dialogs::MsgBox(question, dialogs::vbYesNo,
                            QStringLiteral("Delete ") + kind + QLatin1Char('?')) != dialogs::vbYes)
            return;
        bool deleted = false;
        frame.Step([&] {
            g_strSQL = ResourceStatements::DeleteResource(field(1), field(2), field(3));
            // No second menu or drag while the delete waits for its answer.
            tree->setEnabled(false);
            deleted = SendChangeStatement(g_strSQL);
            tree->setEnabled(true);
        });
        // The tree is rebuilt even after a refusal, so it shows what the server holds. The
        // collection is emptied first so that no entries from the earlier build remain in it.
        frame.Step([&] {
            QVMain::Functions().ClearCollection(*ucResourceTree->colResources);
            ucResourceTree->BuildResourceTree(true);
        });
        // The refusal is told after the rebuild, and only if the frame has not already ended on an
        // error.
        if (!frame.Ended() && !deleted)
            modQVErrorManagement::TellRefusal(
                QStringLiteral("Sorry, the server did not delete the ") + kind + QLatin1Char('.'),
                dialogs::vbOKOnly | dialogs::vbCritical);
        break;
    }
    default:
        break;
    }
}

// Checks the name, gathers the panel into ResourceFields, sends the statement and closes the panel
// only after a successful save. The early returns leave the panel open with its text.
void frmQVAdmin::cmdResourceSave_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdResourceSave_Click"));
    const QString kind =
        m_resourcePanelType ? QStringLiteral("Resource Type") : QStringLiteral("Resource");
    // Trimming is for this test only: a name of spaces is refused, but the name is sent exactly as
    // typed.
    if (txtResourceName->text().trimmed().isEmpty()) {
        dialogs::MsgBox(QStringLiteral("Sorry, the ") + kind + QStringLiteral(" cannot be blank."),
                        dialogs::vbOKOnly,
                        QStringLiteral("No ") + kind + QStringLiteral(" Specified"));
        return;
    }
    bool saved = false;
    frame.Step([&] {
        ResourceStatements::ResourceFields fields;
        // Only the Tag "EDIT" makes this an update; whatever else it holds counts as an addition.
        fields.blnEdit =
            fmeManageResources->property("Tag").toString().toUpper() == QLatin1String("EDIT");
        fields.blnResourceType = m_resourcePanelType;
        fields.ResourceSys = KeyOf(lblResourceSys);
        fields.ResourceTypeSys = KeyOf(lblResourceTypeSys);
        fields.ParentResourceSys = KeyOf(lblParentResourceSys);
        fields.ResourceName = txtResourceName->text();
        fields.ResourceDescription = txtResourceDescription->toPlainText();
        // For a type these two boxes are hidden, and empty because the menu handler cleared them.
        fields.ModelNumber = txtResourceModelNumber->text();
        fields.SerialNumber = txtResourceSerialNumber->text();
        g_strSQL = ResourceStatements::SaveResource(
            fields, QVMain::ActiveOrganization().OrganizationSys, QVMain::ActiveUser().UserSys());
        saved = SendChangeStatement(g_strSQL);
    });
    // An ended frame and a refused save are different outcomes: the first leaves without a further
    // message, the second is reported below.
    if (frame.Ended())
        return;
    if (!saved) {
        // The panel stays open with what was typed.
        modQVErrorManagement::TellRefusal(QStringLiteral("Sorry, the server did not save the ") +
                                              kind + QLatin1Char('.'),
                                          dialogs::vbOKOnly | dialogs::vbCritical);
        return;
    }
    frame.Step([&] {
        QVMain::Functions().ClearCollection(*ucResourceTree->colResources);
        ucResourceTree->BuildResourceTree(true);
    });
    // The panel closes after the rebuild, which also enables the tree again.
    frame.Step([&] { EditResource(false, false); });
}

// Nothing is sent and the boxes keep their text out of sight; the next menu choice clears them.
void frmQVAdmin::cmdResourceCancel_Click()
{
    EditResource(false, false);
}

void frmQVAdmin::txtResourceName_GotFocus()
{
    QVMain::Functions().SelectAllText(txtResourceName, true);
}

void frmQVAdmin::txtResourceDescription_GotFocus()
{
    QVMain::Functions().SelectAllText(txtResourceDescription, true);
}

void frmQVAdmin::txtResourceModelNumber_GotFocus()
{
    QVMain::Functions().SelectAllText(txtResourceModelNumber, true);
}

void frmQVAdmin::txtResourceSerialNumber_GotFocus()
{
    QVMain::Functions().SelectAllText(txtResourceSerialNumber, true);
}

// Passes the drop on unchanged, as the tree control does the moving itself.
void frmQVAdmin::ucResourceTree_DragDrop(QObject* Source, int x, int y)
{
    ucResourceTree->ctResourceTree_DragDrop(Source, x, y);
}

void frmQVAdmin::ucResourceTree_DragOver(QObject* Source, int x, int y, int State)
{
    ucResourceTree->ctResourceTree_DragOver(Source, x, y, State);
}
