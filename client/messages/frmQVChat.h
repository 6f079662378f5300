#pragma once

#include "QVCollection.h"
#include "QVContact.h"
#include "QVForm.h"

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolBar;
class QVMessageBlock;
class QVMultiLineTextBox;

// A chat with one colleague, or a message to several at once: the running transcript, the
// input box and Send, and Save, Print, Settings and Close. Any number can be open; each one is
// a window of its own, found among the open chats (QVChatWindows) by its tag lblTarquelTag,
// the partner's chat identity ("TarquelTag" for a window that writes to several); none is the
// class's loaded window.
class frmQVChat : public QVForm<frmQVChat, QWidget>
{
    Q_OBJECT

public:
    frmQVChat();
    ~frmQVChat() override;

    // True: the window writes to every contact of colContactsSelected; false: to the identity
    // of lblTarquelTag.
    bool blnMultipleSend = false;
    // The partners of a window that writes to several contacts: the window's own records.
    QVCollection<QVContact> colContactsSelected;
    // Gives the window its own copy of the contacts, each record copied, so that what the
    // caller later does to its collection or its records leaves this window's partners alone.
    void SetContactsSelected(const QVCollection<QVContact>& contacts);

    // The Send button: the typed message, trimmed, to the destinations.
    void cmdSend_Click();
    // Builds the MESSAGE line of the block and hands it to ChatSend, then shows the message and
    // empties the input box; does nothing while the chat is not connected.
    void SendTarquelMessage(QVMessageBlock& objChatMessage);
    // Appends one message to the transcript as plain text: "<full name> says: " (with
    // "{<now>}" when the stamp is on) in the user-name colour, then the text, indented on the
    // next line, in the message colour. Colours are platform colour values; a system colour
    // stands for the own header, shown in the palette's workspace shade. A sender named exactly
    // "ServerAdmin" turns the window read-only for the rest of its life.
    void DisplayChatMessage(const QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                            qint32 lngMessageColor);
    // Gives the transcript and the input box the chat font size, when it is a number.
    void ApplyChatFontSize();
    // The tool bar, by button key: "save", "print", "settings", "close".
    void ToolbarTop_ButtonClick(const QString& strKey);

    QToolBar* ToolbarTop = nullptr;
    QFrame* lneToolBarBottom = nullptr;
    QTextEdit* txtMessage = nullptr;
    QVMultiLineTextBox* txtChat = nullptr;
    QPushButton* cmdSend = nullptr;
    QLabel* lblTarquelTag = nullptr;

    // The input box's limit, in characters.
    static constexpr int MaxMessageLength = 1300;
    // The system colour of the application workspace, the own messages' header colour.
    static constexpr qint32 AppWorkspaceColor = qint32(0x8000000C);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way out: the window leaves the open chats.
    void Form_Unload(int& Cancel) override;

private:
    void Form_Load();
    void Form_Resize();
    // Whether the focus is on one of the tool bar's buttons.
    bool OnToolbarButton() const;
    // The controls placed for the window's size.
    void LayOut();
    void AppendRun(const QString& strText, qint32 lngColor);
    void SaveTranscript();
    void PrintTranscript();

    QAction* m_settings = nullptr;
    QWidget* m_placeholder = nullptr;
};
