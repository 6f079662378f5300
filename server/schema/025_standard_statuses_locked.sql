-- The In, Out and Unavailable a new organisation is given are locked, as the legend and the
-- status rules expect; those written before unlocked are locked now. They are the
-- organisation's first three statuses, of types 1, 2 and 3 in that order: an organisation
-- whose first three differ from that keeps its statuses as they are.
UPDATE statuses SET column_locked = 1
WHERE status_type_sys IN (1, 2, 3)
AND (SELECT COUNT(*) FROM statuses e WHERE e.organization_sys = statuses.organization_sys
     AND e.status_sys < statuses.status_sys) = statuses.status_type_sys - 1
AND (SELECT COUNT(*) FROM statuses f WHERE f.organization_sys = statuses.organization_sys
     AND f.status_type_sys IN (1, 2, 3)
     AND (SELECT COUNT(*) FROM statuses e WHERE e.organization_sys = f.organization_sys
          AND e.status_sys < f.status_sys) = f.status_type_sys - 1) = 3;
