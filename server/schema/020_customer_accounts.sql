-- The provider's customer accounts: one record per customer, tied to the organisation made for
-- it (none yet, or an intranet installation's), with its contact, address, prices and what is
-- kept of its card (the last four digits and the expiry, never a full number or a code), and
-- the notes and to-dos its staff keep about it.

-- The installation's primary organisation, which the console never disables or deletes.
ALTER TABLE organizations ADD COLUMN primary_organization INTEGER NOT NULL DEFAULT 0 CHECK (primary_organization IN (0, 1));

CREATE TABLE customer_accounts (
    customer_account_sys {{key}},
    organization_sys INTEGER UNIQUE REFERENCES organizations (organization_sys) ON DELETE SET NULL,
    organization_name TEXT NOT NULL DEFAULT '',
    organization_key TEXT NOT NULL DEFAULT '',
    sign_up_date TEXT,
    contact_first_name TEXT NOT NULL DEFAULT '',
    contact_last_name TEXT NOT NULL DEFAULT '',
    contact_email TEXT NOT NULL DEFAULT '',
    contact_phone TEXT NOT NULL DEFAULT '',
    contact_extension TEXT NOT NULL DEFAULT '',
    contact_user_name TEXT NOT NULL DEFAULT '',
    address1 TEXT NOT NULL DEFAULT '',
    address2 TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL DEFAULT '',
    zip TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    purchase_price DOUBLE PRECISION NOT NULL DEFAULT 0,
    renewal_price DOUBLE PRECISION NOT NULL DEFAULT 0,
    account_message TEXT NOT NULL DEFAULT '',
    card_last_four TEXT NOT NULL DEFAULT '' CHECK (length(card_last_four) <= 4),
    card_expiration TEXT NOT NULL DEFAULT '' CHECK (length(card_expiration) <= 4),
    account_rep_contact_sys INTEGER REFERENCES contacts (contact_sys) ON DELETE SET NULL,
    intranet INTEGER NOT NULL DEFAULT 0 CHECK (intranet IN (0, 1)),
    ip_address TEXT NOT NULL DEFAULT '',
    current_value INTEGER NOT NULL DEFAULT 1 CHECK (current_value IN (0, 1))
);
CREATE INDEX customer_accounts_name ON customer_accounts (lower(organization_name));

-- Note types are the provider's: 100200 and 100300 are to-dos; a type users may not choose is
-- written only by the server.
CREATE TABLE customer_note_types (
    customer_note_type_sys INTEGER NOT NULL PRIMARY KEY,
    type_description TEXT NOT NULL,
    user_selectable INTEGER NOT NULL DEFAULT 1 CHECK (user_selectable IN (0, 1))
);
INSERT INTO customer_note_types VALUES (1, 'General', 1);
INSERT INTO customer_note_types VALUES (2, 'Phone Call', 1);
INSERT INTO customer_note_types VALUES (3, 'E-Mail', 1);
INSERT INTO customer_note_types VALUES (100100, 'Account Created', 0);
INSERT INTO customer_note_types VALUES (100200, 'To Do', 1);
INSERT INTO customer_note_types VALUES (100300, 'Follow-Up To Do', 1);

-- Dates are wall-clock texts as they were typed, in no zone.
CREATE TABLE customer_notes (
    customer_note_sys {{key}},
    customer_account_sys INTEGER NOT NULL REFERENCES customer_accounts (customer_account_sys) ON DELETE CASCADE,
    customer_note_type_sys INTEGER NOT NULL REFERENCES customer_note_types (customer_note_type_sys),
    message TEXT NOT NULL DEFAULT '',
    note_date TEXT,
    created_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    modified_by_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    assigned_to_user_sys INTEGER REFERENCES users (user_sys) ON DELETE SET NULL,
    to_do_due_date TEXT,
    to_do_status INTEGER CHECK (to_do_status IN (0, 1, 2)),
    date_created TEXT NOT NULL
);
CREATE INDEX customer_notes_account ON customer_notes (customer_account_sys);
