#include "frmQVNotificationManagement.h"

#include "Dialogs.h"
#include "QVCancelRole.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVMain.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "Twips.h"
#include "modQVErrorManagement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

const QStringList kOptionNames = {QStringLiteral("Watch In"), QStringLiteral("Watch Out"),
                                  QStringLiteral("Watch Unavailable"),
                                  QStringLiteral("Ignore Idle")};
const QStringList kOptionColumns = {QStringLiteral("WatchIn"), QStringLiteral("WatchOut"),
                                    QStringLiteral("WatchUnavailable"),
                                    QStringLiteral("IgnoreIdle")};
constexpr int kCheckColumn = 1;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent, QRect geometry)
{
    auto* cmd = new QPushButton(caption, parent);
    cmd->setObjectName(name);
    cmd->setGeometry(geometry);
    return cmd;
}

QVError missingAnswer()
{
    return QVError(QVError::ObjectNotSet,
                   QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

frmQVNotificationManagement::frmQVNotificationManagement()
{
    setObjectName(QStringLiteral("frmQVNotificationManagement"));
    setWindowTitle(QStringLiteral("Notifications Management"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(7080), TwipsToPixels(5145));

    auto* title = new QLabel(QStringLiteral("Notification Pop-ups Management"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(13.5);
    title->setFont(titleFont);
    title->setGeometry(twipsRect(1073, 105, 5415, 375));

    ctlNotifications = new QTreeWidget(this);
    ctlNotifications->setObjectName(QStringLiteral("ctlNotifications"));
    ctlNotifications->setHeaderLabels(
        {QStringLiteral("  Last Name"), QStringLiteral("  First Name")});
    ctlNotifications->setRootIsDecorated(false);
    ctlNotifications->setSelectionMode(QAbstractItemView::SingleSelection);
    ctlNotifications->setGeometry(twipsRect(244, 600, 3660, 3855));

    ctlWatchList = new QTreeWidget(this);
    ctlWatchList->setObjectName(QStringLiteral("ctlWatchList"));
    ctlWatchList->setHeaderLabels({QStringLiteral("Select"), QStringLiteral("Watch")});
    ctlWatchList->setRootIsDecorated(false);
    ctlWatchList->setGeometry(twipsRect(4302, 600, 2535, 2010));
    ctlWatchList->setEnabled(false);

    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), this,
                     twipsRect(4939, 2835, 1260, 420));
    cmdSave->setEnabled(false);
    cmdRemove = button(QStringLiteral("cmdRemove"), QStringLiteral("&Remove"), this,
                       twipsRect(4939, 3435, 1260, 420));
    cmdRemove->setEnabled(false);
    cmdRemove->setDefault(true);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Close"), this,
                       twipsRect(4950, 4050, 1260, 420));

    auto* note = new QLabel(
        QStringLiteral("NOTE: To add users to this list, open the Quorvane application, "
                       "right-click on the contact you want to watch, and select \"Add to "
                       "Notifications Watch\"."),
        this);
    note->setWordWrap(true);
    note->setGeometry(twipsRect(855, 4620, 5370, 435));

    connect(cmdSave, &QPushButton::clicked, this, &frmQVNotificationManagement::cmdSave_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmQVNotificationManagement::cmdRemove_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVNotificationManagement::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);
    connect(ctlNotifications, &QTreeWidget::itemSelectionChanged, this,
            [this] { ctlNotifications_Change(); });
    connect(ctlWatchList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ctlWatchList_Click(item); });
    ctlWatchList->installEventFilter(this);

    LoadNotifications();
    FillWatchOptions();
    if (ctlNotifications->topLevelItemCount() > 0)
        ctlNotifications->setCurrentItem(ctlNotifications->topLevelItem(0));
}

void frmQVNotificationManagement::LoadNotifications()
{
    ctlNotifications->clear();
    g_strSQL = QStringLiteral("EXECUTE qv_GetNotifications ") +
               QVMain::DataAccess().DBInNum(QString::number(QVMain::ActiveUser().ContactSys()));
    qint32 estimate = 0;
    const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate, false, false);
    if (!rs)
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        auto* row = new QTreeWidgetItem(ctlNotifications);
        row->setText(0, da.DBOStr(rs->Fields(QStringLiteral("WatchedLastName"))));
        row->setText(1, da.DBOStr(rs->Fields(QStringLiteral("WatchedFirstName"))));
        row->setData(0, WatchKeyRole, da.DBOStr(rs->Fields(QStringLiteral("NotificationSys"))));
        row->setData(0, ContactSysRole,
                     da.DBOLong(rs->Fields(QStringLiteral("WatchedContactSys"))));
    }
}

void frmQVNotificationManagement::FillWatchOptions()
{
    ctlWatchList->clear();
    for (const QString& name : kOptionNames) {
        auto* row = new QTreeWidgetItem(ctlWatchList, {name});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setCheckState(kCheckColumn, Qt::Unchecked);
    }
}

