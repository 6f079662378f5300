-- Notes left for a contact by a colleague of the same organisation, and the outbox of the mail
-- the server sends for its users.

-- The author is the user who left the note, named by contact. An event request asks the
-- recipient to accept (event_status 1) or reject (2) an event; 0 while unanswered.
CREATE TABLE contact_notes (
    note_sys {{key}},
    organization_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    entered_by_contact_sys INTEGER NOT NULL,
    note_text TEXT NOT NULL,
    private_note INTEGER NOT NULL DEFAULT 0 CHECK (private_note IN (0, 1)),
    date_entered TEXT NOT NULL,
    date_read TEXT,
    event_request INTEGER NOT NULL DEFAULT 0 CHECK (event_request IN (0, 1)),
    event_sys INTEGER,
    event_status INTEGER NOT NULL DEFAULT 0 CHECK (event_status IN (0, 1, 2)),
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (entered_by_contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX contact_notes_contact ON contact_notes (contact_sys, date_read);

-- Every mail is written here before it goes to the relay; sent_at stays NULL for mail the
-- relay did not take (no relay, refused, failed), with the reason in last_error.
CREATE TABLE mail_outbox (
    mail_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    user_sys INTEGER NOT NULL,
    to_address TEXT NOT NULL,
    to_name TEXT NOT NULL DEFAULT '',
    from_name TEXT NOT NULL DEFAULT '',
    reply_to TEXT NOT NULL DEFAULT '',
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    queued_at TEXT NOT NULL,
    sent_at TEXT,
    last_error TEXT NOT NULL DEFAULT ''
);
CREATE INDEX mail_outbox_unsent ON mail_outbox (sent_at);
