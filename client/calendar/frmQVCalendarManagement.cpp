#include "frmQVCalendarManagement.h"

#include "Dialogs.h"
#include "QVCancelRole.h"
#include "QVContactSelectionTree.h"
#include "QVDataAccess.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "Twips.h"
#include "ctList.h"
#include "ctTree.h"
#include "modQVErrorManagement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace dialogs;

namespace
{

const QString kDelete = QStringLiteral("&Delete");
const QString kCancel = QStringLiteral("Ca&ncel");
const QString kSaveTitle = QStringLiteral("Save Changes?");
constexpr int kSelect = QVContactSelectionTree::SelectColumn;

QString Field(const QString& strData, qint16 intField)
{
    return QVMain::Functions().ParseString(strData, QStringLiteral("|"), intField).toString();
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel* Label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

frmQVCalendarManagement::frmQVCalendarManagement(QWidget* parent) : QVForm(parent)
{
    setObjectName(QStringLiteral("frmQVCalendarManagement"));
    setWindowTitle(QStringLiteral("Calendar Management"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(8415), TwipsToPixels(6525));
    SetFormTag(this, QStringLiteral("MODAL"));

    lblAvailableCalendars =
        Label(QStringLiteral("lblAvailableCalendars"), QStringLiteral("Available Calendars"), this);
    ctlCalendarName = new ctList(this);
    ctlCalendarName->setObjectName(QStringLiteral("ctlCalendarName"));
    ctlCalendarName->SetColumnSeparator(QStringLiteral("\n"));
    ctlCalendarName->AddColumn(QStringLiteral("Calendar Name"), TwipsToPixels(2900));
    ctlCalendarName->AddColumn(QStringLiteral("Global"), TwipsToPixels(700));
    ctlCalendarName->SetColumnAlignment(2, ctList::AlignCenter);
    connect(ctlCalendarName, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        ctlCalendarName_ItemClick(ctlCalendarName->indexOfTopLevelItem(item));
    });
    connect(ctlCalendarName, &ctList::RowChange, this,
            &frmQVCalendarManagement::ctlCalendarName_RowChange);

    lblCalendarName =
        Label(QStringLiteral("lblCalendarName"), QStringLiteral("Calendar Name"), this);
    txtCalendarName = new QLineEdit(this);
    txtCalendarName->setObjectName(QStringLiteral("txtCalendarName"));
    txtCalendarName->setMaxLength(35);
    connect(txtCalendarName, &QLineEdit::textChanged, this,
            &frmQVCalendarManagement::txtCalendarName_Change);
    chkGlobalCalendar = new QCheckBox(QStringLiteral("Global Calendar"), this);
    chkGlobalCalendar->setObjectName(QStringLiteral("chkGlobalCalendar"));
    connect(chkGlobalCalendar, &QCheckBox::clicked, this,
            &frmQVCalendarManagement::chkGlobalCalendar_Click);

    lblAvailableContacts =
        Label(QStringLiteral("lblAvailableContacts"), QStringLiteral("Available Contacts"), this);
    ucContactSelectionTree = new QVContactSelectionTree(this);
    ucContactSelectionTree->setObjectName(QStringLiteral("ucContactSelectionTree"));
    connect(ucContactSelectionTree, &QVContactSelectionTree::ClickAccepted, this,
            &frmQVCalendarManagement::ucContactSelectionTree_Click);

    cmdAdd = Button(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmQVCalendarManagement::cmdAdd_Click);
    cmdSave = Button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), this);
    connect(cmdSave, &QPushButton::clicked, this, &frmQVCalendarManagement::cmdSave_Click);
    cmdDelete = Button(QStringLiteral("cmdDelete"), kDelete, this);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQVCalendarManagement::cmdDelete_Click);
    cmdSelectAll = Button(QStringLiteral("cmdSelectAll"), QStringLiteral("Se&lect All"), this);
    connect(cmdSelectAll, &QPushButton::clicked, this,
            &frmQVCalendarManagement::cmdSelectAll_Click);
    cmdClose = Button(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVCalendarManagement::cmdClose_Click);
    new QVCancelRole(this, cmdClose);

    auto* grid = new QGridLayout;
    grid->addWidget(lblAvailableCalendars, 0, 0, 1, 2);
    grid->addWidget(ctlCalendarName, 1, 0, 1, 2);
    grid->addWidget(lblCalendarName, 2, 0, 1, 2);
    grid->addWidget(txtCalendarName, 3, 0, 1, 2);
    grid->addWidget(chkGlobalCalendar, 4, 0, 1, 2);
    grid->addWidget(lblAvailableContacts, 0, 2);
    grid->addWidget(ucContactSelectionTree, 1, 2, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    const QList<QWidget*> disabled = {lblCalendarName,      txtCalendarName, chkGlobalCalendar,
                                      lblAvailableContacts, cmdSave,         cmdDelete,
                                      cmdSelectAll};
    for (QWidget* control : disabled)
        control->setEnabled(false);

    LoadCalendars();
    ucContactSelectionTree->frmCalledFrom = this;
    ucContactSelectionTree->blnLimitMyFriendsToOrg = true;
    ucContactSelectionTree->ContactTree()->setEnabled(false);
    ucContactSelectionTree->BuildContactTree();
    ucContactSelectionTree->ContactTree()->SetRedraw(true);
    lngCalendarHeaderSys = -1;
    blnPromptToSave = false;
    blnSelectAllNext = true;
}