void frmQVNotificationManagement::ReadWatchOptions()
{
    for (int i = 0; i < kOptionNames.size() && i < ctlWatchList->topLevelItemCount(); ++i)
        m_options[i] =
            ctlWatchList->topLevelItem(i)->checkState(kCheckColumn) != Qt::Unchecked ? 1 : 0;
}

QString frmQVNotificationManagement::OptionsStatement(const QString& strAction) const
{
    const QVDataAccess& da = QVMain::DataAccess();
    const QTreeWidgetItem* row = ctlNotifications->topLevelItem(m_rememberedRow);
    const QString watcher = QString::number(QVMain::ActiveUser().ContactSys());
    const QString watched = row ? QString::number(row->data(0, ContactSysRole).toInt()) : QString();
    const QString key = row ? row->data(0, WatchKeyRole).toString() : QString();
    QString statement = QStringLiteral("EXEC qv_InsertUpdateNotifications '") + strAction +
                        QStringLiteral("', ") + da.DBInNum(watcher) + QStringLiteral(", ") +
                        da.DBInNum(watched);
    for (int option : m_options)
        statement += QStringLiteral(", ") + da.DBInNum(QString::number(option));
    return statement + QStringLiteral(", ") + da.DBInNum(key);
}

void frmQVNotificationManagement::ctlNotifications_Change()
{
    const QList<QTreeWidgetItem*> selected = ctlNotifications->selectedItems();
    if (selected.isEmpty()) {
        cmdSave->setEnabled(false);
        return;
    }
    if (cmdSave->isEnabled() && dialogs::MsgBox(QStringLiteral("Do you want to save changes?"),
                                                dialogs::vbQuestion + dialogs::vbYesNo,
                                                QStringLiteral("Save Changes")) == dialogs::vbYes)
        cmdSave_Click();
    m_rememberedRow = ctlNotifications->indexOfTopLevelItem(selected.first());
    const QString key = selected.first()->data(0, WatchKeyRole).toString();
    RunWithErrorFrame(QStringLiteral("frmQVNotificationManagement:ctlNotifications_Change"), [&] {
        g_strSQL = QStringLiteral("EXEC qv_GetNotifications ") +
                   QString::number(QVMain::ActiveUser().ContactSys()) + QStringLiteral(", ") +
                   QVMain::DataAccess().DBInNum(key);
        qint32 estimate = 0;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate, false, false);
        if (!rs)
            throw missingAnswer();
        if (!rs->Eof()) {
            for (int i = 0; i < kOptionColumns.size(); ++i) {
                const rowset::Field* field = rs->Fields(kOptionColumns[i]);
                const bool on = QVMain::DataAccess().DBOLong(field) == 1;
                ctlWatchList->topLevelItem(i)->setCheckState(kCheckColumn,
                                                             on ? Qt::Checked : Qt::Unchecked);
            }
        }
        ctlWatchList->setEnabled(true);
        cmdRemove->setEnabled(true);
        cmdSave->setEnabled(false);
    });
}

void frmQVNotificationManagement::ctlWatchList_Click(QTreeWidgetItem* item)
{
    if (!ctlNotifications->selectedItems().isEmpty())
        ctlWatchList_CheckClick(item);
}

void frmQVNotificationManagement::ctlWatchList_CheckClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    item->setCheckState(kCheckColumn, item->checkState(kCheckColumn) == Qt::Unchecked
                                          ? Qt::Checked
                                          : Qt::Unchecked);
    cmdSave->setEnabled(true);
}

bool frmQVNotificationManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ctlWatchList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            ctlWatchList_CheckClick(ctlWatchList->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmQVNotificationManagement::cmdSave_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVNotificationManagement:cmdSave"), [&] {
        if (m_rememberedRow >= 0) {
            ReadWatchOptions();
            g_strSQL = OptionsStatement(QStringLiteral("UPDATE"));
            qint32 estimate = 0;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, estimate);
        }
        cmdSave->setEnabled(false);
    });
}

void frmQVNotificationManagement::cmdRemove_Click()
{
    RunWithErrorFrame(QStringLiteral("frmQVNotificationManagement:cmdRemove"), [&] {
        if (m_rememberedRow >= 0) {
            ReadWatchOptions();
            g_strSQL = OptionsStatement(QStringLiteral("REMOVE"));
            qint32 estimate = 0;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, estimate);
        }
        ctlWatchList->setEnabled(false);
        cmdSave->setEnabled(false);
        cmdRemove->setEnabled(false);
        m_rememberedRow = -1;
        LoadNotifications();
        FillWatchOptions();
    });
}

void frmQVNotificationManagement::cmdCancel_Click()
{
    if (cmdSave->isEnabled() &&
        dialogs::MsgBox(QStringLiteral("Do you want to save changes before closing?"),
                        dialogs::vbQuestion + dialogs::vbYesNo,
                        QStringLiteral("Save Before Close")) == dialogs::vbYes)
        cmdSave_Click();
    close();
}
