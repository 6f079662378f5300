#include "Dispatcher.h"

#include "Arguments.h"
#include "ServerLog.h"
#include "Sql.h"
#include "StatementParser.h"

namespace qvserver
{
namespace
{

bool HasAnyRight(ProcedureContext& context, const Access& access)
{
    for (qint32 right : access.rights) {
        if (context.HasRight(right))
            return true;
    }
    return false;
}

// Refuses a key of another organisation that a parameter declares, before the handler sees it.
// With proofs, a key the session has proven at this generation is not asked again.
void RequireOwnedKeys(ProcedureContext& context, const Procedure& definition,
                      const Arguments& arguments, KeyProofs* proofs, quint64 generation)
{
    for (const Parameter& parameter : definition.parameters) {
        if (!parameter.owned || arguments.IsNull(parameter.name))
            continue;
        const qint32 key = arguments.Int(parameter.name);
        if (parameter.ownedOrNone && key < 1)
            continue;
        if (proofs && proofs->Proven(context.SessionSys(), *parameter.owned, key, generation))
            continue;
        const qint32 organizationSys = context.TargetOrganizationSys();
        if (!InOrganization(context.Db(), *parameter.owned, key, organizationSys))
            throw Refusal(QStringLiteral("%1 %2 is not of organisation %3")
                              .arg(OwnedKeyName(*parameter.owned))
                              .arg(key)
                              .arg(organizationSys));
        if (proofs)
            proofs->Prove(context.SessionSys(), *parameter.owned, key, generation);
    }
}

// A call naming another organisation than the session's in its access's usersOf parameter acts
// there, for a session that may manage that organisation's users. True when it does.
bool TargetsOtherOrganization(ProcedureContext& context, const Access& access,
                              const Arguments& arguments)
{
    if (access.usersOf.isEmpty() || arguments.IsNull(access.usersOf))
        return false;
    const qint32 organizationSys = arguments.Int(access.usersOf);
    if (organizationSys == context.OrganizationSys())
        return false;
    procedures::RequireMayManageUsersOf(context, organizationSys);
    context.SetTargetOrganization(organizationSys);
    return true;
}

} // namespace

Dispatcher::Dispatcher(Database& database, const SessionStore& sessions,
                       const ProcedureSettings& settings, StatementLimits limits, Lookup lookup,
                       std::unique_ptr<BoardReads> board)
    : m_database(database), m_sessions(sessions), m_settings(settings), m_limits(limits),
      m_lookup(lookup),
      m_anomaliesPerAddress(settings.anomalyBurstPerAddress, settings.anomaliesPerSecondPerAddress),
      m_anomaliesTotal(settings.anomalyBurstTotal, settings.anomaliesPerSecondTotal),
      m_mail(settings.mail),
      // One reminder per user name a quarter of an hour, twenty an hour in all; a user's
      // mails ten at once, then one a minute.
      m_remindersPerName(1, 1, 15 * 60 * 1000), m_remindersTotal(20, 20, 60 * 60 * 1000),
      m_mailPerUser(10, 1, 60 * 1000),
      m_notesPerUser(std::max(settings.noteBurst, 1), 1, std::max(settings.noteRefillMs, 1)),
      m_board(std::move(board))
{
}

Outcome Dispatcher::Run(const Request& request)
{
    const ParseResult parsed = ParseStatement(request.statement, m_limits);
    const RegisteredProcedure* procedure = m_lookup(parsed.procedure);
    if (!procedure) {
        const QString reason =
            parsed.error.isEmpty()
                ? QStringLiteral("unknown procedure %1").arg(parsed.procedure.left(60))
                : parsed.error;
        qCWarning(serverLog).noquote()
            << "refused statement from" << request.clientAddress << "-" << LogText(reason) << "-"
            << LogText(StatementHead(request.statement));
        return {Outcome::Kind::Unparsable, {}, {}, {}};
    }

    const Procedure& definition = procedure->definition;
    const auto refuse = [&](const QString& reason) {
        qCWarning(serverLog).noquote() << "refused" << procedure->name << "from"
                                       << request.clientAddress << "-" << LogText(reason);
        return Outcome{Outcome::Kind::Rowset, definition.RefusalRowset(), {}, {}};
    };
    if (!parsed.statement)
        return refuse(parsed.error);
    if (request.onConnectionLoop && definition.hashesPassword)
        return {Outcome::Kind::Deferred, {}, {}, {}};

    try {
        std::optional<Session> session;
        const bool needsSession = procedure->access.kind != Access::Kind::BeforeSignIn;
        if ((definition.storage != Storage::None || needsSession) &&
            !request.sessionToken.isEmpty())
            session = m_sessions.Find(m_database.Connection(), request.sessionToken);
        ProcedureContext context({m_database, m_sessions, m_settings, m_anomaliesPerAddress,
                                  m_anomaliesTotal, m_signInBackoff, m_mail, m_remindersPerName,
                                  m_remindersTotal, m_mailPerUser, m_notesPerUser},
                                 request.clientAddress, session);
        if (needsSession && !session) {
            Outcome gone = refuse(QStringLiteral("no live session"));
            gone.sessionGone = true;
            return gone;
        }
        Arguments arguments;
        QString error;
        if (!Arguments::Bind(*parsed.statement, definition.parameters, &arguments, &error))
            return refuse(error);
        const bool accountForm = definition.accountForm.recognises &&
                                 definition.accountForm.recognises(context, arguments);
        const bool otherOrganization =
            !accountForm && TargetsOtherOrganization(context, procedure->access, arguments);
        if (!accountForm && !otherOrganization &&
            procedure->access.kind == Access::Kind::AnyRight &&
            !HasAnyRight(context, procedure->access))
            return refuse(QStringLiteral("user %1 lacks the right (%2)")
                              .arg(session->userSys)
                              .arg(procedure->access.Describe()));
        if (procedure->access.kind == Access::Kind::ProviderAdministrator &&
            !context.IsProviderAdministrator())
            return refuse(
                QStringLiteral("user %1 is no provider administrator").arg(session->userSys));
        const Handler handler = accountForm ? definition.accountForm.handler : definition.handler;
        // What a provider administrator writes may be of any organisation.
        const bool anyOrganization =
            accountForm || procedure->access.kind == Access::Kind::ProviderAdministrator;
        Outcome outcome;
        if (definition.boardView) {
            const qint32 organization = context.OrganizationSys();
            // Read before the keys and the snapshot: a change committed meanwhile leaves both
            // behind.
            const quint64 generation = m_database.Generation(organization);
            RequireOwnedKeys(context, definition, arguments, &m_proofs, generation);
            BoardReads::Answer answer =
                m_board->Read(context, definition, arguments, generation, request.onConnectionLoop);
            if (answer.deferred)
                return {Outcome::Kind::Deferred, {}, {}, {}};
            outcome.shared = std::move(answer.shared);
            if (!outcome.shared)
                outcome.rowset = definition.handler(context, arguments);
            else if (request.rows)
                outcome.rowset =
                    *rowset::Recordset::Open(QString::fromLatin1(outcome.shared->Text()));
            outcome.sessionCookie = context.SessionCookie();
            return outcome;
        }
        if (!accountForm)
            RequireOwnedKeys(context, definition, arguments, nullptr, 0);

        if (definition.storage == Storage::Transaction) {
            WriteTransaction transaction(context.Db(), context.dialect());
            outcome.rowset = handler(context, arguments);
            transaction.Commit();
            context.RunAfterCommit();
            if (!definition.boardRowOf.isEmpty()) {
                m_board->RowChanged(context, arguments.Int(definition.boardRowOf));
            } else if (!definition.keepsBoard) {
                if (context.HasSession() && !anyOrganization)
                    m_database.Changed(context.TargetOrganizationSys());
                else
                    m_database.ChangedAll();
                // What it wrote may have changed a user, a right or a session.
                m_sessions.Invalidate();
            }
        } else if (definition.fixedAnswer) {
            outcome.shared = definition.fixedAnswer;
            if (request.rows)
                outcome.rowset = definition.handler(context, arguments);
        } else {
            outcome.rowset = handler(context, arguments);
            context.RunAfterCommit();
        }
        outcome.sessionCookie = context.SessionCookie();
        return outcome;
    } catch (const Refusal& refusal) {
        return refuse(refusal.Reason());
    } catch (const StorageError& failure) {
        if (failure.ConnectionLost()) {
            m_database.DropConnection();
            qCCritical(serverLog).noquote()
                << "database unavailable running" << procedure->name << "-" << failure.Text();
            return {Outcome::Kind::Unavailable, {}, {}, {}};
        }
        return refuse(failure.Text());
    } catch (const std::exception& failure) {
        return refuse(QString::fromUtf8(failure.what()));
    }
}

} // namespace qvserver