bool frmQVCalendarManagement::Administrator() const
{
    return QVMain::ActiveUser().CheckSecurity(QVUser::Administrator);
}

int frmQVCalendarManagement::SelectedRow() const
{
    return ctlCalendarName->SelectedRow();
}

QString frmQVCalendarManagement::SelectedName() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : ctlCalendarName->CellText(row, 1);
}

QString frmQVCalendarManagement::SelectedTag() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : ctlCalendarName->RowCargo(row);
}

QString frmQVCalendarManagement::GlobalValue() const
{
    return chkGlobalCalendar->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

int frmQVCalendarManagement::FindRow(qint32 lngKey) const
{
    for (int row = 0; row < ctlCalendarName->RowCount(); ++row) {
        if (ctlCalendarName->RowNumber(row) == lngKey)
            return row;
    }
    return -1;
}

void frmQVCalendarManagement::LoadCalendars()
{
    ctlCalendarName->ClearRows();
    txtCalendarName->clear();
    chkGlobalCalendar->setChecked(false);
    RunWithErrorFrame(QStringLiteral("frmQVCalendarManagement:LoadCalendars"), [&] {
        ctlCalendarName->ClearRows();
        QVDataAccess& gateway = QVMain::DataAccess();
        QString g_strSQL = QStringLiteral("EXEC qv_GetCalendarHeaders ") +
                           QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                           QStringLiteral(", ") + QString::number(QVMain::ActiveUser().UserSys());
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsCalendars = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (!rsCalendars)
            return;
        for (; !rsCalendars->Eof(); rsCalendars->MoveNext()) {
            const bool blnGlobal =
                gateway.DBOLong(rsCalendars->Fields(QStringLiteral("GlobalCalendar"))) == 1;
            QString strRow = gateway.DBOStr(rsCalendars->Fields(QStringLiteral("CalendarName")));
            if (blnGlobal)
                strRow += QStringLiteral("\nx");
            const int row = ctlCalendarName->AddRow(strRow);
            ctlCalendarName->SetRowNumber(
                row, gateway.DBOLong(rsCalendars->Fields(QStringLiteral("CalendarHeaderSys"))));
            ctlCalendarName->SetRowCargo(row,
                                         blnGlobal ? QStringLiteral("1") : QStringLiteral("0"));
        }
    });
    ctlCalendarName->SetSelectedRow(-1);
}

void frmQVCalendarManagement::CheckContacts()
{
    SetAllContactChecks(QStringLiteral("CLEAR"));
    ctTree* tree = ucContactSelectionTree->ContactTree();
    RunWithErrorFrame(QStringLiteral("frmQVCalendarManagement:CheckContacts"), [&] {
        QVDataAccess& gateway = QVMain::DataAccess();
        QString g_strSQL = QStringLiteral("EXECUTE qv_GetCalendarDetails ") +
                           QString::number(lngCalendarHeaderSys);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsMembers = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (!rsMembers)
            return;
        // Every place of a contact in the tree, by ContactSys.
        QHash<QString, QList<int>> places;
        for (int node = 0; node < tree->NodeCount(); ++node)
            places[Field(tree->DataText(node), 3)].append(node);
        for (; !rsMembers->Eof(); rsMembers->MoveNext()) {
            const QString strContactSys =
                QString::number(gateway.DBOLong(rsMembers->Fields(QStringLiteral("ContactSys"))));
            for (const int node : places.value(strContactSys)) {
                tree->SetCheck(node, kSelect, 1);
                tree->SetDataText(node, tree->DataText(node) + QStringLiteral("|1"));
            }
        }
    });
    tree->SetRedraw(true);
}

void frmQVCalendarManagement::EnableEditControls(bool blnEnable)
{
    lblCalendarName->setEnabled(blnEnable);
    txtCalendarName->setEnabled(blnEnable);
    if (Administrator())
        chkGlobalCalendar->setEnabled(blnEnable);
    lblAvailableContacts->setEnabled(blnEnable);
    ucContactSelectionTree->ContactTree()->setEnabled(blnEnable);
    cmdSelectAll->setEnabled(blnEnable);
    cmdSave->setEnabled(blnEnable);
    cmdDelete->setEnabled(blnEnable);
}

void frmQVCalendarManagement::SetAllContactChecks(const QString& strAction)
{
    ctTree* tree = ucContactSelectionTree->ContactTree();
    const QString action = strAction.toUpper();
    if (action == QLatin1String("CLEAR")) {
        ucContactSelectionTree->BuildContactTree();
    } else if (action == QLatin1String("CHECK") || action == QLatin1String("UNCHECK")) {
        const int state = action == QLatin1String("CHECK") ? 1 : 0;
        for (int node = 0; node < tree->NodeCount(); ++node)
            tree->SetCheck(node, kSelect, state);
    }
    tree->SetRedraw(true);
}

void frmQVCalendarManagement::SetBrowsing(bool blnBrowsing)
{
    lblAvailableCalendars->setEnabled(blnBrowsing);
    ctlCalendarName->setEnabled(blnBrowsing);
    cmdAdd->setEnabled(blnBrowsing);
    cmdDelete->setText(blnBrowsing ? kDelete : kCancel);
}

bool frmQVCalendarManagement::ChangesRemain()
{
    if (blnPromptToSave) {
        if (MsgBox(QStringLiteral("Changes have been made.  Would you like to save before "
                                  "continuing?"),
                   vbYesNo + vbQuestion, kSaveTitle) == vbYes)
            cmdSave_Click();
        else
            blnPromptToSave = false;
    }
    return blnPromptToSave;
}

void frmQVCalendarManagement::ctlCalendarName_RowChange(int row)
{
    // A click's press moves the selection with a button held; its click runs the handler.
    if (!m_blnInItemClick && QGuiApplication::mouseButtons() == Qt::NoButton)
        ctlCalendarName_ItemClick(row);
}

void frmQVCalendarManagement::ctlCalendarName_ItemClick(int index)
{
    const QScopedValueRollback inItemClick(m_blnInItemClick, true);
    // The clicked calendar is found again by its key once a prompted save reloaded the list.
    const qint32 lngClickedKey = index >= 0 ? ctlCalendarName->RowNumber(index) : 0;
    const bool blnSaved = blnPromptToSave;
    if (!ChangesRemain()) {
        const int row = blnSaved && index >= 0 ? FindRow(lngClickedKey) : index;
        if (row < 0 || ctlCalendarName->RowNumber(row) == 0) {
            lngCalendarHeaderSys = -1;
            txtCalendarName->clear();
            chkGlobalCalendar->setChecked(false);
            EnableEditControls(false);
            SetAllContactChecks(QStringLiteral("CLEAR"));
        } else {
            ctlCalendarName->SetSelectedRow(row);
            lngCalendarHeaderSys = ctlCalendarName->RowNumber(row);
            txtCalendarName->setText(ctlCalendarName->CellText(row, 1));
            const bool blnGlobal = ctlCalendarName->RowCargo(row) == QLatin1String("1");
            chkGlobalCalendar->setChecked(blnGlobal);
            CheckContacts();
            EnableEditControls(Administrator() || !blnGlobal);
        }
    }
    blnPromptToSave = false;
}

void frmQVCalendarManagement::txtCalendarName_Change()
{
    if (SelectedRow() >= 0 ? txtCalendarName->text() != SelectedName()
                           : !txtCalendarName->text().isEmpty())
        blnPromptToSave = true;
}

void frmQVCalendarManagement::chkGlobalCalendar_Click()
{
    if (GlobalValue() != SelectedTag())
        blnPromptToSave = true;
}

void frmQVCalendarManagement::ucContactSelectionTree_Click()
{
    blnPromptToSave = true;
}

void frmQVCalendarManagement::cmdAdd_Click()
{
    if (ChangesRemain())
        return;
    lngCalendarHeaderSys = -1;
    txtCalendarName->clear();
    SetAllContactChecks(QStringLiteral("CLEAR"));
    EnableEditControls(true);
    SetBrowsing(false);
    chkGlobalCalendar->setChecked(false);
    blnPromptToSave = false;
    txtCalendarName->setFocus();
}

void frmQVCalendarManagement::cmdSave_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVCalendarManagement:cmdSave"), [&] {
        // Blanks alone are no name: the server refuses them as it refuses none.
        if (txtCalendarName->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("You must enter a Calendar Name before saving"),
                   vbOKOnly + vbCritical, QStringLiteral("Save Calendar Name"));
            QVMain::Functions().SelectAllText(txtCalendarName);
            return;
        }
        QVDataAccess& gateway = QVMain::DataAccess();
        const QString strOrganization =
            QString::number(QVMain::ActiveOrganization().OrganizationSys);
        const QString strUser = QString::number(QVMain::ActiveUser().UserSys());
        if (lngCalendarHeaderSys == -1 || txtCalendarName->text() != SelectedName() ||
            GlobalValue() != SelectedTag()) {
            QString g_strSQL = QStringLiteral("EXEC qv_InsertUpdateCalendarHeaders ") +
                               QString::number(lngCalendarHeaderSys) + QStringLiteral(", ") +
                               strOrganization + QStringLiteral(", ") + strUser +
                               QStringLiteral(", ") + gateway.DBIn(txtCalendarName->text()) +
                               QStringLiteral(", ") + GlobalValue() + QStringLiteral(", 1");
            qint32 lngEstimatedQueryTime = 0;
            const RecordsetPtr rsHeader = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
            if (!rsHeader || rsHeader->Eof())
                return;
            if (gateway.DBOLong(rsHeader->Fields(QStringLiteral("CalHeaderExists"))) != 0) {
                MsgBox(QStringLiteral("Sorry, that Calendar Name already exists for you\ror is "
                                      "a global calendar for your organization.\r\rPlease "
                                      "enter a new Calendar Name."),
                       vbOKOnly + vbCritical, QStringLiteral("Calendar Name Exists"));
                SetBrowsing(false);
                QVMain::Functions().SelectAllText(txtCalendarName);
                return;
            }
            lngCalendarHeaderSys =
                gateway.DBOLong(rsHeader->Fields(QStringLiteral("CalendarHeaderSys")));
            LoadCalendars();
            EnableEditControls(false);
            SetBrowsing(true);
        }
        if (lngCalendarHeaderSys != -1) {
            ctTree* tree = ucContactSelectionTree->ContactTree();
            QStringList changed;
            for (int node = 0; node < tree->NodeCount(); ++node) {
                if (tree->ItemData(node) != -1)
                    continue;
                const QString strData = tree->DataText(node);
                const bool blnMember = Field(strData, 4) == QLatin1String("1");
                if ((tree->Check(node, kSelect) == 1) == blnMember)
                    continue;
                const QString strContactSys = Field(strData, 3);
                if (!changed.contains(strContactSys))
                    changed.append(strContactSys);
            }
            if (!changed.isEmpty()) {
                QString g_strSQL = QStringLiteral("EXECUTE qv_InsertUpdateCalendarDetails ") +
                                   QString::number(lngCalendarHeaderSys) + QStringLiteral(", ") +
                                   gateway.DBIn(changed.join(QLatin1Char('|')) + QLatin1Char('|'));
                qint32 lngEstimatedQueryTime = 0;
                gateway.ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
            }
        }
        EnableEditControls(false);
        SetAllContactChecks(QStringLiteral("CLEAR"));
        LoadCalendars();
        SetBrowsing(true);
        blnPromptToSave = false;
    });
}

