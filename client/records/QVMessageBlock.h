#pragma once

#include <QString>

// One chat line, its fields held as text.
class QVMessageBlock
{
public:
    QString MessageType; // "MESSAGE", "SERVER", "PING", "CONNECTIONREQUEST", ...
    QString Message;
    QString SentDateTime;
    QString TimeZoneOffset; // minutes
    QString SourceUserName; // the sender's chat identity
    QString SourceFullName;
    QString SourceContactSys;
    QString DestinationUserNames; // "^"-joined identities

    // Fills every field from a received line: fields 1 to 7 at "|", the message text whole
    // after the first "<=>".
    void PopulateMessageBlock(const QString& strChatMessageBlock);
};
