#pragma once

#include "BoardReads.h"
#include "Database.h"
#include "KeyProofs.h"
#include "MailSender.h"
#include "ProcedureContext.h"
#include "ProcedureSettings.h"
#include "RateLimiter.h"
#include "Recordset.h"
#include "SessionStore.h"
#include "SharedAnswer.h"
#include "SignInBackoff.h"
#include "Statement.h"

#include <QString>
#include <memory>
#include <optional>

namespace qvserver
{

// One deciphered request, as the gateway hands it over.
struct Request {
    QString statement;
    QString clientAddress;
    QString sessionToken; // from the session cookie; empty when there is none
    // Sent from an event loop that serves other connections: a procedure that hashes a
    // password, or a board read that must read the board anew, is not run but answered
    // Deferred.
    bool onConnectionLoop = false;
    // The answer's rowset is wanted, not only its text (a board answer is then read back).
    bool rows = true;
};

struct Outcome {
    enum class Kind {
        Rowset,      // the procedure's answer, or its refusal rowset
        Unparsable,  // not a statement of a known procedure: no rowset
        Unavailable, // the database cannot be reached: no rowset
        Deferred     // not run: send it again from a thread that may wait (a hash, a board read)
    };
    Kind kind = Kind::Rowset;
    rowset::Recordset rowset;
    std::optional<QString> sessionCookie; // set (a token) or cleared (empty) by the answer
    // A kept answer that other requests share (rowset is its rows when the request asked for
    // them): enciphered once per key.
    std::shared_ptr<const SharedAnswer> shared;
    // Refused for want of a live session (none given, or one the server has ended), not for
    // want of a right.
    bool sessionGone = false;
};

// Parses a statement, finds its procedure in the registry, checks the caller's session and
// rights, binds the arguments, refuses keys of other organisations that the parameters declare,
// and runs the procedure, in a transaction where it writes; after each committed write the
// organisation's generation moves on (Database::Changed), but for a write of one board row, which
// is read again into the kept boards. A board read is answered from the organisation's board
// snapshot, its keys checked once per session while the organisation is unchanged.
// A refusal of a known procedure (arguments, access, a key, a constraint) answers that procedure's
// refusal rowset; every refusal is logged.
class Dispatcher
{
public:
    using Lookup = const RegisteredProcedure* (*)(const QString& name);

    // lookup finds a procedure by name; board answers the calls of procedures with a boardView.
    Dispatcher(Database& database, const SessionStore& sessions, const ProcedureSettings& settings,
               StatementLimits limits, Lookup lookup, std::unique_ptr<BoardReads> board);

    Outcome Run(const Request& request);

    // The server stops: the procedures' mail in flight is cut at `deadline` (MailSender).
    void StopMail() { m_mail.Stop(); }
    void CutMailAt(std::chrono::steady_clock::time_point deadline) { m_mail.CutAt(deadline); }

    // The failed sign-ins it counts (a test gives it a clock of its own).
    SignInBackoff& signInBackoff() { return m_signInBackoff; }

private:
    Database& m_database;
    const SessionStore& m_sessions;
    const ProcedureSettings& m_settings;
    const StatementLimits m_limits;
    const Lookup m_lookup;
    RateLimiter m_anomaliesPerAddress;
    RateLimiter m_anomaliesTotal;
    SignInBackoff m_signInBackoff;
    MailSender m_mail;
    RateLimiter m_remindersPerName;
    RateLimiter m_remindersTotal;
    RateLimiter m_mailPerUser;
    RateLimiter m_notesPerUser;
    const std::unique_ptr<BoardReads> m_board;
    KeyProofs m_proofs;
};

} // namespace qvserver
