-- The board: each user's friends, the customers a contact represents, and the guest log.
-- Indexes for the board's reads of a whole organisation.

-- A user's friends list: contacts of the user's own organisation.
CREATE TABLE friends (
    user_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    PRIMARY KEY (user_sys, contact_sys),
    FOREIGN KEY (user_sys, organization_sys)
        REFERENCES users (user_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);

-- A contact who looks after a customer account (the account's representative).
CREATE TABLE account_representatives (
    account_representative_sys {{key}},
    account_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    organization_sys INTEGER NOT NULL,
    UNIQUE (account_sys, contact_sys),
    FOREIGN KEY (account_sys, organization_sys)
        REFERENCES accounts (account_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE
);
CREATE INDEX account_representatives_organization ON account_representatives (organization_sys);

-- One visit of a guest (a contact whose user is a guest): whom the guest came to see (a contact
-- of the organisation, or a name), when the guest signed in and out (NULL: still in).
CREATE TABLE guest_log (
    guest_log_sys {{key}},
    organization_sys INTEGER NOT NULL,
    contact_sys INTEGER NOT NULL,
    company_name TEXT NOT NULL DEFAULT '',
    to_see_contact_sys INTEGER,
    to_see_name TEXT NOT NULL DEFAULT '',
    date_time_in TEXT NOT NULL,
    date_time_out TEXT,
    FOREIGN KEY (contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys) ON DELETE CASCADE,
    FOREIGN KEY (to_see_contact_sys, organization_sys)
        REFERENCES contacts (contact_sys, organization_sys)
);
CREATE INDEX guest_log_organization ON guest_log (organization_sys, date_time_in);
CREATE INDEX guest_log_contact ON guest_log (contact_sys);

CREATE INDEX contacts_organization ON contacts (organization_sys);
CREATE INDEX group_members_contact ON group_members (contact_sys);
