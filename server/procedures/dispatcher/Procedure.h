#pragma once

#include "OwnedKey.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qvserver
{

class ProcedureContext;
class Arguments;
class SharedAnswer;
struct BoardView;

enum class ParamType { Int, Number, Text, Flag, DateTime };

// One parameter of a procedure: positional arguments fill the parameters in this order, named
// ones find them by name (without regard to case).
struct Parameter {
    QString name;
    ParamType type = ParamType::Int;
    int maxLength = 0;        // Text: characters; a longer text is refused
    bool nullable = false;    // NULL accepted (the value is then a null QVariant)
    bool required = true;     // absent arguments take defaultValue otherwise
    bool emptyIsNull = false; // an empty slot ("1,,2") reads as NULL instead of being refused
    QVariant defaultValue;
    // Int: the key of a record that must belong to the session's organisation; the dispatcher
    // refuses the call otherwise, before the handler runs. NULL names no record.
    std::optional<OwnedKey> owned;
    bool ownedOrNone = false; // 0 or less names no record either

    // Int: a 32-bit integer ("12", "-1", also quoted "'12'"). Number: a finite double.
    // Text: quoted text up to maxLength characters (a number is taken as its text).
    // Flag: TRUE FALSE 'TRUE' 'FALSE' 1 0 '1' '0', given as int 1/0.
    // DateTime: 'YYYYMMDD HH:MM', 'YYYYMMDD' or 'YYYY-MM-DD[ HH:MM[:SS]]', a wall-clock time.
    static Parameter Int(const QString& name);
    static Parameter Number(const QString& name);
    static Parameter Text(const QString& name, int maxLength);
    static Parameter Flag(const QString& name);
    static Parameter DateTime(const QString& name);
    Parameter Nullable() const;
    Parameter Optional(const QVariant& defaultValue = {}) const;
    Parameter EmptyIsNull() const;
    Parameter Owned(OwnedKey kind) const;
    Parameter OwnedOrNone(OwnedKey kind) const;
};

// Who may call a procedure: anyone (before sign-in), any live session, a live session
// holding at least one of the given security object numbers, or a provider administrator (a
// session whose user holds the master administrator's right where it counts: see
// ProcedureContext::IsProviderAdministrator).
struct Access {
    enum class Kind { BeforeSignIn, AnySession, AnyRight, ProviderAdministrator };
    Kind kind = Kind::AnySession;
    QVector<qint32> rights;
    // The parameter naming the organisation whose users, groups, memberships or locations the
    // call writes. When it names another organisation than the session's, the kind above does
    // not apply: only a session that may manage that organisation's users is admitted (the
    // account editor's rule, RequireMayManageUsersOf), and the call acts there, its owned keys
    // checked there. Empty: the session's organisation only.
    QString usersOf;

    static Access BeforeSignIn() { return {Kind::BeforeSignIn, {}, {}}; }
    static Access AnySession() { return {Kind::AnySession, {}, {}}; }
    static Access AnyRight(std::initializer_list<qint32> rights)
    {
        return {Kind::AnyRight, rights, {}};
    }
    static Access ProviderAdministrator() { return {Kind::ProviderAdministrator, {}, {}}; }
    Access OrUsersOf(const QString& parameter) const;
    QString Describe() const;
};

// What a procedure does with storage: nothing (no connection is even opened), statements that
// each stand alone, or one transaction that writes (committed when the handler returns). Only
// the commit of a Transaction moves the organisation's generation on and drops the sessions
// kept in memory, so a procedure that writes what the board shows, or a user, a right or a
// session, runs as one.
enum class Storage { None, Autocommit, Transaction };

// Refuses the call: the answer is the procedure's refusal rowset and a server log line.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString Reason() const { return QString::fromStdString(what()); }
};

using Handler = rowset::Recordset (*)(ProcedureContext& context, const Arguments& arguments);

// The form of a call that the customer account editor sends about the users of an account's
// organisation: when recognises() takes the bound arguments for it, its handler runs instead of
// the procedure's, without the table's access or the owned-key checks: the handler decides in
// the organisation of the user it names (see customerusers.h). Its commit counts as a change of
// every organisation.
struct AccountForm {
    bool (*recognises)(ProcedureContext& context, const Arguments& arguments) = nullptr;
    Handler handler = nullptr;
};

// A procedure's definition, as its area file gives it; the registry adds its name and access.
struct Procedure {
    QVector<Parameter> parameters;
    Storage storage = Storage::Autocommit;
    Handler handler = nullptr;
    // It checks a password (slow, memory-hungry): the gateway runs it on its hashing threads
    // instead of a connection's event loop.
    bool hashesPassword = false;
    // Its answer is the board: the view it names is answered from the organisation's board
    // snapshot, with the caller's own parts (the handler builds the same answer directly). Such a
    // procedure only reads.
    BoardView (*boardView)(ProcedureContext& context, const Arguments& arguments) = nullptr;
    // Its write changes nothing the board shows but the row of the contact this parameter names
    // (and no user, right or session): that row is read again into the kept boards.
    QString boardRowOf;
    // Its writes touch neither what the board shows nor a user, a right or a session (notes,
    // notices): its commit keeps the organisation's board answers and the session cache, so
    // that every client's poll does not throw them away.
    bool keepsBoard = false;
    // Its answer is the same for every call (the handler's, from no stored data): its text is
    // made and enciphered once.
    std::shared_ptr<const SharedAnswer> fixedAnswer;
    // The answer to a refused call: these columns, with this one row when it is not empty.
    QStringList refusalColumns;
    QVector<QVariant> refusalRow;
    AccountForm accountForm;

    rowset::Recordset RefusalRowset() const;
};

// A procedure the server runs: its name as the client writes it, who may call it, and its
// definition from its area file.
struct RegisteredProcedure {
    QString name;
    Access access;
    Procedure definition;
};

} // namespace qvserver
