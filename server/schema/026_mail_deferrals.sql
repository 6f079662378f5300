-- A mail the relay answered for the time being (a 4xx answer, or a break before the end of its
-- text) counts its deferrals from the first (deferred_since); deferred past a bound it is given
-- up. given_up_at marks a mail that waits no more, refused or deferred too long (one refused
-- three times before this column was there counts as given up when it was queued). Sent and
-- given-up mail is deleted after the retention the configuration sets.
ALTER TABLE mail_outbox ADD COLUMN deferrals INTEGER NOT NULL DEFAULT 0;
ALTER TABLE mail_outbox ADD COLUMN deferred_since TEXT;
ALTER TABLE mail_outbox ADD COLUMN given_up_at TEXT;
UPDATE mail_outbox SET given_up_at = queued_at WHERE sent_at IS NULL AND refusals >= 3;
CREATE INDEX mail_outbox_given_up ON mail_outbox (given_up_at);
