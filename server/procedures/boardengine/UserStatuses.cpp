/*
 * Composes one SELECT over contacts, their current status and the viewer's friend entries from a
 * scope, and turns each result row into values in one fixed column order. The row readers share a
 * single routine: it reads the groups of the contacts first, then runs the main query and hands
 * each row to a callback. SQL text and bindings are built by separate helpers from the same scope,
 * so a placeholder added to one has to be added to the other. Times are read as the server's
 * wall-clock time and moved to the client's zone on the way out.
 */
#include "UserStatuses.h"

#include "ContactColumns.h"
#include "Procedure.h"
#include "ProcedureContext.h"
#include "Sql.h"

#include <QHash>
#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// The largest time-zone bias a client can have, in minutes.
constexpr qint32 kMaxBias = 24 * 60;

// The quoted aliases are what the column lists below are looked up by in the result's header, so
// an alias and its list entry have to change together. MyFriend is 1 when the friends join found
// an entry and 0 when it found none.
const QString kStatusSelect = QStringLiteral(
    "s.status_sys AS \"StatusSys\", s.status_type_sys AS \"StatusTypeSys\", "
    "s.status AS \"Status\", s.color_code AS \"ColorCode\", s.column_locked AS \"ColumnLocked\", "
    "s.default_return_time AS \"DefaultReturnTime\", "
    "s.default_return_time_duration AS \"DefaultReturnTimeDuration\", "
    "s.default_return_time_customizable AS \"DefaultReturnTimeCustomizable\", "
    "cs.counter AS \"Counter\", s.counter_customizable AS \"CounterCustomizable\", "
    "s.counter_color_code AS \"CounterColorCode\", s.require_comment AS \"RequireComment\", "
    "cs.comment AS \"Comment\", cs.static_comment AS \"StaticComment\", "
    "cs.date_returning AS \"DateReturning\", cs.organization_location_sys AS \"LocationSys\", "
    "cs.account_sys AS \"AccountSys\", u.user_id AS \"UserID\", "
    "CASE WHEN f.contact_sys IS NULL THEN 0 ELSE 1 END AS \"MyFriend\"");

// Left joins keep a contact that has no status, account or friend entry. A query over these joins
// has to bind :viewer, even one that selects nothing from friends. A contact stays one row only
// while friends holds at most one entry for the same viewer and contact.
const QString kStatusJoins =
    QStringLiteral("LEFT JOIN statuses s ON s.status_sys = cs.status_sys "
                   "LEFT JOIN accounts a ON a.account_sys = cs.account_sys "
                   "LEFT JOIN friends f ON f.user_sys = :viewer AND f.contact_sys = c.contact_sys");

// Used when the scope gives no customerColumns. A scope that does give them has to supply the same
// three aliases, because kRowColumns looks them up either way.
const QString kStatusAccount =
    QStringLiteral("cs.account_sys AS \"CustomerAccountSys\", "
                   "a.account_name AS \"CustomerAccountName\", '' AS \"AccountRepresentativeSys\"");

// Counter: whether the current return time runs the countdown, as the change set it.
const QStringList kStatusColumns = {QStringLiteral("StatusSys"),
                                    QStringLiteral("StatusTypeSys"),
                                    QStringLiteral("Status"),
                                    QStringLiteral("ColorCode"),
                                    QStringLiteral("ColumnLocked"),
                                    QStringLiteral("DefaultReturnTime"),
                                    QStringLiteral("DefaultReturnTimeDuration"),
                                    QStringLiteral("DefaultReturnTimeCustomizable"),
                                    QStringLiteral("Counter"),
                                    QStringLiteral("CounterCustomizable"),
                                    QStringLiteral("CounterColorCode"),
                                    QStringLiteral("RequireComment"),
                                    QStringLiteral("Comment")};
