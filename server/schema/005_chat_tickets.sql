-- One-time tickets a signed-in client hands the chat service to prove its session: the SHA-256
-- of a random ticket, bound to its session, user and organisation; seconds since 1970 (UTC).
CREATE TABLE chat_tickets (
    ticket_hash TEXT NOT NULL PRIMARY KEY,
    session_sys INTEGER NOT NULL REFERENCES sessions (session_sys) ON DELETE CASCADE,
    user_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX chat_tickets_session ON chat_tickets (session_sys);
CREATE INDEX chat_tickets_expiry ON chat_tickets (expires_at);
