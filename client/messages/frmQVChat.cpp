#include "frmQVChat.h"

#include "DesktopRequests.h"
#include "ErrorFrame.h"
#include "PrintJob.h"
#include "PrinterChoice.h"
#include "QVChatWindows.h"
#include "QVColorValue.h"
#include "QVFunctions.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMessageBlock.h"
#include "QVMessagesRequests.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "RtfWriter.h"
#include "SocketControl.h"
#include "Twips.h"
#include "TypedText.h"
#include "VbText.h"
#include "modQVErrorManagement.h"
#include "modQVMainPrinter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace
{

const QString kServerAdmin = QStringLiteral("ServerAdmin");

QColor ChatColor(qint32 value)
{
    // A system colour: the one the window is given is the application workspace's.
    if (value < 0)
        return QApplication::palette().color(QPalette::Dark);
    return ColorFromValue(value);
}

} // namespace

frmQVChat::frmQVChat()
{
    setObjectName(QStringLiteral("frmQVChat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Chat"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);

    ToolbarTop = new QToolBar(this);
    ToolbarTop->setObjectName(QStringLiteral("ToolbarTop"));
    ToolbarTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolbarTop->setIconSize(QSize(16, 16));
    ToolbarTop->setMovable(false);
    const auto button = [this](const QString& caption, const QString& key,
                               QStyle::StandardPixmap image) {
        QAction* action = ToolbarTop->addAction(style()->standardIcon(image), caption);
        action->setData(key);
        action->setObjectName(key);
        return action;
    };
    button(QStringLiteral("Save"), QStringLiteral("save"), QStyle::SP_DialogSaveButton);
    button(QStringLiteral("Print"), QStringLiteral("print"), QStyle::SP_FileDialogDetailedView);
    m_settings = button(QStringLiteral("Settings"), QStringLiteral("settings"),
                        QStyle::SP_FileDialogInfoView);
    m_placeholder = new QWidget(ToolbarTop);
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    ToolbarTop->addWidget(m_placeholder);
    button(QStringLiteral("Close"), QStringLiteral("close"), QStyle::SP_DialogCloseButton);
    connect(ToolbarTop, &QToolBar::actionTriggered, this,
            [this](QAction* action) { ToolbarTop_ButtonClick(action->data().toString()); });
    // The tool bar's buttons are reached by Tab, after Send, and act on Space or Enter.
    for (QAction* action : ToolbarTop->actions())
        if (auto* tool = qobject_cast<QToolButton*>(ToolbarTop->widgetForAction(action)))
            tool->setFocusPolicy(Qt::TabFocus);

    lneToolBarBottom = new QFrame(this);
    lneToolBarBottom->setObjectName(QStringLiteral("lneToolBarBottom"));
    lneToolBarBottom->setFrameShape(QFrame::HLine);

    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setAcceptRichText(false);
    txtMessage->setGeometry(TwipsToPixels(165), TwipsToPixels(810), TwipsToPixels(5175),
                            TwipsToPixels(2790));
    connect(txtMessage, &QTextEdit::textChanged, this, [this] {
        QScrollBar* bar = txtMessage->verticalScrollBar();
        bar->setValue(bar->maximum());
    });

    txtChat = new QVMultiLineTextBox(this);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->SetMaxLength(MaxMessageLength);
    txtChat->setGeometry(TwipsToPixels(165), TwipsToPixels(3705), TwipsToPixels(4275),
                         TwipsToPixels(735));
    // The input box, not the transcript made before it, has the focus once the window shows.
    txtChat->setFocus();

    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    cmdSend->setGeometry(TwipsToPixels(4560), TwipsToPixels(3705), TwipsToPixels(795),
                         TwipsToPixels(735));
    connect(cmdSend, &QPushButton::clicked, this, &frmQVChat::cmdSend_Click);

    lblTarquelTag = new QLabel(QStringLiteral("TarquelTag"), this);
    lblTarquelTag->setObjectName(QStringLiteral("lblTarquelTag"));
    lblTarquelTag->hide();

    // The window sees the keys before its controls.
    for (QWidget* control : {static_cast<QWidget*>(txtMessage), static_cast<QWidget*>(txtChat),
                             static_cast<QWidget*>(cmdSend), static_cast<QWidget*>(ToolbarTop)})
        control->installEventFilter(this);
    installEventFilter(this);

    resize(TwipsToPixels(5490), TwipsToPixels(4530));
    Form_Load();
}

frmQVChat::~frmQVChat()
{
    QVChatWindows::Open().Remove(this);
}

void frmQVChat::Form_Load()
{
    m_settings->setEnabled(!QVMain::Settings().HideSettings);
    ApplyChatFontSize();
    Form_Resize();
}

void frmQVChat::ApplyChatFontSize()
{
    bool ok = false;
    const double size = QVMain::Settings().ChatFontSize.trimmed().toDouble(&ok);
    if (!ok || size <= 0)
        return;
    for (QWidget* box : {static_cast<QWidget*>(txtMessage), static_cast<QWidget*>(txtChat)}) {
        QFont font = box->font();
        font.setPointSizeF(size);
        box->setFont(font);
    }
}

void frmQVChat::SetContactsSelected(const QVCollection<QVContact>& contacts)
{
    QVMain::Functions().ClearCollection(colContactsSelected);
    for (const auto& contact : contacts) {
        if (contact && !colContactsSelected.Contains(contact->Key()))
            colContactsSelected.Add(std::make_shared<QVContact>(*contact), contact->Key());
    }
}

void frmQVChat::cmdSend_Click()
{
    const QString strMessage = vb::Trim(txtChat->toPlainText());
    if (strMessage.isEmpty()) {
        txtChat->clear();
        txtChat->setFocus();
        return;
    }
    if (!TypedTextCanBeSent(strMessage)) {
        txtChat->setFocus();
        return;
    }

    QString strDestinations;
    if (!blnMultipleSend) {
        strDestinations = lblTarquelTag->text();
    } else {
        QStringList identities;
        for (const auto& contact : colContactsSelected)
            identities.append(QVFunctionsChat::ChatIdentity(contact->UserName, contact->UserSys));
        strDestinations = identities.join(u'^');
    }

    QVMessageBlock objChatMessage;
    objChatMessage.DestinationUserNames = strDestinations;
    objChatMessage.SourceUserName = QVFunctionsChat::ChatIdentity(QVMain::ActiveUser().UserName,
                                                                  QVMain::ActiveUser().UserSys());
    objChatMessage.SourceFullName = QVMain::ActiveContact().FullName();
    objChatMessage.SourceContactSys = QString::number(QVMain::ActiveContact().ContactSys);
    objChatMessage.Message = strMessage;
    objChatMessage.TimeZoneOffset = QString::number(QVMain::Settings().ClientTimeZoneOffset);
    SendTarquelMessage(objChatMessage);
    txtChat->setFocus();
}

void frmQVChat::SendTarquelMessage(QVMessageBlock& objChatMessage)
{
    const tcp::SocketControl* socket = QVGatewayEvents::Current().ChatSocket();
    if (!socket || socket->State() != tcp::sckConnected)
        return;
    const QString strLine = QVFunctionsChat::ChatMessageLine(
        QDateTime::currentDateTime(), objChatMessage.TimeZoneOffset, objChatMessage.SourceUserName,
        objChatMessage.SourceFullName, objChatMessage.SourceContactSys,
        objChatMessage.DestinationUserNames, objChatMessage.Message);
    QVMain::Functions().ChatSend(strLine);
    DisplayChatMessage(objChatMessage, AppWorkspaceColor, 0);
    txtChat->clear();
}

void frmQVChat::DisplayChatMessage(const QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                                   qint32 lngMessageColor)
{
    ErrorFrame frame(QStringLiteral("frmQVChat:DisplayChatMessage"));
    if (!objChatMessage.SourceFullName.isEmpty()) {
        frame.Step([&] {
            if (objChatMessage.SourceFullName == kServerAdmin) {
                txtChat->setEnabled(false);
                cmdSend->setEnabled(false);
            }
        });
        frame.Step([&] {
            QString strHeader = objChatMessage.SourceFullName + QStringLiteral(" says: ");
            if (QVMain::Settings().ChatDisplayDateTimeStamp)
                strHeader += u'{' + text::RegionalDateTimeText(QDateTime::currentDateTime()) + u'}';
            AppendRun(strHeader + QStringLiteral("\r\n   "), lngUserNameColor);
        });
    }
    frame.Step(
        [&] { AppendRun(objChatMessage.Message + QStringLiteral("\r\n"), lngMessageColor); });
}

void frmQVChat::AppendRun(const QString& strText, qint32 lngColor)
{
    QTextCursor cursor(txtMessage->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(ChatColor(lngColor));
    cursor.insertText(strText, format);
}

void frmQVChat::ToolbarTop_ButtonClick(const QString& strKey)
{
    if (strKey == QLatin1String("save"))
        SaveTranscript();
    else if (strKey == QLatin1String("print"))
        PrintTranscript();
    else if (strKey == QLatin1String("settings"))
        QVMessagesRequests::Current().ShowChatOptions();
    else if (strKey == QLatin1String("close"))
        close();
}

void frmQVChat::SaveTranscript()
{
    const QString strFile = desktop::BrowseForSaveFile(this, QStringLiteral("Save As"),
                                                       QStringLiteral("Rich Text Files (*.rtf)"),
                                                       QStringLiteral("rtf"));
    if (strFile.isEmpty())
        return;
    RunWithErrorFrame(QStringLiteral("frmQVChat:ToolbarTop_ButtonClick"), [&] {
        QFile file(strFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(WriteRtf(*txtMessage->document())) < 0 || !file.flush())
            throw QVError(75, "Path/File access error");
    });
}

void frmQVChat::PrintTranscript()
{
    if (!modQVMain::SelectPrinter(this))
        return;
    // The job is named for the window: "Chat with " and the partner.
    const desktop::PrintJob job(desktop::CurrentPrinter(), windowTitle());
    txtMessage->selectAll();
    txtMessage->print(&desktop::CurrentPrinter());
    QTextCursor start(txtMessage->document());
    txtMessage->setTextCursor(start);
}

bool frmQVChat::OnToolbarButton() const
{
    const QWidget* focus = focusWidget();
    return qobject_cast<const QToolButton*>(focus) && ToolbarTop->isAncestorOf(focus);
}

bool frmQVChat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Send is the default button: Enter presses it wherever the focus is, but on a tool
        // bar button, which takes Enter as its own click.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier && cmdSend->isEnabled() &&
            !OnToolbarButton()) {
            cmdSend->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQVChat::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmQVChat::Form_Resize()
{
    if (isMinimized())
        return;
    ErrorFrame frame(QStringLiteral("frmQVChat:FormResize"));
    const int minWidth = TwipsToPixels(5000);
    const int minHeight = TwipsToPixels(4000);
    if (width() < minWidth || height() < minHeight) {
        frame.Step([&] { resize(minWidth, minHeight); });
        return;
    }
    frame.Step([&] { LayOut(); });
}

void frmQVChat::LayOut()
{
    const int W = PixelsToTwips(width());
    const int H = PixelsToTwips(height());
    ToolbarTop->setGeometry(0, 0, width(), TwipsToPixels(630));
    lneToolBarBottom->setGeometry(0, TwipsToPixels(630), width(), 1);
    const QWidget* settings = ToolbarTop->widgetForAction(m_settings);
    const int settingsWidth = PixelsToTwips(settings ? settings->sizeHint().width() : 0);
    const double placeholder = (W - 2890) - 4 * (settingsWidth - 689.9528);
    m_placeholder->setFixedWidth(qMax(0, TwipsToPixels(int(placeholder))));

    const int transcriptTop = TwipsToPixels(810);
    const int transcriptHeight = TwipsToPixels(H - 2400);
    txtMessage->setGeometry(TwipsToPixels(165), transcriptTop, TwipsToPixels(W - 450),
                            transcriptHeight);
    const int inputTop = transcriptTop + transcriptHeight + TwipsToPixels(200);
    txtChat->setGeometry(TwipsToPixels(165), inputTop, TwipsToPixels(W - 1450), TwipsToPixels(735));
    cmdSend->setGeometry(txtChat->x() + txtChat->width() + TwipsToPixels(200), inputTop,
                         TwipsToPixels(795), TwipsToPixels(735));
}

void frmQVChat::Form_Unload(int&)
{
    QVMain::Functions().ClearCollection(colContactsSelected);
    blnMultipleSend = false;
    QVChatWindows::Open().Remove(this);
}
