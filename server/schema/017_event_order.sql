-- The order in which an event's resources and contacts were chosen, kept for reading them back.
ALTER TABLE event_resources ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE event_contacts ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
