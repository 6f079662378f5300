#include "ChatBridge.h"

#include "ServerLog.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver
{
namespace
{

// A chat identity is the user name immediately followed by the UserSys in decimal; a name may
// end in digits itself, so every split of the trailing digits is tried.
std::optional<ChatUser> Validate(Database& database, const SessionStore& sessions,
                                 const ChatConnectionRequest& request)
{
    const QString& identity = request.identity;
    const QString address = request.peerAddress.toString();
    QSqlDatabase db = database.Connection();
    for (qsizetype digits = 1; digits <= 10 && digits < identity.size(); ++digits) {
        const QChar c = identity[identity.size() - digits];
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        bool ok = false;
        const qint32 userSys = identity.right(digits).toInt(&ok);
        if (!ok || userSys <= 0)
            continue;
        Sql query(db,
                  QStringLiteral("SELECT u.user_name AS \"UserName\", "
                                 "c.first_name AS \"FirstName\", c.last_name AS \"LastName\" "
                                 "FROM users u JOIN contacts c ON c.contact_sys = u.contact_sys "
                                 "WHERE u.user_sys = :user"));
        query.Bind(QStringLiteral("user"), userSys).Exec();
        if (!query.Next())
            continue;
        const QSqlRecord user = query.Query().record();
        const QString userName = user.value(QStringLiteral("UserName")).toString();
        if (userName.compare(identity.left(identity.size() - digits), Qt::CaseInsensitive) != 0)
            continue;
        const auto session = sessions.FindLiveForUser(db, userSys, address);
        if (!session)
            return std::nullopt;
        return ChatUser{userSys, session->contactSys, session->organizationSys, userName,
                        (user.value(QStringLiteral("FirstName")).toString() + u' ' +
                         user.value(QStringLiteral("LastName")).toString())
                            .trimmed()};
    }
    return std::nullopt;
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
        } catch (const StorageError& error) {
            qCWarning(serverLog).noquote()
                << "chat presence of" << user.userSys << "not recorded:" << error.Text();
        }
    };
    return callbacks;
}

} // namespace qvserver
