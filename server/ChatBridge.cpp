#include "ChatBridge.h"

#include "ChatService.h"
#include "ChatTickets.h"
#include "ServerLog.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver
{
namespace
{

// The user is the one whose session the ticket proves, by its keys; the request's own fields
// are compared with that user by the chat service.
std::optional<ChatUser> Validate(Database& database, const SessionStore& sessions,
                                 const ChatConnectionRequest& request)
{
    if (request.ticket.isEmpty())
        return std::nullopt;
    QSqlDatabase db = database.Connection();
    const std::optional<Session> session = RedeemChatTicket(db, request.ticket, sessions);
    if (!session)
        return std::nullopt;
    Sql query(db, QStringLiteral("SELECT u.user_name AS \"UserName\", "
                                 "c.first_name AS \"FirstName\", c.last_name AS \"LastName\" "
                                 "FROM users u JOIN contacts c ON c.contact_sys = u.contact_sys "
                                 "WHERE u.user_sys = :user"));
    query.Bind(QStringLiteral("user"), session->userSys).Exec();
    if (!query.Next())
        return std::nullopt;
    const QSqlRecord user = query.Query().record();
    return ChatUser{session->userSys,
                    session->contactSys,
                    session->organizationSys,
                    user.value(QStringLiteral("UserName")).toString(),
                    (user.value(QStringLiteral("FirstName")).toString() + u' ' +
                     user.value(QStringLiteral("LastName")).toString())
                        .trimmed(),
                    session->sessionSys};
}

} // namespace

ChatCallbacks MakeChatCallbacks(Database& database, const SessionStore& sessions)
{
    ChatCallbacks callbacks;
    callbacks.validateConnection = [&database, &sessions](const ChatConnectionRequest& request) {
        return Validate(database, sessions, request);
    };
    callbacks.recordPresence = [&database](const ChatUser& user, bool online) {
        try {
            Sql(database.Connection(),
                QStringLiteral("UPDATE users SET chat_status = :online WHERE user_sys = :user"))
                .Bind(QStringLiteral("online"), online ? 1 : 0)
                .Bind(QStringLiteral("user"), user.userSys)
                .Exec();
            // The board shows who is in the chat.
            database.Changed(user.organizationSys);
        } catch (const StorageError& error) {
            qCWarning(serverLog).noquote()
                << "chat presence of" << user.userSys << "not recorded:" << error.Text();
        }
    };
    callbacks.threadEnding = [] { Database::CloseThreadConnections(); };
    return callbacks;
}

SessionEnds ChatSessionEnds(ChatService& chat)
{
    SessionEnds ends;
    ends.sessionClosed = [&chat](qint32 sessionSys) { chat.disconnectSession(sessionSys); };
    ends.userDisabled = [&chat](qint32 userSys) { chat.disconnectUser(userSys); };
    ends.organizationDisabled = [&chat](qint32 organizationSys) {
        chat.disconnectOrganization(organizationSys);
    };
    return ends;
}

} // namespace qvserver
