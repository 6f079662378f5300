#pragma once

// What the chat windows and the note form ask of the windows above them. The shell installs
// one at start-up; until then every request is dropped.
class QVMessagesRequests
{
public:
    virtual ~QVMessagesRequests() = default;

    // Shows the options window without waiting for it, on its "Chat" tab.
    virtual void ShowChatOptions() {}
    // Reads the user's unread note count from the server and shows it on the board.
    virtual void UpdateNoteCountFromDatabase() {}

    // The one installed; nullptr puts back the silent default.
    static void Install(QVMessagesRequests* requests);
    static QVMessagesRequests& Current();
};
