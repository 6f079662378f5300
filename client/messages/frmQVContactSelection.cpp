#include "frmQVContactSelection.h"

#include "Dialogs.h"
#include "QVCancelRole.h"
#include "QVChatWindows.h"
#include "QVContactSelectionTree.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVWaitCursor.h"
#include "QVWizardRequests.h"
#include "Twips.h"
#include "Waits.h"
#include "ctTree.h"
#include "frmQVChat.h"
#include "frmQVLeaveNote.h"
#include "modQVErrorManagement.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// A collection of copies: what the target does to it, or the picker to its own, stays apart.
QVCollection<QVContact> OwnCopy(const QVCollection<QVContact>& contacts)
{
    QVCollection<QVContact> copy;
    for (const auto& contact : contacts)
        copy.Add(std::make_shared<QVContact>(*contact), contact->Key());
    return copy;
}

} // namespace

frmQVContactSelection::frmQVContactSelection()
{
    setObjectName(QStringLiteral("frmQVContactSelection"));
    setWindowTitle(QStringLiteral("Contact Selection"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(7710), TwipsToPixels(6405));

    lblContactSelectionTitle = new QLabel(QStringLiteral("Select Contacts"), this);
    lblContactSelectionTitle->setObjectName(QStringLiteral("lblContactSelectionTitle"));
    lblContactSelectionTitle->setAlignment(Qt::AlignCenter);
    lblContactSelectionTitle->setTextFormat(Qt::PlainText);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(13.5);
    lblContactSelectionTitle->setFont(title);

    ucContactSelection = new QVContactSelectionTree(this);
    ucContactSelection->setFixedSize(TwipsToPixels(7440), TwipsToPixels(5130));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmQVContactSelection::cmdOK_Click);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVContactSelection::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);

    tmrSelectItem = new QTimer(this);
    tmrSelectItem->setObjectName(QStringLiteral("tmrSelectItem"));
    tmrSelectItem->setInterval(5);
    connect(tmrSelectItem, &QTimer::timeout, this, &frmQVContactSelection::tmrSelectItem_Timer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblContactSelectionTitle);
    layout->addWidget(ucContactSelection, 1, Qt::AlignHCenter);
    layout->addLayout(buttons);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmQVContactSelection::SetTitle(const QString& strTitle)
{
    lblContactSelectionTitle->setText(strTitle);
}

void frmQVContactSelection::LoadForm()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    forms::DoEvents();
    ucContactSelection->frmCalledFrom = this;
    switch (ContactFunction) {
    case 0:
        SetTitle(QStringLiteral("Select Contacts for Sending an Instant Message"));
        ucContactSelection->blnLimitMyFriendsToOrg = false;
        break;
    case 1:
        SetTitle(QStringLiteral("Select Contacts for Leaving a Note"));
        ucContactSelection->blnLimitMyFriendsToOrg = false;
        break;
    case 2:
        SetTitle(QStringLiteral("Select Contacts for Changing Statuses"));
        ucContactSelection->blnLimitMyFriendsToOrg = true;
        break;
    default:
        SetTitle(QStringLiteral("Select Contacts"));
        break;
    }
    Cancel = false;
    show();
    // A tool window is not given the keyboard on its own.
    activateWindow();
    ucContactSelection->BuildContactTree();
    if (FormUnloaded()) {
        QVWaitCursor::RestoreDefault();
        return;
    }
    tmrSelectItem->start();
}

void frmQVContactSelection::tmrSelectItem_Timer()
{
    tmrSelectItem->stop();
    forms::DoEvents();
    ctTree* tree = ucContactSelection->ContactTree();
    if (tree->NodeCount() > 0)
        tree->SetCurrentNode(0);
    tree->SetRedraw(true);
    tree->setFocus();
    QVWaitCursor::RestoreDefault();
}

