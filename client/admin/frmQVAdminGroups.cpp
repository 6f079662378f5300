#include "DesignPlaces.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{

QVError missingAnswer()
{
    return QVError(QVError::ObjectNotSet,
                   QStringLiteral("Object variable or With block variable not set"));
}

// What tells the two panels apart.
struct PanelTexts {
    QString noun;        // "group"
    QString editCaption; // at rest
    QString saveCaption; // while adding or renaming
    QString deleteCaption;
    QString listQuery; // "EXEC qv_GetOrganizationGroups "
    QString nameColumn;
    QString keyColumn;
    QString checkProcedure;
    QString existsColumn;
    QString addProcedure;
    QString addSeparator; // between the name and the organisation
    QString modifyProcedure;
    QString removeProcedure;
    QString lastLine; // of the delete confirmation
};

const PanelTexts& groupTexts()
{
    static const PanelTexts texts = {
        QStringLiteral("group"),
        QStringLiteral("&Edit Group"),
        QStringLiteral("&Save Group"),
        QStringLiteral("&Delete Group"),
        QStringLiteral("EXEC qv_GetOrganizationGroups "),
        QStringLiteral("Name"),
        QStringLiteral("GroupSys"),
        QStringLiteral("EXEC qv_OrganizationGroupCheckExists "),
        QStringLiteral("OrganizationGroupExists"),
        QStringLiteral("EXEC qv_OrganizationGroupAdd "),
        QStringLiteral(",NULL,"),
        QStringLiteral("EXEC qv_OrganizationGroupModify "),
        QStringLiteral("EXEC qv_OrganizationGroupRemove "),
        QStringLiteral("All users that are part of this group will no longer have be associated "
                       "with this group."),
    };
    return texts;
}

const PanelTexts& locationTexts()
{
    static const PanelTexts texts = {
        QStringLiteral("location"),
        QStringLiteral("Edi&t Location"),
        QStringLiteral("S&ave Location"),
        QStringLiteral("De&lete Location"),
        QStringLiteral("EXEC qv_GetOrganizationLocations "),
        QStringLiteral("LocationName"),
        QStringLiteral("OrganizationLocationSys"),
        QStringLiteral("EXEC qv_OrganizationLocationCheckExists "),
        QStringLiteral("OrganizationLocationExists"),
        QStringLiteral("EXEC qv_OrganizationLocationAdd "),
        QStringLiteral(","),
        QStringLiteral("EXEC qv_OrganizationLocationModify "),
        QStringLiteral("EXEC qv_OrganizationLocationRemove "),
        QStringLiteral("All users that are part of this location will no longer belong to a "
                       "location."),
    };
    return texts;
}

// One panel's controls and its new-entry flag.
struct Panel {
    const PanelTexts& texts;
    QListWidget* list;
    QLineEdit* name;
    QPushButton* newButton;
    QPushButton* editButton;
    QPushButton* deleteButton;
    bool& adding;
};

QString organizationSys()
{
    return QString::number(QVMain::ActiveContact().OrganizationSys);
}

QString userSys()
{
    return QString::number(QVMain::ActiveContact().UserSys);
}

void buildPanel(const Panel& panel)
{
    panel.list->clear();
    g_strSQL = panel.texts.listQuery + organizationSys();
    qint32 estimate = 0;
    const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
    if (!rs)
        throw missingAnswer();
    const QVDataAccess& data = QVMain::DataAccess();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString name = data.DBOStr(rs->Fields(panel.texts.nameColumn));
        if (name.isEmpty())
            continue;
        auto* item = new QListWidgetItem(name, panel.list);
        item->setData(Qt::UserRole, data.DBOLong(rs->Fields(panel.texts.keyColumn)));
    }
    panel.name->clear();
    panel.name->setEnabled(false);
    panel.list->setEnabled(true);
    panel.newButton->setVisible(true);
    panel.editButton->setEnabled(false);
    panel.deleteButton->setEnabled(false);
    panel.editButton->setText(panel.texts.editCaption);
    panel.deleteButton->setText(panel.texts.deleteCaption);
    panel.adding = false;
}

