#pragma once

#include "QVCollection.h"
#include "QVContact.h"

// What the messages windows ask of the windows above them. The shell installs one at
// start-up; until then every request is dropped.
class QVMessagesRequests
{
public:
    virtual ~QVMessagesRequests() = default;

    // Shows the options window without waiting for it, on its "Chat" tab.
    virtual void ShowChatOptions() {}
    // Reads the user's unread note count from the server and shows it on the board.
    virtual void UpdateNoteCountFromDatabase() {}
    // Shows the program's status dialog without a modal loop, for every contact of the
    // collection (its colContactsSelected, with blnMultipleSend true). The collection and its
    // records are the dialog's own.
    virtual void ChangeMultipleStatuses(const QVCollection<QVContact>& /*contacts*/) {}

    // The one installed; nullptr puts back the silent default.
    static void Install(QVMessagesRequests* requests);
    static QVMessagesRequests& Current();
};
