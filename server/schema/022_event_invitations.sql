-- The event requests each sender put into each colleague's inbox, for pacing them: a row per
-- request, at its time in seconds since the epoch; rows older than a day are pruned.
CREATE TABLE event_invitations (
    event_invitation_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys) ON DELETE CASCADE,
    sender_contact_sys INTEGER NOT NULL REFERENCES contacts (contact_sys) ON DELETE CASCADE,
    contact_sys INTEGER NOT NULL REFERENCES contacts (contact_sys) ON DELETE CASCADE,
    sent_at BIGINT NOT NULL
);
CREATE INDEX event_invitations_sender ON event_invitations (sender_contact_sys, sent_at);