void openEdit(const Panel& panel, bool adding)
{
    panel.editButton->setText(panel.texts.saveCaption);
    panel.deleteButton->setText(QStringLiteral("Cancel"));
    panel.editButton->setEnabled(true);
    panel.deleteButton->setEnabled(true);
    panel.newButton->setVisible(false);
    panel.list->setEnabled(false);
    panel.name->setEnabled(true);
    if (adding)
        panel.name->clear();
    panel.name->setFocus();
    if (adding)
        panel.adding = true;
    else
        panel.name->setSelection(0, int(panel.name->text().size()));
}

qint32 selectedKey(const Panel& panel)
{
    const QListWidgetItem* item = panel.list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

// Saves the add or the rename that is open; a refusal leaves the panel as it is.
void savePanel(const Panel& panel, const std::function<void()>& rebuild)
{
    const QVDataAccess& data = QVMain::DataAccess();
    // A name of blanks alone would be stored empty, and no list shows an empty name.
    if (panel.name->text().trimmed().isEmpty()) {
        dialogs::MsgBox(QStringLiteral("You must enter a %1 name.").arg(panel.texts.noun),
                        dialogs::vbCritical);
        panel.name->setFocus();
        return;
    }
    const QString name = data.DBIn(panel.name->text());
    const bool adding = panel.adding;
    const qint32 key = selectedKey(panel);
    // A rename needs the entry it renames.
    if (!adding && key < 0) {
        rebuild();
        return;
    }
    g_strSQL = panel.texts.checkProcedure + name + QLatin1Char(',') + organizationSys();
    if (!adding)
        g_strSQL += QLatin1Char(',') + QString::number(key);
    qint32 estimate = 0;
    const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
    if (!rs)
        throw missingAnswer();
    rs->MoveFirst();
    if (rs->Eof())
        throw QVError(3021, QStringLiteral("Either BOF or EOF is True, or the current record "
                                           "has been deleted."));
    bool number = false;
    const qint32 exists = data.DBOStr(rs->Fields(panel.texts.existsColumn)).toInt(&number);
    if (!number)
        throw QVError(13, QStringLiteral("Type mismatch"));
    if (exists == 1) {
        dialogs::MsgBox(QStringLiteral("Sorry, that %1 name already exists.\rPlease enter a new "
                                       "%1 name.")
                            .arg(panel.texts.noun),
                        dialogs::vbCritical);
        panel.name->setSelection(0, int(panel.name->text().size()));
        panel.name->setFocus();
        return;
    }
    if (adding)
        g_strSQL = panel.texts.addProcedure + name + panel.texts.addSeparator + organizationSys() +
                   QLatin1Char(',') + userSys();
    else
        g_strSQL = panel.texts.modifyProcedure + QString::number(key) + QLatin1Char(',') + name +
                   panel.texts.addSeparator + organizationSys() + QLatin1Char(',') + userSys();
    QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, estimate);
    panel.editButton->setText(panel.texts.editCaption);
    panel.deleteButton->setText(panel.texts.deleteCaption);
    rebuild();
}

void editClick(const Panel& panel, const std::function<void()>& rebuild)
{
    if (panel.adding)
        savePanel(panel, rebuild);
    else if (panel.editButton->text() == panel.texts.editCaption)
        openEdit(panel, false);
    else
        savePanel(panel, rebuild);
}

void deleteClick(const Panel& panel, const std::function<void()>& rebuild)
{
    if (panel.deleteButton->text() == QLatin1String("Cancel")) {
        rebuild();
        return;
    }
    const QListWidgetItem* item = panel.list->currentItem();
    if (!item || !item->isSelected()) {
        dialogs::MsgBox(QStringLiteral("You must select a %1 to delete.").arg(panel.texts.noun),
                        dialogs::vbCritical);
        return;
    }
    const QString prompt = QStringLiteral("Are you sure you want to permanately delete the %1 '")
                               .arg(panel.texts.noun) +
                           item->text() +
                           QStringLiteral("'?\r\rThis action cannot be undone!\r\r") +
                           panel.texts.lastLine;
    if (dialogs::MsgBox(prompt, dialogs::vbYesNo | dialogs::vbCritical,
                        QStringLiteral("Confirm Deletion")) != dialogs::vbYes)
        return;
    g_strSQL = panel.texts.removeProcedure + QString::number(item->data(Qt::UserRole).toInt()) +
               QLatin1Char(',') + userSys();
    qint32 estimate = 0;
    QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
    rebuild();
}

