-- SetSession: when the client confirmed the session open, and the host and version it reported.
ALTER TABLE sessions ADD COLUMN confirmed_at BIGINT;
ALTER TABLE sessions ADD COLUMN host_name TEXT;
ALTER TABLE sessions ADD COLUMN client_version TEXT;
