#include "frmQVLeaveNote.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "FocusChange.h"
#include "QVCancelRole.h"
#include "QVCheckBox.h"
#include "QVDataAccess.h"
#include "QVEvent.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVMultiLineTextBox.h"
#include "QVUser.h"
#include "QVWizardRequests.h"
#include "Twips.h"
#include "TypedText.h"
#include "VbText.h"
#include "WindowFlags.h"
#include "modQVErrorManagement.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

QStringList FullNames(const QList<std::shared_ptr<QVContact>>& contacts)
{
    QStringList names;
    for (const auto& contact : contacts)
        names.append(contact->FullName());
    return names;
}

} // namespace

frmQVLeaveNote::frmQVLeaveNote()
{
    setObjectName(QStringLiteral("frmQVLeaveNote"));
    // Also a note window made for a purpose of its own (the wizard's) goes when it unloads.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Leave Note"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(6420), TwipsToPixels(4350));

    lblLeaveNoteTitle = new QLabel(this);
    lblLeaveNoteTitle->setObjectName(QStringLiteral("lblLeaveNoteTitle"));
    lblLeaveNoteTitle->setAlignment(Qt::AlignCenter);
    lblLeaveNoteTitle->setWordWrap(true);
    lblLeaveNoteTitle->setTextFormat(Qt::PlainText);

    txtNoteText = new QVMultiLineTextBox(this);
    txtNoteText->setObjectName(QStringLiteral("txtNoteText"));
    txtNoteText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNoteText->SetMaxLength(MaxNoteLength);
    forms::OnFocusChange(
        txtNoteText, [this] { txtNoteText_GotFocus(); }, [this] { txtNoteText_LostFocus(); });

    chkEmailAlert = new QVCheckBox(QStringLiteral("Send E-Mail Alert"), this);
    chkEmailAlert->setObjectName(QStringLiteral("chkEmailAlert"));
    chkMarkPrivate = new QVCheckBox(QStringLiteral("Mark Note as Private"), this);
    chkMarkPrivate->setObjectName(QStringLiteral("chkMarkPrivate"));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmQVLeaveNote::cmdOK_Click);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVLeaveNote::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);

    auto* checks = new QHBoxLayout;
    checks->addWidget(chkEmailAlert);
    checks->addWidget(chkMarkPrivate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLeaveNoteTitle);
    layout->addWidget(txtNoteText, 1);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmQVLeaveNote::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    // Opened to be typed in: a tool window is not given the keyboard on its own.
    activateWindow();
}

void frmQVLeaveNote::Form_Load()
{
    desktop::SetStaysOnTop(this, true);
    if (blnResourceMode) {
        txtNoteText->SetMaxLength(MaxEventMessageLength);
        if (const QVEvent* event = QVWizardRequests::Current().EventInfo()) {
            txtNoteText->setPlainText(vb::Trim(event->FutureStatusMessage));
            chkEmailAlert->SetValue(event->EmailNote);
            chkMarkPrivate->SetValue(event->PrivateNote);
        }
        SetTitle(QStringLiteral("Modify Future Status Message"), 14);
    } else {
        if (!blnMultipleSend) {
            QVMain::Functions().ClearCollection(colContactsSelected);
            colContactsSelected.Add(SelectedContact, SelectedContact->Key());
        }
        // The form's own copies, so that what the caller does to its records later changes
        // nothing here.
        for (const auto& contact : colContactsSelected) {
            if (contact)
                m_unserved.append(std::make_shared<QVContact>(*contact));
        }
        const int intPoints = !blnMultipleSend ? 14 : (m_unserved.size() > 2 ? 8 : 10);
        SetTitle(QStringLiteral("Leave a Note for ") +
                     FullNames(m_unserved).join(QStringLiteral(", ")),
                 intPoints);
    }
    txtNoteText->setFocus();
}

void frmQVLeaveNote::SetTitle(const QString& strText, int intPoints)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    font.setPointSize(intPoints);
    lblLeaveNoteTitle->setFont(font);
    lblLeaveNoteTitle->setText(strText);
}