// Raised whenever the selection changes: a selection cleared (Ctrl+click on the selected entry)
// leaves nothing to rename or delete.
void listClick(const Panel& panel)
{
    const QListWidgetItem* item = panel.list->currentItem();
    if (!item || !item->isSelected()) {
        panel.name->clear();
        panel.editButton->setEnabled(false);
        panel.deleteButton->setEnabled(false);
        return;
    }
    panel.name->setText(item->text());
    panel.editButton->setEnabled(true);
    panel.deleteButton->setEnabled(true);
}

Panel groupsPanel(frmQVAdmin& f)
{
    return {groupTexts(),   f.lstGroupList,   f.txtGroupName, f.cmdNewGroup,
            f.cmdEditGroup, f.cmdDeleteGroup, f.blnNewGroup};
}

Panel locationsPanel(frmQVAdmin& f)
{
    return {locationTexts(),   f.lstLocationsList,  f.txtLocationName, f.cmdNewLocation,
            f.cmdEditLocation, f.cmdDeleteLocation, f.blnNewLocation};
}

} // namespace

void frmQVAdmin::CreateGroupsLocationsPage(QWidget* page)
{
    const auto half = [page](const QString& frameName, const QString& caption, int frameLeft,
                             const QString& listCaption, const QString& nameCaption,
                             int nameLabelLeft, int nameLabelWidth, int buttonWidth,
                             const QList<int>& buttonLefts, const QStringList& names,
                             const QStringList& captions, QListWidget*& list, QLineEdit*& name,
                             QPushButton*& newButton, QPushButton*& editButton,
                             QPushButton*& deleteButton) {
        auto* frame = new QGroupBox(caption, page);
        frame->setObjectName(frameName);
        frame->setGeometry(admin::TwipsRect(frameLeft, 90, 5000, 5745));
        admin::UseDesignType(frame);
        admin::PlacedLabel(listCaption, frame, admin::TwipsRect(465, 360, 1815, 255), false);
        list = new QListWidget(frame);
        list->setObjectName(names[0]);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setGeometry(admin::TwipsRect(405, 660, 4185, 2985));
        admin::PlacedLabel(nameCaption, frame,
                           admin::TwipsRect(nameLabelLeft, 4380, nameLabelWidth, 255), true);
        name = new QLineEdit(frame);
        name->setObjectName(names[1]);
        name->setGeometry(admin::TwipsRect(1605, 4350, 2985, 315));
        name->setEnabled(false);
        newButton = admin::PlacedButton(names[2], captions[0], frame,
                                        admin::TwipsRect(buttonLefts[0], 5130, buttonWidth, 375));
        editButton = admin::PlacedButton(names[3], captions[1], frame,
                                         admin::TwipsRect(buttonLefts[1], 5130, buttonWidth, 375));
        deleteButton = admin::PlacedButton(
            names[4], captions[2], frame, admin::TwipsRect(buttonLefts[2], 5130, buttonWidth, 375));
        editButton->setEnabled(false);
        deleteButton->setEnabled(false);
    };
    half(QStringLiteral("fmeGroups"), QStringLiteral("Manage Groups"), 180,
         QStringLiteral("Groups List:"), QStringLiteral("Group Name:"), 405, 1005, 1100,
         {495, 1935, 3315},
         {QStringLiteral("lstGroupList"), QStringLiteral("txtGroupName"),
          QStringLiteral("cmdNewGroup"), QStringLiteral("cmdEditGroup"),
          QStringLiteral("cmdDeleteGroup")},
         {QStringLiteral("&New Group"), QStringLiteral("&Edit Group"),
          QStringLiteral("&Delete Group")},
         lstGroupList, txtGroupName, cmdNewGroup, cmdEditGroup, cmdDeleteGroup);
    half(QStringLiteral("fmeLocations"), QStringLiteral("Manage Locations"), 5310,
         QStringLiteral("Locations List:"), QStringLiteral("Location Name:"), 270, 1140, 1275,
         {360, 1845, 3315},
         {QStringLiteral("lstLocationsList"), QStringLiteral("txtLocationName"),
          QStringLiteral("cmdNewLocation"), QStringLiteral("cmdEditLocation"),
          QStringLiteral("cmdDeleteLocation")},
         {QStringLiteral("Ne&w Location"), QStringLiteral("Edi&t Location"),
          QStringLiteral("De&lete Location")},
         lstLocationsList, txtLocationName, cmdNewLocation, cmdEditLocation, cmdDeleteLocation);

    auto* warning = new QLabel(QStringLiteral("NOTE: Any changes made to locations or groups will "
                                              "not take affect until you restart the Quorvane "
                                              "application."),
                               page);
    warning->setObjectName(QStringLiteral("lblGroupsLocationsWarning"));
    warning->setAlignment(Qt::AlignCenter);
    admin::UseDesignType(warning);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning->setGeometry(
        admin::CaptionRoom(warning, admin::TwipsRect(555, 5970, 9465, 225), Qt::AlignHCenter));

    connect(cmdNewGroup, &QPushButton::clicked, this, &frmQVAdmin::cmdNewGroup_Click);
    connect(cmdEditGroup, &QPushButton::clicked, this, &frmQVAdmin::cmdEditGroup_Click);
    connect(cmdDeleteGroup, &QPushButton::clicked, this, &frmQVAdmin::cmdDeleteGroup_Click);
    connect(lstGroupList, &QListWidget::itemSelectionChanged, this,
            &frmQVAdmin::lstGroupList_Click);
    connect(cmdNewLocation, &QPushButton::clicked, this, &frmQVAdmin::cmdNewLocation_Click);
    connect(cmdEditLocation, &QPushButton::clicked, this, &frmQVAdmin::cmdEditLocation_Click);
    connect(cmdDeleteLocation, &QPushButton::clicked, this, &frmQVAdmin::cmdDeleteLocation_Click);
    connect(lstLocationsList, &QListWidget::itemSelectionChanged, this,
            &frmQVAdmin::lstLocationsList_Click);
}

