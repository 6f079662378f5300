-- Status changes: the customer accounts a status can name, the rest of a contact's details, the
-- default return time flag of a status, what a current status records beside its comment, and
-- the history of every change.

CREATE TABLE accounts (
    account_sys {{key}},
    organization_sys INTEGER NOT NULL REFERENCES organizations (organization_sys),
    account_name TEXT NOT NULL,
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    UNIQUE (account_sys, organization_sys)
);

ALTER TABLE contacts ADD COLUMN fax TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN pager TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN picture_location TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN hire_date TEXT NOT NULL DEFAULT '';
-- The home details are shown to colleagues only while show_home_info is 1.
ALTER TABLE contacts ADD COLUMN show_home_info INTEGER NOT NULL DEFAULT 0 CHECK (show_home_info IN (0, 1));
ALTER TABLE contacts ADD COLUMN home_phone TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_address TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_city TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_state TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_zip TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_fax TEXT NOT NULL DEFAULT '';
ALTER TABLE contacts ADD COLUMN home_email TEXT NOT NULL DEFAULT '';

-- 1: a change to the status fills in a return time of now + default_return_time_duration
-- seconds (no return time when the duration is 0).
ALTER TABLE statuses ADD COLUMN default_return_time INTEGER NOT NULL DEFAULT 0 CHECK (default_return_time IN (0, 1));
UPDATE statuses SET default_return_time = 1 WHERE default_return_time_duration > 0;

-- The receptionist's comment, kept apart from the contact's own.
ALTER TABLE contact_statuses ADD COLUMN static_comment TEXT NOT NULL DEFAULT '';
ALTER TABLE contact_statuses ADD COLUMN account_sys INTEGER REFERENCES accounts (account_sys);

-- Every status change, as it was made: who made it, from which session, and whether the
-- status counted as paid time then.
CREATE TABLE status_history (
    status_history_sys {{key}},
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    status_sys INTEGER NOT NULL,
    time_stamp TEXT NOT NULL,
    comment TEXT NOT NULL DEFAULT '',
    date_returning TEXT,
    organization_location_sys INTEGER,
    account_sys INTEGER REFERENCES accounts (account_sys),
    counter INTEGER NOT NULL DEFAULT 0 CHECK (counter IN (0, 1)),
    paid INTEGER NOT NULL DEFAULT 0 CHECK (paid IN (0, 1)),
    modified INTEGER NOT NULL DEFAULT 0 CHECK (modified IN (0, 1)),
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1)),
    changed_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    session_sys INTEGER,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (status_sys, organization_sys) REFERENCES statuses (status_sys, organization_sys),
    FOREIGN KEY (organization_location_sys, organization_sys)
        REFERENCES organization_locations (organization_location_sys, organization_sys)
);
CREATE INDEX status_history_contact ON status_history (contact_sys, time_stamp);
