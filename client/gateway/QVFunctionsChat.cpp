#include "QVFunctionsChat.h"

#include "QVFunctionsCipher.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "SocketControl.h"

QString QVFunctionsChat::ChatIdentity(const QString& strUserName, qint32 lngUserSys)
{
    return strUserName + QString::number(lngUserSys);
}

QString QVFunctionsChat::ChatConnectionRequestLine(const QDateTime& dtmSent,
                                                   qint32 lngTimeZoneOffset,
                                                   const QString& strIdentity,
                                                   const QString& strFullName, qint32 lngContactSys,
                                                   qint32 lngOrganizationSys,
                                                   const QString& strOrganizationName)
{
    return QStringList{chat::ConnectionRequest,
                       text::RegionalDateTimeText(dtmSent),
                       QString::number(lngTimeZoneOffset),
                       strIdentity,
                       strFullName,
                       QString::number(lngContactSys),
                       QString(),
                       QString::number(lngOrganizationSys),
                       strOrganizationName,
                       chat::MessageMarker}
        .join(u'|');
}

QString QVFunctionsChat::ChatMessageLine(const QDateTime& dtmSent, const QString& strTimeZoneOffset,
                                         const QString& strSourceUserName,
                                         const QString& strSourceFullName,
                                         const QString& strSourceContactSys,
                                         const QString& strDestinationUserNames,
                                         const QString& strMessage)
{
    return QStringList{chat::Message,           text::RegionalDateTimeText(dtmSent),
                       strTimeZoneOffset,       strSourceUserName,
                       strSourceFullName,       strSourceContactSys,
                       strDestinationUserNames, chat::MessageMarker + strMessage}
        .join(u'|');
}

QString QVFunctionsChat::ChatFrame(const QString& strLine, bool blnEncrypt) const
{
    if (!blnEncrypt)
        return chat::StartMarker + strLine + chat::EndMarker;
    return chat::StartMarker + chat::EncryptedMarker +
           QVFunctionsCipher().EncryptCompress(strLine) + chat::EndMarker;
}

bool QVFunctionsChat::ChatSend(tcp::SocketControl& socket, const QString& strMessage,
                               bool blnEncrypt) const
{
    return socket.SendData(ChatFrame(strMessage, blnEncrypt));
}

bool QVFunctionsChat::ChatSend(const QString& strMessage) const
{
    tcp::SocketControl* socket = QVGatewayEvents::Current().ChatSocket();
    if (!socket)
        return false;
    return ChatSend(*socket, strMessage, QVMain::Settings().EncryptChat);
}

chat::Notice QVFunctionsChat::ChatServerNotice(const QString& strMessage)
{
    const QString lower = strMessage.toLower();
    if (lower.contains(QStringLiteral("connection refused")))
        return chat::Notice::Refused;
    if (lower.contains(QStringLiteral("connection accepted.")))
        return chat::Notice::Accepted;
    return strMessage.isEmpty() ? chat::Notice::Nothing : chat::Notice::Show;
}

qint32 QVFunctionsChat::ChatMessageColor(const QString& strChatFontColor)
{
    bool ok = false;
    const qint32 color = strChatFontColor.trimmed().toInt(&ok);
    return ok ? color : 0;
}

QVChatFrameReader::QVChatFrameReader(const QVFunctionsCipher& cipher) : m_cipher(cipher) {}

QStringList QVChatFrameReader::Read(const QString& strArrival)
{
    m_pending += strArrival;
    QStringList lines;
    for (qsizetype end = m_pending.indexOf(chat::EndMarker); end >= 0;
         end = m_pending.indexOf(chat::EndMarker)) {
        const qsizetype start = m_pending.indexOf(chat::StartMarker);
        if (start >= 0 && start < end) {
            const qsizetype from = start + chat::StartMarker.size();
            QString line = m_pending.mid(from, end - from);
            if (line.startsWith(chat::EncryptedMarker))
                line = m_cipher.DecryptInflate(line.mid(chat::EncryptedMarker.size()), false);
            lines.append(line);
        }
        // A frame's text goes with its end marker, and so does text before it without a start.
        m_pending.remove(0, end + chat::EndMarker.size());
    }
    // Keep an unfinished frame from its start marker on, or else what may be the first part
    // of a start marker.
    const qsizetype start = m_pending.indexOf(chat::StartMarker);
    if (start >= 0)
        m_pending.remove(0, start);
    else
        m_pending = m_pending.right(chat::StartMarker.size() - 1);
    if (m_pending.size() > MaxPending)
        m_pending.clear();
    return lines;
}

void QVChatFrameReader::Clear()
{
    m_pending.clear();
}
