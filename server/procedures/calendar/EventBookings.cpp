/*
 * Locks resources ahead of a booking, finds those already taken in a span of time and shapes them
 * into a conflict answer. A writer has to lock before it looks for taken resources, within one
 * write transaction, or two bookings could both find the resource free. The queries are limited to
 * the caller's organisation.
 */
#include "EventBookings.h"

#include "CalendarKeys.h"
#include "Procedure.h"
#include "Sql.h"

#include <algorithm>

namespace qvserver::procedures
{

void LockResources(ProcedureContext& context, QList<qint32> keys, bool bookable)
{
    if (keys.isEmpty())
        return;
    // One order for all callers keeps two transactions from each waiting for a row the other
    // holds. The comparison with the found keys below relies on it too.
    std::sort(keys.begin(), keys.end());
    QString text = QStringLiteral("SELECT r.resource_sys FROM resources r WHERE r.resource_sys ") +
                   InList(QStringLiteral("k"), keys.size()) +
                   QStringLiteral(" AND r.organization_sys = :org");
    if (bookable)
        text += QStringLiteral(" AND r.current_value = 1 AND EXISTS (SELECT 1 FROM "
                               "resource_types t WHERE t.resource_type_sys = r.resource_type_sys "
                               "AND t.current_value = 1)");
    text += QStringLiteral(" ORDER BY r.resource_sys") + context.dialect().LockRows();
    Sql lock(context.Db(), text);
    lock.Bind(QStringLiteral("org"), context.OrganizationSys());
    BindKeys(lock, QStringLiteral("k"), keys);
    lock.Exec();
    QList<qint32> found;
    while (lock.Next())
        found << lock.Value(0).toInt();
    // The rows come back in key order, so the lists are equal only when every key was found. The
    // keys must be distinct, because a repeated key comes back once.
    if (bookable && found != keys) {
        const auto missing = std::find_if(keys.cbegin(), keys.cend(),
                                          [&](qint32 key) { return !found.contains(key); });
        throw Refusal(QStringLiteral("resource %1 is no current resource of organisation %2")
                          .arg(*missing)
                          .arg(context.OrganizationSys()));
    }
}

QVector<TakenResource> TakenResources(ProcedureContext& context,
                                      const std::optional<QList<qint32>>& keys, qint32 eventSys,
                                      const QString& start, const QString& end)
{
    // An empty list asks about no resource and gets none, whereas no list at all asks about all
    // current ones.
    if (keys && keys->isEmpty())
        return {};
    // An event from 10:00 to 11:00 does not clash with a span from 11:00 to 12:00, as its end is
    // not after the start. DISTINCT names a resource once even if several events take it.
    QString text = QStringLiteral(
        "SELECT DISTINCT r.resource_sys, r.name FROM events e "
        "JOIN event_resources b ON b.event_sys = e.event_sys "
        "JOIN resources r ON r.resource_sys = b.resource_sys "
        "WHERE e.organization_sys = :org AND e.event_sys <> :event AND e.start_date < :end "
        "AND e.end_date > :start AND ");
    text += keys ? QStringLiteral("b.resource_sys ") + InList(QStringLiteral("k"), keys->size())
                 : QStringLiteral("r.current_value = 1");
    text += QStringLiteral(" ORDER BY r.name, r.resource_sys");
    Sql query(context.Db(), text);
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("event"), eventSys)
        .Bind(QStringLiteral("start"), start)
        .Bind(QStringLiteral("end"), end);
    // The k placeholders are in the text only when a list was given.
    if (keys)
        BindKeys(query, QStringLiteral("k"), *keys);
    query.Exec();
    QVector<TakenResource> taken;
    while (query.Next())
        taken.append({query.Value(0).toInt(), query.Value(1).toString()});
    return taken;
}

rowset::Recordset ConflictRowset(const QVector<TakenResource>& taken)
{
    rowset::Recordset answer({QStringLiteral("EventSys"), QStringLiteral("ResourceSys"),
                              QStringLiteral("ResourceName")});
    for (const TakenResource& resource : taken)
        answer.AddRow({0, resource.resourceSys, resource.name});
    return answer;
}

} // namespace qvserver::procedures
