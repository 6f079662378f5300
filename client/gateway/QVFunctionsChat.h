#pragma once

#include "ChatFrameReader.h"
#include "ChatFrames.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QVFunctionsCipher;
namespace tcp
{
class SocketControl;
}

// The chat lines; the frames that carry them are chatwire's (platform/chatwire). A line is fields
// joined by "|"; its last field begins with MessageMarker, and everything after that is the
// message text.
namespace chat
{

inline const QString MessageMarker = QStringLiteral("<=>");

inline const QString ConnectionRequest = QStringLiteral("CONNECTIONREQUEST");
inline const QString Message = QStringLiteral("MESSAGE");
inline const QString Ping = QStringLiteral("PING");
inline const QString Pong = QStringLiteral("PONG"); // also the whole answer line to a ping
inline const QString Server = QStringLiteral("SERVER");

// Colours (platform colour values) of received lines: a sender's name, and a server notice.
constexpr qint32 SenderColor = 16711680; // blue
constexpr qint32 NoticeColor = 255;      // red

// What a "SERVER" line's message text asks of the client, tested in this order.
enum class Notice {
    Refused,  // it contains "connection refused" (any case): disconnect
    Accepted, // it contains "connection accepted." (any case, full stop included): online
    Show,     // any other non-empty text: shown as a notice in NoticeColor
    Nothing,  // empty text
};

} // namespace chat

// QVFunctions members: chat framing and ChatSend.
class QVFunctionsChat
{
public:
    // The chat identity: the user name immediately followed by its UserSys ("clerk" 42: clerk42).
    static QString ChatIdentity(const QString& strUserName, qint32 lngUserSys);
    // "CONNECTIONREQUEST|time|offset|identity|full name|ContactSys||OrganizationSys|name|<=>"
    // followed by the chat ticket that proves the session, the time as the regional general
    // date text.
    static QString ChatConnectionRequestLine(const QDateTime& dtmSent, qint32 lngTimeZoneOffset,
                                             const QString& strIdentity, const QString& strFullName,
                                             qint32 lngContactSys, qint32 lngOrganizationSys,
                                             const QString& strOrganizationName,
                                             const QString& strChatTicket);
    // A one-time chat ticket of the signed-in session, fetched through the gateway
    // (qv_GetChatTicket); it proves the session for one connection request within a minute.
    // Empty without an answer.
    static QString ChatTicket();
    // "MESSAGE|time|offset|source|full name|ContactSys|destinations|<=>text", the time as the
    // regional general date text; destinations are identities joined by "^".
    static QString ChatMessageLine(const QDateTime& dtmSent, const QString& strTimeZoneOffset,
                                   const QString& strSourceUserName,
                                   const QString& strSourceFullName,
                                   const QString& strSourceContactSys,
                                   const QString& strDestinationUserNames,
                                   const QString& strMessage);
    // The frame that carries the line, its line enciphered when blnEncrypt (an empty cipher text
    // when that fails), as the Windows-1252 text the socket sends.
    QString ChatFrame(const QString& strLine, bool blnEncrypt) const;

    // Frames the line, enciphered when QVSettings::EncryptChat is on, and writes it to the main
    // window's chat socket in one send. Nothing is checked first and nothing is reported; the
    // answer tells whether the frame went to a connected socket.
    bool ChatSend(const QString& strMessage) const;
    // The same, onto a given socket.
    bool ChatSend(tcp::SocketControl& socket, const QString& strMessage, bool blnEncrypt) const;

    static chat::Notice ChatServerNotice(const QString& strMessage);
    // The colour of received message text: the setting's number, black (0) when empty or not
    // a number.
    static qint32 ChatMessageColor(const QString& strChatFontColor);
};

// Cuts the text received on a chat connection into lines, frame by frame, each enciphered frame
// deciphered. Text after the last complete frame is kept for the next arrival, so frames split
// across reads arrive whole; text outside frames is dropped. Clear() when a connection ends.
class QVChatFrameReader
{
public:
    explicit QVChatFrameReader(const QVFunctionsCipher& cipher);

    // The lines of the frames completed by this arrival (Windows-1252 text), in order.
    QStringList Read(const QString& strArrival);
    void Clear();

    // Unfinished text beyond this many characters is dropped.
    static constexpr qsizetype MaxPending = 1 << 20;

private:
    chatwire::Cipher m_cipher;
    chatwire::FrameReader m_reader{MaxPending, chatwire::FrameReader::Unframed::Dropped};
};
