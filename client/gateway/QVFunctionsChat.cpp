/*
 * Builds the "|"-joined lines of the chat protocol, wraps them in frames for the socket, and turns
 * received frames back into lines. An outgoing line passes through ChatFrame, which enciphers it
 * when asked, and ChatSend writes the result. Incoming text goes through a QVChatFrameReader,
 * which keeps unfinished input between calls, so one reader belongs to one connection. A
 * connection request also needs a ticket, fetched through the gateway before the line is built.
 */
#include "QVFunctionsChat.h"

#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "SocketControl.h"
#include "Windows1252.h"

QString QVFunctionsChat::ChatIdentity(const QString& strUserName, qint32 lngUserSys)
{
    return strUserName + QString::number(lngUserSys);
}

QString QVFunctionsChat::ChatConnectionRequestLine(
    const QDateTime& dtmSent, qint32 lngTimeZoneOffset, const QString& strIdentity,
    const QString& strFullName, qint32 lngContactSys, qint32 lngOrganizationSys,
    const QString& strOrganizationName, const QString& strChatTicket)
{
    // The empty seventh field holds its place: without it the organization number and name would
    // each move one position forward.
    return QStringList{chat::ConnectionRequest,
                       text::RegionalDateTimeText(dtmSent),
                       QString::number(lngTimeZoneOffset),
                       strIdentity,
                       strFullName,
                       QString::number(lngContactSys),
                       QString(),
                       QString::number(lngOrganizationSys),
                       strOrganizationName,
                       chat::MessageMarker + strChatTicket}
        .join(u'|');
}

// Asks the gateway with a ten-second estimate. A missing recordset and one without rows both give
// "", so the caller has to test for an empty ticket before using it.
QString QVFunctionsChat::ChatTicket()
{
    QVDataAccess& gateway = QVMain::DataAccess();
    QString g_strSQL = QStringLiteral("EXEC qv_GetChatTicket");
    qint32 lngEstimatedQueryTime = 10;
    const RecordsetPtr rsTicket = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    if (!rsTicket || rsTicket->Eof())
        return QString();
    return gateway.DBOStr(rsTicket->Fields(QStringLiteral("ChatTicket")));
}

QString QVFunctionsChat::ChatMessageLine(const QDateTime& dtmSent, const QString& strTimeZoneOffset,
                                         const QString& strSourceUserName,
                                         const QString& strSourceFullName,
                                         const QString& strSourceContactSys,
                                         const QString& strDestinationUserNames,
                                         const QString& strMessage)
{
    // The text goes last, behind the marker, so a "|" typed by the user comes after the point
    // where the fields end.
    return QStringList{chat::Message,           text::RegionalDateTimeText(dtmSent),
                       strTimeZoneOffset,       strSourceUserName,
                       strSourceFullName,       strSourceContactSys,
                       strDestinationUserNames, chat::MessageMarker + strMessage}
        .join(u'|');
}

namespace
{

// Both functions hold the cipher by reference, so it must outlive the returned object. Decryption
// passes false because EncryptCompress never compresses.
chatwire::Cipher FrameCipher(const QVFunctionsCipher& cipher)
{
    return {[&cipher](const QString& line) { return cipher.EncryptCompress(line); },
            [&cipher](const QString& text) { return cipher.DecryptInflate(text, false); }};
}

} // namespace

QString QVFunctionsChat::ChatFrame(const QString& strLine, bool blnEncrypt) const
{
    const QVFunctionsCipher cipher;
    // MakeFrame yields Windows-1252 bytes while the socket takes text, hence the conversion. With
    // EmptyCipherText::Sent a frame is still made when enciphering gives nothing.
    return text::FromWindows1252(chatwire::MakeFrame(strLine, blnEncrypt, FrameCipher(cipher),
                                                     chatwire::EmptyCipherText::Sent));
}

bool QVFunctionsChat::ChatSend(tcp::SocketControl& socket, const QString& strMessage,
                               bool blnEncrypt) const
{
    return socket.SendData(ChatFrame(strMessage, blnEncrypt));
}

bool QVFunctionsChat::ChatSend(const QString& strMessage) const
{
    // The socket is looked up on every send, so no pointer outlives the connection it belongs to.
    // Without one, nothing is framed and the answer is false.
    tcp::SocketControl* socket = QVGatewayEvents::Current().ChatSocket();
    if (!socket)
        return false;
    return ChatSend(*socket, strMessage, QVMain::Settings().EncryptChat);
}

// Refusal is tested first, so a text holding both phrases counts as refused. "Connection accepted"
// without its full stop is merely shown.
chat::Notice QVFunctionsChat::ChatServerNotice(const QString& strMessage)
{
    const QString lower = strMessage.toLower();
    if (lower.contains(QStringLiteral("connection refused")))
        return chat::Notice::Refused;
    if (lower.contains(QStringLiteral("connection accepted.")))
        return chat::Notice::Accepted;
    return strMessage.isEmpty() ? chat::Notice::Nothing : chat::Notice::Show;
}

// Decimal only: " 255 " gives 255, while "FF" or a number too large for 32 bits gives 0.
qint32 QVFunctionsChat::ChatMessageColor(const QString& strChatFontColor)
{
    bool ok = false;
    const qint32 color = strChatFontColor.trimmed().toInt(&ok);
    return ok ? color : 0;
}

// Only a reference to the cipher is kept, so the caller must keep it alive as long as this reader.
QVChatFrameReader::QVChatFrameReader(const QVFunctionsCipher& cipher)
    : m_cipher(FrameCipher(cipher))
{
}

// One arrival can complete several frames or none: with one and a half frames it returns one line,
// and the half waits in m_reader for the next call.
QStringList QVChatFrameReader::Read(const QString& strArrival)
{
    m_reader.Append(text::ToWindows1252(strArrival));
    QStringList lines;
    while (const std::optional<QByteArray> payload = m_reader.Next())
        lines.append(chatwire::OpenFrame(*payload, m_cipher).line);
    return lines;
}

// Drops a half-received frame, which would otherwise be joined to the first bytes of the next
// connection.
void QVChatFrameReader::Clear()
{
    m_reader.Clear();
}