// With the default account columns AccountSys and CustomerAccountSys hold the same key; they can
// differ once the scope selects its own customer columns.
const QStringList kRowColumns = {QStringLiteral("LocationSys"),
                                 QStringLiteral("AccountSys"),
                                 QStringLiteral("CustomerAccountSys"),
                                 QStringLiteral("CustomerAccountName"),
                                 QStringLiteral("AccountRepresentativeSys"),
                                 QStringLiteral("MyFriend")};
// ReadRows takes these by index: 0 and 1 are copied, 2 is a time to convert. Comment is read a
// second time here because the answer gives it twice, as Comment and as OriginalComment.
const QStringList kCommentColumns = {QStringLiteral("Comment"), QStringLiteral("StaticComment"),
                                     QStringLiteral("DateReturning")};
// Index 0 is a time to convert and index 1 is copied as it is, so the order matters to ReadRows.
const QStringList kLastColumns = {QStringLiteral("DateUpdated"), QStringLiteral("UserID")};

// The answer's columns, in their order.
const QStringList& AnswerColumns()
{
    // Joined on the first call, when the lists it is made of are needed. The order has to match
    // the order in which ReadRows appends values and sources, since nothing but the position ties
    // a value to its column.
    static const QStringList columns =
        ContactColumns::Names() + kStatusColumns +
        QStringList{QStringLiteral("OriginalComment"), QStringLiteral("StaticComment"),
                    QStringLiteral("DateReturning")} +
        kRowColumns + QStringList{QStringLiteral("DateUpdated"), QStringLiteral("UserID")};
    return columns;
}

Sql& BindAll(Sql& query, ProcedureContext& context, const UserStatusScope& scope)
{
    // A scope for any viewer binds 0 instead of the caller, so the rows do not carry one caller's
    // friends. The scope's own placeholders need names other than viewer and the share_ ones.
    query.Bind(QStringLiteral("viewer"), scope.forAnyViewer ? 0 : context.UserSys());
    for (auto it = scope.values.begin(); it != scope.values.end(); ++it)
        query.Bind(it.key(), it.value());
    return query;
}

// The condition of the scope's share of contacts (nothing for all of them); BindShare binds its
// values.
QString ShareCondition(const UserStatusScope& scope, const QString& contactSys)
{
    // With of = 4, first = 1 and last = 2, contact 9 (remainder 1) and contact 10 (remainder 2)
    // are taken and contact 11 (remainder 3) is left to another share. Shares read side by side
    // must together cover the remainders 0 to of - 1 without overlap.
    return scope.share.of > 1 ? QStringLiteral(" AND ") + contactSys +
                                    QStringLiteral(" % :share_of BETWEEN :share_first AND "
                                                   ":share_last")
                              : QString();
}

Sql& BindShare(Sql& query, const UserStatusScope& scope)
{
    // The same test as in ShareCondition, so the three values are bound exactly when the text
    // holds their placeholders.
    if (scope.share.of > 1)
        query.Bind(QStringLiteral("share_of"), scope.share.of)
            .Bind(QStringLiteral("share_first"), scope.share.first)
            .Bind(QStringLiteral("share_last"), scope.share.last);
    return query;
}

// The tables the rows are read from.
QString From(const UserStatusScope& scope)
{
    // The scope's joins come last and can therefore refer to the aliases s, a and f as well as to
    // the contact's.
    return ContactJoins() + u' ' + kStatusJoins +
           (scope.joins.isEmpty() ? QString() : u' ' + scope.joins);
}

