// The grid's clicks and its pop-up menu, and the quick status change of the legend and menu.

#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVSpreadColumns.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SpreadGrid.h"
#include "frmQVContactDetails.h"
#include "frmQVLeaveNote.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QMenu>

namespace
{

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void frmQVView::BuildStatusPopUp()
{
    mnuStatusPopUp = new QMenu(this);
    mnuStatusPopUp->setObjectName(QStringLiteral("mnuStatusPopUp"));
    const auto item = [this](const QString& name, const QString& caption,
                             void (frmQVView::*command)()) {
        QAction* action = mnuStatusPopUp->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    mnuStatusIn =
        item(QStringLiteral("mnuStatusIn"), QStringLiteral("&In"), &frmQVView::mnuStatusIn_Click);
    mnuStatusOut = item(QStringLiteral("mnuStatusOut"), QStringLiteral("&Out"),
                        &frmQVView::mnuStatusOut_Click);
    mnuStatusUnavailable =
        item(QStringLiteral("mnuStatusUnavailable"), QStringLiteral("&Unavailable"),
             &frmQVView::mnuStatusUnavailable_Click);
    mnuStatusOther = item(QStringLiteral("mnuStatusOther"), QStringLiteral("O&ther"),
                          &frmQVView::mnuStatusOther_Click);
    mnuStatusPopUp->addSeparator();
    mnuCalendar = item(QStringLiteral("mnuCalendar"), QStringLiteral("&Calendar"),
                       &frmQVView::mnuCalendar_Click);
    mnuStatusPopUp->addSeparator();
    mnuChat = item(QStringLiteral("mnuChat"), QStringLiteral("C&hat"), &frmQVView::mnuChat_Click);
    mnuLeaveNote = item(QStringLiteral("mnuLeaveNote"), QStringLiteral("Leave &Note"),
                        &frmQVView::mnuLeaveNote_Click);
    mnuViewContactDetails =
        item(QStringLiteral("mnuViewContactDetails"), QStringLiteral("&View Contact Details"),
             &frmQVView::mnuViewContactDetails_Click);
    mnuStatusPopUp->addSeparator();
    mnuAddMyFriends = item(QStringLiteral("mnuAddMyFriends"), QStringLiteral("Add to My &Friends"),
                           &frmQVView::mnuAddMyFriends_Click);
    mnuNotificationsWatch =
        item(QStringLiteral("mnuNotificationsWatch"), QStringLiteral("Add to Notifications &Watch"),
             &frmQVView::mnuNotificationsWatch_Click);
    mnuStatusPopUp->addSeparator();
    mnuAdmin = item(QStringLiteral("mnuAdmin"), QStringLiteral("&Administer User"),
                    &frmQVView::mnuAdmin_Click);
    mnuReceptionistComment =
        item(QStringLiteral("mnuReceptionistComment"), QStringLiteral("&Receptionist Comment"),
             &frmQVView::mnuReceptionistComment_Click);
    mnuChat->setEnabled(false);
    mnuAdmin->setEnabled(false);
    mnuReceptionistComment->setEnabled(false);
}

void frmQVView::mnuStatusIn_Click()
{
    MenuStatusQuick(QVMain::Settings().InStatusSys);
}

void frmQVView::mnuStatusOut_Click()
{
    MenuStatusQuick(QVMain::Settings().OutStatusSys);
}

void frmQVView::mnuStatusUnavailable_Click()
{
    MenuStatusQuick(QVMain::Settings().UnavailableStatusSys);
}

void frmQVView::mnuStatusOther_Click()
{
    if (MenuStatusRow)
        ShowStatusDialog(MenuStatusRow, 0);
}

void frmQVView::mnuCalendar_Click()
{
    if (MenuStatusRow)
        OpenCalendarRequest(MenuStatusRow->Contact(), 0);
}

void frmQVView::mnuLeaveNote_Click()
{
    if (!MenuStatusRow)
        return;
    frmQVLeaveNote& note = frmQVLeaveNote::Form();
    *note.SelectedContact = MenuStatusRow->Contact();
    note.show();
    note.txtNoteText->setFocus();
}

void frmQVView::mnuViewContactDetails_Click()
{
    if (MenuStatusRow)
        frmQVContactDetails::ShowContact(MenuStatusRow->Contact());
}

void frmQVView::mnuAdmin_Click()
{
    if (MenuStatusRow)
        emit ShellRequested(ShellRequest::AdministerUser, MenuStatusRow->Contact().ContactSys);
}

void frmQVView::mnuReceptionistComment_Click()
{
    if (MenuStatusRow)
        ShowStaticComment(MenuStatusRow);
}

std::shared_ptr<QVStatusRow> frmQVView::RowOfKey(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    const auto found = colStatusRows.Find(key);
    if (!found)
        return nullptr;
    const auto* person = std::get_if<std::shared_ptr<QVStatusRow>>(found.get());
    return person ? *person : nullptr;
}

std::shared_ptr<QVStatusRow> frmQVView::RowAt(int row, int col) const
{
    if (row < 1 || col < 1 || row > gridStatus->MaxRows())
        return nullptr;
    if (ActiveView == 1 || ActiveView == 3)
        return RowOfKey(QString::number(gridStatus->RowItemData(row)));
    if (ActiveView == 2 && row < strCellKeys.size() && col < strCellKeys[row].size())
        return RowOfKey(strCellKeys[row][col]);
    return nullptr;
}

bool frmQVView::GroupStringCompare(const QString& strUserGroups, const QString& strContactGroups)
{
    if (strUserGroups.isEmpty() || strContactGroups.isEmpty())
        return false;
    for (const QString& piece : strUserGroups.split(u'|')) {
        const QString key = piece.trimmed();
        if (key.isEmpty())
            continue;
        for (qsizetype at = strContactGroups.indexOf(key); at >= 0;
             at = strContactGroups.indexOf(key, at + 1)) {
            const qsizetype after = at + key.size();
            if ((at == 0 || !IsDigit(strContactGroups[at - 1])) &&
                (after == strContactGroups.size() || !IsDigit(strContactGroups[after])))
                return true;
        }
    }
    return false;
}

bool frmQVView::MayChangeStatus(QVStatusRow& row) const
{
    const QVUser& user = QVMain::ActiveUser();
    QVContact& contact = row.Contact();
    if (contact.ContactSys == QVMain::ActiveContact().ContactSys)
        return true;
    if (contact.OrganizationSys == QVMain::ActiveOrganization().OrganizationSys &&
        user.CheckSecurity(10000016))
        return true;
    return GroupStringCompare(user.ContactGroups, contact.GroupSysList) &&
           user.CheckSecurity(10000017);
}

void frmQVView::gridStatus_Click(int col, int row)
{
    const QVSpreadColumns& C = QVMain::SpreadColumns();
    if (row < 1 || col < 1)
        return;
    gridStatus->setCurrentCell(row - 1, col - 1);
    const std::shared_ptr<QVStatusRow> statusRow = RowAt(row, col);
    if (!statusRow)
        return;
    if (col == C.MyContactCheck && ActiveView != 3) {
        ToggleMyFriend(row, col, *statusRow);
        return;
    }
    if (col == C.ExpandRow && ActiveView == 3)
        return;
    if (QVMain::Settings().LeftClickShowMenu) {
        gridStatus_RightClick(col, row, QCursor::pos());
        return;
    }
    if (MayChangeStatus(*statusRow))
        ShowStatusDialog(statusRow, 0);
    else
        dialogs::MsgBox(
            QStringLiteral("Sorry, you do not have sufficient rights to change this person's "
                           "status."),
            dialogs::vbOKOnly + dialogs::vbInformation);
}

void frmQVView::ToggleMyFriend(int row, int col, QVStatusRow& statusRow)
{
    const bool remove = gridStatus->Value(row, col) == 1;
    QString statement = (remove ? QStringLiteral("EXECUTE qv_MyFriendsRemove ")
                                : QStringLiteral("EXECUTE qv_MyFriendsAdd ")) +
                        QString::number(QVMain::ActiveUser().UserSys()) + u',' +
                        QString::number(statusRow.Contact().ContactSys);
    if (!remove) {
        gridStatus->SetValue(row, col, 1);
    } else if (ActiveScreen == 1) {
        gridStatus->removeRow(row - 1);
        if (row < strCellKeys.size())
            strCellKeys.remove(row);
    } else {
        gridStatus->SetValue(row, col, 0);
    }
    qint32 estimated = 0;
    QVMain::DataAccess().ExecuteSQLFromWeb(statement, estimated);
}

void frmQVView::gridStatus_RightClick(int col, int row, const QPoint& globalPos)
{
    QString key;
    if (row >= 0 && row < strCellKeys.size() && col >= 0 && col < strCellKeys[row].size())
        key = strCellKeys[row][col];
    MenuStatusRow = RowOfKey(key);
    if (!MenuStatusRow)
        return;
    QVStatusRow& statusRow = *MenuStatusRow;
    const QVUser& user = QVMain::ActiveUser();
    const QVSettings& settings = QVMain::Settings();
    const bool own = statusRow.Contact().ContactSys == QVMain::ActiveContact().ContactSys;
    mnuAdmin->setEnabled(statusRow.User().UserSys() == user.UserSys() ||
                         user.CheckSecurity(10000000));
    mnuAddMyFriends->setText(statusRow.MyContact ? QStringLiteral("Remove from My &Friends")
                                                 : QStringLiteral("Add to My &Friends"));
    mnuReceptionistComment->setEnabled(user.CheckSecurity(10000000) ||
                                       user.CheckSecurity(10000016) ||
                                       (own && settings.AllowReceptionistCommentEdit));
    mnuViewContactDetails->setEnabled(true);
    const bool may = MayChangeStatus(statusRow);
    for (QAction* action : {mnuStatusIn, mnuStatusOut, mnuStatusUnavailable, mnuStatusOther})
        action->setEnabled(may);
    const qint32 status = statusRow.Status().StatusSys;
    if (status == settings.InStatusSys)
        mnuStatusIn->setEnabled(false);
    else if (status == settings.OutStatusSys)
        mnuStatusOut->setEnabled(false);
    else if (status == settings.UnavailableStatusSys)
        mnuStatusUnavailable->setEnabled(false);
    // Never a chat with oneself.
    mnuChat->setEnabled(!own && statusRow.User().ChatStatus == 1 && settings.ChatConnected());
    mnuNotificationsWatch->setEnabled(settings.NotificationsDisabled == 0);
    mnuStatusPopUp->popup(globalPos);
}

void frmQVView::mnuChat_Click()
{
    if (!MenuStatusRow || !QVMain::Settings().ChatConnected())
        return;
    QVUser& user = MenuStatusRow->User();
    Chat(user.UserName.toLower() + QString::number(user.UserSys()),
         MenuStatusRow->Contact().FullName());
}

void frmQVView::mnuAddMyFriends_Click()
{
    if (!MenuStatusRow)
        return;
    const std::shared_ptr<QVStatusRow> row = MenuStatusRow;
    // The server keeps the friends list by ContactSys, whichever way the person was chosen.
    RunWithErrorFrame(QStringLiteral("frmQVView:mnuAddMyFriends_Click"), [&] {
        QVDataAccess& data = QVMain::DataAccess();
        const bool remove = row->MyContact;
        QString statement = (remove ? QStringLiteral("EXECUTE qv_MyFriendsRemove ")
                                    : QStringLiteral("EXECUTE qv_MyFriendsAdd ")) +
                            data.DBInNum(QString::number(QVMain::ActiveUser().UserSys())) + u',' +
                            data.DBInNum(QString::number(row->Contact().ContactSys));
        qint32 estimated = 0;
        data.ExecuteSQLFromWeb(statement, estimated);
        // Not sent: the user has been told, and no success is said.
        if (modQVErrorManagement::AnswerMissing())
            return;
        const QString name = row->Contact().FullName();
        if (remove)
            dialogs::MsgBox(name + QStringLiteral(" has been removed from your friends list."),
                            dialogs::vbOKOnly + dialogs::vbInformation,
                            QStringLiteral("Remove From My Friends"));
        else
            dialogs::MsgBox(name + QStringLiteral(" has been added to your friends list."),
                            dialogs::vbOKOnly + dialogs::vbInformation,
                            QStringLiteral("Add to My Friends"));
    });
}

void frmQVView::mnuNotificationsWatch_Click()
{
    if (!MenuStatusRow)
        return;
    const std::shared_ptr<QVStatusRow> row = MenuStatusRow;
    RunWithErrorFrame(QStringLiteral("frmQVView:mnuNotificationsWatch_Click"), [&] {
        QVDataAccess& data = QVMain::DataAccess();
        QString statement = QStringLiteral("EXECUTE qv_InsertUpdateNotifications 'ADD', ") +
                            data.DBInNum(QString::number(QVMain::ActiveUser().ContactSys())) +
                            QStringLiteral(", ") +
                            data.DBInNum(QString::number(row->User().UserSys())) +
                            QStringLiteral(", 1, 1, 1, 0");
        qint32 estimated = 0;
        data.ExecuteSQLFromWeb(statement, estimated);
        if (modQVErrorManagement::AnswerMissing())
            return;
        dialogs::MsgBox(
            row->Contact().FullName() +
                QStringLiteral(" has been added to your notifications watch.\r\rTo modify your "
                               "notifications, click the \"More >>\" button\rand select "
                               "\"Pop-up Notification Management\"."),
            dialogs::vbOKOnly + dialogs::vbInformation, QStringLiteral("Notification Watch"));
    });
}

void frmQVView::SendStatus(QVStatusRow* row, qint32 lngStatusSys)
{
    // While the server is being reconnected to nothing is sent.
    if (QVGatewayEvents::Current().Reconnecting()) {
        QVContact::ReportStatusNotChanged();
        return;
    }
    const QVUser& user = QVMain::ActiveUser();
    const bool withLocation =
        QVMain::Settings().ShowLocationInStatusComment && !user.OrganizationLocation.isEmpty();
    const QString comment = withLocation ? u'[' + user.OrganizationLocation + u']' : QString();
    const qint32 location = withLocation ? user.OrganizationLocationSys() : 0;
    QVContact& contact = row ? row->Contact() : QVMain::ActiveContact();
    QString returning;
    bool useCounter = false;
    if (!contact.UpdateContactStatus(contact.ContactSys, lngStatusSys, returning, comment, location,
                                     0, false, useCounter))
        QVContact::ReportStatusNotChanged();
}

void frmQVView::ChangeOwnStatusQuick(qint32 lngStatusSys)
{
    if (QVMain::Functions().RequireComment(lngStatusSys)) {
        ShowStatusDialog(
            std::shared_ptr<QVStatusRow>(&QVMain::ActiveStatusRow(), [](QVStatusRow*) {}),
            lngStatusSys);
        return;
    }
    SendStatus(nullptr, lngStatusSys);
    ReloadGrid(false);
}

void frmQVView::MenuStatusQuick(qint32 lngStatusSys)
{
    if (!MenuStatusRow)
        return;
    const std::shared_ptr<QVStatusRow> row = MenuStatusRow;
    if (QVMain::Functions().RequireComment(lngStatusSys))
        ShowStatusDialog(row, lngStatusSys);
    else
        try {
            SendStatus(row.get(), lngStatusSys);
        } catch (const std::exception&) {
            // The menu path passes over a failed step; the reload still runs.
        }
    ReloadGrid(false);
}