void frmQVAdmin::BuildManageGroups()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:BuildManageGroups"),
                      [this] { buildPanel(groupsPanel(*this)); });
}

void frmQVAdmin::BuildManageLocations()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:BuildManageLocations"),
                      [this] { buildPanel(locationsPanel(*this)); });
}

void frmQVAdmin::cmdNewGroup_Click()
{
    openEdit(groupsPanel(*this), true);
}

void frmQVAdmin::cmdNewLocation_Click()
{
    openEdit(locationsPanel(*this), true);
}

void frmQVAdmin::cmdEditGroup_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdEditGroup"),
                      [this] { editClick(groupsPanel(*this), [this] { BuildManageGroups(); }); });
}

void frmQVAdmin::cmdEditLocation_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdEditLocation"), [this] {
        editClick(locationsPanel(*this), [this] { BuildManageLocations(); });
    });
}

void frmQVAdmin::cmdDeleteGroup_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdDeleteGroup"),
                      [this] { deleteClick(groupsPanel(*this), [this] { BuildManageGroups(); }); });
}

void frmQVAdmin::cmdDeleteLocation_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdDeleteLocation"), [this] {
        deleteClick(locationsPanel(*this), [this] { BuildManageLocations(); });
    });
}

void frmQVAdmin::lstGroupList_Click()
{
    listClick(groupsPanel(*this));
}

void frmQVAdmin::lstLocationsList_Click()
{
    listClick(locationsPanel(*this));
}