// The groups of every contact of the scope, each key followed by "| ", by ContactSys.
QHash<qint32, QString> GroupLists(ProcedureContext& context, const UserStatusScope& scope,
                                  const QString& from)
{
    QHash<qint32, QString> lists;
    // This path ignores the scope's condition and may collect lists for contacts the main query
    // does not return; they are never looked up. Ordering by contact and group gives the keys of a
    // list in ascending order: a contact in groups 3 and 12 gets "3| 12| ".
    if (!scope.wholeOrganization.isNull()) {
        // A member is of its group's organisation (the table's keys say so), once per group.
        Sql groups(context.Db(),
                   QStringLiteral("SELECT gm.contact_sys AS \"ContactSys\", "
                                  "gm.group_sys AS \"GroupSys\" FROM group_members gm "
                                  "WHERE gm.organization_sys = :org") +
                       ShareCondition(scope, QStringLiteral("gm.contact_sys")) +
                       QStringLiteral(" ORDER BY 1, 2"));
        // Only the organisation and the share are bound, because this text holds neither :viewer
        // nor the scope's placeholders.
        groups.Bind(QStringLiteral("org"), scope.wholeOrganization);
        BindShare(groups, scope).ExecStepped();
        while (groups.Next())
            lists[groups.Value(0).toInt()] += groups.Value(1).toString() + QStringLiteral("| ");
        return lists;
    }
    // DISTINCT is needed because the scope's joins can repeat a contact, and each repeated row
    // would append the same group key again.
    Sql groups(context.Db(),
               QStringLiteral("SELECT DISTINCT gm.contact_sys AS \"ContactSys\", "
                              "gm.group_sys AS \"GroupSys\" FROM ") +
                   from +
                   QStringLiteral(" JOIN group_members gm ON gm.contact_sys = c.contact_sys "
                                  "WHERE ") +
                   scope.where + ShareCondition(scope, QStringLiteral("c.contact_sys")) +
                   QStringLiteral(" ORDER BY 1, 2"));
    BindShare(BindAll(groups, context, scope), scope).Exec();
    while (groups.Next())
        lists[groups.Value(0).toInt()] += groups.Value(1).toString() + QStringLiteral("| ");
    return lists;
}

// The rows of the scope (of its share); stepped: on SQLite the cells the query holds as
// answered are left in its statement (forAnyViewer only), and the rows come as the database
// finds them.
void ReadRows(ProcedureContext& context, const UserStatusScope& scope, bool stepped,
              const std::function<void(const SqliteRows* cells, const QVector<int>& sources,
                                       const QVector<QVariant>& values)>& row)
{
    const QString from = From(scope);
    const QHash<qint32, QString> groups = GroupLists(context, scope, from);
    // Only a stepped read on SQLite goes without ORDER BY; a caller that needs the order there
    // takes it from UserStatusPlaces.
    const bool sorted = !stepped || context.dialect().backend() != Backend::SQLite;
    Sql query(context.Db(),
              QStringLiteral("SELECT ") + ContactSelect() + QStringLiteral(", ") + kStatusSelect +
                  QStringLiteral(", ") +
                  (scope.customerColumns.isEmpty() ? kStatusAccount : scope.customerColumns) +
                  QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + scope.where +
                  ShareCondition(scope, QStringLiteral("c.contact_sys")) +
                  (sorted ? QStringLiteral(" ORDER BY ") + scope.orderBy : QString()));
    BindShare(BindAll(query, context, scope), scope);
    if (stepped)
        query.ExecStepped();
    else
        query.Exec();
    // From here on cells, not stepped, decides how a row is filled, since a stepped read on
    // another backend still has to produce every value itself.
    const SqliteRows* cells = query.Stepped();

    // Positions from the result's header, then each row read by position.
    const ContactColumns contact(query);
    const ColumnPositions status(query, kStatusColumns);
    const ColumnPositions comment(query, kCommentColumns);
    const ColumnPositions rowColumns(query, kRowColumns);
    const ColumnPositions last(query, kLastColumns);
    const qint32 viewer = context.ContactSys();
    // Made once for the whole read, so the offset found for a day serves the later rows of that
    // day.
    ClientZone inClientZone(scope.bias, context.settings().timeZone);
    QVector<int> sources;
    // The sources are the same for each row and are built once. They follow the answer's column
    // order, with -1 for the two times, which are converted here and cannot be taken from the
    // statement.
    if (cells) {
        contact.AppendSources(sources);
        for (int i = 0; i < status.size(); ++i)
            sources << status.Position(i);
        sources << comment.Position(0) << comment.Position(1) << -1;
        for (int i = 0; i < rowColumns.size(); ++i)
            sources << rowColumns.Position(i);
        sources << -1 << last.Position(1);
    } else {
        sources.fill(-1, AnswerColumns().size());
    }
    // One vector serves all rows and is refilled for each, so a callback that keeps the values has
    // to copy them.
    QVector<QVariant> values;
    while (query.Next()) {
        values.clear();
        values.reserve(AnswerColumns().size());
        if (cells) {
            contact.AppendMade(query, groups.value(contact.ContactSys(query)), values);
            // Leaves NULL places for the status columns and the two comments, 13 + 2 = 15, so that
            // the return time below lands at its own position.
            values.resize(values.size() + status.size() + 2);
        } else {
            // For any viewer the home details stay in the row, and hiding them from a particular
            // viewer is left to whoever uses the rows.
            contact.AppendTo(query, scope.forAnyViewer || contact.ShowsHomeTo(query, viewer),
                             groups.value(contact.ContactSys(query)), values);
            status.AppendTo(query, values);
            values << comment.Value(query, 0) << comment.Value(query, 1);
        }
        values << inClientZone(WallClock(comment.Value(query, 2)));
        if (cells)
            values.resize(values.size() + rowColumns.size());
        else
            rowColumns.AppendTo(query, values);
        const QVariant updated = last.Value(query, 0);
        values << (scope.updatedInClientZone ? inClientZone(WallClock(updated))
                                             : WallClock(updated))
               << (cells ? QVariant() : last.Value(query, 1));
        row(cells, sources, values);
    }
}

} // namespace

