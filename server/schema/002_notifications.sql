-- Watches: a contact (the watcher) asks for a pop-up when another contact of the same
-- organisation changes status. One watch per watcher and watched contact, with four options.
CREATE TABLE notifications (
    notification_sys {{key}},
    organization_sys INTEGER NOT NULL,
    watcher_contact_sys INTEGER NOT NULL,
    watched_contact_sys INTEGER NOT NULL,
    watch_in INTEGER NOT NULL DEFAULT 1 CHECK (watch_in IN (0, 1)),
    watch_out INTEGER NOT NULL DEFAULT 1 CHECK (watch_out IN (0, 1)),
    watch_unavailable INTEGER NOT NULL DEFAULT 1 CHECK (watch_unavailable IN (0, 1)),
    ignore_idle INTEGER NOT NULL DEFAULT 0 CHECK (ignore_idle IN (0, 1)),
    UNIQUE (watcher_contact_sys, watched_contact_sys),
    FOREIGN KEY (watcher_contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (watched_contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX notifications_watched ON notifications (watched_contact_sys);
