#pragma once

#include <QtGlobal>
#include <memory>

namespace qvserver
{

class Arguments;
class ProcedureContext;
class SharedAnswer;
struct Procedure;

// The kept boards as the dispatcher reads and renews them (the board engine's BoardEngine): a
// call of a procedure with a boardView is answered from its organisation's board, and a committed
// write of one board row (boardRowOf) puts that row in place.
class BoardReads
{
public:
    struct Answer {
        // Not answered: the board must be read anew, which a connection's loop does not wait for.
        bool deferred = false;
        // The viewer's answer; nullptr when the board cannot write it (the handler answers then).
        std::shared_ptr<const SharedAnswer> shared;
    };

    virtual ~BoardReads() = default;

    // The answer of the call at the organisation's generation, read before its keys were checked
    // (a change committed meanwhile leaves the board behind). onConnectionLoop: deferred unless
    // the kept board answers at once.
    virtual Answer Read(ProcedureContext& context, const Procedure& definition,
                        const Arguments& arguments, quint64 generation, bool onConnectionLoop) = 0;
    // The committed write of the contact's board row, read again into the kept boards.
    virtual void RowChanged(ProcedureContext& context, qint32 contactSys) = 0;
};

} // namespace qvserver