QString BoardPeople()
{
    // Meant for a scope's where, as it relies on the aliases u and c. A contact without a user has
    // NULL in the columns of u and drops out.
    return QStringLiteral("u.user_sys IS NOT NULL AND u.guest = 0 AND u.current_value = 1 "
                          "AND c.current_value = 1");
}

// Universal time = local time + bias, in minutes.
QVariant InClientZone(const QVariant& serverTime, const QVariant& bias, const QTimeZone& serverZone)
{
    if (serverTime.isNull() || bias.isNull())
        return serverTime;
    const QDateTime server = serverTime.toDateTime();
    // The date and time are read as wall-clock time in the server's zone. At one hour ahead of UTC
    // and a bias of 300, 12:00 becomes 11:00 UTC and then 06:00 for the client.
    const QDateTime client = QDateTime(server.date(), server.time(), serverZone)
                                 .toUTC()
                                 .addSecs(-qint64(bias.toInt()) * 60);
    // Carries the client's wall-clock time under a UTC label; it is not a moment in UTC.
    return QDateTime(client.date(), client.time(), Qt::UTC);
}

ClientZone::ClientZone(QVariant bias, QTimeZone serverZone)
    : m_bias(std::move(bias)), m_serverZone(std::move(serverZone))
{
}

// Gives what InClientZone gives, but works with a remembered offset where it can. It fills the
// cache as it goes, so one object must not be used by several threads at once.
QVariant ClientZone::operator()(const QVariant& serverTime)
{
    if (serverTime.isNull() || m_bias.isNull())
        return serverTime;
    const QDateTime server = serverTime.toDateTime();
    const QDate day = server.date();
    // A missing entry means the day was not looked up yet; an entry without an offset means the
    // zone may change around that day.
    auto found = m_offsets.constFind(day);
    if (found == m_offsets.constEnd()) {
        // No transition from a day before to a day after: every wall-clock time of the day is
        // its universal time plus this offset.
        const QDateTime from(day.addDays(-1), QTime(0, 0), Qt::UTC);
        const QDateTime to(day.addDays(2), QTime(0, 0), Qt::UTC);
        const QTimeZone::OffsetData next = m_serverZone.nextTransition(from);
        std::optional<int> offset;
        // For 10 March the window runs from 9 March 00:00 to 12 March 00:00 UTC. An invalid
        // transition means that the zone has no later change, so the offset holds as well.
        if (!next.atUtc.isValid() || next.atUtc > to)
            offset = m_serverZone.offsetFromUtc(from);
        found = m_offsets.insert(day, offset);
    }
    // Near a change the offset depends on the hour, so each such time is converted in full.
    if (!*found)
        return InClientZone(serverTime, m_bias, m_serverZone);
    // Both shifts in one step: an offset of 3600 seconds and a bias of 300 minutes take off 21600
    // seconds, so 12:00 becomes 06:00.
    return QDateTime(day, server.time(), Qt::UTC)
        .addSecs(-qint64(**found) - qint64(m_bias.toInt()) * 60);
}