void frmQVCalendarManagement::cmdDelete_Click()
{
    if (cmdDelete->text() == kCancel) {
        if (ChangesRemain())
            return;
        SetAllContactChecks(QStringLiteral("CLEAR"));
        LoadCalendars();
        EnableEditControls(false);
        SetBrowsing(true);
        blnPromptToSave = false;
        return;
    }
    RunWithErrorFrame(QStringLiteral("frmQVCalendarManagement:cmdDelete"), [&] {
        QVDataAccess& gateway = QVMain::DataAccess();
        const QString strName = gateway.DBIn(txtCalendarName->text());
        if (MsgBox(QStringLiteral("Are you sure you want to delete ") + strName +
                       QStringLiteral("?\r\rThis action CANNOT be undone."),
                   vbYesNo, QStringLiteral("Confirm Delete")) != vbYes)
            return;
        QString g_strSQL = QStringLiteral("EXEC qv_InsertUpdateCalendarHeaders ") +
                           QString::number(lngCalendarHeaderSys) + QStringLiteral(", ") +
                           QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                           QStringLiteral(", ") + QString::number(QVMain::ActiveUser().UserSys()) +
                           QStringLiteral(", ") + strName + QStringLiteral(", ") + GlobalValue() +
                           QStringLiteral(", 0");
        qint32 lngEstimatedQueryTime = 0;
        gateway.ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
        SetAllContactChecks(QStringLiteral("CLEAR"));
        LoadCalendars();
        EnableEditControls(false);
        blnPromptToSave = false;
    });
}

void frmQVCalendarManagement::cmdSelectAll_Click()
{
    blnPromptToSave = true;
    if (blnSelectAllNext) {
        SetAllContactChecks(QStringLiteral("CHECK"));
        cmdSelectAll->setText(QStringLiteral("Dese&lect All"));
        blnSelectAllNext = false;
    } else {
        SetAllContactChecks(QStringLiteral("UNCHECK"));
        cmdSelectAll->setText(QStringLiteral("Se&lect All"));
        blnSelectAllNext = true;
    }
}

void frmQVCalendarManagement::cmdClose_Click()
{
    close();
}

void frmQVCalendarManagement::Form_Unload(int&)
{
    if (blnPromptToSave &&
        MsgBox(QStringLiteral("Changes have been made.  Would you like to save before exiting?"),
               vbYesNo + vbQuestion, kSaveTitle) == vbYes)
        cmdSave_Click();
    emit Unloaded();
}
