-- handed_at is set once the relay has taken a claimed mail's sender (MAIL FROM): only from then
-- on may it reach anyone, so a mail still claimed without it was never handed over and waits
-- again. A mail claimed before this column was there may have gone: it counts as handed over.
-- next_try_at holds a deferred mail back until its next try.
ALTER TABLE mail_outbox ADD COLUMN handed_at TEXT;
ALTER TABLE mail_outbox ADD COLUMN next_try_at TEXT;
UPDATE mail_outbox SET handed_at = claimed_at WHERE claimed_at IS NOT NULL;