void frmQVLeaveNote::cmdOK_Click()
{
    cmdOK->setEnabled(false);
    const QString strText = txtNoteText->toPlainText();
    if (!TypedTextCanBeSent(strText)) {
        cmdOK->setEnabled(true);
        txtNoteText->setFocus();
        return;
    }

    if (blnResourceMode) {
        if (QVEvent* event = QVWizardRequests::Current().EventInfo()) {
            event->FutureStatusMessage = vb::Trim(strText);
            event->EmailNote = quint8(chkEmailAlert->Value());
            event->PrivateNote = quint8(chkMarkPrivate->Value());
        }
        Finish();
        return;
    }

    if (vb::Trim(strText).isEmpty()) {
        hide();
        const int answer = dialogs::MsgBox(
            QStringLiteral("Sorry, you cannot send a blank note.\r\r"
                           "Click OK to continue or Cancel to close."),
            dialogs::vbInformation + dialogs::vbOKCancel, QStringLiteral("Blank Note"));
        if (answer == dialogs::vbCancel) {
            close();
            return;
        }
        cmdOK->setEnabled(true);
        show();
        return;
    }

    const bool blnPrivate = chkMarkPrivate->Value() == 1;
    const bool blnEmail = chkEmailAlert->Value() == 1;
    const QString strNoteText = blnPrivate ? QStringLiteral("(Private) ") + strText : strText;
    // A failing statement enables OK again before it is reported; when the report ends the
    // click, the form stays open for the recipients not yet served.
    ErrorFrame frame(QStringLiteral("frmQVLeaveNote::cmdOK_Click"));
    const auto step = [&](auto&& body) {
        return frame.Step([&] {
            try {
                body();
            } catch (...) {
                cmdOK->setEnabled(true);
                throw;
            }
        });
    };
    QList<std::shared_ptr<QVContact>> unserved;
    for (qsizetype i = 0; i < m_unserved.size(); ++i) {
        const std::shared_ptr<QVContact> recipient = m_unserved.at(i);
        bool added = false;
        if (!step([&] {
                // A copy: what a caller writes into SelectedContact later (the board's Leave
                // Note on another row) changes no recipient still to be served.
                SelectedContact = std::make_shared<QVContact>(*recipient);
                added = AddContactNote(*recipient, strNoteText, blnPrivate);
            })) {
            m_unserved = unserved + m_unserved.mid(i);
            return;
        }
        if (!added) {
            unserved.append(recipient);
            continue;
        }
        if (!step([&] {
                if (blnEmail)
                    SendEmailAlert(*recipient, strText);
                QVMessagesRequests::Current().UpdateNoteCountFromDatabase();
            })) {
            m_unserved = unserved + m_unserved.mid(i + 1);
            return;
        }
    }
    m_unserved = unserved;
    if (m_unserved.isEmpty()) {
        Finish();
        return;
    }

    const QString strNames = FullNames(m_unserved).join(QStringLiteral(", "));
    hide();
    modQVErrorManagement::TellRefusal(
        QStringLiteral("Sorry, the note could not be left for: ") + strNames +
            QStringLiteral(".\r\rClick OK to try again for them."),
        dialogs::vbExclamation + dialogs::vbOKOnly, QStringLiteral("Note Not Sent"));
    show();
    SetTitle(QStringLiteral("Leave a Note for ") + strNames, lblLeaveNoteTitle->font().pointSize());
    cmdOK->setEnabled(true);
}

bool frmQVLeaveNote::AddContactNote(const QVContact& recipient, const QString& strNoteText,
                                    bool blnPrivate)
{
    QVDataAccess& gateway = QVMain::DataAccess();
    QString g_strSQL = QStringLiteral("EXEC qv_AddContactNote ") +
                       QString::number(recipient.ContactSys) + u',' + gateway.DBIn(strNoteText) +
                       u',' + QString::number(QVMain::ActiveUser().UserSys()) + u',' +
                       (blnPrivate ? u'1' : u'0');
    qint32 lngEstimatedQueryTime = 0;
    const RecordsetPtr rsResult = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    return rsResult && !rsResult->Eof() &&
           gateway.DBOLong(rsResult->Fields(QStringLiteral("Result"))) == 1;
}

void frmQVLeaveNote::SendEmailAlert(const QVContact& recipient, const QString& strText)
{
    QVDataAccess& gateway = QVMain::DataAccess();
    const QVContact& sender = QVMain::ActiveContact();
    const QString strSender = sender.FullName();
    const QString separator = QStringLiteral(", ");
    QString g_strSQL =
        QStringLiteral("EXEC qv_SendEmail ") + gateway.DBIn(recipient.EmailAddress) + separator +
        gateway.DBIn(strSender + QStringLiteral(" Has Sent You a Note From Quorvane")) + separator +
        gateway.DBIn(QStringLiteral("You have received a note from: ") + strSender +
                     QStringLiteral("\r\n\r\n") + strText) +
        separator + gateway.DBIn(strSender) + separator + gateway.DBIn(sender.EmailAddress) +
        QStringLiteral(", NULL, NULL, ") + gateway.DBIn(recipient.FullName()) + separator +
        QString::number(QVMain::ActiveUser().UserSys());
    qint32 lngEstimatedQueryTime = 0;
    gateway.ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
}

void frmQVLeaveNote::Finish()
{
    desktop::SetStaysOnTop(this, false);
    close();
}

void frmQVLeaveNote::cmdCancel_Click()
{
    close();
}

// While the text box has the focus, Enter starts a new line and OK is not the default button.
void frmQVLeaveNote::txtNoteText_GotFocus()
{
    cmdOK->setDefault(false);
}

void frmQVLeaveNote::txtNoteText_LostFocus()
{
    cmdOK->setDefault(true);
}

void frmQVLeaveNote::Form_Unload(int&)
{
    blnResourceMode = false;
    blnMultipleSend = false;
    QVMain::Functions().ClearCollection(colContactsSelected);
}
