-- A mail the relay refused counts its refusals; refused this often it is given up and waits no
-- more, its last reason kept. claimed_at is set while a sender hands the mail to the relay and
-- cleared with the relay's answer: a mail marked sent that still holds it was claimed by a
-- server stopped before the answer came, so it may or may not have gone.
ALTER TABLE mail_outbox ADD COLUMN refusals INTEGER NOT NULL DEFAULT 0;
ALTER TABLE mail_outbox ADD COLUMN claimed_at TEXT;
