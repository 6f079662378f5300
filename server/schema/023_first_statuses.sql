-- Every user holds a status from the moment he is added: those added before without one (by
-- an import, the window or the account editor, never signed in) get the first live Out status
-- of their organisation, as of the day they were added.
INSERT INTO contact_statuses (contact_sys, organization_sys, status_sys, date_updated)
SELECT u.contact_sys, u.organization_sys,
       (SELECT s.status_sys FROM statuses s WHERE s.organization_sys = u.organization_sys
        AND s.status_type_sys = 2 AND s.current_value = 1 ORDER BY s.sort_order, s.status_sys
        LIMIT 1),
       u.date_added
FROM users u
WHERE NOT EXISTS (SELECT 1 FROM contact_statuses cs WHERE cs.contact_sys = u.contact_sys)
AND EXISTS (SELECT 1 FROM statuses s WHERE s.organization_sys = u.organization_sys
            AND s.status_type_sys = 2 AND s.current_value = 1);
