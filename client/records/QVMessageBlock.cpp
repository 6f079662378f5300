#include "QVMessageBlock.h"

#include "modQVMainLists.h"

void QVMessageBlock::PopulateMessageBlock(const QString& strChatMessageBlock)
{
    using modQVMain::GetDelimitedField;
    const QString bar = QStringLiteral("|");
    MessageType = GetDelimitedField(strChatMessageBlock, bar, 1);
    SentDateTime = GetDelimitedField(strChatMessageBlock, bar, 2);
    DestinationUserNames = GetDelimitedField(strChatMessageBlock, bar, 7);
    SourceUserName = GetDelimitedField(strChatMessageBlock, bar, 4);
    SourceFullName = GetDelimitedField(strChatMessageBlock, bar, 5);
    SourceContactSys = GetDelimitedField(strChatMessageBlock, bar, 6);
    // The message text is sent as typed: everything after the first marker, quotes and any
    // further marker included, without the blanks around it.
    const QString marker = QStringLiteral("<=>");
    const qsizetype at = strChatMessageBlock.indexOf(marker);
    Message = at < 0 ? QString() : strChatMessageBlock.mid(at + marker.size()).trimmed();
    TimeZoneOffset = GetDelimitedField(strChatMessageBlock, bar, 3);
}
