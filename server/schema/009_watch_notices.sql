-- Watch notices: one per status change of a watched contact that a watch asks to hear of,
-- collected from the status history when the watcher asks. A notice handed to a session is
-- claimed by it; the session confirms it once shown (delivered_at), and a claim left
-- unconfirmed past its lease is handed out again. Times are seconds since 1970 (UTC).
CREATE TABLE watch_notices (
    watch_notice_sys {{key}},
    organization_sys INTEGER NOT NULL,
    watcher_contact_sys INTEGER NOT NULL,
    status_history_sys INTEGER NOT NULL
        REFERENCES status_history (status_history_sys) ON DELETE CASCADE,
    claimed_session_sys INTEGER,
    claimed_at BIGINT,
    delivered_at BIGINT,
    UNIQUE (watcher_contact_sys, status_history_sys),
    FOREIGN KEY (watcher_contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX watch_notices_waiting ON watch_notices (watcher_contact_sys, delivered_at);

-- The last history entry a watch has been collected up to: a new watch hears of changes made
-- after it was set.
ALTER TABLE notifications ADD COLUMN collected_history_sys INTEGER NOT NULL DEFAULT 0;
UPDATE notifications SET collected_history_sys =
    (SELECT COALESCE(MAX(status_history_sys), 0) FROM status_history);

-- When the marquee settings were last saved ("YYYY-MM-DD HH:MM:SS"); NULL: never.
ALTER TABLE organization_settings ADD COLUMN marquee_date_updated TEXT;