void frmQVContactSelection::LoadResourceContactSelection()
{
    QVWizardRequests& wizard = QVWizardRequests::Current();
    SetTitle(QStringLiteral("Select Contacts for this Event"));
    ContactFunction = 3;
    ucContactSelection->frmCalledFrom = wizard.Window();
    if (const auto list = wizard.ContactList())
        ucContactSelection->colContacts = list;
    ucContactSelection->BuildContactTree();
    ucContactSelection->ManageCheckedContacts();
    if (wizard.ExcludeMe()) {
        ctTree* tree = ucContactSelection->ContactTree();
        const QString strMe = QString::number(QVMain::ActiveContact().ContactSys);
        for (int node = 0; node < tree->NodeCount(); ++node) {
            if (QVMain::Functions()
                    .ParseString(tree->DataText(node), QStringLiteral("|"), 3)
                    .toString() == strMe)
                tree->SetNodeEnabled(node, false);
        }
    }
    ShowModal();
}

void frmQVContactSelection::cmdOK_Click()
{
    if (ContactFunction == 3) {
        close();
        return;
    }
    const bool blnDone = RunWithErrorFrame(QStringLiteral("frmQVContactSelection:OKClick"), [&] {
        QVMain::Functions().ClearCollection(colContactsSelected);
        const ctTree* tree = ucContactSelection->ContactTree();
        const int count = tree->NodeCount();
        for (int node = 0; node < count; ++node) {
            if (tree->Check(node, QVContactSelectionTree::SelectColumn) != 1 ||
                tree->ItemData(node) != -1)
                continue;
            const QString strKey = QVMain::Functions()
                                       .ParseString(tree->DataText(node), QStringLiteral("|"), 1)
                                       .toString();
            ContactSelected = ucContactSelection->colContacts->Find(strKey);
            if (!ContactSelected)
                continue;
            // A chat is never with oneself, though a group ticks the user's own node too.
            if (ContactFunction == 0 &&
                ContactSelected->ContactSys == QVMain::ActiveContact().ContactSys)
                continue;
            const bool blnTaken = std::any_of(
                colContactsSelected.begin(), colContactsSelected.end(), [&](const auto& taken) {
                    return taken->ContactSys == ContactSelected->ContactSys;
                });
            if (!blnTaken)
                colContactsSelected.Add(ContactSelected, ContactSelected->Key());
        }
    });
    if (!blnDone)
        return;
    if (colContactsSelected.Count() == 0) {
        dialogs::MsgBox(
            QStringLiteral(
                "Sorry, you must select a contact name from the right panel to continue"),
            dialogs::vbInformation, QStringLiteral("No Contact Selected"));
        return;
    }
    switch (ContactFunction) {
    case 0:
        OpenChat();
        break;
    case 1: {
        frmQVLeaveNote& note = frmQVLeaveNote::Form();
        note.colContactsSelected = OwnCopy(colContactsSelected);
        note.blnMultipleSend = true;
        note.show();
        break;
    }
    case 2:
        QVMessagesRequests::Current().ChangeMultipleStatuses(OwnCopy(colContactsSelected));
        break;
    default:
        break;
    }
    Cancel = false;
    close();
}

void frmQVContactSelection::OpenChat()
{
    auto* chat = new frmQVChat;
    if (colContactsSelected.Count() == 1) {
        ContactSelected = colContactsSelected.Item(1);
        chat->lblTarquelTag->setText(
            QVFunctions::ChatIdentity(ContactSelected->UserName, ContactSelected->UserSys));
        chat->blnMultipleSend = false;
        chat->setWindowTitle(QStringLiteral("Chat with ") + ContactSelected->FullName());
    } else {
        chat->SetContactsSelected(colContactsSelected);
        chat->blnMultipleSend = true;
        chat->setWindowTitle(QStringLiteral("Chat with Multiple Users"));
    }
    chat->show();
    QVChatWindows::Open().Add(chat);
}

void frmQVContactSelection::cmdCancel_Click()
{
    Cancel = true;
    close();
}

// Every way out unloads the window, and its tree's list with it.
void frmQVContactSelection::Form_Unload(int&)
{
    tmrSelectItem->stop();
}
