/*
 * Answers board reads by taking a snapshot shared between viewers from the cache and fitting it to
 * the viewer only at the end, and passes changed rows on to that cache.
 */
#include "BoardEngine.h"

#include "Procedure.h"
#include "ProcedureContext.h"

namespace qvserver
{

BoardEngine::BoardEngine(const ProcedureSettings& settings)
    : m_cache({}, BoardCache::Limits{.process = settings.boardProcessBytes})
{
}

BoardReads::Answer BoardEngine::Read(ProcedureContext& context, const Procedure& definition,
                                     const Arguments& arguments, quint64 generation,
                                     bool onConnectionLoop)
{
    const qint32 organization = context.OrganizationSys();
    const BoardView view = definition.boardView(context, arguments);
    // A board read anew takes long: not on a connection's loop, whose other connections' small
    // answers would wait behind it.
    if (onConnectionLoop && !m_cache.Ready({organization, view.call}, generation))
        return {true, {}};
    // The key names no viewer, so the user, contact, bias and friendsOnly must stay out of what is
    // read here; AnswerFor applies them afterwards.
    const BoardCache::Snapshot snapshot = m_cache.Get({organization, view.call}, generation, [&] {
        return BoardSnapshot::Read(context, view.scope);
    });
    return {false, snapshot->AnswerFor(
                       {context.UserSys(), context.ContactSys(), view.bias, view.friendsOnly})};
}

void BoardEngine::RowChanged(ProcedureContext& context, qint32 contactSys)
{
    // The lambda borrows context, which is enough because the cache calls it before RowChanged
    // returns.
    m_cache.RowChanged(context.OrganizationSys(), contactSys, [&](const BoardSnapshot& snapshot) {
        return snapshot.Reread(context, contactSys);
    });
}

} // namespace qvserver