QVariant ClientBias(const QVariant& value)
{
    // NULL passes, and the times then stay in the server's zone. The limits are included: 1440 is
    // accepted, 1441 refused.
    if (!value.isNull() && (value.toInt() < -kMaxBias || value.toInt() > kMaxBias))
        throw Refusal(QStringLiteral("time-zone offset %1 out of range").arg(value.toInt()));
    return value;
}

QString ContainsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'%';
    for (const QChar c : text) {
        // The backslash is escaped too, or it would act on the character after it. The text 50%_a
        // becomes %50\%\_a%, and an empty text becomes %%, which matches any text that is not
        // NULL.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

const QStringList& UserStatusColumns()
{
    return AnswerColumns();
}

rowset::Recordset UserStatusRows(ProcedureContext& context, const UserStatusScope& scope)
{
    rowset::Recordset rows(AnswerColumns());
    // Holds all rows in memory at once; ForEachUserStatusRow passes them on one by one.
    ForEachUserStatusRow(context, scope,
                         [&](const QVector<QVariant>& values) { rows.AddRow(values); });
    return rows;
}

void ForEachUserStatusRow(ProcedureContext& context, const UserStatusScope& scope,
                          const std::function<void(const QVector<QVariant>& values)>& row)
{
    ReadRows(context, scope, false,
             [&](const SqliteRows*, const QVector<int>&, const QVector<QVariant>& values) {
                 row(values);
             });
}

void ForEachUserStatusCells(
    ProcedureContext& context, const UserStatusScope& scope,
    const std::function<void(const SqliteRows* cells, const QVector<int>& sources,
                             const QVector<QVariant>& values)>& row)
{
    // The sources point at the home details without asking ShowsHomeTo, so a scope for one viewer
    // must not come this way.
    Q_ASSERT(scope.forAnyViewer);
    ReadRows(context, scope, true, row);
}

std::optional<QHash<qint32, int>> UserStatusPlaces(ProcedureContext& context,
                                                   const UserStatusScope& scope)
{
    // Leaves out the share condition and so binds no share values: places are counted over the
    // whole scope, and rows of different shares can be merged by them.
    Sql keys(context.Db(), QStringLiteral("SELECT c.contact_sys FROM ") + From(scope) +
                               QStringLiteral(" WHERE ") + scope.where +
                               QStringLiteral(" ORDER BY ") + scope.orderBy);
    BindAll(keys, context, scope).ExecStepped();
    QHash<qint32, int> places;
    while (keys.Next()) {
        const qint32 contact = keys.Value(0).toInt();
        // A contact that the scope's joins repeat has no single place, so the caller gets nothing
        // instead of an ambiguous order.
        if (places.contains(contact))
            return std::nullopt;
        // The size before the insertion is the place, so the first contact gets 0.
        places.insert(contact, int(places.size()));
    }
    return places;
}

} // namespace qvserver::procedures
